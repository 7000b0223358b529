#ifndef ORV_EXAMPLES_TOUR_H
#define ORV_EXAMPLES_TOUR_H

// One function per section of the tour, in the order main runs them.
void TourLinearAlgebra();

// tour section: geometry

// tour section: bernstein

// tour section: function solver

// tour section: curve tracer

void TourPolynomialClosedForms();

void TourPolynomialIsolation();

// tour section: jenkins-traub

#endif
