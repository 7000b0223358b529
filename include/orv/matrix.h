#ifndef ORV_MATRIX_H
#define ORV_MATRIX_H

/// @file
/// 3x3 matrix value type.

namespace orv {

/// Nine values stored row by row: element (row r, column c) is `m[3 * r + c]`.
/// The matrix acts on column vectors. Standard layout with nothing else inside,
/// so an array of `CMatrix3<float>` is an array of nine-float blocks.
template <typename T>
struct CMatrix3 {
  T m[9];

  /// Element of row r and column c (both 0, 1 or 2; not checked).
  T& operator()(int r, int c) { return m[3 * r + c]; }
  const T& operator()(int r, int c) const { return m[3 * r + c]; }
};

}  // namespace orv

#endif  // ORV_MATRIX_H
