#ifndef ORV_SRC_POLYSOLVERS_END_FLAGS_H
#define ORV_SRC_POLYSOLVERS_END_FLAGS_H

namespace orv {

// Bits of the endFlags argument of the bisection solvers: which bounds of the
// interval are closed, so that a root lying exactly on one is counted. A
// bound that is itself a root is moved past it outward when its bit is set
// and inward otherwise. 0 leaves both bounds open; other bits are ignored.
constexpr int kEndLowerClosed = 1;
constexpr int kEndUpperClosed = 2;

}  // namespace orv

#endif  // ORV_SRC_POLYSOLVERS_END_FLAGS_H
