// A tour of orv: each section states a small problem, solves it with the
// public API only, and prints what came back.
#include <cstdio>

#include "tour.h"

int main() {
  std::printf("orv tour\n========\n");
  TourLinearAlgebra();

  TourGeometry();

  TourBernstein();

  TourFunctionSolver();

  TourCurveTracer();

  // tour section: polynomial closed forms

  // tour section: polynomial isolation

  TourJenkinsTraub();

  return 0;
}
