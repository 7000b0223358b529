#ifndef ORV_BERNSTEIN_H
#define ORV_BERNSTEIN_H

/// @file
/// Roots of a polynomial in Bernstein form.

#include <vector>

#include "orv/orv_export.h"

namespace orv {

/// Appends the roots in [0, 1] of f(t) = sum c[i] binom(n, i) t^i (1 - t)^(n - i)
/// to `roots`, in ascending order, by fat-line clipping of the control polygon
/// (i / n, c[i]) against the axis f = 0.
///
/// `coefficients` holds degree + 1 values (c[0] = f(0), c[n] = f(1)), read only.
/// A piece of the curve is clipped to where the band around its chord crosses
/// the axis when that removes more than half of it, and split in two
/// otherwise; a clipped range narrower than `tolerance` whose unclipped crossing
/// is narrower than `tolerance` too is accepted as a root at its midpoint.
///
/// What comes back:
/// - existing elements of `roots` stay; new roots follow them;
/// - coefficients all of one sign (zero counts as positive): only the end
///   points can be roots, 0.0 is appended when c[0] == 0 and 1.0 when c[n] == 0;
/// - an exact zero at an end (c[0] == 0, c[n] == 0) is always reported, once,
///   as the first (last) new root, whatever the tolerance: as 0.0 (1.0), or
///   as the midpoint of a converged range that reaches that end, which lies
///   within the tolerance and a few units of rounding (2^-50) of it;
/// - a simple root is found once where the rounded coefficients decide it,
///   also on the corner where two pieces of the clipping meet: a range that
///   converges against a corner is narrowed and looked at again, and where
///   the polynomial crosses the axis numerically on a split point (within
///   the rounding of its evaluation there), the split point is reported once
///   (by the half that reaches it, else as the split point itself);
/// - roots closer than the tolerance can resolve, or within the rounding of
///   each other, are not told apart: a multiple root may give two nearby
///   values, or none when the polynomial touches the axis without crossing it
///   (an even multiplicity), and a root that the rounding of the coefficients
///   can move out of [0, 1] (within its condition of an end) may be reported
///   or not. Double precision cannot decide these counts; for a simple root
///   it does, and the error is within the tolerance plus twice the root's
///   condition, 2n u sum |c_i| B_i(r) / |f'(r)|;
/// - a tolerance of 0 or below, or one that doubles cannot resolve at the root
///   (below the spacing of doubles there), accepts no range: nothing but the
///   exact end zeros is appended, but the solve always ends;
/// - a negative degree, or coefficients that are all NaN, append nothing.
///
/// Every input ends in bounded time: a piece that can no longer be narrowed or
/// split ends, the nesting of splits is capped at 128 levels and one call takes
/// at most 32768 clip or split steps. Honest inputs stay far below both caps;
/// they stop the exponential splitting of a stretch where the polynomial is
/// numerically zero (for example a high power of (2t - 1)), returning the roots
/// found until then.
///
/// Costs a few clip steps of O(n^2) per root for simple roots; a split also
/// scans its n + 1 control values once. Works on polygons of degree + 1
/// points on the stack up to degree 15 and on the heap beyond; allocation
/// failure propagates as std::bad_alloc.
/// Thread-safety: no shared state; concurrent calls with different vectors are
/// independent.
ORV_EXPORT void BernsteinSolve(double* coefficients, int degree, double tolerance, std::vector<double>& roots);

}  // namespace orv

#endif  // ORV_BERNSTEIN_H
