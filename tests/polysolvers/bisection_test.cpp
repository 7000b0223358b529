// Bisection isolation with Sturm and Sturm-Habicht sequences.
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/poly_families.h"
#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"

using P = PolynomialSolversUnivariate;

namespace {

constexpr double kUnset = -777.0;

struct Result {
  int n;
  std::vector<double> roots;
};

Result Solve(bool habicht, std::vector<double> c, double a, double b, double tol, int flags = 0,
             bool squareFree = false) {
  const int degree = static_cast<int>(c.size()) - 1;
  double interval[2] = {a, b};
  std::vector<double> roots(degree > 0 ? degree : 1, kUnset);
  const int n = habicht ? P::HabichtBisectionSolve(c.data(), degree, interval, roots.data(), tol, flags, squareFree)
                        : P::SturmBisectionSolve(c.data(), degree, interval, roots.data(), tol, flags, squareFree);
  Result r{n, {}};
  if (n > 0) r.roots.assign(roots.begin(), roots.begin() + n);
  return r;
}

class BothFamilies : public ::testing::TestWithParam<bool> {};

// Expected roots are exact; each reported root must lie in [root, root + slack]
// (the upper end of its final subinterval). For roots of even multiplicity,
// where rounding noise hides the sign and the counts decide, the slack of
// 2e-8 applies on both sides.
TEST_P(BothFamilies, IsolatesRootsKnownByConstruction) {
  const bool habicht = GetParam();
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b;
    int flags;
    bool squareFree;
    std::vector<double> want;  // in reported order
    double slack;
  } cases[] = {
      {"(x-1)(x-2)(x-3) on [0,4]", orvtest::FromRealRoots({1, 2, 3}), 0, 4, 0, false, {1, 2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], open", orvtest::FromRealRoots({1, 2, 3}), 1, 3, 0, false, {2}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], lower closed", orvtest::FromRealRoots({1, 2, 3}), 1, 3, 1, false, {1, 2}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], upper closed", orvtest::FromRealRoots({1, 2, 3}), 1, 3, 2, false, {2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], both closed", orvtest::FromRealRoots({1, 2, 3}), 1, 3, 3, false, {1, 2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], other bits ignored", orvtest::FromRealRoots({1, 2, 3}), 1, 3, 4, false, {2}, 2e-9},
      {"(x-1)^2 (x-2): double root once", orvtest::FromRealRoots({1, 1, 2}), 0, 4, 0, false, {1, 2}, 2e-8},
      {"x^2 (x-1)(x+1): zero root last", orvtest::FromRealRoots({0, 0, 1, -1}), -2, 2, 0, false, {-1, 1, 0}, 2e-9},
      {"x(x-3) on [5,6]: zero root outside", orvtest::FromRealRoots({0, 3}), 5, 6, 0, false, {0}, 0},
      {"x on [5,6]", {1, 0}, 5, 6, 0, false, {0}, 0},
      {"x^4 - 1", {1, 0, 0, 0, -1}, -2, 2, 0, false, {-1, 1}, 2e-9},
      {"x^3 + 1", {1, 0, 0, 1}, -2, 2, 0, false, {-1}, 2e-9},
      {"x^3 + 1, square-free", {1, 0, 0, 1}, -2, 2, 0, true, {-1}, 2e-9},
      {"(x^2-1)^2", {1, 0, -2, 0, 1}, -2, 2, 0, false, {-1, 1}, 2e-8},
      {"(x^2-1)^2, square-free", {1, 0, -2, 0, 1}, -2, 2, 0, true, {-1, 1}, 2e-9},
      {"x^2 (x-1)^2 (x-2), square-free with zero root",
       orvtest::FromRealRoots({0, 0, 1, 1, 2}),
       -1,
       3,
       0,
       true,
       {1, 2, 0},
       2e-9},
      {"(x^2+1)(x-0.5): one real root", orvtest::Multiply({1, 0, 1}, {1, -0.5}), -3, 3, 0, false, {0.5}, 2e-9},
      {"(x-1)(x-2) on [5,6]: none", orvtest::FromRealRoots({1, 2}), 5, 6, 0, false, {}, 0},
      {"x^8 - 2x^4 + 1: gaps and double roots", {1, 0, 0, 0, -2, 0, 0, 0, 1}, -4, 4, 0, false, {-1, 1}, 2e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result r = Solve(habicht, c.p, c.a, c.b, 1e-9, c.flags, c.squareFree);
    ASSERT_EQ(r.n, static_cast<int>(c.want.size()));
    for (int i = 0; i < r.n; ++i) {
      EXPECT_GE(r.roots[i], c.want[i] - (c.slack > 1e-8 ? c.slack : 1e-15)) << i;
      EXPECT_LE(r.roots[i], c.want[i] + c.slack) << i;
    }
  }
}

// Random polynomials of degree 1 to 14 from separated real roots and complex
// pairs: every real root in the interval found, ascending, within the
// tolerance above the exact one, and both families agree.
TEST_P(BothFamilies, RandomPolynomialsAgreeWithConstruction) {
  const bool habicht = GetParam();
  std::mt19937 gen(2024);
  std::uniform_int_distribution<int> count(1, 10);
  std::uniform_real_distribution<double> u(-4.0, 4.0);
  for (int trial = 0; trial < 300; ++trial) {
    const int nReal = count(gen);
    std::vector<double> real;
    while (static_cast<int>(real.size()) < nReal) {
      const double r = std::round(u(gen) * 64) / 64;  // exact binary roots
      bool far = true;
      for (double s : real) far = far && std::fabs(s - r) > 0.1;
      if (far && r != 0.0) real.push_back(r);
    }
    std::vector<double> p = orvtest::FromRealRoots(real);
    for (int k = 0; k < trial % 3; ++k) p = orvtest::Multiply(p, {1, u(gen), 20.0});
    const Result r = Solve(habicht, p, -5, 5, 1e-9);
    const Result other = Solve(!habicht, p, -5, 5, 1e-9);
    const std::vector<double> want = polytest::Sorted(real);
    ASSERT_EQ(r.n, nReal) << "trial " << trial;
    ASSERT_EQ(other.n, nReal) << "trial " << trial;
    for (int i = 0; i < r.n; ++i) {
      EXPECT_NEAR(r.roots[i], want[i], 1e-8) << "trial " << trial;
      EXPECT_NEAR(r.roots[i], other.roots[i], 1e-8) << "trial " << trial;
    }
  }
}

// A tolerance wider than the roots' spacing: each root is in its final
// subinterval of width at most 0.5, reported as its upper end.
TEST_P(BothFamilies, CoarseTolerance) {
  const Result r = Solve(GetParam(), orvtest::FromRealRoots({1, 2}, 2), 0, 3, 0.5);
  ASSERT_EQ(r.n, 2);
  EXPECT_GE(r.roots[0], 1);
  EXPECT_LE(r.roots[0], 1.5);
  EXPECT_GE(r.roots[1], 2);
  EXPECT_LE(r.roots[1], 2.5);
}

// The relative division tolerance decides whether a close pair is one
// double root or two roots.
TEST_P(BothFamilies, DivisionToleranceMergesClosePair) {
  const std::vector<double> p = orvtest::FromRealRoots({1, 1 + 1e-4, 2});
  const double saved = P::GetDivisionTolerance();
  EXPECT_EQ(Solve(GetParam(), p, 0, 3, 1e-9).n, 2);
  P::SetDivisionTolerance(1e-12);
  const Result fine = Solve(GetParam(), p, 0, 3, 1e-9);
  P::SetDivisionTolerance(saved);
  ASSERT_EQ(fine.n, 3);
  EXPECT_NEAR(fine.roots[0], 1, 2e-9);
  EXPECT_NEAR(fine.roots[1], 1 + 1e-4, 2e-9);
  EXPECT_NEAR(fine.roots[2], 2, 2e-9);
}

// Large and small magnitudes: 1e100 (x-1)(x-2)(x-3) used to overflow the
// staged Habicht numerator; p and 2^k p give identical roots for every k that
// keeps the coefficients normal, in both families.
TEST_P(BothFamilies, ScaleInvariance) {
  const bool habicht = GetParam();
  for (double scale : {1e100, 1e-100, 1e300, 1e-290}) {
    SCOPED_TRACE(scale);
    const Result r = Solve(habicht, orvtest::FromRealRoots({1, 2, 3}, scale), 0, 4, 1e-9);
    ASSERT_EQ(r.n, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.roots[i], i + 1, 2e-9);
  }
  const std::vector<std::vector<double>> polys = {
      orvtest::FromRealRoots({1, 2, 3}),
      orvtest::Multiply(orvtest::FromRealRoots({-2.5, -1, 0.25, 0.5, 1.75, 3}), {1, 1, 5}),
      orvtest::FromRealRoots({-1, -1, 2, 2, 2, 3}),
  };
  for (const std::vector<double>& p : polys) {
    const Result base = Solve(habicht, p, -4, 4, 1e-10, 0, false);
    const Result baseSf = Solve(habicht, p, -4, 4, 1e-10, 0, true);
    for (int k : {-1000, -700, -300, -64, -1, 1, 64, 300, 700, 950}) {
      SCOPED_TRACE(k);
      std::vector<double> q(p);
      bool normal = true;
      for (double& c : q) {
        c = std::ldexp(c, k);
        normal = normal && std::isnormal(c);
      }
      if (!normal) continue;
      const Result r = Solve(habicht, q, -4, 4, 1e-10, 0, false);
      const Result rs = Solve(habicht, q, -4, 4, 1e-10, 0, true);
      ASSERT_EQ(r.n, base.n);
      ASSERT_EQ(rs.n, baseSf.n);
      for (int i = 0; i < r.n; ++i) EXPECT_EQ(r.roots[i], base.roots[i]);
      for (int i = 0; i < rs.n; ++i) EXPECT_EQ(rs.roots[i], baseSf.roots[i]);
    }
  }
}

// Isolation of a degree-12 polynomial: both families give the same answer.
TEST(BisectionFamilies, SturmAndHabichtAgreeOnHighDegree) {
  std::vector<double> roots;
  for (int i = 0; i < 12; ++i) roots.push_back(-2.75 + 0.5 * i);
  const std::vector<double> p = orvtest::FromRealRoots(roots);
  for (bool squareFree : {false, true}) {
    const Result s = Solve(false, p, -3, 3, 1e-10, 0, squareFree);
    const Result h = Solve(true, p, -3, 3, 1e-10, 0, squareFree);
    ASSERT_EQ(s.n, 12);
    ASSERT_EQ(h.n, 12);
    for (int i = 0; i < 12; ++i) {
      EXPECT_NEAR(s.roots[i], roots[i], 1e-9);
      EXPECT_NEAR(h.roots[i], s.roots[i], 1e-9);
    }
  }
}

TEST_P(BothFamilies, InvalidInputReturnsMinusOneUntouched) {
  const bool habicht = GetParam();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* label;
    std::vector<double> p;
    int degree;
    double a, b, tol;
  } cases[] = {
      {"tolerance 0", {1, -1}, 1, 0, 2, 0.0},
      {"negative tolerance", {1, -1}, 1, 0, 2, -1e-9},
      {"NaN tolerance", {1, -1}, 1, 0, 2, nan},
      {"leading coefficient below the threshold", {1e-308, 1, -1}, 2, 0, 2, 1e-9},
      {"degree 0", {5}, 0, 0, 2, 1e-9},
      {"interval shorter than the tolerance", {1, -1}, 1, 0, 1e-10, 1e-9},
      {"reversed interval", {1, -1}, 1, 2, 0, 1e-9},
      {"NaN bound", {1, -1}, 1, nan, 2, 1e-9},
      {"infinite bounds", {1, -1}, 1, -inf, inf, 1e-9},
      {"NaN coefficient", {1, nan, -1}, 2, 0, 2, 1e-9},
      {"infinite coefficient", {1, 0, inf}, 2, 0, 2, 1e-9},
      {"NaN leading coefficient", {nan, 1}, 1, 0, 2, 1e-9},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    double interval[2] = {c.a, c.b};
    double roots[4] = {kUnset, kUnset, kUnset, kUnset};
    const int n = habicht ? P::HabichtBisectionSolve(c.p.data(), c.degree, interval, roots, c.tol)
                          : P::SturmBisectionSolve(c.p.data(), c.degree, interval, roots, c.tol);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(roots[0], kUnset);
  }
  // A degree below 1 is rejected before any coefficient is read: an empty
  // (null) array is safe.
  for (int degree : {0, -1, -5}) {
    double interval[2] = {0, 1};
    double roots[1] = {kUnset};
    const int n = habicht ? P::HabichtBisectionSolve(nullptr, degree, interval, roots, 1e-9, 3, true)
                          : P::SturmBisectionSolve(nullptr, degree, interval, roots, 1e-9, 3, true);
    EXPECT_EQ(n, -1);
  }
}

// x^2 - 3e-307 on [sqrt(3e-307), 1]: the lower bound is a root, but the step
// of the widening window (1e-12, from the bounds' magnitude) jumps over both
// roots +-5.5e-154 at once and the counts never form a valid window. Without
// a bound on the widening this loops forever; the solve goes on as if the
// bound were not a root and reports no root, whatever the flags.
TEST_P(BothFamilies, UnwidenableBoundEnds) {
  const double r = std::sqrt(3e-307);
  for (int flags = 0; flags < 4; ++flags) {
    SCOPED_TRACE(flags);
    const auto start = std::chrono::steady_clock::now();
    const Result res = Solve(GetParam(), {1, 0, -3e-307}, r, 1, 1e-300, flags);
    EXPECT_EQ(res.n, 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  }
}

// Ill-conditioned input (an expanded 20-fold root, whose values near 1 are
// rounding noise) and random finite input: every call ends promptly with a
// count in range and roots sorted, inside the interval or the zero root.
TEST_P(BothFamilies, EveryFiniteInputEnds) {
  const bool habicht = GetParam();
  std::vector<std::vector<double>> polys = {orvtest::FromRealRoots(std::vector<double>(20, 1.0)),
                                            orvtest::FromRealRoots(std::vector<double>(12, -0.5))};
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> e(-40, 40);
  for (int t = 0; t < 200; ++t) {
    std::vector<double> p(2 + t % 14);
    for (double& c : p) c = (gen() % 4 == 0) ? 0.0 : std::ldexp(u(gen), e(gen));
    p[0] = 1.0 + std::fabs(p[0]);
    polys.push_back(p);
  }
  const auto start = std::chrono::steady_clock::now();
  for (const std::vector<double>& p : polys) {
    for (int flags = 0; flags < 4; ++flags) {
      for (bool sf : {false, true}) {
        const double a = -3.0, b = 2.0;
        const Result r = Solve(habicht, p, a, b, 1e-9, flags, sf);
        ASSERT_GE(r.n, 0);
        ASSERT_LE(r.n, static_cast<int>(p.size()) - 1);
        for (int i = 0; i < r.n; ++i) {
          ASSERT_TRUE(std::isfinite(r.roots[i]));
          if (i > 0 && r.roots[i] != 0.0) {
            EXPECT_GT(r.roots[i], r.roots[i - 1]);
          }
        }
      }
    }
  }
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 60.0);
}

// Two distinct roots closer together than the tolerance are never separated
// by the isolation, so interval 0 keeps the upper bound of the whole interval
// as its upper end; its refinement then sees more than one root below each
// midpoint. Those midpoints must still become its upper end: taking them as
// lower ends walked interval 0 up to the bound and reported a root at 4 (or,
// with noise-split double roots, at 10.5) where the polynomial has none.
TEST_P(BothFamilies, RootsCloserThanToleranceReportNoSpuriousRoot) {
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b, tol;
    std::vector<double> near;  // every reported root lies near one of these
  } cases[] = {
      {"(x-1)(x-1.001), tol 0.01 on [0,4]", {1, -2.001, 1.001}, 0, 4, 0.01, {1.0005}},
      {"(x-1)(x-1.001)(x-3), tol 0.01 on [0,4]", orvtest::FromRealRoots({1, 1.001, 3}), 0, 4, 0.01, {1.0005, 3}},
      {"2^-30 (x+10)^2 (x+1/4)^2 (x-1/2)^2 (x-1)^2 (x-7/4)^2, tol 2^-20 on [-10.5,10.5]",
       {9.3132257461547852e-10, 1.3038516044616699e-08, -5.9371814131736755e-09, -3.1810486689209938e-07,
        1.0120893421117216e-06, -1.2069176591467112e-06, 5.251176844467409e-07, 6.3211700762622058e-08,
        -9.2596565082203597e-08, 4.7111825551837683e-09, 4.4565240386873484e-09},
       -10.5,
       10.5,
       std::ldexp(1.0, -20),
       {-10, -0.25, 0.5, 1, 1.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result r = Solve(GetParam(), c.p, c.a, c.b, c.tol);
    ASSERT_GE(r.n, 1);
    for (double x : r.roots) {
      double best = INFINITY;
      for (double w : c.near) best = std::fmin(best, std::fabs(x - w));
      EXPECT_LE(best, 0.02) << x;
    }
  }
}

// 1e300 x^9 + (moderate middle terms) - 1e300: the common factor the
// square-free reduction divides by has coefficients tiny next to the
// polynomial's, and the quotient overflows. Solving that quotient rejected its
// own input and the call returned -1 for a valid input; an unusable quotient
// is now discarded and the polynomial itself solved.
TEST_P(BothFamilies, OverflowingSquareFreeQuotientFallsBackToPolynomial) {
  const std::vector<double> p = {1e300, -54.21484375, 44, 78128, -147152, -55516, 2, 30, -38, -1e300};
  const double a = -0.2138671875, b = 0.00390625, tol = 4.4408920985006262e-16;
  for (int flags = 0; flags < 4; ++flags) {
    SCOPED_TRACE(flags);
    const Result plain = Solve(GetParam(), p, a, b, tol, flags, false);
    const Result reduced = Solve(GetParam(), p, a, b, tol, flags, true);
    EXPECT_EQ(plain.n, 0);  // the only real root of ~ 1e300 (x^9 - 1) is 1
    EXPECT_EQ(reduced.n, plain.n);
  }
}

// The square-free path with a zero root: the quotient's roots must be merged
// with the zero root exactly as the main path merges its own, and a quotient
// with a zero root of its own (its constant term pushed below the underflow
// threshold by the power-of-two scaling) must not give 0 twice.
TEST_P(BothFamilies, SquareFreePathReportsTheZeroRootOnce) {
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b, tol;
    std::vector<double> want;  // reported order, the zero root last
  } cases[] = {
      {"1e300 x^4 (x+1)(x-1)^2 + 8.5e-7 x^3 on [-5.7,6.2]",
       {1e300, -1e300, -1e300, 1e300, 8.4939529187977314e-07, 0, 0, 0},
       -5.6875,
       6.1875,
       6.103515625e-05,
       {-1, 1, 0}},
      {"x^2 (x-2^-22)(x-1)^2 on [-2,2], tol 2^-20",
       orvtest::FromRealRoots({0, 0, std::ldexp(1.0, -22), 1, 1}),
       -2,
       2,
       std::ldexp(1.0, -20),
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (bool squareFree : {false, true}) {
      SCOPED_TRACE(squareFree);
      const Result r = Solve(GetParam(), c.p, c.a, c.b, c.tol, 0, squareFree);
      ASSERT_EQ(r.n, static_cast<int>(c.want.size()));
      for (int i = 0; i < r.n; ++i) EXPECT_NEAR(r.roots[i], c.want[i], 1e-4) << i;
    }
  }
}

// Square-free reduction of polynomials without a zero root whose quotient's
// constant term underflows (coefficients from 1e300 down to moderate ones):
// the quotient's solve took the vanishing constant for a factor x and
// reported 0, a root the polynomial does not have.
TEST_P(BothFamilies, SquareFreeQuotientInventsNoZeroRoot) {
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b;
    int flags;
  } cases[] = {
      {"15216 x^5 + 6 x^3 - 54.96 x^2 - 1e300 x - 8.9e126 on [68.3, 70436]",
       {15216, 0, 6, -54.96484375, -1.0000000000000001e+300, -8.8981970116529033e+126},
       68.265625,
       70436,
       3},
      {"96 x^9 + 4.1e123 x^7 + ... + 10 on [-11, 0.043]",
       {96, 0, 4.1315973854102126e+123, 96, 7.1528484113514423e-07, 96, 0, -0.00015974044799804688, 0, 10},
       -11,
       0.04296875,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result plain = Solve(GetParam(), c.p, c.a, c.b, 1e-9, c.flags, false);
    const Result reduced = Solve(GetParam(), c.p, c.a, c.b, 1e-9, c.flags, true);
    ASSERT_GE(reduced.n, 0);
    for (double x : reduced.roots) EXPECT_NE(x, 0.0);
    EXPECT_EQ(reduced.n, plain.n);
  }
}

// True when p is numerically zero at x, or somewhere on [x - width, x] is
// numerically zero or has the sign opposite to p(x): |p| within
// (2n 2^-52 + division tolerance) * sum |c_j| |x|^j is the band in which
// rounding and the division tolerance leave its sign open. The points tried:
// a grid of 256, then a ternary search for the least value of
// sign(p(x)) * p (the dip between two roots closer than the width, or the
// bottom at a double root).
bool PolynomialBearsRootOut(const std::vector<double>& c, double x, double width) {
  const int n = static_cast<int>(c.size()) - 1;
  auto value = [&](double t, double* band) {
    double v = 0.0, s = 0.0;
    for (double k : c) {
      v = v * t + k;
      s = s * std::fabs(t) + std::fabs(k);
    }
    *band = (2.0 * n * 2.220446049250313e-16 + P::GetDivisionTolerance()) * s;
    return v;
  };
  double band;
  const double v0 = value(x, &band);
  if (band >= v0 && v0 >= -band) return true;
  const double sign = v0 > 0 ? 1.0 : -1.0;
  auto evidence = [&](double t, double* f) {
    double b;
    const double v = value(t, &b);
    *f = sign * v;
    return !(v > b || v < -b) || sign * v < 0;
  };
  double f;
  for (int k = 0; k <= 256; ++k)
    if (evidence(x - width + width * k / 256, &f)) return true;
  // Ternary search, both points fresh in every step, down to the
  // resolution of doubles (2048 steps of 2/3 span a dip next to 0 as narrow
  // as the normal range allows).
  double a = x - width, b = x;
  for (int k = 0; k < 2048 && b - a > 0.0; ++k) {
    const double x1 = a + (b - a) / 3, x2 = b - (b - a) / 3;
    double f1, f2;
    if (evidence(x1, &f1) || evidence(x2, &f2)) return true;
    if (!(x1 > a && x2 < b)) break;
    if (f1 < f2) {
      b = x2;
    } else {
      a = x1;
    }
  }
  return false;
}

// Cases of the family table whose count is short by the intended merging: a
// close real pair inside the band where p is numerically zero at the default
// division tolerance (1e-8) comes back as one double root. Each count is the
// table's real count minus the merged pairs.
struct Merged {
  const char* label;
  int pairs;
};
constexpr Merged kMergedAtDefault[] = {
    {"Mignotte x^8 - 2(10x - 1)^2", 1},
    {"Mignotte x^10 - 2(10x - 1)^2", 1},
    {"Mignotte x^12 - 2(10x - 1)^2", 1},
    {"Mignotte x^6 - 2(100x - 1)^2", 1},
    {"(x - (1 - 1e-6))(x - (1 + 1e-6))(x - 3)", 1},
    {"(x - (1 - 1e-7))(x - (1 + 1e-7))(x - 3)", 1},
    {"(x - (1 - 1e-6))(x - (1 + 1e-6))(x^2 + 1)", 1},
    {"pairs 1 +- 1e-6, -2 +- 1e-6, 5", 2},
};

int MergedPairs(const char* label) {
  for (const Merged& m : kMergedAtDefault)
    if (std::string(m.label) == label) return m.pairs;
  return 0;
}

// Every case of the mpmath family table on an interval holding all its roots
// (a power of two beyond the largest modulus), with a tolerance below the
// smallest gap between clusters and the smallest root magnitude: decided
// counts exact (merged pairs listed above), every reported root inside the
// disk of a real root of the table widened by the tolerance, and confirmed by
// p. Undecided clusters may give any number of roots up to their real roots.
TEST_P(BothFamilies, FamilyTable) {
  const bool habicht = GetParam();
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    SCOPED_TRACE(fc->label);
    double biggest = 1.0, tol = 1e-9;
    for (int i = 0; i < fc->realCount + fc->pairCount; ++i)
      biggest = std::fmax(biggest, std::hypot(fc->roots[i].re, fc->roots[i].im));
    for (int i = 0; i < fc->realCount; ++i) {
      const polytest::FamilyRoot& r = fc->roots[i];
      if (r.re != 0.0) tol = std::fmin(tol, std::fabs(r.re) / 16);
      if (i > 0 && r.cluster != fc->roots[i - 1].cluster) {
        const polytest::FamilyCluster& below = fc->ClusterOf(fc->roots[i - 1]);
        tol = std::fmin(tol, (fc->ClusterOf(r).lo - below.hi) / 16);
      }
    }
    const double bound = std::ldexp(1.0, std::ilogb(biggest) + 2);
    const std::vector<double> c = fc->Coefficients();
    const Result r = Solve(habicht, c, -bound, bound, tol);
    ASSERT_GE(r.n, 0);
    int distinct = 0;  // decided clusters hold one simple real root each
    for (int k = 0; k < fc->clusterCount; ++k) distinct += fc->clusters[k].minReal == 1 ? 1 : 0;
    if (fc->CountDecided()) {
      EXPECT_EQ(r.n, distinct - MergedPairs(fc->label));
    } else {
      int most = 0;
      for (int k = 0; k < fc->clusterCount; ++k) most += fc->clusters[k].maxReal;
      EXPECT_LE(r.n, most);
    }
    for (double x : r.roots) {
      bool near = false;
      for (int i = 0; i < fc->realCount; ++i) {
        const double slack = 4 * fc->roots[i].radius + 2 * tol;
        near = near || (x >= fc->roots[i].re - slack && x <= fc->roots[i].re + slack);
      }
      for (int k = 0; k < fc->clusterCount; ++k) {
        const polytest::FamilyCluster& cl = fc->clusters[k];
        near = near || (cl.maxReal > 0 && x >= cl.lo - 2 * tol && x <= cl.hi + 2 * tol);
      }
      EXPECT_TRUE(near) << x;
      EXPECT_TRUE(PolynomialBearsRootOut(c, x, tol)) << x;
    }
  }
}

// The merged pairs of the table come apart with a division tolerance of 1e-15.
TEST_P(BothFamilies, FamilyTableMergedPairsSplitAtTightDivisionTolerance) {
  const double saved = P::GetDivisionTolerance();
  P::SetDivisionTolerance(1e-15);
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (MergedPairs(fc->label) == 0) continue;
    SCOPED_TRACE(fc->label);
    const Result r = Solve(GetParam(), fc->Coefficients(), -64, 64, 1e-10);
    EXPECT_EQ(r.n, fc->realCount);
  }
  P::SetDivisionTolerance(saved);
}

// The cases reported against the counts: roots lost where magnitudes or
// coefficients span a wide range, a pair lost on [0, 1], and roots reported
// where p is far from zero.
TEST_P(BothFamilies, WideRangesAndSpuriousRoots) {
  const bool habicht = GetParam();
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b, tol;
    std::vector<double> want;
    double slack;  // relative
  } cases[] = {
      {"roots 1e-9, 1, 1e9", orvtest::FromRealRoots({1e-9, 1, 1e9}), -2e9, 2e9, 1e-11, {1e-9, 1, 1e9}, 1e-12},
      {"roots 1e-20, 1, 1e20", orvtest::FromRealRoots({1e-20, 1, 1e20}), -2e20, 2e20, 1e-22, {1e-20, 1, 1e20}, 1e-12},
      {"(1e-8 x + 1)(x-1)(x-2)(x-3) on [-4, 4]",
       orvtest::Multiply({1e-8, 1}, orvtest::FromRealRoots({1, 2, 3})),
       -4,
       4,
       1e-9,
       {1, 2, 3},
       0},
      {"(1e-100 x + 1)(x-1)(x-2)(x-3) on [-4, 4]",
       orvtest::Multiply({1e-100, 1}, orvtest::FromRealRoots({1, 2, 3})),
       -4,
       4,
       1e-9,
       {1, 2, 3},
       0},
      {"(1e-300 x + 1)(x-1)(x-2)(x-3) on [-4, 4]",
       orvtest::Multiply({1e-300, 1}, orvtest::FromRealRoots({1, 2, 3})),
       -4,
       4,
       1e-9,
       {1, 2, 3},
       0},
      {"(1e-16 x + 1)(x-1)(x-2)(x-3) on [-2e16, 4]",
       orvtest::Multiply({1e-16, 1}, orvtest::FromRealRoots({1, 2, 3})),
       -2e16,
       4,
       1e-9,
       {-1e16, 1, 2, 3},
       1e-15},
      {"(x-0.1)(x+0.9)x(x-0.9) + 1e-14 x^5 on [-2e14, 1]",
       orvtest::Multiply({1e-14, 1}, orvtest::FromRealRoots({0.1, -0.9, 0, 0.9})),
       -2e14,
       1,
       1e-9,
       {-1e14, -0.9, 0.1, 0.9, 0},
       1e-6},
      {"t^6 - 2(4t - 1)^2 on [0, 1]",
       {1, 0, 0, 0, -32, 16, -2},
       0,
       1,
       1e-9,
       {0.24732556504014986, 0.25285795151411605},
       1e-8},
      {"x^2 + x + 1e308 on [-1, 1]", {1, 1, 1e308}, -1, 1, 1e-9, {}, 0},
      {"x^2 + 1e200 x + 1 on [-1, 1]", {1, 1e200, 1}, -1, 1, 1e-9, {-1e-200}, 0},
      {"x^2 + 1e200 x + 1 on [-2e200, 1]", {1, 1e200, 1}, -2e200, 1, 1e-9, {-1e200, -1e-200}, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result r = Solve(habicht, c.p, c.a, c.b, c.tol);
    ASSERT_EQ(r.n, static_cast<int>(c.want.size()));
    for (int i = 0; i < r.n; ++i) EXPECT_NEAR(r.roots[i], c.want[i], c.slack * std::fabs(c.want[i]) + 2 * c.tol);
  }
  // 1e300 x^3 + 8 x^2 - 1e-300: the power-of-two scaling to the unit range
  // used to push the constant term to zero, and the scaled polynomial then
  // had a root at 0 that p does not have; the one root, near 1e-200, must lie
  // in (r - tolerance, r].
  {
    const std::vector<double> p{1e300, 8, 0, -1e-300};
    const Result r = Solve(habicht, p, -0.0078125, 0.0078125, 1e-9);
    ASSERT_EQ(r.n, 1);
    EXPECT_GE(r.roots[0], 1e-200);
    EXPECT_LE(r.roots[0], 1e-9 + 1e-200);
    EXPECT_TRUE(PolynomialBearsRootOut(p, r.roots[0], 1e-9));
  }
  // A degree-10 polynomial without a real root, at least 81 on [-2, 2].
  std::vector<double> noReal{1};
  for (int k = 0; k < 5; ++k)
    noReal = orvtest::Multiply(noReal, {1, -6 * std::cos(3.141592653589793 * (2 * k + 1) / 11), 9});
  for (double t : {1e-9, 1e-6, 1e-3}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Solve(habicht, noReal, -2, 2, t).n, 0);
  }
}

// Random polynomials from coefficients over many magnitudes: whatever is
// reported is borne out by p (a sign change within the tolerance below the
// root, or a value within p's rounding and division-tolerance band).
TEST_P(BothFamilies, NoRootWhereThePolynomialIsNotZero) {
  std::mt19937 gen(77);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> e(-60, 60);
  for (int t = 0; t < 400; ++t) {
    std::vector<double> p(2 + t % 11);
    for (double& c : p) c = std::ldexp(u(gen), e(gen));
    if (p.back() == 0.0) p.back() = 1.0;
    const double tol = std::ldexp(1.0, -10 - t % 30);
    const Result r = Solve(GetParam(), p, -16, 16, tol, t % 4, t % 5 == 0);
    ASSERT_GE(r.n, 0);
    for (double x : r.roots) EXPECT_TRUE(PolynomialBearsRootOut(p, x, tol)) << "trial " << t << " root " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, BothFamilies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Habicht" : "Sturm");
                         });

}  // namespace
