/*
 * Keeps one division tolerance shared by the whole process and supplies a qsort-style comparator
 * for doubles.
 */
#include "orv/polynomial_solvers.h"

// Set once when the library is loaded.
double PolynomialSolversUnivariate::DivisionTolerance = 1e-08;

void PolynomialSolversUnivariate::SetDivisionTolerance(double value) { DivisionTolerance = value; }

double PolynomialSolversUnivariate::GetDivisionTolerance() { return DivisionTolerance; }

int PolynomialSolversUnivariate::CompareAscending(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a);
  const double y = *static_cast<const double*>(b);
  // For x = 1 and y = 2 this gives -1, so 1 sorts first.
  return x < y ? -1 : 1;
}
