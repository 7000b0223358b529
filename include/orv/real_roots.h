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
/// closer than the rounding band of p, and a root on lo or hi (or within its
/// rounding band of it), which cannot be separated from the end. The result
/// is never a false claim. An Unresolved piece is typically where rounding
/// the coefficients once more could change the count (a double root is the
/// limit of two real roots and of a complex pair), so that no double-precision
/// input could have told it.
///
/// Kinds. Touching and Interval are never produced: a touching root cannot
/// be proved in floating point, and the zero polynomial (all coefficients 0)
/// is reported as one Unresolved piece [lo, hi] (status Ok). Leading zero
/// coefficients lower the degree; a non-zero constant has no roots (Ok). A
/// root at exactly 0 (trailing zero coefficients) is found exactly: a simple
/// one is the Crossing [0, 0], a multiple one the Unresolved [0, 0].
///
/// Result. roots: ascending and disjoint (an Unresolved piece and a Crossing
/// never share a point; touching Unresolved pieces are merged). A proved root
/// is polished by Newton steps in doubles and then proved again on an
/// interval as wide as the rounding band of p around it (else contracted by
/// interval Newton steps until they stop paying): typically a few ulps, and
/// relative width <= 1e-9 for a well-conditioned simple root (one that the
/// rounding of the coefficients moves by less than 1e-10 relative); an
/// ill-conditioned one gets the width of its band (Wilkinson's polynomial of
/// degree 20: up to 1e-5). lower == upper only for an exact root at 0.
/// evaluations: interval enclosures computed, one for each enclosure of p or
/// of p' over a piece or at a point (a piece costs three: p and p' over it in
/// one Horner pass, and p at its midpoint; the Taylor form below two more,
/// and so does the sign-variation test, whose two O(n^2) coefficient
/// transforms are priced as the Taylor form's two enclosures).
///
/// How. Adaptive bisection of [lo, hi]. On a piece X with midpoint m, p(X)
/// is enclosed by interval Horner intersected with the centred form p(m) +
/// p'(X)(X - m); where that cannot decide, by the Taylor form at m (the
/// coefficients p^(j)(m) / j! by interval synthetic division, O(n^2), then
/// Horner in X - m: far tighter than Horner in x on a narrow piece when the
/// coefficients alternate, as Wilkinson's do); and where x^n overflows (|x|
/// >= 1), by the reversed polynomial x^n p(1/x) on 1/X, whose interval
/// Newton test also proves roots there. 0 outside the enclosure proves X
/// root-free. Where p'(X) may vanish and X does not span many binades, first
/// Descartes' rule of signs on X = [a, b]: the coefficients of (1 + s)^n
/// p(a + (b - a) / (1 + s)) (the Bernstein coefficients of p on X up to
/// positive factors: a Taylor shift, a scaling, a reversal and a shift by 1,
/// all in interval arithmetic), whose roots s > 0 are the images of those of
/// p in (a, b), and whose end coefficients are p(a) and p(b). All of one sign
/// proves X root-free; every sign determined with exactly one change proves
/// exactly one root in X, simple. There Newton steps in doubles bracketed
/// by X pick a point t, and a band-wide interval around t is proved by the
/// interval Newton test; failing that (p'(X) overestimated), by proved
/// signs of p on either side of t (X holds one root only, so a sign change
/// brackets it), the ends then moved to the edges of the rounding band;
/// failing that, X is bisected by the sign of p at its midpoint. Descartes'
/// rule decides a piece once no other root, real or complex, is near it
/// (within the discs on X), where a range enclosure needs the nearest root
/// several widths away: far fewer pieces on a wide range. When the signs are
/// all determined but change more than once, the Taylor form is skipped (the
/// roots near X, not the rounding, keep it open: X is split). If 0 is
/// outside p'(X), the interval Newton step N = m - p(m) / p'(X) either
/// misses X (root-free), lands strictly inside X (exactly one root, simple:
/// proved), or shrinks X (the part left out is root-free).
/// Otherwise X is split: at 0 or at the geometric mean of its ends when it
/// spans many binades, else at the midpoint, moved off any point where p may
/// vanish (a root on a split point could be proved in neither half). A piece
/// is Unresolved when it is narrower than the width floor, or when p may
/// vanish at its midpoint and varies across it by less than the rounding
/// band of that value (no finer split can prove anything there). The
/// coefficients are scaled by a power of two so that the largest is in
/// [1, 2) (exactly; a coefficient that underflows is enclosed); a piece where
/// the enclosures still overflow cannot be proved and is split on until the
/// floor. No Bernstein-basis range enclosure is used beyond the sign test.
///
/// Options. xTol > 0: the width floor (default 0: four ulps of the piece's
/// largest magnitude); it bounds splitting only, not the refinement of a
/// proved root, so a larger xTol gives wider Unresolved pieces for less
/// work. maxEvaluations: the budget of enclosures (see above); when it runs
/// out the status is BudgetExhausted, what was proved is kept (a root
/// whose refinement it cut short with a wider enclosure) and the pieces not
/// yet decided are Unresolved, so the result still covers [lo, hi].
/// fTol and certify are ignored (the result is always certified).
///
/// InvalidInput (nothing evaluated, no roots): degree < 0, null coefficients,
/// a NaN or infinite coefficient, lo or hi not finite, lo >= hi, xTol or fTol
/// negative or NaN, maxEvaluations <= 0.
///
/// Cost: O(degree) per evaluation (O(degree^2) for the Taylor form and the
/// sign-variation test). On random polynomials with real roots and complex
/// pairs on [-2, 2] (bench/bench_isolation.cpp): 49 evaluations per solve at
/// degree 10 with some four roots in range, 100 at degree 20, 250 at degree
/// 40; about 10 us, 54 us and 0.39 ms on the reference machine, 2.3, 2.9 and
/// 3.6 times the uncertified Sturm bisection on the same sets (before the
/// sign-variation test: 110, 220 and 520 evaluations, 4.9, 6.8 and 9.3
/// times). On close pairs of real roots at degree 10 (gaps 1e-5 to 1e-2):
/// 130 to 180 evaluations, 25 to 34 us, every pair proved. Memory
/// O(degree + split depth): the result and a few vectors of
/// degree + 1 intervals. No exception escapes: should an allocation fail,
/// the status is Aborted and the result the one Unresolved piece [lo, hi]
/// (if even that can be allocated).
///
/// Thread-safety: no shared state; concurrent calls are safe. The proofs hold
/// in any IEEE rounding mode (every operation is widened by one ulp
/// outwards); the rounding mode is never changed.

#include "orv/orv_export.h"
#include "orv/roots.h"

namespace orv {

ORV_EXPORT RootResult RealRoots(const double* coefficients, int degree, double lo, double hi,
                                const RootOptions& options = {});

}  // namespace orv

#endif  // ORV_REAL_ROOTS_H
