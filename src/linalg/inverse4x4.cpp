#include "linalg/inverse4x4.h"

namespace orv {

namespace {

void Transpose4x4(double* a) {
  for (int r = 0; r < 4; ++r) {
    for (int c = r + 1; c < 4; ++c) {
      const double t = a[r * 4 + c];
      a[r * 4 + c] = a[c * 4 + r];
      a[c * 4 + r] = t;
    }
  }
}

}  // namespace

double* Inverse4x4(double* matrix, bool* ok) {
  double* s = matrix;
  // Work on the transpose T = M^T: the cofactor matrix of T, read row by row,
  // is the adjugate of M, which is what the result must hold.
  Transpose4x4(s);

  // 2x2 minors of the first two and of the last two rows of T.
  const double a0 = s[0] * s[5] - s[1] * s[4];
  const double a1 = s[0] * s[6] - s[2] * s[4];
  const double a2 = s[0] * s[7] - s[3] * s[4];
  const double a3 = s[1] * s[6] - s[2] * s[5];
  const double a4 = s[1] * s[7] - s[3] * s[5];
  const double a5 = s[2] * s[7] - s[3] * s[6];
  const double b0 = s[8] * s[13] - s[9] * s[12];
  const double b1 = s[8] * s[14] - s[10] * s[12];
  const double b2 = s[8] * s[15] - s[11] * s[12];
  const double b3 = s[9] * s[14] - s[10] * s[13];
  const double b4 = s[9] * s[15] - s[11] * s[13];
  const double b5 = s[10] * s[15] - s[11] * s[14];

  // Cofactors C(i, j) of T (Laplace expansion by complementary minors).
  double c[16];
  c[0] = s[5] * b5 - s[6] * b4 + s[7] * b3;
  c[1] = -(s[4] * b5 - s[6] * b2 + s[7] * b1);
  c[2] = s[4] * b4 - s[5] * b2 + s[7] * b0;
  c[3] = -(s[4] * b3 - s[5] * b1 + s[6] * b0);
  c[4] = -(s[1] * b5 - s[2] * b4 + s[3] * b3);
  c[5] = s[0] * b5 - s[2] * b2 + s[3] * b1;
  c[6] = -(s[0] * b4 - s[1] * b2 + s[3] * b0);
  c[7] = s[0] * b3 - s[1] * b1 + s[2] * b0;
  c[8] = s[13] * a5 - s[14] * a4 + s[15] * a3;
  c[9] = -(s[12] * a5 - s[14] * a2 + s[15] * a1);
  c[10] = s[12] * a4 - s[13] * a2 + s[15] * a0;
  c[11] = -(s[12] * a3 - s[13] * a1 + s[14] * a0);
  c[12] = -(s[9] * a5 - s[10] * a4 + s[11] * a3);
  c[13] = s[8] * a5 - s[10] * a2 + s[11] * a1;
  c[14] = -(s[8] * a4 - s[9] * a2 + s[11] * a0);
  c[15] = s[8] * a3 - s[9] * a1 + s[10] * a0;

  // Determinant by the first row of M as passed, i.e. the first column of T:
  // det = sum_j M(0, j) * cof_M(0, j) = sum_j T(j, 0) * C(j, 0).
  const double det = s[0] * c[0] + s[4] * c[4] + s[8] * c[8] + s[12] * c[12];

  // Singular only when exactly zero (-0 compares equal); a NaN goes on.
  if (det == 0.0) {
    if (ok) *ok = false;
    Transpose4x4(s);  // exact: restores the matrix bit for bit
    return matrix;
  }
  if (ok) *ok = true;
  const double inv = 1.0 / det;
  for (int i = 0; i < 16; ++i) s[i] = c[i] * inv;
  return matrix;
}

}  // namespace orv
