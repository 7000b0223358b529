#ifndef ORV_SRC_COMMON_TOLERANCE_H
#define ORV_SRC_COMMON_TOLERANCE_H

namespace orv {

// The acceptance test |u| <= t of every tolerance in the library, evaluated
// as t >= u && u >= -t. Every comparison with a NaN is false, so a NaN u (or
// t) is never within tolerance: a NaN sample neither counts as a root nor
// ends an iteration as converged, and !Within(u, t) is the rejection that
// includes NaN. The hazard this one test removes is its complement written
// out by hand: code that rejects on |u| > t and accepts otherwise accepts
// NaN.
//
// Two comparisons, no arithmetic, so no rounding: equal to
// std::fabs(u) <= t for every pair of doubles. t = +inf accepts every u but
// NaN; a negative t accepts nothing. Pure and thread-safe.
inline bool Within(double u, double t) { return t >= u && u >= -t; }

}  // namespace orv

#endif  // ORV_SRC_COMMON_TOLERANCE_H
