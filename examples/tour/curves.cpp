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

// The Cassini ovals (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) = b^4 - a^4 with their
// gradient and Hessian: one oval for b > a, two loops for b < a, the
// lemniscate (a figure eight) for b = a.
auto Cassini(double a, double b) {
  return [a, b](double u, double v) {
    const double r2 = u * u + v * v, a2 = a * a;
    return std::array<double, 6>{r2 * r2 - 2 * a2 * (u * u - v * v) - (b * b * b * b - a2 * a2),
                                 4 * u * (r2 - a2),
                                 4 * v * (r2 + a2),
                                 4 * (r2 - a2) + 8 * u * u,
                                 8 * u * v,
                                 4 * (r2 + a2) + 8 * v * v};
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
      [](double u, double v) {
        const double su = std::sin(u), cu = std::cos(u), sv = std::sin(v), cv = std::cos(v);
        return std::array<double, 6>{su * sv - 0.5, cu * sv, su * cv, -su * sv, cu * cv, -su * sv};
      },
      0.0, 4 * M_PI, 0.0, 4 * M_PI);
  std::printf("sin u sin v = 1/2 on [0, 4 pi]^2: %zu closed loops, %ld evaluations\n", loops.curves.size(),
              loops.evaluations);
  orv::CurveOptions o;
  o.minFeature = 0.005;
  Print("a circle of radius 0.01 in the unit square, minFeature 0.005",
        orv::TraceCurves(
            [](double u, double v) {
              const double x = u - 0.3, y = v - 0.6;
              return std::array<double, 6>{x * x + y * y - 1e-4, 2 * x, 2 * y, 2, 0, 2};
            },
            0.0, 1.0, 0.0, 1.0, o));
}
