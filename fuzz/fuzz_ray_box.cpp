// Both ray-box exits on fuzzed rays and boxes: a face in -1 ... 5, the output
// untouched on bfnNone, and for a finite ray starting inside a proper box an
// exit point on the box.
#include <cmath>

#include "fuzz_input.h"
#include "orv/ray_box.h"

template <typename T, typename F>
static void Check(orv_fuzz::FuzzInput& in, F solve, T slack) {
  orv::CVec3<T> o{T(in.Double()), T(in.Double()), T(in.Double())};
  const orv::CVec3<T> d{T(in.Double()), T(in.Double()), T(in.Double())};
  orv::CBox3<T> b{{T(in.Double()), T(in.Double()), T(in.Double())}, {T(in.Double()), T(in.Double()), T(in.Double())}};
  const bool proper = in.Byte() & 1;
  if (proper) {  // often put the origin inside a proper box
    b = {{T(-1), T(-2), T(-0.5)}, {T(1), T(2), T(0.5)}};
    o = {T(std::fmod(o.x, 1.0)), T(std::fmod(o.y, 2.0)), T(std::fmod(o.z, 0.5))};
  }
  orv::CVec3<T> out{T(7), T(8), T(9)};
  const orv::BoxFaceNo f = solve(o, d, b, out);
  ORV_FUZZ_CHECK(f >= orv::bfnNone && f <= orv::bfnMaxZ);
  if (f == orv::bfnNone) {
    ORV_FUZZ_CHECK(out.x == T(7) && out.y == T(8) && out.z == T(9));
    return;
  }
  const bool finiteRay = std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) &&
                         std::isfinite(d.y) && std::isfinite(d.z);
  const T big = std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z)));
  const T small = std::fmin(std::fabs(d.x), std::fmin(std::fabs(d.y), std::fabs(d.z)));
  if (proper && finiteRay && big < T(1e6) && (small == T(0) || small > T(1e-6))) {
    const T c[3] = {out.x, out.y, out.z};
    for (T v : c) ORV_FUZZ_CHECK(v >= -slack && v <= T(1) + slack);
    const T onFace = c[f % 3];
    ORV_FUZZ_CHECK(std::fabs(onFace - T(f >= 3 ? 1 : 0)) <= slack);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  Check<double>(in, orv::IntersectInnerRayBox3d, 1e-9);
  Check<float>(in, orv::IntersectInnerRayBox3f, 1e-3f);
  return 0;
}
