#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "bernstein/bernstein_clip.h"
#include "common/constants.h"
#include "common/degree.h"
#include "common/inline.h"
#include "orv/bernstein.h"

namespace orv {
namespace bernstein {

// Polygons up to this degree live on the stack of the clipping frame.
constexpr int kStackDegree = 15;

// n + 1 points on the stack when they fit, on the heap otherwise.
class PolygonBuffer {
 public:
  explicit PolygonBuffer(int n) {
    if (n > kStackDegree) {
      heap_.resize(static_cast<std::size_t>(n) + 1);
      data_ = heap_.data();
    } else {
      data_ = local_;
    }
  }
  PolygonBuffer(const PolygonBuffer&) = delete;
  PolygonBuffer& operator=(const PolygonBuffer&) = delete;
  Point* data() { return data_; }

 private:
  Point local_[kStackDegree + 1];
  std::vector<Point> heap_;
  Point* data_;
};

namespace {

// The band is truly degenerate only when the polygon lies on its chord (zero
// width) and that chord is horizontal: the piece is then a constant. This is
// the exact-zero test (y[n] + w) - (y[0] - w) == 0 restricted to w == 0; with a
// positive width the same sum can vanish on a polygon that crosses the axis
// (for example c = a, a(1 + 4a^2), -a), which must be searched.
bool DegenerateBand(const Point* p, int n, double w) { return w == 0.0 && (p[n].y + w) - (p[0].y - w) == 0.0; }

// The clipping is written once over the degree of its pieces (see
// common/degree.h): degrees 1 to 10 are compiled with the degree a constant,
// so the de Casteljau loops unroll completely. The polygons of one clipping
// frame are then plain arrays; otherwise the stack-or-heap buffer.
template <typename Degree>
class PiecePolygon;
template <int N>
class PiecePolygon<FixedDegree<N>> {
 public:
  explicit PiecePolygon(FixedDegree<N>) {}
  Point* data() { return points_; }

 private:
  Point points_[N + 1];
};
template <>
class PiecePolygon<RuntimeDegree> {
 public:
  explicit PiecePolygon(RuntimeDegree d) : buffer_(d.n) {}
  Point* data() { return buffer_.data(); }

 private:
  PolygonBuffer buffer_;
};

// The steps of the clipping, expanded in its loop; the wrappers below give
// them to the tests.
template <typename Degree>
ORV_FORCE_INLINE void FatLineBoundsImpl(const Point* poly, Degree degree, double& nx, double& ny, double& dMin,
                                        double& dMax) {
  const int n = degree.n;
  double dx = poly[n].x - poly[0].x;
  double dy = poly[n].y - poly[0].y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < constants::kEpsilon) {
    dx = 0.0;
    dy = 0.0;
  } else {
    const double inv = 1.0 / len;
    dx = dx * inv;
    dy = dy * inv;
  }
  nx = -dy;
  ny = dx;
  dMin = std::numeric_limits<double>::infinity();
  dMax = -std::numeric_limits<double>::infinity();
  for (int i = 0; i <= n; ++i) {
    const double d = nx * poly[i].x + ny * poly[i].y;
    if (dMin > d) dMin = d;
    if (d > dMax) dMax = d;
  }
}

template <typename Degree>
ORV_FORCE_INLINE void BezierRightPartImpl(const Point* in, Degree degree, double t, Point* out) {
  const int n = degree.n;
  const double s = 1.0 - t;
  out[n] = in[n];
  for (int i = 0; i < n; ++i) {
    out[i].x = s * in[i].x + t * in[i + 1].x;
    out[i].y = s * in[i].y + t * in[i + 1].y;
  }
  for (int k = n - 1; k >= 1; --k) {
    for (int i = 0; i < k; ++i) {
      out[i].x = s * out[i].x + t * out[i + 1].x;
      out[i].y = s * out[i].y + t * out[i + 1].y;
    }
  }
}

template <typename Degree>
ORV_FORCE_INLINE void BezierLeftPartImpl(const Point* in, Degree degree, double t, Point* out) {
  const int n = degree.n;
  const double s = 1.0 - t;
  for (int i = n; i >= 1; --i) {
    out[i].x = s * in[i - 1].x + t * in[i].x;
    out[i].y = s * in[i - 1].y + t * in[i].y;
  }
  out[0] = in[0];
  for (int j = 1; j <= n - 1; ++j) {
    for (int i = n; i >= j + 1; --i) {
      out[i].x = s * out[i - 1].x + t * out[i].x;
      out[i].y = s * out[i - 1].y + t * out[i].y;
    }
  }
}

}  // namespace

void FatLineBounds(const Point* poly, int n, double& nx, double& ny, double& dMin, double& dMax) {
  FatLineBoundsImpl(poly, RuntimeDegree{n}, nx, ny, dMin, dMax);
}

void BezierRightPart(const Point* in, int n, double t, Point* out) {
  BezierRightPartImpl(in, RuntimeDegree{n}, t, out);
}

void BezierLeftPart(const Point* in, int n, double t, Point* out) { BezierLeftPartImpl(in, RuntimeDegree{n}, t, out); }

namespace {

constexpr double kNoCorner = std::numeric_limits<double>::quiet_NaN();

// A split of the piece p (width w) whose halves cross the axis where they
// meet: their shared corner values (the end of the left half, the start of
// the right half) within the bound of kBernsteinSplitZeroFactor, and the
// control values next to the split on opposite sides of the axis, beyond that
// bound. A simple root there sits on the corner of both halves, where neither
// band resolves it. Returns the radius around the split point within which
// that root lies: the bound over the larger slope of the halves at the split
// (twice that: the slopes are those of the control polygon, not of the
// curve); NaN when the halves do not cross there. One pass over the n + 1
// points.
template <typename Degree>
double SplitRootRadius(const Point* p, const Point* left, const Point* right, Degree degree, double w) {
  const int n = degree.n;
  const double yl = left[n - 1].y;
  const double yr = right[1].y;
  if (!((yl < 0.0 && yr > 0.0) || (yl > 0.0 && yr < 0.0))) return kNoCorner;
  double big = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double a = std::fabs(p[i].y);
    if (a > big) big = a;
  }
  const double x = left[n].x;
  const double bound =
      constants::kBernsteinSplitZeroFactor * n * constants::kEpsilon * big * (1.0 + 2.0 * std::fabs(x) / w);
  if (!(std::fabs(left[n].y) <= bound || std::fabs(right[0].y) <= bound)) return kNoCorner;
  // The neighbours must stand clear of the rounding too: near a multiple
  // root they are as flat as the split value and their signs mean nothing.
  if (!(std::fabs(yl) > bound && std::fabs(yr) > bound)) return kNoCorner;
  const double sl = std::fabs(n * (left[n].y - yl) / (left[n].x - left[0].x));
  const double sr = std::fabs(n * (yr - right[0].y) / (right[n].x - right[0].x));
  return 2.0 * bound / (sl > sr ? sl : sr);
}

// Appends x as the next root: the exact zero at the start still owed comes
// first.
void Push(double x, std::vector<double>& roots, ClipBudget& budget) {
  if (budget.zeroAtStart) {
    roots.push_back(0.0);
    budget.zeroAtStart = false;
  }
  roots.push_back(x);
}

void FlushPending(std::vector<double>& roots, ClipBudget& budget) {
  if (budget.pendingAt == budget.pendingAt) {
    Push(budget.pendingAt, roots, budget);
    budget.lastReachedRight = budget.pendingAt;
    budget.lastNarrowed = false;
    budget.pendingAt = kNoCorner;
  }
}

// Reports the root of the converged range [L, R] in ascending order with the
// roots at corners (see ClipBudget): a range reaching an end where the
// polynomial is exactly zero is that end's root; a pending split root left of
// the range comes first; a range reaching a split root already reported is
// that root again. Of two reports of one root the one found without
// narrowing a piece to a corner (see Clip) stands, so that a root found
// before stays bit for bit.
void Accept(double L, double R, bool narrowed, std::vector<double>& roots, ClipBudget& budget) {
  const double touch = constants::kBernsteinCornerTouch;
  if (budget.zeroAtStart && L <= touch) budget.zeroAtStart = false;  // this range is that root
  if (budget.pendingAt == budget.pendingAt) {
    if (L > budget.pendingAt + budget.pendingRadius) FlushPending(roots, budget);
    budget.pendingAt = kNoCorner;  // reached: this range is the root
  }
  if (budget.skipAt == budget.skipAt) {
    const bool again = L <= budget.skipAt + budget.skipRadius;
    budget.skipAt = kNoCorner;
    if (again) {
      if (budget.lastNarrowed && !narrowed) {
        roots.back() = (R + L) * 0.5;
        budget.lastReachedRight = R;
        budget.lastNarrowed = false;
      }
      return;
    }
  }
  if (budget.zeroAtEnd && R >= budget.end - touch) budget.zeroAtEnd = false;  // that end's root
  Push((R + L) * 0.5, roots, budget);
  budget.lastReachedRight = R;
  budget.lastNarrowed = narrowed;
}

// `narrowed`: the piece descends from one that converged against its corner
// with a wide crossing and was narrowed to look again (see below).
template <typename Degree>
void Clip(const Point* poly, Degree degree, double tolerance, std::vector<double>& roots, ClipBudget& budget,
          bool narrowed = false) {
  const int n = degree.n;
  if (budget.depth >= kMaxSplitDepth) return;
  PiecePolygon<Degree> cur(degree), a(degree), b(degree);
  // p is the current piece and q a free polygon; a split continues with its
  // right part by exchanging the two rather than copying.
  Point* p = cur.data();
  Point* q = b.data();
  for (int i = 0; i <= n; ++i) p[i] = poly[i];

  double nx, ny, dMin, dMax;
  FatLineBoundsImpl(p, degree, nx, ny, dMin, dMax);
  double w = std::fabs((dMax - dMin) * ny);
  if (DegenerateBand(p, n, w)) return;

  // Every comparison below is false on NaN, so a NaN bound ends the piece in
  // the "keep at least half" branch without a root.
  while (budget.stepsLeft > 0) {
    --budget.stepsLeft;
    // Where the band [dMin, dMax] along the normal crosses the axis y = 0.
    const double r = 1.0 / nx;
    double lo = r * dMin;
    double hi = r * dMax;
    if (lo > hi) std::swap(lo, hi);
    const double x0 = p[0].x;
    const double xn = p[n].x;
    const double L = x0 > lo ? x0 : lo;
    const double R = xn > hi ? hi : xn;
    if (L > R) return;  // the band misses the piece: no root here
    const double W = xn - x0;

    if (W * 0.5 > R - L) {
      if (!(R - L > tolerance)) {
        // Converged; accepted only when the unclipped crossing is narrow too.
        if (hi - lo < tolerance) {
          Accept(L, R, narrowed, roots, budget);
          return;
        }
        // The range is narrow only because an end of the piece cuts the
        // crossing short: a root near that corner, or none. Narrow the piece
        // to the range and look again; its own band decides. (A tolerance
        // that accepts nothing ends here, as does a range on the corner.)
        if (!(tolerance > 0.0 && R > L)) return;
        narrowed = true;
      }
      // Clip to [L, R]: cut off [x0, L], then the part beyond R of what is left.
      const double t1 = (L - x0) / W;
      const double t2 = (R - L) / (xn - L);
      BezierRightPartImpl(p, degree, t1, a.data());
      BezierLeftPartImpl(a.data(), degree, t2, p);
      // The arithmetic can no longer narrow the piece: end it.
      if (!(p[n].x - p[0].x < W)) return;
    } else {
      if (!(R - L > tolerance)) return;
      // Split at the middle of the clipped range; the left part first, so the
      // roots come out in ascending order.
      const double tm = ((R + L) * 0.5 - x0) / W;
      BezierLeftPartImpl(p, degree, tm, a.data());
      BezierRightPartImpl(p, degree, tm, q);
      const Point* left = a.data();
      const Point* right = q;
      // A piece that can no longer be split into smaller pieces ends.
      if (!(left[n].x - left[0].x < W) || !(right[n].x - right[0].x < W)) return;
      const double xm = left[n].x;
      // A root on the split point is reported once: by the left half if its
      // last range reaches the split, else by the right half if a range of it
      // does, else at the split point itself (see ClipBudget). A tolerance
      // that accepts nothing reports none.
      const double radius = tolerance > 0.0 ? SplitRootRadius(p, left, right, degree, W) : kNoCorner;
      const std::size_t before = roots.size();
      ++budget.depth;
      Clip(left, degree, tolerance, roots, budget, narrowed);
      --budget.depth;
      if (radius == radius) {
        if (roots.size() > before && budget.lastReachedRight >= xm - radius) {
          budget.skipAt = right[0].x;
          budget.skipRadius = radius;
        } else {
          FlushPending(roots, budget);
          budget.pendingAt = xm;
          budget.pendingRadius = radius;
        }
      }
      std::swap(p, q);
    }

    FatLineBoundsImpl(p, degree, nx, ny, dMin, dMax);
    w = std::fabs((dMax - dMin) * ny);
    if (DegenerateBand(p, n, w)) return;
  }
}

}  // namespace

void BernsteinClip(const Point* poly, int n, double tolerance, std::vector<double>& roots, ClipBudget& budget) {
  WithDegree<1, 10>(n, [&](auto degree) { Clip(poly, degree, tolerance, roots, budget); });
  FlushPending(roots, budget);
}

void BernsteinClipRuntimeDegree(const Point* poly, int n, double tolerance, std::vector<double>& roots,
                                ClipBudget& budget) {
  Clip(poly, RuntimeDegree{n}, tolerance, roots, budget);
  FlushPending(roots, budget);
}

}  // namespace bernstein

void BernsteinSolve(double* coefficients, int degree, double tolerance, std::vector<double>& roots) {
  using bernstein::Point;
  if (degree < 0) return;  // no coefficient to read
  const int n = degree;

  // Signs: +1 for c >= 0 (zero and -0 count as positive), -1 for c < 0, 0 for NaN.
  int smin = 0, smax = 0;
  for (int i = 0; i <= n; ++i) {
    const double c = coefficients[i];
    const int s = c >= 0.0 ? 1 : (c < 0.0 ? -1 : 0);
    if (s < smin) smin = s;
    if (s > smax) smax = s;
  }

  if (smax - smin == 2) {
    // A degree-0 polynomial has a single sign, so n >= 1 here.
    // The control polygon (i / n, c[i]): on the stack up to the stack degree,
    // released on return either way.
    bernstein::PolygonBuffer polygon(n);
    Point* p = polygon.data();
    const double inv = 1.0 / n;
    for (int i = 0; i <= n; ++i) {
      p[i].x = i * inv;
      p[i].y = coefficients[i];
    }
    // An exact zero at an end is a root whatever the clipping makes of the
    // corner it sits on (a band through the corner meets the axis there, or
    // rounds past it). Where a converged range reaches that end, its value
    // is reported as before; otherwise the end itself, first or last.
    bernstein::ClipBudget budget;
    budget.zeroAtStart = coefficients[0] == 0.0;
    budget.zeroAtEnd = coefficients[n] == 0.0;
    budget.end = p[n].x;
    bernstein::BernsteinClip(p, n, tolerance, roots, budget);
    if (budget.zeroAtStart) roots.push_back(0.0);
    if (budget.zeroAtEnd) roots.push_back(1.0);
  } else if (smax - smin == 1) {
    // One sign throughout: only the end points can vanish. Exact zeros.
    if (coefficients[0] == 0.0) roots.push_back(0.0);
    if (coefficients[n] == 0.0) roots.push_back(1.0);
  }
}

}  // namespace orv
