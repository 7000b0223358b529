#ifndef ORV_EULER_ANGLE_H
#define ORV_EULER_ANGLE_H

/// @file
/// Euler angles of the Z-Y-X convention.

namespace orv {

/// Three angles in radians, in this order: yaw about Z, pitch about Y, roll
/// about X. The rotation they describe is yaw about Z, then pitch about Y, then
/// roll about X, composed as q = qZ(yaw) * qY(pitch) * qX(roll). A plain
/// aggregate of three floats.
struct CEulerAngle {
  float m_yaw;
  float m_pitch;
  float m_roll;
};

}  // namespace orv

#endif  // ORV_EULER_ANGLE_H
