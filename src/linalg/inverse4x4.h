#ifndef ORV_SRC_LINALG_INVERSE4X4_H
#define ORV_SRC_LINALG_INVERSE4X4_H

namespace orv {

// Replaces the 4x4 matrix (16 doubles, row by row) by its inverse, computed
// as the adjugate over the determinant (cofactor expansion, no pivoting), and
// returns `matrix`.
//
// Singular means a determinant that is exactly zero (-0 included): then *ok
// is set to false and the matrix is left bit for bit as it was passed. A NaN
// determinant is not zero: the matrix becomes NaNs and *ok is true. `ok` may
// be null, in which case nothing else is written. Allocates nothing; a pure
// function of the array.
double* Inverse4x4(double* matrix, bool* ok);

}  // namespace orv

#endif  // ORV_SRC_LINALG_INVERSE4X4_H
