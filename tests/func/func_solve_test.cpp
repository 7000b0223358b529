// The solve driver: whole solves against roots known by construction, the
// post-processing of the list, pool accounting, aborts and non-finite data.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "func_host.h"

namespace {

using orv::CFuncRoot;
using orv::CFuncValue;
using orv_test::Eval;
using orv_test::FreeList;
using orv_test::Host;
using orv_test::Poly;
using orv_test::Root;
using orv_test::Roots;
using orv_test::Zero;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One solve as a host runs it: end samples, Solve, walk, release.
struct Outcome {
  std::vector<Root> roots;
  bool aborted;
  int evals;
};

Outcome SolveOnce(Host& h, double lo, double hi, int depth) {
  CFuncValue* a = h.Sample(lo);
  CFuncValue* b = h.Sample(hi);
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  const int before = h.evals;
  h.Solve(a, b, depth, &list);
  Outcome r{Roots(list), h.Aborted(), h.evals - before};
  FreeList(&list);
  h.DisposeVal(a);
  h.DisposeVal(b);
  return r;
}

std::string Describe(const std::vector<Root>& roots) {
  std::string s;
  char buf[64];
  for (const auto& r : roots) {
    if (r.point)
      std::snprintf(buf, sizeof buf, " %.9g", r.lo);
    else
      std::snprintf(buf, sizeof buf, " [%.9g, %.9g]", r.lo, r.hi);
    s += buf;
  }
  return s;
}

// ---- small solves from the driver's own rules ----

TEST(Solve, SmallCasesFollowTheDriverRules) {
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
    int depth;
    std::vector<Root> roots;
  };
  const Eval zero = Zero();
  const Case cases[] = {
      {"f = 0: one interval over the ends", zero, 0, 1, 10, {{0, 1, false}}},
      {"x - 0.3, budget 1", Poly({1, -0.3}), 0, 1, 1, {{0.3, 0.3, true}}},
      {"x - 0.3, budget 0: nothing inside", Poly({1, -0.3}), 0, 1, 0, {}},
      {"x, budget 1: a is a root, the midpoint tells nothing", Poly({1, 0}), 0, 1, 1, {{0, 0, true}}},
      {"x - 1, budget 1: b recorded after the search", Poly({1, -1}), 0, 1, 1, {{1, 1, true}}},
      {"(x - 0.5)^2: touching root found as an extreme", Poly({1, -1, 0.25}), 0, 1, 1, {{0.5, 0.5, true}}},
      {"(x - 0.5)^2, deep budget: still once", Poly({1, -1, 0.25}), 0, 1, 30, {{0.5, 0.5, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, c.eval);
    const Outcome r = SolveOnce(h, c.xa, c.xb, c.depth);
    SCOPED_TRACE(Describe(r.roots));
    ASSERT_EQ(r.roots.size(), c.roots.size());
    for (size_t i = 0; i < r.roots.size(); ++i) {
      EXPECT_EQ(r.roots[i].point, c.roots[i].point);
      EXPECT_NEAR(r.roots[i].lo, c.roots[i].lo, 1e-9);
      EXPECT_NEAR(r.roots[i].hi, c.roots[i].hi, 1e-9);
    }
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, ConstantZeroIntervalLeavesTheEndsUnclassified) {
  Host h(1e-6, 1e-9, 1.0, Zero());
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  h.Solve(a, b, 5, &list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_next, list);
  EXPECT_NE(list->m_lower, a) << "the node holds copies";
  EXPECT_NE(list->m_upper, b);
  EXPECT_FALSE(a->m_isRoot);
  EXPECT_FALSE(b->m_isRoot);
  FreeList(&list);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

// ---- whole solves against known roots ----

// Checks what holds for any result: ascending, point roots in the band,
// interval ends in the band.
void ExpectSoundResult(const std::vector<Root>& roots, const Eval& f, double fTol) {
  double last = -kInf;
  for (const auto& r : roots) {
    EXPECT_LE(last, r.lo + 1e-9);
    EXPECT_LE(r.lo, r.hi);
    last = r.hi;
    double d[3];
    f(r.lo, d);
    EXPECT_LE(std::fabs(d[0]), fTol) << "at " << r.lo;
    f(r.hi, d);
    EXPECT_LE(std::fabs(d[0]), fTol) << "at " << r.hi;
  }
}

TEST(Solve, FindsRootsKnownByConstruction) {
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
    std::vector<double> points;  // expected point roots
    double near;                 // how close
  };
  const Case cases[] = {
      {"(x-1)(x-2)(x-3) on [0, 4]", Poly({1, -6, 11, -6}), 0, 4, {1, 2, 3}, 1e-9},
      {"(x-1)^2 (x+1) on [-2, 2]: simple and double", Poly({1, -1, -1, 1}), -2, 2, {-1, 1}, 1e-6},
      {"x^3 on [-1, 2]: triple", Poly({1, 0, 0, 0}), -1, 2, {0}, 1e-4},
      {"sin on [0, pi]: roots at both ends", orv_test::Sin(), 0, M_PI, {0, M_PI}, 1e-9},
      {"sin on [2, 7]", orv_test::Sin(), 2, 7, {M_PI, 2 * M_PI}, 1e-9},
      {"(x^2 - 2)(x^2 - 3) on [0, 2]", Poly({1, 0, -5, 0, 6}), 0, 2, {std::sqrt(2), std::sqrt(3)}, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Slope tolerance 1e-6: a simple root is never taken for flat, and the
    // samples of a multiple root's band lie within xTol of one another.
    Host h(1e-6, 1e-12, 1.0, c.eval);
    const Outcome r = SolveOnce(h, c.xa, c.xb, 30);
    SCOPED_TRACE(Describe(r.roots));
    // Every expected root is reported, and every node lies at one. A
    // multiple root, flat over its band, may come back as a short cluster
    // (point, interval, point) rather than one point.
    for (double x : c.points)
      EXPECT_TRUE(std::any_of(r.roots.begin(), r.roots.end(), [&](const Root& n) {
        return std::fabs(n.lo - x) <= c.near;
      })) << x;
    for (const auto& n : r.roots) {
      const auto at = [&](double v) {
        return std::any_of(c.points.begin(), c.points.end(), [&](double x) { return std::fabs(v - x) <= c.near; });
      };
      EXPECT_TRUE(at(n.lo) && at(n.hi)) << n.lo << " " << n.hi;
    }
    ExpectSoundResult(r.roots, c.eval, 1e-12);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, ZeroStretch) {
  // f = 0 on [1, 2], cubic outside. A piece inside the stretch is one
  // interval over the ends.
  const Eval f = orv_test::Stretch(1, 2);
  Host h(1e-6, 1e-9, 1.0, f);
  const Outcome r = SolveOnce(h, 1.25, 1.75, 30);
  ASSERT_EQ(r.roots.size(), 1u);
  EXPECT_FALSE(r.roots[0].point);
  EXPECT_EQ(r.roots[0].lo, 1.25);
  EXPECT_EQ(r.roots[0].hi, 1.75);
}

TEST(Solve, ZeroStretchIsOneIntervalOutToTheEdgesOfTheBand) {
  // f = 0 on [l, u] and (x - l)^3, (x - u)^3 outside: |f| <= fTol exactly
  // from l - cbrt(fTol) to u + cbrt(fTol), with fTol = 1e-9 from l - 1e-3 to
  // u + 1e-3. Whatever the depth, the stretch comes back as one interval
  // whose ends lie within xTol of those edges (or at an end of the solve
  // interval inside the band), at a cost that does not grow with the depth
  // (before, depth 24 on the dead band cost 3.1 million evaluations).
  struct Case {
    const char* label;
    double l, u, xa, xb;
    int depth;
    double lo, hi;  // expected interval
  };
  const double e = 1e-3;  // cbrt(1e-9)
  const Case cases[] = {
      {"dead band [-1, 1] on [-3, 3], depth 2", -1, 1, -3, 3, 2, -1 - e, 1 + e},
      {"... depth 12", -1, 1, -3, 3, 12, -1 - e, 1 + e},
      {"... depth 24", -1, 1, -3, 3, 24, -1 - e, 1 + e},
      {"stretch [1, 2] on [0.75, 1.5]: up to b", 1, 2, 0.75, 1.5, 5, 1 - e, 1.5},
      {"stretch [1, 2] on [1.5, 4]: from a", 1, 2, 1.5, 4, 30, 1.5, 2 + e},
      {"stretch [0.3, 0.35] on [0, 1]", 0.3, 0.35, 0, 1, 30, 0.3 - e, 0.35 + e},
      {"stretch [1, 2] on [0.5, 1]: only b inside, a flat root", 1, 2, 0.5, 1, 30, 1 - e, 1},
      {"stretch [1, 2] on [2, 2.5]: only a inside, a flat root", 1, 2, 2, 2.5, 30, 2, 2 + e},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Eval f = orv_test::Stretch(c.l, c.u);
    Host h(1e-6, 1e-9, 1.0, f);
    const Outcome r = SolveOnce(h, c.xa, c.xb, c.depth);
    SCOPED_TRACE(Describe(r.roots));
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_FALSE(r.roots[0].point);
    EXPECT_NEAR(r.roots[0].lo, c.lo, 1e-6);
    EXPECT_NEAR(r.roots[0].hi, c.hi, 1e-6);
    ExpectSoundResult(r.roots, f, 1e-9);
    EXPECT_LT(r.evals, 400);
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, BadEndsOrBudgetReturnAtOnce) {
  // No interval to search, or a negative budget: an empty list, no
  // evaluation, the ends' flags untouched (before, a = 4, b = 1 on sin
  // reported a root at 4, where sin 4 = -0.76).
  struct Case {
    const char* label;
    double xa, xb;
    int depth;
  };
  const Case cases[] = {
      {"a above b", 4, 1, 30},     {"a equal to b", 2, 2, 30},   {"NaN a", kNaN, 1, 30},       {"NaN b", 0, kNaN, 30},
      {"infinite b", 0, kInf, 30}, {"infinite a", -kInf, 1, 30}, {"negative depth", 2, 7, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-9, 1e-12, 1.0, orv_test::Sin());
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    a->m_isRoot = b->m_isRoot = true;
    h.SetAbort(orv::saAborted);
    CFuncRoot* list = nullptr;
    orv_test::ListGuard guard(list);
    h.Solve(a, b, c.depth, &list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(h.evals, 0);
    EXPECT_FALSE(h.Aborted());
    EXPECT_TRUE(a->m_isRoot && b->m_isRoot);
    h.DisposeVal(a);
    h.DisposeVal(b);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, AliasedSamplesNeverMakeAZeroInterval) {
  // sin(1000 pi x) is zero at every multiple of 1/1000, so at every sample
  // of a grid of hundredths, while |f| reaches 1 between them. Every node
  // reported is a point root at some k / 1000; before, [0, 1] came back as
  // one zero interval.
  const double w = 1000 * M_PI;
  const Eval f = [w](double x, double* d) {
    d[0] = std::sin(w * x);
    d[1] = w * std::cos(w * x);
    d[2] = -w * w * std::sin(w * x);
  };
  const double tols[][2] = {{1e-9, 1e-12}, {1e-6, 1e-9}};
  for (const auto& t : tols) {
    SCOPED_TRACE(t[0]);
    Host h(t[0], t[1], 1.0, f);
    const Outcome r = SolveOnce(h, 0, 1, 30);
    SCOPED_TRACE(Describe(r.roots));
    for (const auto& n : r.roots) {
      EXPECT_TRUE(n.point);
      EXPECT_NEAR(n.lo * 1000, std::round(n.lo * 1000), 1e-3);
    }
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, NewtonClampedTwiceToTheSameEndBisectsAtOnce) {
  // One solve over a long interval: Newton steps that leave the bracket are
  // clamped to its ends, and a step clamped again to the end it reached
  // before only retraces its steps. Before, each such cycle ran to the limit
  // of 1000 Newton steps: 4046, 2011 and 3210 evaluations for the first
  // three cases. The roots are the known ones: exp(x) = x^4 from mpmath
  // (findroot at 30 digits), tanh's by construction, J0's from mpmath
  // (besseljzero(0, k), k = 1 ... 19).
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb, xTol, fTol;
    std::vector<double> roots;
  };
  const Eval expX4 = [](double x, double* d) {
    d[0] = std::exp(x) - x * x * x * x;
    d[1] = std::exp(x) - 4 * x * x * x;
    d[2] = std::exp(x) - 12 * x * x;
  };
  const Eval tanh20 = [](double x, double* d) {
    const double t = std::tanh(20 * (x - 0.3));
    d[0] = t;
    d[1] = 20 * (1 - t * t);
    d[2] = -800 * t * (1 - t * t);
  };
  const Eval j0 = [](double x, double* d) {
    const double j0 = std::cyl_bessel_j(0.0, x), j1 = std::cyl_bessel_j(1.0, x);
    d[0] = j0;
    d[1] = -j1;
    d[2] = -j0 + j1 / x;
  };
  const Case cases[] = {
      {"exp(x) - x^4 on [-10, 10]",
       expX4,
       -10,
       10,
       1e-9,
       1e-9,
       {-0.81555341880896066, 1.4296118247255556, 8.6131694564413986}},
      {"tanh(20 (x - 0.3)) on [-1, 1]", tanh20, -1, 1, 1e-9, 1e-9, {0.3}},
      {"J0 on [0.5, 60]",
       j0,
       0.5,
       60,
       1e-9,
       1e-12,
       {2.4048255576957728, 5.5200781102863106, 8.6537279129110122, 11.791534439014282, 14.930917708487786,
        18.071063967910923, 21.211636629879259, 24.352471530749303, 27.493479132040255, 30.634606468431975,
        33.775820213573569, 36.917098353664044, 40.058425764628239, 43.19979171317673, 46.341188371661814,
        49.482609897397817, 52.624051841114996, 55.765510755019979, 58.906983926080942}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(c.xTol, c.fTol, 1.0, c.eval);
    const Outcome r = SolveOnce(h, c.xa, c.xb, 30);
    SCOPED_TRACE(Describe(r.roots));
    ASSERT_EQ(r.roots.size(), c.roots.size());
    for (size_t i = 0; i < r.roots.size(); ++i) {
      EXPECT_TRUE(r.roots[i].point);
      // Within xTol plus what fTol / |f'| allows.
      EXPECT_NEAR(r.roots[i].lo, c.roots[i], 1e-8) << i;
    }
    EXPECT_LT(r.evals, 400);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(Solve, SplitLongOscillationsIntoPieces) {
  // The recommended use: pieces no longer than half a period. Every k*pi in
  // [0.5, 40] is found; shared ends between pieces can repeat a root.
  Host h(1e-9, 1e-9, 1.0, orv_test::Sin());
  std::vector<double> found;
  const int pieces = 26;
  for (int i = 0; i < pieces; ++i) {
    const double lo = 0.5 + (40 - 0.5) * i / pieces, hi = 0.5 + (40 - 0.5) * (i + 1) / pieces;
    const Outcome r = SolveOnce(h, lo, hi, 30);
    for (const auto& x : r.roots) {
      EXPECT_TRUE(x.point);
      if (found.empty() || x.lo - found.back() > 1e-6) found.push_back(x.lo);
    }
  }
  ASSERT_EQ(found.size(), 12u);
  for (int k = 1; k <= 12; ++k) EXPECT_NEAR(found[k - 1], k * M_PI, 1e-9);
  EXPECT_EQ(h.PoolSize(), h.created);
}

// ---- PerfectRoots on lists built by hand ----

struct Node {
  double lo, hi, df;  // a point root when lo == hi; df is the slope of both samples
};

// Links the nodes as given, without the duplicate test of NewRoot.
CFuncRoot* Build(Host& h, const std::vector<Node>& nodes) {
  CFuncRoot* list = nullptr;
  for (const auto& n : nodes) {
    CFuncValue* lo = h.Sample(n.lo);
    lo->m_f = 0;
    lo->m_df = n.df;
    CFuncRoot* node;
    if (n.lo == n.hi) {
      node = new CFuncRoot(lo);
    } else {
      CFuncValue* hi = h.Sample(n.hi);
      hi->m_f = 0;
      hi->m_df = n.df;
      node = new CFuncRoot(lo, hi);
    }
    node->m_next = list ? list->m_next : node;
    if (list) list->m_next = node;
    list = node;
  }
  return list;
}

TEST(PerfectRoots, BridgesTrimsAndAbsorbs) {
  struct Case {
    const char* label;
    Eval eval;  // only evaluated across flat gaps
    bool aRoot, bRoot;
    std::vector<Node> in;
    std::vector<Root> out;
  };
  const Eval sin = orv_test::Sin();
  const Eval kZero = Zero();
  const Case cases[] = {
      {"opposite crossings: unchanged", sin, true, true, {{1, 1, 1}, {2, 2, -1}}, {{1, 1, true}, {2, 2, true}}},
      {"two crossings in the same direction are not bridged without samples",
       sin,
       true,
       true,
       {{1, 1, 1}, {2, 2, 1}},
       {{1, 1, true}, {2, 2, true}}},
      {"... nor within xTol",
       sin,
       true,
       true,
       {{1, 1, 1}, {1 + 1e-9, 1 + 1e-9, 1}},
       {{1, 1, true}, {1 + 1e-9, 1 + 1e-9, true}}},
      {"flat neighbours within xTol are not bridged",
       kZero,
       true,
       true,
       {{1, 1, 0}, {1 + 1e-9, 1 + 1e-9, 0}},
       {{1, 1, true}, {1 + 1e-9, 1 + 1e-9, true}}},
      {"three: the middle point between two bridges is removed",
       orv_test::Stretch(1, 2.5),
       true,
       true,
       {{1, 1, 0}, {2, 2, 0}, {2.5, 2.5, 0}},
       {{1, 1, true}, {1, 2, false}, {2, 2.5, false}, {2.5, 2.5, true}}},
      {"flat neighbours over a zero stretch are bridged",
       orv_test::Stretch(1, 2),
       true,
       true,
       {{1, 1, 0}, {2, 2, 0}},
       {{1, 1, true}, {1, 2, false}, {2, 2, true}}},
      {"flat neighbours with f leaving the band are not",
       Poly({1, 0, -1}),
       true,
       true,
       {{-1, -1, 0}, {1, 1, 0}},
       {{-1, -1, true}, {1, 1, true}}},
      {"unmarked end a in the band joins the first root",
       sin,
       false,
       true,
       {{1, 1, 1}, {2, 2, -1}},
       {{0, 1, false}, {1, 1, true}, {2, 2, true}}},
      {"unmarked end b in the band joins the last root",
       sin,
       true,
       false,
       {{1, 1, 1}, {2, 2, -1}},
       {{1, 1, true}, {2, 2, true}, {2, 3, false}}},
      {"the first interval ending at b absorbs the nodes after it",
       orv_test::Stretch(1, 3),
       true,
       false,
       {{1, 1, 0}, {1.5, 3, 0}, {3, 3, 0}},
       {{1, 1, true}, {1, 1.5, false}, {1.5, 3, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, c.eval);
    CFuncValue* a = h.Sample(0);
    CFuncValue* b = h.Sample(3);
    a->m_f = b->m_f = 0;
    a->m_isRoot = c.aRoot;
    b->m_isRoot = c.bRoot;
    CFuncRoot* list = Build(h, c.in);
    orv_test::ListGuard guard(list);
    h.PerfectRoots(a, b, &list);
    const auto r = Roots(list);
    SCOPED_TRACE(Describe(r));
    ASSERT_EQ(r.size(), c.out.size());
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].point, c.out[i].point) << i;
      EXPECT_EQ(r[i].lo, c.out[i].lo) << i;
      EXPECT_EQ(r[i].hi, c.out[i].hi) << i;
    }
    FreeList(&list);
    h.DisposeVal(a);
    h.DisposeVal(b);
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

TEST(PerfectRoots, IntervalOverTheWholePieceBeforeTheLastLeadingIntervalPrevails) {
  // The first node spans [a, b] (so it is R, the first interval ending at
  // b) and a later interval starts at a (so it is L). Deleting the nodes
  // before L would delete R, which the trimming after R then uses. R spans
  // the whole piece and is left as the only node.
  Host h(0.01, 1e-9, 1.0, orv_test::Sin());
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  a->m_f = b->m_f = 0;
  a->m_isRoot = true;
  b->m_isRoot = false;  // the right end is appended: the clean-up runs
  CFuncRoot* list = Build(h, {{0, 1, 1}, {0, 0.5, -1}, {0.7, 0.7, 1}});
  orv_test::ListGuard guard(list);
  // Slopes alternate: no bridge; the tail (0.7) is far from b.
  ASSERT_EQ(Roots(list).size(), 3u);
  h.PerfectRoots(a, b, &list);
  const auto r = Roots(list);
  SCOPED_TRACE(Describe(r));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].point);
  EXPECT_EQ(r[0].lo, 0);
  EXPECT_EQ(r[0].hi, 1);
  EXPECT_EQ(list->m_next, list);
  FreeList(&list);
  h.DisposeVal(a);
  h.DisposeVal(b);
  EXPECT_EQ(h.PoolSize(), h.created);
}

// ---- the pool over whole solves ----

TEST(SolvePool, EveryValueReturnsAndASecondSolveCreatesNone) {
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
    int depth;
  };
  const Case cases[] = {
      {"sin on [2, 7]", orv_test::Sin(), 2, 7, 30},
      {"zero stretch on [0, 3]: bridges and clean-up", orv_test::Stretch(1, 2), 0, 3, 8},
      {"(x-1)^2 (x+1) on [-2, 2]", Poly({1, -1, -1, 1}), -2, 2, 30},
      {"f = 0 on [0, 1]", Zero(), 0, 1, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, c.eval);
    const Outcome first = SolveOnce(h, c.xa, c.xb, c.depth);
    ASSERT_GT(h.created, 0);
    EXPECT_EQ(h.PoolSize(), h.created) << "every value ever created is back in the pool";
    const int created = h.created;
    const Outcome second = SolveOnce(h, c.xa, c.xb, c.depth);
    EXPECT_EQ(h.created, created) << "the second solve reuses the pool";
    EXPECT_EQ(h.PoolSize(), h.created);
    EXPECT_EQ(second.evals, first.evals);
    ASSERT_EQ(second.roots.size(), first.roots.size());
  }
}

// ---- aborts ----

TEST(SolveAbort, NullInsideTheFirstConstantZeroStopsAtOnce) {
  Host h(1e-6, 1e-9, 1.0, Zero());
  h.failFrom = 1;
  const Outcome r = SolveOnce(h, 0, 1, 30);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(h.Abort(), orv::saAborted);
  EXPECT_TRUE(r.roots.empty());
  EXPECT_EQ(r.evals, 1);
  EXPECT_EQ(h.PoolSize(), h.created);
}

TEST(SolveAbort, BaseSolverAbortsAtItsFirstEvaluation) {
  orv::CFunc f(1e-6, 1e-9, 1.0);
  CFuncValue* a = f.NewVal();
  CFuncValue* b = f.NewVal();
  a->m_x = 0, a->m_f = -1, a->m_df = 2, a->m_ddf = 0;
  b->m_x = 1, b->m_f = 1, b->m_df = 2, b->m_ddf = 0;
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  f.Solve(a, b, 30, &list);
  EXPECT_TRUE(f.Aborted());
  EXPECT_EQ(list, nullptr);
  f.DisposeVal(a);
  f.DisposeVal(b);
}

TEST(SolveAbort, NullAtAnyEvaluationAbortsCleanly) {
  // Roots with non-flat slopes, so the clean-up never samples a gap and the
  // abort state after the solve is the one the search recorded.
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
  };
  const Case cases[] = {
      {"sin on [2, 7]", orv_test::Sin(), 2, 7},
      {"(x-1)(x-2)(x-3) on [0, 4]", Poly({1, -6, 11, -6}), 0, 4},
      {"x^5 - 5x^3 + 1 on [-3, 3]", Poly({1, 0, -5, 0, 0, 1}), -3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host full(1e-6, 1e-9, 1.0, c.eval);
    const Outcome all = SolveOnce(full, c.xa, c.xb, 30);
    ASSERT_FALSE(all.aborted);
    ASSERT_GT(all.evals, 2);
    for (int k = 1; k <= all.evals; ++k) {
      SCOPED_TRACE("null from evaluation " + std::to_string(k));
      Host h(1e-6, 1e-9, 1.0, c.eval);
      h.failFrom = k;
      const Outcome r = SolveOnce(h, c.xa, c.xb, 30);
      EXPECT_TRUE(r.aborted);
      EXPECT_EQ(h.PoolSize(), h.created);
      // What was found before the abort is a part of the full answer.
      for (const auto& x : r.roots) {
        const bool known = std::any_of(all.roots.begin(), all.roots.end(),
                                       [&](const Root& y) { return std::fabs(x.lo - y.lo) <= 1e-6; });
        EXPECT_TRUE(known) << x.lo;
      }
      // A single null: no leak, a sound result, whatever the state.
      Host once(1e-6, 1e-9, 1.0, c.eval);
      once.failAt = k;
      const Outcome o = SolveOnce(once, c.xa, c.xb, 30);
      EXPECT_EQ(once.PoolSize(), once.created);
      ExpectSoundResult(o.roots, c.eval, 1e-9);
    }
  }
}

// ---- non-finite data and tolerances of zero ----

TEST(SolveNonFinite, NeverHangsNorLeaks) {
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
  };
  const Eval sinWithNaNs = [](double x, double* d) {
    orv_test::Sin()(x, d);
    if (x > 2 && x < 2.5) d[0] = d[1] = d[2] = kNaN;
  };
  const Eval sinWithInfs = [](double x, double* d) {
    orv_test::Sin()(x, d);
    if (x > 4) d[0] = d[1] = d[2] = kInf;
  };
  const Eval nanSlopes = [](double x, double* d) {
    orv_test::Sin()(x, d);
    d[1] = d[2] = kNaN;
  };
  const Case cases[] = {
      {"NaN everywhere", [](double, double* d) { d[0] = d[1] = d[2] = kNaN; }, 0, 1},
      {"NaN on (2, 2.5)", sinWithNaNs, 1, 3.5},
      {"+inf beyond 4", sinWithInfs, 2, 7},
      {"NaN derivatives", nanSlopes, 2, 4},
      {"infinite far end", Poly({1, -1}), 0, kInf},
      {"both ends infinite", Poly({1, -1}), -kInf, kInf},
      {"huge values", [](double x, double* d) { d[0] = 1e308 * std::sin(x), d[1] = 1e308, d[2] = -1e308; }, 2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, c.eval);
    const Outcome r = SolveOnce(h, c.xa, c.xb, 30);
    EXPECT_LT(r.evals, 200000);
    EXPECT_EQ(h.PoolSize(), h.created);
    for (const auto& x : r.roots) EXPECT_LE(x.lo, x.hi);
  }
}

TEST(SolveZeroTolerances, ZeroToleranceCompareRelativelyAndAcceptExactZeros) {
  // xTol = fTol = 0: abscissae agree to 1e-12 relative, only exact zeros are
  // in the band (so a root of sin is the better end of a bracket of
  // relative width 1e-12), f = 0 is still one interval.
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb;
    std::vector<Root> roots;
    double near;
  };
  const Case cases[] = {
      {"sin on [3, 3.3]", orv_test::Sin(), 3, 3.3, {{M_PI, M_PI, true}}, 4e-12},
      {"x - 0.25 on [0, 1]", Poly({1, -0.25}), 0, 1, {{0.25, 0.25, true}}, 0},
      {"f = 0 on [0, 1]", Zero(), 0, 1, {{0, 1, false}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(0, 0, 1.0, c.eval);
    const Outcome r = SolveOnce(h, c.xa, c.xb, 30);
    SCOPED_TRACE(Describe(r.roots));
    ASSERT_EQ(r.roots.size(), c.roots.size());
    for (size_t i = 0; i < r.roots.size(); ++i) {
      EXPECT_EQ(r.roots[i].point, c.roots[i].point);
      EXPECT_NEAR(r.roots[i].lo, c.roots[i].lo, c.near);
      EXPECT_NEAR(r.roots[i].hi, c.roots[i].hi, c.near);
    }
    EXPECT_EQ(h.PoolSize(), h.created);
  }
}

}  // namespace
