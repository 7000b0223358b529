// peers: EIGEN GLM
// Quaternion product, slerp and matrix conversion beside Eigen's Quaternionf
// and GLM's quat; the ray-box exit beside a textbook slab test.
#include "bench_common.h"
#include "orv/quaternion.h"
#include "orv/ray_box.h"

#if ORV_HAVE_EIGEN
#include <Eigen/Geometry>
#endif
#if ORV_HAVE_GLM
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr int kN = 256;

struct Quats {
  float q[kN][4];  // w, x, y, z, unit length
  float t[kN];
  Quats() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1), ut(0, 1);
    for (int i = 0; i < kN; ++i) {
      float n = 0;
      for (float& c : q[i]) {
        c = u(rng);
        n += c * c;
      }
      for (float& c : q[i]) c /= std::sqrt(n);
      t[i] = ut(rng);
    }
  }
};
const Quats& Q() {
  static const Quats q;
  return q;
}

// Double-precision references for the accuracy columns.
void RefMul(const float* a, const float* b, double* r) {
  const double aw = a[0], ax = a[1], ay = a[2], az = a[3], bw = b[0], bx = b[1], by = b[2], bz = b[3];
  r[0] = aw * bw - ax * bx - ay * by - az * bz;
  r[1] = aw * bx + ax * bw + ay * bz - az * by;
  r[2] = aw * by + ay * bw + az * bx - ax * bz;
  r[3] = aw * bz + az * bw + ax * by - ay * bx;
}
void RefSlerp(const float* a, const float* b, double t, double* r) {
  double c = 0, bb[4];
  for (int i = 0; i < 4; ++i) c += double(a[i]) * b[i];
  const double sgn = c < 0 ? -1 : 1;
  c *= sgn;
  for (int i = 0; i < 4; ++i) bb[i] = sgn * b[i];
  const double th = std::acos(std::min(1.0, c)), s = std::sin(th);
  for (int i = 0; i < 4; ++i)
    r[i] = s < 1e-9 ? a[i] : (std::sin((1 - t) * th) * a[i] + std::sin(t * th) * bb[i]) / s;
}
double Err4(const double* ref, float w, float x, float y, float z) {
  return std::max(std::max(std::fabs(ref[0] - w), std::fabs(ref[1] - x)),
                  std::max(std::fabs(ref[2] - y), std::fabs(ref[3] - z)));
}

void QuatMul_orv(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<orv::CQuaternion> q(kN);
  for (int i = 0; i < kN; ++i) q[i] = orv::CQuaternion(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const orv::CQuaternion r = q[i] * q[(i + 1) % kN];
    benchmark::DoNotOptimize(r);
    if (state.iterations() < kN) {
      double ref[4];
      RefMul(d.q[i], d.q[(i + 1) % kN], ref);
      err = std::max(err, Err4(ref, r.m_w, r.m_x, r.m_y, r.m_z));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatMul_orv)->Name("QuatMul/orv");

void QuatSlerp_orv(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<orv::CQuaternion> q(kN);
  for (int i = 0; i < kN; ++i) q[i] = orv::CQuaternion(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const orv::CQuaternion r = orv::CQuaternion::Slerp(d.t[i], q[i], q[(i + 1) % kN], true);
    benchmark::DoNotOptimize(r);
    if (state.iterations() < kN) {
      double ref[4];
      RefSlerp(d.q[i], d.q[(i + 1) % kN], d.t[i], ref);
      err = std::max(err, Err4(ref, r.m_w, r.m_x, r.m_y, r.m_z));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatSlerp_orv)->Name("QuatSlerp/orv");

void QuatToMatrix_orv(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<orv::CQuaternion> q(kN);
  for (int i = 0; i < kN; ++i) q[i] = orv::CQuaternion(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  orv::CMatrix3<float> m;
  int i = 0;
  for (auto _ : state) {
    q[i].ToRotationMatrix(m);
    benchmark::DoNotOptimize(m);
    i = (i + 1) % kN;
  }
}
BENCHMARK(QuatToMatrix_orv)->Name("QuatToMatrix/orv");

#if ORV_HAVE_EIGEN
void QuatMul_eigen(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<Eigen::Quaternionf> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const Eigen::Quaternionf r = q[i] * q[(i + 1) % kN];
    benchmark::DoNotOptimize(r.coeffs().data());
    if (state.iterations() < kN) {
      double ref[4];
      RefMul(d.q[i], d.q[(i + 1) % kN], ref);
      err = std::max(err, Err4(ref, r.w(), r.x(), r.y(), r.z()));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatMul_eigen)->Name("QuatMul/eigen_quaternionf");

void QuatSlerp_eigen(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<Eigen::Quaternionf> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const Eigen::Quaternionf r = q[i].slerp(d.t[i], q[(i + 1) % kN]);
    benchmark::DoNotOptimize(r.coeffs().data());
    if (state.iterations() < kN) {
      double ref[4];
      RefSlerp(d.q[i], d.q[(i + 1) % kN], d.t[i], ref);
      err = std::max(err, Err4(ref, r.w(), r.x(), r.y(), r.z()));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatSlerp_eigen)->Name("QuatSlerp/eigen_quaternionf");

void QuatToMatrix_eigen(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<Eigen::Quaternionf> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  int i = 0;
  for (auto _ : state) {
    const Eigen::Matrix3f m = q[i].toRotationMatrix();
    benchmark::DoNotOptimize(m.data());
    i = (i + 1) % kN;
  }
}
BENCHMARK(QuatToMatrix_eigen)->Name("QuatToMatrix/eigen_quaternionf");
#endif

#if ORV_HAVE_GLM
void QuatMul_glm(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<glm::quat> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const glm::quat r = q[i] * q[(i + 1) % kN];
    benchmark::DoNotOptimize(r);
    if (state.iterations() < kN) {
      double ref[4];
      RefMul(d.q[i], d.q[(i + 1) % kN], ref);
      err = std::max(err, Err4(ref, r.w, r.x, r.y, r.z));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatMul_glm)->Name("QuatMul/glm_quat");

void QuatSlerp_glm(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<glm::quat> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  double err = 0;
  int i = 0;
  for (auto _ : state) {
    const glm::quat r = glm::slerp(q[i], q[(i + 1) % kN], d.t[i]);
    benchmark::DoNotOptimize(r);
    if (state.iterations() < kN) {
      double ref[4];
      RefSlerp(d.q[i], d.q[(i + 1) % kN], d.t[i], ref);
      err = std::max(err, Err4(ref, r.w, r.x, r.y, r.z));
    }
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(QuatSlerp_glm)->Name("QuatSlerp/glm_quat");

void QuatToMatrix_glm(benchmark::State& state) {
  const Quats& d = Q();
  std::vector<glm::quat> q;
  for (int i = 0; i < kN; ++i) q.emplace_back(d.q[i][0], d.q[i][1], d.q[i][2], d.q[i][3]);
  int i = 0;
  for (auto _ : state) {
    const glm::mat3 m = glm::mat3_cast(q[i]);
    benchmark::DoNotOptimize(m);
    i = (i + 1) % kN;
  }
}
BENCHMARK(QuatToMatrix_glm)->Name("QuatToMatrix/glm_quat");
#endif

// Rays from random points inside the unit box in random directions.
struct Rays {
  orv::CVec3<double> o[kN], d[kN];
  Rays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.05, 0.95), v(-1, 1);
    for (int i = 0; i < kN; ++i) {
      o[i] = {u(rng), u(rng), u(rng)};
      d[i] = {v(rng), v(rng), v(rng)};
    }
  }
};
const Rays& R() {
  static const Rays r;
  return r;
}
const orv::CBox3<double> kBox{{0, 0, 0}, {1, 1, 1}};

// Textbook slab exit: the smallest positive distance to the face each axis
// moves towards; returns the face as axis + 3 * side and the box coordinates.
// Kept out of line, as a library's exit function is for its callers.
__attribute__((noinline)) int SlabExit(const orv::CVec3<double>& o, const orv::CVec3<double>& d, const orv::CBox3<double>& b,
             orv::CVec3<double>& c) {
  const double oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
  const double lo[3] = {b.m_min.x, b.m_min.y, b.m_min.z}, hi[3] = {b.m_max.x, b.m_max.y, b.m_max.z};
  double tBest = std::numeric_limits<double>::infinity();
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (dd[i] == 0) continue;
    const double t = ((dd[i] > 0 ? hi[i] : lo[i]) - oo[i]) / dd[i];
    if (t < tBest) {
      tBest = t;
      face = i + (dd[i] > 0 ? 3 : 0);
    }
  }
  if (face < 0) return -1;
  c.x = (o.x + d.x * tBest - lo[0]) / (hi[0] - lo[0]);
  c.y = (o.y + d.y * tBest - lo[1]) / (hi[1] - lo[1]);
  c.z = (o.z + d.z * tBest - lo[2]) / (hi[2] - lo[2]);
  return face;
}

void RayBoxExit_orv(benchmark::State& state) {
  const Rays& r = R();
  orv::CVec3<double> c{};
  long mismatch = 0;
  for (int k = 0; k < kN; ++k) {
    orv::CVec3<double> s{};
    mismatch += SlabExit(r.o[k], r.d[k], kBox, s) != orv::IntersectInnerRayBox3d(r.o[k], r.d[k], kBox, c);
  }
  int i = 0;
  for (auto _ : state) {
    const int f = orv::IntersectInnerRayBox3d(r.o[i], r.d[i], kBox, c);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(c);
    i = (i + 1) % kN;
  }
  state.counters["count_err"] = static_cast<double>(mismatch);
}
BENCHMARK(RayBoxExit_orv)->Name("RayBoxExit/orv");

void RayBoxExit_slab(benchmark::State& state) {
  const Rays& r = R();
  orv::CVec3<double> c{};
  int i = 0;
  for (auto _ : state) {
    const int f = SlabExit(r.o[i], r.d[i], kBox, c);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(c);
    i = (i + 1) % kN;
  }
}
BENCHMARK(RayBoxExit_slab)->Name("RayBoxExit/slab_test");

}  // namespace

BENCHMARK_MAIN();
