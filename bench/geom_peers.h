#ifndef ORV_BENCH_GEOM_PEERS_H
#define ORV_BENCH_GEOM_PEERS_H

// Peer routines compiled in their own translation unit, so that the benchmark
// calls them the way a host calls a library function: out of line and without
// the compiler seeing the arguments' values (a slab test in the benchmark's own
// file is specialised for the constant unit box, which folds its divisions by
// max - min = 1 away).

#include "orv/box.h"
#include "orv/vector.h"

#if ORV_HAVE_EIGEN
#include <Eigen/Geometry>
#endif
#if ORV_HAVE_GLM
#include <glm/gtc/quaternion.hpp>
#endif

namespace orv_bench {

// Textbook slab exit: the smallest positive distance to the face each axis
// moves towards; returns the face as axis + 3 * side and the box coordinates.
int SlabExit(const orv::CVec3<double>& o, const orv::CVec3<double>& d, const orv::CBox3<double>& b,
             orv::CVec3<double>& c);

#if ORV_HAVE_EIGEN
Eigen::Quaternionf EigenMulCall(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b);
Eigen::Quaternionf EigenSlerpCall(float t, const Eigen::Quaternionf& a, const Eigen::Quaternionf& b);
Eigen::Matrix3f EigenMatrixCall(const Eigen::Quaternionf& q);
#endif
#if ORV_HAVE_GLM
glm::quat GlmMulCall(const glm::quat& a, const glm::quat& b);
glm::quat GlmSlerpCall(float t, const glm::quat& a, const glm::quat& b);
glm::mat3 GlmMatrixCall(const glm::quat& q);
#endif

}  // namespace orv_bench

#endif  // ORV_BENCH_GEOM_PEERS_H
