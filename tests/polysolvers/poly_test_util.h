/*
 * Polynomial evaluation and sorting for tests; the caller's vectors stay unchanged.
 */
#ifndef ORV_TESTS_POLYSOLVERS_POLY_TEST_UTIL_H
#define ORV_TESTS_POLYSOLVERS_POLY_TEST_UTIL_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/polynomials.h"

namespace polytest {

inline double Evaluate(const std::vector<double>& c, double x) {
  double v = 0.0;
  // Horner's rule, highest power first: {1, 0, -3} at 2 gives 1, 2, then 1.
  for (double k : c) v = v * x + k;
  return v;
}

inline std::vector<double> Sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace polytest

#endif
