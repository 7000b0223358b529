#ifndef ORV_EXAMPLES_TOUR_H
#define ORV_EXAMPLES_TOUR_H

// One function per section of the tour, in the order main runs them.
void TourFindRoots();

void TourCertifiedRoots();

void TourLinearAlgebra();

void TourGeometry();

void TourBernstein();

void TourFunctionSolver();

void TourCurveTracer();

void TourTraceCurves();

void TourPolynomialClosedForms();

void TourPolynomialIsolation();

void TourJenkinsTraub();

#endif
