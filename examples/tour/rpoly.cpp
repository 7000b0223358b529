// Jenkins-Traub: the real roots of polynomials that mix real roots with
// complex pairs, and the quartic solver on each of its branches.
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

void PrintRoots(const char* label, int count, const double* roots) {
  std::printf("  %-44s -> %2d:", label, count);
  for (int i = 0; i < count; ++i) std::printf(" %.10g", roots[i]);
  std::printf("\n");
}

}  // namespace

void TourJenkinsTraub() {
  std::printf("\n-- Jenkins-Traub roots (rpoly) --\n");
  {
    // (x - 1)(x + 2)(x^2 + 1) = x^4 + x^3 - x^2 + x - 2: two real roots, one pair +-i.
    double p[] = {1, 1, -1, 1, -2};
    double roots[4];
    PrintRoots("(x-1)(x+2)(x^2+1)", orv::rpoly(p, 4, roots), roots);
  }
  {
    // (x - 3)(x^2 + 2x + 5)(x^2 - 4x + 13): one real root, pairs -1+-2i and 2+-3i.
    double p[] = {1, -5, 16, -24, 47, -195};
    double roots[5];
    PrintRoots("(x-3)(x^2+2x+5)(x^2-4x+13)", orv::rpoly(p, 5, roots), roots);
  }
  {
    // x^6 - 1: the real roots +-1 and two complex pairs on the unit circle.
    double p[] = {1, 0, 0, 0, 0, 0, -1};
    double roots[6];
    PrintRoots("x^6 - 1", orv::rpoly(p, 6, roots), roots);
  }
  {
    // Leading zero and a zero root: 0 x^3 + x^2 - 2x = x (x - 2).
    double p[] = {0, 1, -2, 0};
    double roots[3];
    PrintRoots("0x^3 + x^2 - 2x (leading zero dropped)", orv::rpoly(p, 3, roots), roots);
  }
  {
    double p[12] = {1};
    double roots[11];
    PrintRoots("degree 11 (too high)", orv::rpoly(p, 11, roots), roots);
  }

  std::printf("\n-- Quartic solver (solveQuartic) --\n");
  struct Quartic {
    const char* label;
    double a, b, c, d, e;
  };
  const Quartic cases[] = {
      {"quartic (x^2-1)(x^2-4), Jenkins-Traub", 1, 0, -5, 0, 4},
      {"quartic x^4 + 1, no real root", 1, 0, 0, 0, 1},
      {"cubic (x-1)(x-2)(x-3), trigonometric", 0, 1, -6, 11, -6},
      {"cubic (x-1)^3, triple root", 0, 1, -3, 3, -1},
      {"cubic (x-1)^2 (x+2), double root", 0, 1, 0, -3, 2},
      {"cubic x^3 - 8, one real root", 0, 1, 0, 0, -8},
      {"quadratic (x-1)(x-2)", 0, 0, 1, -3, 2},
      {"quadratic (x-1)^2", 0, 0, 1, -2, 1},
      {"quadratic x^2 + 1, no real root", 0, 0, 1, 0, 1},
      {"linear 2x - 4", 0, 0, 0, 2, -4},
      {"constant 5", 0, 0, 0, 0, 5},
      {"zero polynomial (every x)", 0, 0, 0, 0, 0},
  };
  for (const Quartic& q : cases) {
    double roots[4];
    PrintRoots(q.label, orv::solveQuartic(q.a, q.b, q.c, q.d, q.e, 0.0, roots), roots);
  }
}
