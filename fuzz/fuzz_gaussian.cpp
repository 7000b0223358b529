// Gaussian_Elimination_Aux on fuzzed augmented matrices: status 0 or -1, nothing
// written outside the n x m array, and on diagonally dominant finite systems
// a solution that satisfies the original equations.
#include <cmath>
#include <vector>

#include "fuzz_input.h"
#include "orv/linalg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const int n = in.IntIn(0, 8);
  const int m = n + in.IntIn(1, 3);
  const bool dominant = in.Byte() % 2 == 0;
  const double guard = 12345.0;
  std::vector<double> a(n * m + 2, guard);  // one guard value on each side
  double* mat = a.data() + 1;
  for (int i = 0; i < n * m; ++i) mat[i] = dominant ? std::fmod(in.Double(), 1.0) : in.Double();
  bool finite = true;
  for (int i = 0; i < n * m; ++i) finite = finite && std::isfinite(mat[i]);
  if (dominant && finite)
    for (int i = 0; i < n; ++i) mat[i * m + i] = (mat[i * m + i] >= 0 ? 1 : -1) * (n + 1.0);
  const std::vector<double> orig(mat, mat + n * m);
  const int rc = orv::Gaussian_Elimination_Aux(mat, n, m);
  ORV_FUZZ_CHECK(rc == 0 || rc == -1);
  ORV_FUZZ_CHECK(a.front() == guard && a.back() == guard);
  if (dominant && finite) {
    ORV_FUZZ_CHECK(rc == 0);
    for (int r = n; r < m; ++r)
      for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int j = 0; j < n; ++j) s += orig[i * m + j] * mat[j * m + r];
        ORV_FUZZ_CHECK(std::fabs(s - orig[i * m + r]) <= 1e-9 * (1 + std::fabs(orig[i * m + r])));
      }
  }
  return 0;
}
