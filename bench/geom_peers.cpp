/*
 * Finds where a ray starting inside a box leaves it, by taking the nearest of the faces the
 * direction points towards, and wraps single Eigen and GLM quaternion operations as plain
 * functions. No state is kept between calls.
 */
#include "geom_peers.h"

#include <limits>

namespace orv_bench {

int SlabExit(const orv::CVec3<double>& o, const orv::CVec3<double>& d, const orv::CBox3<double>& b,
             orv::CVec3<double>& c) {
  const double oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
  const double lo[3] = {b.m_min.x, b.m_min.y, b.m_min.z}, hi[3] = {b.m_max.x, b.m_max.y, b.m_max.z};
  double tBest = std::numeric_limits<double>::infinity();
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    // A zero component never reaches a face on its axis. If all three are zero, the result is -1
    // and c stays untouched.
    if (dd[i] == 0) continue;
    const double t = ((dd[i] > 0 ? hi[i] : lo[i]) - oo[i]) / dd[i];
    if (t < tBest) {
      tBest = t;
      // Faces 0 to 2 are the minimum sides and 3 to 5 the maximum: moving down y gives 1, up y
      // gives 4.
      face = i + (dd[i] > 0 ? 3 : 0);
    }
  }
  if (face < 0) return -1;
  // Box coordinates run from 0 at the minimum to 1 at the maximum, so each extent must be nonzero.
  c.x = (o.x + d.x * tBest - lo[0]) / (hi[0] - lo[0]);
  c.y = (o.y + d.y * tBest - lo[1]) / (hi[1] - lo[1]);
  c.z = (o.z + d.z * tBest - lo[2]) / (hi[2] - lo[2]);
  return face;
}

#if ORV_HAVE_EIGEN
Eigen::Quaternionf EigenMulCall(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b) { return a * b; }
Eigen::Quaternionf EigenSlerpCall(float t, const Eigen::Quaternionf& a, const Eigen::Quaternionf& b) {
  return a.slerp(t, b);
}
Eigen::Matrix3f EigenMatrixCall(const Eigen::Quaternionf& q) { return q.toRotationMatrix(); }
#endif

#if ORV_HAVE_GLM
glm::quat GlmMulCall(const glm::quat& a, const glm::quat& b) { return a * b; }
glm::quat GlmSlerpCall(float t, const glm::quat& a, const glm::quat& b) { return glm::slerp(a, b, t); }
glm::mat3 GlmMatrixCall(const glm::quat& q) { return glm::mat3_cast(q); }
#endif

}  // namespace orv_bench
