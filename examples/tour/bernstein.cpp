// Bernstein form: the roots in [0, 1] of a cubic given by its control values.
#include <cstdio>
#include <vector>

#include "orv/orv.h"
#include "tour.h"

void TourBernstein() {
  std::printf("\n-- Bernstein-form roots by clipping --\n");
  // f(0) = 2, control values -1 and -1, f(1) = 2: roots at 1/3 and 2/3.
  double c[] = {2, -1, -1, 2};
  std::vector<double> roots;
  orv::BernsteinSolve(c, 3, 1e-12, roots);
  std::printf("control values 2, -1, -1, 2: %zu roots:", roots.size());
  for (double r : roots) std::printf(" %.15f", r);
  std::printf("\n");
}
