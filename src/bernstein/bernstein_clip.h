#ifndef ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H
#define ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H

#include <vector>

namespace orv {
namespace bernstein {

// One control point of the explicit curve (t, f(t)).
struct Point {
  double x;
  double y;
};

// Nesting limit of the splits and step budget of one solve; see BernsteinSolve.
constexpr int kMaxSplitDepth = 128;
constexpr long kStepBudget = 32768;

// Unit normal (nx, ny) of the chord from point 0 to point n (0, 0 for a chord
// shorter than 2^-52) and the range [dMin, dMax] of nx*x + ny*y over the n + 1
// points, measured from the parallel line through the origin.
void FatLineBounds(const Point* poly, int n, double& nx, double& ny, double& dMin, double& dMax);

// De Casteljau: the polygon of the part of the piece on [0, t] (left) or on
// [t, 1] (right) of its own parameter, written to `out` (n + 1 points, not
// aliasing `in`). `in` is not modified.
void BezierLeftPart(const Point* in, int n, double t, Point* out);
void BezierRightPart(const Point* in, int n, double t, Point* out);

// Remaining work of one solve: steps left and the current split depth.
struct ClipBudget {
  long stepsLeft = kStepBudget;
  int depth = 0;
};

// Appends the roots of the piece `poly` (n + 1 points, n >= 1) in ascending
// order; clips and splits as documented with BernsteinSolve.
void BernsteinClip(const Point* poly, int n, double tolerance, std::vector<double>& roots,
                   ClipBudget& budget);

// The same clipping with the degree read at run time whatever it is; degrees
// 1 to 10 otherwise run code compiled for their degree, which must give the
// same roots bit for bit.
void BernsteinClipRuntimeDegree(const Point* poly, int n, double tolerance, std::vector<double>& roots,
                                ClipBudget& budget);

}  // namespace bernstein
}  // namespace orv

#endif  // ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H
