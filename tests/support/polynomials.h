#ifndef ORV_TESTS_SUPPORT_POLYNOMIALS_H
#define ORV_TESTS_SUPPORT_POLYNOMIALS_H

// Polynomials built from chosen roots, shared by the tests and the
// benchmarks.

#include <complex>
#include <vector>

namespace orvtest {

// A root of a real polynomial: im > 0 stands for the conjugate pair re +- i im.
struct ChosenRoot {
  double re;
  double im;
  int multiplicity;
};

// Product of two polynomials in descending powers.
inline std::vector<double> Multiply(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> n(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) n[i + j] += a[i] * b[j];
  return n;
}

// Coefficients (descending powers) of lead * prod (x - r)^m over the roots,
// each real root as the factor (x - re), each pair as (x^2 - 2 re x + re^2 +
// im^2), multiplied in the order given. With small integer or dyadic roots
// every product is exact.
inline std::vector<double> FromRoots(const std::vector<ChosenRoot>& roots, double lead = 1.0) {
  std::vector<double> p{lead};
  for (const ChosenRoot& r : roots)
    for (int m = 0; m < r.multiplicity; ++m)
      p = r.im == 0.0 ? Multiply(p, {1.0, -r.re}) : Multiply(p, {1.0, -2.0 * r.re, r.re * r.re + r.im * r.im});
  return p;
}

// lead * prod (x - r) over simple real roots.
inline std::vector<double> FromRealRoots(const std::vector<double>& roots, double lead = 1.0) {
  std::vector<double> p{lead};
  for (double r : roots) p = Multiply(p, {1.0, -r});
  return p;
}

// lead * prod (x - r) over the real roots times prod (x^2 - 2 Re z x + |z|^2)
// over the pairs z.
inline std::vector<double> FromRoots(const std::vector<double>& real, const std::vector<std::complex<double>>& pairs,
                                     double lead = 1.0) {
  std::vector<double> p = FromRealRoots(real, lead);
  for (auto z : pairs) p = Multiply(p, {1.0, -2 * z.real(), std::norm(z)});
  return p;
}

// Chebyshev T_n by its three-term recurrence T_{k+1} = 2 x T_k - T_{k-1},
// generic so that it runs on double, Dual and IntervalDual alike.
inline auto Chebyshev(int n) {
  return [n](auto x) {
    decltype(x) t0 = 1.0, t1 = x;
    for (int k = 1; k < n; ++k) {
      const decltype(x) t2 = 2 * x * t1 - t0;
      t0 = t1;
      t1 = t2;
    }
    return t1;
  };
}

}  // namespace orvtest

#endif  // ORV_TESTS_SUPPORT_POLYNOMIALS_H
