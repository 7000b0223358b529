#ifndef ORV_VECTOR_H
#define ORV_VECTOR_H

/// @file
/// Small plain vectors shared by every family of the library.

namespace orv {

/// Two components, `x` then `y`. A plain aggregate copied by value; the
/// bivariate solver uses `CVec2<double>` for (u, v) positions and directions,
/// with `x` the u component. No invariants, no hidden state: safe to use from
/// any thread as any other value.
template <typename T>
struct CVec2 {
  T x;
  T y;
};

/// Three components, `x`, `y`, `z`. A plain aggregate copied by value; used
/// for quaternion axes (`float`) and for rays and box coordinates (`double`
/// and `float`).
template <typename T>
struct CVec3 {
  T x;
  T y;
  T z;
};

}  // namespace orv

#endif  // ORV_VECTOR_H
