// Bisection isolation with Sturm and Sturm-Habicht sequences.
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
      {"(x-1)(x-2)(x-3) on [0,4]", polytest::FromRoots({1, 2, 3}), 0, 4, 0, false, {1, 2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], open", polytest::FromRoots({1, 2, 3}), 1, 3, 0, false, {2}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], lower closed", polytest::FromRoots({1, 2, 3}), 1, 3, 1, false, {1, 2}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], upper closed", polytest::FromRoots({1, 2, 3}), 1, 3, 2, false, {2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], both closed", polytest::FromRoots({1, 2, 3}), 1, 3, 3, false, {1, 2, 3}, 2e-9},
      {"(x-1)(x-2)(x-3) on [1,3], other bits ignored", polytest::FromRoots({1, 2, 3}), 1, 3, 4, false, {2}, 2e-9},
      {"(x-1)^2 (x-2): double root once", polytest::FromRoots({1, 1, 2}), 0, 4, 0, false, {1, 2}, 2e-8},
      {"x^2 (x-1)(x+1): zero root last", polytest::FromRoots({0, 0, 1, -1}), -2, 2, 0, false, {-1, 1, 0}, 2e-9},
      {"x(x-3) on [5,6]: zero root outside", polytest::FromRoots({0, 3}), 5, 6, 0, false, {0}, 0},
      {"x on [5,6]", {1, 0}, 5, 6, 0, false, {0}, 0},
      {"x^4 - 1", {1, 0, 0, 0, -1}, -2, 2, 0, false, {-1, 1}, 2e-9},
      {"x^3 + 1", {1, 0, 0, 1}, -2, 2, 0, false, {-1}, 2e-9},
      {"x^3 + 1, square-free", {1, 0, 0, 1}, -2, 2, 0, true, {-1}, 2e-9},
      {"(x^2-1)^2", {1, 0, -2, 0, 1}, -2, 2, 0, false, {-1, 1}, 2e-8},
      {"(x^2-1)^2, square-free", {1, 0, -2, 0, 1}, -2, 2, 0, true, {-1, 1}, 2e-9},
      {"x^2 (x-1)^2 (x-2), square-free with zero root", polytest::FromRoots({0, 0, 1, 1, 2}), -1, 3, 0, true,
       {1, 2, 0}, 2e-9},
      {"(x^2+1)(x-0.5): one real root", polytest::Multiply({1, 0, 1}, {1, -0.5}), -3, 3, 0, false, {0.5}, 2e-9},
      {"(x-1)(x-2) on [5,6]: none", polytest::FromRoots({1, 2}), 5, 6, 0, false, {}, 0},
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
    std::vector<double> p = polytest::FromRoots(real);
    for (int k = 0; k < trial % 3; ++k) p = polytest::Multiply(p, {1, u(gen), 20.0});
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
  const Result r = Solve(GetParam(), polytest::FromRoots({1, 2}, 2), 0, 3, 0.5);
  ASSERT_EQ(r.n, 2);
  EXPECT_GE(r.roots[0], 1);
  EXPECT_LE(r.roots[0], 1.5);
  EXPECT_GE(r.roots[1], 2);
  EXPECT_LE(r.roots[1], 2.5);
}

// The relative division tolerance decides whether a close pair is one
// double root or two roots.
TEST_P(BothFamilies, DivisionToleranceMergesClosePair) {
  const std::vector<double> p = polytest::FromRoots({1, 1 + 1e-4, 2});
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
    const Result r = Solve(habicht, polytest::FromRoots({1, 2, 3}, scale), 0, 4, 1e-9);
    ASSERT_EQ(r.n, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.roots[i], i + 1, 2e-9);
  }
  const std::vector<std::vector<double>> polys = {
      polytest::FromRoots({1, 2, 3}),
      polytest::Multiply(polytest::FromRoots({-2.5, -1, 0.25, 0.5, 1.75, 3}), {1, 1, 5}),
      polytest::FromRoots({-1, -1, 2, 2, 2, 3}),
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
  const std::vector<double> p = polytest::FromRoots(roots);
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
  std::vector<std::vector<double>> polys = {polytest::FromRoots(std::vector<double>(20, 1.0)),
                                            polytest::FromRoots(std::vector<double>(12, -0.5))};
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
      {"(x-1)(x-1.001)(x-3), tol 0.01 on [0,4]", polytest::FromRoots({1, 1.001, 3}), 0, 4, 0.01, {1.0005, 3}},
      {"2^-30 (x+10)^2 (x+1/4)^2 (x-1/2)^2 (x-1)^2 (x-7/4)^2, tol 2^-20 on [-10.5,10.5]",
       {9.3132257461547852e-10, 1.3038516044616699e-08, -5.9371814131736755e-09, -3.1810486689209938e-07,
        1.0120893421117216e-06, -1.2069176591467112e-06, 5.251176844467409e-07, 6.3211700762622058e-08,
        -9.2596565082203597e-08, 4.7111825551837683e-09, 4.4565240386873484e-09},
       -10.5, 10.5, std::ldexp(1.0, -20), {-10, -0.25, 0.5, 1, 1.75}},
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
      {"1e300 x^4 (x+1)(x-1)^2 + 8.5e-7 x^3 on [-5.7,6.2]", {1e300, -1e300, -1e300, 1e300, 8.4939529187977314e-07, 0, 0, 0},
       -5.6875, 6.1875, 6.103515625e-05, {-1, 1, 0}},
      {"x^2 (x-2^-22)(x-1)^2 on [-2,2], tol 2^-20", polytest::FromRoots({0, 0, std::ldexp(1.0, -22), 1, 1}), -2, 2,
       std::ldexp(1.0, -20), {1, 0}},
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
       {15216, 0, 6, -54.96484375, -1.0000000000000001e+300, -8.8981970116529033e+126}, 68.265625, 70436, 3},
      {"96 x^9 + 4.1e123 x^7 + ... + 10 on [-11, 0.043]",
       {96, 0, 4.1315973854102126e+123, 96, 7.1528484113514423e-07, 96, 0, -0.00015974044799804688, 0, 10}, -11,
       0.04296875, 2},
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

INSTANTIATE_TEST_SUITE_P(Families, BothFamilies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Habicht" : "Sturm");
                         });

}  // namespace
