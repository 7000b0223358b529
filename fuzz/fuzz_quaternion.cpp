// CQuaternion conversions and interpolations on fuzzed floats: no crash, and on
// unit quaternions from finite input no NaN angle, rotation matrices that
// convert back to the same rotation, and Euler angles that give it back too.
#include <cmath>

#include "fuzz_input.h"
#include "orv/quaternion.h"

using orv::CQuaternion;

static bool Finite(const CQuaternion& q) {
  return std::isfinite(q.m_w) && std::isfinite(q.m_x) && std::isfinite(q.m_y) && std::isfinite(q.m_z);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  CQuaternion p(in.Float(), in.Float(), in.Float(), in.Float());
  CQuaternion q(in.Float(), in.Float(), in.Float(), in.Float());
  const float t = in.Float();
  const bool shortest = in.Byte() & 1;
  const orv::CVec3<float> axis{in.Float(), in.Float(), in.Float()};
  const float angle = in.Float();
  const orv::CEulerAngle e{in.Float(), in.Float(), in.Float()};

  CQuaternion r(angle, axis);
  r.FromEuler(e);
  orv::CMatrix3<float> m;
  r.ToRotationMatrix(m);
  r.FromRotationMatrix(m);
  (void)CQuaternion::Slerp(t, p, q, shortest);
  (void)CQuaternion::nlerp(t, p, q, shortest);
  (void)(p * q + p - q * t);
  for (int i = -1; i <= 4; ++i) r.SetValue(i, in.Float());

  const float n2 = p.Dot(p);
  if (Finite(p) && n2 > 1e-20f && n2 < 1e20f) {
    p.normalise();
    float a;
    orv::CVec3<float> ax;
    p.ToAngleAxis(a, ax);
    ORV_FUZZ_CHECK(!std::isnan(a));
    orv::CEulerAngle back;
    p.ToEuler(back);
    ORV_FUZZ_CHECK(!std::isnan(back.m_yaw) && !std::isnan(back.m_pitch) && !std::isnan(back.m_roll));
    // The Euler angles give back the same rotation, gimbal lock included.
    CQuaternion fromEuler;
    fromEuler.FromEuler(back);
    orv::CMatrix3<float> original, rebuilt;
    p.ToRotationMatrix(original);
    fromEuler.ToRotationMatrix(rebuilt);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const float d = original(i, j) - rebuilt(i, j);
        ORV_FUZZ_CHECK(d <= 1e-5f && d >= -1e-5f);
      }
    p.ToRotationMatrix(m);
    CQuaternion again;
    again.FromRotationMatrix(m);
    ORV_FUZZ_CHECK(std::fabs(std::fabs(again.Dot(p)) - 1.0f) < 1e-3f);
  }
  return 0;
}
