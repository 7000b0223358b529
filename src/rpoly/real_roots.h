#ifndef ORV_SRC_RPOLY_REAL_ROOTS_H
#define ORV_SRC_RPOLY_REAL_ROOTS_H

// Closed-form real roots of cubics and quadratics behind solveQuartic when its
// leading coefficient is zero. Every comparison is with exact zero: there is
// no tolerance, so a coefficient that is merely tiny is treated as it stands.
// Pure functions; nothing is allocated.

namespace orv {

// Real roots of a x^3 + b x^2 + c x + d; `roots` needs room for 3 values.
// a = 0 falls through to the quadratic (b != 0), the linear root (b = 0,
// c != 0), -1 for the zero polynomial or 0 for a non-zero constant (a NaN
// constant included). Otherwise returns 3 (a triple root, a double root found
// by an exact test, or three distinct roots by the trigonometric form, not
// sorted) or 1 (by cube roots).
int CubicRealRoots(double a, double b, double c, double d, double* roots);

// Real roots of a x^2 + b x + c for a != 0; `roots` needs room for 2 values.
// Returns 2 in ascending order (a double root twice) or 0 when the
// discriminant is negative or NaN.
int QuadraticRealRoots(double a, double b, double c, double* roots);

}  // namespace orv

#endif  // ORV_SRC_RPOLY_REAL_ROOTS_H
