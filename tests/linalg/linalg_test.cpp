#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "linalg/inverse4x4.h"
#include "orv/linalg.h"

namespace {

using orv::Gaussian_Elimination_Aux;
using orv::Inverse4x4;

struct SystemCase {
  const char* label;
  int n, m;
  std::vector<double> a;  // augmented, row by row
  int status;
  std::vector<double> solution;  // row by row, m - n columns
};

TEST(GaussianElimination, TableOfSystems) {
  const SystemCase cases[] = {
      {"x+y=3, x-y=1", 2, 3, {1, 1, 3, 1, -1, 1}, 0, {2, 1}},
      {"row exchange: y=2, x=3", 2, 3, {0, 1, 2, 1, 0, 3}, 0, {3, 2}},
      {"singular (1,2|3; 2,4|6)", 2, 3, {1, 2, 3, 2, 4, 6}, -1, {}},
      {"zero first column", 2, 3, {0, 1, 1, 0, 2, 2}, -1, {}},
      {"two right-hand sides", 2, 4, {2, 0, 4, 2, 0, 4, 8, -4}, 0, {2, 1, 2, -1}},
      {"1x1", 1, 2, {4, 2}, 0, {0.5}},
      {"1x1 zero pivot", 1, 2, {0, 2}, -1, {}},
      {"3x3 known solution (2,3,-1)", 3, 4, {2, 1, -1, 8, -3, -1, 2, -11, -2, 1, 2, -3}, 0, {2, 3, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> a = c.a;
    ASSERT_EQ(Gaussian_Elimination_Aux(a.data(), c.n, c.m), c.status);
    if (c.status != 0) continue;
    const int k = c.m - c.n;
    for (int i = 0; i < c.n; ++i)
      for (int j = 0; j < k; ++j) EXPECT_NEAR(a[i * c.m + c.n + j], c.solution[i * k + j], 1e-14);
  }
}

TEST(GaussianElimination, ZeroSizeReturnsAtOnce) {
  double untouched = 42;
  EXPECT_EQ(Gaussian_Elimination_Aux(&untouched, 0, 1), 0);
  EXPECT_EQ(untouched, 42);
}

TEST(GaussianElimination, RandomSystemsReproduceKnownSolution) {
  // B = A * X for a random well-conditioned A and known X; the solve must give X back.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 2; n <= 8; ++n) {
    const int m = n + 2;
    std::vector<double> a(n * m), x(n * 2);
    for (auto& v : x) v = u(rng);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) a[i * m + j] = u(rng) + (i == j ? 4.0 : 0.0);
    for (int i = 0; i < n; ++i)
      for (int r = 0; r < 2; ++r) {
        double s = 0;
        for (int j = 0; j < n; ++j) s += a[i * m + j] * x[j * 2 + r];
        a[i * m + n + r] = s;
      }
    ASSERT_EQ(Gaussian_Elimination_Aux(a.data(), n, m), 0);
    for (int i = 0; i < n; ++i)
      for (int r = 0; r < 2; ++r) EXPECT_NEAR(a[i * m + n + r], x[i * 2 + r], 1e-12) << "n=" << n;
  }
}

TEST(GaussianElimination, EveryRightHandSideSeesTheSameArithmetic) {
  // Each solution column goes through the same operations whatever the other
  // columns are, so [A | b] and [A | b | c] must give b's solution bit for
  // bit, and the pivots and factors left in A must match too. Sizes 2 ... 6
  // with one right-hand side take the specialised fixed-size path, the
  // others the general one. Pivoting is exercised: no diagonal dominance.
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= 9; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<double> one(n * (n + 1)), two(n * (n + 2));
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) one[i * (n + 1) + j] = two[i * (n + 2) + j] = u(rng);
        two[i * (n + 2) + n + 1] = u(rng);
      }
      ASSERT_EQ(Gaussian_Elimination_Aux(one.data(), n, n + 1), Gaussian_Elimination_Aux(two.data(), n, n + 2));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j <= n; ++j)
          ASSERT_EQ(std::memcmp(&one[i * (n + 1) + j], &two[i * (n + 2) + j], sizeof(double)), 0)
              << "n=" << n << " row " << i << " column " << j;
    }
  }
}

TEST(GaussianElimination, PivotTieKeepsEarliestRow) {
  // |a(0,0)| == |a(1,0)|: no exchange happens, so row 0 stays the pivot row and
  // the elimination factor is exactly -1.
  double a[] = {-1, 1, 0, 1, 1, 2};
  ASSERT_EQ(Gaussian_Elimination_Aux(a, 2, 3), 0);
  EXPECT_EQ(a[0], -1);  // pivot kept in place
  EXPECT_DOUBLE_EQ(a[2], 1);
  EXPECT_DOUBLE_EQ(a[5], 1);
}

TEST(Inverse4x4, KnownInverses) {
  double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool ok = false;
  EXPECT_EQ(Inverse4x4(id, &ok), id);
  EXPECT_TRUE(ok);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id[i], (i % 5 == 0) ? 1.0 : 0.0);

  double d[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 16};
  Inverse4x4(d, &ok);
  EXPECT_TRUE(ok);
  const double expect[4] = {0.5, 0.25, 0.125, 0.0625};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(d[i * 4 + j], i == j ? expect[i] : 0.0);
}

TEST(Inverse4x4, ProductWithOriginalIsIdentity) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int trial = 0; trial < 50; ++trial) {
    double m[16], inv[16];
    for (int i = 0; i < 16; ++i) m[i] = u(rng) + (i % 5 == 0 ? 3.0 : 0.0);
    std::memcpy(inv, m, sizeof m);
    bool ok = false;
    Inverse4x4(inv, &ok);
    ASSERT_TRUE(ok);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * inv[k * 4 + j];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
      }
  }
}

TEST(Inverse4x4, NonSymmetricMatrixIsNotTransposed) {
  // Upper unit-triangular matrix with inverse known in closed form.
  double m[16] = {1, 2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 4, 0, 0, 0, 1};
  const double expect[16] = {1, -2, 6, -24, 0, 1, -3, 12, 0, 0, 1, -4, 0, 0, 0, 1};
  bool ok = false;
  Inverse4x4(m, &ok);
  ASSERT_TRUE(ok);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expect[i]) << i;
}

TEST(Inverse4x4, SingularMatrixIsLeftBitForBit) {
  const double orig[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0.1, -7, 2, 9, 5, 6, -1e-300, 8};
  double m[16];
  std::memcpy(m, orig, sizeof m);
  bool ok = true;
  Inverse4x4(m, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(std::memcmp(m, orig, sizeof m), 0);

  // Null flag: restored just the same, nothing else written.
  Inverse4x4(m, nullptr);
  EXPECT_EQ(std::memcmp(m, orig, sizeof m), 0);

  double d[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 16};
  Inverse4x4(d, nullptr);
  EXPECT_EQ(d[15], 0.0625);
}

TEST(Inverse4x4, NaNDeterminantIsNotSingular) {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN()};
  bool ok = false;
  Inverse4x4(m, &ok);
  EXPECT_TRUE(ok);
  for (double v : m) EXPECT_TRUE(std::isnan(v));
}

}  // namespace
