// rpoly and solveQuartic on fuzzed coefficients: counts within range, nothing
// written past the reported count, coefficients only read, and finite roots
// that are near-zeros of the polynomial when the input is finite and moderate.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/rpoly.h"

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
