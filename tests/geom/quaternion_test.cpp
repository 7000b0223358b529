#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>

#include <gtest/gtest.h>

#include "orv/quaternion.h"

namespace {

using orv::CEulerAngle;
using orv::CMatrix3;
using orv::CQuaternion;
using orv::CVec3;

const float kPi = 3.14159265358979f;

// Arguments follow the constructor's order, w first. EXPECT_NEAR accepts a difference equal to the
// tolerance, so tol = 0 asks for exact equality, and a NaN component fails.
void ExpectQuat(const CQuaternion& q, float w, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(q.m_w, w, tol);
  EXPECT_NEAR(q.m_x, x, tol);
  EXPECT_NEAR(q.m_y, y, tol);
  EXPECT_NEAR(q.m_z, z, tol);
}

// Rotates v by q as q v q*, an identity independent of the matrix code.
CVec3<float> Rotate(const CQuaternion& q, CVec3<float> v) {
  const CQuaternion p(0, v.x, v.y, v.z);
  // The conjugate is the inverse for unit q alone; with another length the result comes out scaled
  // by the squared length, so callers must pass a unit q.
  const CQuaternion conj(q.m_w, -q.m_x, -q.m_y, -q.m_z);
  const CQuaternion r = q * p * conj;
  return {r.m_x, r.m_y, r.m_z};
}

CVec3<float> Apply(const CMatrix3<float>& m, CVec3<float> v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
          m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

TEST(Quaternion, LayoutIsFourFloatsWFirst) {
  static_assert(sizeof(CQuaternion) == 4 * sizeof(float), "four floats");
  static_assert(std::is_standard_layout<CQuaternion>::value, "standard layout");
  static_assert(std::is_trivially_copyable<CQuaternion>::value, "one block copy");
  static_assert(sizeof(CMatrix3<float>) == 9 * sizeof(float), "nine floats");
  const CQuaternion q(1, 2, 3, 4);
  float raw[4];
  std::memcpy(raw, &q, sizeof raw);
  EXPECT_EQ(raw[0], 1);
  EXPECT_EQ(raw[3], 4);
}

TEST(Quaternion, IdentityAndSetValue) {
  CQuaternion q;
  ExpectQuat(q, 1, 0, 0, 0, 0);
  float angle = -1;
  CVec3<float> axis{0, 0, 0};
  // With no vector part there is no direction to recover, so x is the expected fallback axis. The
  // start values differ from the expected ones, which exposes an output left unwritten.
  q.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(axis.x, 1);
  EXPECT_EQ(axis.y, 0);
  EXPECT_EQ(axis.z, 0);

  // Indices 0 to 2 address x, y and z and index 3 addresses w, unlike the constructor and the
  // memory layout, which put w first.
  q.SetValue(0, 5);
  q.SetValue(1, 6);
  q.SetValue(2, 7);
  q.SetValue(3, 8);
  ExpectQuat(q, 8, 5, 6, 7, 0);
  q.SetValue(4, 9);
  q.SetValue(-1, 9);
  ExpectQuat(q, 8, 5, 6, 7, 0);
}

TEST(Quaternion, AngleAxisRoundTripAndRotation) {
  const CVec3<float> axis{0, 0, 1};
  const CQuaternion q(kPi / 2, axis);
  ExpectQuat(q, std::cos(kPi / 4), 0, 0, std::sin(kPi / 4));
  const CVec3<float> r = Rotate(q, {1, 0, 0});  // x axis goes to y axis
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  float angle;
  CVec3<float> back;
  q.ToAngleAxis(angle, back);
  EXPECT_NEAR(angle, kPi / 2, 1e-6);
  EXPECT_NEAR(back.z, 1, 1e-6);

  // The axis is not normalised: a longer axis gives a longer quaternion.
  const CQuaternion big(kPi, CVec3<float>{0, 2, 0});
  // Half of pi gives w = cos(pi/2), about 0, and y = 2 * sin(pi/2) = 2, so the squared length is 4
  // instead of 1.
  EXPECT_NEAR(big.Dot(big), 1 + 3, 1e-5);
}

TEST(Quaternion, AcosArgumentIsClampedOnRoundedUnitQuaternions) {
  // w just above 1 with a tiny vector part: unclamped acos would give NaN.
  CQuaternion q(1.0000001f, 1e-4f, 0, 0);
  float angle;
  CVec3<float> axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_FALSE(std::isnan(angle));
  // w is clamped to 1, so the angle is 2 * acos(1) = 0 exactly. The vector part is small but not
  // zero, so the axis is still its normalised direction.
  EXPECT_EQ(angle, 0.0f);
  EXPECT_NEAR(axis.x, 1, 1e-6);
  CQuaternion n(-1.0000001f, 0, 1e-4f, 0);
  n.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 2 * kPi, 1e-5);
}

TEST(Quaternion, MatrixRoundTripAndAgreementWithRotation) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int trial = 0; trial < 200; ++trial) {
    CQuaternion q(u(rng), u(rng), u(rng), u(rng));
    q.normalise();
    CMatrix3<float> m;
    q.ToRotationMatrix(m);
    const CVec3<float> v{u(rng), u(rng), u(rng)};
    const CVec3<float> a = Apply(m, v), b = Rotate(q, v);
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
    CQuaternion back;
    back.FromRotationMatrix(m);
    const float s = back.Dot(q) < 0 ? -1.0f : 1.0f;  // same rotation up to sign
    ExpectQuat(back * s, q.m_w, q.m_x, q.m_y, q.m_z, 2e-5f);
  }
}

TEST(Quaternion, HalfTurnsUseTheLargestDiagonalBranch) {
  // 180 degrees about each axis: trace -1, so the diagonal branch picks the axis.
  const CVec3<float> axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& ax : axes) {
    const CQuaternion q(kPi, ax);
    CMatrix3<float> m;
    q.ToRotationMatrix(m);
    EXPECT_NEAR(m(0, 0) + m(1, 1) + m(2, 2), -1, 1e-6);
    CQuaternion back;
    back.FromRotationMatrix(m);
    ExpectQuat(back, 0, ax.x, ax.y, ax.z, 1e-3f);
  }
  // The exact half turn about z: diag(-1, -1, 1).
  CMatrix3<float> m{{-1, 0, 0, 0, -1, 0, 0, 0, 1}};
  CQuaternion q;
  q.FromRotationMatrix(m);
  // z = 0.5 * sqrt(1 + 1 + 1 + 1) = 1 without rounding, hence the zero tolerance.
  ExpectQuat(q, 0, 0, 0, 1, 0);
  // All diagonal elements equal (trace -3 is not a rotation, but the tie
  // keeps index 0): x receives 0.5 * sqrt(-1 + 1 + 1 + 1).
  CMatrix3<float> t{{-1, 0, 0, 0, -1, 0, 0, 0, -1}};
  q.FromRotationMatrix(t);
  EXPECT_NEAR(q.m_x, 0.5f * std::sqrt(2.0f), 1e-6);
  EXPECT_EQ(q.m_y, 0);
}

TEST(Quaternion, EulerRoundTripAndComposition) {
  // q = qZ(yaw) qY(pitch) qX(roll), checked against products of axis rotations.
  std::mt19937 rng(5);
  // Yaw and roll stay inside +-pi and pitch inside +-pi/2 (about 1.571), where the angles of a
  // rotation are unique. Wider ranges could come back as a different but equivalent triple.
  std::uniform_real_distribution<float> ang(-3.0f, 3.0f), pit(-1.5f, 1.5f);
  for (int trial = 0; trial < 200; ++trial) {
    const CEulerAngle e{ang(rng), pit(rng), ang(rng)};
    CQuaternion q;
    q.FromEuler(e);
    const CQuaternion composed = CQuaternion(e.m_yaw, CVec3<float>{0, 0, 1}) *
                                 CQuaternion(e.m_pitch, CVec3<float>{0, 1, 0}) *
                                 CQuaternion(e.m_roll, CVec3<float>{1, 0, 0});
    ExpectQuat(q, composed.m_w, composed.m_x, composed.m_y, composed.m_z, 1e-5f);
    CEulerAngle back;
    q.ToEuler(back);
    // Looser than the forward check because asin is steep near the pitch limit: at 1.5 its slope
    // is 1 / cos(1.5), about 14, which magnifies float rounding.
    EXPECT_NEAR(back.m_yaw, e.m_yaw, 2e-3);
    EXPECT_NEAR(back.m_pitch, e.m_pitch, 2e-3);
    EXPECT_NEAR(back.m_roll, e.m_roll, 2e-3);
  }
  CQuaternion yaw;
  yaw.FromEuler({0.8f, 0, 0});
  ExpectQuat(yaw, std::cos(0.4f), 0, 0, std::sin(0.4f));
}

TEST(Quaternion, AsinArgumentIsClampedAtNinetyDegreesOfPitch) {
  for (float pitch : {kPi / 2, -kPi / 2}) {
    CQuaternion q;
    q.FromEuler({0.3f, pitch, 0.0f});
    CEulerAngle e;
    q.ToEuler(e);
    EXPECT_FALSE(std::isnan(e.m_pitch));
    // Yaw and roll turn about the same line here, so pitch is the one angle compared. Near 1,
    // asin(1 - d) is about pi/2 - sqrt(2d): a rounding of 6e-8 already shifts the pitch by 3.5e-4.
    EXPECT_NEAR(e.m_pitch, pitch, 1e-3);
  }
  // A rounded unit quaternion whose asin argument exceeds 1.
  CQuaternion q(0.70710683f, 0, 0.70710683f, 0);
  CEulerAngle e;
  q.ToEuler(e);
  // The argument, 2 * 0.70710683 squared, is about 1.0000001 and is clamped to 1.
  EXPECT_FLOAT_EQ(e.m_pitch, kPi / 2);
}

// Largest difference between the matrix entries of a and b; NaN when either
// has a NaN entry.
float MatrixDistance(const CQuaternion& a, const CQuaternion& b) {
  CMatrix3<float> ma, mb;
  a.ToRotationMatrix(ma);
  b.ToRotationMatrix(mb);
  float d = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float e = std::fabs(ma(i, j) - mb(i, j));
      if (!(e <= d)) d = e;
    }
  return d;
}

// Round trip FromEuler(ToEuler(q)) over a grid of yaw and roll at pitches up
// to and at gimbal lock: the same rotation to 1e-5 in every matrix entry,
// where roll and yaw alone are meaningless (at lock) or ill-conditioned
// (their errors grow as 1 / cos pitch when read off separately).
TEST(Quaternion, EulerRoundTripGivesTheSameRotationUpToGimbalLock) {
  const double deg = 3.14159265358979323846 / 180;
  const double pitches[] = {90,   89.99999, 89.9999, 89.999, 89.995, 89.99, 89.98, 89.95, 89.9,
                            89.5, 89,       88,      85,     82,     81.8,  60,    0};
  for (double pd : pitches) {
    for (double sign : {1.0, -1.0}) {
      float worst = 0;
      for (int yd = -180; yd <= 180; yd += 10) {
        for (int rd = -180; rd <= 180; rd += 10) {
          CQuaternion q;
          q.FromEuler(
              {static_cast<float>(yd * deg), static_cast<float>(sign * pd * deg), static_cast<float>(rd * deg)});
          CEulerAngle e;
          q.ToEuler(e);
          CQuaternion back;
          back.FromEuler(e);
          const float d = MatrixDistance(q, back);
          if (!(d <= worst)) worst = d;
        }
      }
      SCOPED_TRACE(testing::Message() << "pitch " << sign * pd);
      EXPECT_LE(worst, 1e-5f);
      EXPECT_GE(worst, 0.0f);  // not NaN
    }
  }
}

TEST(Quaternion, GimbalLockGivesRollZeroAndTheDeterminedYawCombination) {
  // At pitch +90 the rotation depends on yaw - roll only, at -90 on
  // yaw + roll: Rz(yaw) Ry(+-90) Rx(roll) = Rz(yaw -+ roll) Ry(+-90). The
  // locked form reports roll 0 and that combination as yaw.
  const float deg = kPi / 180;
  struct Lock {
    float yaw, pitch, roll, expectYaw;
  };
  const Lock cases[] = {{20, 90, 0, 20},  {20, 90, 30, -10}, {-120, 90, 45, -165}, {0, 90, -60, 60},
                        {20, -90, 0, 20}, {20, -90, 30, 50}, {100, -90, 50, 150},  {0, -90, -60, -60}};
  for (const Lock& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " roll " << c.roll);
    CQuaternion q;
    q.FromEuler({c.yaw * deg, c.pitch * deg, c.roll * deg});
    CEulerAngle e;
    q.ToEuler(e);
    EXPECT_EQ(e.m_roll, 0.0f);
    EXPECT_NEAR(e.m_pitch, c.pitch * deg, 1e-6);
    EXPECT_NEAR(e.m_yaw, c.expectYaw * deg, 2e-6);
    CQuaternion back;
    back.FromEuler(e);
    EXPECT_LE(MatrixDistance(q, back), 1e-6f);
  }
}

TEST(Quaternion, EulerRoundTripOnRandomRotationsAndNearLock) {
  // Unit quaternions in every direction, and rotations within 1e-6 to 1e-3
  // radians of pitch +-90 with arbitrary yaw and roll.
  std::mt19937 rng(17);
  std::normal_distribution<float> g(0.0f, 1.0f);
  std::uniform_real_distribution<float> ang(-3.1f, 3.1f), off(-1.0f, 1.0f);
  for (int trial = 0; trial < 20000; ++trial) {
    CQuaternion q(g(rng), g(rng), g(rng), g(rng));
    q.normalise();
    const float scale = trial % 3 == 0 ? 1e-6f : (trial % 3 == 1 ? 1e-4f : 1e-3f);
    CQuaternion near;
    near.FromEuler({ang(rng), (trial % 2 ? 1.0f : -1.0f) * (kPi / 2 - scale * std::fabs(off(rng))), ang(rng)});
    for (const CQuaternion& r : {q, near}) {
      CEulerAngle e;
      r.ToEuler(e);
      CQuaternion back;
      back.FromEuler(e);
      const float d = MatrixDistance(r, back);
      ASSERT_LE(d, 1e-5f) << "trial " << trial << " q " << r.m_w << " " << r.m_x << " " << r.m_y << " " << r.m_z;
    }
  }
}

TEST(Quaternion, AlgebraAndNormalise) {
  const CQuaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
  ExpectQuat(i * j, 0, 0, 0, 1, 0);   // ij = k
  ExpectQuat(j * i, 0, 0, 0, -1, 0);  // ji = -k
  ExpectQuat(i * i, -1, 0, 0, 0, 0);
  ExpectQuat(j * k, 0, 1, 0, 0, 0);
  const CQuaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
  ExpectQuat(a + b, 6, 8, 10, 12, 0);
  ExpectQuat(a - b, -4, -4, -4, -4, 0);
  ExpectQuat(a * 2.0f, 2, 4, 6, 8, 0);
  ExpectQuat(-a, -1, -2, -3, -4, 0);
  EXPECT_EQ(a.Dot(b), 5 + 12 + 21 + 32);
  CQuaternion n(2, 0, 0, 0);
  // The return value is the squared length before scaling: 4 for length 2.
  EXPECT_EQ(n.normalise(), 4);
  ExpectQuat(n, 1, 0, 0, 0, 0);
  CQuaternion z(0, 0, 0, 0);
  z.normalise();  // no guard: non-finite components
  EXPECT_FALSE(std::isfinite(z.m_w));
}

TEST(Quaternion, SlerpEndPointsMidpointAndBranches) {
  const CQuaternion p;  // identity
  const CQuaternion q(kPi / 2, CVec3<float>{0, 0, 1});
  const CQuaternion s0 = CQuaternion::Slerp(0, p, q, true);
  ExpectQuat(s0, p.m_w, p.m_x, p.m_y, p.m_z);
  const CQuaternion s1 = CQuaternion::Slerp(1, p, q, true);
  ExpectQuat(s1, q.m_w, q.m_x, q.m_y, q.m_z);
  const CQuaternion half = CQuaternion::Slerp(0.5f, p, q, true);
  const CQuaternion expect(kPi / 4, CVec3<float>{0, 0, 1});
  ExpectQuat(half, expect.m_w, expect.m_x, expect.m_y, expect.m_z);

  // Nearly parallel end points: the linear branch, unit length.
  const CQuaternion r(0.01f, CVec3<float>{1, 0, 0});
  // Scaling r by 1.5 gives a blend of length about 0.7 + 0.3 * 1.5 = 1.15, so the check fails
  // unless the linear branch normalises its result.
  const CQuaternion lin = CQuaternion::Slerp(0.3f, p, r * 1.5f, true);
  EXPECT_NEAR(lin.Dot(lin), 1, 1e-6);

  // Opposite hemisphere: shortest path negates q, the long way does not.
  const CQuaternion far = -q;
  const CQuaternion shortw = CQuaternion::Slerp(0.5f, p, far, true);
  ExpectQuat(shortw, expect.m_w, expect.m_x, expect.m_y, expect.m_z);
  // The dot product of p and far is -cos(pi/4), so the angle between them is 3 pi/4 and t = 0.5
  // stops at 3 pi/8.
  const CQuaternion longw = CQuaternion::Slerp(0.5f, p, far, false);
  // Halfway along the long arc: 135 degrees of quaternion angle from p.
  EXPECT_NEAR(longw.m_w, std::cos(3 * kPi / 8), 1e-6);
  EXPECT_NEAR(longw.m_z, -std::sin(3 * kPi / 8), 1e-6);
}

TEST(Quaternion, NlerpIsUnitAndHonoursShortestPath) {
  const CQuaternion p;
  const CQuaternion q(kPi / 2, CVec3<float>{0, 1, 0});
  const CQuaternion m = CQuaternion::nlerp(0.5f, p, q, true);
  EXPECT_NEAR(m.Dot(m), 1, 1e-6);
  // At t = 0.5 both weights are equal, so the normalised blend lies on the bisector and matches
  // Slerp; at t = 0.25 the angles would differ.
  const CQuaternion expect(kPi / 4, CVec3<float>{0, 1, 0});  // symmetric midpoint
  ExpectQuat(m, expect.m_w, expect.m_x, expect.m_y, expect.m_z);
  const CQuaternion a = CQuaternion::nlerp(0.5f, p, -q, true);
  ExpectQuat(a, expect.m_w, expect.m_x, expect.m_y, expect.m_z);
  const CQuaternion b = CQuaternion::nlerp(0.25f, p, -q, false);
  EXPECT_LT(b.m_y, 0);  // moving towards -q
  ExpectQuat(CQuaternion::nlerp(1, p, q, true), q.m_w, q.m_x, q.m_y, q.m_z);
}

}  // namespace
