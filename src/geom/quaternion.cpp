#include "orv/quaternion.h"

#include <cmath>

#include "common/constants.h"

namespace orv {

namespace {

// Rounding can push the argument of acos or asin just past +-1 on a valid
// rotation; clamping keeps the angle at its limit instead of producing NaN.
// A NaN argument stays NaN (both comparisons are false).
float ClampUnit(float v) {
  if (v > 1.0f) return 1.0f;
  if (v < -1.0f) return -1.0f;
  return v;
}

}  // namespace

CQuaternion::CQuaternion() : m_w(1.0f), m_x(0.0f), m_y(0.0f), m_z(0.0f) {}

CQuaternion::CQuaternion(float w, float x, float y, float z) : m_w(w), m_x(x), m_y(y), m_z(z) {}

// No initialiser list is needed because FromAngleAxis assigns all four components.
CQuaternion::CQuaternion(const float& angle, const CVec3<float>& axis) { FromAngleAxis(angle, axis); }

// The angle is in radians and the axis must have unit length, or the result is not a unit
// quaternion. A half turn about z gives h = pi/2 and so about (w 0, x 0, y 0, z 1).
void CQuaternion::FromAngleAxis(const float& angle, const CVec3<float>& axis) {
  const float h = angle * 0.5f;
  const float s = sinf(h);
  m_w = cosf(h);
  m_x = s * axis.x;
  m_y = s * axis.y;
  m_z = s * axis.z;
}

void CQuaternion::ToAngleAxis(float& angle, CVec3<float>& axis) const {
  const float s2 = m_x * m_x + m_y * m_y + m_z * m_z;
  if (s2 > 0.0f) {
    angle = 2.0f * acosf(ClampUnit(m_w));
    const float inv = 1.0f / sqrtf(s2);
    axis.x = m_x * inv;
    axis.y = m_y * inv;
    axis.z = m_z * inv;
  } else {
    // With no vector part the axis is undefined, so a zero angle about x stands in and the
    // division by zero is avoided.
    angle = 0.0f;
    axis.x = 1.0f;
    axis.y = 0.0f;
    axis.z = 0.0f;
  }
}

// Indices run x, y, z, w, unlike the constructor, which takes w first. Other indices change
// nothing.
void CQuaternion::SetValue(int index, float value) {
  switch (index) {
    case 0: m_x = value; break;
    case 1: m_y = value; break;
    case 2: m_z = value; break;
    case 3: m_w = value; break;
    default: break;
  }
}

void CQuaternion::FromRotationMatrix(const CMatrix3<float>& m) {
  const float trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0.0f) {
    // Here s is 2w, so 0.5 / s equals 1 / (4w), the factor that turns the antisymmetric
    // differences into x, y and z. The identity has trace 3, giving s = 2 and w = 1.
    const float s = sqrtf(trace + 1.0f);
    m_w = 0.5f * s;
    const float f = 0.5f / s;
    m_x = (m(2, 1) - m(1, 2)) * f;
    m_y = (m(0, 2) - m(2, 0)) * f;
    m_z = (m(1, 0) - m(0, 1)) * f;
    return;
  }
  // Largest diagonal element; strict comparisons keep the lower index on ties.
  static const int kNext[3] = {1, 2, 0};
  int i = 0;
  if (m(1, 1) > m(0, 0)) i = 1;
  if (m(2, 2) > m(i, i)) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  float* v[3] = {&m_x, &m_y, &m_z};
  // For a rotation matrix with trace at most 0, the largest vector component is at least 1/2 in
  // magnitude, so s is at least 1 and the division below stays well conditioned. For diagonal (-1,
  // -1, 1), i = 2 and s = 2, giving z = 1.
  const float s = sqrtf(m(i, i) - m(j, j) - m(k, k) + 1.0f);
  *v[i] = 0.5f * s;
  const float f = 0.5f / s;
  m_w = (m(k, j) - m(j, k)) * f;
  *v[j] = (m(j, i) + m(i, j)) * f;
  *v[k] = (m(k, i) + m(i, k)) * f;
}

void CQuaternion::ToRotationMatrix(CMatrix3<float>& m) const {
  // The components are read once up front: the matrix is written through a
  // float reference that could alias this object, and re-reading them after
  // every store would cost a load per element.
  const float w = m_w, x = m_x, y = m_y, z = m_z;
  const float tx = 2.0f * x;
  const float ty = 2.0f * y;
  const float tz = 2.0f * z;
  m(0, 0) = 1.0f - (y * ty + z * tz);
  m(0, 1) = x * ty - w * tz;
  m(0, 2) = x * tz + w * ty;
  m(1, 0) = x * ty + w * tz;
  m(1, 1) = 1.0f - (x * tx + z * tz);
  m(1, 2) = y * tz - w * tx;
  m(2, 0) = x * tz - w * ty;
  m(2, 1) = y * tz + w * tx;
  m(2, 2) = 1.0f - (x * tx + y * ty);
}

// Equals the product yaw about z * pitch about y * roll about x, so roll acts first on a column
// vector.
void CQuaternion::FromEuler(const CEulerAngle& e) {
  const float a = e.m_yaw / 2.0f;
  const float b = e.m_pitch / 2.0f;
  const float c = e.m_roll / 2.0f;
  const float ca = cosf(a), sa = sinf(a);
  const float cb = cosf(b), sb = sinf(b);
  const float cc = cosf(c), sc = sinf(c);
  m_w = cb * cc * ca + sb * sc * sa;
  m_x = cb * sc * ca - sb * cc * sa;
  m_y = sb * cc * ca + cb * sc * sa;
  m_z = cb * cc * sa - sb * sc * ca;
}

void CQuaternion::ToEuler(CEulerAngle& e) const {
  const float w = m_w, x = m_x, y = m_y, z = m_z;
  // Entries of the rotation matrix R = Rz(yaw) Ry(pitch) Rx(roll):
  // m20 = -sin pitch, (m21, m22) = cos pitch (sin roll, cos roll).
  const float sinPitch = 2.0f * (y * w - x * z);
  const float m21 = 2.0f * (x * w + y * z);
  const float m22 = 1.0f - 2.0f * (x * x + y * y);
  if (fabsf(sinPitch) < constants::kEulerNearLockSine) {
    e.m_roll = atan2f(m21, m22);
    e.m_pitch = asinf(ClampUnit(sinPitch));
    e.m_yaw = atan2f(2.0f * (z * w + y * x), 1.0f - 2.0f * (z * z + y * y));
    return;
  }
  // Near gimbal lock. asin loses half the digits of a sine near 1 (a float
  // sine of 1 stands for every pitch within 0.014 degrees of 90), and roll
  // and yaw each come from entries of size cos pitch, so their errors grow
  // as 1 / cos pitch while only their sum (pitch -90) or difference (+90) is
  // well determined. Pitch is taken from both its sine and its cosine, and
  // yaw from the entries of size 1 that remain once the roll found is undone:
  // R Rx(roll)^T = Rz(yaw) Ry(pitch), whose middle column is
  // (-sin yaw, cos yaw, 0). The three angles then give back R to rounding.
  const float m01 = 2.0f * (x * y - w * z);
  const float m11 = 1.0f - 2.0f * (x * x + z * z);
  const float m02 = 2.0f * (x * z + w * y);
  const float m12 = 2.0f * (y * z - w * x);
  const float cosPitch = sqrtf(m21 * m21 + m22 * m22);
  e.m_pitch = atan2f(sinPitch, cosPitch);
  if (cosPitch <= constants::kEulerGimbalLockCosine) {
    // Locked in single precision: only yaw -+ roll is defined. The usual
    // form: roll 0, and yaw from the middle column with roll 0.
    e.m_roll = 0.0f;
    e.m_yaw = atan2f(-m01, m11);
    return;
  }
  e.m_roll = atan2f(m21, m22);
  const float sr = sinf(e.m_roll);
  const float cr = cosf(e.m_roll);
  e.m_yaw = atan2f(sr * m02 - cr * m01, cr * m11 - sr * m12);
}

float CQuaternion::Dot(const CQuaternion& q) const { return m_w * q.m_w + m_x * q.m_x + m_y * q.m_y + m_z * q.m_z; }

// Returns the squared length from before the scaling: (2, 0, 0, 0) becomes (1, 0, 0, 0) and
// returns 4. The length must not be zero.
float CQuaternion::normalise() {
  const float n = m_w * m_w + m_x * m_x + m_y * m_y + m_z * m_z;
  const float inv = 1.0f / sqrtf(n);
  m_w *= inv;
  m_x *= inv;
  m_y *= inv;
  m_z *= inv;
  return n;
}

CQuaternion CQuaternion::operator+(const CQuaternion& q) const {
  return CQuaternion(m_w + q.m_w, m_x + q.m_x, m_y + q.m_y, m_z + q.m_z);
}

CQuaternion CQuaternion::operator-(const CQuaternion& q) const {
  return CQuaternion(m_w - q.m_w, m_x - q.m_x, m_y - q.m_y, m_z - q.m_z);
}

CQuaternion CQuaternion::operator*(const CQuaternion& b) const {
  return CQuaternion(
      m_w * b.m_w - m_x * b.m_x - m_y * b.m_y - m_z * b.m_z, m_w * b.m_x + m_x * b.m_w + m_y * b.m_z - m_z * b.m_y,
      m_w * b.m_y + m_y * b.m_w + m_z * b.m_x - m_x * b.m_z, m_w * b.m_z + m_z * b.m_w + m_x * b.m_y - m_y * b.m_x);
}

CQuaternion CQuaternion::operator*(float s) const { return CQuaternion(m_w * s, m_x * s, m_y * s, m_z * s); }

// Negating all four components leaves the rotation unchanged, which is what lets Slerp and nlerp
// flip q to take the shorter arc.
CQuaternion CQuaternion::operator-() const { return CQuaternion(-m_w, -m_x, -m_y, -m_z); }

CQuaternion CQuaternion::Slerp(float t, const CQuaternion& p, const CQuaternion& q, bool shortestPath) {
  float c = p.Dot(q);
  CQuaternion qq = q;
  if (c < 0.0f && shortestPath) {  // c == 0 is not flipped
    c = -c;
    qq = -q;
  }
  // Below this limit s is at least about 0.045, so the divisions are well behaved. With c = 0 and
  // t = 0.5, theta is pi/2 and both weights are about 0.707.
  if (fabsf(c) < 0.999f) {
    const float s = sqrtf(1.0f - c * c);
    const float theta = atan2f(s, c);
    const float k0 = sinf((1.0f - t) * theta) / s;
    const float k1 = sinf(t * theta) / s;
    return p * k0 + qq * k1;
  }
  // Nearly parallel: the sine ratios lose all precision, interpolate linearly.
  CQuaternion r = p * (1.0f - t) + qq * t;
  r.normalise();
  return r;
}

CQuaternion CQuaternion::nlerp(float t, const CQuaternion& p, const CQuaternion& q, bool shortestPath) {
  const CQuaternion qq = (p.Dot(q) < 0.0f && shortestPath) ? -q : q;
  CQuaternion r = p + (qq - p) * t;
  // The blend lies on the chord between the inputs and is shorter than unit length: halfway
  // between perpendicular inputs it is about 0.707.
  r.normalise();
  return r;
}

}  // namespace orv
