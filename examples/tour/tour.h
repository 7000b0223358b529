#ifndef ORV_EXAMPLES_TOUR_H
#define ORV_EXAMPLES_TOUR_H

// One function per section of the tour, in the order main runs them.
void TourLinearAlgebra();

void TourGeometry();

void TourBernstein();

void TourFunctionSolver();

void TourCurveTracer();

// tour section: polynomial closed forms

// tour section: polynomial isolation

void TourJenkinsTraub();

#endif
