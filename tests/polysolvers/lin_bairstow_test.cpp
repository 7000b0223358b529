// Lin-Bairstow factor extraction.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"
#include "polysolvers/random15.h"
#include "rpoly/family_checks.h"

using P = PolynomialSolversUnivariate;

namespace {

TEST(LinBairstowSolve, RealRootsByConstruction) {
  struct Case {
    const char* label;
    std::vector<double> poly;
    std::vector<double> real;  // expected real roots, with repetition, ascending
    double accuracy;
  } cases[] = {
      {"3x + 6", {3, 6}, {-2}, 0},
      {"2x^2 - 4x + 2: double root twice", {2, -4, 2}, {1, 1}, 0},
      {"x^2 + 1", {1, 0, 1}, {}, 0},
      {"(x-1)(x-2)(x-3)", orvtest::FromRealRoots({1, 2, 3}), {1, 2, 3}, 1e-9},
      {"(x-1)(x-2)(x-3)(x-4)", orvtest::FromRealRoots({1, 2, 3, 4}), {1, 2, 3, 4}, 1e-9},
      {"-2(x+3)(x+1)(x-0.5)(x-2)(x-4)(x^2+1)",
       orvtest::Multiply(orvtest::FromRealRoots({-3, -1, 0.5, 2, 4}, -2), {1, 0, 1}),
       {-3, -1, 0.5, 2, 4},
       1e-8},
      {"(x^2+2x+5)(x-7)(x+0.25)(x^2-9)",
       orvtest::Multiply(orvtest::FromRealRoots({7, -0.25, 3, -3}), {1, 2, 5}),
       {-3, -0.25, 3, 7},
       1e-8},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int degree = static_cast<int>(c.poly.size()) - 1;
    std::vector<double> roots(degree + 1, -777.0);
    double tol = 1e-12;
    const int n = P::LinBairstowSolve(c.poly.data(), degree, roots.data(), tol);
    ASSERT_EQ(n, static_cast<int>(c.real.size()));
    EXPECT_EQ(roots[degree], -777.0);  // nothing past the stated room
    const std::vector<double> got = polytest::Sorted(std::vector<double>(roots.begin(), roots.begin() + n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], c.real[i], c.accuracy);
  }
}

// The documented working-array contents after a solve.
TEST(LinBairstowSolve, WorkingArrayAndOrder) {
  double linear[2] = {3, 6};
  double root;
  double tol = 1e-12;
  ASSERT_EQ(P::LinBairstowSolve(linear, 1, &root, tol), 1);
  EXPECT_EQ(linear[0], 3);
  EXPECT_EQ(linear[1], 2);

  // x^3 - 6x^2 + 11x - 6: the factor x^2 - 3x + 2 is extracted first, then the
  // linear remainder x - 3 gives 3.
  double cubic[4] = {1, -6, 11, -6};
  double roots[3];
  ASSERT_EQ(P::LinBairstowSolve(cubic, 3, roots, tol), 3);
  EXPECT_NEAR(roots[0], 1, 1e-12);
  EXPECT_NEAR(roots[1], 2, 1e-12);
  EXPECT_NEAR(roots[2], 3, 1e-12);
  EXPECT_EQ(cubic[0], 1);
  EXPECT_NEAR(cubic[1], -3, 1e-12);
  EXPECT_NEAR(cubic[2], -3, 1e-12);
  EXPECT_NEAR(cubic[3], 2, 1e-12);
  EXPECT_EQ(tol, 1e-12);  // converged long before the first relaxation
}

// (x - 1)^3: Newton converges only linearly to the triple root, so the
// iteration passes 200 steps and the caller's tolerance comes back relaxed.
TEST(LinBairstowSolve, SlowFactorRelaxesTolerance) {
  std::srand(1);
  double c[4] = {1, -3, 3, -1};
  double roots[3];
  double tol = 1e-12;
  const int n = P::LinBairstowSolve(c, 3, roots, tol);
  EXPECT_GE(tol, 4e-12);
  ASSERT_GE(n, 1);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(roots[i], 1, 1e-2);
}

// A tolerance of 1 or more runs no iteration: the polynomial is deflated by
// x^2 (r = s = 0), a well-defined quotient rather than unset memory.
TEST(LinBairstowSolve, LooseToleranceDeflatesByStartingFactor) {
  for (double loose : {1.0, 2.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(loose);
    double c[4] = {1, -6, 11, -6};
    double roots[3];
    double tol = loose;
    ASSERT_EQ(P::LinBairstowSolve(c, 3, roots, tol), 3);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], -6);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 0);
    EXPECT_EQ(roots[0], 0);
    EXPECT_EQ(roots[1], 0);
    EXPECT_EQ(roots[2], 6);
  }
}

TEST(LinBairstowSolve, InvalidInputChangesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    int degree;
    double lead;
    double tol;
  } cases[] = {
      {"zero leading coefficient", 3, 0.0, 1e-9},
      {"leading coefficient below the underflow threshold", 3, 1e-308, 1e-9},
      {"degree 0", 0, 1.0, 1e-9},
      {"negative degree", -2, 1.0, 1e-9},
      {"zero tolerance", 3, 1.0, 0.0},
      {"negative tolerance", 3, 1.0, -1.0},
      {"NaN tolerance", 3, 1.0, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double coeffs[4] = {c.lead, -6, 11, -6};
    double roots[3] = {-777, -777, -777};
    double tol = c.tol;
    EXPECT_EQ(P::LinBairstowSolve(coeffs, c.degree, roots, tol), 0);
    EXPECT_EQ(coeffs[0], c.lead);
    EXPECT_EQ(coeffs[1], -6);
    EXPECT_EQ(coeffs[3], -6);
    EXPECT_EQ(roots[0], -777);
  }
}

// NaN or infinite coefficients: no root, nothing changed, no write past the
// room of `degree` roots.
TEST(LinBairstowSolve, NonFiniteCoefficientsEnd) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    for (int at = 1; at <= 5; ++at) {
      double c[6] = {1, 2, 3, 4, 5, 6};
      c[at] = bad;
      double roots[6] = {0, 0, 0, 0, 0, -777};
      double tol = 1e-12;
      const int n = P::LinBairstowSolve(c, 5, roots, tol);
      EXPECT_EQ(n, 0);
      EXPECT_EQ(roots[5], -777);
      EXPECT_EQ(c[0], 1);
      EXPECT_EQ(tol, 1e-12);
    }
  }
}

// Every family of the mpmath table (all degrees): where the rounded
// coefficients decide the count it is right, every root lies in a real
// cluster, decided simple roots within a few radii; -1 only where the count
// is undecided. rand() is seeded for a reproducible run.
TEST(LinBairstowSolve, FamiliesAgainstTheTable) {
  int checked = 0;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    SCOPED_TRACE(fc->label);
    std::srand(1);
    std::vector<double> c = fc->Coefficients();
    std::vector<double> roots(fc->degree + 1, 0.0);
    double tol = 1e-12;
    const int n = P::LinBairstowSolve(c.data(), fc->degree, roots.data(), tol);
    // A quadratic factor x^2 - r x - s around a root beyond 1e154 overflows
    // (s ~ r^2): there the documented failure -1 is the answer.
    bool huge = false;
    for (int k = 0; k < fc->realCount + fc->pairCount; ++k)
      huge = huge || std::hypot(fc->roots[k].re, fc->roots[k].im) > 1e154;
    if (fc->CountDecided() && !(huge && n == -1)) {
      ASSERT_EQ(n, familycheck::LeastRealCount(*fc));
    } else if (n < 0) {
      continue;
    }
    roots.resize(n);
    familycheck::ExpectRootsMatch(*fc, roots);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// (x - 17)(x - 31)(x - 95): Newton's steps towards zeros of that size exceed
// the step cap of 10 and were all replaced by random ones; the iteration
// relaxed its tolerance to 0.069 and handed back -3.2379 and 2.2941. Now the
// factor converges on the rescaled polynomial, the tolerance untouched.
TEST(LinBairstowSolve, LargeRootsConvergeWithoutRelaxing) {
  for (unsigned seed : {1u, 2u, 3u, 12345u}) {
    SCOPED_TRACE(seed);
    std::srand(seed);
    std::vector<double> c = orvtest::FromRealRoots({17, 31, 95});
    double roots[3];
    double tol = 1e-12;
    ASSERT_EQ(P::LinBairstowSolve(c.data(), 3, roots, tol), 3);
    EXPECT_EQ(tol, 1e-12);
    const std::vector<double> got = polytest::Sorted(std::vector<double>(roots, roots + 3));
    EXPECT_NEAR(got[0], 17, 1e-12 * 17);
    EXPECT_NEAR(got[1], 31, 1e-12 * 31);
    EXPECT_NEAR(got[2], 95, 1e-12 * 95);
  }
}

// Roots k * 1e40: the plain iteration overflowed into NaN factors (two roots
// 0 came back); x^2 + 1e200 x + 1 overflowed its discriminant (infinite
// roots).
TEST(LinBairstowSolve, HugeMagnitudesStayFinite) {
  std::srand(1);
  std::vector<double> p{1.0};
  for (int k = 1; k <= 6; ++k) p = orvtest::Multiply(p, {1.0, -k * 1e40});
  double roots[6];
  double tol = 1e-12;
  ASSERT_EQ(P::LinBairstowSolve(p.data(), 6, roots, tol), 6);
  const std::vector<double> got = polytest::Sorted(std::vector<double>(roots, roots + 6));
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(got[k - 1] / 1e40, k, 1e-9 * k);

  double q[3] = {1.0, 1e200, 1.0};
  double r[2];
  tol = 1e-12;
  ASSERT_EQ(P::LinBairstowSolve(q, 2, r, tol), 2);
  const std::vector<double> qr = polytest::Sorted(std::vector<double>(r, r + 2));
  EXPECT_EQ(qr[0], -1e200);
  EXPECT_NEAR(qr[1], -1e-200, 1e-215);
}

// The Kameny polynomial with c = 10: the factors come out relaxed and wrong;
// the simultaneous refinement recovers the three real roots, and the pair
// 0.1732 +- 1.08e-4 i is not written.
TEST(LinBairstowSolve, UnconfirmedFactorsAreRefinedTogether) {
  std::srand(1);
  double c = 10.0;
  double p[10] = {c * c, 0, 0, 0, 0, c * c * c * c, 0, -6 * c * c, 0, 9};
  double roots[9];
  double tol = 1e-12;
  ASSERT_EQ(P::LinBairstowSolve(p, 9, roots, tol), 3);
  for (int i = 0; i < 3; ++i) EXPECT_LT(roots[i], 0.0) << roots[i];
}

// Values 0 ... 32767 whatever RAND_MAX is, spread over the whole range.
TEST(LinBairstowSolve, RandomValuesCoverFifteenBits) {
  std::srand(7);
  int lo = 32767, hi = 0;
  long sum = 0;
  const int draws = 200000;
  for (int i = 0; i < draws; ++i) {
    const int v = orv::RandomUpTo32767();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
    sum += v;
  }
  EXPECT_LT(lo, 16);
  EXPECT_GT(hi, 32767 - 16);
  EXPECT_NEAR(static_cast<double>(sum) / draws, 16383.5, 100.0);
}

}  // namespace
