#ifndef ORV_QUATERNION_H
#define ORV_QUATERNION_H

/// @file
/// Single-precision rotation quaternions.

#include "orv/euler_angle.h"
#include "orv/matrix.h"
#include "orv/orv_export.h"
#include "orv/vector.h"

namespace orv {

/// A rotation quaternion w + x i + y j + z k in single precision.
///
/// The object is exactly four floats stored as w, x, y, z (16 bytes, standard
/// layout), so an array of quaternions is an array of w, x, y, z quadruples.
/// It is a value type: no heap use, no shared state, every operation a pure
/// function of its operands, safe on any thread.
///
/// Conventions: the rotation matrix acts on column vectors, stored row by row;
/// Euler angles follow Z-Y-X (yaw about Z, then pitch about Y, then roll about
/// X: q = qZ(yaw) qY(pitch) qX(roll)). Conversions assume a unit quaternion
/// where they say so and do not normalise on their own.
class ORV_EXPORT CQuaternion {
 public:
  float m_w;
  float m_x;
  float m_y;
  float m_z;

  /// The identity rotation (1, 0, 0, 0).
  CQuaternion();
  /// The four components in argument order, w first.
  CQuaternion(float w, float x, float y, float z);
  /// Same as FromAngleAxis(angle, axis).
  CQuaternion(const float& angle, const CVec3<float>& axis);

  CQuaternion(const CQuaternion&) = default;
  CQuaternion& operator=(const CQuaternion&) = default;
  CQuaternion& operator=(CQuaternion&&) = default;

  /// Rotation of `angle` radians about `axis`: w = cos(angle/2) and
  /// (x, y, z) = sin(angle/2) * axis. The axis is used as given: a non-unit
  /// axis gives a non-unit quaternion.
  void FromAngleAxis(const float& angle, const CVec3<float>& axis);

  /// Writes the rotation angle 2 acos(w) and the unit axis. A quaternion
  /// without vector part gives angle 0 and axis (1, 0, 0). The argument of
  /// acos is clamped to [-1, 1], so a w that rounding pushed past 1 in
  /// magnitude gives 0 or 2 pi rather than NaN.
  void ToAngleAxis(float& angle, CVec3<float>& axis) const;

  /// index 0 sets x, 1 sets y, 2 sets z, 3 sets w; any other index changes
  /// nothing.
  void SetValue(int index, float value);

  /// Sets the object from a rotation matrix (orthonormality is not checked):
  /// from the trace when it is positive, else from the largest diagonal
  /// element, ties keeping the lower index.
  void FromRotationMatrix(const CMatrix3<float>& m);

  /// Writes the rotation matrix of this quaternion, assumed of unit length.
  void ToRotationMatrix(CMatrix3<float>& m) const;

  /// Sets the object from Z-Y-X Euler angles.
  void FromEuler(const CEulerAngle& e);

  /// Writes Z-Y-X Euler angles of this quaternion, assumed of unit length,
  /// such that FromEuler of them gives the same rotation: every matrix entry
  /// within 1e-5 (4e-6 measured), at every pitch including +-90 degrees.
  /// Roll and yaw lie in [-pi, pi], pitch in [-pi/2, pi/2].
  /// - |sin pitch| below 0.99 (pitch within 81.9 degrees of level): roll and
  ///   yaw by atan2 of their matrix entries, pitch by asin (its argument
  ///   clamped to [-1, 1]).
  /// - Nearer the vertical, where roll and yaw alone are ill-conditioned (only
  ///   yaw - roll at +90 degrees, yaw + roll at -90, is well determined) and
  ///   asin of a sine near 1 is inexact: pitch by atan2 of its sine and
  ///   cosine, roll as above, and yaw consistent with that roll.
  /// - Gimbal lock in single precision (cos pitch at most 2^-20): roll 0 and
  ///   yaw from the remaining matrix entries, the combination that is
  ///   determined (yaw - roll at +90 degrees of pitch, yaw + roll at -90).
  /// Costs a few float operations and up to six trigonometric calls. Not
  /// promised: the angles FromEuler was given, near the vertical; a NaN
  /// component gives NaN angles.
  void ToEuler(CEulerAngle& e) const;

  /// w w' + x x' + y y' + z z'.
  float Dot(const CQuaternion& q) const;

  /// Scales the object to unit length and returns the squared length it had
  /// before (not the length). A zero quaternion becomes NaN or infinite.
  float normalise();

  CQuaternion operator+(const CQuaternion& q) const;
  /// this - q, component by component.
  CQuaternion operator-(const CQuaternion& q) const;
  /// The Hamilton product this * q.
  CQuaternion operator*(const CQuaternion& q) const;
  CQuaternion operator*(float s) const;
  CQuaternion operator-() const;

  /// Spherical interpolation from p (t = 0) to q (t = 1). With shortestPath
  /// and Dot(p, q) < 0, q is negated first. Nearly parallel end points
  /// (|cos| >= 0.999) fall back to a normalised linear interpolation; the
  /// spherical result is not renormalised.
  static CQuaternion Slerp(float t, const CQuaternion& p, const CQuaternion& q, bool shortestPath);

  /// Normalised linear interpolation p + t (q' - p), q' = -q when shortestPath
  /// and Dot(p, q) < 0, else q.
  static CQuaternion nlerp(float t, const CQuaternion& p, const CQuaternion& q, bool shortestPath);
};

}  // namespace orv

#endif  // ORV_QUATERNION_H
