#ifndef ORV_BENCH_CURVE_GRID_H
#define ORV_BENCH_CURVE_GRID_H

// Pieces the curve benchmarks share: the distance of a point to a segment,
// the square-celled marching-squares grid over a rectangle, and the search
// for the coarsest grid that comes as close to a curve as a given distance.

#include <algorithm>
#include <cmath>

#include "marching_squares.h"

namespace orv_bench {

inline double DistToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double du = bx - ax, dv = by - ay, l2 = du * du + dv * dv;
  double t = l2 > 0 ? ((px - ax) * du + (py - ay) * dv) / l2 : 0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(px - ax - t * du, py - ay - t * dv);
}

// n cells along the longer side of [u0, u1] x [v0, v1], square cells (the
// last row or column may be cut short by the rectangle).
inline MarchingSquares SquareGrid(double u0, double u1, double v0, double v1, int n) {
  const double h = std::max(u1 - u0, v1 - v0) / n;
  const int nu = static_cast<int>(std::ceil((u1 - u0) / h - 1e-9));
  const int nv = static_cast<int>(std::ceil((v1 - v0) / h - 1e-9));
  return MarchingSquares(u0, u1, nu, v0, v1, nv);
}

constexpr int kMaxGrid = 8192;  // 67M evaluations per solve at most

// The coarsest grid, in steps of about 2%, whose maxDist(n) (the largest
// distance from the curve of what the n-cell grid outputs) is no greater
// than `target`, or kMaxGrid if none up to it is. The distance falls as
// 1/n^2, which gives the start of the search.
template <class MaxDist>
int CoarsestGrid(MaxDist maxDist, double target) {
  const int n0 = 64;
  const double d0 = maxDist(n0);
  int n = std::min(kMaxGrid, std::max(4, static_cast<int>(n0 * std::sqrt(d0 / target))));
  if (n == kMaxGrid && maxDist(n) > target) return n;
  while (n > 4 && maxDist(std::min(n - 1, n * 49 / 50)) <= target) n = std::min(n - 1, n * 49 / 50);
  for (; n < kMaxGrid; n = std::min(kMaxGrid, std::max(n + 1, n * 51 / 50)))
    if (maxDist(n) <= target) return n;
  return kMaxGrid;
}

}  // namespace orv_bench

#endif  // ORV_BENCH_CURVE_GRID_H
