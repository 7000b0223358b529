// Rotations and boxes: compose two rotations, read them back as Euler angles
// and as a matrix, interpolate between them, and find where a ray leaves a box.
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

// Runs two independent demonstrations, printing each result as it goes. The first composes two
// float quaternions and reads the product back as Euler angles, as a matrix and as half the
// rotation from the identity. The second sends three rays from the centre of a double-precision
// box.
void TourGeometry() {
  std::printf("\n-- Quaternions --\n");
  const float kPi = 3.14159265f;
  const orv::CQuaternion yaw(kPi / 2, orv::CVec3<float>{0, 0, 1});    // 90 deg about Z
  const orv::CQuaternion pitch(kPi / 6, orv::CVec3<float>{0, 1, 0});  // 30 deg about Y
  const orv::CQuaternion q = yaw * pitch;
  orv::CEulerAngle e;
  q.ToEuler(e);
  std::printf("yaw 90 then pitch 30 -> q = (%.4f, %.4f, %.4f, %.4f)\n", q.m_w, q.m_x, q.m_y, q.m_z);
  std::printf("  as Euler angles (deg): yaw %.2f pitch %.2f roll %.2f\n", e.m_yaw * 180 / kPi, e.m_pitch * 180 / kPi,
              e.m_roll * 180 / kPi);
  orv::CMatrix3<float> m;
  q.ToRotationMatrix(m);
  std::printf("  as a matrix:\n");
  for (int r = 0; r < 3; ++r) std::printf("    [%7.4f %7.4f %7.4f]\n", m(r, 0), m(r, 1), m(r, 2));
  // The product has w = cos 45 * cos 15 = 0.6830, a turn of about 93.84 degrees, so halfway is
  // about 46.92.
  const orv::CQuaternion mid = orv::CQuaternion::Slerp(0.5f, orv::CQuaternion(), q, true);
  float angle;
  orv::CVec3<float> axis;
  mid.ToAngleAxis(angle, axis);
  std::printf("  halfway from the identity: %.2f deg about (%.3f, %.3f, %.3f)\n", angle * 180 / kPi, axis.x, axis.y,
              axis.z);

  std::printf("\n-- Ray leaving a box --\n");
  const orv::CBox3<double> box{{-1, -1, -0.5}, {1, 1, 0.5}};
  const orv::CVec3<double> origin{0, 0, 0};
  // The second ray meets the +Y and +Z faces together at t = 1/4 = 0.5/2, on an edge; the zero
  // direction reaches no face.
  const orv::CVec3<double> dirs[] = {{1, 0, 0}, {1, 4, 2}, {0, 0, 0}};
  // Indexed by the face number, so the order must match BoxFaceNo.
  const char* names[] = {"-X", "-Y", "-Z", "+X", "+Y", "+Z"};
  for (const auto& d : dirs) {
    orv::CVec3<double> c{0, 0, 0};
    const orv::BoxFaceNo face = orv::IntersectInnerRayBox3d(origin, d, box, c);
    if (face == orv::bfnNone)
      std::printf("dir (%g, %g, %g): no exit face\n", d.x, d.y, d.z);
    else
      std::printf("dir (%g, %g, %g): leaves through %s at box coordinates (%.3f, %.3f, %.3f)\n", d.x, d.y, d.z,
                  names[face], c.x, c.y, c.z);
  }
}
