#ifndef ORV_EXAMPLES_TOUR_H
#define ORV_EXAMPLES_TOUR_H

// One function per section of the tour, in the order main runs them.
void TourLinearAlgebra();

// tour section: geometry

// tour section: bernstein

void TourFunctionSolver();

// tour section: curve tracer

// tour section: polynomial closed forms

// tour section: polynomial isolation

// tour section: jenkins-traub

#endif
