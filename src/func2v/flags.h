#ifndef ORV_SRC_FUNC2V_FLAGS_H
#define ORV_SRC_FUNC2V_FLAGS_H

namespace orv {

// Whether the start direction mask `mask` allows orientation dir: bit value 1
// for true, 2 for false.
inline bool Allows(int mask, bool dir) { return (mask & (dir ? 1 : 2)) != 0; }

}  // namespace orv

#endif  // ORV_SRC_FUNC2V_FLAGS_H
