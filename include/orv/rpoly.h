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
/// complex, and the real ones (imaginary part exactly zero) are written to
/// `roots`, which needs room for `degree` values: first the zeros at the
/// origin, then the others in the order the search finds them. They are not
/// sorted; a multiple real root is written once for each time it was found,
/// while a multiple root that comes out as a complex pair with a tiny imaginary
/// part is not written at all.
///
/// Returns the number of roots written (0 ... degree), or -1, with `roots`
/// untouched, when degree is negative or above 10 (then nothing is read), when
/// every coefficient is zero (every x is a root; nothing beyond the array is
/// read), or when the search fails to converge. A non-zero constant gives 0.
/// NaN or infinite coefficients count as non-zero. They give -1 or roots of no
/// meaning: a NaN root from a final linear factor, or, when a NaN reaches the
/// final quadratic factor, two roots 0 (its discriminant is then neither
/// positive nor negative and the zeros keep their initial value). No input
/// makes the call write more than degree' roots or fail to return.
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
/// Returns the number of roots written (0 ... 4), or -1 in two cases the
/// caller cannot tell apart: all five coefficients are zero (every x solves
/// the equation), or the Jenkins-Traub search failed (then `roots` holds
/// nothing meaningful). a = b = c = d = 0 with e != 0 gives 0.
///
/// Thread-safety: a pure function of its arguments; allocates nothing.
ORV_EXPORT int solveQuartic(double a, double b, double c, double d, double e, double,
                            double* roots);

}  // namespace orv

#endif  // ORV_RPOLY_H
