#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "bernstein/bernstein_clip.h"
#include "orv/bernstein.h"

namespace {

using orv::BernsteinSolve;
namespace bz = orv::bernstein;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double Binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Bernstein coefficients of prod (t - r_i), from the power basis:
// c_i = sum_{k <= i} C(i, k) / C(n, k) * a_k.
std::vector<double> FromRoots(const std::vector<double>& rs, double scale = 1.0) {
  std::vector<double> a{scale};  // ascending powers
  for (double r : rs) {
    std::vector<double> b(a.size() + 1, 0.0);
    for (size_t k = 0; k < a.size(); ++k) {
      b[k + 1] += a[k];
      b[k] -= r * a[k];
    }
    a = b;
  }
  const int n = static_cast<int>(a.size()) - 1;
  std::vector<double> c(n + 1, 0.0);
  for (int i = 0; i <= n; ++i)
    for (int k = 0; k <= i; ++k) c[i] += Binomial(i, k) / Binomial(n, k) * a[k];
  return c;
}

std::vector<double> Solve(std::vector<double> c, double tol = 1e-12) {
  std::vector<double> roots;
  BernsteinSolve(c.data(), static_cast<int>(c.size()) - 1, tol, roots);
  return roots;
}

struct Case {
  const char* label;
  std::vector<double> c;
  std::vector<double> expect;  // roots, ascending
  double within;
};

TEST(BernsteinSolve, TableOfKnownRoots) {
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {"3t - 1", {-1, 2}, {1.0 / 3}, 1e-12},
      {"8t^2 - 8t + 1", {1, -3, 1}, {(2 - s2) / 4, (2 + s2) / 4}, 1e-11},
      {"2,-1,-1,2: roots 1/3, 2/3", {2, -1, -1, 2}, {1.0 / 3, 2.0 / 3}, 1e-11},
      {"1,2,3: one sign", {1, 2, 3}, {}, 0},
      {"-1,-2,-3: one sign", {-1, -2, -3}, {}, 0},
      {"0,1,2: root at the start point", {0, 1, 2}, {0.0}, 0},
      {"0,0,0: both end points", {0, 0, 0}, {0.0, 1.0}, 0},
      {"(1 - 2t)^2 touches without crossing", {1, -1, 1}, {}, 0},
      {"t(3t - 2): the exact zero at 0 on the corner of a piece", {0, -1, 1}, {0.0, 2.0 / 3}, 1e-11},
      {"t(1 - t): zeros at both ends, a horizontal chord", {0, -0.5, 0}, {0.0, 1.0}, 0},
      {"(1 - t)(2t - 1): the exact zero at 1", {-1, 0.5, 0}, {0.5, 1.0}, 1e-11},
      {"degree 0, zero", {0}, {0.0, 1.0}, 0},
      {"degree 0, non-zero", {3}, {}, 0},
      {"-0.0 counts as positive", {-0.0, 1}, {0.0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto roots = Solve(c.c);
    ASSERT_EQ(roots.size(), c.expect.size());
    for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.expect[i], c.within);
  }
}

TEST(BernsteinSolve, TripleRootGivesTwoValuesAroundIt) {
  const auto roots = Solve({-1, 1, -1, 1});  // (2t - 1)^3
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_LT(roots[0], 0.5);
  EXPECT_GT(roots[1], 0.5);
  EXPECT_NEAR(roots[0], 0.5, 1e-4);
  EXPECT_NEAR(roots[1], 0.5, 1e-4);
}

TEST(BernsteinSolve, AppendsBehindExistingValues) {
  std::vector<double> roots{-7.0, 42.0};
  double c[] = {-1, 2};
  BernsteinSolve(c, 1, 1e-12, roots);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], -7.0);
  EXPECT_EQ(roots[1], 42.0);
  EXPECT_NEAR(roots[2], 1.0 / 3, 1e-12);
}

TEST(BernsteinSolve, RootsOfRandomPolynomialsBuiltFromRoots) {
  // Simple roots spread in (0, 1) with gaps of at least 0.05, some roots
  // outside [0, 1]; every root inside must come back once, in order.
  std::mt19937 rng(2026);
  std::uniform_real_distribution<double> u(0.02, 0.98);
  for (int trial = 0; trial < 200; ++trial) {
    const int inside = 1 + trial % 6;
    std::vector<double> rs;
    while (static_cast<int>(rs.size()) < inside) {
      const double r = u(rng);
      bool ok = true;
      for (double q : rs) ok = ok && std::fabs(q - r) > 0.05;
      if (ok) rs.push_back(r);
    }
    std::vector<double> all = rs;
    if (trial % 3 == 0) all.push_back(1.7);
    if (trial % 4 == 0) all.push_back(-0.6);
    std::sort(rs.begin(), rs.end());
    const auto roots = Solve(FromRoots(all, trial % 2 ? 3.0 : -0.25));
    SCOPED_TRACE(trial);
    ASSERT_EQ(roots.size(), rs.size());
    for (size_t i = 0; i < rs.size(); ++i) EXPECT_NEAR(roots[i], rs[i], 1e-9);
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
  }
}

TEST(BernsteinClip, PerDegreeCodeMatchesTheRuntimeDegreeBitForBit) {
  // Degrees 1 to 10 run clipping compiled for their degree; it must take the
  // same steps as the general code: the same roots bit for bit, the same
  // number of steps. Random coefficients give clips, splits and misses.
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= 11; ++n) {
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<orv::bernstein::Point> poly(n + 1);
      for (int i = 0; i <= n; ++i) poly[i] = {static_cast<double>(i) / n, u(rng)};
      std::vector<double> fixed, general;
      orv::bernstein::ClipBudget b1, b2;
      orv::bernstein::BernsteinClip(poly.data(), n, 1e-12, fixed, b1);
      orv::bernstein::BernsteinClipRuntimeDegree(poly.data(), n, 1e-12, general, b2);
      ASSERT_EQ(fixed.size(), general.size()) << "n=" << n << " trial " << trial;
      for (size_t i = 0; i < fixed.size(); ++i)
        ASSERT_EQ(std::memcmp(&fixed[i], &general[i], sizeof(double)), 0) << "n=" << n << " trial " << trial;
      EXPECT_EQ(b1.stepsLeft, b2.stepsLeft);
    }
  }
}

TEST(BernsteinSolve, HighDegreeUsesTheHeapPathWithTheSameResults) {
  // Degree 18 (beyond the stack polygons) with six roots in [0, 1].
  std::vector<double> rs{0.1, 0.25, 0.4, 0.55, 0.7, 0.9};
  std::vector<double> all = rs;
  for (int i = 0; i < 12; ++i) all.push_back(2.0 + 0.3 * i);
  const auto roots = Solve(FromRoots(all, 1e-3));
  ASSERT_EQ(roots.size(), rs.size());
  for (size_t i = 0; i < rs.size(); ++i) EXPECT_NEAR(roots[i], rs[i], 1e-8);
}

// The sum (y[n] + w) - (y[0] - w) vanishes for c = a, +-a(1 + 4a^2), -a although
// the polygon crosses the axis: the simple root must still be found.
TEST(BernsteinSolve, CrossingPolygonWithVanishingBandSumIsSearched) {
  for (double a : {1.0, 2.0, 0.5, 0.25, 3.0}) {
    for (double sign : {1.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << "a=" << a << " sign=" << sign);
      const double b = sign * a * (1 + 4 * a * a);
      const auto roots = Solve({a, b, -a});
      // f(t) = a(1-t)^2 + 2b t(1-t) - a t^2 = (-2b) t^2 + (2b - 2a) t + a.
      const double A = -2 * b, B = 2 * b - 2 * a, C = a;
      const double d = std::sqrt(B * B - 4 * A * C);
      std::vector<double> expect;
      for (double r : {(-B - d) / (2 * A), (-B + d) / (2 * A)})
        if (r >= 0 && r <= 1) expect.push_back(r);
      std::sort(expect.begin(), expect.end());
      ASSERT_EQ(roots.size(), expect.size());
      for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expect[i], 1e-10);
    }
  }
  // The neighbour that never triggered the stop agrees.
  const auto near = Solve({1, 5.0000001, -1});
  ASSERT_EQ(near.size(), 1u);
  EXPECT_NEAR(near[0], Solve({1, 5, -1})[0], 1e-7);
}

TEST(BernsteinSolve, ZeroMiddleCoefficientsWithSignChange) {
  // f = t^4 - (1 - t)^4, a simple root at 0.5 that is also the first split
  // point, where both halves reach it: reported once.
  const auto roots = Solve({-1, 0, 0, 0, 1});
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_NEAR(roots[0], 0.5, 1e-12);
}

TEST(BernsteinSolve, BadInputEndsAndAppendsNothingWhereNothingIsMeaningful) {
  std::vector<double> roots;
  BernsteinSolve(nullptr, -1, 1e-12, roots);  // negative degree: nothing is read
  EXPECT_TRUE(roots.empty());
  double nan3[] = {kNaN, kNaN, kNaN};
  BernsteinSolve(nan3, 2, 1e-12, roots);
  EXPECT_TRUE(roots.empty());
  // Mixed NaN, infinities and tolerances that cannot be met: must end, roots
  // (if any) inside [0, 1].
  const std::vector<std::vector<double>> polys = {{kNaN, -1, 1},     {-1, kNaN, 1}, {kInf, -1},
                                                  {-kInf, kInf},     {1, -kInf, 1}, {1e308, -1e308, 1e308, -1e308},
                                                  {-1e-310, 1e-310}, {1, -3, 1}};
  for (const auto& p : polys) {
    for (double tol : {1e-12, 0.0, -1.0, 1e-300, kNaN, kInf}) {
      std::vector<double> c = p, out;
      BernsteinSolve(c.data(), static_cast<int>(c.size()) - 1, tol, out);
      for (double r : out) {
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
      }
      EXPECT_EQ(std::memcmp(c.data(), p.data(), p.size() * sizeof(double)), 0) << "read only";
    }
  }
}

TEST(BernsteinSolve, ToleranceZeroOrBelowAcceptsNoRange) {
  EXPECT_TRUE(Solve({-1, 2}, 0.0).empty());
  EXPECT_TRUE(Solve({1, -3, 1}, -1e-9).empty());
  // Exact zeros at the ends are no range: reported whatever the tolerance.
  EXPECT_EQ(Solve({0, -1, 1}, 0.0), std::vector<double>{0.0});
  EXPECT_EQ(Solve({0, -1, 2, 0}, -1.0), (std::vector<double>{0.0, 1.0}));
  // Below the spacing of doubles at the root: the pieces end all the same.
  EXPECT_TRUE(Solve({1, -3, 1}, 1e-20).size() <= 2u);
}

TEST(BernsteinSolve, NumericallyZeroStretchEndsQuickly) {
  // (2t - 1)^15 with 1e-300 tolerance would split the noisy middle stretch
  // without end; the step budget bounds the work.
  std::vector<double> c(16);
  for (int i = 0; i <= 15; ++i) c[i] = (i % 2) ? 1.0 : -1.0;
  const auto start = std::chrono::steady_clock::now();
  for (double tol : {1e-12, 1e-300, 0.0}) {
    const auto roots = Solve(c, tol);
    for (double r : roots) EXPECT_NEAR(r, 0.5, 0.1);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(BezierParts, SplitReproducesTheCurve) {
  // Left part on [0, t] and right part on [t, 1] of a cubic: end points meet
  // at the curve point, and both parts evaluate like the original.
  const bz::Point in[4] = {{0, 1}, {1.0 / 3, -2}, {2.0 / 3, 3}, {1, -1}};
  bz::Point left[4], right[4];
  const double t = 0.3;
  bz::BezierLeftPart(in, 3, t, left);
  bz::BezierRightPart(in, 3, t, right);
  EXPECT_EQ(left[0].x, 0.0);
  EXPECT_EQ(right[3].x, 1.0);
  EXPECT_DOUBLE_EQ(left[3].x, t);
  EXPECT_DOUBLE_EQ(right[0].x, t);
  EXPECT_DOUBLE_EQ(left[3].y, right[0].y);
  auto f = [](double s) {
    const double u = 1 - s;
    return u * u * u * 1 + 3 * u * u * s * -2 + 3 * u * s * s * 3 + s * s * s * -1;
  };
  EXPECT_NEAR(left[3].y, f(t), 1e-15);
  // Input untouched.
  EXPECT_EQ(in[1].y, -2.0);
}

TEST(FatLineBounds, NormalAndRange) {
  const bz::Point p[3] = {{0, 0}, {0.5, 1}, {1, 0}};
  double nx, ny, dMin, dMax;
  bz::FatLineBounds(p, 2, nx, ny, dMin, dMax);
  EXPECT_EQ(nx, -0.0);
  EXPECT_EQ(ny, 1.0);
  EXPECT_EQ(dMin, 0.0);
  EXPECT_EQ(dMax, 1.0);
  const bz::Point q[2] = {{0.5, 0}, {0.5, 1e-17}};  // chord shorter than 2^-52
  bz::FatLineBounds(q, 1, nx, ny, dMin, dMax);
  EXPECT_EQ(nx, 0.0);
  EXPECT_EQ(ny, 0.0);
  EXPECT_EQ(dMin, 0.0);
  EXPECT_EQ(dMax, 0.0);
}

}  // namespace
