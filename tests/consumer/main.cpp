// Links against orv the way a host does and checks one result of each family.
#include <cmath>
#include <cstdio>

#include <orv/orv.h>

int main() {
  double m[6] = {1, 1, 3, 1, -1, 1};  // x + y = 3, x - y = 1
  if (orv::Gaussian_Elimination_Aux(m, 2, 3) != 0 || std::fabs(m[2] - 2) > 1e-15 ||
      std::fabs(m[5] - 1) > 1e-15) {
    std::printf("consumer: linear solve failed\n");
    return 1;
  }
  std::printf("consumer: ok\n");
  return 0;
}
