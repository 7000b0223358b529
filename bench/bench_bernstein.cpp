// peers: GSL
// Roots in [0, 1] of Bernstein-form polynomials of degree 3 to 15, beside the
// route a user would take otherwise: convert to the power basis and call GSL's
// complex solver, keeping the real roots in [0, 1]. Then the hard families of
// data/bernstein_families.h (Wilkinson-type products on [0, 1], Chebyshev on
// [0, 1], end and split-point roots, near pairs, no root, random), one row per
// family over its cases whose count the rounded coefficients decide, against
// the mpmath truth.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <cstring>
#include <string>

#include "bench_common.h"
#include "data/bernstein_families.h"
#include "orv/bernstein.h"

#if ORV_HAVE_GSL
#include <gsl/gsl_poly.h>
#endif

namespace {

constexpr int kSets = 32;

double Binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

struct Problem {
  std::vector<double> bern;  // Bernstein coefficients
  std::vector<double> real;  // known roots in [0, 1], ascending
};

// Degree n with min(n, 4) roots spread in (0, 1), the rest in [1.5, 3].
std::vector<Problem> Make(int n) {
  std::mt19937 rng(1000 + n);
  std::uniform_real_distribution<double> in(0.03, 0.97), out(1.5, 3.0);
  std::vector<Problem> ps(kSets);
  for (auto& p : ps) {
    const int k = std::min(n, 4);
    while (static_cast<int>(p.real.size()) < k) {
      const double r = in(rng);
      bool far = true;
      for (double q : p.real) far = far && std::fabs(q - r) > 0.08;
      if (far) p.real.push_back(r);
    }
    std::sort(p.real.begin(), p.real.end());
    std::vector<double> all = p.real;
    while (static_cast<int>(all.size()) < n) all.push_back(out(rng));
    // The Bernstein coefficients of prod (t - r), multiplied out in the
    // Bernstein basis in long double and rounded once: a conversion from the
    // power basis in double would put errors of 1e-12 into the data at
    // degree 8 (cancellation in its alternating sums), which the accuracy
    // columns would then charge to the solvers.
    std::vector<long double> c{1.0L};
    for (double r : all) {
      const int m = static_cast<int>(c.size()) - 1;
      std::vector<long double> next(m + 2, 0.0L);
      for (int i = 0; i <= m; ++i) {
        // (t - r) is -r, 1 - r in the Bernstein basis of degree 1.
        const long double w = static_cast<long double>(Binomial(m, i)) / Binomial(m + 1, i);
        const long double w1 = static_cast<long double>(Binomial(m, i)) / Binomial(m + 1, i + 1);
        next[i] += w * c[i] * -static_cast<long double>(r);
        next[i + 1] += w1 * c[i] * (1.0L - static_cast<long double>(r));
      }
      c = next;
    }
    p.bern.assign(c.begin(), c.end());
  }
  return ps;
}

// A found root within 1e-6 of a known one matches it.
double Match(const Problem&) { return 1e-6; }

void Bernstein_orv(benchmark::State& state, int n) {
  const auto ps = Make(n);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t i, std::vector<double>& found) {
    orv::BernsteinSolve(const_cast<double*>(ps[i].bern.data()), n, 1e-12, found);
  });
}

#if ORV_HAVE_GSL
void Bernstein_gsl(benchmark::State& state, int n) {
  const auto ps = Make(n);
  std::vector<double> a(n + 1), z(2 * n);
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(n + 1);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t s, std::vector<double>& roots) {
    // Power basis: a_k = C(n, k) sum_{i <= k} (-1)^(k - i) C(k, i) c_i.
    const std::vector<double>& c = ps[s].bern;
    for (int k = 0; k <= n; ++k) {
      double sum = 0;
      for (int i = 0; i <= k; ++i) sum += ((k - i) % 2 ? -1.0 : 1.0) * Binomial(k, i) * c[i];
      a[k] = Binomial(n, k) * sum;
    }
    if (gsl_poly_complex_solve(a.data(), n + 1, w, z.data()) == 0) {
      for (int i = 0; i < n; ++i)
        if (std::fabs(z[2 * i + 1]) < 1e-8 && z[2 * i] >= 0 && z[2 * i] <= 1) roots.push_back(z[2 * i]);
    }
    std::sort(roots.begin(), roots.end());
  });
  gsl_poly_complex_workspace_free(w);
}
#endif

// The decided cases of one family: the known roots are the single real roots
// of the decided clusters in [0, 1] (exact end zeros included).
std::vector<Problem> Family(const char* family) {
  std::vector<Problem> ps;
  for (const polytest::BernsteinCase* fc : polytest::kBernsteinFamilies) {
    if (std::strcmp(fc->family, family) != 0 || !fc->CountDecided()) continue;
    Problem p;
    p.bern = fc->Coefficients();
    for (int i = 0; i < fc->realCount; ++i)
      if (fc->clusters[fc->roots[i].cluster].minIn == 1) p.real.push_back(fc->roots[i].re);
    ps.push_back(p);
  }
  return ps;
}

void Family_orv(benchmark::State& state, const char* family) {
  const auto ps = Family(family);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t i, std::vector<double>& found) {
    orv::BernsteinSolve(const_cast<double*>(ps[i].bern.data()), static_cast<int>(ps[i].bern.size()) - 1, 1e-12, found);
  });
}

#if ORV_HAVE_GSL
void Family_gsl(benchmark::State& state, const char* family) {
  const auto ps = Family(family);
  size_t most = 0;
  for (const auto& p : ps) most = std::max(most, p.bern.size());
  std::vector<double> a(most), z(2 * most);
  std::vector<gsl_poly_complex_workspace*> ws(most + 1, nullptr);  // by size, made before timing
  for (size_t k = 2; k <= most; ++k) ws[k] = gsl_poly_complex_workspace_alloc(k);
  orv_bench::MeasureSet(state, ps, Match, [&](size_t s, std::vector<double>& roots) {
    const std::vector<double>& c = ps[s].bern;
    const int n = static_cast<int>(c.size()) - 1;
    for (int k = 0; k <= n; ++k) {
      double sum = 0;
      for (int i = 0; i <= k; ++i) sum += ((k - i) % 2 ? -1.0 : 1.0) * Binomial(k, i) * c[i];
      a[k] = Binomial(n, k) * sum;
    }
    int m = n;  // a zero top coefficient lowers the degree GSL is given
    while (m > 0 && a[m] == 0.0) --m;
    if (m == 0) return;
    if (gsl_poly_complex_solve(a.data(), m + 1, ws[m + 1], z.data()) == 0) {
      for (int i = 0; i < m; ++i)
        if (std::fabs(z[2 * i + 1]) < 1e-8 && z[2 * i] >= 0 && z[2 * i] <= 1) roots.push_back(z[2 * i]);
    }
    std::sort(roots.begin(), roots.end());
  });
  for (auto* w : ws)
    if (w != nullptr) gsl_poly_complex_workspace_free(w);
}
#endif

const int kRegistered = [] {
  for (int n : {3, 5, 8, 10, 12, 15}) {
    const std::string name = "Bernstein_deg" + std::to_string(n);
    benchmark::RegisterBenchmark((name + "/orv").c_str(), Bernstein_orv, n);
#if ORV_HAVE_GSL
    benchmark::RegisterBenchmark((name + "/gsl_power_basis").c_str(), Bernstein_gsl, n);
#endif
  }
  for (const char* family : {"wilkinson", "chebyshev", "end", "split", "near-pair", "no-root", "random"}) {
    const std::string name = std::string("BernsteinFamily_") + family;
    benchmark::RegisterBenchmark((name + "/orv").c_str(), Family_orv, family);
#if ORV_HAVE_GSL
    benchmark::RegisterBenchmark((name + "/gsl_power_basis").c_str(), Family_gsl, family);
#endif
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
