#ifndef ORV_LINALG_H
#define ORV_LINALG_H

/// @file
/// Small dense linear solvers.

#include "orv/orv_export.h"

namespace orv {

/// Solves A X = B given as one augmented matrix, in place, by Gaussian
/// elimination with partial pivoting and back substitution.
///
/// `matrix` holds n rows of m doubles, row by row (element (i, j) is
/// `matrix[i * m + j]`); its first n columns are A, the remaining m - n columns
/// are one or more right-hand sides. m must exceed n; nothing is allocated and
/// the pointer is not checked.
///
/// Pivoting picks the row of largest |a(i, k)|; a later row wins only when
/// strictly larger, so ties keep the earliest row.
///
/// Returns 0 on success, with the solution X in columns n ... m - 1 (row i of X
/// in row i); the first n columns are left with the pivots on the diagonal,
/// zeros below it and intermediate values above it. Returns -1 when a pivot is
/// exactly zero (no tolerance is applied); the matrix is then left partly
/// eliminated. n = 0 returns 0 at once.
///
/// Thread-safety: a pure function of the array; concurrent calls on different
/// arrays are independent.
ORV_EXPORT int Gaussian_Elimination_Aux(double* matrix, int n, int m);

}  // namespace orv

#endif  // ORV_LINALG_H
