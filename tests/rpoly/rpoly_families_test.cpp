// rpoly against the mpmath truth of the hard polynomial families, and the
// cases the checks against p were built for.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/poly_families.h"
#include "orv/rpoly.h"
#include "rpoly/family_checks.h"
#include "rpoly/jenkins_traub.h"

namespace {

// Every case of degree at most 10: the count right in every decided cluster
// and within the cluster's bounds elsewhere, each root in a real cluster, the
// decided simple roots within a few radii.
TEST(RpolyFamilies, CountsAndErrorsAgainstTheTable) {
  int checked = 0;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    if (fc->degree > 10) continue;
    SCOPED_TRACE(fc->label);
    std::vector<double> c = fc->Coefficients();
    std::vector<double> roots(fc->degree + 1, 0.0);
    const int n = orv::rpoly(c.data(), fc->degree, roots.data());
    ASSERT_GE(n, 0);
    if (fc->CountDecided()) {
      EXPECT_EQ(n, familycheck::LeastRealCount(*fc));
    }
    roots.resize(n);
    familycheck::ExpectRootsMatch(*fc, roots);
    ++checked;
  }
  EXPECT_GT(checked, 80);
}

// (c^2 x^2 - 3)^2 + c^2 x^9: the pair 0.1732 +- 1.08e-4 i (c = 10) and
// 0.01732 +- 3.4e-9 i (c = 100) is complex, while its neighbours
// -0.17331 and -0.17310 are real and decided. p at the pair's real part is
// far from zero (1.75e-5 for c = 10), so no root may be written near it.
TEST(RpolyFamilies, KamenyPairIsNotWrittenAsRealRoots) {
  for (double c : {10.0, 100.0}) {
    SCOPED_TRACE(c);
    double p[10] = {c * c, 0, 0, 0, 0, c * c * c * c, 0, -6 * c * c, 0, 9};
    double roots[9];
    const int n = orv::rpoly(p, 9, roots);
    ASSERT_EQ(n, 3);
    const double pairRe = std::sqrt(3.0) / c;
    int negatives = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_GT(std::fabs(roots[i] - pairRe), 1e-3 * pairRe) << roots[i];
      negatives += roots[i] < 0.0;
    }
    EXPECT_EQ(negatives, 3);
  }
}

// A complex pair 0.001 +- 8e-6 i next to a simple root 0.0010127 (and one at
// 1e6): the search converged onto the simple root three times. The rounded
// coefficients decide the pair by orders of magnitude (p near the cluster is
// about 1e-9, its rounding 1e-17), so three real roots there are wrong:
// either the two real roots come back, or the call reports failure.
TEST(RpolyFamilies, SimpleRootFoundThriceIsNotConfirmed) {
  double p[5] = {1, -1000000.0030127288, 3012.728811031202, -3.0255218291706001, 0.0010127938374962099};
  double roots[4];
  const int q = orv::solveQuartic(p[0], p[1], p[2], p[3], p[4], 0.0, roots);
  double c[5] = {p[0], p[1], p[2], p[3], p[4]};
  double r[4];
  const int n = orv::rpoly(c, 4, r);
  for (const auto& [count, got] : {std::make_pair(q, roots), std::make_pair(n, r)}) {
    if (count == -1) continue;
    EXPECT_EQ(count, 2);
    int nearPair = 0;
    for (int i = 0; i < count; ++i) nearPair += std::fabs(got[i] - 0.0010127288080) < 1e-9;
    EXPECT_LE(nearPair, 1);
  }
}

// Roots k * scale, k = 1 ... n, multiplied out in double (every coefficient
// stays a normal number, so the roots stay near k * scale). At these scales
// the search used to fail outright (-1): its shifts and tests are tied to the
// coefficients' sizes. Now every root comes back.
TEST(RpolyFamilies, BadlyScaledPolynomialsConverge) {
  struct Case {
    int n;
    double scale;
  } cases[] = {{3, 1e83}, {3, 1e95}, {4, 1e66}, {4, 1e72},    {5, 1e58}, {5, 1e61},
               {6, 1e47}, {7, 1e42}, {8, 1e36}, {8, 3.3e-20}, {9, 1e32}, {10, 1e29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " scaled by " + std::to_string(c.scale));
    std::vector<double> p{1.0};
    for (int k = 1; k <= c.n; ++k) {
      std::vector<double> q(p.size() + 1, 0.0);
      for (size_t i = 0; i < p.size(); ++i) {
        q[i] += p[i];
        q[i + 1] -= p[i] * (k * c.scale);
      }
      p = q;
    }
    double roots[10];
    ASSERT_EQ(orv::rpoly(p.data(), c.n, roots), c.n);
    std::vector<bool> seen(c.n + 1, false);
    for (int i = 0; i < c.n; ++i) {
      const double k = std::round(roots[i] / c.scale);
      ASSERT_GE(k, 1);
      ASSERT_LE(k, c.n);
      EXPECT_NEAR(roots[i] / c.scale, k, 1e-6 * k);
      EXPECT_FALSE(seen[static_cast<int>(k)]) << "root " << k << " twice";
      seen[static_cast<int>(k)] = true;
    }
  }
}

// A near-axis complex pair across which p changes sign on both sides is two
// real roots; a real pair around which p keeps its sign is complex. Both
// decisions made directly on crafted slots.
TEST(RpolyFamilies, ConfirmZerosDecidesTheNatureOfAPair) {
  // (x - 1)(x - 1.001)(x + 2): a pair at 1.0005 +- 2e-4 i has p changing sign
  // at 1 and 1.001, within 4 times its imaginary part.
  const double p[4] = {1.0, -0.001, -3.001, 2.002};
  {
    double re[3] = {1.0005, 1.0005, -2.0};
    double im[3] = {2e-4, -2e-4, 0.0};
    const bool pairStart[3] = {true, false, false};
    ASSERT_TRUE(orv::ConfirmZeros(p, 3, re, im, pairStart));
    EXPECT_EQ(im[0], 0.0);
    EXPECT_EQ(im[1], 0.0);
    EXPECT_NEAR(re[0], 1.0, 1e-11);
    EXPECT_NEAR(re[1], 1.001, 1e-11);
    EXPECT_EQ(re[2], -2.0);
  }
  // (x^2 - 2x + 1 + 1e-8)(x + 2): the factor's pair 1 +- 1e-4 i written as
  // the real candidates 1 -+ 5e-5.
  const double q[4] = {1.0, 0.0, -3.0 + 1e-8, 2.0 + 2e-8};
  {
    double re[3] = {1.0 - 5e-5, 1.0 + 5e-5, -2.0};
    double im[3] = {0.0, 0.0, 0.0};
    const bool pairStart[3] = {true, false, false};
    ASSERT_TRUE(orv::ConfirmZeros(q, 3, re, im, pairStart));
    EXPECT_NEAR(re[0], 1.0, 1e-9);
    EXPECT_EQ(re[0], re[1]);
    EXPECT_NEAR(im[0], 1e-4, 1e-9);
    EXPECT_EQ(im[1], -im[0]);
  }
}

// NaN or infinite coefficients: -1, with roots untouched.
TEST(RpolyFamilies, NonFiniteCoefficientsAreRejected) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (int degree = 1; degree <= 10; ++degree)
    for (int at = 0; at <= degree; ++at)
      for (double b : bad) {
        std::vector<double> p(degree + 1, 1.0);
        p[at] = b;
        double roots[10];
        for (double& r : roots) r = -777.0;
        EXPECT_EQ(orv::rpoly(p.data(), degree, roots), -1) << degree << " " << at << " " << b;
        for (double r : roots) EXPECT_EQ(r, -777.0);
      }
}

}  // namespace
