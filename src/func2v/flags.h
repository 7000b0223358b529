#ifndef ORV_SRC_FUNC2V_FLAGS_H
#define ORV_SRC_FUNC2V_FLAGS_H

#include "orv/func2v.h"

namespace orv {

// Kinds of a step target, the values of TargetVal::m_kind.
constexpr int kTargetStart = 1;     // a sample of a StartValues list
constexpr int kTargetCurveEnd = 2;  // the first or last sample of a curve
constexpr int kTargetProposed = 3;  // a sample from AdjustCriticalVal, owned by its record

// The bit of the start direction mask that stands for orientation dir.
inline int DirBit(bool dir) { return dir ? sdmTrue : sdmFalse; }

// Whether the start direction mask `mask` allows orientation dir.
inline bool Allows(int mask, bool dir) { return (mask & DirBit(dir)) != 0; }

}  // namespace orv

#endif  // ORV_SRC_FUNC2V_FLAGS_H
