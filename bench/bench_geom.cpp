// peers: EIGEN GLM
// Quaternion product, slerp and matrix conversion beside Eigen's Quaternionf
// and GLM's quat, inline (as their headers give them) and called out of line
// (as orv's exported functions are); the ray-box exit beside a textbook slab
// test called out of line.
#include "bench_common.h"
#include "geom_peers.h"
#include "orv/quaternion.h"
#include "orv/ray_box.h"

namespace {

// Input count per set; the timed loops step through it with i = (i + 1) % kN, so after element 255
// they start again at 0.
constexpr int kN = 256;

// Quaternion operations take neighbours as operands, i with (i + 1) % kN, so 256 quaternions give
// 256 pairs, the last being 255 with 0.
struct Quats {
  float q[kN][4];  // w, x, y, z, unit length
  float t[kN];
  Quats() {
    // The seed is fixed and the set is built once per process, so every adapter gets the same
    // operands and the max_err columns can be compared.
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
// Built on the first call, which the benchmarks make before their timed loop. Inside the adapters
// below, Q names the quaternion type instead.
const Quats& Q() {
  static const Quats q;
  return q;
}

// Double-precision references for the accuracy columns.
void RefMul(const float* a, const float* b, double* r) {
  // Widened before multiplying: the product of two 24-bit float significands fits in a double's 53
  // bits, so only the additions round.
  const double aw = a[0], ax = a[1], ay = a[2], az = a[3], bw = b[0], bx = b[1], by = b[2], bz = b[3];
  r[0] = aw * bw - ax * bx - ay * by - az * bz;
  r[1] = aw * bx + ax * bw + ay * bz - az * by;
  r[2] = aw * by + ay * bw + az * bx - ax * bz;
  r[3] = aw * bz + az * bw + ax * by - ay * bx;
}
// q and -q are the same rotation, so a negative dot product flips b to take the shorter arc. With
// a dot of -0.5, c becomes 0.5, th is 60 degrees, and t = 0.5 weighs a and -b by sin 30 / sin 60 =
// 0.577 each.
void RefSlerp(const float* a, const float* b, double t, double* r) {
  double c = 0, bb[4];
  for (int i = 0; i < 4; ++i) c += double(a[i]) * b[i];
  const double sgn = c < 0 ? -1 : 1;
  c *= sgn;
  for (int i = 0; i < 4; ++i) bb[i] = sgn * b[i];
  // The inputs have unit length only to float rounding, so c can come out just above 1, where acos
  // would return NaN.
  const double th = std::acos(std::min(1.0, c)), s = std::sin(th);
  // For nearly equal rotations s goes to 0 and the quotient to 0 / 0; a itself is then the result.
  for (int i = 0; i < 4; ++i) r[i] = s < 1e-9 ? a[i] : (std::sin((1 - t) * th) * a[i] + std::sin(t * th) * bb[i]) / s;
}
// Largest difference of a single component. It is sensitive to sign: -q counts as far from q
// although it is the same rotation, so a slerp has to keep the sign of a as RefSlerp does.
double Err4(const double* ref, float w, float x, float y, float z) {
  return std::max(std::max(std::fabs(ref[0] - w), std::fabs(ref[1] - x)),
                  std::max(std::fabs(ref[2] - y), std::fabs(ref[3] - z)));
}

// One adapter per library: build from w, x, y, z, product, shortest-path
// slerp, rotation matrix, and the components back as w, x, y, z.
struct OrvQuat {
  using Q = orv::CQuaternion;
  static Q Make(const float* c) { return Q(c[0], c[1], c[2], c[3]); }
  static Q Mul(const Q& a, const Q& b) { return a * b; }
  static Q Slerp(float t, const Q& a, const Q& b) { return Q::Slerp(t, a, b, true); }
  static orv::CMatrix3<float> Matrix(const Q& q) {
    orv::CMatrix3<float> m;
    // The matrix comes back through an out parameter; returning it by value gives the adapter the
    // same shape as its peers.
    q.ToRotationMatrix(m);
    return m;
  }
  static void Wxyz(const Q& q, float* o) { o[0] = q.m_w, o[1] = q.m_x, o[2] = q.m_y, o[3] = q.m_z; }
};

#if ORV_HAVE_EIGEN
struct EigenQuat {
  using Q = Eigen::Quaternionf;
  // Eigen's constructor takes w first but its storage puts w last, so Wxyz reads the named
  // accessors rather than the raw coefficients.
  static Q Make(const float* c) { return Q(c[0], c[1], c[2], c[3]); }
  static Q Mul(const Q& a, const Q& b) { return a * b; }
  static Q Slerp(float t, const Q& a, const Q& b) { return a.slerp(t, b); }
  static Eigen::Matrix3f Matrix(const Q& q) { return q.toRotationMatrix(); }
  static void Wxyz(const Q& q, float* o) { o[0] = q.w(), o[1] = q.x(), o[2] = q.y(), o[3] = q.z(); }
};
#endif

#if ORV_HAVE_GLM
struct GlmQuat {
  using Q = glm::quat;
  static Q Make(const float* c) { return Q(c[0], c[1], c[2], c[3]); }
  static Q Mul(const Q& a, const Q& b) { return a * b; }
  // glm::slerp negates one operand when the dot product is negative; glm::mix would not, and could
  // go the long way round.
  static Q Slerp(float t, const Q& a, const Q& b) { return glm::slerp(a, b, t); }
  static glm::mat3 Matrix(const Q& q) { return glm::mat3_cast(q); }
  static void Wxyz(const Q& q, float* o) { o[0] = q.w, o[1] = q.x, o[2] = q.y, o[3] = q.z; }
};
#endif

// The same peers through functions of another translation unit: the cost of
// a call and of returning the result through the calling convention, which
// orv's exported operations pay and header-only code does not.
#if ORV_HAVE_EIGEN
struct EigenQuatCall : EigenQuat {
  // These hide the inherited functions by name. The benchmarks call through A::, so no virtual
  // dispatch is involved, and Make and Wxyz still come from EigenQuat.
  static Q Mul(const Q& a, const Q& b) { return orv_bench::EigenMulCall(a, b); }
  static Q Slerp(float t, const Q& a, const Q& b) { return orv_bench::EigenSlerpCall(t, a, b); }
  static Eigen::Matrix3f Matrix(const Q& q) { return orv_bench::EigenMatrixCall(q); }
};
#endif
#if ORV_HAVE_GLM
struct GlmQuatCall : GlmQuat {
  static Q Mul(const Q& a, const Q& b) { return orv_bench::GlmMulCall(a, b); }
  static Q Slerp(float t, const Q& a, const Q& b) { return orv_bench::GlmSlerpCall(t, a, b); }
  static glm::mat3 Matrix(const Q& q) { return orv_bench::GlmMatrixCall(q); }
};
#endif

template <typename A>
std::vector<typename A::Q> Load() {
  // Conversion to the library's own type happens here, ahead of the timed loop, so it is not part
  // of the measured cost.
  std::vector<typename A::Q> q;
  for (int i = 0; i < kN; ++i) q.push_back(A::Make(Q().q[i]));
  return q;
}

// A first, untimed pass over all pairs finds the largest error against RefMul; the loop over state
// then times the product alone.
template <typename A>
void QuatMul(benchmark::State& state) {
  const Quats& d = Q();
  const auto q = Load<A>();
  double err = 0;
  for (int i = 0; i < kN; ++i) {
    double ref[4];
    float r[4];
    RefMul(d.q[i], d.q[(i + 1) % kN], ref);
    A::Wxyz(A::Mul(q[i], q[(i + 1) % kN]), r);
    err = std::max(err, Err4(ref, r[0], r[1], r[2], r[3]));
  }
  int i = 0;
  for (auto _ : state) {
    const auto r = A::Mul(q[i], q[(i + 1) % kN]);
    // Without this the compiler could drop an inlined product whose result is unused.
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}

template <typename A>
void QuatSlerp(benchmark::State& state) {
  const Quats& d = Q();
  const auto q = Load<A>();
  double err = 0;
  for (int i = 0; i < kN; ++i) {
    double ref[4];
    float r[4];
    RefSlerp(d.q[i], d.q[(i + 1) % kN], d.t[i], ref);
    // Both sides get the same t, the float d.t[i], which RefSlerp widens to double, so rounding of
    // t does not count as error.
    A::Wxyz(A::Slerp(d.t[i], q[i], q[(i + 1) % kN]), r);
    err = std::max(err, Err4(ref, r[0], r[1], r[2], r[3]));
  }
  int i = 0;
  for (auto _ : state) {
    const auto r = A::Slerp(d.t[i], q[i], q[(i + 1) % kN]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kN;
  }
  state.counters["max_err"] = err;
}

// Timing only, with no error counter; m takes whatever matrix type the adapter returns.
template <typename A>
void QuatToMatrix(benchmark::State& state) {
  const auto q = Load<A>();
  int i = 0;
  for (auto _ : state) {
    const auto m = A::Matrix(q[i]);
    benchmark::DoNotOptimize(m);
    i = (i + 1) % kN;
  }
}

BENCHMARK(QuatMul<OrvQuat>)->Name("QuatMul/orv");
BENCHMARK(QuatSlerp<OrvQuat>)->Name("QuatSlerp/orv");
BENCHMARK(QuatToMatrix<OrvQuat>)->Name("QuatToMatrix/orv");
#if ORV_HAVE_EIGEN
BENCHMARK(QuatMul<EigenQuat>)->Name("QuatMul/eigen_quaternionf");
BENCHMARK(QuatSlerp<EigenQuat>)->Name("QuatSlerp/eigen_quaternionf");
BENCHMARK(QuatToMatrix<EigenQuat>)->Name("QuatToMatrix/eigen_quaternionf");
// The _call rows run the same template on the same data as the inline rows, so the difference
// between the two is the cost of the call.
BENCHMARK(QuatMul<EigenQuatCall>)->Name("QuatMul/eigen_quaternionf_call");
BENCHMARK(QuatSlerp<EigenQuatCall>)->Name("QuatSlerp/eigen_quaternionf_call");
BENCHMARK(QuatToMatrix<EigenQuatCall>)->Name("QuatToMatrix/eigen_quaternionf_call");
#endif
#if ORV_HAVE_GLM
BENCHMARK(QuatMul<GlmQuat>)->Name("QuatMul/glm_quat");
BENCHMARK(QuatSlerp<GlmQuat>)->Name("QuatSlerp/glm_quat");
BENCHMARK(QuatToMatrix<GlmQuat>)->Name("QuatToMatrix/glm_quat");
BENCHMARK(QuatMul<GlmQuatCall>)->Name("QuatMul/glm_quat_call");
BENCHMARK(QuatSlerp<GlmQuatCall>)->Name("QuatSlerp/glm_quat_call");
BENCHMARK(QuatToMatrix<GlmQuatCall>)->Name("QuatToMatrix/glm_quat_call");
#endif

// Rays from random points inside the unit box in random directions.
struct Rays {
  orv::CVec3<double> o[kN], d[kN];
  Rays() {
    std::mt19937 rng(11);
    // Origins keep at least 0.05 from every face of the unit box, so each ray starts strictly
    // inside. Directions are not normalised.
    std::uniform_real_distribution<double> u(0.05, 0.95), v(-1, 1);
    for (int i = 0; i < kN; ++i) {
      // Braces evaluate their elements left to right, which fixes the order of the draws; function
      // arguments would leave it to the compiler.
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

void RayBoxExit_orv(benchmark::State& state) {
  const Rays& r = R();
  orv::CVec3<double> c{};
  long mismatch = 0;
  for (int k = 0; k < kN; ++k) {
    orv::CVec3<double> s{};
    // Compares the return values only, adding 1 for each ray where they differ; the exit points s
    // and c are not compared.
    mismatch += orv_bench::SlabExit(r.o[k], r.d[k], kBox, s) != orv::IntersectInnerRayBox3d(r.o[k], r.d[k], kBox, c);
  }
  int i = 0;
  for (auto _ : state) {
    const int f = orv::IntersectInnerRayBox3d(r.o[i], r.d[i], kBox, c);
    benchmark::DoNotOptimize(f);
    // The exit point is written through a reference, so it needs its own sink beside the return
    // value.
    benchmark::DoNotOptimize(c);
    i = (i + 1) % kN;
  }
  // 0 means both tests returned the same value for all 256 rays.
  state.counters["count_err"] = static_cast<double>(mismatch);
}
BENCHMARK(RayBoxExit_orv)->Name("RayBoxExit/orv");

// This is the test RayBoxExit_orv is checked against, so it has no count_err of its own.
void RayBoxExit_slab(benchmark::State& state) {
  const Rays& r = R();
  orv::CVec3<double> c{};
  int i = 0;
  for (auto _ : state) {
    const int f = orv_bench::SlabExit(r.o[i], r.d[i], kBox, c);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(c);
    i = (i + 1) % kN;
  }
}
BENCHMARK(RayBoxExit_slab)->Name("RayBoxExit/slab_test");

}  // namespace

BENCHMARK_MAIN();
