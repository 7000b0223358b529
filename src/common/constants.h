#ifndef ORV_SRC_COMMON_CONSTANTS_H
#define ORV_SRC_COMMON_CONSTANTS_H

// The fixed numbers of the library, each written once at full precision.
// They are deliberately spelled as decimal literals (not as expressions such as
// 1.0 / 3) so that every build rounds them identically.

namespace orv {
namespace constants {

// Absolute zero of both function solvers, independent of their configured
// tolerances; also the floor of every derived derivative tolerance.
constexpr double kAbsoluteZero = 1e-12;

// Ten times the smallest normal double: below this magnitude a coefficient
// counts as zero in the sequence, bisection,
// filtering and Lin-Bairstow code, so that quotients by anything larger stay
// clear of underflow and overflow.
constexpr double kTinyMagnitude = 2.2250738585072014e-307;

// One third, rounded once.
constexpr double kOneThird = 0.3333333333333333;

// 2^-52, the spacing of doubles in [1, 2): the machine epsilon of the
// Jenkins-Traub search, and the chord length below which the Bernstein
// clipping treats a chord as degenerate.
constexpr double kEpsilon = 2.220446049250313e-16;

// ---- Jenkins-Traub search and quartic solver ----

// 10 * 2^-52: a K-polynomial scalar below this fraction of its reference is
// treated as zero when choosing the scaled or unscaled next-K recurrence.
constexpr double kTenEpsilon = 2.220446049250313e-15;

// 20 * 2^-52: rounding-error factor of the real-shift convergence test.
constexpr double kTwentyEpsilon = 4.440892098500626e-15;

// 100 * 2^-52: remainders this small relative to k mean the shift quadratic
// almost divides the K polynomial.
constexpr double kHundredEpsilon = 2.220446049250313e-14;

// The largest float: the start of the search for the smallest coefficient
// magnitude when choosing the scale factor.
constexpr double kFloatMax = 3.4028234663852886e+38;

// The smallest normal float: the scale factor when the computed one is zero.
constexpr double kFloatMinNormal = 1.1754943508222875e-38;

// The smallest normal float divided by 2^-52: the magnitude the smallest
// coefficient is scaled towards.
constexpr double kFloatMinNormalOverEpsilon = 5.293955920339377e-23;

// 94 degrees in radians: the rotation of the shift point between shifts, an
// angle that keeps successive shifts away from any fixed pattern of zeros.
constexpr double kShiftRotation = 1.6406094968746698;

// 2 pi, rounded once: the offset between the three angles of the
// trigonometric cubic solution.
constexpr double kCubicTwoPi = 6.283185307179586;

}  // namespace constants
}  // namespace orv

#endif  // ORV_SRC_COMMON_CONSTANTS_H
