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

// 2^-52, the spacing of doubles in [1, 2): the chord length below which the
// Bernstein clipping treats a chord as degenerate.
constexpr double kEpsilon = 2.220446049250313e-16;

// pi, the angle acos gives for -1: the trigonometric branch of a cubic whose
// cosine argument has drifted below -1 by rounding.
constexpr double kPi = 3.141592653589793;

// sqrt(3), rounded once: the two outer roots of the trigonometric cubic branch.
constexpr double kSqrt3 = 1.7320508075688772;

}  // namespace constants
}  // namespace orv

#endif  // ORV_SRC_COMMON_CONSTANTS_H
