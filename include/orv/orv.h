#ifndef ORV_ORV_H
#define ORV_ORV_H

/// @file
/// Every public header of the library.

#include "orv/vector.h"
#include "orv/box.h"
#include "orv/matrix.h"
#include "orv/euler_angle.h"
#include "orv/linalg.h"
#include "orv/polynomial_solvers.h"

#include "orv/func.h"

// family: curve tracer

// family: jenkins-traub

// family: geometry

// family: bernstein


#endif  // ORV_ORV_H
