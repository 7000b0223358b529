#ifndef ORV_TESTS_RPOLY_FAMILY_CHECKS_H
#define ORV_TESTS_RPOLY_FAMILY_CHECKS_H

// Checks of a real-root solver's answer against the mpmath truth of the
// polynomial families (data/poly_families.h), shared by the Jenkins-Traub and
// Lin-Bairstow table tests.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/poly_families.h"

namespace familycheck {

// Reported roots may lie this many perturbation radii from the truth: the
// solvers keep a root when |p| is within 16 rounding bounds, which puts it
// within about 16 radii of a simple zero.
constexpr double kRadii = 32.0;

// Each reported root is assigned to the nearest cluster of the table (by the
// distance to the cluster's interval [lo, hi] relative to its half-width) and
// must lie within kRadii half-widths of that interval; every cluster must then hold between minReal and maxReal
// reported roots, and a root assigned to a decided simple real root must lie
// within kRadii radii of it (plus 2 ulps).
inline void ExpectRootsMatch(const polytest::FamilyCase& fc, const std::vector<double>& roots) {
  std::vector<int> held(fc.clusterCount, 0);
  for (double x : roots) {
    ASSERT_TRUE(std::isfinite(x)) << x;
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k < fc.clusterCount; ++k) {
      const polytest::FamilyCluster& cl = fc.clusters[k];
      if (cl.maxReal == 0) continue;
      // Distance beyond the cluster's interval, in units of the widening.
      const double widen = std::fmax(kRadii * 0.5 * (cl.hi - cl.lo),
                                     1e-300 + 4.4408920985006262e-16 * std::fmax(std::fabs(cl.lo), std::fabs(cl.hi)));
      const double d = (x < cl.lo ? cl.lo - x : (x > cl.hi ? x - cl.hi : 0.0)) / widen;
      if (best < 0 || d < bestDistance) {
        best = k;
        bestDistance = d;
      }
    }
    ASSERT_GE(best, 0) << "root " << x << " where the table has no real root";
    EXPECT_LE(bestDistance, 1.0) << "root " << x << " outside every real cluster";
    ++held[best];
  }
  for (int k = 0; k < fc.clusterCount; ++k) {
    const polytest::FamilyCluster& cl = fc.clusters[k];
    EXPECT_GE(held[k], cl.minReal) << "cluster " << k << " [" << cl.lo << ", " << cl.hi << "]";
    EXPECT_LE(held[k], cl.maxReal) << "cluster " << k << " [" << cl.lo << ", " << cl.hi << "]";
  }
  // Accuracy of the decided simple real roots.
  for (int j = 0; j < fc.realCount; ++j) {
    const polytest::FamilyRoot& r = fc.roots[j];
    const polytest::FamilyCluster& cl = fc.ClusterOf(r);
    if (!(cl.minReal == 1 && cl.maxReal == 1)) continue;
    if (roots.empty()) continue;  // reported by the count checks above
    double nearest = roots[0];
    for (double x : roots)
      if (std::fabs(x - r.re) < std::fabs(nearest - r.re)) nearest = x;
    const double allowed = kRadii * r.radius + 4.4408920985006262e-16 * std::fabs(r.re);
    EXPECT_LE(std::fabs(nearest - r.re), allowed) << "root " << r.re << " radius " << r.radius;
  }
}

// Sum of the least real counts over the clusters (the count when decided).
inline int LeastRealCount(const polytest::FamilyCase& fc) {
  int c = 0;
  for (int k = 0; k < fc.clusterCount; ++k) c += fc.clusters[k].minReal;
  return c;
}

}  // namespace familycheck

#endif  // ORV_TESTS_RPOLY_FAMILY_CHECKS_H
