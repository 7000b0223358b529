#include "orv/ray_box.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

template <typename T>
T Component(const CVec3<T>& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

template <typename T>
BoxFaceNo IntersectInnerRayBox(const CVec3<T>& origin, const CVec3<T>& dir, const CBox3<T>& box,
                               CVec3<T>& boxCoords) {
  const T inf = std::numeric_limits<T>::infinity();
  T tBest = inf;
  T dBest = inf;
  int axis = -1;
  int side[3];
  for (int i = 0; i < 3; ++i) {
    const T d = Component(dir, i);
    side[i] = d >= T(0) ? 1 : 0;  // a zero component faces the maximum side
    const T plane = side[i] ? Component(box.m_max, i) : Component(box.m_min, i);
    const T t = std::fabs((plane - Component(origin, i)) / d);
    // A zero component gives an infinite t (NaN on the plane itself); neither
    // may win, not even by tying with the initial +inf of tBest.
    if (!std::isfinite(t)) continue;
    const T speed = std::fabs(d);
    if (t < tBest) {
      tBest = t;
      dBest = speed;
      axis = i;
    } else if (t == tBest && speed < dBest) {
      // Exact tie (a ray through an edge or a corner): the axis along which
      // the ray moves most slowly wins; equal speeds keep the earlier axis.
      dBest = speed;
      axis = i;
    }
  }
  if (axis < 0 || tBest < T(0)) return bfnNone;
  const T hx = origin.x + dir.x * tBest;
  const T hy = origin.y + dir.y * tBest;
  const T hz = origin.z + dir.z * tBest;
  boxCoords.x = (hx - box.m_min.x) / (box.m_max.x - box.m_min.x);
  boxCoords.y = (hy - box.m_min.y) / (box.m_max.y - box.m_min.y);
  boxCoords.z = (hz - box.m_min.z) / (box.m_max.z - box.m_min.z);
  return static_cast<BoxFaceNo>(axis + 3 * side[axis]);
}

}  // namespace

BoxFaceNo IntersectInnerRayBox3d(const CVec3<double>& origin, const CVec3<double>& dir,
                                 const CBox3<double>& box, CVec3<double>& boxCoords) {
  return IntersectInnerRayBox(origin, dir, box, boxCoords);
}

BoxFaceNo IntersectInnerRayBox3f(const CVec3<float>& origin, const CVec3<float>& dir,
                                 const CBox3<float>& box, CVec3<float>& boxCoords) {
  return IntersectInnerRayBox(origin, dir, box, boxCoords);
}

}  // namespace orv
