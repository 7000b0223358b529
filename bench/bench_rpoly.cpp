// peers: EIGEN GSL
// All zeros of real polynomials of degree 2 to 10: rpoly beside Eigen's
// PolynomialSolver (dynamic and fixed size) and gsl_poly_complex_solve, on
// polynomials built from known roots (real roots mixed with complex pairs, and
// clusters of three close real roots).
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <string>

#include "bench_common.h"
#include "orv/rpoly.h"

#if ORV_HAVE_EIGEN
#include <unsupported/Eigen/Polynomials>
#endif
#if ORV_HAVE_GSL
#include <gsl/gsl_poly.h>
#endif

namespace {

constexpr int kSets = 64;

struct Problem {
  std::vector<double> desc;  // descending powers
  std::vector<double> real;  // the known real roots
};

std::vector<Problem> Make(int d, bool cluster) {
  std::mt19937 rng(100 * d + (cluster ? 1 : 0));
  std::uniform_real_distribution<double> u(-3, 3), im(0.3, 2.0);
  std::vector<Problem> ps(kSets);
  for (auto& p : ps) {
    std::vector<std::complex<double>> pairs;
    if (cluster && d >= 3) {
      const double c = u(rng);
      p.real = {c, c + 1e-3, c + 2e-3};
    }
    const int free = d - static_cast<int>(p.real.size());
    const int npairs = free >= 2 ? static_cast<int>(rng() % (free / 2 + 1)) : 0;
    for (int i = 0; i < npairs; ++i) pairs.emplace_back(u(rng), im(rng));
    while (static_cast<int>(p.real.size() + 2 * pairs.size()) < d) {
      const double r = u(rng);
      bool far = true;
      for (double q : p.real) far = far && std::fabs(q - r) > 0.1;
      if (far) p.real.push_back(r);
    }
    p.desc = orv_bench::PolyFromRoots(p.real, pairs, 1.0 + (rng() % 4));
  }
  return ps;
}

// A found root within 0.05 of a known one matches it.
double Match(const Problem&) { return 0.05; }

void Rpoly_orv(benchmark::State& state, int d, bool cluster) {
  const auto ps = Make(d, cluster);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t i, std::vector<double>& found) {
    double roots[10];
    const int n = orv::rpoly(const_cast<double*>(ps[i].desc.data()), d, roots);
    found.assign(roots, roots + (n > 0 ? n : 0));
  });
}

#if ORV_HAVE_EIGEN
// Eigen's solver of compile-time size D (Eigen::Dynamic for the run-time size
// d) over the same data set.
template <int D>
void Rpoly_eigen(benchmark::State& state, int d, bool cluster) {
  const auto ps = Make(d, cluster);
  using Vec = Eigen::Matrix<double, D == Eigen::Dynamic ? Eigen::Dynamic : D + 1, 1>;
  std::vector<Vec> coeffs;
  for (const auto& p : ps) coeffs.emplace_back(Eigen::Map<const Vec>(p.desc.data(), d + 1).reverse());
  Eigen::PolynomialSolver<double, D> solver;
  orv_bench::MeasureSet(state, ps, Match, [&](size_t i, std::vector<double>& found) {
    solver.compute(coeffs[i]);
    solver.realRoots(found);
  });
}

template <int D>
void RegisterFixed(const std::string& name, bool cluster) {
  benchmark::RegisterBenchmark((name + "/eigen_fixed").c_str(), Rpoly_eigen<D>, D, cluster);
}
#endif

#if ORV_HAVE_GSL
void Rpoly_gsl(benchmark::State& state, int d, bool cluster) {
  const auto ps = Make(d, cluster);
  std::vector<std::vector<double>> asc;
  for (const auto& p : ps) asc.emplace_back(p.desc.rbegin(), p.desc.rend());
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(d + 1);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t i, std::vector<double>& found) {
    double z[20];
    if (gsl_poly_complex_solve(asc[i].data(), d + 1, w, z) == 0)
      for (int k = 0; k < d; ++k)
        if (std::fabs(z[2 * k + 1]) <= 1e-10 * std::max(1.0, std::fabs(z[2 * k]))) found.push_back(z[2 * k]);
  });
  gsl_poly_complex_workspace_free(w);
}
#endif

const int kRegistered = [] {
  for (bool cluster : {false, true}) {
    for (int d = 2; d <= 10; ++d) {
      if (cluster && d < 4) continue;
      const std::string name = std::string(cluster ? "Rpoly_cluster_d" : "Rpoly_mixed_d") + std::to_string(d);
      benchmark::RegisterBenchmark((name + "/orv").c_str(), Rpoly_orv, d, cluster);
#if ORV_HAVE_EIGEN
      benchmark::RegisterBenchmark((name + "/eigen_dynamic").c_str(), Rpoly_eigen<Eigen::Dynamic>, d, cluster);
      // Fixed-size solvers at three degrees only: each size instantiates
      // Eigen's whole eigenvalue machinery and costs about half a minute of
      // compilation.
      if (d == 4) RegisterFixed<4>(name, cluster);
      if (d == 7) RegisterFixed<7>(name, cluster);
      if (d == 10) RegisterFixed<10>(name, cluster);
#endif
#if ORV_HAVE_GSL
      benchmark::RegisterBenchmark((name + "/gsl_complex").c_str(), Rpoly_gsl, d, cluster);
#endif
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
