// Root filtering by merging and Budan-Fourier counts.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"

namespace {

inline void RemoveAt(double* a, int i, int count) {
  for (int j = i; j + 1 < count; ++j) a[j] = a[j + 1];
}

// Start of row r in a derivative table of degree n: rows 0 ... r - 1 hold
// n + 1, n, ..., n - r + 2 coefficients.
inline int RowStart(int n, int r) { return r * (n + 1) - r * (r - 1) / 2; }

}  // namespace

void PolynomialSolversUnivariate::BuildDerivativeTable(double* table, int n) {
  for (int r = 1; r <= n; ++r) {
    const double* prev = table + RowStart(n, r - 1);
    double* row = table + RowStart(n, r);
    // d/dx of the row above divided by r: (p^(r-1)/(r-1)!)' / r = p^(r)/r!.
    for (int j = 0; j <= n - r; ++j) row[j] = ((n - r + 1 - j) * prev[j]) / r;
  }
}

int PolynomialSolversUnivariate::CountDerivativeSignVariations(double* table, int n, double x) {
  if (n < 0) return 0;
  int variations = 0;
  double sign = 0.0;
  for (int r = 0; r <= n; ++r) {
    const double* row = table + RowStart(n, r);
    double v = row[0];
    for (int j = 1; j <= n - r; ++j) v = v * x + row[j];
    if (v == 0.0) continue;  // exact zeros carry no sign
    if (sign * v < 0.0) {
      ++variations;
      sign = -sign;
    }
    if (sign == 0.0) sign = v < 0.0 ? -1.0 : 1.0;
  }
  return variations;
}

int PolynomialSolversUnivariate::FilterRoots(double* coeffs, int degree, double* roots, int rootCount,
                                             double tolerance) {
  if (rootCount <= 0) return 0;
  std::qsort(roots, static_cast<size_t>(rootCount), sizeof(double), CompareAscending);

  int count = rootCount;
  int i = 1;
  while (i < count) {
    if (roots[i - 1] + tolerance > roots[i]) {
      RemoveAt(roots, i, count);
      --count;
    } else {
      ++i;
    }
  }

  // Drop the factors x: the test runs on p / x^j.
  int n = degree;
  while (n >= 0 && std::fabs(coeffs[n]) < orv::constants::kTinyMagnitude) --n;

  // n < 0 (every coefficient vanishes, or a negative degree): an empty
  // table, whose count is 0 everywhere.
  const size_t rows = n < 0 ? 0 : static_cast<size_t>(n) + 1;
  std::vector<double> table(rows * (rows + 1) / 2);
  for (int j = 0; j <= n; ++j) table[j] = coeffs[j];
  BuildDerivativeTable(table.data(), n);

  i = 0;
  while (i < count) {
    const double r = roots[i];
    if (std::fabs(r) < tolerance) {
      ++i;
      continue;
    }
    // Budan-Fourier: a - b bounds the roots in (r - tolerance, r] from above,
    // so a = b proves there is none.
    const int a = CountDerivativeSignVariations(table.data(), n, r - tolerance);
    const int b = CountDerivativeSignVariations(table.data(), n, r);
    if (a == b) {
      RemoveAt(roots, i, count);
      --count;
    } else {
      ++i;
    }
  }
  return count;
}
