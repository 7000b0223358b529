// A tour of orv: each section states a small problem, solves it with the
// public API only, and prints what came back.
#include <cstdio>

#include "tour.h"

int main() {
  std::printf("orv tour\n========\n");
  TourLinearAlgebra();

  // tour section: geometry

  // tour section: bernstein

  // tour section: function solver

  // tour section: curve tracer

  TourPolynomialClosedForms();

  TourPolynomialIsolation();

  // tour section: jenkins-traub

  return 0;
}
