// Regressions found by fuzzing the curve tracer: each case is an input on
// which a step once recursed or looped without end, or lost a sample.
#include <cmath>

#include <gtest/gtest.h>

#include "hosts.h"

namespace orv {
namespace {

// With a position tolerance of 0 the retries of the corrector halve the
// predictor until it lies within 0 of cur. One unit in the last place from a
// cur whose neighbour above has an even mantissa, the halved point rounds
// back to the predictor itself, so it never got there: the retries recursed
// until the stack overflowed. A negative or NaN tolerance is never met at
// all. The halving now also ends where rounding no longer moves the
// predictor.
TEST(FuzzFindings, CorrectorRetriesEndWhereRoundingStopsTheHalving) {
  for (double posTol : {0.0, -1.0, std::nan("")}) {
    SCOPED_TRACE(posTol);
    CFunc2VProbe f(new Rect(-100, 100, -100, 100), posTol, 0, 0, Circle());
    f.m_currRegion = f.m_regions;
    f.fails = [](double, double) { return true; };
    CFuncValue2V* cur = f.Make(std::nextafter(64.0, 100.0), 0, 0, 1, 0);
    EXPECT_EQ(f.Iterative(cur, cur->m_u + 1, 0, true), nullptr);
    // One evaluation per halving: 1 down to one unit in the last place of 64
    // takes some fifty, the subnormals below a zero offset some thousand.
    EXPECT_LE(f.evaluations, 60);
    f.evaluations = 0;
    CFuncValue2V* origin = f.Make(0, 0, 0, 1, 0);
    EXPECT_EQ(f.Iterative(origin, 1, 1, true), nullptr);
    EXPECT_LE(f.evaluations, 1100);
    cur->Dispose();
    origin->Dispose();
    EXPECT_EQ(f.PoolSize(), f.created);
  }
}

// A wavy curve with value and position tolerances near the rounding level:
// every step must keep f within 1e-12 at three points of its arc, so the
// steps are tiny and the curve across the region would take a million samples
// and minutes. That cost is the tracer's; a host with an evaluation budget
// ends it, and the tracer stops promptly once the host fails.
TEST(FuzzFindings, TinyValueToleranceIsEndedByAHostBudget) {
  const Field wavy = [](double u, double v, double* o) {
    const double a = -7 * v, b = 31 * u + 1.99267578125 * v;
    o[0] = -4.75 * std::sin(a) + 1.9375 * std::sin(b);
    o[1] = 1.9375 * 31 * std::cos(b);
    o[2] = 4.75 * 7 * std::cos(a) + 1.9375 * 1.99267578125 * std::cos(b);
    o[3] = -1.9375 * 31 * 31 * std::sin(b);
    o[4] = -1.9375 * 31 * 1.99267578125 * std::sin(b);
    o[5] = 4.75 * 49 * std::sin(a) - 1.9375 * 1.99267578125 * 1.99267578125 * std::sin(b);
  };
  CFunc2VProbe f(new Rect(0, 118, -7.466796875, 7.385009765625), 1e-12, 1e-12, 1, wavy);
  const int budget = 20000;
  f.fails = [&f, budget](double, double) { return f.evaluations > budget; };
  StartValues sv;
  sv.m_bothSeparate = f.At(0, 0);
  f.evaluations = 0;
  CFuncRoot2V* curves = nullptr;
  f.Solve(sv, &curves);
  EXPECT_LE(f.evaluations, budget + 5000);
  ASSERT_NE(curves, nullptr);
  CFuncRoot2V* c = curves->m_next;
  curves->m_next = nullptr;
  while (c != nullptr) {
    EXPECT_GE(RingSize(c), 2);
    CFuncRoot2V* next = c->m_next;
    delete c;
    c = next;
  }
  DisposeAll(sv);
  EXPECT_EQ(f.PoolSize(), f.created);
}

// The damped refinement kept a trial unless |f| grew, a test a NaN passes: a
// trial where the host's f is undefined (NaN) replaced the sample, and the
// refinement went on from there to a NaN position. A NaN trial is now halved
// like a worse one, so the sample never gets worse than it was.
TEST(FuzzFindings, RefinementNeverTakesANaNTrial) {
  const Field holed = [](double u, double, double* o) {
    const double nan = std::nan("");
    const bool defined = u >= 0.25;  // f = u, undefined left of u = 0.25
    o[0] = defined ? u : nan;
    o[1] = defined ? 1 : nan;
    o[2] = defined ? 0 : nan;
    o[3] = defined ? 0 : nan;
    o[4] = defined ? 0 : nan;
    o[5] = defined ? 0 : nan;
  };
  CFunc2VProbe f(new Rect(-10, 10, -10, 10), 0.01, 1e-6, 1, holed);
  f.m_currRegion = f.m_regions;
  CFuncValue2V* val = f.At(1, 0);        // the Newton step goes to u = 0
  EXPECT_FALSE(f.Iterative(val, true));  // the curve u = 0 lies in the hole
  EXPECT_TRUE(std::isfinite(val->m_u) && std::isfinite(val->m_v));
  EXPECT_GE(val->m_f, 0.25);
  EXPECT_LE(val->m_f, 1.0);
  EXPECT_LT(f.evaluations, 2000);
  val->Dispose();
  EXPECT_EQ(f.PoolSize(), f.created);
}

}  // namespace
}  // namespace orv
