#ifndef ORV_BOX_H
#define ORV_BOX_H

/// @file
/// Axis-aligned box value type.

#include "orv/vector.h"

namespace orv {

/// Axis-aligned box: the minimum corner, then the maximum corner, so its six
/// values are min x, y, z followed by max x, y, z. A plain aggregate; nothing
/// checks that `m_min` is below `m_max`.
template <typename T>
struct CBox3 {
  CVec3<T> m_min;
  CVec3<T> m_max;
};

}  // namespace orv

#endif  // ORV_BOX_H
