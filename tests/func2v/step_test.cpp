// The tracing step: step length, Newton correction with station lines,
// correctors and the acceptance tests.
#include <cmath>

#include <gtest/gtest.h>

#include "hosts.h"

namespace orv {
namespace {

const double kNaN = std::nan("");
const double kPi = 3.141592653589793;

// A solver over one big square, current region set, no station lines.
class Step : public ::testing::Test {
 protected:
  Step() : f(new Rect(-10, 10, -10, 10), 0.01, 1e-6, 1) {
    f.m_currRegion = f.m_regions;
    f.m_maxStep = 1;
  }
  ~Step() override { EXPECT_EQ(f.PoolSize(), f.created) << "a sample was not given back"; }
  CFunc2VProbe f;
};

TEST_F(Step, CalcDUVNewtonAndClamp) {
  struct Case {
    const char* label;
    double u, v, fval, fu, fv;
    bool ok;
    double du, dv;
  };
  const Case cases[] = {
      {"along the gradient", 0, 0, 1, 3, 4, true, -0.12, -0.16},
      {"fv negligible: u only", 0, 0, 1, 2, 1e-13, true, -0.5, 0},
      {"fu negligible: v only", 0, 0, 1, 1e-13, 4, true, 0, -0.25},
      {"vanishing gradient", 0, 0, 1, 1e-13, 1e-13, false, 99, 99},
      {"beyond u = 10: cut to the bound", 9.5, 0, -1, 1, 0, true, 0.5, 0},
      {"below v = -10: cut to the bound", 0, -9.9, 2, 0, 1, true, 0, -0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* s = f.Make(c.u, c.v, c.fval, c.fu, c.fv);
    double du = 99, dv = 99;
    EXPECT_EQ(f.CalcDUV(s, du, dv), c.ok);
    EXPECT_NEAR(du, c.du, 1e-15);
    EXPECT_NEAR(dv, c.dv, 1e-15);
    s->Dispose();
  }
  // The cut lands exactly on the bound.
  CFuncValue2V* s = f.Make(9.7, 0, -1, 1, 0);
  double du = 0, dv = 0;
  f.CalcDUV(s, du, dv);
  EXPECT_EQ(s->m_u + du, 10.0);
  s->Dispose();
}

TEST_F(Step, CalcDUVStationLines) {
  // Tracing along d = (1, 0): normal (0, -1); target station u = 2, half-step
  // station u = 1.
  f.m_normal = {0, -1};
  f.m_targetPos = {2, 0};
  f.m_halfPos = {1, 0};
  struct Case {
    const char* label;
    unsigned flags;
    double u, v, fval, fu, fv;
    double du, dv;
  };
  const Case cases[] = {
      {"flags 1, gradient across d: orthogonal projection", 1, 1.9, 0.1, 0.1, 0, 1, 0.1, -0.1},
      {"flags 1, point short of the line still moved on it", 1, 1.0, 0.0, -0.5, 1, 0, 1.0, 0},
      {"flags 3, overshoot, gradient along d: slide to the line", 3, 1.8, 0, -0.5, 1, 0, 0.2, 0},
      {"flags 3, short of the target: kept", 3, 1.2, 0, -0.5, 1, 0, 0.5, 0},
      {"flags 2, behind the half station: pushed on it", 2, 1.1, 0, 0.3, 1, 0, -0.1, 0},
      {"flags 2, ahead of the half station: kept", 2, 1.5, 0, 0.3, 1, 0, -0.3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.m_calcFlags = c.flags;
    CFuncValue2V* s = f.Make(c.u, c.v, c.fval, c.fu, c.fv);
    double du = 0, dv = 0;
    EXPECT_TRUE(f.CalcDUV(s, du, dv));
    EXPECT_NEAR(du, c.du, 1e-15);
    EXPECT_NEAR(dv, c.dv, 1e-15);
    s->Dispose();
  }
  f.m_calcFlags = 0;
}

TEST_F(Step, EstimateNextStep) {
  struct Case {
    const char* label;
    double fu, fv, fuu, fuv, fvv, valTol, maxStep, step;
  };
  const Case cases[] = {
      // Unit circle at (1, 0): read as u(v), s = 0, s2 = -1, radius 1.
      {"unit circle at (1, 0)", 2, 0, 2, 0, 2, 1e-6, 1, kPi / 12},
      // Circle of radius 2 at (0, 2): read as v(u), radius 2.
      {"circle of radius 2 at (0, 2)", 0, 4, 2, 0, 2, 1e-6, 5, 2 * kPi / 12},
      {"straight line: the largest step", 1, 1, 0, 0, 0, 1e-6, 0.7, 0.7},
      {"vanishing gradient: the largest step", 1e-9, 0, 2, 0, 2, 1e-6, 0.7, 0.7},
      {"tight curve: raised to valTol", 2e-3, 0, 2, 0, 2, 0.01, 1, 0.01},
      {"valTol above maxStep: maxStep wins", 2, 0, 2, 0, 2, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    f.m_valTol = c.valTol;
    f.m_maxStep = c.maxStep;
    CFuncValue2V* s = f.Make(0, 0, 0, c.fu, c.fv, c.fuu, c.fuv, c.fvv);
    EXPECT_NEAR(f.EstimateNextStep(s), c.step, 1e-15);
    s->Dispose();
  }
}

TEST_F(Step, IterativeFromAPredictorLandsOnTheCurve) {
  f.field = Circle();
  CFuncValue2V* cur = f.At(1, 0);
  f.m_calcFlags = 2;
  f.m_normal = {1, 0};  // tracing along (0, 1)
  double u, v;
  f.GetNextUV({0, 1}, cur, 0.25, u, v);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 0.25);
  CFuncValue2V* next = f.Iterative(cur, u, v, false);
  ASSERT_NE(next, nullptr);
  EXPECT_NEAR(next->m_u * next->m_u + next->m_v * next->m_v, 1, 1e-6);
  EXPECT_EQ(f.m_halfPos.x, 1.0);
  EXPECT_EQ(f.m_halfPos.y, 0.125);
  EXPECT_GE(next->m_v, 0.125);  // not behind the half-step station
  f.m_calcFlags = 0;
  next->Dispose();
  cur->Dispose();
}

TEST_F(Step, IterativeRetryHalvesThePredictorUntilItReachesCur) {
  f.field = Circle();
  f.fails = [](double, double) { return true; };
  CFuncValue2V* cur = f.Make(0, 0, 0, 1, 0);
  // Predictor offsets 1, 1/2, ..., 1/128: the last is within posTol 0.01.
  EXPECT_EQ(f.Iterative(cur, 1, 0, true), nullptr);
  EXPECT_EQ(f.evaluations, 8);
  f.evaluations = 0;
  EXPECT_EQ(f.Iterative(cur, 1, 0, false), nullptr);
  EXPECT_EQ(f.evaluations, 1);
  // A predictor that is not a number, or infinite, ends at once however the
  // host answers (halving never brings it closer).
  f.fails = nullptr;
  for (double bad : {kNaN, HUGE_VAL}) {
    f.evaluations = 0;
    EXPECT_EQ(f.Iterative(cur, bad, 0, true), nullptr);
    EXPECT_LE(f.evaluations, 1001);
  }
  cur->Dispose();
}

TEST_F(Step, IterativeInPlace) {
  f.field = Circle();
  // Already on the curve: nothing is evaluated, nothing changes.
  CFuncValue2V* on = f.At(0.6, 0.8);
  f.evaluations = 0;
  EXPECT_TRUE(f.Iterative(on, true));
  EXPECT_EQ(f.evaluations, 0);
  EXPECT_EQ(on->m_u, 0.6);

  // Off the curve: refined onto it, the direction flags cleared.
  CFuncValue2V* off = f.At(1.3, 0);
  off->m_dirBuilt[1] = true;
  EXPECT_TRUE(f.Iterative(off, true));
  EXPECT_NEAR(off->m_u, 1, 1e-3);
  EXPECT_TRUE(std::fabs(off->m_f) <= 1e-6);
  EXPECT_FALSE(off->m_dirBuilt[1]);

  // A host failing everywhere: the damped trial halves down to 1e-12 and
  // gives up; the sample is not on the curve.
  CFuncValue2V* lost = f.At(1.3, 0);
  f.fails = [](double, double) { return true; };
  EXPECT_FALSE(f.Iterative(lost, true));
  EXPECT_EQ(lost->m_u, 1.3);
  // NaN numbers: ends, nothing is on the curve.
  f.fails = nullptr;
  lost->m_f = kNaN;
  EXPECT_FALSE(f.Iterative(lost, true));
  lost->m_f = 1;
  lost->m_fu = HUGE_VAL;  // a NaN correction: must end too
  lost->m_fv = kNaN;
  EXPECT_FALSE(f.Iterative(lost, true));
  on->Dispose();
  off->Dispose();
  lost->Dispose();
}

TEST(Func2VStep, IterativeAcrossRegionsRestoresTheCurrentRegion) {
  // f = u - 1.05: the curve lies in the second of two unit squares.
  CFunc2VProbe f(Chain({new Rect(0, 1, 0, 1), new Rect(1, 2, 0, 1)}), 0.01, 1e-9, 1, Slanted(1, 0, -1.05));
  CFuncRegion2V* first = f.m_regions;
  f.m_currRegion = first;
  CFuncValue2V* s = f.At(0.9, 0.5);
  EXPECT_FALSE(f.Iterative(s, true));  // clamped at u = 1 inside the first square
  EXPECT_EQ(s->m_u, 1.0);
  f.reEvaluations = 0;
  EXPECT_TRUE(f.Iterative(s, false));  // continues in the second square
  EXPECT_NEAR(s->m_u, 1.05, 1e-9);
  EXPECT_EQ(f.reEvaluations, 1);
  EXPECT_EQ(f.m_currRegion, first);
  s->Dispose();
}

TEST_F(Step, CheckNextValOnALine) {
  f.field = Line(0.5);  // orientation true runs along (1, 0)
  const CVec2<double> d = {1, 0};
  struct Case {
    const char* label;
    double nu, nv;
    bool coarse, ok;
  };
  const Case cases[] = {
      {"ahead on the line", 0.4, 0.5, false, true},
      {"behind", 0.1, 0.5, false, false},
      {"short sideways chord: angle not judged (coarse)", 0.205, 0.52, true, true},
      {"short sideways chord: off the curve inside (fine)", 0.205, 0.52, false, false},
      {"long sideways chord", 0.3, 0.8, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* cur = f.At(0.2, 0.5);
    CFuncValue2V* next = f.At(c.nu, c.nv);
    f.innerChecks = 0;
    EXPECT_EQ(f.CheckNextVal(d, cur, next, true, c.coarse), c.ok);
    if (c.coarse) {
      EXPECT_EQ(f.innerChecks, 0);
    }
    EXPECT_TRUE(next->m_dirBuilt[1]);
    cur->Dispose();
    next->Dispose();
  }
  // Three interior checks on an accepted fine step; a host veto stops it.
  CFuncValue2V* cur = f.At(0.2, 0.5);
  CFuncValue2V* next = f.At(0.4, 0.5);
  f.innerChecks = 0;
  EXPECT_TRUE(f.CheckNextVal(d, cur, next, true, false));
  EXPECT_EQ(f.innerChecks, 3);
  f.checkCurvature = [](CFuncValue2V*, CFuncValue2V*, double, bool) { return false; };
  EXPECT_FALSE(f.CheckNextVal(d, cur, next, true, true));
  f.checkCurvature = nullptr;
  f.fails = [](double u, double) { return u > 0.25 && u < 0.35; };  // interior evaluation fails
  EXPECT_FALSE(f.CheckNextVal(d, cur, next, true, false));
  f.fails = nullptr;
  cur->Dispose();
  next->Dispose();
}

TEST_F(Step, CheckNextValTangentTurn) {
  struct Case {
    const char* label;
    double degrees;
    bool coarse, ok;
  };
  const Case cases[] = {
      {"40 degrees, coarse (limit 45)", 40, true, true},
      {"40 degrees, fine (limit 30)", 40, false, false},
      {"50 degrees, coarse", 50, true, false},
      {"20 degrees, coarse", 20, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const double a = c.degrees * kPi / 180;
    // Orientation true follows (fv, -fu): a gradient (-sin a, cos a) gives the
    // tangent (cos a, sin a).
    CFuncValue2V* cur = f.Make(0, 0, 0, 0, 1);
    CFuncValue2V* next = f.Make(0.3, 0, 0, -std::sin(a), std::cos(a));
    EXPECT_EQ(f.CheckNextVal({1, 0}, cur, next, true, c.coarse), c.ok);
    cur->Dispose();
    next->Dispose();
  }
}

TEST_F(Step, IsEndValue) {
  // The current region is [-10, 10]^2; posTol 0.01.
  struct Case {
    const char* label;
    double cu, cv, nu, nv;
    int mask;
    bool end;
  };
  const Case cases[] = {
      {"5e-5 apart: stalled anywhere", 0, 0, 5e-5, -5e-5, 3, true},
      {"5e-3 apart inside: still moving", 0, 0, 5e-3, 5e-3, 0, false},
      {"5e-3 apart on the boundary, dir not allowed", 10, 0, 10, 5e-3, 2, true},
      {"5e-3 apart on the boundary, dir allowed", 10, 0, 10, 5e-3, 1, false},
      {"moved more than posTol", 10, 0, 10, 0.02, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int mask = c.mask;
    f.startDir = [mask](CFuncValue2V*) { return mask; };
    CFuncValue2V* cur = f.Make(c.cu, c.cv, 0, 0, 1);
    CFuncValue2V* next = f.Make(c.nu, c.nv, 0, 0, 1);
    EXPECT_EQ(f.IsEndValue(cur, next, true), c.end);
    cur->Dispose();
    next->Dispose();
  }
}

TEST_F(Step, CriticalVal) {
  // gradTol 1e-4, hessTol 1e-2, posTol 0.01 (posTol^2 = 1e-4).
  struct Case {
    const char* label;
    double fu, fv, fuu, fuv, fvv;
    bool critical;
  };
  const Case cases[] = {
      {"det 0", 0, 0, 1, 1, 1, true},
      {"det -1: an extremum", 0, 0, 1, 0, 1, false},
      {"det 4: a saddle", 0, 0, 2, 0, -2, false},
      {"flat Hessian", 0, 0, 1e-3, 0, -1e-3, true},
      {"det 5e-5 within posTol^2", 0, 0, 1, 0, 5e-5, true},
      {"gradient not vanishing", 1e-3, 0, 1, 1, 1, false},
      {"NaN", kNaN, 0, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* s = f.Make(0, 0, 0, c.fu, c.fv, c.fuu, c.fuv, c.fvv);
    EXPECT_EQ(f.CriticalVal(s), c.critical);
    s->Dispose();
  }
}

}  // namespace
}  // namespace orv
