// The reach of a sample's quadratic Taylor model, shared by the band tests of
// the univariate solver.
#ifndef ORV_SRC_FUNC_TAYLOR_REACH_H
#define ORV_SRC_FUNC_TAYLOR_REACH_H

#include <cmath>
#include <limits>

#include "common/constants.h"
#include "common/tolerance.h"

namespace orv {
namespace func_detail {

// Both derivatives within the fixed zero 1e-12: the sample's Taylor model
// says nothing about how far f stays where it is.
inline bool FlatSample(double df, double ddf) {
  const double z = constants::kAbsoluteZero;
  return Within(ddf, z) && Within(df, z);
}

// The positive step s at which the model df * s + ddf * s^2 / 2 has moved by
// w > 0 (risen for ddf > 0, fallen for ddf < 0, |df| * s = w when the
// curvature is flat); beyond it the model has moved by more than w. Infinite
// when both derivatives are flat (|df|, |ddf| <= 1e-12); NaN for NaN data.
// df is the slope in the direction of travel.
inline double TaylorReach(double df, double ddf, double w) {
  const double z = constants::kAbsoluteZero;
  const bool flatCurvature = Within(ddf, z);
  if (flatCurvature && Within(df, z)) return std::numeric_limits<double>::infinity();
  if (flatCurvature) return w / std::fabs(df);
  if (ddf > 0) return (std::sqrt(df * df + 2 * ddf * w) - df) / ddf;
  return (-std::sqrt(df * df - 2 * ddf * w) - df) / ddf;
}

}  // namespace func_detail
}  // namespace orv

#endif  // ORV_SRC_FUNC_TAYLOR_REACH_H
