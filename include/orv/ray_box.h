#ifndef ORV_RAY_BOX_H
#define ORV_RAY_BOX_H

/// @file
/// Exit of a ray from an axis-aligned box.

#include "orv/box.h"
#include "orv/orv_export.h"
#include "orv/vector.h"

namespace orv {

/// The six faces of a box, numbered axis + 3 * side (axis 0, 1, 2 for X, Y, Z;
/// side 0 for the minimum face, 1 for the maximum face).
enum BoxFaceNo {
  bfnNone = -1,  ///< no face found; the output is not written
  bfnMinX = 0,
  bfnMinY = 1,
  bfnMinZ = 2,
  bfnMaxX = 3,
  bfnMaxY = 4,
  bfnMaxZ = 5
};

/// Finds where a ray that starts inside (or on) the box leaves it.
///
/// For each axis the ray meets the face it moves towards (a zero direction
/// component counts as moving towards the maximum face) at the parameter
/// t = |(plane - origin) / dir|. The smallest finite t wins, scanning X, Y, Z;
/// on an exact tie (a ray through an edge or a corner) the axis along which the
/// ray moves most slowly wins, and among equal speeds the earlier axis stays.
/// A non-finite parameter (a zero direction component, NaN input) never wins.
///
/// On success writes the exit point in box coordinates, (hit - min) / (max -
/// min) per axis, to `boxCoords` and returns the face. Returns `bfnNone` and
/// leaves `boxCoords` untouched when no axis gives a finite parameter, as for
/// the direction (0, 0, 0). The direction need not be normalised. A box that
/// is flat on an axis gives a non-finite coordinate on that axis.
///
/// Pure function, no state: safe on any thread.
ORV_EXPORT BoxFaceNo IntersectInnerRayBox3d(const CVec3<double>& origin, const CVec3<double>& dir,
                                            const CBox3<double>& box, CVec3<double>& boxCoords);

/// The same in single precision.
ORV_EXPORT BoxFaceNo IntersectInnerRayBox3f(const CVec3<float>& origin, const CVec3<float>& dir,
                                            const CBox3<float>& box, CVec3<float>& boxCoords);

}  // namespace orv

#endif  // ORV_RAY_BOX_H
