// FindRoots against roots known by construction or from mpmath
// (tests/data/roots_table.py): every root, each once, of the right kind;
// every status; the three forms of the callable.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/roots.h"
#include "support/polynomials.h"

namespace {

#include "data/roots_table.inc"

using orv::FindRoots;
using orv::FindRootsBlackBox;
using orv::Root;
using orv::RootKind;
using orv::RootOptions;
using orv::RootResult;
using orv::RootStatus;

constexpr double kPi = 3.141592653589793;

const char* KindName(RootKind k) {
  switch (k) {
    case RootKind::Crossing: return "Crossing";
    case RootKind::Touching: return "Touching";
    case RootKind::Interval: return "Interval";
    default: return "Unresolved";
  }
}

std::string Describe(const RootResult& r) {
  std::string s =
      "status " + std::to_string(static_cast<int>(r.status)) + ", " + std::to_string(r.evaluations) + " evaluations:";
  for (const Root& q : r.roots)
    s += " [" + std::to_string(q.lower) + ", " + std::to_string(q.upper) + " " + KindName(q.kind) + "]";
  return s;
}

// Ascending, each once: lower <= upper, and each root starts after the
// previous one ends.
void ExpectOrderedAndDisjoint(const RootResult& r) {
  for (size_t i = 0; i < r.roots.size(); ++i) {
    EXPECT_LE(r.roots[i].lower, r.roots[i].upper);
    if (i > 0) {
      EXPECT_LT(r.roots[i - 1].upper, r.roots[i].lower) << "root " << i;
    }
  }
}

struct Expected {
  double x;
  RootKind kind;
};

// Exactly the expected point roots, in order, each within tol, of its kind.
void ExpectPoints(const RootResult& r, const std::vector<Expected>& want, double tol) {
  SCOPED_TRACE(Describe(r));
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectOrderedAndDisjoint(r);
  ASSERT_EQ(r.roots.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const Root& q = r.roots[i];
    EXPECT_EQ(q.lower, q.upper) << "root " << i;
    const double u = q.lower - want[i].x;
    EXPECT_TRUE(tol >= u && u >= -tol) << "root " << i << " at " << q.lower << ", expected " << want[i].x;
    EXPECT_EQ(q.kind, want[i].kind) << "root " << i;
  }
}

std::vector<Expected> Crossings(const std::vector<double>& xs) {
  std::vector<Expected> e;
  for (double x : xs) e.push_back({x, RootKind::Crossing});
  return e;
}

template <size_t N>
std::vector<double> Table(const double (&t)[N]) {
  return std::vector<double>(t, t + N);
}

using orvtest::Chebyshev;

std::vector<double> ChebyshevRoots(int n) {
  std::vector<double> r;
  for (int k = n; k >= 1; --k) r.push_back(std::cos((2 * k - 1) * kPi / (2 * n)));
  return r;
}

TEST(FindRoots, SinOverTwentyPeriods) {
  std::vector<double> want;
  for (int k = 1; k <= 40; ++k) want.push_back(k * kPi);
  const RootResult r = FindRoots(
      [](auto x) {
        using std::sin;
        return sin(x);
      },
      0.5, 0.5 + 40 * kPi);
  ExpectPoints(r, Crossings(want), 1e-11);
}

TEST(FindRoots, ChebyshevPolynomialsEveryRoot) {
  for (int n : {1, 2, 5, 17, 30, 50}) {
    SCOPED_TRACE(n);
    ExpectPoints(FindRoots(Chebyshev(n), -1.0, 1.0), Crossings(ChebyshevRoots(n)), 1e-12);
  }
}

TEST(FindRoots, ProductsOfKnownFactors) {
  struct Case {
    const char* label;
    std::function<orv::Dual(orv::Dual)> f;
    double a, b;
    std::vector<Expected> want;
  };
  auto wilkinson = [](int n) {
    return [n](orv::Dual x) {
      orv::Dual p = 1.0;
      for (int k = 1; k <= n; ++k) p = p * (x - k);
      return p;
    };
  };
  std::vector<Expected> w20;
  for (int k = 1; k <= 20; ++k) w20.push_back({static_cast<double>(k), RootKind::Crossing});
  const Case cases[] = {
      {"Wilkinson degree 20 (product form)", wilkinson(20), 0.0, 21.0, w20},
      {"(x - 1)^2 sin x: the touching root told apart",
       [](orv::Dual x) { return (x - 1) * (x - 1) * sin(x); },
       -4.0,
       4.0,
       {{-kPi, RootKind::Crossing}, {0.0, RootKind::Crossing}, {1.0, RootKind::Touching}, {kPi, RootKind::Crossing}}},
      {"close pair 1e-4 apart",
       [](orv::Dual x) { return (x - 0.3) * (x - 0.3001) * (x + 0.5); },
       -1.0,
       1.0,
       {{-0.5, RootKind::Crossing}, {0.3, RootKind::Crossing}, {0.3001, RootKind::Crossing}}},
      {"triple root",
       [](orv::Dual x) { return (x - 0.25) * (x - 0.25) * (x - 0.25) * (x + 2); },
       -3.0,
       1.0,
       {{-2.0, RootKind::Crossing}, {0.25, RootKind::Crossing}}},
      {"roots on both ends",
       [](orv::Dual x) { return x * (x - 2) * (x - 1); },
       0.0,
       2.0,
       {{0.0, RootKind::Crossing}, {1.0, RootKind::Crossing}, {2.0, RootKind::Crossing}}},
      {"touching root at an end",
       [](orv::Dual x) { return (x - 2) * (x - 2) * (x + 1); },
       0.0,
       2.0,
       {{2.0, RootKind::Touching}}},
      {"no root: x^2 + 1", [](orv::Dual x) { return x * x + 1; }, -3.0, 3.0, {}},
      // Dips of one sign whose bottom lies above the band by a little: no
      // root, however far the pieces around the bottom are narrowed.
      {"near miss: (x - 1/3)^2 + 1e-9",
       [](orv::Dual x) { return (x - 1.0 / 3) * (x - 1.0 / 3) + 1e-9; },
       -2.0,
       3.0,
       {}},
      {"near misses: cos x + 1 + 1e-9", [](orv::Dual x) { return cos(x) + 1 + 1e-9; }, 0.0, 20.0, {}},
      // And dips a little below: two crossings 2 sqrt(1e-9) apart, and a
      // pair 1e-6 apart beside a simple root.
      {"near touch: (x - 1/3)^2 - 1e-9", [](orv::Dual x) { return (x - 1.0 / 3) * (x - 1.0 / 3) - 1e-9; }, -2.0, 3.0,
       Crossings({1.0 / 3 - std::sqrt(1e-9), 1.0 / 3 + std::sqrt(1e-9)})},
      {"close pair 1e-6 apart", [](orv::Dual x) { return (x - 0.3) * (x - 0.300001) * (x + 2); }, -1.0, 1.0,
       Crossings({0.3, 0.300001})},
      // Pairs of roots inside a half whose end data hide them from the
      // solver: found by sampling where the model comes nearest zero.
      {"pair hidden from the end data",
       [](orv::Dual x) { return (x + 7.003) * (x + 0.888) * (x + 0.513) * (x + 0.434) * (x - 4.619) * (x - 6.582); },
       -4.0,
       7.0,
       {{-0.888, RootKind::Crossing},
        {-0.513, RootKind::Crossing},
        {-0.434, RootKind::Crossing},
        {4.619, RootKind::Crossing},
        {6.582, RootKind::Crossing}}},
      {"pair beside a root, degree 10",
       [](orv::Dual x) {
         orv::Dual p = 1.0;
         for (double r : {2.52, 2.263, 3.918, -5.631, 7.328, 2.859, 3.707, -1.178, -2.9, 2.381}) p = p * (x - r);
         return p;
       },
       -7.0, 8.0, Crossings({-5.631, -2.9, -1.178, 2.263, 2.381, 2.52, 2.859, 3.707, 3.918, 7.328})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Double roots are located to about sqrt(fTol / f''), triple ones to cbrt.
    ExpectPoints(FindRoots(c.f, c.a, c.b), c.want, 1e-4);
  }
  // The simple roots to rounding, not anywhere in the zero band: the band of
  // the product of degree 20 is some 1e-12 wide around each root (its scale
  // is the median |f| over the grid, ~1e15), and the factors are exact at
  // each root, so a root within a few ulps is the refinement's doing.
  const double eps = std::numeric_limits<double>::epsilon();
  ExpectPoints(FindRoots(cases[0].f, 0.0, 21.0), w20, 8 * eps * 20);
  ExpectPoints(FindRoots(cases[2].f, -1.0, 1.0), cases[2].want, 8 * eps);
}

TEST(FindRoots, SteepFrontsAndFastOscillation) {
  for (double k : {1.0, 10.0, 100.0, 1000.0}) {
    SCOPED_TRACE(k);
    ExpectPoints(FindRoots(
                     [k](auto x) {
                       using std::tanh;
                       return tanh(k * (x - 0.3));
                     },
                     -1.0, 1.0),
                 {{0.3, RootKind::Crossing}}, 1e-11);
  }
  std::vector<double> want;
  for (int k = 6; k >= 1; --k) want.push_back(1 / (k * kPi));
  ExpectPoints(FindRoots(
                   [](auto x) {
                     using std::sin;
                     return sin(1 / x);
                   },
                   0.05, 1.0),
               Crossings(want), 1e-12);
}

TEST(FindRoots, TranscendentalRootsAgainstMpmath) {
  ExpectPoints(FindRoots(
                   [](auto x) {
                     using std::cos;
                     return cos(3 * x) - x / 4;
                   },
                   -4.0, 4.0),
               Crossings(Table(kCos3xMinusQuarterX)), 1e-12);
  RootOptions o;
  o.fTol = 1e-12;  // the wide range of e^x sin x needs an absolute band
  ExpectPoints(FindRoots(
                   [](auto x) {
                     using std::exp;
                     using std::sin;
                     return exp(x) * sin(x) - 1;
                   },
                   0.0, 10.0, o),
               Crossings(Table(kExpSinMinusOne)), 1e-12);
}

// Bessel J0 with explicit derivatives: J0' = -J1, J0'' = -J0 + J1 / x.
TEST(FindRoots, ArrayFormBesselJ0) {
  auto j0 = [](double x) {
    const double a = std::cyl_bessel_j(0.0, x), b = std::cyl_bessel_j(1.0, x);
    return std::array<double, 3>{a, -b, -a + b / x};
  };
  const RootResult r = FindRoots(j0, 0.5, 100.0);
  ExpectPoints(r, Crossings(Table(kBesselJ0Zeros)), 1e-11);
  EXPECT_LE(r.evaluations, 500);
}

TEST(FindRoots, BlackBoxFindsTheSameRoots) {
  std::vector<double> want;
  for (int k = 1; k <= 10; ++k) want.push_back(k * kPi);
  const RootResult r = FindRootsBlackBox([](double x) { return std::sin(x); }, 0.5, 0.5 + 10 * kPi);
  ExpectPoints(r, Crossings(want), 1e-11);
  EXPECT_EQ(r.evaluations % 3, 0);  // three calls per sample
  ExpectPoints(
      FindRootsBlackBox([](double x) { return (x - 1) * (x - 1) * std::sin(x); }, -4.0, 4.0),
      {{-kPi, RootKind::Crossing}, {0.0, RootKind::Crossing}, {1.0, RootKind::Touching}, {kPi, RootKind::Crossing}},
      1e-4);
  ExpectPoints(FindRootsBlackBox(Chebyshev(20), -1.0, 1.0), Crossings(ChebyshevRoots(20)), 1e-12);
  // Differences across a kink are wrong within their step: the pieces there
  // are decided from values, not split down to the floor everywhere.
  const RootResult z =
      FindRootsBlackBox([](double x) { return std::max(x - 1, 0.0) + std::min(x + 1, 0.0); }, -3.0, 3.0);
  SCOPED_TRACE(Describe(z));
  EXPECT_EQ(z.status, RootStatus::Ok);
  EXPECT_LT(z.evaluations, 10000);
  ASSERT_EQ(z.roots.size(), 1u);
  EXPECT_EQ(z.roots[0].kind, RootKind::Interval);
  EXPECT_NEAR(z.roots[0].lower, -1.0, 1e-9);
  EXPECT_NEAR(z.roots[0].upper, 1.0, 1e-9);
}

TEST(FindRoots, ScaleOfXAndOfFDoesNotMatter) {
  for (double s : {1e-30, 1.0, 1e30}) {
    SCOPED_TRACE(s);
    ExpectPoints(FindRoots(
                     [s](auto x) {
                       using std::sin;
                       return s * sin(x);
                     },
                     0.5, 0.5 + 4 * kPi),
                 Crossings({kPi, 2 * kPi, 3 * kPi, 4 * kPi}), 1e-11);
  }
  for (double s : {1e-6, 1e6}) {
    SCOPED_TRACE(s);
    ExpectPoints(FindRoots(
                     [s](auto x) {
                       using std::sin;
                       return sin(x / s);
                     },
                     0.5 * s, (0.5 + 4 * kPi) * s),
                 Crossings({kPi * s, 2 * kPi * s, 3 * kPi * s, 4 * kPi * s}), 1e-11 * s);
  }
  // Far from the origin: the abscissa tolerance follows the ends.
  ExpectPoints(FindRoots([](auto x) { return (x - 1e8) * (x - 1e8 - 0.5); }, 1e8 - 1, 1e8 + 1),
               Crossings({1e8, 1e8 + 0.5}), 1e-6);
}

// A pole at an end must not set the scale of f (and so the zero band):
// with the largest magnitude of the grid as the scale, 1/x - 1 near 1 would
// lie in a band of width 1e9.
TEST(FindRoots, PoleAtAnEndDoesNotWidenTheBand) {
  ExpectPoints(FindRoots([](auto x) { return 1 / x - 1; }, 1e-12, 3.0), {{1.0, RootKind::Crossing}}, 1e-12);
  ExpectPoints(FindRoots(
                   [](auto x) {
                     using std::exp;
                     return exp(-1 / (x * x * x)) - 0.5;
                   },
                   0.05, 3.0),
               {{std::cbrt(1 / std::log(2.0)), RootKind::Crossing}}, 1e-12);
}

// A root in the band at an end of [a, b] whose Newton step points outside
// (the true root lies just beyond a or b) is reported at the end, inside.
TEST(FindRoots, RootAtAnEndStaysInside) {
  for (double shift : {1e-14, -1e-14}) {
    SCOPED_TRACE(shift);
    const RootResult lo = FindRoots([shift](auto x) { return x + shift; }, 0.0, 1.0);
    const RootResult hi = FindRoots([shift](auto x) { return x - 1 + shift; }, 0.0, 1.0);
    for (const RootResult* r : {&lo, &hi}) {
      SCOPED_TRACE(Describe(*r));
      for (const Root& q : r->roots) EXPECT_TRUE(q.lower >= 0.0 && q.upper <= 1.0);
    }
    ASSERT_FALSE(lo.roots.empty());
    ASSERT_FALSE(hi.roots.empty());
  }
}

// An undecided piece absorbs a root on its edge: the list stays disjoint
// even when the budget cuts the search next to a pole.
TEST(FindRoots, UnresolvedPiecesStayDisjoint) {
  RootOptions o;
  o.maxEvaluations = 56;
  const RootResult r = FindRoots([](auto x) { return 1 / (x - 1e-300) - 3.39246e-06; }, -1e-300, 93.0, o);
  SCOPED_TRACE(Describe(r));
  EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
  ExpectOrderedAndDisjoint(r);
}

// From 1e300 wide down to a 1e-6 tolerance at a NaN boundary: a thousand
// levels of splitting, which must not live on the call stack.
TEST(FindRoots, DeepSplitsOfAHugeInterval) {
  RootOptions o;
  o.xTol = 1e-6;
  const RootResult r = FindRoots(
      [](auto x) {
        using std::sqrt;
        return sqrt(x + 3.5) - 2;
      },
      -1e300, 10.0, o);
  SCOPED_TRACE(Describe(r));
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectOrderedAndDisjoint(r);
  ASSERT_EQ(r.roots.size(), 2u);
  EXPECT_EQ(r.roots[0].kind, RootKind::Unresolved);  // NaN below -3.5
  EXPECT_NEAR(r.roots[0].upper, -3.5, 1e-5);
  EXPECT_EQ(r.roots[1].kind, RootKind::Crossing);
  EXPECT_NEAR(r.roots[1].lower, 0.5, 1e-6);
}

TEST(FindRoots, ZeroStretchIsOneInterval) {
  // 0 on [-1, 1], linear outside.
  const RootResult r = FindRoots(
      [](auto x) {
        using std::max;
        using std::min;
        return max(x - 1, 0.0) + min(x + 1, 0.0);
      },
      -3.0, 3.0);
  SCOPED_TRACE(Describe(r));
  EXPECT_EQ(r.status, RootStatus::Ok);
  ASSERT_EQ(r.roots.size(), 1u);
  EXPECT_EQ(r.roots[0].kind, RootKind::Interval);
  EXPECT_NEAR(r.roots[0].lower, -1.0, 1e-9);
  EXPECT_NEAR(r.roots[0].upper, 1.0, 1e-9);

  // A zero stretch beside point roots; and f = 0 everywhere.
  const RootResult s = FindRoots(
      [](auto x) {
        using std::max;
        return max(x - 1, 0.0) * (x - 2) * (x + 3) + 0 * x;
      },
      -4.0, 3.0);
  SCOPED_TRACE(Describe(s));
  ASSERT_EQ(s.roots.size(), 2u);  // -3 lies in the stretch: not reported apart
  EXPECT_EQ(s.roots[0].kind, RootKind::Interval);
  EXPECT_EQ(s.roots[0].lower, -4.0);
  EXPECT_NEAR(s.roots[0].upper, 1.0, 1e-9);
  EXPECT_EQ(s.roots[1].kind, RootKind::Crossing);
  EXPECT_NEAR(s.roots[1].lower, 2.0, 1e-12);
  const RootResult z = FindRoots([](auto x) { return 0 * x; }, -1.0, 2.0);
  ASSERT_EQ(z.roots.size(), 1u);
  EXPECT_EQ(z.roots[0].kind, RootKind::Interval);
  EXPECT_EQ(z.roots[0].lower, -1.0);
  EXPECT_EQ(z.roots[0].upper, 2.0);
}

TEST(FindRoots, PolesJumpsAndNaNAreUnresolved) {
  // 1/x changes sign at 0 without a root.
  const RootResult p = FindRoots([](auto x) { return 1 / x; }, -1.0, 1.3);
  SCOPED_TRACE(Describe(p));
  ASSERT_EQ(p.roots.size(), 1u);
  EXPECT_EQ(p.roots[0].kind, RootKind::Unresolved);
  EXPECT_LE(p.roots[0].lower, 0.0);
  EXPECT_GE(p.roots[0].upper, 0.0);
  // A jump through zero.
  const RootResult j = FindRoots([](auto x) { return x < 0.2 ? x * 0 - 1 : x * 0 + 1; }, -1.0, 1.0);
  SCOPED_TRACE(Describe(j));
  ASSERT_EQ(j.roots.size(), 1u);
  EXPECT_EQ(j.roots[0].kind, RootKind::Unresolved);
  EXPECT_NEAR(j.roots[0].lower, 0.2, 1e-9);
  // log is NaN on [-1, 0): that stretch is Unresolved, the root at 1 found.
  const RootResult l = FindRoots(
      [](auto x) {
        using std::log;
        return log(x);
      },
      -1.0, 2.0);
  SCOPED_TRACE(Describe(l));
  ASSERT_EQ(l.roots.size(), 2u);
  EXPECT_EQ(l.roots[0].kind, RootKind::Unresolved);
  EXPECT_EQ(l.roots[0].lower, -1.0);
  EXPECT_NEAR(l.roots[0].upper, 0.0, 1e-9);
  EXPECT_EQ(l.roots[1].kind, RootKind::Crossing);
  EXPECT_NEAR(l.roots[1].lower, 1.0, 1e-12);
}

TEST(FindRoots, InvalidInputEvaluatesNothing) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* label;
    double a, b;
    RootOptions o;
  };
  RootOptions negX, nanF, infX, budget0, budgetNeg;
  negX.xTol = -1e-9;
  nanF.fTol = nan;
  infX.xTol = inf;
  budget0.maxEvaluations = 0;
  budgetNeg.maxEvaluations = -5;
  const Case cases[] = {
      {"a == b", 1.0, 1.0, {}},          {"a > b", 2.0, 1.0, {}},           {"NaN end", nan, 1.0, {}},
      {"infinite end", 0.0, inf, {}},    {"negative xTol", 0.0, 1.0, negX}, {"NaN fTol", 0.0, 1.0, nanF},
      {"infinite xTol", 0.0, 1.0, infX}, {"budget 0", 0.0, 1.0, budget0},   {"budget < 0", 0.0, 1.0, budgetNeg},
  };
  for (const Case& c : cases) {
    for (bool certify : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (certify ? ", certified" : ""));
      RootOptions o = c.o;
      o.certify = certify;
      int calls = 0;
      const RootResult r = FindRoots(
          [&calls](auto x) {
            ++calls;
            return x - 0.5;
          },
          c.a, c.b, o);
      EXPECT_EQ(r.status, RootStatus::InvalidInput);
      EXPECT_TRUE(r.roots.empty());
      EXPECT_EQ(r.evaluations, 0);
      EXPECT_EQ(calls, 0);
    }
  }
  // The certified mode needs a generic callable: the array form and the
  // black box cannot be evaluated over intervals.
  RootOptions certify;
  certify.certify = true;
  int calls = 0;
  const RootResult arr = FindRoots(
      [&calls](double x) {
        ++calls;
        return std::array<double, 3>{x - 0.5, 1.0, 0.0};
      },
      0.0, 1.0, certify);
  const RootResult box = FindRootsBlackBox(
      [&calls](double x) {
        ++calls;
        return x - 0.5;
      },
      0.0, 1.0, certify);
  for (const RootResult* r : {&arr, &box}) {
    EXPECT_EQ(r->status, RootStatus::InvalidInput);
    EXPECT_TRUE(r->roots.empty());
    EXPECT_EQ(r->evaluations, 0);
  }
  EXPECT_EQ(calls, 0);
}

// Every true root lies in a reported point root (within tol) or inside an
// Unresolved piece.
void ExpectCovered(const RootResult& r, const std::vector<double>& truth, double tol) {
  for (double t : truth) {
    bool covered = false;
    for (const Root& q : r.roots) {
      if (q.kind == RootKind::Unresolved)
        covered = covered || (q.lower <= t + tol && t - tol <= q.upper);
      else
        covered = covered || std::fabs(q.lower - t) <= tol;
    }
    EXPECT_TRUE(covered) << "root " << t << " neither found nor in an Unresolved piece";
  }
  for (const Root& q : r.roots) {
    if (q.kind == RootKind::Unresolved) continue;
    bool real = false;
    for (double t : truth) real = real || std::fabs(q.lower - t) <= tol;
    EXPECT_TRUE(real) << "spurious root at " << q.lower;
  }
}

TEST(FindRoots, BudgetExhaustedKeepsWhatWasFound) {
  std::vector<double> want;
  for (int k = 1; k <= 40; ++k) want.push_back(k * kPi);
  for (long budget : {1L, 9L, 60L, 150L}) {
    SCOPED_TRACE(budget);
    RootOptions o;
    o.maxEvaluations = budget;
    const RootResult r = FindRoots(
        [](auto x) {
          using std::sin;
          return sin(x);
        },
        0.5, 0.5 + 40 * kPi, o);
    SCOPED_TRACE(Describe(r));
    EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
    EXPECT_LE(r.evaluations, budget);
    ExpectOrderedAndDisjoint(r);
    ExpectCovered(r, want, 1e-11);
    ASSERT_FALSE(r.roots.empty());
    EXPECT_EQ(r.roots.back().kind, RootKind::Unresolved);
  }
  // Black box: three calls a sample, never beyond the budget.
  RootOptions o;
  o.maxEvaluations = 100;
  const RootResult b = FindRootsBlackBox([](double x) { return std::sin(x); }, 0.5, 0.5 + 40 * kPi, o);
  EXPECT_EQ(b.status, RootStatus::BudgetExhausted);
  EXPECT_LE(b.evaluations, 100);
}

TEST(FindRoots, ThrowingCallableAborts) {
  std::vector<double> want;
  for (int k = 1; k <= 10; ++k) want.push_back(k * kPi);
  // Throws at the first call, early, midway and at the last call of a clean
  // solve.
  const long clean = FindRoots(
                         [](auto x) {
                           using std::sin;
                           return sin(x);
                         },
                         0.5, 0.5 + 10 * kPi)
                         .evaluations;
  for (long throwAt : {1L, 5L, clean / 2, clean}) {
    SCOPED_TRACE(throwAt);
    long calls = 0, callsAfter = 0;
    bool thrown = false;
    auto f = [&](auto x) {
      using std::sin;
      if (thrown) ++callsAfter;
      if (++calls == throwAt) {
        thrown = true;
        throw std::runtime_error("host failure");
      }
      return sin(x);
    };
    const RootResult r = FindRoots(f, 0.5, 0.5 + 10 * kPi);
    SCOPED_TRACE(Describe(r));
    EXPECT_EQ(r.status, RootStatus::Aborted);
    EXPECT_EQ(callsAfter, 0);
    ExpectOrderedAndDisjoint(r);
    ExpectCovered(r, want, 1e-11);
  }
  // The array form and the black box too.
  const RootResult a = FindRoots([](double) -> std::array<double, 3> { throw 42; }, 0.0, 1.0);
  EXPECT_EQ(a.status, RootStatus::Aborted);
  ASSERT_EQ(a.roots.size(), 1u);
  EXPECT_EQ(a.roots[0].kind, RootKind::Unresolved);
  EXPECT_EQ(a.roots[0].lower, 0.0);
  EXPECT_EQ(a.roots[0].upper, 1.0);
  const RootResult b = FindRootsBlackBox([](double) -> double { throw std::logic_error("x"); }, 0.0, 1.0);
  EXPECT_EQ(b.status, RootStatus::Aborted);
  EXPECT_EQ(b.roots.size(), 1u);
}

TEST(FindRoots, ExplicitTolerances) {
  // A coarse xTol: roots within it; a wide fTol turns the near-touch of
  // x^2 + 1e-10 into a touching root, the default finds none.
  RootOptions coarse;
  coarse.xTol = 1e-6;
  ExpectPoints(FindRoots(
                   [](auto x) {
                     using std::sin;
                     return sin(x);
                   },
                   0.5, 10.0, coarse),
               Crossings({kPi, 2 * kPi, 3 * kPi}), 1e-6);
  ExpectPoints(FindRoots([](auto x) { return x * x + 1e-10; }, -1.0, 1.3), {}, 0);
  RootOptions wide;
  wide.fTol = 1e-9;
  ExpectPoints(FindRoots([](auto x) { return x * x + 1e-10; }, -1.0, 1.3, wide), {{0.0, RootKind::Touching}}, 1e-6);
}

}  // namespace
