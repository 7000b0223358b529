// Split points from the Hermite models of a piece.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "func_host.h"

namespace {

using orv::CFuncValue;
using orv_test::Eval;
using orv_test::Host;
using orv_test::Poly;

TEST(CalcQuinticMonotonic, InflectionPointsOfTheModel) {
  // For a polynomial of degree <= 5 the quintic model is the polynomial
  // itself, so the candidates are the zeros of its f'' inside the window.
  struct Case {
    const char* label;
    std::vector<double> poly;
    double xa, xb;
    std::vector<double> candidates;  // in the order written
  };
  const double r = std::sqrt(1.5);
  const Case cases[] = {
      {"(x-0.5)^3: p'' = 6x - 3 (linear branch)", {1, -1.5, 0.75, -0.125}, 0, 1, {0.5}},
      {"x^5 - 5x^3: p'' = 20x^3 - 30x, three real roots", {1, 0, -5, 0, 0, 0}, -3, 3, {-r, r, 0}},
      {"x^2 + 1: constant curvature, no candidate", {1, 0, 1}, 0, 1, {}},
      {"x^4 - 3x^2: p'' = 12x^2 - 6 (quadratic branch)", {1, 0, -3, 0, 0}, -2, 2, {std::sqrt(0.5), -std::sqrt(0.5)}},
      {"x^4 - 3x^2 on [0, 2]: the negative root is outside", {1, 0, -3, 0, 0}, 0, 2, {std::sqrt(0.5)}},
      {"x^3 + x (one real root of p'' = 6x) on [-1, 2]", {1, 0, 1, 0}, -1, 2, {0}},
      {"x^5 + 10x^3 + 30x: p'' = 20x^3 + 60x, one real root", {1, 0, 10, 0, 30, 0}, -1, 2, {0}},
      {"(x-1)^5: triple root of p''", {1, -5, 10, -10, 5, -1}, 0, 3, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Poly(c.poly));
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    double out[3] = {0, 0, 0};
    const int n = h.CalcQuinticMonotonic(a, b, out);
    ASSERT_EQ(n, static_cast<int>(c.candidates.size()));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], c.candidates[i], 1e-4) << i;
    EXPECT_EQ(h.evals, 0);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcQuinticMonotonic, VanishingCurvatureGivesTheMidpointUnchecked) {
  // f = 2x + 1 on [0, 4]: the system eliminates exactly to c5 = ... = c2 = 0.
  Host h(10.0, 1e-9, 1.0, Poly({2, 1}));  // xTol larger than the piece
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(4);
  double out[3];
  ASSERT_EQ(h.CalcQuinticMonotonic(a, b, out), 1);
  EXPECT_EQ(out[0], 2.0) << "accepted without the window test";
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcQuinticMonotonic, AllNegativeCoefficientsTakeTheCubicBranch) {
  // p'' = -x^3 - 0.5x^2 - 2x - 1 = -(x + 0.5)(x^2 + 2): every coefficient
  // negative, so eps = 1e-12 * max(g) is negative and no coefficient counts as
  // zero; the cubic branch (one real root) gives -0.5.
  // f = -x^5/20 - x^4/24 - x^3/3 - x^2/2.
  Host h(1e-6, 1e-9, 1.0, Poly({-1.0 / 20, -1.0 / 24, -1.0 / 3, -0.5, 0, 0}));
  CFuncValue* a = h.Sample(-2);
  CFuncValue* b = h.Sample(1);
  double out[3];
  ASSERT_EQ(h.CalcQuinticMonotonic(a, b, out), 1);
  EXPECT_NEAR(out[0], -0.5, 1e-9);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcQuinticMonotonic, CoincidentEndsAreSingular) {
  Host h(1e-6, 1e-9, 1.0, orv_test::Sin());
  CFuncValue* a = h.Sample(1);
  CFuncValue* b = h.Sample(1);
  double out[3];
  EXPECT_EQ(h.CalcQuinticMonotonic(a, b, out), 0);
  double x = 42;
  EXPECT_FALSE(h.CalcCubicMonotonic(a, b, x));
  EXPECT_EQ(x, 42) << "x untouched on a singular system";
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcCubicMonotonic, InflectionOfTheCubicThroughValuesAndSlopes) {
  struct Case {
    const char* label;
    std::vector<double> poly;
    double xa, xb;
    bool result;
    double x;
    bool written;
  };
  const Case cases[] = {
      {"(x-1.5)^3 on [1,2]", {1, -4.5, 6.75, -3.375}, 1, 2, true, 1.5, true},
      {"x^3 on [1,2]: inflection 0 outside", {1, 0, 0, 0}, 1, 2, false, 0, true},
      {"x^2 on [1,2]: no cubic term, x untouched", {1, 0, 0}, 1, 2, false, 42, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Poly(c.poly));
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    double x = 42;
    EXPECT_EQ(h.CalcCubicMonotonic(a, b, x), c.result);
    EXPECT_NEAR(x, c.x, 1e-9);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcMonotonic, ClassifiesTheFirstTellingCandidate) {
  struct Case {
    const char* label;
    std::vector<double> poly;
    double xa, xb;
    orv::MonotonicType type;
    double x;
  };
  const Case cases[] = {
      {"(x-0.5)^3 on [0,1]: the candidate is the root", {1, -1.5, 0.75, -0.125}, 0, 1, orv::mtRoot, 0.5},
      // Inflection at 0 with f = 1; V = a (f = -7): sign change.
      {"x^3 + 1 on [-2, 0.5]: sign change towards a", {1, 0, 0, 1}, -2, 0.5, orv::mtSignChange, 0},
      // f = x^3 - 3x + 10 on [-3, 2.5]: f'' zero at 0 where f' = -3; S = a (f' = 24).
      {"x^3 - 3x + 10 on [-3, 2.5]: slope change", {1, 0, -3, 10}, -3, 2.5, orv::mtSlopeChange, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Poly(c.poly));
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    orv::MonotonicType type = orv::mtSplit;
    CFuncValue* m = h.CalcMonotonic(a, b, type);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(type, c.type);
    EXPECT_NEAR(m->m_x, c.x, 1e-9);
    EXPECT_EQ(h.evals, 1);
    EXPECT_FALSE(h.Aborted());
    h.DisposeVal(m);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcMonotonic, NothingToTell) {
  // x^2 + 1: no candidate, no evaluation. x^3 + 10 on [-1, 2]: the
  // inflection at 0 has f = 10, f' = 0: no root, no sign change, flat slope.
  struct Case {
    const char* label;
    std::vector<double> poly;
    double xa, xb;
    int evals;
  };
  const Case cases[] = {
      {"x^2 + 1 on [0,1]", {1, 0, 1}, 0, 1, 0},
      {"x^3 + 10 on [-1,2]", {1, 0, 0, 10}, -1, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Poly(c.poly));
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    orv::MonotonicType type = orv::mtSplit;
    EXPECT_EQ(h.CalcMonotonic(a, b, type), nullptr);
    EXPECT_EQ(type, orv::mtSplit) << "type unchanged";
    EXPECT_EQ(h.evals, c.evals);
    EXPECT_EQ(h.PoolSize(), h.created - 2);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcMonotonic, ExtremeEndSplitsAtTheFirstCandidateUnclassified) {
  // x^5 - 5x^3 on [-3, 3]: three candidates; with the steeper end marked as
  // an extreme only the first is evaluated and returned as a split.
  Host h(1e-6, 1e-9, 1.0, Poly({1, 0, -5, 0, 0, 0}));
  CFuncValue* a = h.Sample(-3);
  CFuncValue* b = h.Sample(3);
  b->m_isExtreme = true;  // |f'| equal at both ends: b is S
  orv::MonotonicType type = orv::mtRoot;
  CFuncValue* m = h.CalcMonotonic(a, b, type);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(type, orv::mtSplit);
  EXPECT_NEAR(m->m_x, -std::sqrt(1.5), 1e-9);
  EXPECT_EQ(h.evals, 1);
  h.DisposeVal(m);

  h.failFrom = 1;
  EXPECT_EQ(h.CalcMonotonic(a, b, type), nullptr);
  EXPECT_EQ(h.Abort(), orv::saAborted);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcMonotonic, NullCandidateIsSkippedAndALaterOneClearsTheAbort) {
  // x^5 - 5x^3 + 1 on [-3, 3]: candidates -sqrt(1.5), sqrt(1.5), 0 all
  // change the slope's sign against S.
  Host h(1e-6, 1e-9, 1.0, Poly({1, 0, -5, 0, 0, 1}));
  CFuncValue* a = h.Sample(-3);
  CFuncValue* b = h.Sample(3);
  h.failAt = 1;
  orv::MonotonicType type = orv::mtRoot;
  CFuncValue* m = h.CalcMonotonic(a, b, type);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(h.evals, 2);
  EXPECT_NEAR(m->m_x, std::sqrt(1.5), 1e-9);
  EXPECT_EQ(h.Abort(), orv::saNone);
  h.DisposeVal(m);

  // When every candidate fails the abort stays recorded and nothing leaks.
  h.failAt = 0;
  h.failFrom = 1;
  EXPECT_EQ(h.CalcMonotonic(a, b, type), nullptr);
  EXPECT_EQ(h.Abort(), orv::saAborted);
  EXPECT_EQ(h.PoolSize(), h.created - 2);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

}  // namespace
