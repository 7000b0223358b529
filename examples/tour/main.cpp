// A tour of orv: each section states a small problem, solves it with the
// public API only, and prints what came back.
#include <cstdio>

#include "tour.h"

int main() {
  std::printf("orv tour\n========\n");
  TourFindRoots();
  TourCertifiedRoots();

  TourLinearAlgebra();

  TourGeometry();

  TourBernstein();

  TourFunctionSolver();

  TourCurveTracer();
  TourTraceCurves();

  TourPolynomialClosedForms();

  TourPolynomialIsolation();

  TourJenkinsTraub();

  return 0;
}
