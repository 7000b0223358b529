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
#include "root_checks.h"

using orv_fuzz::Confirmed;
using orv_fuzz::Moderate;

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
