// peers: EIGEN GSL
// All zeros of real polynomials of degree 2 to 10: rpoly beside Eigen's
// PolynomialSolver (dynamic and fixed size) and gsl_poly_complex_solve, on
// polynomials built from known roots (real roots mixed with complex pairs, and
// clusters of three close real roots), and on the hard families of the mpmath
// table (degree <= 10, decided real counts), one row per family.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <string>

#include "bench_common.h"
#include "data/poly_families.h"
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
    p.desc = orv_bench::FromRoots(p.real, pairs, 1.0 + (rng() % 4));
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

// The table's cases of one family, degree <= 10, whose real count the
// rounded coefficients decide; known roots are the table's real roots.
std::vector<Problem> Family(const std::string& family) {
  std::vector<Problem> ps;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (fc->degree > 10 || family != fc->family || !fc->CountDecided()) continue;
    Problem p;
    p.desc = fc->Coefficients();
    for (int j = 0; j < fc->realCount; ++j) p.real.push_back(fc->roots[j].re);
    ps.push_back(p);
  }
  return ps;
}

// A found root matches a known one within 32 of the case's largest
// perturbation radius (at least 4 ulps of the largest root).
double FamilyMatch(const Problem& p) {
  double m = 0.0;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (fc->degree + 1 != static_cast<int>(p.desc.size()) || fc->coeffs[0] != p.desc[0]) continue;
    bool same = true;
    for (int i = 0; i <= fc->degree; ++i) same = same && fc->coeffs[i] == p.desc[i];
    if (!same) continue;
    for (int j = 0; j < fc->realCount; ++j)
      m = std::max(m, std::max(32.0 * fc->roots[j].radius, 8.9e-16 * std::fabs(fc->roots[j].re)));
  }
  return m;
}

void Family_orv(benchmark::State& state, std::string family) {
  const auto ps = Family(family);
  orv_bench::MeasureSet(state, ps, FamilyMatch, [&](size_t i, std::vector<double>& found) {
    double roots[10];
    const int d = static_cast<int>(ps[i].desc.size()) - 1;
    const int n = orv::rpoly(const_cast<double*>(ps[i].desc.data()), d, roots);
    found.assign(roots, roots + (n > 0 ? n : 0));
  });
}

#if ORV_HAVE_EIGEN
void Family_eigen(benchmark::State& state, std::string family) {
  const auto ps = Family(family);
  using Vec = Eigen::Matrix<double, Eigen::Dynamic, 1>;
  std::vector<Vec> coeffs;
  for (const auto& p : ps)
    coeffs.emplace_back(Eigen::Map<const Vec>(p.desc.data(), static_cast<Eigen::Index>(p.desc.size())).reverse());
  Eigen::PolynomialSolver<double, Eigen::Dynamic> solver;
  orv_bench::MeasureSet(state, ps, FamilyMatch, [&](size_t i, std::vector<double>& found) {
    solver.compute(coeffs[i]);
    solver.realRoots(found);
  });
}
#endif

#if ORV_HAVE_GSL
void Family_gsl(benchmark::State& state, std::string family) {
  const auto ps = Family(family);
  std::vector<std::vector<double>> asc;
  std::vector<gsl_poly_complex_workspace*> ws;  // one per case: the degrees differ
  for (const auto& p : ps) {
    asc.emplace_back(p.desc.rbegin(), p.desc.rend());
    ws.push_back(gsl_poly_complex_workspace_alloc(p.desc.size()));
  }
  orv_bench::MeasureSet(state, ps, FamilyMatch, [&](size_t i, std::vector<double>& found) {
    const int d = static_cast<int>(asc[i].size()) - 1;
    double z[20];
    if (gsl_poly_complex_solve(asc[i].data(), d + 1, ws[i], z) == 0)
      for (int k = 0; k < d; ++k)
        if (std::fabs(z[2 * k + 1]) <= 1e-10 * std::max(1.0, std::fabs(z[2 * k]))) found.push_back(z[2 * k]);
  });
  for (gsl_poly_complex_workspace* w : ws) gsl_poly_complex_workspace_free(w);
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
  for (const char* family : {"wilkinson", "wilkinson-scaled", "chebyshev", "legendre", "mignotte", "cluster", "spread",
                             "tiny-lead", "near-double", "complex", "kameny", "random"}) {
    if (Family(family).empty()) continue;  // no case with a decided count (the clusters)
    const std::string name = std::string("Rpoly_family_") + family;
    benchmark::RegisterBenchmark((name + "/orv").c_str(), Family_orv, std::string(family));
#if ORV_HAVE_EIGEN
    benchmark::RegisterBenchmark((name + "/eigen_dynamic").c_str(), Family_eigen, std::string(family));
#endif
#if ORV_HAVE_GSL
    benchmark::RegisterBenchmark((name + "/gsl_complex").c_str(), Family_gsl, std::string(family));
#endif
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
