#ifndef ORV_FUZZ_ROOT_CHECKS_H
#define ORV_FUZZ_ROOT_CHECKS_H

// What the polynomial itself says of a reported real root, for the targets
// whose solvers confirm every root against p (rpoly, Lin-Bairstow).

#include <cmath>

namespace orv_fuzz {

// p at x by Horner's rule with the bound gamma_2n * sum |c_i| |x|^i (and
// underflow); false when either overflows.
inline bool Evaluate(const double* c, int degree, double x, double& v, double& bound) {
  v = c[0];
  double e = std::fabs(c[0]);
  double w = 1.0;  // largest power of |x|: underflow errors grow with it
  for (int i = 1; i <= degree; ++i) {
    v = v * x + c[i];
    e = e * std::fabs(x) + std::fabs(c[i]);
    w = w * std::fmax(1.0, std::fabs(x));
  }
  bound = 2.0 * degree * 0x1p-53 * e * 1.001 + 2.0 * degree * 0x1p-1074 * w;
  return std::isfinite(v) && std::isfinite(bound);
}

// rpoly keeps a root when |p| is within 16 bounds at it, evaluated for
// |x| > 1 at 1/fl(1/x), an ulp away, where p may differ by one more bound.
constexpr double kResidualBounds = 18.0;

// The root x is one p confirms: small residual, or a certified sign change
// across [x - 8 ulp, x + 8 ulp].
inline bool Confirmed(const double* c, int degree, double x) {
  double v, b;
  if (!Evaluate(c, degree, x, v, b)) return true;  // no decision where p overflows
  if (std::fabs(v) <= kResidualBounds * b) return true;
  double lo = x, hi = x;
  for (int i = 0; i < 8; ++i) {
    lo = std::nextafter(lo, -INFINITY);
    hi = std::nextafter(hi, INFINITY);
  }
  double vl, bl, vh, bh;
  if (!Evaluate(c, degree, lo, vl, bl) || !Evaluate(c, degree, hi, vh, bh)) return true;
  return (vl > bl && vh < -bh) || (vl < -bl && vh > bh);
}

inline bool Moderate(const double* c, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e6 || (c[i] != 0 && std::fabs(c[i]) < 1e-6)) return false;
  return true;
}

}  // namespace orv_fuzz

#endif  // ORV_FUZZ_ROOT_CHECKS_H
