#ifndef ORV_SRC_COMMON_NEAR_EQUAL_H
#define ORV_SRC_COMMON_NEAR_EQUAL_H

#include <cmath>

#include "common/constants.h"
#include "common/tolerance.h"

namespace orv {

// Tolerant comparison of the two function solvers.
//
// A tolerance of exactly 0 is replaced by max(|x * 1e-12|, 1e-12), taken from
// the first operand only, so the comparison is not symmetric in that case.
// Then x and y are near-equal when |x - y| <= t, evaluated as
// t >= d && d >= -t on d = x - y so that a NaN operand, a NaN difference or a
// NaN tolerance is never near-equal.
inline bool NearEqual(double x, double y, double t) {
  // Exactly zero means "relative to x": a deliberate exact comparison.
  if (t == 0.0) {
    const double rel = std::fabs(x * constants::kAbsoluteZero);
    t = rel > constants::kAbsoluteZero ? rel : constants::kAbsoluteZero;
  }
  const double d = x - y;
  return Within(d, t);
}

}  // namespace orv

#endif  // ORV_SRC_COMMON_NEAR_EQUAL_H
