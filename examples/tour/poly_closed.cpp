// Polynomial closed forms: a few polynomials with known roots, solved by the
// closed forms of degree 1 to 3, the monic cubic and quartic solvers (which
// report multiplicities) and Lin-Bairstow factorisation.
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

// Solves polynomials whose factors are known, so each printed line can be checked against its
// label. The scalar solvers return a status and write the roots through pointers, while the array
// solvers return a root count and fill buffers that this helper prints. It reads only the first n
// entries, so leftovers from an earlier solve stay out of the output.
void PrintWithMultiplicities(const char* what, int n, const double* roots, const int* mult) {
  std::printf("  %-36s %d root(s):", what, n);
  for (int i = 0; i < n; ++i) std::printf(" %.10g (x%d)", roots[i], mult[i]);
  std::printf("\n");
}

}  // namespace

void TourPolynomialClosedForms() {
  using P = PolynomialSolversUnivariate;
  std::printf("\n-- Polynomial closed forms --\n");

  double x1 = 0, x2 = 0, x3 = 0;
  int count = 0;
  int status = P::SolveLinear(4, -2, &x1, &count);
  std::printf("  4x - 2                               status %d, x = %g\n", status, x1);
  status = P::SolveQuadratic(2, -3, 1, &x1, &x2, &count);
  std::printf("  2x^2 - 3x + 1                        status %d, x1 = %g, x2 = %g\n", status, x1, x2);
  status = P::SolveQuadratic(1, 2, 5, &x1, &x2, &count);
  // The discriminant is 4 - 20 = -16, giving -1 +- 2i, so no x1 or x2 is printed.
  std::printf("  x^2 + 2x + 5                         status %d (complex pair)\n", status);

  // Sized for the quartics, the highest degree here, and reused, so each result is printed before
  // the next solve.
  double roots[4];
  int mult[4];
  double q[3] = {1, -2, 1};
  PrintWithMultiplicities("(x - 1)^2", P::SolveQuadratic(q, roots, mult), roots, mult);

  status = P::SolveCubic(1, -6, 11, -6, &x1, &x2, &x3, &count);
  std::printf("  x^3 - 6x^2 + 11x - 6                 status %d: %.10g %.10g %.10g\n", status, x1, x2, x3);
  status = P::SolveCubic(1, 0, 0, -8, &x1, &x2, &x3, &count);
  // With one real root, x2 and x3 hold the real and imaginary parts of the pair: 2 and -1 +-
  // 1.7320508i.
  std::printf("  x^3 - 8                              status %d: %.10g and %.10g +- %.10gi\n", status, x1, x2, x3);

  const double tol = 1e-9;
  // The monic solvers take the coefficients after the leading 1, from the highest power down.
  double c1[3] = {-3, 0, 4};  // (x + 1)(x - 2)^2
  PrintWithMultiplicities("x^3 - 3x^2 + 4 = (x+1)(x-2)^2", P::TartagliaCardanSolve(c1, roots, mult, tol), roots, mult);
  double c2[3] = {-3, 3, -1};  // (x - 1)^3
  PrintWithMultiplicities("(x - 1)^3", P::TartagliaCardanSolve(c2, roots, mult, tol), roots, mult);
  double c3[4] = {-11, 41, -61, 30};  // (x - 1)(x - 2)(x - 3)(x - 5)
  PrintWithMultiplicities("(x-1)(x-2)(x-3)(x-5)", P::FerrariSolve(c3, roots, mult, tol), roots, mult);
  double c4[4] = {-2, 0, 2, -1};  // (x - 1)^3 (x + 1)
  PrintWithMultiplicities("(x - 1)^3 (x + 1)", P::FerrariSolve(c4, roots, mult, tol), roots, mult);
  // No real root exists here; the zeros stand for the missing cubic and linear terms.
  double c5[4] = {0, 2, 0, 1};  // (x^2 + 1)^2
  PrintWithMultiplicities("(x^2 + 1)^2", P::FerrariSolve(c5, roots, mult, tol), roots, mult);

  // Lin-Bairstow works in place; (x - 1)(x - 2)(x - 3)(x - 4)(x^2 + 1).
  double lb[7] = {1, -10, 36, -60, 59, -50, 24};
  // One slot per degree, enough even if all six roots were real; +-i leaves four.
  double lbRoots[6];
  double lbTol = 1e-12;
  const int n = P::LinBairstowSolve(lb, 6, lbRoots, lbTol);
  std::printf("  Lin-Bairstow (x-1)(x-2)(x-3)(x-4)(x^2+1): %d real root(s):", n);
  for (int i = 0; i < n; ++i) std::printf(" %.10g", lbRoots[i]);
  std::printf("\n");
}
