/*
 * Checks which face a ray leaves a box through when it starts inside or on the box, and where on
 * that face it exits. One table of rays drives both the double and the float routine, so the two
 * must agree on the face and, within tolerance, on the exit point. The remaining tests cover
 * directions that yield no exit, single axes that must be skipped, and a box with zero thickness.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "orv/ray_box.h"

namespace {

using orv::BoxFaceNo;
using orv::CBox3;
using orv::CVec3;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The expected exit point is a fraction of the box extent on each axis, 0 at the min face and 1 at
// the max face, not a position in space.
struct RayCase {
  const char* label;
  CBox3<double> box;
  CVec3<double> origin, dir;
  BoxFaceNo face;
  CVec3<double> coords;  // checked when face != bfnNone
};

const CBox3<double> kUnit{{0, 0, 0}, {1, 1, 1}};

TEST(IntersectInnerRayBox, TableOfRays) {
  // Take the row with direction (1, 4, 2): the exit parameters are 1/1 = 1, 1/4 = 0.25 and 0.5/2 =
  // 0.25. Y and z tie, and z wins because its component is smaller. At 0.25 the ray is at x =
  // 0.25, so the expected fraction is (0.25 + 1) / 2 = 0.625.
  const RayCase cases[] = {
      {"centre along +x", kUnit, {0.5, 0.5, 0.5}, {1, 0, 0}, orv::bfnMaxX, {1, 0.5, 0.5}},
      {"centre along -y: zero x and z never win", kUnit, {0.5, 0.5, 0.5}, {0, -1, 0}, orv::bfnMinY, {0.5, 0, 0.5}},
      {"centre along -z", kUnit, {0.5, 0.5, 0.5}, {0, 0, -3}, orv::bfnMinZ, {0.5, 0.5, 0}},
      {"corner tie with equal speeds keeps x", kUnit, {0.5, 0.5, 0.5}, {1, 1, 1}, orv::bfnMaxX, {1, 1, 1}},
      {"x-y tie on a long box: the slower y wins, equal z does not replace it",
       {{0, 0, 0}, {2, 1, 1}},
       {1, 0.5, 0.5},
       {2, 1, 1},
       orv::bfnMaxY,
       {1, 1, 1}},
      {"y beats x strictly, z ties y and is slower",
       {{-1, -1, -0.5}, {1, 1, 0.5}},
       {0, 0, 0},
       {1, 4, 2},
       orv::bfnMaxZ,
       {0.625, 1, 1}},
      {"origin on the exit face", kUnit, {1, 0.25, 0.5}, {1, 0, 0}, orv::bfnMaxX, {1, 0.25, 0.5}},
      {"negative direction hits the min face",
       {{-2, -2, -2}, {2, 2, 2}},
       {1, 0, 0},
       {-1, -0.5, 0},
       orv::bfnMinX,
       {0, 0.125, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Starting values outside 0 to 1 make a coordinate that was never written fail the checks
    // below.
    CVec3<double> out{-9, -9, -9};
    EXPECT_EQ(orv::IntersectInnerRayBox3d(c.origin, c.dir, c.box, out), c.face);
    EXPECT_NEAR(out.x, c.coords.x, 1e-15);
    EXPECT_NEAR(out.y, c.coords.y, 1e-15);
    EXPECT_NEAR(out.z, c.coords.z, 1e-15);
    // The float instance follows the same algorithm.
    const CBox3<float> fb{{float(c.box.m_min.x), float(c.box.m_min.y), float(c.box.m_min.z)},
                          {float(c.box.m_max.x), float(c.box.m_max.y), float(c.box.m_max.z)}};
    CVec3<float> fo{-9, -9, -9};
    EXPECT_EQ(orv::IntersectInnerRayBox3f({float(c.origin.x), float(c.origin.y), float(c.origin.z)},
                                          {float(c.dir.x), float(c.dir.y), float(c.dir.z)}, fb, fo),
              c.face);
    EXPECT_NEAR(fo.x, c.coords.x, 1e-6);
    EXPECT_NEAR(fo.y, c.coords.y, 1e-6);
    EXPECT_NEAR(fo.z, c.coords.z, 1e-6);
  }
}

TEST(IntersectInnerRayBox, NoFiniteParameterGivesNoneAndWritesNothing) {
  const CVec3<double> bad[] = {{0, 0, 0}, {-0.0, 0, -0.0}, {kNaN, kNaN, kNaN}, {kNaN, 0, 0}};
  for (const auto& d : bad) {
    // A different value per axis also exposes swapped or partly written outputs.
    CVec3<double> out{7, 8, 9};
    EXPECT_EQ(orv::IntersectInnerRayBox3d({0.5, 0.5, 0.5}, d, kUnit, out), orv::bfnNone);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 8);
    EXPECT_EQ(out.z, 9);
  }
  CVec3<float> fo{7, 8, 9};
  EXPECT_EQ(orv::IntersectInnerRayBox3f({0.5f, 0.5f, 0.5f}, {0, 0, 0}, {{0, 0, 0}, {1, 1, 1}}, fo), orv::bfnNone);
  EXPECT_EQ(fo.x, 7);
  // Origin on a plane with a zero component there (NaN parameter): that axis is skipped.
  CVec3<double> out{};
  EXPECT_EQ(orv::IntersectInnerRayBox3d({1, 0.5, 0.5}, {0, 1, 0}, kUnit, out), orv::bfnMaxY);
  // An infinite direction component makes that parameter zero, which wins.
  EXPECT_EQ(orv::IntersectInnerRayBox3d({0.5, 0.5, 0.5}, {kInf, 1, 0}, kUnit, out), orv::bfnMaxX);
}

TEST(IntersectInnerRayBox, FlatBoxGivesNonFiniteCoordinateOnThatAxis) {
  // Min and max z coincide, so the z fraction becomes 0 / 0, while x still exits normally at 1.
  const CBox3<double> flat{{0, 0, 0.5}, {1, 1, 0.5}};
  CVec3<double> out{};
  EXPECT_EQ(orv::IntersectInnerRayBox3d({0.5, 0.5, 0.5}, {1, 0, 0}, flat, out), orv::bfnMaxX);
  EXPECT_EQ(out.x, 1);
  EXPECT_FALSE(std::isfinite(out.z));
}

}  // namespace
