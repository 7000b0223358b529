#ifndef ORV_ORV_H
#define ORV_ORV_H

/// @file
/// Every public header of the library.

#include "orv/box.h"
#include "orv/euler_angle.h"
#include "orv/linalg.h"
#include "orv/matrix.h"
#include "orv/polynomial_solvers.h"
#include "orv/vector.h"

#include "orv/dual.h"
#include "orv/dual2.h"
#include "orv/interval.h"
#include "orv/real_roots.h"
#include "orv/roots.h"

#include "orv/func.h"

#include "orv/curves.h"
#include "orv/func2v.h"

#include "orv/rpoly.h"

#include "orv/quaternion.h"
#include "orv/ray_box.h"

#include "orv/bernstein.h"

#endif  // ORV_ORV_H
