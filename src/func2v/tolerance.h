#ifndef ORV_SRC_FUNC2V_TOLERANCE_H
#define ORV_SRC_FUNC2V_TOLERANCE_H

#include <cmath>

namespace orv {

// |x| <= t, written so that a NaN is never within tolerance.
inline bool Within(double x, double t) { return t >= x && x >= -t; }

// Whether a displacement (du, dv) that a loop keeps halving is done with: both
// components within t, or either not finite. Halving NaN or infinity never
// shrinks it, so without the second clause such a loop would never end.
inline bool Exhausted(double du, double dv, double t) {
  if (!std::isfinite(du) || !std::isfinite(dv)) return true;
  return Within(du, t) && Within(dv, t);
}

}  // namespace orv

#endif  // ORV_SRC_FUNC2V_TOLERANCE_H
