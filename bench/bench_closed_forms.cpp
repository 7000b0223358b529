// peers: GSL BOOST
// Closed forms of degree 2 to 4 beside the routines a user would pick instead:
// SolveQuadratic beside gsl_poly_solve_quadratic and Boost.Math's
// quadratic_roots; SolveCubic and TartagliaCardanSolve beside
// gsl_poly_solve_cubic; solveQuartic and FerrariSolve beside GSL's complex
// solve of degree 4 (the closest GSL has to a quartic formula). Every
// polynomial is built from known roots with a fixed seed; accuracy is measured
// once over the whole set, outside the timed loop.
//
// The *_families rows run the hard families of the mpmath table
// (tests/data/poly_families.h) of each degree whose real-root count the
// rounded coefficients decide: roots spread over many magnitudes,
// overflowing quadratics, Chebyshev, Legendre, Mignotte, near-double pairs,
// pairs near the axis, random. Their accuracy is relative (rel_err, shown in
// the max err column): the largest |found - truth| / |truth| over the roots.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <string>
#include <tuple>
#include <utility>

#include "bench_common.h"
#include "data/poly_families.h"
#include "orv/polynomial_solvers.h"
#include "orv/rpoly.h"

#if ORV_HAVE_GSL
#include <gsl/gsl_poly.h>
#endif
#if ORV_HAVE_BOOST
#include <boost/math/tools/roots.hpp>
#endif

namespace {

// A power of two, so that the timed loops cycle through the set with a mask.
constexpr int kSets = 1024;
constexpr double kMatch = 0.05;

// The tolerance handed to the monic solvers: far below the separation of the
// generated roots, so that no pair is merged into a multiple root.
constexpr double kMonicTolerance = 1e-12;

struct Problem {
  double c[5];               // descending powers, degree + 1 of them used
  std::vector<double> real;  // the known real roots
};

using Set = std::vector<Problem>;

// Real roots in [-3, 3], at least 0.1 apart; complex pairs with real part in
// [-3, 3] and imaginary part in [0.3, 2].
struct Draw {
  std::mt19937 rng;
  std::uniform_real_distribution<double> u{-3, 3}, im{0.3, 2.0}, lead{0.5, 4.0};
  explicit Draw(unsigned seed) : rng(seed) {}
  void Reals(std::vector<double>& real, int n) {
    while (static_cast<int>(real.size()) < n) {
      const double r = u(rng);
      bool far = true;
      for (double q : real) far = far && std::fabs(q - r) > 0.1;
      if (far) real.push_back(r);
    }
  }
  std::complex<double> Pair() { return {u(rng), im(rng)}; }
  double Lead() { return (rng() % 2 ? 1.0 : -1.0) * lead(rng); }
};

void Fill(Problem& p, const std::vector<double>& real, const std::vector<std::complex<double>>& pairs, double lead) {
  p.real = real;
  const std::vector<double> desc = orv_bench::FromRoots(real, pairs, lead);
  for (size_t i = 0; i < desc.size(); ++i) p.c[i] = desc[i];
}

// Quadratics: three in four with two real roots, the others a complex pair;
// a non-unit leading coefficient of either sign.
Set MakeQuadraticMixed() {
  Draw g(201);
  Set ps(kSets);
  for (auto& p : ps) {
    std::vector<double> real;
    std::vector<std::complex<double>> pairs;
    if (g.rng() % 4 != 0)
      g.Reals(real, 2);
    else
      pairs.push_back(g.Pair());
    Fill(p, real, pairs, g.Lead());
  }
  return ps;
}

// Quadratics with roots of very different magnitude, |r1| in [1e-6, 1e-3] and
// |r2| in [1e2, 1e4]: the textbook formula loses the small root to
// cancellation, the product form keeps it.
Set MakeQuadraticWide() {
  Draw g(202);
  std::uniform_real_distribution<double> small(-6, -3), large(2, 4);
  Set ps(kSets);
  for (auto& p : ps) {
    const double s1 = g.rng() % 2 ? 1.0 : -1.0, s2 = g.rng() % 2 ? 1.0 : -1.0;
    Fill(p, {s1 * std::pow(10.0, small(g.rng)), s2 * std::pow(10.0, large(g.rng))}, {}, g.Lead());
  }
  return ps;
}

// Cubics with three real roots (real3) or one real root and a complex pair
// (real1); lead 1 for the monic solver's sets.
Set MakeCubic(int nreal, bool monic) {
  Draw g(300 + nreal + (monic ? 10 : 0));
  Set ps(kSets);
  for (auto& p : ps) {
    std::vector<double> real;
    std::vector<std::complex<double>> pairs;
    g.Reals(real, nreal);
    if (nreal == 1) pairs.push_back(g.Pair());
    Fill(p, real, pairs, monic ? 1.0 : g.Lead());
  }
  return ps;
}

// Monic quartics with 0, 2 or 4 real roots in equal shares.
Set MakeQuartic() {
  Draw g(400);
  Set ps(kSets);
  for (auto& p : ps) {
    const int nreal = 2 * static_cast<int>(g.rng() % 3);
    std::vector<double> real;
    std::vector<std::complex<double>> pairs;
    g.Reals(real, nreal);
    while (static_cast<int>(real.size() + 2 * pairs.size()) < 4) pairs.push_back(g.Pair());
    Fill(p, real, pairs, 1.0);
  }
  return ps;
}

const Set& QuadraticMixed() {
  static const Set s = MakeQuadraticMixed();
  return s;
}
const Set& QuadraticWide() {
  static const Set s = MakeQuadraticWide();
  return s;
}
const Set& Cubic(int nreal, bool monic) {
  static const Set s[4] = {MakeCubic(1, false), MakeCubic(3, false), MakeCubic(1, true), MakeCubic(3, true)};
  return s[(nreal == 3 ? 1 : 0) + (monic ? 2 : 0)];
}
const Set& Quartic() {
  static const Set s = MakeQuartic();
  return s;
}

// The decided cases of the table of one degree (monicOnly: leading
// coefficient a power of two, exactly divisible), with their real roots.
Set MakeFamilies(int degree, bool monicOnly) {
  Set ps;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (fc->degree != degree || !fc->CountDecided()) continue;
    int e;
    if (monicOnly && std::frexp(std::fabs(fc->coeffs[0]), &e) != 0.5) continue;
    Problem p{};
    for (int i = 0; i <= degree; ++i) p.c[i] = monicOnly ? fc->coeffs[i] / fc->coeffs[0] : fc->coeffs[i];
    for (int i = 0; i < fc->realCount; ++i) p.real.push_back(fc->roots[i].re);
    ps.push_back(p);
  }
  return ps;
}

const Set& Families(int degree, bool monic) {
  static const Set s[6] = {MakeFamilies(2, false), MakeFamilies(3, false), MakeFamilies(4, false),
                           MakeFamilies(2, true),  MakeFamilies(3, true),  MakeFamilies(4, true)};
  return s[(degree - 2) + (monic ? 3 : 0)];
}

// Measures `solve(problem, found)` over a family set: relative accuracy (a
// found root within 1e-6 relative of a known one matches it), then the time
// cycling through the set.
template <class Solve>
void RunFamilies(benchmark::State& state, const Set& ps, Solve solve) {
  double maxRel = 0.0;
  long missed = 0, spurious = 0, countErr = 0;
  std::vector<double> found;
  found.reserve(16);
  auto rel = [](double f, double e) { return e != 0.0 ? std::fabs(f - e) / std::fabs(e) : std::fabs(f); };
  for (const Problem& p : ps) {
    found.clear();
    solve(p, found);
    for (double e : p.real) {
      double best = HUGE_VAL;
      for (double f : found) best = std::min(best, rel(f, e));
      if (best > 1e-6)
        ++missed;
      else
        maxRel = std::max(maxRel, best);
    }
    for (double f : found) {
      double best = HUGE_VAL;
      for (double e : p.real) best = std::min(best, rel(f, e));
      if (best > 1e-6) ++spurious;
    }
    if (found.size() != p.real.size()) ++countErr;
  }
  size_t i = 0;
  orv_bench::AllocationProbe probe;
  for (auto _ : state) {
    found.clear();
    solve(ps[i], found);
    benchmark::DoNotOptimize(found.data());
    benchmark::ClobberMemory();
    i = i + 1 == ps.size() ? 0 : i + 1;
  }
  probe.Report(state);
  state.counters["max_err"] = maxRel;
  state.counters["missed"] = static_cast<double>(missed);
  state.counters["spurious"] = static_cast<double>(spurious);
  state.counters["count_err"] = static_cast<double>(countErr);
}

// Measures `solve(problem, found)` over the set.
template <class Solve>
void Run(benchmark::State& state, const Set& ps, Solve solve) {
  orv_bench::MeasureSet(
      state, ps, [](const Problem&) { return kMatch; },
      [&](size_t i, std::vector<double>& found) { solve(ps[i], found); });
}

// ---- degree 2

void QuadraticOrv(const Problem& p, std::vector<double>& found) {
  double x1, x2;
  int count;
  const int n = PolynomialSolversUnivariate::SolveQuadratic(p.c[0], p.c[1], p.c[2], &x1, &x2, &count);
  if (n >= 1) found.push_back(x1);
  if (n >= 2) found.push_back(x2);
}

#if ORV_HAVE_GSL
void QuadraticGsl(const Problem& p, std::vector<double>& found) {
  double x0, x1;
  const int n = gsl_poly_solve_quadratic(p.c[0], p.c[1], p.c[2], &x0, &x1);
  if (n >= 1) found.push_back(x0);
  if (n >= 2) found.push_back(x1);
}
#endif

#if ORV_HAVE_BOOST
// quadratic_roots gives two NaNs for complex roots.
void QuadraticBoost(const Problem& p, std::vector<double>& found) {
  const auto r = boost::math::tools::quadratic_roots(p.c[0], p.c[1], p.c[2]);
  if (!std::isnan(r.first)) {
    found.push_back(r.first);
    found.push_back(r.second);
  }
}
#endif

// ---- degree 3

void CubicOrv(const Problem& p, std::vector<double>& found) {
  double x1, x2, x3;
  int count;
  const int n = PolynomialSolversUnivariate::SolveCubic(p.c[0], p.c[1], p.c[2], p.c[3], &x1, &x2, &x3, &count);
  // -3: x1 is the real root, x2 +- i x3 the complex pair.
  if (n == -3 || n >= 1) found.push_back(x1);
  if (n >= 2) found.push_back(x2);
  if (n >= 3) found.push_back(x3);
}

void TartagliaOrv(const Problem& p, std::vector<double>& found) {
  double c[3] = {p.c[1], p.c[2], p.c[3]}, roots[3];
  int mult[3];
  const int n = PolynomialSolversUnivariate::TartagliaCardanSolve(c, roots, mult, kMonicTolerance);
  found.insert(found.end(), roots, roots + n);
}

#if ORV_HAVE_GSL
// gsl_poly_solve_cubic takes the monic cubic x^3 + a x^2 + b x + c: a caller
// holding a general cubic divides by its leading coefficient first, which is
// timed here as part of the call (SolveCubic does the same divisions inside).
void CubicGsl(const Problem& p, std::vector<double>& found) {
  double x[3];
  const int n = gsl_poly_solve_cubic(p.c[1] / p.c[0], p.c[2] / p.c[0], p.c[3] / p.c[0], &x[0], &x[1], &x[2]);
  found.insert(found.end(), x, x + n);
}

// The monic sets need no division.
void CubicGslMonic(const Problem& p, std::vector<double>& found) {
  double x[3];
  const int n = gsl_poly_solve_cubic(p.c[1], p.c[2], p.c[3], &x[0], &x[1], &x[2]);
  found.insert(found.end(), x, x + n);
}
#endif

// ---- degree 4

void SolveQuarticOrv(const Problem& p, std::vector<double>& found) {
  double roots[4];
  const int n = orv::solveQuartic(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], 0.0, roots);
  if (n > 0) found.insert(found.end(), roots, roots + n);
}

// The families at tolerance 0: the table's decided roots are all simple, and
// a tolerance would merge the tiny roots some of them have (its documented
// effect, not an error of the solve).
void TartagliaExactOrv(const Problem& p, std::vector<double>& found) {
  double c[3] = {p.c[1], p.c[2], p.c[3]}, roots[3];
  int mult[3];
  const int n = PolynomialSolversUnivariate::TartagliaCardanSolve(c, roots, mult, 0.0);
  found.insert(found.end(), roots, roots + n);
}

void FerrariExactOrv(const Problem& p, std::vector<double>& found) {
  double c[4] = {p.c[1], p.c[2], p.c[3], p.c[4]}, roots[4];
  int mult[4];
  const int n = PolynomialSolversUnivariate::FerrariSolve(c, roots, mult, 0.0);
  if (n > 0) found.insert(found.end(), roots, roots + n);
}

void FerrariOrv(const Problem& p, std::vector<double>& found) {
  double c[4] = {p.c[1], p.c[2], p.c[3], p.c[4]}, roots[4];
  int mult[4];
  const int n = PolynomialSolversUnivariate::FerrariSolve(c, roots, mult, kMonicTolerance);
  found.insert(found.end(), roots, roots + n);
}

#if ORV_HAVE_GSL
// GSL's companion-matrix solve of degree 4 with a workspace made once, as a
// caller solving many quartics would; a zero counts as real when its
// imaginary part is below 1e-10 of its modulus (or of 1).
template <bool kFamilies = false>
void QuarticGsl(benchmark::State& state, const Set& ps) {
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(5);
  auto runner = [&state, &ps](auto solve) {
    if (kFamilies)
      RunFamilies(state, ps, solve);
    else
      Run(state, ps, solve);
  };
  runner([w](const Problem& p, std::vector<double>& found) {
    double asc[5] = {p.c[4], p.c[3], p.c[2], p.c[1], p.c[0]}, z[8];
    if (gsl_poly_complex_solve(asc, 5, w, z) != 0) return;
    for (int i = 0; i < 4; ++i)
      if (std::fabs(z[2 * i + 1]) <= 1e-10 * std::max(1.0, std::fabs(z[2 * i]))) found.push_back(z[2 * i]);
  });
  gsl_poly_complex_workspace_free(w);
}
#endif

template <class Solve>
void Register(const std::string& name, const Set& (*set)(), Solve solve) {
  benchmark::RegisterBenchmark(name.c_str(), [set, solve](benchmark::State& st) { Run(st, set(), solve); });
}

template <class Solve>
void RegisterFamilies(const std::string& name, int degree, bool monic, Solve solve) {
  benchmark::RegisterBenchmark(
      name.c_str(), [degree, monic, solve](benchmark::State& st) { RunFamilies(st, Families(degree, monic), solve); });
}

// The quadratic families through the cubic solvers' a = 0 path are not
// timed here: the quadratic rows cover that solve.
void QuadraticArrayOrv(const Problem& p, std::vector<double>& found) {
  double c[3] = {p.c[0], p.c[1], p.c[2]}, roots[2];
  int mult[2];
  const int n = PolynomialSolversUnivariate::SolveQuadratic(c, roots, mult);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < mult[i]; ++k) found.push_back(roots[i]);
}

const Set& Cubic1() { return Cubic(1, false); }
const Set& Cubic3() { return Cubic(3, false); }
const Set& Monic1() { return Cubic(1, true); }
const Set& Monic3() { return Cubic(3, true); }

const int kRegistered = [] {
  for (auto [label, set] : {std::pair<const char*, const Set& (*)()>{"mixed", QuadraticMixed},
                            std::pair<const char*, const Set& (*)()>{"wide", QuadraticWide}}) {
    const std::string name = std::string("SolveQuadratic_") + label;
    Register(name + "/orv", set, QuadraticOrv);
#if ORV_HAVE_GSL
    Register(name + "/gsl_quadratic", set, QuadraticGsl);
#endif
#if ORV_HAVE_BOOST
    Register(name + "/boost_quadratic_roots", set, QuadraticBoost);
#endif
  }
  for (auto [label, set, monic] : {std::tuple<const char*, const Set& (*)(), bool>{"real3", Cubic3, false},
                                   std::tuple<const char*, const Set& (*)(), bool>{"real1", Cubic1, false},
                                   std::tuple<const char*, const Set& (*)(), bool>{"real3", Monic3, true},
                                   std::tuple<const char*, const Set& (*)(), bool>{"real1", Monic1, true}}) {
    const std::string name = std::string(monic ? "TartagliaCardan_" : "SolveCubic_") + label;
    if (monic)
      Register(name + "/orv", set, TartagliaOrv);
    else
      Register(name + "/orv", set, CubicOrv);
#if ORV_HAVE_GSL
    if (monic)
      Register(name + "/gsl_cubic", set, CubicGslMonic);
    else
      Register(name + "/gsl_cubic", set, CubicGsl);
#endif
  }
  Register("SolveQuartic_mixed/orv", Quartic, SolveQuarticOrv);
#if ORV_HAVE_GSL
  benchmark::RegisterBenchmark("SolveQuartic_mixed/gsl_complex",
                               [](benchmark::State& st) { QuarticGsl(st, Quartic()); });
#endif
  Register("Ferrari_mixed/orv", Quartic, FerrariOrv);
#if ORV_HAVE_GSL
  benchmark::RegisterBenchmark("Ferrari_mixed/gsl_complex", [](benchmark::State& st) { QuarticGsl(st, Quartic()); });
#endif

  // The hard families of the table.
  RegisterFamilies("SolveQuadratic_families/orv", 2, false, QuadraticOrv);
  RegisterFamilies("SolveQuadraticArray_families/orv", 2, false, QuadraticArrayOrv);
#if ORV_HAVE_GSL
  RegisterFamilies("SolveQuadratic_families/gsl_quadratic", 2, false, QuadraticGsl);
#endif
#if ORV_HAVE_BOOST
  RegisterFamilies("SolveQuadratic_families/boost_quadratic_roots", 2, false, QuadraticBoost);
#endif
  RegisterFamilies("SolveCubic_families/orv", 3, false, CubicOrv);
#if ORV_HAVE_GSL
  RegisterFamilies("SolveCubic_families/gsl_cubic", 3, false, CubicGsl);
#endif
  RegisterFamilies("TartagliaCardan_families/orv", 3, true, TartagliaExactOrv);
#if ORV_HAVE_GSL
  RegisterFamilies("TartagliaCardan_families/gsl_cubic", 3, true, CubicGslMonic);
#endif
  RegisterFamilies("SolveQuartic_families/orv", 4, false, SolveQuarticOrv);
#if ORV_HAVE_GSL
  benchmark::RegisterBenchmark("SolveQuartic_families/gsl_complex",
                               [](benchmark::State& st) { QuarticGsl<true>(st, Families(4, false)); });
#endif
  RegisterFamilies("Ferrari_families/orv", 4, true, FerrariExactOrv);
#if ORV_HAVE_GSL
  benchmark::RegisterBenchmark("Ferrari_families/gsl_complex",
                               [](benchmark::State& st) { QuarticGsl<true>(st, Families(4, true)); });
#endif
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
