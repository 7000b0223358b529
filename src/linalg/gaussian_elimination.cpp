#include "orv/linalg.h"

#include <cmath>

#include "common/degree.h"

namespace orv {

namespace {

// The size of the system (rows n, columns m), each either known when compiling
// (the common small systems with one right-hand side, whose loops then unroll
// completely and index the array with constant offsets) or read at run time.
// One body serves both, so the arithmetic and its order are the same for
// every size.
template <typename Rows, typename Columns>
int Eliminate(double* a, Rows rows, Columns columns) {
  const int n = rows.n;
  const int m = columns.n;
  // Forward elimination with partial pivoting.
  for (int k = 0; k + 1 < n; ++k) {
    int p = k;
    double best = std::fabs(a[k * m + k]);
    for (int i = k + 1; i < n; ++i) {
      const double v = std::fabs(a[i * m + k]);
      if (v > best) {  // strictly larger: ties keep the earliest row
        best = v;
        p = i;
      }
    }
    // An exactly zero column below the diagonal: no pivot exists. A NaN
    // magnitude is not zero and goes on (it spreads into the solution).
    if (best == 0.0) return -1;
    if (p != k) {
      // Columns left of k are zero in both rows by now.
      for (int j = k; j < m; ++j) {
        const double t = a[k * m + j];
        a[k * m + j] = a[p * m + j];
        a[p * m + j] = t;
      }
    }
    for (int i = k + 1; i < n; ++i) {
      const double factor = a[i * m + k] / a[k * m + k];
      a[i * m + k] = 0.0;
      for (int j = k + 1; j < m; ++j) a[i * m + j] = a[i * m + j] - factor * a[k * m + j];
    }
  }
  // Back substitution: scale row k by its pivot, then clear column k above it
  // in the right-hand columns only (callers read just the solution columns).
  for (int k = n - 1; k >= 0; --k) {
    if (a[k * m + k] == 0.0) return -1;  // exact zero pivot, deliberately
    const double r = 1.0 / a[k * m + k];
    for (int j = k + 1; j < m; ++j) a[k * m + j] = r * a[k * m + j];
    for (int i = 0; i < k; ++i) {
      const double g = a[i * m + k];
      for (int j = k + 1; j < m; ++j) a[i * m + j] = a[i * m + j] - g * a[k * m + j];
    }
  }
  return 0;
}

}  // namespace

int Gaussian_Elimination_Aux(double* matrix, int n, int m) {
  if (m == n + 1) {
    return WithDegree<2, 6>(n, [&](auto rows) { return Eliminate(matrix, rows, Succ(rows)); });
  }
  return Eliminate(matrix, RuntimeDegree{n}, RuntimeDegree{m});
}

}  // namespace orv
