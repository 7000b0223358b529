// Linear algebra: solve a 3x3 system with two right-hand sides at once.
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

void TourLinearAlgebra() {
  std::printf("\n-- Gaussian elimination --\n");
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3  -> (2, 3, -1)
  // and, with the same matrix, a right-hand side whose solution is (1, -1, 2).
  double m[3 * 5] = {
      2, 1, -1, 8, -1, -3, -1, 2, -11, 2, -2, 1, 2, -3, 1,
  };
  const int rc = orv::Gaussian_Elimination_Aux(m, 3, 5);
  std::printf("status %d\n", rc);
  for (int i = 0; i < 3; ++i) std::printf("  x%d = %8.4f   y%d = %8.4f\n", i, m[i * 5 + 3], i, m[i * 5 + 4]);
}
