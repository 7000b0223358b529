// Monic cubic and quartic solvers with multiplicities.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"
#include "polysolvers/closed_family_check.h"

using P = PolynomialSolversUnivariate;

namespace {

struct Expected {
  std::vector<double> roots;  // in the order the solver reports them
  std::vector<int> mult;
};

void ExpectRoots(const double* roots, const int* mult, int n, const Expected& e, double tol) {
  ASSERT_EQ(n, static_cast<int>(e.roots.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(roots[i], e.roots[i], tol) << "root " << i;
    EXPECT_EQ(mult[i], e.mult[i]) << "root " << i;
  }
}

TEST(TartagliaCardanSolve, RootsAndMultiplicities) {
  struct Case {
    const char* label;
    double c[3];
    Expected e;
  } cases[] = {
      {"(x-2)(x-1)(x+3): three real, descending", {0, -7, 6}, {{2, 1, -3}, {1, 1, 1}}},
      {"(x-1)(x-2)(x-3): q = 0", {-6, 11, -6}, {{2, 3, 1}, {1, 1, 1}}},
      {"(x-1)^3", {-3, 3, -1}, {{1}, {3}}},
      {"x^3", {0, 0, 0}, {{0}, {3}}},
      {"(x+1)(x-2)^2: double root", {-3, 0, 4}, {{-1, 2}, {1, 2}}},
      {"x^3 - 8: p = 0", {0, 0, -8}, {{2}, {1}}},
      {"x^3 + x: complex factor rejected", {0, 1, 0}, {{0}, {1}}},
      {"x(x-1)(x-2): zero root", {-3, 2, 0}, {{0, 1, 2}, {1, 1, 1}}},
      {"x(x-1)^2: zero root, double factor", {-2, 1, 0}, {{0, 1}, {1, 2}}},
      {"x^2(x-1)", {-1, 0, 0}, {{0, 1}, {2, 1}}},
      {"(x-1)(x^2+1): one real root", {-1, 1, -1}, {{1}, {1}}},
      {"(x+2)(x^2+2x+5): one real root", {4, 9, 10}, {{-2}, {1}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    double roots[3];
    int mult[3];
    const int n = P::TartagliaCardanSolve(c.c, roots, mult, 1e-9);
    ExpectRoots(roots, mult, n, c.e, 1e-9);
  }
}

// Large, nearly double roots: hq / (s * p3) rounds past -1 and acos would give
// NaN. True roots to 16 digits: -256.89756830728483, -256.89756532172976,
// 513.34514850340261.
TEST(TartagliaCardanSolve, ClampedArccosineNearDoubleRoot) {
  double c[3] = {0.44998512561198822, -197757.87933789784, -33878911.140292048};
  const double truth[3] = {-256.89756830728483, -256.89756532172976, 513.34514850340261};
  double roots[3];
  int mult[3];
  const int n = P::TartagliaCardanSolve(c, roots, mult, 1e-9);
  ASSERT_GE(n, 2);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(std::isfinite(roots[i])) << i;
    double d = 1e300;
    for (double t : truth) d = std::fmin(d, std::fabs(roots[i] - t));
    EXPECT_LT(d, 1e-5) << roots[i];
    total += mult[i];
  }
  EXPECT_EQ(total, 3);
}

// t^3 + 1e-3 t + 2e6: sqrt(D) rounds to exactly q/2, so the Cardano term
// u^3 = sqrt(D) - q/2 cancels to 0; the root must still come out finite and
// accurate. Truth: Newton's method in long double from -cbrt(2e6).
TEST(TartagliaCardanSolve, CancelledCardanoTermStaysFinite) {
  double c[3] = {0, 1e-3, 2e6};
  double roots[3];
  int mult[3];
  ASSERT_EQ(P::TartagliaCardanSolve(c, roots, mult, 1e-9), 1);
  long double t = -std::cbrt(2e6L);
  for (int i = 0; i < 8; ++i) t -= (t * t * t + 1e-3L * t + 2e6L) / (3 * t * t + 1e-3L);
  ASSERT_TRUE(std::isfinite(roots[0]));
  EXPECT_NEAR(roots[0], static_cast<double>(t), 1e-12);
}

TEST(FerrariSolve, RootsAndMultiplicities) {
  struct Case {
    const char* label;
    double c[4];
    Expected e;
  } cases[] = {
      {"(x^2-1)(x^2-4): even", {0, -5, 0, 4}, {{1, -1, 2, -2}, {1, 1, 1, 1}}},
      {"(x-1)(x-2)(x-3)(x-4): q = 0, unsorted", {-10, 35, -50, 24}, {{3, 2, 4, 1}, {1, 1, 1, 1}}},
      {"(x-1)(x-2)(x-3)(x-5): resolvent, ascending", {-11, 41, -61, 30}, {{1, 2, 3, 5}, {1, 1, 1, 1}}},
      {"(x-1)^3(x+1)", {-2, 0, 2, -1}, {{-1, 1}, {1, 3}}},
      {"(x-1)^4", {-4, 6, -4, 1}, {{1}, {4}}},
      {"x^3(x+2)", {2, 0, 0, 0}, {{-2, 0}, {1, 3}}},
      {"x(x-1)(x-2)(x-3): zero root last", {-6, 11, -6, 0}, {{2, 3, 1, 0}, {1, 1, 1, 1}}},
      {"x^2(x^2-1)", {0, -1, 0, 0}, {{-1, 1, 0}, {1, 1, 2}}},
      {"x^2(x^2+1)", {0, 1, 0, 0}, {{0}, {2}}},
      {"x^4 - 16", {0, 0, 0, -16}, {{2, -2}, {1, 1}}},
      {"x^4 + 16", {0, 0, 0, 16}, {{}, {}}},
      {"(x^2+1)^2", {0, 2, 0, 1}, {{}, {}}},
      {"x^4", {0, 0, 0, 0}, {{0}, {4}}},
      {"(x^2-1)^2: even, double roots", {0, -2, 0, 1}, {{1, -1}, {2, 2}}},
      {"(x+1)(x-2)(x^2+x+1): resolvent, two real", {-0, -2, -3, -2}, {{-1, 2}, {1, 1}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    double roots[4];
    int mult[4];
    const int n = P::FerrariSolve(c.c, roots, mult, 1e-9);
    ExpectRoots(roots, mult, n, c.e, 1e-8);
  }
}

// y^4 + 3y^2 + 1e-6 y + 1 has no real root. Its resolvent
// z^3 + 6z^2 + 5z - 1e-12 has q^2 = 1e-12 within the tolerance, so the
// tolerant cubic solve reports (0, -5, -1): the chosen root 0 makes q / sqrt(z)
// infinite and the factors would report infinite roots.
TEST(FerrariSolve, DegenerateResolventReportsNoInfiniteRoot) {
  double c[4] = {0, 3, 1e-6, 1};
  double roots[4];
  int mult[4];
  EXPECT_EQ(P::FerrariSolve(c, roots, mult, 1e-9), 0);
}

// (y + 1.84)(y - 1.839996)(y^2 - 4e-6 y + 4e-12 + 0.7744): the two real roots
// nearly cancel, so the resolvent's positive root (y1 + y2)^2 = 1.6e-11 lies
// within the tolerance; the tolerant cubic solve reports only 0, which would
// give q / sqrt(z) = inf. The positive root found by bisection restores both
// real roots.
TEST(FerrariSolve, DegenerateResolventKeepsRealRoots) {
  const double r = -1.84, s = -4e-6, im = 0.88;
  const std::vector<double> k = orvtest::Multiply(orvtest::FromRealRoots({r, -r + s}), {1, s, s * s / 4 + im * im});
  double c[4] = {k[1], k[2], k[3], k[4]};
  double roots[4];
  int mult[4];
  ASSERT_EQ(P::FerrariSolve(c, roots, mult, 1e-9), 2);
  EXPECT_NEAR(roots[0], r, 1e-9);
  EXPECT_NEAR(roots[1], -r + s, 1e-9);
  EXPECT_EQ(mult[0], 1);
  EXPECT_EQ(mult[1], 1);
}

// Random quartics from chosen roots. Every kind, nearly cancelling root pairs
// included, reports only finite roots; where the real roots are well separated
// from each other and the complex ones far from the axis, they are all found
// accurately.
TEST(FerrariSolve, RandomQuarticsByConstruction) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  std::uniform_real_distribution<double> logSmall(-7.0, -1.0);
  auto separated = [](const std::vector<double>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = i + 1; j < v.size(); ++j)
        if (std::fabs(v[i] - v[j]) < 0.3) return false;
    return true;
  };
  int checked = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::vector<double> real;
    std::vector<double> k;
    double im = 1.0;
    const int kind = trial % 4;
    if (kind == 0) {  // four real roots
      real = {u(gen), u(gen), u(gen), u(gen)};
      k = orvtest::FromRealRoots(real);
    } else if (kind == 1) {  // two real roots and a complex pair
      real = {u(gen), u(gen)};
      const double re = u(gen);
      im = 0.1 + std::fabs(u(gen));
      k = orvtest::Multiply(orvtest::FromRealRoots(real), {1, -2 * re, re * re + im * im});
    } else if (kind == 2) {  // two complex pairs
      const double a = u(gen), b = 0.1 + std::fabs(u(gen)), c = u(gen), d = 0.1 + std::fabs(u(gen));
      k = orvtest::Multiply({1, -2 * a, a * a + b * b}, {1, -2 * c, c * c + d * d});
    } else {  // two real roots summing to nearly zero, complex pair near the axis
      const double r = u(gen);
      const double s = std::pow(10.0, logSmall(gen));
      real = {r, -r + s};
      im = 0.2 + std::fabs(u(gen));
      k = orvtest::Multiply(orvtest::FromRealRoots(real), {1, s, s * s / 4 + im * im});
    }
    double c[4] = {k[1], k[2], k[3], k[4]};
    double roots[4];
    int mult[4];
    const int n = P::FerrariSolve(c, roots, mult, 1e-9);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(roots[i])) << "trial " << trial;
    if (kind > 1 || !separated(real) || im < 0.3) continue;
    ++checked;
    ASSERT_EQ(n, static_cast<int>(real.size())) << "trial " << trial;
    const std::vector<double> want = polytest::Sorted(real);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(roots[i], want[i], 1e-6) << "trial " << trial;
  }
  EXPECT_GT(checked, 1000);
}

TEST(FerrariSolve, NonFiniteInputReportsNoRoot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double inputs[][4] = {
      {nan, 1, 2, 3}, {1, nan, 2, 3},  {1, 2, nan, 3},
      {1, 2, 3, nan}, {inf, 1, 2, 3},  {1, -inf, 2, 3},
      {1, 2, inf, 3}, {0, 0, 0, -inf}, {1e300, 1e300, 1e300, 1e300},
  };
  for (const auto& in : inputs) {
    double c[4] = {in[0], in[1], in[2], in[3]};
    double roots[4];
    int mult[4];
    const int n = P::FerrariSolve(c, roots, mult, 1e-9);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(roots[i]));
  }
}

// ---- the hard families against their mpmath truth

// The monic coefficients (leading one dropped) of a table case whose leading
// coefficient is a power of two: the division is exact.
std::vector<double> MonicOf(const polytest::FamilyCase& fc) {
  std::vector<double> c;
  for (int i = 1; i <= fc.degree; ++i) c.push_back(fc.coeffs[i] / fc.coeffs[0]);
  return c;
}

// Tolerance 0: only exact zeros count as zero, so the table's own clusters
// decide the multiplicities.
TEST(TartagliaCardanSolve, FamilyTable) {
  for (const polytest::FamilyCase* fc : polytest::FamilyCasesOfDegree(3, 3, true)) {
    SCOPED_TRACE(fc->label);
    std::vector<double> c = MonicOf(*fc);
    double roots[3];
    int mult[3];
    const int n = P::TartagliaCardanSolve(c.data(), roots, mult, 0.0);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 3);
    polytest::Reported got;
    for (int i = 0; i < n; ++i) got.Add(roots[i], mult[i]);
    polytest::CheckAgainstFamily(*fc, got);
  }
}

// Roots 1e-9, 1 and 1e9 at the default-like tolerance 1e-9: three distinct
// roots to 1e-12 relative, descending as the trigonometric form gives them
// (the formula alone gives 1e9, 0.5, 0.5, two equal "distinct" roots).
TEST(TartagliaCardanSolve, SpreadRootsComeBackDistinct) {
  struct Case {
    const char* label;
    std::vector<double> roots;  // descending
    double tol;
  } cases[] = {
      {"1e9, 1, 1e-9", {1e9, 1, 1e-9}, 1e-9},
      {"1e6, 1, 1e-6", {1e6, 1, 1e-6}, 1e-9},
      // +-1e-10 make c1 and c2 about 1e-20: only a tolerance below that keeps them.
      {"1, 1e-10, -1e-10", {1, 1e-10, -1e-10}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<double> k = orvtest::FromRealRoots(c.roots);
    double coeffs[3] = {k[1], k[2], k[3]}, roots[3];
    int mult[3];
    ASSERT_EQ(P::TartagliaCardanSolve(coeffs, roots, mult, c.tol), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(roots[i], c.roots[i], std::fabs(c.roots[i]) * 1e-12) << i;
      EXPECT_EQ(mult[i], 1);
    }
  }
}

// x (x - 1e-8)(x - 1e8): the zero-root path solves the quadratic factor, whose
// textbook small root cancels.
TEST(TartagliaCardanSolve, ZeroRootFactorKeepsItsSmallRoot) {
  double c[3] = {-(1e8 + 1e-8), 1, 0};
  double roots[3];
  int mult[3];
  ASSERT_EQ(P::TartagliaCardanSolve(c, roots, mult, 1e-12), 3);
  EXPECT_EQ(roots[0], 0.0);
  EXPECT_NEAR(roots[1], 1e-8, 1e-8 * 4e-16);
  EXPECT_NEAR(roots[2], 1e8, 1e8 * 4e-16);
}

TEST(FerrariSolve, FamilyTable) {
  for (const polytest::FamilyCase* fc : polytest::FamilyCasesOfDegree(4, 4, true)) {
    SCOPED_TRACE(fc->label);
    std::vector<double> c = MonicOf(*fc);
    double roots[4];
    int mult[4];
    const int n = P::FerrariSolve(c.data(), roots, mult, 0.0);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 4);
    polytest::Reported got;
    for (int i = 0; i < n; ++i) got.Add(roots[i], mult[i]);
    polytest::CheckAgainstFamily(*fc, got);
  }
}

// Well-conditioned quartics with roots far apart in magnitude, or a close
// pair beside large roots, at tolerance 1e-9: 1e-10 relative.
TEST(FerrariSolve, WellConditionedQuarticsToFullAccuracy) {
  struct Case {
    const char* label;
    double c[4];
    std::vector<double> roots;  // ascending, to 17 digits (mpmath, rounded coefficients)
  } cases[] = {
      {"roots 1.23e-4, 0.123, 123, 1.23e5", {0, 0, 0, 0}, {1.23e-4, 0.123, 123, 1.23e5}},
      // x^4 - 2 (10x - 1)^2 = x^4 - 200 x^2 + 40 x - 2.
      {"x^4 - 2(10x - 1)^2", {0, -200, 40, -2}, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.roots.empty()) {
      const std::vector<double> k = orvtest::FromRealRoots(c.roots);
      for (int i = 0; i < 4; ++i) c.c[i] = k[i + 1];
    } else {
      // Truth from the table (the same rounded coefficients).
      for (const polytest::FamilyCase* fc : polytest::kFamilies)
        if (c.roots.empty() && std::string(fc->family) == "mignotte" && fc->degree == 4)
          for (int i = 0; i < fc->realCount; ++i) c.roots.push_back(fc->roots[i].re);
      ASSERT_EQ(c.roots.size(), 4u);
    }
    double roots[4];
    int mult[4];
    ASSERT_EQ(P::FerrariSolve(c.c, roots, mult, 1e-9), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(roots[i], c.roots[i], std::fabs(c.roots[i]) * 1e-10) << i;
      EXPECT_EQ(mult[i], 1);
    }
  }
}

// A double root that the two quadratic factors each give, a rounding apart,
// is one root of multiplicity 2 within the tolerance.
// (x - 0.1)^2 (x - 0.3)(x - 1.5): the factors give 0.1 twice, 9e-16 apart.
TEST(FerrariSolve, DoubleRootWithinToleranceIsOneRoot) {
  const std::vector<double> k = orvtest::FromRealRoots({0.1, 0.1, 0.3, 1.5});
  double c[4] = {k[1], k[2], k[3], k[4]};
  double roots[4];
  int mult[4];
  const int n = P::FerrariSolve(c, roots, mult, 1e-9);
  ExpectRoots(roots, mult, n, {{0.1, 0.3, 1.5}, {2, 1, 1}}, 1e-12);
}

// A negative or NaN tolerance would make every zero test fail and the
// discriminant tests exclude nothing: the call is rejected with -1 and writes
// nothing.
TEST(FerrariSolve, InvalidToleranceIsRejected) {
  for (double tol : {-1e-9, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(tol);
    double c[4] = {-10, 35, -50, 24};
    double roots[4] = {-7, -7, -7, -7};
    int mult[4] = {-7, -7, -7, -7};
    EXPECT_EQ(P::FerrariSolve(c, roots, mult, tol), -1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(roots[i], -7);
      EXPECT_EQ(mult[i], -7);
    }
  }
}

}  // namespace
