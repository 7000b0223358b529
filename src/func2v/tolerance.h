#ifndef ORV_SRC_FUNC2V_TOLERANCE_H
#define ORV_SRC_FUNC2V_TOLERANCE_H

#include <cmath>

#include "common/tolerance.h"

namespace orv {

// Whether a displacement (du, dv) that a loop keeps halving is done with: both
// components within t, or either not finite. Halving NaN or infinity never
// shrinks it, so without the second clause such a loop would never end.
inline bool Exhausted(double du, double dv, double t) {
  if (!std::isfinite(du) || !std::isfinite(dv)) return true;
  return Within(du, t) && Within(dv, t);
}

}  // namespace orv

#endif  // ORV_SRC_FUNC2V_TOLERANCE_H
