// peers: BOOST
// Every root of a host function on an interval: CFunc::Solve beside what
// users write today, sampling the interval on a uniform grid and calling
// Boost.Math's toms748_solve on every sign change. Three data sets: the
// Bessel function J0 on [0.5, 60] (19 zeros), functions with close pairs of
// roots, and functions with double roots (touching zeros, no sign change).
//
// Besides time, every variant reports the roots it got right (largest error
// against the known roots, missed, spurious, count mismatches) and the host
// evaluations per solve. An evaluation of the orv host yields f, f' and f''
// (for J0: two Bessel calls); the toms748 loop evaluates f alone (one call).
//
// The grid of the toms748 loop is the coarsest one of a fine sequence that
// finds every sign-change root of the data set: the best case for that
// loop, since a user would have to know the root spacing to choose it.
//
// orv is run both ways its header describes: the recommended use, the
// interval split into equal pieces over which f turns at most a few times
// (roots on a shared end of two pieces are joined, as a host does; shared
// piece ends are evaluated once), and one solve over the whole interval.
// The number of pieces matters: J0 in quarter periods is the headline "orv",
// beside half periods and one solve; the built sets in pieces of 0.5, beside
// pieces of 1 and one solve. The JSON counter end_evals counts evaluations
// requested exactly at an end of the bracket the solver passed: the Newton
// iteration of the root refinement, clamped to its bracket, lands on an end
// at most once per end before a second clamp there sends it to bisection
// (before, it bounced between the ends until a limit of 1000 steps, which is
// where long pieces spent their evaluations: 3210 for J0 in one solve).
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <memory>
#include <string>

#include "bench_common.h"
#include "orv/func.h"

#if ORV_HAVE_BOOST
#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#endif

namespace {

constexpr double kXTol = 1e-9;   // abscissa tolerance of both solvers
constexpr double kFTol = 1e-12;  // value tolerance of orv
constexpr int kDepth = 30;       // orv's recursion budget
constexpr double kMatch = 1e-4;  // a found root within this of a known one is that root
constexpr double kPi = 3.141592653589793;

// A real function with f, f' and f'' (for orv) and f alone (for toms748).
class Fn {
 public:
  virtual ~Fn() = default;
  virtual void Eval(double x, double* d) const = 0;
  virtual double F(double x) const = 0;
};

// J0 with J0' = -J1 and J0'' = -J0 + J1 / x.
class J0Fn : public Fn {
 public:
  void Eval(double x, double* d) const override {
    const double j0 = std::cyl_bessel_j(0.0, x), j1 = std::cyl_bessel_j(1.0, x);
    d[0] = j0;
    d[1] = -j1;
    d[2] = -j0 + j1 / x;
  }
  double F(double x) const override { return std::cyl_bessel_j(0.0, x); }
};

// The zeros of J0 in (lo, hi): Boost.Math's tabulated zeros when Boost is
// there; otherwise McMahon's expansion as a start, then Newton steps
// x -= J0 / J0' until the step no longer shrinks (within a few ulps of the
// tabulated zeros).
std::vector<double> J0Zeros(double lo, double hi) {
  std::vector<double> z;
  for (int k = 1;; ++k) {
#if ORV_HAVE_BOOST
    const double x = boost::math::cyl_bessel_j_zero(0.0, k);
#else
    const double beta = (k - 0.25) * kPi;
    const double e = 8 * beta;
    double x = beta + 1 / e - 124.0 / (3 * e * e * e);
    double step = 1;
    for (int i = 0; i < 50; ++i) {
      const double s = std::cyl_bessel_j(0.0, x) / -std::cyl_bessel_j(1.0, x);
      if (i > 3 && std::fabs(s) >= std::fabs(step)) break;
      step = s;
      x -= s;
    }
#endif
    if (x >= hi) break;
    if (x > lo) z.push_back(x);
  }
  return z;
}

// f(x) = prod_i g(x - r_i)^m_i with g(t) = t / sqrt(1 + t^2): a zero of
// order m_i at each r_i, |f| <= 1, and f smooth; built from known roots.
class RootsFn : public Fn {
 public:
  struct Root {
    double r;
    int mult;
  };
  explicit RootsFn(std::vector<Root> roots) : roots_(std::move(roots)) {}

  void Eval(double x, double* d) const override {
    double p = 1, dp = 0, ddp = 0;
    for (const Root& q : roots_) {
      const double t = x - q.r, s = 1 / (1 + t * t), rs = std::sqrt(s);
      const double g = t * rs, dg = s * rs, ddg = -3 * t * s * s * rs;
      for (int m = 0; m < q.mult; ++m) {
        ddp = ddp * g + 2 * dp * dg + p * ddg;
        dp = dp * g + p * dg;
        p *= g;
      }
    }
    d[0] = p;
    d[1] = dp;
    d[2] = ddp;
  }
  double F(double x) const override {
    double p = 1;
    for (const Root& q : roots_) {
      const double t = x - q.r, g = t / std::sqrt(1 + t * t);
      for (int m = 0; m < q.mult; ++m) p *= g;
    }
    return p;
  }

 private:
  std::vector<Root> roots_;
};

struct Problem {
  std::unique_ptr<Fn> fn;
  double lo, hi;
  std::vector<double> roots;      // every root in (lo, hi), ascending
  std::vector<double> crossings;  // the roots where f changes sign
};

enum class Set { kJ0, kClosePairs, kDoubleRoots };

const char* SetName(Set s) {
  switch (s) {
    case Set::kJ0: return "Func_J0";
    case Set::kClosePairs: return "Func_close_pairs";
    default: return "Func_double_roots";
  }
}

constexpr int kSets = 16;  // functions in each built data set

// Random root layouts on [0, 10]: clusters at least 0.8 apart and 0.3 from
// the ends. Close pairs: three pairs 1e-3 apart and two single roots.
// Double roots: three double and three simple roots.
std::vector<Problem> Make(Set set) {
  std::vector<Problem> ps;
  if (set == Set::kJ0) {
    Problem p;
    p.fn = std::make_unique<J0Fn>();
    p.lo = 0.5;
    p.hi = 60;
    p.roots = p.crossings = J0Zeros(p.lo, p.hi);
    ps.push_back(std::move(p));
    return ps;
  }
  std::mt19937 rng(set == Set::kClosePairs ? 901 : 902);
  std::uniform_real_distribution<double> u(0.3, 9.7);
  const int clusters = set == Set::kClosePairs ? 5 : 6;
  for (int s = 0; s < kSets; ++s) {
    std::vector<double> c;
    while (static_cast<int>(c.size()) < clusters) {
      const double r = u(rng);
      bool far = true;
      for (double q : c) far = far && std::fabs(q - r) > 0.8;
      if (far) c.push_back(r);
    }
    std::vector<RootsFn::Root> rs;
    Problem p;
    for (int i = 0; i < clusters; ++i) {
      if (set == Set::kClosePairs && i < 3) {
        rs.push_back({c[i] - 0.5e-3, 1});
        rs.push_back({c[i] + 0.5e-3, 1});
      } else {
        rs.push_back({c[i], set == Set::kDoubleRoots && i < 3 ? 2 : 1});
      }
    }
    for (const auto& q : rs) {
      p.roots.push_back(q.r);
      if (q.mult % 2) p.crossings.push_back(q.r);
    }
    std::sort(p.roots.begin(), p.roots.end());
    std::sort(p.crossings.begin(), p.crossings.end());
    p.fn = std::make_unique<RootsFn>(std::move(rs));
    p.lo = 0;
    p.hi = 10;
    ps.push_back(std::move(p));
  }
  return ps;
}

const std::vector<Problem>& Problems(Set set) {
  static std::vector<Problem> sets[3] = {Make(Set::kJ0), Make(Set::kClosePairs), Make(Set::kDoubleRoots)};
  return sets[static_cast<int>(set)];
}

// ---------------------------------------------------------------- orv

class Host : public orv::CFunc {
 public:
  Host() : CFunc(kXTol, kFTol, 1.0) {}
  orv::CFuncValue* CalcValue(double x, orv::CFuncValue* lo, orv::CFuncValue* hi) override {
    if (x == lo->m_x || x == hi->m_x) ++endEvals;
    return Sample(x);
  }
  orv::CFuncValue* Sample(double x) {
    ++evals;
    orv::CFuncValue* v = NewVal();
    double d[3];
    fn->Eval(x, d);
    v->m_x = x;
    v->m_f = d[0];
    v->m_df = d[1];
    v->m_ddf = d[2];
    return v;
  }
  const Fn* fn = nullptr;
  long evals = 0;
  long endEvals = 0;  // requested at an end of the bracket the solver passed
};

struct Span {
  double lo, hi;
};

// Solves [p.lo, p.hi] in `pieces` equal pieces, joining spans that touch
// (a root on a shared end, or the point-interval-point cluster of a multiple
// root) into one; `roots` receives the midpoint of every joined span.
// Returns the number of result nodes (each one heap-allocated by Solve).
long SolveOrv(Host& h, const Problem& p, int pieces, std::vector<Span>& spans, std::vector<double>& roots) {
  const double join = 10 * kXTol;
  h.fn = p.fn.get();
  spans.clear();
  long nodes = 0;
  orv::CFuncValue* a = h.Sample(p.lo);
  for (int i = 0; i < pieces; ++i) {
    orv::CFuncValue* b = h.Sample(i + 1 == pieces ? p.hi : p.lo + (p.hi - p.lo) * (i + 1) / pieces);
    orv::CFuncRoot* list = nullptr;
    h.Solve(a, b, kDepth, &list);
    if (list) {
      orv::CFuncRoot* n = list->m_next;
      list->m_next = nullptr;
      while (n) {
        const Span s{n->m_lower->m_x, n->m_upper->m_x};
        ++nodes;
        if (!spans.empty() && s.lo <= spans.back().hi + join)
          spans.back().hi = std::max(spans.back().hi, s.hi);
        else
          spans.push_back(s);
        orv::CFuncRoot* next = n->m_next;
        delete n;
        n = next;
      }
    }
    h.DisposeVal(a);
    a = b;
  }
  h.DisposeVal(a);
  roots.clear();
  for (const Span& s : spans) roots.push_back(0.5 * (s.lo + s.hi));
  return nodes;
}

// Solves every problem of the set in `pieces` equal pieces (1: one solve).
// allocs_per_op counts the heap allocations of the timed loop other than the
// result nodes, which Solve creates for the host to delete (one per root or
// zero interval, reported as result_nodes): with the pool warm from the
// accuracy pass, every sample comes from the pool, so what it counts are the
// nodes the search created and the clean-up joined into others (a multiple
// root seen as point, interval, point comes back as one interval).
// allocs_with_nodes is the raw count.
void Func_orv(benchmark::State& state, Set set, int pieces) {
  const auto& ps = Problems(set);
  Host h;
  std::vector<Span> spans;
  std::vector<double> roots;
  spans.reserve(64);
  roots.reserve(64);
  orv_bench::Accuracy acc;
  long nodes = 0;
  for (const auto& p : ps) {
    nodes += SolveOrv(h, p, pieces, spans, roots);
    orv_bench::Compare(p.roots, roots, kMatch, acc);
  }
  const double per = 1.0 / static_cast<double>(ps.size());
  const double evals = static_cast<double>(h.evals) * per;
  const double endEvals = static_cast<double>(h.endEvals) * per;
  size_t s = 0;
  long loopNodes = 0;
  const long before = orv_bench::AllocationCount().load();
  for (auto _ : state) {
    loopNodes += SolveOrv(h, ps[s], pieces, spans, roots);
    benchmark::DoNotOptimize(roots.data());
    s = (s + 1) % ps.size();
  }
  const long allocs = orv_bench::AllocationCount().load() - before;
  const double iters = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["allocs_per_op"] = static_cast<double>(allocs - loopNodes) / iters;
  state.counters["allocs_with_nodes"] = static_cast<double>(allocs) / iters;
  state.counters["result_nodes"] = static_cast<double>(nodes) * per;
  orv_bench::Report(state, acc);
  state.counters["evals"] = evals;
  state.counters["end_evals"] = endEvals;
}

// ---------------------------------------------------------------- toms748

#if ORV_HAVE_BOOST
// Samples f at n + 1 equally spaced abscissae of [p.lo, p.hi] and refines
// every sign change with toms748 until its bracket is within 2 * kXTol (the
// midpoint then within kXTol of the root); an exact zero sample is a root.
long SolveToms(const Problem& p, int n, std::vector<double>& roots) {
  long evals = 0;
  const Fn& fn = *p.fn;
  auto f = [&](double x) {
    ++evals;
    return fn.F(x);
  };
  auto tol = [](double a, double b) { return std::fabs(b - a) <= 2 * kXTol; };
  roots.clear();
  double x0 = p.lo, f0 = f(x0);
  if (f0 == 0) roots.push_back(x0);
  for (int i = 1; i <= n; ++i) {
    const double x1 = i == n ? p.hi : p.lo + (p.hi - p.lo) * i / n;
    const double f1 = f(x1);
    if (f1 == 0) {
      roots.push_back(x1);
    } else if (f0 != 0 && (f0 < 0) != (f1 < 0)) {
      std::uintmax_t iters = 100;
      const auto r = boost::math::tools::toms748_solve(f, x0, x1, f0, f1, tol, iters);
      roots.push_back(0.5 * (r.first + r.second));
    }
    x0 = x1;
    f0 = f1;
  }
  return evals;
}

// The coarsest grid of the sequence n = 2, 3, ... (steps of about 2%) on
// which the loop finds every sign-change root of every problem of the set.
int CoarsestGrid(Set set) {
  const auto& ps = Problems(set);
  std::vector<double> roots;
  for (int n = 2; n < (1 << 22); n = std::max(n + 1, n + n / 50)) {
    bool all = true;
    for (const auto& p : ps) {
      SolveToms(p, n, roots);
      orv_bench::Accuracy acc;
      orv_bench::Compare(p.crossings, roots, kMatch, acc);
      if (acc.missed) {
        all = false;
        break;
      }
    }
    if (all) return n;
  }
  return 1 << 22;
}

void Func_toms748(benchmark::State& state, Set set, int n) {
  const auto& ps = Problems(set);
  std::vector<double> roots;
  roots.reserve(64);
  orv_bench::Accuracy acc;
  long evals = 0;
  for (const auto& p : ps) {
    evals += SolveToms(p, n, roots);
    orv_bench::Compare(p.roots, roots, kMatch, acc);
  }
  size_t s = 0;
  orv_bench::AllocationProbe probe;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SolveToms(ps[s], n, roots));
    benchmark::DoNotOptimize(roots.data());
    s = (s + 1) % ps.size();
  }
  probe.Report(state);
  orv_bench::Report(state, acc);
  state.counters["evals"] = static_cast<double>(evals) / static_cast<double>(ps.size());
}
#endif

// orv's pieces: for J0 a quarter of its period 2 pi (38 pieces) as the
// headline, half a period (19 pieces, the longest the header allows) and one
// solve beside it; for the built sets pieces of 0.5 (clusters are at least
// 0.8 apart, so a piece holds one cluster at most), 1.0 and one solve.
const int kRegistered = [] {
  struct Variant {
    const char* name;
    int pieces;
  };
  const double j0Length = Problems(Set::kJ0)[0].hi - Problems(Set::kJ0)[0].lo;
  const int quarter = static_cast<int>(std::ceil(j0Length / (kPi / 2)));
  const int half = static_cast<int>(std::ceil(j0Length / kPi));
  for (Set set : {Set::kJ0, Set::kClosePairs, Set::kDoubleRoots}) {
    const std::string name = SetName(set);
    const std::vector<Variant> vs =
        set == Set::kJ0 ? std::vector<Variant>{{"orv", quarter}, {"orv_half_period", half}, {"orv_one_solve", 1}}
                        : std::vector<Variant>{{"orv", 20}, {"orv_pieces10", 10}, {"orv_one_solve", 1}};
    for (const Variant& v : vs) benchmark::RegisterBenchmark((name + "/" + v.name).c_str(), Func_orv, set, v.pieces);
#if ORV_HAVE_BOOST
    const int n = CoarsestGrid(set);
    benchmark::RegisterBenchmark((name + "/toms748_grid" + std::to_string(n)).c_str(), Func_toms748, set, n);
    // The same grid as orv's pieces: the same knowledge of the root spacing.
    if (set == Set::kJ0 && n != quarter)
      benchmark::RegisterBenchmark((name + "/toms748_grid" + std::to_string(quarter)).c_str(), Func_toms748, set,
                                   quarter);
#endif
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
