#ifndef ORV_SRC_RPOLY_REAL_ROOTS_H
#define ORV_SRC_RPOLY_REAL_ROOTS_H

// Closed-form real roots of cubics and quadratics behind solveQuartic when its
// leading coefficient is zero, and the check of the search's zeros when it is
// not. Every comparison is with exact zero: there is no tolerance, so a
// coefficient that is merely tiny is treated as it stands. Pure functions;
// nothing is allocated.

namespace orv {

// Real roots of a x^3 + b x^2 + c x + d; `roots` needs room for 3 values.
// a = 0 falls through to the quadratic (b != 0), the linear root (b = 0,
// c != 0), -1 for the zero polynomial or 0 for a non-zero constant (a NaN
// constant included). Otherwise returns 3 (a triple root, a double root found
// by an exact test, or three distinct roots by the trigonometric form, not
// sorted) or 1 (by cube roots). Those roots are kept when every one of them,
// and the complex pair of the one-root case, passes the residual check
// against the rounded coefficients (repeated values as multiple roots: p' too
// within its bound); otherwise the refined roots replace them when they check
// out better: 3 ascending (a multiple root repeated) or 1.
int CubicRealRoots(double a, double b, double c, double d, double* roots);

// Real roots of a x^2 + b x + c for a != 0; `roots` needs room for 2 values.
// Returns 2 in ascending order (a double root twice) or 0 when the
// discriminant is negative or NaN. The root of larger magnitude comes from the
// sign-matched formula, the other from the product of the roots; when b^2 or
// 4ac would overflow or underflow, the discriminant is formed after scaling
// by a power of two.
int QuadraticRealRoots(double a, double b, double c, double* roots);

// The real roots of p[0] x^4 + ... + p[4] (p[0] != 0) from the four zero
// slots of the Jenkins-Traub search (rootRe, rootIm; a pair in neighbouring
// slots, positive imaginary part first), in slot order; `roots` needs room for
// 4 values. A real slot is written when it passes the residual check against
// the rounded coefficients (after Newton polishing when it does not at
// once); real slots that still fail are taken two by two in ascending order,
// and a complex pair as it is: either is written as two real roots when p
// has decided signs of both kinds around its midpoint (each root then found
// by bisection on decided signs), and not at all otherwise. Non-finite
// coefficients skip these tests. Returns the number written.
int QuarticRealZeros(const double* p, const double* rootRe, const double* rootIm, double* roots);

}  // namespace orv

#endif  // ORV_SRC_RPOLY_REAL_ROOTS_H
