// Region classification, the choice of the current region and the tracing
// direction of a sample.
#include <cmath>

#include <gtest/gtest.h>

#include "hosts.h"

namespace orv {
namespace {

// Checks the decisions a trace rests on before any curve is followed: where a sample lies relative
// to a rectangle, which way the curve leaves it, how long a step may be and which region becomes
// current. Samples are made by a probe solver with hand-picked derivatives, so expected results
// follow from the numbers in each case, and are handed back with Dispose. Directions are cached
// per sample in two slots, index 1 for orientation true and 0 for false. Region seeking leaves its
// result in m_currRegion and reads the m_visited flags.
const double kNaN = std::nan("");

TEST(Func2VRegions, ValPos) {
  struct Case {
    const char* label;
    double u0, u1, v0, v1, tol, u, v;
    ValuePosition pos;
  };
  // The band reaches tol to both sides of an edge: with tol 0.1, u = 0.05 and u = -0.05 both count
  // as boundary, while -0.2 is outside. A tolerance of 0 still leaves a tiny slack, wide enough
  // for 1e-13 but not for 1e-11.
  const Case cases[] = {
      {"centre", 0, 1, 0, 1, 0.1, 0.5, 0.5, vpInside},
      {"inside the band of u=0", 0, 1, 0, 1, 0.1, 0.05, 0.5, vpOnBoundary},
      {"outside but within the band", 0, 1, 0, 1, 0.1, -0.05, 0.5, vpOnBoundary},
      {"beyond the band", 0, 1, 0, 1, 0.1, -0.2, 0.5, vpOutside},
      {"on v=1", 0, 1, 0, 1, 0.1, 0.5, 1, vpOnBoundary},
      {"corner band", 0, 1, 0, 1, 0.1, 1.05, -0.05, vpOnBoundary},
      {"u inside, v outside", 0, 1, 0, 1, 0.1, 0.5, 3, vpOutside},
      {"NaN v", 0, 1, 0, 1, 0.1, 0.5, kNaN, vpOutside},
      {"NaN tolerance: strict interior only", 0, 1, 0, 1, kNaN, 0.5, 0.5, vpInside},
      {"tol 0: 1 + 1e-13 on the boundary", 0, 1, 0, 1, 0, 1 + 1e-13, 0.5, vpOnBoundary},
      {"tol 0: 1 + 1e-11 outside", 0, 1, 0, 1, 0, 1 + 1e-11, 0.5, vpOutside},
      {"degenerate u interval, on it", 2, 2, 0, 1, 0.1, 2, 0.5, vpOnBoundary},
      {"degenerate u interval, within tol", 2, 2, 0, 1, 0.1, 2.09, 0.5, vpOnBoundary},
      {"degenerate u interval, beyond tol", 2, 2, 0, 1, 0.1, 2.2, 0.5, vpOutside},
  };
  // The probe only supplies samples here; its own region plays no part, as each case builds its
  // own Rect.
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Rect r(c.u0, c.u1, c.v0, c.v1);
    CFuncValue2V* s = f.Make(c.u, c.v, 0, 0, 0);
    EXPECT_EQ(r.ValPos(s, c.tol), c.pos);
    s->Dispose();
  }
  // A u outside decides without asking for the v interval.
  Rect r(0, 1, 0, 1);
  CFuncValue2V* s = f.Make(2, kNaN, 0, 0, 0);
  EXPECT_EQ(r.ValPos(s, 0.1), vpOutside);
  // The NaN v would give vpOutside too, so only this counter shows that u = 2 settled the answer
  // alone.
  EXPECT_EQ(r.vQueries, 0);
  s->Dispose();
}

TEST(Func2VRegions, BuildDirByKindOfPoint) {
  struct Case {
    const char* label;
    double fu, fv, fuu, fuv, fvv;
    bool withPrev;  // previous sample at (u - 0.1, v)
    UVDirType typeTrue, typeFalse;
    CVec2<double> dirTrue, dirFalse;
  };
  // A gradient (3, 4) has length 5 and orientation true turns it to (fv, -fu) / 5 = (0.8, -0.6). A
  // Hessian row (a, b) turns the other way, to (-b, a): row (2, 0) gives (0, 1). The chord from
  // (0.4, 0.5) to (0.5, 0.5) is (1, 0) in both orientations, since it follows the travel already
  // made.
  const Case cases[] = {
      {"regular: gradient (3, 4) turned", 3, 4, 0, 0, 0, false, udtTangent, udtTangent, {0.8, -0.6}, {-0.8, 0.6}},
      {"saddle without previous sample", 0, 0, 2, 0, -2, false, udtNone, udtNone, {0, 0}, {0, 0}},
      {"saddle: chord from the previous sample", 0, 0, 2, 0, -2, true, udtChord, udtChord, {1, 0}, {1, 0}},
      {"degenerate: first Hessian row", 0, 0, 2, 0, 0, false, udtHessian, udtHessian, {0, 1}, {0, -1}},
      {"degenerate: first row zero, second row", 0, 0, 0, 0, 3, false, udtHessian, udtHessian, {-1, 0}, {1, 0}},
      {"flat Hessian without previous sample", 0, 0, 0, 0, 0, false, udtNone, udtNone, {0, 0}, {0, 0}},
      {"gradient just above its tolerance", 2e-4, 0, 5, 0, 5, false, udtTangent, udtTangent, {0, -1}, {0, 1}},
  };
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);  // gradTol 1e-4, hessTol 1e-2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFuncValue2V* s = f.Make(0.5, 0.5, 0, c.fu, c.fv, c.fuu, c.fuv, c.fvv);
    CFuncValue2V* p = c.withPrev ? f.Make(0.4, 0.5, 0, 0, 0) : nullptr;
    CVec2<double> d;
    EXPECT_EQ(f.GetUVDir(p, s, true, d), c.typeTrue);
    EXPECT_EQ(s->m_dirBuilt[1], c.typeTrue != udtNone);
    EXPECT_FALSE(s->m_dirBuilt[0]);  // the other slot is untouched
    // With udtNone no slot is built, so d carries no direction and is not compared.
    if (c.typeTrue != udtNone) {
      EXPECT_NEAR(d.x, c.dirTrue.x, 1e-15);
      EXPECT_NEAR(d.y, c.dirTrue.y, 1e-15);
    }
    // Asking for the second orientation on the same sample shows that the two slots are filled
    // independently.
    EXPECT_EQ(f.GetUVDir(p, s, false, d), c.typeFalse);
    EXPECT_EQ(s->m_dirBuilt[0], c.typeFalse != udtNone);
    if (c.typeFalse != udtNone) {
      EXPECT_NEAR(d.x, c.dirFalse.x, 1e-15);
      EXPECT_NEAR(d.y, c.dirFalse.y, 1e-15);
    }
    s->Dispose();
    if (p) p->Dispose();
  }
}

TEST(Func2VRegions, BuildDirShortChordAndCaching) {
  CFunc2VProbe f(new Rect(0, 1, 0, 1), 0.01, 1e-6, 1);
  // A previous sample closer than 1e-4: its own slot is taken as it stands,
  // unnormalised and whether it was built or not.
  CFuncValue2V* p = f.Make(0.5 - 5e-5, 0.5, 0, 0, 0);
  // Lengths 2 and 3 make the copied slots recognisable: a normalised chord would be (1, 0)
  // instead.
  p->m_dir[1] = {0.0, 2.0};
  p->m_dir[0] = {3.0, 0.0};
  CFuncValue2V* s = f.Make(0.5, 0.5, 0, 0, 0, 2, 0, -2);  // saddle
  CVec2<double> d;
  EXPECT_EQ(f.GetUVDir(p, s, true, d), udtChord);
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.y, 2.0);
  EXPECT_EQ(f.GetUVDir(p, s, false, d), udtChord);
  EXPECT_EQ(d.x, 3.0);

  // Once built, a slot is not recomputed when the numbers change...
  CFuncValue2V* r = f.Make(0, 0, 0, 3, 4);
  f.GetUVDir(nullptr, r, true, d);
  r->m_fu = 0;
  r->m_fv = 1;
  f.GetUVDir(nullptr, r, true, d);
  // 0.8 is 4/5 from the old gradient; the new gradient (0, 1) would already give 1.
  EXPECT_DOUBLE_EQ(d.x, 0.8);
  // ...until the flags are cleared.
  r->ClearDirBuildeds();
  f.GetUVDir(nullptr, r, true, d);
  EXPECT_DOUBLE_EQ(d.x, 1.0);
  EXPECT_DOUBLE_EQ(d.y, 0.0);
  p->Dispose();
  s->Dispose();
  r->Dispose();
}

TEST(Func2VRegions, InitMaxStepIsTheDiagonal) {
  CFunc2VProbe f(Chain({new Rect(0, 3, 0, 4), new Rect(1, 1, 2, 2)}), 0.01, 1e-6, 1);
  // InitMaxStep measures the current region, so one must be set before the call.
  f.m_currRegion = f.m_regions;
  f.InitMaxStep();
  EXPECT_DOUBLE_EQ(f.m_maxStep, 5.0);
  f.m_currRegion = f.m_regions->m_next;  // zero size
  f.InitMaxStep();
  // A zero diagonal would allow no movement; the step falls back to 1e-6, the same number the
  // probe was given as its value tolerance.
  EXPECT_EQ(f.m_maxStep, 1e-6);
}

// Samples at u = 1.5 lie in the second square alone, while those at u = 1 are on the boundary of
// both, where position cannot decide.
class SeekRegion : public ::testing::Test {
 protected:
  // Two unit squares sharing the edge u = 1.
  SeekRegion() : f(Chain({new Rect(0, 1, 0, 1), new Rect(1, 2, 0, 1)}), 0.01, 1e-6, 1) {}
  CFunc2VProbe f;
};

TEST_F(SeekRegion, InsideChoosesTheFirstHoldingRegion) {
  CFuncValue2V* s = f.Make(1.5, 0.5, 0, 0, 1);
  EXPECT_TRUE(f.SeekCurrRegion(s, true));
  EXPECT_EQ(f.m_currRegion, f.m_regions->m_next);
  EXPECT_EQ(f.reEvaluations, 1);  // only the holding region re-evaluates
  s->Dispose();
}

TEST_F(SeekRegion, SharedEdgeAsksStartDir) {
  CFuncValue2V* s = f.Make(1.0, 0.5, 0, 0, 1);
  // The result is a bit mask: 1 permits orientation true, 2 permits false.
  f.startDir = [](CFuncValue2V*) { return 2; };  // orientation false only
  EXPECT_FALSE(f.SeekCurrRegion(s, true));
  // A failed search leaves no current region.
  EXPECT_EQ(f.m_currRegion, nullptr);
  EXPECT_EQ(f.reEvaluations, 2);  // each region offered a re-evaluation
  EXPECT_TRUE(f.SeekCurrRegion(s, false));
  // Both squares permit orientation false, so the earlier one in the chain wins.
  EXPECT_EQ(f.m_currRegion, f.m_regions);
  s->Dispose();
}

TEST_F(SeekRegion, VisitedRegionsAreSkipped) {
  CFuncValue2V* s = f.Make(1.0, 0.5, 0, 0, 1);
  // Without the mark the first square would be the earlier candidate for this edge sample.
  f.m_regions->m_visited = true;
  EXPECT_TRUE(f.SeekCurrRegion(s, true));
  EXPECT_EQ(f.m_currRegion, f.m_regions->m_next);
  f.m_regions->m_next->m_visited = true;
  EXPECT_FALSE(f.SeekCurrRegion(s, true));
  EXPECT_EQ(f.m_currRegion, nullptr);
  f.ClearRegionVisited();
  EXPECT_FALSE(f.m_regions->m_visited || f.m_regions->m_next->m_visited);
  // The flags were cleared just above, so the failure below comes from the position and not from
  // visited regions.
  s->m_u = kNaN;  // outside everything
  EXPECT_FALSE(f.SeekCurrRegion(s, true));
  s->Dispose();
}

}  // namespace
}  // namespace orv
