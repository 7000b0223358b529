// Regressions found by fuzzing the solve: each case is an input on which the
// solver once asked the host outside the piece, looped or lost a sample.
#include <cmath>

#include <gtest/gtest.h>

#include "func_host.h"

namespace {

using orv::CFuncRoot;
using orv::CFuncValue;
using orv_test::Eval;
using orv_test::FreeList;
using orv_test::Host;
using orv_test::Poly;

const Eval kZero = orv_test::Zero();

// A negative abscissa tolerance put the stepping limit b - xTol / 2 beyond b:
// ConstantZero asked the host for abscissae past b (here up to 1.5), and for
// a tolerance large against the piece (-128 over a piece of 4e-7, as the
// fuzzer found it) it went on stepping there some billion times.
TEST(FuzzFindings, NegativeAbscissaToleranceNeverStepsPastTheEnd) {
  Host h(-1, 1.0, 1.0, kZero);
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  EXPECT_TRUE(h.ConstantZero(a, b));
  EXPECT_EQ(h.bracketViolations, 0);
  EXPECT_LE(h.evals, 10);  // tenths of the piece, none beyond it
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  h.Solve(a, b, 6, &list);
  EXPECT_EQ(h.bracketViolations, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->m_lower->m_x, a->m_x);
  EXPECT_EQ(list->m_upper->m_x, b->m_x);
  FreeList(&list);
  h.DisposeVal(a);
  h.DisposeVal(b);
  EXPECT_EQ(h.PoolSize(), h.created);
}

// The same negative tolerance widened the split-candidate window beyond the
// piece: an inflection of the model outside [a, b] was offered to the host.
TEST(FuzzFindings, NegativeAbscissaToleranceKeepsCandidatesInsideThePiece) {
  // (x - 2)^3 on [0, 1]: the model is f itself, its inflection at 2 lies
  // outside the piece, inside the window (-1.5, 2.5) the tolerance -1.5 gave.
  Host h(-1.5, 1e-9, 1.0, Poly({1, -6, 12, -8}));
  CFuncValue* a = h.Sample(0);
  CFuncValue* b = h.Sample(1);
  double candidates[3] = {-1, -1, -1};
  EXPECT_EQ(h.CalcQuinticMonotonic(a, b, candidates), 0);
  double x = -1;
  EXPECT_FALSE(h.CalcCubicMonotonic(a, b, x));
  EXPECT_NEAR(x, 2, 1e-9);  // written, but outside the piece
  // A model inflection inside the piece is still a candidate.
  Host g(-1.5, 1e-9, 1.0, Poly({1, -1.5, 0.75, -0.125}));  // (x - 0.5)^3
  CFuncValue* c = g.Sample(0);
  CFuncValue* d = g.Sample(1);
  ASSERT_EQ(g.CalcQuinticMonotonic(c, d, candidates), 1);
  EXPECT_NEAR(candidates[0], 0.5, 1e-9);
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  h.Solve(a, b, 8, &list);
  EXPECT_EQ(h.bracketViolations, 0);
  FreeList(&list);
  for (CFuncValue* v : {a, b}) h.DisposeVal(v);
  for (CFuncValue* v : {c, d}) g.DisposeVal(v);
}

}  // namespace

// Moving an interval end out to the band's edge stepped by at least xTol; at
// x near 90 a step of xTol = 1e-15 is lost to rounding, and the stepping
// asked for the same abscissa for ever. The host gives up (null) after
// 100000 evaluations, so the old loop shows as an abort rather than a hang.
TEST(FuzzFindings, BandEdgeSearchNeverStallsOnARoundedStep) {
  const double amp = 4.1886232793331146e-07, w = -120;
  Host h(1e-15, 1e-15, 1.0, [amp, w](double x, double* d) {
    d[0] = amp * std::sin(w * x);
    d[1] = amp * w * std::cos(w * x);
    d[2] = -amp * w * w * std::sin(w * x);
  });
  h.failFrom = 100000;
  CFuncValue* a = h.Sample(2.096197580622464e-303);
  CFuncValue* b = h.Sample(96);
  a->m_isExtreme = b->m_isExtreme = true;
  CFuncRoot* list = nullptr;
  orv_test::ListGuard guard(list);
  h.Solve(a, b, 10, &list);
  EXPECT_FALSE(h.Aborted());
  EXPECT_LT(h.evals, 100000);
  EXPECT_EQ(h.bracketViolations, 0);
  FreeList(&list);
  h.DisposeVal(a);
  h.DisposeVal(b);
  EXPECT_EQ(h.PoolSize(), h.created);
}
