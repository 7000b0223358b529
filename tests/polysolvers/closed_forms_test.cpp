// Closed forms of degrees 1 to 3.
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"
#include "polysolvers/closed_family_check.h"

using P = PolynomialSolversUnivariate;

namespace {

constexpr double kUnset = -777.0;  // marks outputs that must stay untouched
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SolveLinear, StatusCodesAndRoot) {
  struct Case {
    const char* label;
    double a, b;
    int status, count;
    double x;
  } cases[] = {
      {"0x + 0: every x", 0, 0, -1, 0, kUnset},
      {"0x + 5: no solution", 0, 5, 0, 0, kUnset},
      {"2x - 3", 2, -3, 1, 1, 1.5},
      {"-4x + 0", -4, 0, 1, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double x = kUnset;
    int count = -5;
    EXPECT_EQ(P::SolveLinear(c.a, c.b, &x, &count), c.status);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(x, c.x);
    const double* rec = P::SolveLinear(c.a, c.b);
    EXPECT_EQ(rec[0], c.count);
    EXPECT_EQ(rec[1], c.count == 1 ? c.x : 0.0);
    EXPECT_EQ(rec[2], c.status);
  }
}

TEST(SolveQuadratic, ScalarForm) {
  struct Case {
    const char* label;
    double a, b, c;
    int status;
    double x1, x2;  // kUnset: not written
  } cases[] = {
      {"x^2 - 4", 1, 0, -4, 2, -2, 2},
      {"2x^2 - 3x + 1: larger root first", 2, -3, 1, 2, 1, 0.5},
      {"(x - 1)^2", 1, -2, 1, 1, 1, 1},
      {"x^2 + 2x + 5: complex", 1, 2, 5, -2, kUnset, kUnset},
      {"0x^2 + 0x + 0", 0, 0, 0, -1, kUnset, kUnset},
      {"0x^2 + 0x + 3", 0, 0, 3, 0, kUnset, kUnset},
      {"0x^2 + 0x + NaN", 0, 0, kNaN, 0, kUnset, kUnset},
      {"0x^2 + 2x - 4: linear", 0, 2, -4, 1, 2, kUnset},
      {"NaN discriminant reads as complex", 1, kNaN, 1, -2, kUnset, kUnset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double x1 = kUnset, x2 = kUnset;
    int count = -5;
    const int status = P::SolveQuadratic(c.a, c.b, c.c, &x1, &x2, &count);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(count, status > 0 ? status : 0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(x2, c.x2);
  }
}

TEST(SolveQuadratic, ZeroDoubleRootAndCancellation) {
  // x^2: q = 0, x1 = -0.0, x2 = +0.0; equal, so one root.
  double x1 = kUnset, x2 = kUnset;
  int count = 0;
  EXPECT_EQ(P::SolveQuadratic(1, 0, 0, &x1, &x2, &count), 1);
  EXPECT_TRUE(std::signbit(x1));
  EXPECT_FALSE(std::signbit(x2));

  // x^2 - 1e8 x + 1: the small root 1/x1 keeps full relative accuracy, where
  // the textbook (-b - sqrt(disc)) / 2a would lose about half its digits.
  EXPECT_EQ(P::SolveQuadratic(1, -1e8, 1, &x1, &x2, &count), 2);
  EXPECT_DOUBLE_EQ(x1, 1e8);
  EXPECT_NEAR(x2, 1e-8, 1e-8 * 4e-16);
}

TEST(SolveQuadratic, ArrayFormWithMultiplicities) {
  struct Case {
    const char* label;
    double c[3];
    int status;
    std::vector<double> roots;
    std::vector<int> mult;
  } cases[] = {
      {"(x - 1)^2", {1, -2, 1}, 1, {1}, {2}},
      {"(x - 1)(x - 2) ascending", {1, -3, 2}, 2, {1, 2}, {1, 1}},
      {"-(x - 1)(x - 2): descending for a negative lead", {-1, 3, -2}, 2, {2, 1}, {1, 1}},
      {"x^2 + 1", {1, 0, 1}, 0, {}, {}},
      {"all zero", {0, 0, 0}, -1, {}, {}},
      {"constant 5", {0, 0, 5}, 0, {}, {}},
      {"2x - 4", {0, 2, -4}, 1, {2}, {1}},
      {"NaN", {1, kNaN, 0}, 0, {}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    double roots[2] = {kUnset, kUnset};
    int mult[2] = {-9, -9};
    ASSERT_EQ(P::SolveQuadratic(c.c, roots, mult), c.status);
    for (int i = 0; i < 2; ++i) {
      if (i < static_cast<int>(c.roots.size())) {
        EXPECT_EQ(roots[i], c.roots[i]);
        EXPECT_EQ(mult[i], c.mult[i]);
      } else {
        EXPECT_EQ(roots[i], kUnset);
        EXPECT_EQ(mult[i], -9);
      }
    }
  }
}

TEST(SolveQuadratic, PointerFormRecord) {
  const double* first = P::SolveQuadratic(1, 0, -4);
  EXPECT_EQ(first[0], 2);
  EXPECT_EQ(first[1], -2);
  EXPECT_EQ(first[2], 2);
  EXPECT_EQ(first[3], 2);
  // The same record, overwritten; complex roots leave both roots reading 0.
  const double* second = P::SolveQuadratic(1, 2, 5);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[1], 0);
  EXPECT_EQ(second[2], 0);
  EXPECT_EQ(second[3], -2);
}

// Cubics built from their roots: every root found, distinct ones first.
TEST(SolveCubic, RealRootsByConstruction) {
  struct Case {
    const char* label;
    double lead;
    std::vector<double> roots;  // with repetition
    int status;
  } cases[] = {
      {"(x-1)(x-2)(x-3)", 1, {1, 2, 3}, 3},
      {"2(x+4)(x-0.5)(x-7)", 2, {-4, 0.5, 7}, 3},
      {"-3(x-10)(x+10)(x-1)", -3, {10, -10, 1}, 3},
      {"(x-1)^3: triple root", 1, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<double> k = orvtest::FromRealRoots(c.roots, c.lead);
    double x[3] = {kUnset, kUnset, kUnset};
    int count = 0;
    const int status = P::SolveCubic(k[0], k[1], k[2], k[3], &x[0], &x[1], &x[2], &count);
    ASSERT_EQ(status, c.status);
    EXPECT_EQ(count, status);
    std::set<double> want(c.roots.begin(), c.roots.end());
    std::vector<double> got(x, x + count);
    got = polytest::Sorted(got);
    ASSERT_EQ(got.size(), want.size());
    size_t i = 0;
    for (double w : want) EXPECT_NEAR(got[i++], w, 1e-12 * (1 + std::fabs(w)));
  }
  // Order of the trigonometric form: the cos(theta/3) root first, unsorted.
  double x1, x2, x3;
  int count;
  ASSERT_EQ(P::SolveCubic(1, -6, 11, -6, &x1, &x2, &x3, &count), 3);
  EXPECT_NEAR(x1, 1, 1e-12);
  EXPECT_NEAR(x2, 3, 1e-12);
  EXPECT_NEAR(x3, 2, 1e-12);
}

TEST(SolveCubic, ComplexPairByConstruction) {
  struct Case {
    const char* label;
    double real, re, im;  // (x - real)(x^2 - 2 re x + re^2 + im^2)
  } cases[] = {
      {"x^3 - 8", 2, -1, std::sqrt(3.0)},
      {"x^3 + 8", -2, 1, -std::sqrt(3.0)},
      {"(x - 1)(x^2 - 4x + 13)", 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<double> k = orvtest::Multiply({1, -c.real}, {1, -2 * c.re, c.re * c.re + c.im * c.im});
    double x1, x2, x3;
    int count = 0;
    ASSERT_EQ(P::SolveCubic(k[0], k[1], k[2], k[3], &x1, &x2, &x3, &count), -3);
    EXPECT_EQ(count, 1);
    EXPECT_NEAR(x1, c.real, 1e-12);
    EXPECT_NEAR(x2, c.re, 1e-12);
    EXPECT_NEAR(std::fabs(x3), std::fabs(c.im), 1e-12);
  }
  double x1, x2, x3;
  int count;
  // x^3 - 8 and x^3 + 8: the sign of the imaginary part follows the formula.
  P::SolveCubic(1, 0, 0, -8, &x1, &x2, &x3, &count);
  EXPECT_GT(x3, 0);
  P::SolveCubic(1, 0, 0, 8, &x1, &x2, &x3, &count);
  EXPECT_LT(x3, 0);
}

TEST(SolveCubic, QuadraticFallbackAndRecord) {
  double x1, x2, x3 = kUnset;
  int count;
  ASSERT_EQ(P::SolveCubic(0, 1, -3, 2, &x1, &x2, &x3, &count), 2);
  EXPECT_EQ(x1, 2);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(x3, kUnset);
  EXPECT_EQ(P::SolveCubic(0, 0, 0, 0, &x1, &x2, &x3, &count), -1);

  const double* rec = P::SolveCubic(1, -6, 11, -6);
  EXPECT_EQ(rec[0], 3);
  EXPECT_EQ(rec[4], 3);
  EXPECT_EQ(P::SolveCubic(0, 1, -3, 2), rec);
  EXPECT_EQ(rec[0], 2);
  EXPECT_EQ(rec[1], 2);
  EXPECT_EQ(rec[2], 1);
  EXPECT_EQ(rec[3], 0);  // reset, not written by the quadratic path
  EXPECT_EQ(rec[4], 2);
}

// x^3 - 3k^2 x + 2k^3 = (x - k)^2 (x + 2k) with k = 1e-53: R^2 and Q^3 are
// subnormal, so the rounded R / sqrt(Q^3) exceeds 1 (about 1 + 6e-7) and an
// unclamped acos would turn all three real roots into NaNs.
TEST(SolveCubic, ClampedCosineKeepsRootsReal) {
  const double k = 1e-53;
  double x1, x2, x3;
  int count;
  const int status = P::SolveCubic(1, 0, -3 * k * k, 2 * k * k * k, &x1, &x2, &x3, &count);
  ASSERT_GE(status, 1);
  const double xs[3] = {x1, x2, x3};
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(std::isfinite(xs[i]));
    const double d = std::fmin(std::fabs(xs[i] - k), std::fabs(xs[i] + 2 * k));
    EXPECT_LT(d, 1e-3 * k) << xs[i];
  }
  EXPECT_NEAR(std::fmin(x1, std::fmin(x2, x3)), -2 * k, 1e-3 * k);
}

// Each thread has its own records: concurrent callers never see each other's
// results, and each sees one stable address.
TEST(PointerForms, ThreadLocalRecords) {
  struct Seen {
    const double* lin = nullptr;
    const double* quad = nullptr;
    const double* cub = nullptr;
    int failures = 0;
  };
  auto work = [](double base, Seen* seen) {
    for (int i = 0; i < 20000; ++i) {
      const double r = base + i;
      const double* lin = P::SolveLinear(1.0, -r);
      const double* quad = P::SolveQuadratic(1.0, -2.0 * r, r * r - 1.0);
      const double* cub = P::SolveCubic(1.0, -r, 0.0, 0.0);
      if (i == 0) {
        seen->lin = lin;
        seen->quad = quad;
        seen->cub = cub;
      }
      if (lin != seen->lin || quad != seen->quad || cub != seen->cub) ++seen->failures;
      // Re-read after the other calls of this thread: still this thread's values.
      if (lin[1] != r || lin[0] != 1.0) ++seen->failures;
      if (quad[3] != 2.0 || std::fabs(quad[1] + quad[2] - 2.0 * r) > 1e-9 * std::fabs(r)) ++seen->failures;
      if (cub[0] < 1.0) ++seen->failures;
    }
  };
  Seen a, b;
  std::thread ta(work, 1000.0, &a);
  std::thread tb(work, -500000.0, &b);
  ta.join();
  tb.join();
  EXPECT_EQ(a.failures, 0);
  EXPECT_EQ(b.failures, 0);
  EXPECT_NE(a.lin, b.lin);
  EXPECT_NE(a.quad, b.quad);
  EXPECT_NE(a.cub, b.cub);
}

TEST(DivisionTolerance, LoadValueAndAccessors) {
  const double saved = P::GetDivisionTolerance();
  EXPECT_EQ(saved, 1e-08);
  P::SetDivisionTolerance(-3.0);  // stored unchecked
  EXPECT_EQ(P::GetDivisionTolerance(), -3.0);
  P::SetDivisionTolerance(saved);
}

// ---- the hard families against their mpmath truth

polytest::Reported ScalarQuadraticRoots(const double* c) {
  polytest::Reported got;
  double x1, x2;
  int count = 0;
  const int status = P::SolveQuadratic(c[0], c[1], c[2], &x1, &x2, &count);
  if (status == 1) got.Add(x1, c[0] != 0.0 ? 2 : 1);
  if (status == 2) {
    got.Add(x1);
    got.Add(x2);
  }
  return got;
}

polytest::Reported ArrayQuadraticRoots(const double* c) {
  polytest::Reported got;
  double k[3] = {c[0], c[1], c[2]}, roots[2];
  int mult[2];
  const int n = P::SolveQuadratic(k, roots, mult);
  for (int i = 0; i < n; ++i) got.Add(roots[i], mult[i]);
  return got;
}

// degree: 3, or 2 for c[0] = 0. Distinct roots are reported; a repeated one
// gets what the others leave of the degree.
polytest::Reported CubicRoots(const double* c, int degree) {
  polytest::Reported got;
  double x[3];
  int count = 0;
  const int status = P::SolveCubic(c[0], c[1], c[2], c[3], &x[0], &x[1], &x[2], &count);
  if (status == -3) {
    got.Add(x[0]);
  } else {
    for (int i = 0; i < status; ++i) got.Add(x[i], i == status - 1 ? degree - (status - 1) : 1);
  }
  return got;
}

// Quadratics: the scalar and the array form, on every quadratic of the table
// (overflowing discriminants, roots 1e-8 and 1e8, complex pairs).
TEST(SolveQuadratic, FamilyTable) {
  for (const polytest::FamilyCase* fc : polytest::FamilyCasesOfDegree(2, 2, false)) {
    SCOPED_TRACE(fc->label);
    {
      SCOPED_TRACE("scalar form");
      polytest::CheckAgainstFamily(*fc, ScalarQuadraticRoots(fc->coeffs));
    }
    {
      SCOPED_TRACE("array form");
      polytest::CheckAgainstFamily(*fc, ArrayQuadraticRoots(fc->coeffs));
    }
  }
}

// Roots by construction where b^2 or 4ac leaves the double range, and the
// cancelling textbook root: both forms must give every root to a few ulps.
TEST(SolveQuadratic, NoOverflowNoCancellation) {
  struct Case {
    const char* label;
    double a, b, c;
    double lo, hi;  // the roots, lo < hi
  } cases[] = {
      // (x + 1e200)(x + 1e-200) rounds to x^2 + 1e200 x + 1.
      {"x^2 + 1e200 x + 1", 1, 1e200, 1, -1e200, -1e-200},
      {"2^1000 (x - 1)(x - 2)", 0x1p1000, -3 * 0x1p1000, 2 * 0x1p1000, 1, 2},
      {"2^-1060 (x - 1)(x - 2): subnormal coefficients", 0x1p-1060, -3 * 0x1p-1060, 2 * 0x1p-1060, 1, 2},
      {"4 (x - 2^510)(x + 2^510): 4ac overflows", 4, 0, -0x1p1022, -0x1p510, 0x1p510},
      {"(x - 2^-520)(x - 2^-519): b^2 and 4ac underflow", 1, -3 * 0x1p-520, 0x1p-1039, 0x1p-520, 0x1p-519},
      {"2^-1000 x^2 - 2^1000: roots +-2^1000", 0x1p-1000, 0, -0x1p1000, -0x1p1000, 0x1p1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double x1 = kUnset, x2 = kUnset;
    int count = 0;
    ASSERT_EQ(P::SolveQuadratic(c.a, c.b, c.c, &x1, &x2, &count), 2);
    const double slo = std::fmin(x1, x2), shi = std::fmax(x1, x2);
    EXPECT_NEAR(slo, c.lo, std::fabs(c.lo) * 4e-16);
    EXPECT_NEAR(shi, c.hi, std::fabs(c.hi) * 4e-16);
    double k[3] = {c.a, c.b, c.c}, roots[2];
    int mult[2];
    ASSERT_EQ(P::SolveQuadratic(k, roots, mult), 2);
    EXPECT_NEAR(roots[0], c.a > 0 ? c.lo : c.hi, std::fabs(c.lo) * 4e-16);
    EXPECT_NEAR(roots[1], c.a > 0 ? c.hi : c.lo, std::fabs(c.hi) * 4e-16);
  }
  // (x - 1e-8)(x - 1e8) in the array form: the textbook small root cancels.
  double k[3] = {1, -(1e8 + 1e-8), 1}, roots[2];
  int mult[2];
  ASSERT_EQ(P::SolveQuadratic(k, roots, mult), 2);
  EXPECT_NEAR(roots[0], 1e-8, 1e-8 * 4e-16);
  EXPECT_NEAR(roots[1], 1e8, 1e8 * 4e-16);
}

// Cubics of the table (and, through a = 0, its quadratics).
TEST(SolveCubic, FamilyTable) {
  for (const polytest::FamilyCase* fc : polytest::FamilyCasesOfDegree(2, 3, false)) {
    SCOPED_TRACE(fc->label);
    double c[4] = {0, 0, 0, 0};
    for (int i = 0; i <= fc->degree; ++i) c[3 - fc->degree + i] = fc->coeffs[i];
    polytest::CheckAgainstFamily(*fc, CubicRoots(c, fc->degree));
  }
}

// Roots spread over many magnitudes, by construction: the right nature and 1e-12 relative
// error on every root, through the cubic formula and its pointer form.
TEST(SolveCubic, RootsSpreadOverManyMagnitudes) {
  struct Case {
    const char* label;
    std::vector<double> roots;
  } cases[] = {
      {"1e6, 1, 1e-6", {1e-6, 1, 1e6}},
      {"1e-9, 1, 1e9", {1e-9, 1, 1e9}},
      {"-1e-10, 1e-10, 1", {-1e-10, 1e-10, 1}},
      {"1e-3, 1e3, 1e5", {1e-3, 1e3, 1e5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The products are rounded; the roots of the rounded cubic differ from
    // the constructed ones by far less than 1e-12 relative for these spreads.
    const std::vector<double> k = orvtest::FromRealRoots(c.roots);
    double x[3];
    int count = 0;
    ASSERT_EQ(P::SolveCubic(k[0], k[1], k[2], k[3], &x[0], &x[1], &x[2], &count), 3);
    const std::vector<double> got = polytest::Sorted({x[0], x[1], x[2]});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.roots[i], std::fabs(c.roots[i]) * 1e-12);
    const double* rec = P::SolveCubic(k[0], k[1], k[2], k[3]);
    EXPECT_EQ(rec[4], 3);
  }
}

}  // namespace
