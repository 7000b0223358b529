// TraceCurves driven by fuzzed rectangles, options and functions: circles
// and ellipses of fuzzed centre and size, sums of products of sines, two
// crossing lines, with a callable that may throw at a fuzzed evaluation.
//
// Checked beyond "no crash":
// - InvalidInput exactly for invalid arguments, then no call and no curves;
// - evaluations equal the calls made and stay within the budget;
// - every point finite and inside the rectangle, every curve with two
//   points at least;
// - after a throw, status Aborted and no further call;
// - for a circle well inside a rectangle of ordinary size, larger than the
//   feature size, with the default tolerances and budget: one closed curve,
//   every point within 1e-6 of the radius of the circle.
#include <array>
#include <cmath>
#include <vector>

#include "fuzz_input.h"
#include "orv/curves.h"

namespace {

double Option(orv_fuzz::FuzzInput& in) {
  const uint8_t sel = in.Byte();
  switch (sel % 6) {
    case 0:
    case 1:
    case 2: return 0.0;
    case 3: return in.Double();
    default: return std::pow(10.0, -static_cast<double>(in.Byte() % 12));
  }
}

struct Thrown {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const int kind = in.Byte() % 4;
  const bool plain = in.Byte() % 4 != 0;
  double u0 = plain ? -static_cast<double>(1 + in.Byte() % 4) : in.Double();
  double u1 = plain ? static_cast<double>(1 + in.Byte() % 4) : in.Double();
  double v0 = plain ? -static_cast<double>(1 + in.Byte() % 4) : in.Double();
  double v1 = plain ? static_cast<double>(1 + in.Byte() % 4) : in.Double();
  const bool defaults = in.Byte() % 2 == 0;
  orv::CurveOptions o;
  if (!defaults) {
    o.posTol = Option(in);
    o.valTol = Option(in);
    o.minFeature = Option(in);
    o.maxEvaluations = in.Byte() % 4 == 0 ? 10000000 : static_cast<long>(in.IntIn(-2, 20000));
  }
  const long throwAt = in.Byte() % 4 == 0 ? in.IntIn(1, 5000) : 0;
  const double cu = in.IntIn(-2000, 2000) / 1000.0, cv = in.IntIn(-2000, 2000) / 1000.0;
  const double ra = 0.05 + in.IntIn(0, 2000) / 1000.0, rb = 0.05 + in.IntIn(0, 2000) / 1000.0;
  const double w1 = in.IntIn(1, 4000) / 1000.0, w2 = in.IntIn(1, 4000) / 1000.0, c = in.IntIn(-1000, 1000) / 1000.0;

  long calls = 0, callsAfterThrow = 0;
  bool thrown = false;
  auto f = [&](double u, double v) -> std::array<double, 6> {
    if (thrown) ++callsAfterThrow;
    if (++calls == throwAt) {
      thrown = true;
      throw Thrown{};
    }
    const double x = u - cu, y = v - cv;
    switch (kind) {
      case 0: return {x * x + y * y - ra * ra, 2 * x, 2 * y, 2, 0, 2};
      case 1: {
        const double a2 = ra * ra, b2 = rb * rb;
        return {x * x / a2 + y * y / b2 - 1, 2 * x / a2, 2 * y / b2, 2 / a2, 0, 2 / b2};
      }
      case 2: {
        const double su = std::sin(w1 * u), cu1 = std::cos(w1 * u), sv = std::sin(w2 * v), cv1 = std::cos(w2 * v);
        return {su * sv - c, w1 * cu1 * sv, w2 * su * cv1, -w1 * w1 * su * sv, w1 * w2 * cu1 * cv1, -w2 * w2 * su * sv};
      }
      default: return {x * x - y * y, 2 * x, -2 * y, 2, 0, -2};
    }
  };
  const orv::CurveResult r = orv::TraceCurves(f, u0, u1, v0, v1, o);

  auto ok = [](double t) { return t >= 0 && !std::isinf(t); };
  const bool valid = std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1) && u0 < u1 &&
                     v0 < v1 && std::isfinite(u1 - u0) && std::isfinite(v1 - v0) && ok(o.posTol) && ok(o.valTol) &&
                     ok(o.minFeature) && o.maxEvaluations > 0;
  ORV_FUZZ_CHECK((r.status == orv::CurveStatus::InvalidInput) == !valid);
  if (!valid) {
    ORV_FUZZ_CHECK(r.curves.empty() && r.evaluations == 0 && calls == 0);
    return 0;
  }
  ORV_FUZZ_CHECK(r.evaluations == calls);
  ORV_FUZZ_CHECK(r.evaluations <= o.maxEvaluations);
  ORV_FUZZ_CHECK(callsAfterThrow == 0);
  ORV_FUZZ_CHECK(thrown == (r.status == orv::CurveStatus::Aborted));
  for (const orv::Curve& k : r.curves) {
    ORV_FUZZ_CHECK(k.points.size() >= 2);
    for (const orv::CVec2<double>& p : k.points)
      ORV_FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && p.x >= u0 && p.x <= u1 && p.y >= v0 && p.y <= v1);
  }
  // A circle well inside, larger than the default feature size.
  const double diag = std::hypot(u1 - u0, v1 - v0);
  if (kind == 0 && plain && defaults && !thrown && ra > diag / 32 && cu - ra > u0 + 0.01 && cu + ra < u1 - 0.01 &&
      cv - ra > v0 + 0.01 && cv + ra < v1 - 0.01) {
    ORV_FUZZ_CHECK(r.status == orv::CurveStatus::Ok);
    ORV_FUZZ_CHECK(r.curves.size() == 1 && r.curves[0].closed);
    for (const orv::CVec2<double>& p : r.curves[0].points)
      ORV_FUZZ_CHECK(std::fabs(std::hypot(p.x - cu, p.y - cv) - ra) <= 1e-6 * ra);
  }
  return 0;
}
