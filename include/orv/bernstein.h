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
/// - roots are not merged: a multiple root may give two nearby values, or none
///   when the polynomial touches the axis without crossing it (an even
///   multiplicity); a root at a corner of a piece may be missed;
/// - a tolerance of 0 or below, or one that doubles cannot resolve at the root
///   (below the spacing of doubles there), accepts no range: nothing is
///   appended for that root, but the solve always ends;
/// - a negative degree, or coefficients that are all NaN, append nothing.
///
/// Every input ends in bounded time: a piece that can no longer be narrowed or
/// split ends, the nesting of splits is capped at 128 levels and one call takes
/// at most 32768 clip or split steps. Honest inputs stay far below both caps;
/// they stop the exponential splitting of a stretch where the polynomial is
/// numerically zero (for example a high power of (2t - 1)), returning the roots
/// found until then.
///
/// Works on polygons of degree + 1 points on the stack up to degree 15 and on
/// the heap beyond; allocation failure propagates as std::bad_alloc.
/// Thread-safety: no shared state; concurrent calls with different vectors are
/// independent.
ORV_EXPORT void BernsteinSolve(double* coefficients, int degree, double tolerance,
                               std::vector<double>& roots);

}  // namespace orv

#endif  // ORV_BERNSTEIN_H
