#ifndef ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H
#define ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H

#include <limits>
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

// The state of one solve: steps left and the current split depth, and what
// the roots at corners need so that each is reported once and in order.
// - zeroAtStart, zeroAtEnd: the whole polygon is exactly zero at x = 0, at
//   x = end (x[n] of the whole polygon, n * (1 / n), which need not be 1),
//   and no converged range has reached that end yet. The zero at the start
//   is appended before the first root that does not reach it; BernsteinSolve
//   appends what is still owed when the clipping ends.
// - skipAt: a split point that is numerically a root and that the left half
//   reported; the next converged range reaching it is that root again.
// - pendingAt: a split point where the polynomial crosses the axis within
//   rounding and that the left half did not report; the right half reports it
//   when a converged range reaches it, otherwise it is appended at this x
//   before the next root (or when the clipping ends).
// - lastReachedRight: R of the last range reported; lastNarrowed: whether
//   that range came from a piece narrowed to a corner (see BernsteinClip).
struct ClipBudget {
  long stepsLeft = kStepBudget;
  int depth = 0;
  bool zeroAtStart = false;
  bool zeroAtEnd = false;
  double end = 1.0;
  double skipAt = std::numeric_limits<double>::quiet_NaN();
  double skipRadius = 0.0;
  double pendingAt = std::numeric_limits<double>::quiet_NaN();
  double pendingRadius = 0.0;
  double lastReachedRight = -std::numeric_limits<double>::infinity();
  bool lastNarrowed = false;
};

// Appends the roots of the piece `poly` (n + 1 points, n >= 1) in ascending
// order; clips and splits as documented with BernsteinSolve.
void BernsteinClip(const Point* poly, int n, double tolerance, std::vector<double>& roots, ClipBudget& budget);

// The same clipping with the degree read at run time whatever it is; degrees
// 1 to 10 otherwise run code compiled for their degree, which must give the
// same roots bit for bit.
void BernsteinClipRuntimeDegree(const Point* poly, int n, double tolerance, std::vector<double>& roots,
                                ClipBudget& budget);

}  // namespace bernstein
}  // namespace orv

#endif  // ORV_SRC_BERNSTEIN_BERNSTEIN_CLIP_H
