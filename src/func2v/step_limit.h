#ifndef ORV_SRC_FUNC2V_STEP_LIMIT_H
#define ORV_SRC_FUNC2V_STEP_LIMIT_H

namespace orv {

class CFuncRegion2V;

// The most steps one traced half may take over the region chain starting at
// `regions`: 256 * (1 + sum of ceil(diagonal / s)) with s = max(posTol,
// valTol), clamped to [256, 1e7]; a NaN or infinite count gives 1e7.
long MaxStepsPerHalf(CFuncRegion2V* regions, double posTol, double valTol);

}  // namespace orv

#endif  // ORV_SRC_FUNC2V_STEP_LIMIT_H
