// BernsteinSolve on fuzzed coefficients, degree and tolerance: existing roots
// stay, new roots lie in [0, 1] in ascending order, coefficients are not
// written, and exact zeros at the ends are reported.
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/bernstein.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const int degree = in.IntIn(-2, 24);
  const double tolerance = in.Byte() % 4 == 0 ? in.Double() : 1e-12;
  std::vector<double> c(degree >= 0 ? degree + 1 : 0);
  for (auto& v : c) v = in.Double();
  const std::vector<double> copy = c;
  std::vector<double> roots{-5.0, 7.0};
  orv::BernsteinSolve(degree >= 0 ? c.data() : nullptr, degree, tolerance, roots);
  ORV_FUZZ_CHECK(roots.size() >= 2 && roots[0] == -5.0 && roots[1] == 7.0);
  ORV_FUZZ_CHECK(c.empty() || std::memcmp(c.data(), copy.data(), c.size() * sizeof(double)) == 0);
  for (size_t i = 2; i < roots.size(); ++i) {
    ORV_FUZZ_CHECK(roots[i] >= 0.0 && roots[i] <= 1.0);
    if (i > 2) ORV_FUZZ_CHECK(roots[i - 1] <= roots[i]);
  }
  // An exact zero at an end is never lost: the first (last) new root is that
  // end, or within the tolerance and a few units of rounding of it.
  if (degree >= 0) {
    const double slack = (tolerance > 0.0 ? tolerance : 0.0) + 4e-15;
    if (c.front() == 0.0) ORV_FUZZ_CHECK(roots.size() > 2 && roots[2] <= slack);
    if (c.back() == 0.0) ORV_FUZZ_CHECK(roots.size() > 2 && roots.back() >= 1.0 - slack);
  }
  return 0;
}
