#ifndef ORV_RPOLY_H
#define ORV_RPOLY_H

/// @file
/// Real roots of real polynomials of degree at most 10 by the Jenkins-Traub
/// three-stage method, and of quartics.

#include "orv/orv_export.h"

namespace orv {

/// Real roots of coefficients[0] x^degree + ... + coefficients[degree].
///
/// `coefficients` holds degree + 1 values, highest power first; it is only
/// read (the search works on a copy). Leading zero coefficients are dropped,
/// which lowers the degree to degree'. All degree' zeros are computed, real and
/// complex, and the real ones are written to `roots`, which needs room for
/// `degree` values: first the zeros at the origin, then the others in the order
/// the search finds them. They are not sorted; a multiple real root is written
/// once for each time it was found, while a multiple root that comes out as a
/// complex pair with a tiny imaginary part is not written at all.
///
/// What is real is decided by the polynomial itself, not by the search's
/// quadratic factors: every root written either makes |p| small (within 16
/// times a rigorous bound on the rounding error of evaluating p there, which
/// puts it within a few perturbation radii of a zero of the rounded
/// polynomial) or was bisected to such a point between values of p of
/// opposite certified sign; a pair of candidates around which p keeps one
/// certified sign is a complex pair and is not written; a complex pair close
/// to the axis across which p changes sign on both sides is written as its two
/// real roots. Left undecided, as double precision leaves them: a pair at
/// whose midpoint p is within its rounding error (a near-double root: it may
/// come out as two real roots or as a pair not written), and clusters of
/// multiple roots, which give a number of real roots between the least and
/// the most their rounding allows. Roots are accurate to a few times their
/// condition (2n u sum |c_i| |x|^i / |p'(x)|), and every root that already was
/// is kept bit for bit.
///
/// Returns the number of roots written (0 ... degree), or -1, with `roots`
/// untouched, when degree is negative or above 10 (then nothing is read), when
/// every coefficient is zero (every x is a root; nothing beyond the array is
/// read), when a coefficient is NaN or infinite, or when the search fails to
/// give zeros the polynomial confirms (a zero beyond the range of doubles
/// included). The search is retried before it fails:
/// on the polynomial with its variable scaled by a power of two (exactly) so
/// that the zeros have modulus about 1, which makes badly scaled polynomials
/// (zeros of size 1e30 or 1e-30 and their like) converge, from other starting
/// shifts, and last by a simultaneous (Aberth-Ehrlich) refinement of all
/// zeros. A non-zero constant gives 0. No input makes the call write more than
/// degree' roots or fail to return.
///
/// Cost: the three-stage search (a few thousand floating-point operations at
/// degree 10) and one evaluation of p per real root; the retries run only when
/// the first search fails.
///
/// Thread-safety: re-entrant, no shared state; allocates nothing (all working
/// storage is a fixed-size part of the call's stack frame).
ORV_EXPORT int rpoly(double* coefficients, int degree, double* roots);

/// Real roots of a x^4 + b x^3 + c x^2 + d x + e = 0.
///
/// The sixth argument is accepted and ignored. `roots` needs room for 4 values.
/// For a != 0 all four zeros are computed by the Jenkins-Traub search and the
/// real ones are written in the search's order (zeros at the origin first, not
/// sorted, a multiple root once per time found). For a = 0 closed forms take
/// over, comparing coefficients with exact zero: the cubic's roots (three by
/// the trigonometric form or the exact double- and triple-root cases, not
/// sorted, or one real root by cube roots), the quadratic's two roots in
/// ascending order (a double root twice), or the linear root.
///
/// What is written, checked against the rounded coefficients (Horner's rule
/// with a rigorous bound on its rounding error, about 2n * 2^-53 * sum |c_j|
/// |x|^j): a real zero of the search is written only when p at it lies within
/// that bound, after Newton polishing where it does not at once. Real zeros
/// that still fail are judged two by two in ascending order: where p has
/// decided signs of both kinds around their midpoint they are two real roots
/// (a close pair the search resolved poorly), found by bisection on decided
/// signs and written; where p keeps one sign beyond its bound they are a
/// complex pair near the axis that the search took for two real zeros, and
/// are never written as real roots (an odd one out is not written). A complex
/// pair of the search is written as two real roots when p decides it: p at
/// the pair's real part and at points on both sides of it (within half the
/// distance to the other zeros) has decided signs of both kinds, so a real
/// root lies on each side; each is then found by bisection on decided signs.
/// What nothing decides, and is written as the search found it: a pair in a
/// cluster where p lies within its rounding bound (a double root, or a pair
/// closer than about sqrt(2^-53) times its size), which coefficients within
/// one rounding of the input may make real or complex.
///
/// The quadratic path avoids overflow and underflow (the discriminant is
/// formed after scaling by a power of two when b^2 or 4ac would leave the
/// double range) and cancellation (the sign-matched formula and the product
/// of the roots). The cubic path checks its roots as SolveCubic does (the
/// cube-root case's complex pair included, the exact double- and
/// triple-root cases as multiple roots) and, where they fail, replaces them
/// by the refined roots, 3 ascending or 1: roots spread over many
/// magnitudes (1e-9, 1, 1e9; +-1e-10 beside 1) come back to a few eps times
/// their condition. Where the check passes, the results are those of the
/// formulas, bit for bit.
///
/// Returns the number of roots written (0 ... 4), or -1 in two cases the
/// caller cannot tell apart: all five coefficients are zero (every x solves
/// the equation), or the Jenkins-Traub search failed (then `roots` holds
/// nothing meaningful). a = b = c = d = 0 with e != 0 gives 0.
///
/// Thread-safety: a pure function of its arguments; allocates nothing.
ORV_EXPORT int solveQuartic(double a, double b, double c, double d, double e, double, double* roots);

}  // namespace orv

#endif  // ORV_RPOLY_H
