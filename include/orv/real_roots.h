#ifndef ORV_REAL_ROOTS_H
#define ORV_REAL_ROOTS_H

/// @file
/// `orv::RealRoots`: the real roots of a polynomial on [lo, hi] with proofs.
///
///     const double c[] = {1, 0, -2};  // x^2 - 2
///     orv::RootResult r = orv::RealRoots(c, 2, 0.0, 4.0);
///     // r.roots: one Crossing [lower, upper] a few ulps wide around sqrt(2)
///
/// What is proved. The polynomial is the one whose coefficients are exactly
/// the given doubles (highest power first, as the library's other polynomial
/// solvers). Every enclosure of kind Crossing holds exactly one root of it,
/// and that root is simple. Every part of [lo, hi] outside the reported
/// enclosures holds no root. An Unresolved enclosure is a piece where neither
/// could be proved: it MAY hold roots (none, one or several). This is what a
/// double-precision interval evaluation cannot decide: multiple roots (the
/// piece around (x - 1)^2 is Unresolved, never a Crossing, since in any
/// neighbourhood the rounding error of p is larger than p), clusters of roots
/// closer than the rounding band of p, and a root on (or within a few ulps of)
/// lo or hi, which cannot be separated from the end. The result is never a
/// false claim; an Unresolved piece is also where an answer can be open for
/// the given doubles themselves (a root of multiplicity two is the limit of
/// two real roots and of a complex pair).
///
/// Kinds. Touching and Interval are never produced: a touching root cannot
/// be proved in floating point, and the zero polynomial (all coefficients 0)
/// is reported as one Unresolved piece [lo, hi] (status Ok). Leading zero
/// coefficients lower the degree; a non-zero constant has no roots (Ok). A
/// root at exactly 0 (trailing zero coefficients) is found exactly: a simple
/// one is the Crossing [0, 0], a multiple one the Unresolved [0, 0].
///
/// Result. roots: ascending and disjoint (an Unresolved piece and a Crossing
/// never share a point; touching Unresolved pieces are merged). A Crossing is
/// tightened by interval Newton iterations until they stop contracting:
/// typically a few ulps, relative width <= 1e-9 for a well-conditioned simple
/// root; lower == upper only for an exact root at 0. evaluations: interval
/// enclosures computed, one for each enclosure of p or of p' over a piece or
/// at a point (a piece costs three: p and p' over it in one Horner pass, and
/// p at its midpoint).
///
/// How. Adaptive bisection of [lo, hi]. On a piece X with midpoint m, p(X)
/// is enclosed by interval Horner intersected with the centred form p(m) +
/// p'(X)(X - m) (for |x| >= 1 also by the reversed polynomial x^n p(1/x) on
/// 1/X, which does not overflow for wide ranges); 0 outside it proves X
/// root-free. If 0 is outside p'(X), the interval Newton step N = m - p(m) /
/// p'(X) either leaves X (root-free), lands strictly inside X (exactly one
/// simple root: proved, then refined by N(X) intersected with X), or shrinks
/// X (the part left out is root-free). Otherwise X is split, away from a
/// point where p may vanish. A piece is Unresolved when it is narrower than
/// the width floor, or when p may vanish at its midpoint and varies across it
/// by less than the rounding band of that value (a finer split cannot prove
/// anything there). Coefficients are scaled by a power of two (exactly, or
/// enclosed when that underflows) so that huge or tiny ones do not overflow;
/// a piece where the enclosures still overflow cannot be proved root-free and
/// ends Unresolved. No Bernstein-basis enclosure is used.
///
/// Options. xTol > 0: the width floor (default 0: four ulps of the piece's
/// largest magnitude); it bounds splitting only, not the refinement of a
/// proved root. maxEvaluations: the budget of enclosures (see above); when it
/// runs out the status is BudgetExhausted, what was proved is kept and the
/// pieces not yet decided are Unresolved, so the result still covers [lo, hi].
/// fTol and certify are ignored (the result is always certified).
///
/// InvalidInput (nothing evaluated, no roots): degree < 0, null coefficients,
/// a NaN or infinite coefficient, lo or hi not finite, lo >= hi, xTol or fTol
/// negative or NaN, maxEvaluations <= 0.
///
/// Cost: O(degree) per evaluation, a few dozen evaluations per isolated root
/// and a few per root-free piece; memory O(degree + split depth). No
/// exception escapes (an allocation failure is not caught).
///
/// Thread-safety: no shared state; concurrent calls are safe. The rounding
/// mode must be the default (round to nearest) or any IEEE mode: every
/// operation is widened by one ulp outwards.

#include "orv/orv_export.h"
#include "orv/roots.h"

namespace orv {

ORV_EXPORT RootResult RealRoots(const double* coefficients, int degree, double lo, double hi,
                                const RootOptions& options = {});

}  // namespace orv

#endif  // ORV_REAL_ROOTS_H
