#ifndef ORV_TESTS_POLYSOLVERS_POLY_TEST_UTIL_H
#define ORV_TESTS_POLYSOLVERS_POLY_TEST_UTIL_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace polytest {

// Coefficients (descending powers) of lead * prod (x - r) over the given roots,
// by repeated multiplication with (x - r); exact for small integer roots.
inline std::vector<double> FromRoots(const std::vector<double>& roots, double lead = 1.0) {
  std::vector<double> c{lead};
  for (double r : roots) {
    std::vector<double> n(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      n[i] += c[i];
      n[i + 1] -= r * c[i];
    }
    c = n;
  }
  return c;
}

// Product of two polynomials in descending powers.
inline std::vector<double> Multiply(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> n(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) n[i + j] += a[i] * b[j];
  return n;
}

inline double Evaluate(const std::vector<double>& c, double x) {
  double v = 0.0;
  for (double k : c) v = v * x + k;
  return v;
}

inline std::vector<double> Sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace polytest

#endif
