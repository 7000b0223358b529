// Whole traces against geometry known in closed form, the bookkeeping of the
// start lists across curves, host vetoes, bad input and the step bound.
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "func2v/step_limit.h"
#include "hosts.h"

namespace orv {
namespace {

const double kPi = 3.141592653589793;
const double kNaN = std::nan("");

struct Pt {
  double u, v;
};

// The samples of a curve, first to last.
std::vector<Pt> Points(const CFuncRoot2V* c) {
  std::vector<Pt> pts;
  if (c->m_tail == nullptr) return pts;
  const CFuncValue2V* s = c->m_tail->m_next;
  for (;;) {
    pts.push_back({s->m_u, s->m_v});
    if (s == c->m_tail) break;
    s = s->m_next;
  }
  return pts;
}

double Length(const std::vector<Pt>& pts) {
  double len = 0;
  for (size_t i = 1; i < pts.size(); ++i) len += std::hypot(pts[i].u - pts[i - 1].u, pts[i].v - pts[i - 1].v);
  return len;
}

double Gap(const Pt& a, const Pt& b) { return std::hypot(a.u - b.u, a.v - b.v); }

// A solver over a chain of regions with one field; the curves found and the
// start lists are released at the end, and every sample must then be back.
class Trace : public ::testing::Test {
 protected:
  void Make(CFuncRegion2V* regions, Field field, double posTol = 0.01, double valTol = 1e-9) {
    f = new CFunc2VProbe(regions, posTol, valTol, 1, std::move(field));
  }
  ~Trace() override { Release(); }
  // Deletes the curves, gives the start samples back, checks that every
  // sample is in the pool, and deletes the solver.
  void Release() {
    if (f == nullptr) return;
    DeleteCurves();
    DisposeAll(sv);
    EXPECT_EQ(f->PoolSize(), f->created) << "a sample was not given back";
    delete f;
    f = nullptr;
  }
  void DeleteCurves() {
    for (CFuncRoot2V* c : Curves()) delete c;
    ring = nullptr;
  }
  // The curves of the result ring, first to last.
  std::vector<CFuncRoot2V*> Curves() const {
    std::vector<CFuncRoot2V*> out;
    if (ring == nullptr) return out;
    CFuncRoot2V* c = ring->m_next;
    for (;;) {
      out.push_back(c);
      if (c == ring) break;
      c = c->m_next;
    }
    return out;
  }
  void Solve() { f->Solve(sv, &ring); }
  // Every sample of every curve lies on the curve.
  void ExpectOnCurve(double tol) {
    for (CFuncRoot2V* c : Curves()) {
      const CFuncValue2V* s = c->m_tail;
      do {
        double o[6];
        f->field(s->m_u, s->m_v, o);
        EXPECT_LE(std::fabs(o[0]), tol) << "(" << s->m_u << ", " << s->m_v << ")";
        s = s->m_next;
      } while (s != c->m_tail);
    }
  }

  CFunc2VProbe* f = nullptr;
  StartValues sv;
  CFuncRoot2V* ring = nullptr;
};

TEST_F(Trace, EmptyStartValuesChangeNothing) {
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  Solve();
  EXPECT_EQ(ring, nullptr);
  CFuncRoot2V* earlier = new CFuncRoot2V(true);
  f->AddRoot(earlier, &ring);
  Solve();
  EXPECT_EQ(ring, earlier);
  EXPECT_EQ(earlier->m_next, earlier);
  EXPECT_EQ(f->evaluations, 0);
}

TEST_F(Trace, UnitCircleClosesOnItsStart) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined start" : "separate start");
    Make(new Rect(-2, 2, -2, 2), Circle(), 0.01, 1e-4);
    (joined ? sv.m_bothJoined : sv.m_bothSeparate) = f->At(1, 0);
    Solve();
    const auto curves = Curves();
    ASSERT_EQ(curves.size(), 1u);  // the other orientation is not traced
    EXPECT_TRUE(curves[0]->m_dirFlag);
    const auto pts = Points(curves[0]);
    // Steps of pi/12 of arc: 24 of them, and the landing on the start.
    ASSERT_GE(pts.size(), 25u);
    EXPECT_LE(pts.size(), 27u);
    EXPECT_LT(pts[1].v, 0);                         // orientation true follows (fv, -fu) = (0, -2): clockwise
    EXPECT_LE(Gap(pts.front(), pts.back()), 0.01);  // lands on its start
    // Chords of at most pi/12 of arc: the polyline is at least the perimeter
    // of the inscribed polygon with that angle, and at most the circle's.
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_LE(Gap(pts[i], pts[i - 1]), 2 * std::sin(kPi / 24) + 1e-9);
    const double len = Length(pts);
    EXPECT_LE(len, 2 * kPi);
    EXPECT_GE(len, 2 * kPi * std::sin(kPi / 24) / (kPi / 24));
    ExpectOnCurve(1e-4);
    Release();
  }
}

TEST_F(Trace, EllipsePerimeter) {
  // u^2/4 + v^2 = 1; Ramanujan's perimeter pi (3(a+b) - sqrt((3a+b)(a+3b)))
  // is good to 1e-5 relative for this eccentricity.
  Make(new Rect(-3, 3, -2, 2), Ellipse(2, 1));
  sv.m_bothSeparate = f->At(0, 1);
  Solve();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  const auto pts = Points(curves[0]);
  EXPECT_LE(Gap(pts.front(), pts.back()), 0.01);
  const double perimeter = kPi * (9 - std::sqrt(35.0));
  EXPECT_LE(Length(pts), perimeter * (1 + 1e-5));
  EXPECT_GE(Length(pts), perimeter * 0.99);
  ExpectOnCurve(1e-9);
}

TEST_F(Trace, LineSeparateAndJoined) {
  // v = 0.5 in the unit square from (0.5, 0.5): orientation true runs along
  // (fv, -fu) = (1, 0).
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  sv.m_bothSeparate = f->At(0.5, 0.5);
  Solve();
  auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  auto a = Points(curves[0]);
  auto b = Points(curves[1]);
  EXPECT_TRUE(curves[0]->m_dirFlag);
  EXPECT_FALSE(curves[1]->m_dirFlag);
  EXPECT_EQ(a.front().u, 0.5);
  EXPECT_EQ(a.back().u, 1.0);
  EXPECT_EQ(b.front().u, 0.5);
  EXPECT_EQ(b.back().u, 0.0);
  ExpectOnCurve(0);
  DeleteCurves();

  sv.m_bothJoined = f->At(0.5, 0.5);
  Solve();
  curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  a = Points(curves[0]);
  ASSERT_GE(a.size(), 4u);
  EXPECT_EQ(a.front().u, 0.0);
  EXPECT_EQ(a.back().u, 1.0);
  int starts = 0;
  for (size_t i = 1; i < a.size(); ++i)
    if (a[i].u == 0.5 && a[i - 1].u == 0.5) ++starts;
  EXPECT_EQ(starts, 1);  // the start sample twice in a row, in the middle
  for (size_t i = 1; i < a.size(); ++i) EXPECT_GE(a[i].u, a[i - 1].u);
}

TEST_F(Trace, SlantedLineAcrossThreeRectangles) {
  // v = 0.25 u + 0.1 across [0,1], [1,2], [2,3] x [0,1]: the curve changes
  // region twice on the way right and ends on the far edges.
  Make(Chain({new Rect(0, 1, 0, 1), new Rect(1, 2, 0, 1), new Rect(2, 3, 0, 1)}), Slanted(-0.25, 1, -0.1), 0.01, 1e-12);
  sv.m_bothSeparate = f->At(0.5, 0.225);
  Solve();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  const auto right = Points(curves[0]);
  const auto left = Points(curves[1]);
  EXPECT_NEAR(right.back().u, 3, 1e-12);
  EXPECT_NEAR(right.back().v, 0.85, 1e-12);
  EXPECT_NEAR(left.back().u, 0, 1e-12);
  bool at1 = false, at2 = false;
  for (const Pt& p : right) {
    at1 = at1 || std::fabs(p.u - 1) <= 1e-12;
    at2 = at2 || std::fabs(p.u - 2) <= 1e-12;
  }
  EXPECT_TRUE(at1 && at2) << "passes through both shared edges";
  ExpectOnCurve(1e-12);
}

TEST_F(Trace, TwoStartSamplesOnOneOpenCurve) {
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  sv.m_bothSeparate = List({f->At(0.3, 0.5), f->At(0.7, 0.5)});
  Solve();
  // From 0.3: true stops on 0.7 (which keeps orientation true only), false
  // runs to 0; then 0.7 is traced in orientation true only, to 1.
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 3u);
  const auto a = Points(curves[0]), b = Points(curves[1]), c = Points(curves[2]);
  EXPECT_EQ(a.front().u, 0.3);
  EXPECT_EQ(a.back().u, 0.7);
  EXPECT_EQ(b.front().u, 0.3);
  EXPECT_EQ(b.back().u, 0.0);
  EXPECT_TRUE(curves[2]->m_dirFlag);
  EXPECT_EQ(c.front().u, 0.7);
  EXPECT_EQ(c.back().u, 1.0);
  EXPECT_EQ(sv.m_trueOnly, nullptr);
  EXPECT_EQ(sv.m_bothSeparate, nullptr);
}

TEST_F(Trace, JoinedStartSampleIsPassedThrough) {
  // A joined start sample on the way is removed and the curve goes on.
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  sv.m_trueOnly = f->At(0.2, 0.5);
  sv.m_bothJoined = f->At(0.6, 0.5);
  Solve();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  const auto a = Points(curves[0]);
  EXPECT_EQ(a.front().u, 0.2);
  EXPECT_EQ(a.back().u, 1.0);
  EXPECT_EQ(sv.m_bothJoined, nullptr);
}

TEST_F(Trace, EarlierCurvesStopNewOnes) {
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  sv.m_trueOnly = f->At(0.6, 0.5);
  Solve();  // 0.6 -> 1
  sv.m_trueOnly = f->At(0.1, 0.5);
  Solve();  // 0.1 -> stops on the first sample of the earlier curve
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(Points(curves[1]).back().u, 0.6);
}

TEST_F(Trace, SaddleStartHasNoDirection) {
  // A non-degenerate critical start: no direction without a previous sample.
  Make(new Rect(-1, 1, -1, 1), Saddle());
  sv.m_bothSeparate = f->At(0, 0);
  Solve();
  EXPECT_EQ(ring, nullptr);
  EXPECT_EQ(sv.m_bothSeparate, nullptr);
}

TEST_F(Trace, SaddleBranchTracedTowardsTheCrossingEndsThere) {
  // u^2 - v^2 = 0 is two lines crossing at the origin. From (0.5, 0.5) the
  // half running away from the crossing reaches the corner (1, 1); the half
  // running into it shortens its steps and ends at the crossing, where the
  // gradient vanishes and no direction can be judged.
  Make(new Rect(-1, 1, -1, 1), Saddle());
  sv.m_bothSeparate = f->At(0.5, 0.5);
  Solve();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  Pt ends[2] = {Points(curves[0]).back(), Points(curves[1]).back()};
  if (ends[0].u > ends[1].u) std::swap(ends[0], ends[1]);
  EXPECT_LE(std::hypot(ends[0].u, ends[0].v), 0.01);
  EXPECT_EQ(ends[1].u, 1.0);
  EXPECT_EQ(ends[1].v, 1.0);
  ExpectOnCurve(1e-9);
}

// v^3 - u^3 = 0 is the line v = u, with a flat critical point at the origin.
Field CubicDiagonal() {
  return [](double u, double v, double* o) {
    o[0] = v * v * v - u * u * u;
    o[1] = -3 * u * u;
    o[2] = 3 * v * v;
    o[3] = -6 * u;
    o[4] = 0;
    o[5] = 6 * v;
  };
}

TEST_F(Trace, DegenerateCriticalSampleEndsTheCurveAndBecomesATarget) {
  // Traced in orientation false, (-fv, fu), from (0.5, 0.5) towards the
  // corner (0, 0) of the square, which is the critical point.
  Make(new Rect(0, 1, 0, 1), CubicDiagonal());
  sv.m_falseOnly = f->At(0.5, 0.5);
  Solve();
  ASSERT_EQ(Curves().size(), 1u);
  EXPECT_EQ(Points(ring).back().u, 0.0);
  ASSERT_EQ(ListSize(sv.m_critical), 1);
  EXPECT_EQ(sv.m_critical->m_u, 0.0);
  EXPECT_EQ(sv.m_critical->m_v, 0.0);
  // A later curve lands on it as a target: it stops there, and no second
  // copy joins the list.
  DeleteCurves();
  sv.m_falseOnly = f->At(0.8, 0.8);
  Solve();
  ASSERT_EQ(Curves().size(), 1u);
  EXPECT_EQ(Points(ring).back().u, 0.0);
  EXPECT_EQ(ListSize(sv.m_critical), 1);
}

TEST_F(Trace, HostCheckCriticalVeto) {
  Make(new Rect(-2, 2, -2, 2), Circle());
  int asked = 0;
  f->checkCritical = [&](CFuncValue2V*, CFuncValue2V*) {
    ++asked;
    return false;
  };
  sv.m_bothSeparate = List({f->At(1, 0), f->At(0, 1)});
  Solve();
  EXPECT_EQ(ring, nullptr);  // every half had one sample and was deleted
  EXPECT_EQ(asked, 4);
}

TEST_F(Trace, CalcNextValStopsOnlyWhereTheListsSay) {
  Make(new Rect(0, 1, 0, 1), Line(0.5));
  f->m_currRegion = f->m_regions;
  f->InitMaxStep();
  CFuncRoot2V curve(true);
  CFuncValue2V* cur = f->At(0.1, 0.5);
  sv.m_bothSeparate = f->At(0.4, 0.5);
  bool stop = false;
  CFuncValue2V* next = f->CalcNextVal(cur, &curve, nullptr, sv, true, stop);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->m_u, 0.4);       // landed exactly on the start sample
  EXPECT_NE(next, sv.m_trueOnly);  // a copy of it
  EXPECT_TRUE(stop);
  EXPECT_EQ(ListSize(sv.m_trueOnly), 1);
  EXPECT_EQ(f->m_calcFlags, 0u);
  next->Dispose();
  // A target sample 0.02 off the curve cannot be landed on (f does not
  // vanish between): the step goes to the target's station line instead, on
  // the curve, and leaves the sample where it is (not within posTol of it).
  DisposeAll(sv);
  sv.m_bothSeparate = f->At(0.4, 0.52);
  next = f->CalcNextVal(cur, &curve, nullptr, sv, true, stop);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->m_u, 0.4);
  EXPECT_EQ(next->m_v, 0.5);
  EXPECT_FALSE(stop);
  EXPECT_NE(sv.m_bothSeparate, nullptr);
  EXPECT_EQ(f->m_calcFlags, 0u);
  next->Dispose();
  // Without targets: a free step to the region's edge, no stop.
  DisposeAll(sv);
  next = f->CalcNextVal(cur, &curve, nullptr, sv, true, stop);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->m_u, 1.0);
  EXPECT_FALSE(stop);
  next->Dispose();
  cur->Dispose();
}

TEST_F(Trace, BadInputEndsWithoutCurves) {
  struct Case {
    const char* label;
    double u, v;
    bool hostFails;
    bool nanField;
  };
  const Case cases[] = {
      {"start outside every region", 5, 5, false, false},
      {"start not a number", kNaN, 0, false, false},
      {"host fails everywhere", 1, 0, true, false},
      {"field is NaN everywhere", 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Field field = Circle();
    if (c.nanField) {
      field = [](double, double, double* o) {
        for (int i = 0; i < 6; ++i) o[i] = std::nan("");
      };
    }
    CFunc2VProbe g(new Rect(-2, 2, -2, 2), 0.01, 1e-9, 1, field);
    StartValues s;
    s.m_bothSeparate = g.Make(c.u, c.v, 0, 2, 0, 2, 0, 2);
    s.m_bothJoined = g.Make(c.u, c.v, 0, 2, 0, 2, 0, 2);
    if (c.hostFails) g.fails = [](double, double) { return true; };
    CFuncRoot2V* r = nullptr;
    g.Solve(s, &r);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(s.m_bothSeparate, nullptr);
    EXPECT_EQ(s.m_bothJoined, nullptr);
    EXPECT_EQ(g.PoolSize(), g.created);
  }
}

TEST_F(Trace, HostFailingOnPartOfThePlaneEndsTheCurvesThere) {
  // The host cannot evaluate above v = 0.5: from (1, 0) the clockwise half
  // runs under the circle and up the left side, the other half up the right
  // side, both ending short of the band, on the curve.
  Make(new Rect(-2, 2, -2, 2), Circle(), 0.01, 1e-6);
  f->fails = [](double, double v) { return v > 0.5; };
  sv.m_bothSeparate = f->At(1, 0);
  Solve();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  const Pt ends[2] = {Points(curves[0]).back(), Points(curves[1]).back()};
  EXPECT_LT(ends[0].u, -0.8);
  EXPECT_GT(ends[1].u, 0.8);
  for (const Pt& e : ends) {
    EXPECT_LE(e.v, 0.5);
    EXPECT_GT(e.v, 0.2);
  }
  ExpectOnCurve(1e-6);
}

TEST_F(Trace, StartOffTheCurveIsTracedFromTheCurve) {
  // A start sample 0.1 off the unit circle: the first correction lands on the
  // circle, and the trace stays on it.
  Make(new Rect(-2, 2, -2, 2), Circle());
  sv.m_bothSeparate = f->At(1.1, 0);
  Solve();
  for (CFuncRoot2V* c : Curves()) {
    const auto pts = Points(c);
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(std::hypot(pts[i].u, pts[i].v), 1, 1e-6);
  }
}

TEST(Func2VStepLimit, Formula) {
  Rect a(-1.5, 1.5, -1.5, 1.5);  // diagonal 4.2426...
  EXPECT_EQ(MaxStepsPerHalf(&a, 0.05, 1e-9), 256 * (1 + 85));
  EXPECT_EQ(MaxStepsPerHalf(&a, 1e-9, 0.05), 256 * (1 + 85));  // the larger tolerance
  Rect b(0, 3, 0, 4);                                          // diagonal 5
  a.m_next = &b;
  EXPECT_EQ(MaxStepsPerHalf(&a, 0.1, 0), 256 * (1 + 43 + 50));
  a.m_next = nullptr;
  EXPECT_EQ(MaxStepsPerHalf(&a, 1e-9, 1e-9), 10000000);
  EXPECT_EQ(MaxStepsPerHalf(&a, 0, 0), 10000000);
  Rect point(1, 1, 2, 2);
  EXPECT_EQ(MaxStepsPerHalf(&point, 0, 0), 10000000);  // 0 / 0
  EXPECT_EQ(MaxStepsPerHalf(&point, 0.1, 0), 256);
  EXPECT_EQ(MaxStepsPerHalf(&a, -1, -1), 256);
}

TEST_F(Trace, AHalfThatNeverLandsIsCutAtTheStepBound) {
  // The host vetoes every step onto the start of the circle, so the start is
  // never a target and the tracer keeps circling past it: each half is cut
  // after the bound, MaxStepsPerHalf steps.
  Make(new Rect(-1.5, 1.5, -1.5, 1.5), Circle(), 0.05, 1e-4);
  f->checkCurvature = [](CFuncValue2V*, CFuncValue2V* next, double, bool) {
    return !(std::fabs(next->m_u - 1) <= 0.025 && std::fabs(next->m_v) <= 0.025);
  };
  sv.m_bothSeparate = f->At(1, 0);
  Solve();
  const long limit = MaxStepsPerHalf(f->m_regions, 0.05, 1e-4);
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  for (CFuncRoot2V* c : curves) {
    EXPECT_EQ(RingSize(c), limit + 1);
    EXPECT_GT(Length(Points(c)), 100 * 2 * kPi * 0.99);  // many turns, not a short stop
  }
}

}  // namespace
}  // namespace orv
