// peers: BOOST EIGEN
// Every root of f on [a, b] in one call: orv::FindRoots (f written once,
// evaluated on orv::Dual, or J0 with explicit derivatives) and
// orv::FindRootsBlackBox, beside what users write instead:
//  - toms748: a uniform grid plus Boost.Math's toms748_solve on every sign
//    change, at the coarsest grid of a fine sequence that finds every
//    sign-change root of the case (the best case for that loop: a user would
//    have to know the root spacing to pick it); it cannot see touching roots;
//  - chebyshev: a small Chebyshev-interpolation root finder written here:
//    values at the n + 1 Chebyshev points of the second kind, n doubled from
//    16 (reusing the points) until the last half of the coefficients falls
//    below 1e-13 of the largest and the interpolant matches f at two points
//    off the grid (a check against aliasing, as Chebfun makes), or n reaches
//    512; roots as the real eigenvalues in [-1, 1] of the colleague matrix
//    (Eigen, after balancing), mapped to [a, b]. One interpolant, no
//    splitting: steep fronts, kinks and sin(1/x) stay unconverged at 512.
// Every variant reports the host evaluations per call (a Dual or array
// evaluation counts one, as does one call of a plain f) and the accuracy
// against the known roots (max err, missed, spurious, count err).
//
// Roots_overhead measures the time FindRoots spends beside the evaluations,
// on sin plus a dependent chain of arithmetic that makes one Dual evaluation
// cost about 50 ns: overhead_frac = 1 - evals * (time of one evaluation) /
// (time of the call). The evaluation is timed on independent abscissae
// (eval_ns, a throughput) and on abscissae that each depend on the previous
// value (eval_ns_dep, a latency, as the search sees it): overhead_frac_dep.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <type_traits>

#include "bench_common.h"
#include "orv/roots.h"

#if ORV_HAVE_BOOST
#include <boost/math/tools/toms748_solve.hpp>
#endif
#if ORV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

#include "data/roots_table.inc"

constexpr double kPi = 3.141592653589793;
constexpr double kMatch = 1e-4;  // a found root within this of a known one is that root
// The Chebyshev finder stops doubling here (one interpolant, no splitting:
// the colleague eigenproblem costs m^3); cases that need more (steep fronts,
// kinks, close pairs) are then solved from an unconverged interpolant.
constexpr int kMaxChebyshevDegree = 512;
// Coefficients below this fraction of the largest are rounding noise (the
// values carry ~1e-16 relative errors, summed over up to 257 points): the
// convergence test and the chop of the series.
constexpr double kChebyshevChop = 1e-13;

struct Case {
  std::string name;
  double a, b;
  std::function<orv::Dual(orv::Dual)> dual;                      // f written once
  std::function<orv::IntervalDual(orv::IntervalDual)> interval;  // and over intervals (certified mode)
  std::function<double(double)> value;                           // f alone (peers, black box)
  std::function<std::array<double, 3>(double)> explicitDerivs;   // or f, f', f'' (J0)
  std::vector<double> roots;      // every root, ascending (a zero stretch by its midpoint)
  std::vector<double> crossings;  // the sign-change roots
};

template <class F>
void SetF(Case& c, F f) {
  c.dual = [f](orv::Dual x) { return f(x); };
  c.interval = [f](orv::IntervalDual x) { return f(x); };
  c.value = [f](double x) { return f(x); };
}

std::vector<Case> MakeCases() {
  std::vector<Case> cs;
  {
    Case c{"Roots_sin_20_periods", 0.5, 0.5 + 40 * kPi, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::sin;
      return sin(x);
    });
    for (int k = 1; k <= 40; ++k) c.roots.push_back(k * kPi);
    c.crossings = c.roots;
    cs.push_back(c);
  }
  for (int n : {10, 30, 50}) {
    Case c{"Roots_chebyshev_T" + std::to_string(n), -1.0, 1.0, {}, {}, {}, {}, {}, {}};
    SetF(c, orvtest::Chebyshev(n));
    for (int k = n; k >= 1; --k) c.roots.push_back(std::cos((2 * k - 1) * kPi / (2 * n)));
    c.crossings = c.roots;
    cs.push_back(c);
  }
  {
    Case c{"Roots_wilkinson_20", 0.0, 21.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      decltype(x) p = 1.0;
      for (int k = 1; k <= 20; ++k) p = p * (x - k);
      return p;
    });
    for (int k = 1; k <= 20; ++k) c.roots.push_back(k);
    c.crossings = c.roots;
    cs.push_back(c);
  }
  {
    Case c{"Roots_sq_times_sin", -4.0, 4.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::sin;
      return (x - 1) * (x - 1) * sin(x);
    });
    c.roots = {-kPi, 0.0, 1.0, kPi};
    c.crossings = {-kPi, 0.0, kPi};
    cs.push_back(c);
  }
  {
    Case c{"Roots_bessel_J0", 0.5, 100.0, {}, {}, {}, {}, {}, {}};
    c.value = [](double x) { return std::cyl_bessel_j(0.0, x); };
    c.explicitDerivs = [](double x) {
      const double j0 = std::cyl_bessel_j(0.0, x), j1 = std::cyl_bessel_j(1.0, x);
      return std::array<double, 3>{j0, -j1, -j0 + j1 / x};
    };
    c.roots.assign(std::begin(kBesselJ0Zeros), std::end(kBesselJ0Zeros));
    c.crossings = c.roots;
    cs.push_back(c);
  }
  {
    Case c{"Roots_close_pairs_1e-4", 0.0, 10.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::sin;
      return (x - 2.0) * (x - 2.0001) * (x - 5.5) * (x - 5.5001) * (x - 8.0) * (x - 8.0001) * 1e-2 + 0 * sin(x);
    });
    c.roots = {2.0, 2.0001, 5.5, 5.5001, 8.0, 8.0001};
    c.crossings = c.roots;
    cs.push_back(c);
  }
  for (double k : {10.0, 1000.0}) {
    Case c{"Roots_tanh_k" + std::to_string(static_cast<int>(k)), -1.0, 1.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [k](auto x) {
      using std::tanh;
      return tanh(k * (x - 0.3));
    });
    c.roots = c.crossings = {0.3};
    cs.push_back(c);
  }
  {
    Case c{"Roots_sin_inv_x", 0.05, 1.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::sin;
      return sin(1 / x);
    });
    for (int k = 6; k >= 1; --k) c.roots.push_back(1 / (k * kPi));
    c.crossings = c.roots;
    cs.push_back(c);
  }
  {
    Case c{"Roots_cos3x_minus_x_over_4", -4.0, 4.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::cos;
      return cos(3 * x) - x / 4;
    });
    c.roots.assign(std::begin(kCos3xMinusQuarterX), std::end(kCos3xMinusQuarterX));
    c.crossings = c.roots;
    cs.push_back(c);
  }
  {
    // Zero on [-1, 1], linear outside: one Interval, expected by its midpoint.
    Case c{"Roots_zero_stretch", -3.0, 3.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) {
      using std::max;
      using std::min;
      return max(x - 1, 0.0) + min(x + 1, 0.0);
    });
    c.roots = {0.0};
    cs.push_back(c);
  }
  {
    Case c{"Roots_no_root_x2_plus_1", -3.0, 3.0, {}, {}, {}, {}, {}, {}};
    SetF(c, [](auto x) { return x * x + 1; });
    cs.push_back(c);
  }
  return cs;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cs = MakeCases();
  return cs;
}

// Point roots by their abscissa, intervals and unresolved pieces by their
// midpoint (an Unresolved piece then counts as spurious unless it sits on a
// root).
void Midpoints(const orv::RootResult& r, std::vector<double>& out) {
  for (const orv::Root& q : r.roots) out.push_back(0.5 * (q.lower + q.upper));
}

// One case solved repeatedly; evals from the accuracy pass.
template <class Solve>
void Measure(benchmark::State& state, const Case& c, Solve solve) {
  struct One {
    std::vector<double> real;
  };
  const std::vector<One> ps{{c.roots}};
  long evals = 0;
  orv_bench::MeasureSet(
      state, ps, [](const One&) { return kMatch; }, [&](size_t, std::vector<double>& found) { evals = solve(found); });
  state.counters["evals"] = static_cast<double>(evals);
}

void Roots_orv(benchmark::State& state, const Case* c) {
  Measure(state, *c, [c](std::vector<double>& found) {
    const orv::RootResult r =
        c->explicitDerivs ? orv::FindRoots(c->explicitDerivs, c->a, c->b) : orv::FindRoots(c->dual, c->a, c->b);
    Midpoints(r, found);
    return r.evaluations;
  });
}

// The certified mode: Crossing enclosures proved to hold one simple root
// each, the rest proved root-free or Unresolved; the accuracy columns take
// every piece's midpoint, and proved / unresolved count the pieces.
void Roots_orv_certified(benchmark::State& state, const Case* c) {
  long proved = 0, unresolved = 0;
  Measure(state, *c, [c, &proved, &unresolved](std::vector<double>& found) {
    auto f = [c](auto x) {
      if constexpr (std::is_same_v<decltype(x), orv::IntervalDual>)
        return c->interval(x);
      else
        return c->dual(x);
    };
    orv::RootOptions o;
    o.certify = true;
    const orv::RootResult r = orv::FindRoots(f, c->a, c->b, o);
    Midpoints(r, found);
    proved = unresolved = 0;
    for (const orv::Root& q : r.roots) (q.kind == orv::RootKind::Crossing ? proved : unresolved) += 1;
    return r.evaluations;
  });
  state.counters["proved"] = static_cast<double>(proved);
  state.counters["unresolved"] = static_cast<double>(unresolved);
}

void Roots_orv_black_box(benchmark::State& state, const Case* c) {
  Measure(state, *c, [c](std::vector<double>& found) {
    const orv::RootResult r = orv::FindRootsBlackBox(c->value, c->a, c->b);
    Midpoints(r, found);
    return r.evaluations;
  });
}

#if ORV_HAVE_BOOST
// Grid of n pieces, toms748 on every sign change to a bracket of 2e-15 (b - a)
// (the midpoint then within machine accuracy of the root's scale); an exact
// zero sample is a root.
long SolveToms(const Case& c, int n, std::vector<double>& roots) {
  long evals = 0;
  auto f = [&](double x) {
    ++evals;
    return c.value(x);
  };
  const double w = 2e-15 * (c.b - c.a);
  auto tol = [w](double lo, double hi) { return std::fabs(hi - lo) <= w; };
  double x0 = c.a, f0 = f(x0);
  if (f0 == 0) roots.push_back(x0);
  for (int i = 1; i <= n; ++i) {
    const double x1 = i == n ? c.b : c.a + (c.b - c.a) * i / n;
    const double f1 = f(x1);
    if (f1 == 0) {
      roots.push_back(x1);
    } else if (f0 != 0 && (f0 < 0) != (f1 < 0)) {
      std::uintmax_t iters = 200;
      const auto r = boost::math::tools::toms748_solve(f, x0, x1, f0, f1, tol, iters);
      roots.push_back(0.5 * (r.first + r.second));
    }
    x0 = x1;
    f0 = f1;
  }
  return evals;
}

int CoarsestGrid(const Case& c) {
  std::vector<double> roots;
  for (int n = 2; n < (1 << 20); n = std::max(n + 1, n + n / 50)) {
    roots.clear();
    SolveToms(c, n, roots);
    orv_bench::Accuracy acc;
    orv_bench::Compare(c.crossings, roots, kMatch, acc);
    if (!acc.missed) return n;
  }
  return 1 << 20;
}

void Roots_toms748(benchmark::State& state, const Case* c, int n) {
  Measure(state, *c, [c, n](std::vector<double>& found) { return SolveToms(*c, n, found); });
}
#endif

#if ORV_HAVE_EIGEN
// Chebyshev interpolation on [a, b] to machine precision, roots from the
// colleague matrix.
long SolveChebyshev(const Case& c, std::vector<double>& roots) {
  long evals = 0;
  auto f = [&](double t) {
    ++evals;
    return c.value(0.5 * (c.a + c.b) + 0.5 * (c.b - c.a) * t);
  };
  int n = 16;
  std::vector<double> v(n + 1);
  for (int j = 0; j <= n; ++j) v[j] = f(std::cos(j * kPi / n));
  std::vector<double> coef;
  int m = 0;
  for (;;) {
    // Coefficients by the discrete cosine sum over the n + 1 points.
    coef.assign(n + 1, 0.0);
    std::vector<double> cosTable(2 * n);
    for (int i = 0; i < 2 * n; ++i) cosTable[i] = std::cos(i * kPi / n);
    for (int k = 0; k <= n; ++k) {
      double s = 0;
      for (int j = 0; j <= n; ++j) {
        const double w = (j == 0 || j == n) ? 0.5 : 1.0;
        s += w * v[j] * cosTable[(static_cast<long>(k) * j) % (2 * n)];
      }
      coef[k] = s * 2.0 / n * ((k == 0 || k == n) ? 0.5 : 1.0);
    }
    double big = 0;
    for (double q : coef) big = std::max(big, std::fabs(q));
    // Converged when the last half of the coefficients is negligible.
    double tail = 0;
    for (int k = n / 2; k <= n; ++k) tail = std::max(tail, std::fabs(coef[k]));
    bool converged = tail <= kChebyshevChop * big || big == 0;
    if (converged && n < kMaxChebyshevDegree) {
      // Sample test: a coarse grid can alias a higher degree onto a low one.
      for (double t : {0.3183098861837907, -0.7071067811865476}) {
        double b1 = 0, b2 = 0;  // Clenshaw
        for (int k = n; k >= 1; --k) {
          const double b0 = coef[k] + 2 * t * b1 - b2;
          b2 = b1;
          b1 = b0;
        }
        const double p = coef[0] + t * b1 - b2;
        if (!(std::fabs(p - f(t)) <= 1e-12 * std::max(big, 1e-300))) converged = false;
      }
    }
    if (converged || n >= kMaxChebyshevDegree) {
      m = n;
      while (m > 0 && std::fabs(coef[m]) <= kChebyshevChop * big) --m;
      break;
    }
    std::vector<double> w(2 * n + 1);
    for (int j = 0; j <= n; ++j) w[2 * j] = v[j];
    for (int j = 1; j < 2 * n; j += 2) w[j] = f(std::cos(j * kPi / (2 * n)));
    v.swap(w);
    n *= 2;
  }
  std::vector<double> ts;
  if (m == 1) {
    ts.push_back(-coef[0] / coef[1]);
  } else if (m > 1) {
    Eigen::MatrixXd C = Eigen::MatrixXd::Zero(m, m);
    C(0, 1) = 1;
    for (int i = 1; i + 1 < m; ++i) C(i, i - 1) = C(i, i + 1) = 0.5;
    C(m - 1, m - 2) = 0.5;
    for (int j = 0; j < m; ++j) C(m - 1, j) -= coef[j] / (2 * coef[m]);
    // Balancing (as LAPACK's and MATLAB's eig do by default): the
    // colleague matrix's last row can be far larger than the rest.
    for (bool done = false; !done;) {
      done = true;
      for (int i = 0; i < m; ++i) {
        double c = 0, r = 0;
        for (int j = 0; j < m; ++j)
          if (j != i) c += std::fabs(C(j, i)), r += std::fabs(C(i, j));
        if (c == 0 || r == 0) continue;
        double f = 1, g = r / 2;
        const double total = c + r;
        while (c < g) f *= 2, c *= 4;
        g = r * 2;
        while (c > g) f /= 2, c /= 4;
        if ((c + r) / f < 0.95 * total) {
          done = false;
          C.row(i) /= f;
          C.col(i) *= f;
        }
      }
    }
    Eigen::EigenSolver<Eigen::MatrixXd> es(C, false);
    for (int i = 0; i < m; ++i) {
      const std::complex<double> z = es.eigenvalues()[i];
      if (std::fabs(z.imag()) <= 1e-8 && std::fabs(z.real()) <= 1 + 1e-8) ts.push_back(z.real());
    }
  }
  std::sort(ts.begin(), ts.end());
  for (double t : ts) roots.push_back(0.5 * (c.a + c.b) + 0.5 * (c.b - c.a) * std::max(-1.0, std::min(1.0, t)));
  return evals;
}

void Roots_chebyshev(benchmark::State& state, const Case* c) {
  Measure(state, *c, [c](std::vector<double>& found) { return SolveChebyshev(*c, found); });
}
#endif

// ------------------------------------------------------------ overhead

// sin(x) plus a dependent chain that adds nothing: about 50 ns per Dual call.
// The chain starts from a volatile 1, so the compiler cannot fold it; it
// stays 1 to the last bit.
volatile double gOne = 1.0;
template <class T>
T Slow(T x) {
  using std::sin;
  T y = sin(x);
  double z = gOne;
  for (int i = 0; i < 24; ++i) z = z * 0.5 + 0.5;
  return y * z;
}

// The overhead counters of one solver on Slow over 20 periods of sin: T is
// the argument type the solver evaluates (Dual for orv, double for the
// peer), solve(f) returns its evaluation count.
template <class T, class Solve>
void OverheadRow(benchmark::State& state, Solve solve) {
  const double a = 0.5, b = 0.5 + 40 * kPi;
  auto x = [a, b](int i) { return a + (b - a) * (i % 997) / 997.0; };
  auto variable = [](double v) {
    if constexpr (std::is_same_v<T, orv::Dual>)
      return orv::Dual::Variable(v);
    else
      return v;
  };
  auto value = [](const T& v) {
    if constexpr (std::is_same_v<T, orv::Dual>)
      return v.v;
    else
      return v;
  };
  // Time of one evaluation, on the abscissae a solve would use.
  using Clock = std::chrono::steady_clock;
  const int reps = 200000;
  T acc = 0.0;
  const auto t0 = Clock::now();
  for (int i = 0; i < reps; ++i) acc += Slow(variable(x(i)));
  const double evalNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / reps;
  benchmark::DoNotOptimize(acc);
  // The same with each abscissa depending on the previous value, as in a
  // search (0 * v cannot be folded without fast-math): the latency of one
  // evaluation rather than its throughput, which out-of-order execution
  // overlaps across independent calls.
  T chain = 0.0;
  const auto t1 = Clock::now();
  for (int i = 0; i < reps; ++i) chain = Slow(variable(x(i) + 0.0 * value(chain)));
  const double chainNs = std::chrono::duration<double, std::nano>(Clock::now() - t1).count() / reps;
  benchmark::DoNotOptimize(chain);
  long evals = 0;
  double totalNs = 0;
  long calls = 0;
  for (auto _ : state) {
    const auto s = Clock::now();
    evals = solve(a, b);
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - s).count();
    ++calls;
  }
  const double per = totalNs / static_cast<double>(calls ? calls : 1);
  state.counters["evals"] = static_cast<double>(evals);
  state.counters["eval_ns"] = evalNs;
  state.counters["overhead_frac"] = 1.0 - static_cast<double>(evals) * evalNs / per;
  state.counters["eval_ns_dep"] = chainNs;
  state.counters["overhead_frac_dep"] = 1.0 - static_cast<double>(evals) * chainNs / per;
}

void Roots_overhead(benchmark::State& state) {
  OverheadRow<orv::Dual>(state, [](double a, double b) {
    const orv::RootResult r = orv::FindRoots([](auto x) { return Slow(x); }, a, b);
    benchmark::DoNotOptimize(r.roots.data());
    return r.evaluations;
  });
}

#if ORV_HAVE_BOOST
// The peer on the same function: toms748 on the sign changes of the coarsest
// grid that finds the 40 roots of sin there (40 pieces, as Roots_sin_20_periods).
void Roots_overhead_toms748(benchmark::State& state) {
  Case c{"overhead", 0, 0, {}, {}, {}, {}, {}, {}};
  c.value = [](double x) { return Slow(x); };
  std::vector<double> roots;
  OverheadRow<double>(state, [&](double a, double b) {
    c.a = a;
    c.b = b;
    roots.clear();
    const long evals = SolveToms(c, 40, roots);
    benchmark::DoNotOptimize(roots.data());
    return evals;
  });
}
#endif

const int kRegistered = [] {
  for (const Case& c : Cases()) {
    benchmark::RegisterBenchmark((c.name + "/orv").c_str(), Roots_orv, &c);
    if (c.interval) benchmark::RegisterBenchmark((c.name + "/orv_certified").c_str(), Roots_orv_certified, &c);
    if (c.value) benchmark::RegisterBenchmark((c.name + "/orv_black_box").c_str(), Roots_orv_black_box, &c);
#if ORV_HAVE_BOOST
    if (!c.crossings.empty()) {
      const int n = CoarsestGrid(c);
      benchmark::RegisterBenchmark((c.name + "/toms748_grid" + std::to_string(n)).c_str(), Roots_toms748, &c, n);
    }
#endif
#if ORV_HAVE_EIGEN
    benchmark::RegisterBenchmark((c.name + "/chebyshev").c_str(), Roots_chebyshev, &c);
#endif
  }
  benchmark::RegisterBenchmark("Roots_overhead_50ns/orv", Roots_overhead);
#if ORV_HAVE_BOOST
  benchmark::RegisterBenchmark("Roots_overhead_50ns/toms748_grid40", Roots_overhead_toms748);
#endif
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
