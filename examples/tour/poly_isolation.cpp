// Polynomial isolation: all real roots of a degree-10 polynomial in an
// interval, counted by Sturm and Sturm-Habicht sequences and isolated by
// bisection, then a list of candidate roots cleaned by root filtering.
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

void PrintRoots(const char* what, int n, const double* roots) {
  std::printf("  %-34s %d root(s):", what, n);
  for (int i = 0; i < n; ++i) std::printf(" %.10f", roots[i]);
  std::printf("\n");
}

}  // namespace

void TourPolynomialIsolation() {
  using P = PolynomialSolversUnivariate;
  std::printf("\n-- Polynomial isolation --\n");

  // (x - 1)^2 (x + 2)(x - 0.5)(x + 1.5)(x - 3)(x - 2.25)(x + 0.75)(x^2 + 1):
  // seven distinct real roots, 1 double, and a complex pair.
  double p[11] = {1, -3.5, -4.4375, 20.25, -2.171875, -18.671875, 16.90625, -25.125, 6.046875, 17.296875, -7.59375};
  double interval[2] = {-2.5, 2.5};  // leaves out the root 3
  double roots[10];
  const double tol = 1e-10;
  std::printf("  p = (x-1)^2 (x+2)(x-0.5)(x+1.5)(x-3)(x-2.25)(x+0.75)(x^2+1), roots in [-2.5, 2.5]\n");
  PrintRoots("Sturm", P::SturmBisectionSolve(p, 10, interval, roots, tol), roots);
  PrintRoots("Habicht", P::HabichtBisectionSolve(p, 10, interval, roots, tol), roots);
  PrintRoots("Sturm, square-free", P::SturmBisectionSolve(p, 10, interval, roots, tol, 0, true), roots);
  PrintRoots("Habicht, square-free", P::HabichtBisectionSolve(p, 10, interval, roots, tol, 0, true), roots);
  double closed[2] = {-2, 2.25};
  PrintRoots("Sturm on [-2, 2.25], both closed", P::SturmBisectionSolve(p, 10, closed, roots, tol, 3), roots);
  PrintRoots("Sturm on [-2, 2.25], both open", P::SturmBisectionSolve(p, 10, closed, roots, tol, 0), roots);

  // Candidates from anywhere: sorted, near-duplicates merged, and those with
  // no root just below them dropped.
  double candidates[9] = {3.0, 0.5, -0.75, 1.0, 0.5000000000001, 2.0, -1.5, 0.0, -2.2};
  std::printf("  candidates: 3 0.5 -0.75 1 0.5000000000001 2 -1.5 0 -2.2\n");
  PrintRoots("kept by FilterRoots", P::FilterRoots(p, 10, candidates, 9, 1e-9), candidates);
  std::printf("  (0 is kept untested: candidates within the tolerance of zero bypass the count)\n");
}
