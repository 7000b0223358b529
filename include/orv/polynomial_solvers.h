#ifndef ORV_POLYNOMIAL_SOLVERS_H
#define ORV_POLYNOMIAL_SOLVERS_H

/// @file
/// Real univariate polynomial solvers.

#include "orv/orv_export.h"

/// Solvers for real univariate polynomials, as static members of one class.
///
/// Coefficient arrays are in descending powers (element 0 multiplies the
/// highest power). The class has no instance data; constructing it is allowed
/// and does nothing.
///
/// Thread-safety: every solver is re-entrant except for the shared state named
/// with it. `DivisionTolerance` is one process-wide setting, read without
/// synchronisation by every sequence-based solve: set it before starting
/// threads that solve.
class ORV_EXPORT PolynomialSolversUnivariate {
 public:
  PolynomialSolversUnivariate() {}
  ~PolynomialSolversUnivariate() {}

  /// Stores `value` as the relative tolerance of polynomial division (any
  /// value, unchecked). Not synchronised.
  static void SetDivisionTolerance(double value);
  /// The current relative tolerance of polynomial division (1e-08 at load).
  static double GetDivisionTolerance();

  // ---- closed forms, monic solvers, Lin-Bairstow ----

  // ---- sequences, bisection isolation, root filtering ----

 protected:
  /// Relative tolerance of polynomial division: a remainder coefficient whose
  /// magnitude does not exceed DivisionTolerance times the larger magnitude of
  /// the two terms subtracted to form it counts as zero. 1e-08 at load.
  static double DivisionTolerance;

 private:
  /// qsort comparison of two doubles: -1 when the first is smaller than the
  /// second, +1 otherwise (never 0), so qsort sorts ascending.
  static int CompareAscending(const void* a, const void* b);

  // ---- private helpers: closed forms, monic solvers, Lin-Bairstow ----

  // ---- private helpers: sequences, bisection isolation, root filtering ----
};

#endif  // ORV_POLYNOMIAL_SOLVERS_H
