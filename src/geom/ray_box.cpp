#include "orv/ray_box.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

template <typename T>
BoxFaceNo IntersectInnerRayBox(const CVec3<T>& origin, const CVec3<T>& dir, const CBox3<T>& box, CVec3<T>& boxCoords) {
  const T o[3] = {origin.x, origin.y, origin.z};
  const T d[3] = {dir.x, dir.y, dir.z};
  const T lo[3] = {box.m_min.x, box.m_min.y, box.m_min.z};
  const T hi[3] = {box.m_max.x, box.m_max.y, box.m_max.z};
  T tBest = std::numeric_limits<T>::infinity();
  T dBest = std::numeric_limits<T>::infinity();
  int axis = -1;
  int side[3];
  for (int i = 0; i < 3; ++i) {
    side[i] = d[i] >= T(0) ? 1 : 0;  // a zero component faces the maximum side
    const T t = std::fabs(((side[i] ? hi[i] : lo[i]) - o[i]) / d[i]);
    const T speed = std::fabs(d[i]);
    // A zero component gives an infinite t (NaN on the plane itself); neither
    // may win. "t < tBest" rejects both while tBest is still +inf, and a tie
    // is only considered once an axis has won, when tBest is finite, so an
    // infinite t can never tie with the initial +inf.
    if (t < tBest) {
      tBest = t;
      dBest = speed;
      axis = i;
    } else if (axis >= 0 && t == tBest && speed < dBest) {
      // Exact tie (a ray through an edge or a corner): the axis along which
      // the ray moves most slowly wins; equal speeds keep the earlier axis.
      dBest = speed;
      axis = i;
    }
  }
  if (axis < 0 || tBest < T(0)) return bfnNone;
  boxCoords.x = (o[0] + d[0] * tBest - lo[0]) / (hi[0] - lo[0]);
  boxCoords.y = (o[1] + d[1] * tBest - lo[1]) / (hi[1] - lo[1]);
  boxCoords.z = (o[2] + d[2] * tBest - lo[2]) / (hi[2] - lo[2]);
  return static_cast<BoxFaceNo>(axis + 3 * side[axis]);
}

}  // namespace

BoxFaceNo IntersectInnerRayBox3d(const CVec3<double>& origin, const CVec3<double>& dir, const CBox3<double>& box,
                                 CVec3<double>& boxCoords) {
  return IntersectInnerRayBox(origin, dir, box, boxCoords);
}

BoxFaceNo IntersectInnerRayBox3f(const CVec3<float>& origin, const CVec3<float>& dir, const CBox3<float>& box,
                                 CVec3<float>& boxCoords) {
  return IntersectInnerRayBox(origin, dir, box, boxCoords);
}

}  // namespace orv
