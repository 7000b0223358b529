// peers: GSL
// Real roots in an interval: SturmBisectionSolve and HabichtBisectionSolve
// beside the routes a user would take otherwise, all zeros by rpoly or by
// GSL's companion-matrix solve, keeping the real ones inside the interval.
// Polynomials of degree 4 to 10 (and 20, 40 for the rows of certified roots)
// are built with fixed seeds from known roots:
// real roots mixed with complex pairs, and at degree 10 a set of 300 with one
// close pair of real roots, where a companion solver may return the pair as
// complex zeros and the count goes wrong. The family rows solve the cases of
// the mpmath family table (tests/data/poly_families.h) whose real-root count
// the rounded coefficients decide, one row per family, each case on an
// interval holding all its roots with a tolerance below its smallest gap.
// RealRoots (certified enclosures, the midpoints of all its pieces taken as
// the roots) runs beside SturmBisectionSolve on the mixed sets of degree 10,
// 20 and 40, the close pairs of degree 10 and the family rows; its extra
// counters are the Unresolved pieces over the set and the interval
// evaluations per solve.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <string>

#include "bench_common.h"
#include "data/poly_families.h"
#include "orv/polynomial_solvers.h"
#include "orv/real_roots.h"
#include "orv/rpoly.h"

#if ORV_HAVE_GSL
#include <gsl/gsl_poly.h>
#endif

namespace {

// Every solve looks for the real roots in [kLo, kHi]; the roots are drawn in a
// wider range, so that some lie outside it, but never within kMargin of a
// bound (a root on a bound is a different question).
constexpr double kLo = -2.0;
constexpr double kHi = 2.0;
constexpr double kMargin = 0.02;

// The bisection tolerance: the width of the final subinterval of each root,
// chosen to match the accuracy the all-zeros solvers reach on these sets.
constexpr double kTolerance = 1e-12;

// The sets: kind 0 mixes real roots with complex pairs (kMixedSets per
// degree); kinds 1 and 2 hold kPairSets polynomials of degree 10 with one close
// pair of real roots, separations log-uniform in [1e-3, 1e-2] (kind 1) or in
// [1e-5, 1e-3] (kind 2, "tight").
enum Kind { kMixed = 0, kPair = 1, kTightPair = 2 };
constexpr double kPairMin[3] = {0, 1e-3, 1e-5};
constexpr double kPairMax[3] = {0, 1e-2, 1e-3};
constexpr int kPairSets = 300;
constexpr int kMixedSets = 64;

struct Problem {
  std::vector<double> desc;  // descending powers
  std::vector<double> real;  // the known real roots inside [lo, hi]
  double match;              // a found root within this of a known one matches it
  double lo = kLo, hi = kHi, tolerance = kTolerance;
};

bool Clear(double r) { return std::fabs(r - kLo) > kMargin && std::fabs(r - kHi) > kMargin; }

// Degree d: a random number of complex pairs (real part in [-3, 3],
// imaginary part in [0.3, 2]), the rest real roots in [-3, 3] at least 0.1
// apart; for the pair kinds, one pair of real roots c, c + delta inside the
// interval takes two of the real slots, and a found root matches a known one
// only within delta / 4, so that one root for the pair is a count error.
std::vector<Problem> Make(int d, Kind kind) {
  std::mt19937 rng(500 + 10 * d + kind);
  std::uniform_real_distribution<double> u(-3, 3), in(kLo + 0.1, kHi - 0.1), im(0.3, 2.0),
      logDelta(std::log10(kind ? kPairMin[kind] : 1.0), std::log10(kind ? kPairMax[kind] : 10.0));
  std::vector<Problem> ps(kind ? kPairSets : kMixedSets);
  for (auto& p : ps) {
    std::vector<double> all;
    std::vector<std::complex<double>> pairs;
    p.match = 0.05;
    if (kind != kMixed) {
      const double c = in(rng), delta = std::pow(10.0, logDelta(rng));
      all = {c, c + delta};
      p.match = delta / 4;
    }
    const int free = d - static_cast<int>(all.size());
    const int npairs = free >= 2 ? static_cast<int>(rng() % (free / 2 + 1)) : 0;
    for (int i = 0; i < npairs; ++i) pairs.emplace_back(u(rng), im(rng));
    while (static_cast<int>(all.size() + 2 * pairs.size()) < d) {
      const double r = u(rng);
      bool far = Clear(r);
      for (double q : all) far = far && std::fabs(q - r) > 0.1;
      if (far) all.push_back(r);
    }
    for (double r : all)
      if (r > kLo && r < kHi) p.real.push_back(r);
    p.desc = orv_bench::FromRoots(all, pairs, 1.0 + (rng() % 4));
  }
  return ps;
}

const std::vector<Problem>& Set(int d, Kind kind) {
  static std::vector<Problem> sets[3][41];
  auto& s = sets[kind][d];
  if (s.empty()) s = Make(d, kind);
  return s;
}

// The decided cases of one family of the table: every real root of the
// rounded coefficients is simple and isolated. The interval is a power of two
// beyond the largest root modulus, the tolerance 1e-9 or less (below a
// sixteenth of the smallest gap and root magnitude), and a found root matches
// a known one within four times the largest perturbation radius of the case
// or four tolerances; for the widely spread cases that is coarse for their
// small roots, which the count columns still judge.
std::vector<Problem> MakeFamily(const std::string& family) {
  std::vector<Problem> ps;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (family != fc->family || !fc->CountDecided()) continue;
    Problem p;
    p.desc = fc->Coefficients();
    double biggest = 1.0, tol = 1e-9, radius = 0.0;
    for (int i = 0; i < fc->realCount + fc->pairCount; ++i)
      biggest = std::max(biggest, std::hypot(fc->roots[i].re, fc->roots[i].im));
    for (int i = 0; i < fc->realCount; ++i) {
      const double r = fc->roots[i].re;
      if (r != 0.0) tol = std::min(tol, std::fabs(r) / 16);
      if (i > 0) tol = std::min(tol, (r - fc->roots[i - 1].re) / 16);
      radius = std::max(radius, fc->roots[i].radius);
      p.real.push_back(r);
    }
    p.hi = std::ldexp(1.0, std::ilogb(biggest) + 2);
    p.lo = -p.hi;
    p.tolerance = tol;
    p.match = std::max(4 * radius, 4 * tol);
    ps.push_back(p);
  }
  return ps;
}

const char* const kFamilyNames[] = {"wilkinson", "wilkinson-scaled", "chebyshev", "legendre", "mignotte", "spread",
                                    "tiny-lead", "near-double",      "complex",   "kameny",   "random"};
constexpr int kFamilyCount = sizeof(kFamilyNames) / sizeof(kFamilyNames[0]);

const std::vector<Problem>& FamilySet(int f) {
  static std::vector<Problem> sets[kFamilyCount];
  if (sets[f].empty()) sets[f] = MakeFamily(kFamilyNames[f]);
  return sets[f];
}

// Measures `solve(problem, found)` over a set.
template <class Solve>
void RunSet(benchmark::State& state, const std::vector<Problem>& ps, Solve solve) {
  orv_bench::MeasureSet(
      state, ps, [](const Problem& p) { return p.match; },
      [&](size_t i, std::vector<double>& found) { solve(ps[i], found); });
}

// Measures `solve(problem, found)` over the set of degree d and kind, or,
// for a negative d, over family -d - 1 of the table.
template <class Solve>
void Run(benchmark::State& state, int d, Kind kind, Solve solve) {
  RunSet(state, d < 0 ? FamilySet(-d - 1) : Set(d, kind), solve);
}

// The bisection solvers with the given division tolerance (the process-wide
// setting, restored afterwards; 1e-08 is its value at load).
void Bisection(benchmark::State& state, int d, Kind kind, bool habicht, double divisionTolerance) {
  const double saved = PolynomialSolversUnivariate::GetDivisionTolerance();
  PolynomialSolversUnivariate::SetDivisionTolerance(divisionTolerance);
  Run(state, d, kind, [habicht](const Problem& p, std::vector<double>& found) {
    const int degree = static_cast<int>(p.desc.size()) - 1;
    double interval[2] = {p.lo, p.hi}, roots[64];
    double* c = const_cast<double*>(p.desc.data());
    const int n = habicht ? PolynomialSolversUnivariate::HabichtBisectionSolve(c, degree, interval, roots, p.tolerance)
                          : PolynomialSolversUnivariate::SturmBisectionSolve(c, degree, interval, roots, p.tolerance);
    if (n > 0) found.insert(found.end(), roots, roots + n);
  });
  PolynomialSolversUnivariate::SetDivisionTolerance(saved);
}

// RealRoots: the midpoints of the certified enclosures (Crossing and
// Unresolved alike), with the Unresolved pieces and the evaluations counted
// over the set beside the timing.
void RealRootsRow(benchmark::State& state, int d, Kind kind) {
  const std::vector<Problem>& ps = d < 0 ? FamilySet(-d - 1) : Set(d, kind);
  long unresolved = 0, evaluations = 0;
  for (const Problem& p : ps) {
    const orv::RootResult r = orv::RealRoots(p.desc.data(), static_cast<int>(p.desc.size()) - 1, p.lo, p.hi);
    evaluations += r.evaluations;
    for (const orv::Root& q : r.roots) unresolved += q.kind == orv::RootKind::Unresolved;
  }
  RunSet(state, ps, [](const Problem& p, std::vector<double>& found) {
    const orv::RootResult r = orv::RealRoots(p.desc.data(), static_cast<int>(p.desc.size()) - 1, p.lo, p.hi);
    for (const orv::Root& q : r.roots) found.push_back(0.5 * q.lower + 0.5 * q.upper);
  });
  state.counters["unresolved"] = static_cast<double>(unresolved);
  state.counters["evals_per_solve"] = static_cast<double>(evaluations) / static_cast<double>(ps.size());
}

// rpoly's real zeros (imaginary part exactly zero) inside the interval.
void Rpoly(benchmark::State& state, int d, Kind kind) {
  Run(state, d, kind, [](const Problem& p, std::vector<double>& found) {
    const int degree = static_cast<int>(p.desc.size()) - 1;
    double roots[64];
    const int n = orv::rpoly(const_cast<double*>(p.desc.data()), degree, roots);
    for (int i = 0; i < n; ++i)
      if (roots[i] >= p.lo && roots[i] <= p.hi) found.push_back(roots[i]);
  });
}

#if ORV_HAVE_GSL
// GSL's companion solve with a workspace made once; a zero counts as real when
// its imaginary part is below 1e-10 of its modulus (or of 1).
void Gsl(benchmark::State& state, int d, Kind kind) {
  gsl_poly_complex_workspace* ws[64] = {};
  Run(state, d, kind, [&ws](const Problem& p, std::vector<double>& found) {
    const int degree = static_cast<int>(p.desc.size()) - 1;
    gsl_poly_complex_workspace*& w = ws[degree];
    if (w == nullptr) w = gsl_poly_complex_workspace_alloc(degree + 1);  // once per degree
    double asc[64], z[128];
    for (int i = 0; i <= degree; ++i) asc[i] = p.desc[degree - i];
    if (gsl_poly_complex_solve(asc, degree + 1, w, z) != 0) return;
    for (int i = 0; i < degree; ++i)
      if (std::fabs(z[2 * i + 1]) <= 1e-10 * std::max(1.0, std::fabs(z[2 * i])) && z[2 * i] >= p.lo && z[2 * i] <= p.hi)
        found.push_back(z[2 * i]);
  });
  for (gsl_poly_complex_workspace* w : ws)
    if (w != nullptr) gsl_poly_complex_workspace_free(w);
}
#endif

// Each orv family is its own case, with the same peers beside it.
void RegisterCase(const std::string& name, bool habicht, double divisionTolerance, int d, Kind kind) {
  benchmark::RegisterBenchmark((name + "/orv").c_str(), Bisection, d, kind, habicht, divisionTolerance);
  benchmark::RegisterBenchmark((name + "/rpoly").c_str(), Rpoly, d, kind);
#if ORV_HAVE_GSL
  benchmark::RegisterBenchmark((name + "/gsl_companion").c_str(), Gsl, d, kind);
#endif
}

const int kRegistered = [] {
  for (bool habicht : {false, true}) {
    const std::string family = habicht ? "Habicht" : "Sturm";
    for (int d : {4, 6, 8, 10}) RegisterCase(family + "_mixed_d" + std::to_string(d), habicht, 1e-8, d, kMixed);
    RegisterCase(family + "_closepair_d10", habicht, 1e-8, 10, kPair);
    RegisterCase(family + "_closepair_tight_d10", habicht, 1e-8, 10, kTightPair);
    // The same close pairs with a division tolerance of 1e-12: fewer
    // remainders cancel to zero, so fewer pairs are taken for double roots.
    RegisterCase(family + "_closepair_d10_divtol1e-12", habicht, 1e-12, 10, kPair);
    RegisterCase(family + "_closepair_tight_d10_divtol1e-12", habicht, 1e-12, 10, kTightPair);
  }
  // Certified roots beside the Sturm rows of the same sets.
  for (int d : {10, 20, 40}) {
    benchmark::RegisterBenchmark(("Sturm_mixed_d" + std::to_string(d) + "/orv_real_roots").c_str(), RealRootsRow, d,
                                 kMixed);
    if (d > 10)
      benchmark::RegisterBenchmark(("Sturm_mixed_d" + std::to_string(d) + "/orv").c_str(), Bisection, d, kMixed, false,
                                   1e-8);
  }
  // and beside the Sturm rows of the close pairs at degree 10.
  benchmark::RegisterBenchmark("Sturm_closepair_d10/orv_real_roots", RealRootsRow, 10, kPair);
  benchmark::RegisterBenchmark("Sturm_closepair_tight_d10/orv_real_roots", RealRootsRow, 10, kTightPair);
  for (int f = 0; f < kFamilyCount; ++f)
    benchmark::RegisterBenchmark((std::string("Sturm_family_") + kFamilyNames[f] + "/orv_real_roots").c_str(),
                                 RealRootsRow, -f - 1, kMixed);
  for (bool habicht : {false, true})
    for (int f = 0; f < kFamilyCount; ++f)
      RegisterCase(std::string(habicht ? "Habicht" : "Sturm") + "_family_" + kFamilyNames[f], habicht, 1e-8, -f - 1,
                   kMixed);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
