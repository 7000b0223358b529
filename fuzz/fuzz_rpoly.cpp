// rpoly and solveQuartic on fuzzed coefficients: counts within range, nothing
// written past the reported count, coefficients only read, finite roots when
// the input is finite and moderate, -1 for NaN or infinite coefficients, and
// no complex pair written as real roots: at every real root rpoly reports, p
// is within a few times the rounding bound of Horner's rule (see
// kResidualBounds), or changes sign across a few ulps either side.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/rpoly.h"

// p at x by Horner's rule with the bound gamma_2n * sum |c_i| |x|^i (and
// underflow); false when either overflows.
static bool Evaluate(const double* c, int degree, double x, double& v, double& bound) {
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
static const double kResidualBounds = 18.0;

// The root x is one p confirms: small residual, or a certified sign change
// across [x - 8 ulp, x + 8 ulp].
static bool Confirmed(const double* c, int degree, double x) {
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

static bool Moderate(const double* c, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e6 || (c[i] != 0 && std::fabs(c[i]) < 1e-6)) return false;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const double sentinel = -123456.789;
  {
    const int degree = in.IntIn(-2, 12);
    std::vector<double> c(degree >= 0 ? degree + 1 : 0);
    for (auto& v : c) v = in.Double();
    const std::vector<double> copy = c;
    double roots[16];
    for (double& r : roots) r = sentinel;
    const int n = orv::rpoly(c.empty() ? nullptr : c.data(), degree, roots);
    ORV_FUZZ_CHECK(n >= -1 && n <= (degree < 0 ? -1 : degree));
    if (degree < 0 || degree > 10) ORV_FUZZ_CHECK(n == -1);
    for (int i = n < 0 ? 0 : n; i < 16; ++i) ORV_FUZZ_CHECK(roots[i] == sentinel);
    ORV_FUZZ_CHECK(c.empty() || std::memcmp(c.data(), copy.data(), c.size() * sizeof(double)) == 0);
    if (n > 0 && Moderate(c.data(), degree + 1))
      for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::isfinite(roots[i]));
    bool finite = true;
    for (double v : c) finite = finite && std::isfinite(v);
    if (!finite && degree >= 0 && degree <= 10) {
      // A non-finite value is never a leading zero, so it counts: rejected.
      ORV_FUZZ_CHECK(n == -1);
    }
    if (n > 0 && finite) {
      size_t first = 0;
      while (first < c.size() && c[first] == 0.0) ++first;
      const int reduced = degree - static_cast<int>(first);
      for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(Confirmed(c.data() + first, reduced, roots[i]));
    }
  }
  {
    double q[5];
    for (double& v : q) v = in.Double();
    double roots[8];
    for (double& r : roots) r = sentinel;
    const int n = orv::solveQuartic(q[0], q[1], q[2], q[3], q[4], in.Double(), roots);
    ORV_FUZZ_CHECK(n >= -1 && n <= 4);
    for (int i = n < 0 ? 0 : n; i < 8; ++i) ORV_FUZZ_CHECK(roots[i] == sentinel);
    if (n > 0 && Moderate(q, 5))
      for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::isfinite(roots[i]));
  }
  return 0;
}
