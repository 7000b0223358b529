// Every curve of f(u, v) = 0 in a rectangle in one call: no start points,
// no regions, no rings of samples.
#include <array>
#include <cmath>
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

void Print(const char* what, const orv::CurveResult& r) {
  std::printf("%s: %zu curve(s), %ld evaluations\n", what, r.curves.size(), r.evaluations);
  for (const orv::Curve& c : r.curves) {
    double length = 0;
    for (size_t i = 0; i + 1 < c.points.size(); ++i)
      length += std::hypot(c.points[i + 1].x - c.points[i].x, c.points[i + 1].y - c.points[i].y);
    if (c.closed) length += std::hypot(c.points.front().x - c.points.back().x, c.points.front().y - c.points.back().y);
    std::printf("  %s, %3zu points, length %.6f, from (%.6f, %.6f)\n", c.closed ? "closed" : "open  ", c.points.size(),
                length, c.points.front().x, c.points.front().y);
  }
}

// The Cassini ovals (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) = b^4 - a^4, written
// once: TraceCurves evaluates them with gradient and Hessian on orv::Dual2.
// One oval for b > a, two loops for b < a, the lemniscate for b = a.
auto Cassini(double a, double b) {
  return [a, b](auto u, auto v) {
    const auto r2 = u * u + v * v;
    return r2 * r2 - 2 * a * a * (u * u - v * v) - (b * b * b * b - a * a * a * a);
  };
}

}  // namespace

void TourTraceCurves() {
  std::printf("\n-- TraceCurves: every zero-set curve in a rectangle --\n");
  Print("Cassini, a = 1, b = 1.2 (one oval)", orv::TraceCurves(Cassini(1, 1.2), -2.0, 2.0, -2.0, 2.0));
  Print("Cassini, a = 1, b = 0.9 (two loops)", orv::TraceCurves(Cassini(1, 0.9), -2.0, 2.0, -2.0, 2.0));
  Print("lemniscate (both lobes, through the crossing)", orv::TraceCurves(Cassini(1, 1), -2.0, 2.0, -2.0, 2.0));
  // Two lines crossing at the origin: each comes back whole, through it.
  Print(
      "u^2 - v^2 = 0 on [-1, 1.3] x [-1.2, 1]",
      orv::TraceCurves([](double u, double v) { return std::array<double, 6>{u * u - v * v, 2 * u, -2 * v, 2, 0, -2}; },
                       -1.0, 1.3, -1.2, 1.0));
  // Many loops, and a small one found at the feature size asked for.
  const orv::CurveResult loops = orv::TraceCurves(
      [](auto u, auto v) {
        using std::sin;
        return sin(u) * sin(v) - 0.5;
      },
      0.0, 4 * M_PI, 0.0, 4 * M_PI);
  std::printf("sin u sin v = 1/2 on [0, 4 pi]^2: %zu closed loops, %ld evaluations\n", loops.curves.size(),
              loops.evaluations);
  orv::CurveOptions o;
  o.minFeature = 0.005;
  Print("a circle of radius 0.01 in the unit square, minFeature 0.005",
        orv::TraceCurves([](auto u, auto v) { return (u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6) - 1e-4; }, 0.0, 1.0,
                         0.0, 1.0, o));
}
