// The constant-zero test, the root-free test, the Newton/bisection
// refinement and root typing.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "func_host.h"

namespace {

using orv::CFuncValue;
using orv_test::Eval;
using orv_test::Host;
using orv_test::Poly;
using orv_test::Zero;

// Tests the numerical steps under Solve one at a time, on functions whose answers are known.
// ConstantZero samples its way across a piece, NoRoot judges from the data of the two ends alone,
// CalcRoot and CalcExtreme narrow a bracket to a zero of the function or of its slope, and
// CalcRootType sorts a root by its derivatives. The host counts evaluations, records their
// positions and can return null at a chosen one. The pool is checked against the values a test
// still holds, so a sample kept on some exit path shows up.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---- ConstantZero ----

TEST(ConstantZero, IdenticallyZeroStepsByTenths) {
  Host h(1e-6, 1e-9, 1.0, Zero());
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  // The state is set beforehand so that the check below sees it being cleared, not merely left at
  // its initial value.
  h.SetAbort(orv::saAborted);
  EXPECT_TRUE(h.ConstantZero(a, b));
  EXPECT_FALSE(h.Aborted()) << "ConstantZero starts by clearing the abort state";
  // The ends made by Sample do not count as evaluations. Nine steps of a tenth reach 0.9, and the
  // next would land on b, whose value is already known.
  ASSERT_EQ(h.evals, 9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(h.xs[i], (i + 1) * 0.1, 1e-15);
  // The two values not in the pool are a and b, which the test still holds.
  EXPECT_EQ(h.PoolSize(), h.created - 2) << "every step sample is back";
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(ConstantZero, AnswersWithoutEvaluation) {
  struct Case {
    const char* label;
    double fa, fb, xa, xb;
    bool result;
  };
  const Case cases[] = {
      {"end value above the band", 1e-6, 0, 0, 1, false},
      {"end value below the band", 0, -1e-6, 0, 1, false},
      {"NaN end value", kNaN, 0, 0, 1, false},
      {"piece shorter than xTol/2, ends in the band", 0, 0, 0, 4e-7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Zero());
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    // The ends get their values by hand, so each row tests the check of the ends while the
    // function itself stays zero.
    a->m_f = c.fa;
    b->m_f = c.fb;
    EXPECT_EQ(h.ConstantZero(a, b), c.result);
    // Each row is settled before the first step: 1e-6 lies outside the band of 1e-9, NaN does not
    // count as inside it, and a length of 4e-7 is below xTol/2 = 5e-7.
    EXPECT_EQ(h.evals, 0);
    EXPECT_FALSE(h.Aborted());
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(ConstantZero, LeavesTheBandOrAborts) {
  // f = 0 on [0, 0.5], (x - 0.5)^3 after: the band is left between 0.5 and 1.
  Host leave(1e-6, 1e-9, 1.0, orv_test::Stretch(0.0, 0.5));
  CFuncValue* a = leave.Sample(0);
  CFuncValue* b = leave.Sample(1);
  b->m_f = 0;  // let the far end pass the end test
  EXPECT_FALSE(leave.ConstantZero(a, b));
  EXPECT_FALSE(leave.Aborted());
  // With steps of a tenth, the sample at 0.6 gives 0.1^3 = 1e-3, far outside 1e-9, and ends the
  // walk.
  EXPECT_GT(leave.xs.back(), 0.5);
  EXPECT_EQ(leave.PoolSize(), leave.created - 2);
  leave.DisposeVal(a);
  leave.DisposeVal(b);

  Host abort(1e-6, 1e-9, 1.0, Zero());
  abort.failAt = 3;
  a = abort.Sample(0);
  b = abort.Sample(1);
  EXPECT_FALSE(abort.ConstantZero(a, b));
  // False alone also means that the band was left. Only the abort state tells a caller that an
  // evaluation failed.
  EXPECT_EQ(abort.Abort(), orv::saAborted);
  EXPECT_EQ(abort.evals, 3);
  EXPECT_EQ(abort.PoolSize(), abort.created - 2);
  abort.DisposeVal(a);
  abort.DisposeVal(b);
}

TEST(ConstantZero, StepsSizedByTheTaylorModel) {
  // Each step is where the Taylor model at the current sample has moved by
  // the full band width w = 2e-9; both functions start at -5e-10, so the
  // first sample lands at 1.5e-9, outside the band.
  struct Case {
    const char* label;
    std::vector<double> poly;
    double firstStep;
  };
  const Case cases[] = {
      {"quadratic 1e-3 x^2: sqrt(2 f'' w) / f''", {1e-3, 0, -5e-10}, std::sqrt(8e-12) / 2e-3},
      {"linear 1e-6 x: w / |f'|", {1e-6, -5e-10}, 2e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, Poly(c.poly));
    CFuncValue* a = h.Sample(0);
    CFuncValue* b = h.Sample(1);
    // Both polynomials are outside the band at 1, which would end the test before any step was
    // taken.
    b->m_f = 0;
    // The expected steps, about 1.41e-3 and 2e-3, lie below the default floor of a hundredth of
    // the piece, so the call passes its own step limits.
    EXPECT_FALSE(h.ConstantZero(a, b, 1000000, 1.0));
    ASSERT_EQ(h.evals, 1);
    EXPECT_NEAR(h.xs[0], c.firstStep, 1e-15);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(ConstantZero, StepsThatCannotAdvanceEndTheTestWithoutLooping) {
  struct Case {
    const char* label;
    // Near 1e20 neighbouring doubles are 16384 apart, so the piece of 65536 is only four of them
    // long. A tenth of it, 6553.6, is less than half that spacing, and adding it gives the same
    // abscissa again.
    double xa, xb, xTol;
    Eval eval;
  };
  const Case cases[] = {
      {"steps lost to rounding at 1e20 with xTol 0", 1e20, 1e20 + 65536, 0.0, Zero()},
      {"infinite far end", 0, kInf, 1e-6, Zero()},
      {"NaN derivatives", 0, 1, 1e-6, [](double, double* d) { d[0] = 0, d[1] = kNaN, d[2] = kNaN; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(c.xTol, 1e-9, 1.0, c.eval);
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    // False means "not proved", so it is the answer whenever the walk cannot reach the far end.
    EXPECT_FALSE(h.ConstantZero(a, b));
    EXPECT_LE(h.evals, 101);
    EXPECT_FALSE(h.Aborted());
    EXPECT_EQ(h.PoolSize(), h.created - 2);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(ConstantZero, SlopeLeavingTheBandBeforeTheNextSampleProvesNothing) {
  // sin(1000 pi x) is zero at every hundredth, the floor of the step. The
  // slope at a carries f out of the band after 2e-12 / 1000 pi: the band is
  // not proved, and no sample is taken. A flat start still steps by tenths.
  const double w = 1000 * M_PI;
  Host h(1e-6, 1e-9, 1.0, [w](double x, double* d) {
    d[0] = std::sin(w * x);
    d[1] = w * std::cos(w * x);
    d[2] = -w * w * std::sin(w * x);
  });
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  // Both end values are within 1e-9 of zero, so the ends pass; the slope of about 3142 at a is
  // what rejects the piece.
  EXPECT_FALSE(h.ConstantZero(a, b));
  EXPECT_EQ(h.evals, 0);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

// ---- NoRoot ----

TEST(NoRoot, TableOfEndData) {
  // End data (f, f', f'') at a and b, piece length h; fTol = 1e-9, xTol = 1e-6.
  struct Case {
    const char* label;
    // The curvature limits in the rows come from the cubic H through both end values and slopes.
    // For values 5 and 10, slopes 4 and 6 and h = 1, H''(a) = 6 * 5 - (4 * 4 + 2 * 6) = 2, and ten
    // times that is the limit of 20.
    double fa, dfa, ddfa, fb, dfb, ddfb, h;
    bool result;
  };
  const Case cases[] = {
      {"x^2+1 on [-1,1]: linear model from a falls from 2 to -2", 2, -2, 2, 2, 2, 2, 2, false},
      {"x^2+1 on [2,3]: predictions above, d = 0, e = 2, curvature 2 < 20", 5, 4, 2, 10, 6, 2, 1, true},
      {"-(x^2+1) on [2,3]: the same below the band", -5, -4, -2, -10, -6, -2, 1, true},
      {"a's curvature reaches 10 H''(a) = 20", 5, 4, 20, 10, 6, 2, 1, false},
      {"a's curvature just below 20", 5, 4, 19.999, 10, 6, 2, 1, true},
      {"b's curvature reaches 10 |H''(b)| = 20", 5, 4, 2, 10, 6, 20, 1, false},
      {"quadratic model from b dips below the band", 5, 4, 2, 10, 6, -20, 1, false},
      {"sign change x - 0.5 on [0,1]", -0.5, 1, 0, 0.5, 1, 0, 1, false},
      {"end value strictly inside the band", 5e-10, 1, 0, 1, 1, 0, 1, false},
      {"flat ends on opposite sides are declared root-free", 1, 0, 0, -1, 0, 0, 1, true},
      {"piece no longer than xTol, sign change", -1, 0, 0, 1, 0, 0, 5e-7, true},
      {"NaN end value", std::nan(""), 0, 0, 1, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-6, 1e-9, 1.0, orv_test::Sin());
    CFuncValue* a = h.NewVal();
    CFuncValue* b = h.NewVal();
    // Each piece starts at 2 whatever interval its label names, since only the length and the end
    // data enter the test. The row with b's curvature at -20 predicts 10 - 6 - 10 = -6 at a, below
    // the band.
    a->m_x = 2, a->m_f = c.fa, a->m_df = c.dfa, a->m_ddf = c.ddfa;
    b->m_x = 2 + c.h, b->m_f = c.fb, b->m_df = c.dfb, b->m_ddf = c.ddfb;
    EXPECT_EQ(h.NoRoot(a, b), c.result);
    EXPECT_EQ(h.evals, 0);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

// ---- CalcRoot / CalcExtreme ----

TEST(CalcRoot, LinearRootInOneEvaluation) {
  // Coefficients run from the highest power down, so this is x - 0.3. One Newton step from a gives
  // 0 + 0.3 / 1, the exact root.
  Host h(1e-6, 1e-9, 1.0, Poly({1, -0.3}));
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  const double fa = a->m_f;
  CFuncValue* r = h.CalcRoot(a, b);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(h.evals, 1);
  EXPECT_EQ(r->m_x, 0.3);
  // The result is a value of its own: the bracket ends stay as they were and the caller has three
  // values to return.
  EXPECT_NE(r, a);
  EXPECT_EQ(a->m_x, 0);
  EXPECT_EQ(a->m_f, fa);
  EXPECT_EQ(b->m_x, 1);
  EXPECT_EQ(h.PoolSize(), h.created - 3);
  h.DisposeVal(r);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcRoot, ConvergesToKnownRoots) {
  struct Case {
    const char* label;
    Eval eval;
    double xa, xb, root;
  };
  const Eval cubeFlat = Poly({1, -3, 3, -1});  // (x-1)^3: f' = 0 at the root
  const Case cases[] = {
      {"sin on [3, 3.5] -> pi", orv_test::Sin(), 3, 3.5, M_PI},
      {"(x-1)(x+2) on [0, 4] -> 1", Poly({1, 1, -2}), 0, 4, 1},
      {"x^3-1e-3 on [0,1] from a flat start", Poly({1, 0, 0, -1e-3}), 0, 1, 0.1},
      {"(x-1)^3 on [0, 1.7]: triple root", cubeFlat, 0, 1.7, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-9, 1e-12, 1.0, c.eval);
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    CFuncValue* r = h.CalcRoot(a, b);
    ASSERT_NE(r, nullptr);
    // For (x-1)^3 any x within cbrt(1e-12) = 1e-4 of 1 is already in the band, so the position
    // cannot be asked for more closely.
    EXPECT_NEAR(r->m_x, c.root, 1e-4);  // the triple root is only fixed to cbrt(fTol)
    EXPECT_TRUE(std::fabs(r->m_f) <= 1e-12);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created - 3);
    h.DisposeVal(r);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcRoot, FlatStartBisectsFirst) {
  Host h(1e-9, 1e-12, 1.0, Poly({1, 0, 0, -1e-3}));
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  CFuncValue* r = h.CalcRoot(a, b);
  // Stops the test here if nothing was evaluated, since xs[0] would then not exist.
  ASSERT_GE(h.xs.size(), 1u);
  // The slope at a is 0, so a Newton step from there has nothing to divide by. The midpoint of [0,
  // 1] comes first.
  EXPECT_EQ(h.xs[0], 0.5) << "first evaluation is the bisection midpoint";
  h.DisposeVal(r);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcRoot, EndInTheBandIsReturnedAsItIs) {
  Host h(1e-6, 1e-9, 1.0, Poly({1, 0}));
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  CFuncValue* r = h.CalcRoot(a, b);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(h.evals, 0);
  // Although it sits at a, the result is a separate value, so r and a are both returned to the
  // pool below.
  EXPECT_EQ(r->m_x, 0);
  h.DisposeVal(r);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcRoot, WithoutZeroEndsAtTheBetterBracketEnd) {
  // x^2 + 1 has no zero: the bracket halves down to xTol.
  Host h(1e-3, 1e-9, 1.0, Poly({1, 0, 1}));
  CFuncValue* a = h.Sample(-1);
  CFuncValue* b = h.Sample(2);
  CFuncValue* r = h.CalcRoot(a, b);
  ASSERT_NE(r, nullptr);
  // No sign change: every bisection keeps the right half, so the bracket
  // closes on b and the better end of the last bracket is returned.
  EXPECT_GE(r->m_x, 2 - 2e-3);
  // Halving alone takes 12 steps to bring the width from 3 below xTol, as 3 / 4096 is about
  // 7.3e-4. Either end of such a bracket lies within 2e-3 of b.
  EXPECT_LE(r->m_x, 2);
  EXPECT_EQ(h.PoolSize(), h.created - 3);
  h.DisposeVal(r);
  h.DisposeVal(a);
  h.DisposeVal(b);
}

TEST(CalcRoot, NullAtEveryPositionReturnsNullAndEverySample) {
  Host probe(1e-9, 1e-12, 1.0, orv_test::Sin());
  CFuncValue* a = probe.Sample(3);
  CFuncValue* b = probe.Sample(3.5);
  probe.DisposeVal(probe.CalcRoot(a, b));
  // The same input gives the same sequence of evaluations, so failing at 1 to n covers each point
  // where this search can receive null.
  const int n = probe.evals;
  // With a single evaluation the loop would not reach a failure that comes while earlier samples
  // are still held.
  ASSERT_GT(n, 1);
  probe.DisposeVal(a);
  probe.DisposeVal(b);
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    Host h(1e-9, 1e-12, 1.0, orv_test::Sin());
    h.failAt = k;
    a = h.Sample(3);
    b = h.Sample(3.5);
    EXPECT_EQ(h.CalcRoot(a, b), nullptr);
    EXPECT_FALSE(h.Aborted()) << "CalcRoot leaves the abort state to its callers";
    // Just a and b are out: neither a result nor a sample from before the failure is kept.
    EXPECT_EQ(h.PoolSize(), h.created - 2);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcRoot, NonFiniteDataEndsWithoutLooping) {
  struct Case {
    const char* label;
    // A width is never below a negative xTol, and comparisons with NaN are false, so the last two
    // rows cannot end by the width test. Between two infinite ends the midpoint itself is NaN.
    double xa, xb, xTol;
    Eval eval;
  };
  const Eval nan = [](double, double* d) { d[0] = d[1] = d[2] = kNaN; };
  const Case cases[] = {
      {"NaN values", 0, 1, 1e-9, nan},
      {"infinite far end", 0, kInf, 1e-9, Poly({1, -0.25})},
      {"both ends infinite", -kInf, kInf, 1e-9, Poly({1, -0.25})},
      {"negative xTol: bracket never short enough", 0, 1, -1.0, Poly({1, 1, 1})},
      {"NaN xTol", 0, 1, kNaN, Poly({1, -0.25})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(c.xTol, 1e-9, 1.0, c.eval);
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    CFuncValue* r = h.CalcRoot(a, b);
    // Null is kept for a failed evaluation. Useless numbers still give a value, which the caller
    // has to return.
    ASSERT_NE(r, nullptr);
    EXPECT_LT(h.evals, 100000);
    h.DisposeVal(r);
    EXPECT_EQ(h.PoolSize(), h.created - 2);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

TEST(CalcExtreme, FindsTheZeroOfTheSlope) {
  struct Case {
    const char* label;
    Eval eval;
    // The function need not change sign here: sin is positive on all of [1, 2.5]. The slope does,
    // and for x^3 - 3x it runs from -3 at 0 to 24 at 3.
    double xa, xb, extreme;
  };
  const Case cases[] = {
      {"(x-0.5)^2 on [0,1]", Poly({1, -1, 0.25}), 0, 1, 0.5},
      {"sin on [1, 2.5] -> pi/2", orv_test::Sin(), 1, 2.5, M_PI / 2},
      {"x^3 - 3x on [0, 3] -> 1", Poly({1, 0, -3, 0}), 0, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Host h(1e-9, 1e-12, 1.0, c.eval);
    CFuncValue* a = h.Sample(c.xa);
    CFuncValue* b = h.Sample(c.xb);
    CFuncValue* e = h.CalcExtreme(a, b);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->m_x, c.extreme, 1e-8);
    EXPECT_EQ(h.bracketViolations, 0);
    EXPECT_EQ(h.PoolSize(), h.created - 3);
    h.DisposeVal(e);
    h.DisposeVal(a);
    h.DisposeVal(b);
  }
}

// ---- CalcRootType ----

TEST(CalcRootType, ClassifiesByDerivatives) {
  struct Case {
    const char* label;
    // The slope decides first: with -2 the root is decreasing whatever the curvature of 5 says.
    // The curvature counts only when the slope is within 1, as in the row with 0.5 and 5.
    double df, ddf;
    // A NaN slope is neither within the tolerance nor positive, so it falls through to decreasing;
    // a NaN curvature reaches maximum in the same way.
    orv::RootType type;
  };
  // dfTol = 1, ddfTol = 4 with (xTol 0.5, fTol 0.25, factor 2).
  const Case cases[] = {
      {"flat", 0, 0, orv::rtFlat},
      {"flat at both tolerances", -1, 4, orv::rtFlat},
      {"increasing", 2, 0, orv::rtIncreasing},
      {"decreasing", -2, 5, orv::rtDecreasing},
      {"NaN slope is decreasing", kNaN, 0, orv::rtDecreasing},
      {"maximum (touches from below)", 0, -5, orv::rtMaximum},
      {"NaN curvature is a maximum", 0, kNaN, orv::rtMaximum},
      {"minimum (touches from above)", 0.5, 5, orv::rtMinimum},
  };
  Host h(0.5, 0.25, 2.0, orv_test::Sin());
  // The rows are written for limits of exactly 1 and 4, so the test stops here if the derived
  // tolerances differ.
  ASSERT_EQ(h.DfTol(), 1.0);
  ASSERT_EQ(h.DdfTol(), 4.0);
  CFuncValue* v = h.NewVal();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    v->m_x = 0, v->m_f = 0, v->m_df = c.df, v->m_ddf = c.ddf;
    EXPECT_EQ(h.CalcRootType(v), c.type);
  }
  h.DisposeVal(v);
}

}  // namespace
