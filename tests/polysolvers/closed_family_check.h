#ifndef ORV_TESTS_POLYSOLVERS_CLOSED_FAMILY_CHECK_H
#define ORV_TESTS_POLYSOLVERS_CLOSED_FAMILY_CHECK_H

// Checks the real roots a closed-form solver reports against the mpmath
// table of the hard families (data/poly_families.h): the count wherever the
// rounded coefficients decide it, every decided real root within a few times
// its perturbation radius (a few eps times its condition), and no root
// anywhere but at a decided real root or inside a cluster the coefficients
// leave undecided.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/poly_families.h"

namespace polytest {

// The distinct real roots a solver reported, with their multiplicities.
struct Reported {
  std::vector<double> roots;
  std::vector<int> mult;
  void Add(double r, int m = 1) {
    roots.push_back(r);
    mult.push_back(m);
  }
};

// False when the table lists one real root twice with finite radii: a simple
// root cannot repeat, so the generator's polishing has moved two eigenvalues
// onto one root and lost another (seen for the tiny leading coefficients
// 1e-100 and below, where the root near 2 is missing). Such a case has no
// usable truth.
inline bool TableIsConsistent(const FamilyCase& fc) {
  for (int i = 1; i < fc.realCount; ++i)
    if (fc.roots[i].re == fc.roots[i - 1].re && std::isfinite(fc.roots[i].radius)) return false;
  return true;
}

// The cases of degree lo ... hi with a consistent truth; monicOnly keeps
// those whose leading coefficient is a power of two, so that dividing by it
// is exact.
inline std::vector<const FamilyCase*> FamilyCasesOfDegree(int lo, int hi, bool monicOnly) {
  std::vector<const FamilyCase*> out;
  for (const FamilyCase* fc : kFamilies) {
    if (fc->degree < lo || fc->degree > hi || !TableIsConsistent(*fc)) continue;
    if (monicOnly) {
      int e;
      const double m = std::frexp(std::fabs(fc->coeffs[0]), &e);
      if (m != 0.5) continue;
    }
    out.push_back(fc);
  }
  return out;
}

// Error allowed at a decided real root: `slack` radii plus the rounding of the
// table's value and of the solver's last operation.
inline double Allowed(const FamilyRoot& r, double slack) {
  return slack * r.radius + 4 * 1.1102230246251565e-16 * std::fabs(r.re);
}

// True when x lies in an undecided cluster holding real roots, its interval
// widened by `slack` times its half-width.
inline bool InUndecidedCluster(const FamilyCase& fc, double x, double slack) {
  for (int i = 0; i < fc.clusterCount; ++i) {
    const FamilyCluster& cl = fc.clusters[i];
    if (cl.minReal == cl.maxReal || cl.maxReal == 0) continue;
    const double w = (cl.hi - cl.lo) * 0.5 * slack + 4 * 1.1102230246251565e-16 * std::fabs(x);
    if (x >= cl.lo - w && x <= cl.hi + w) return true;
  }
  return false;
}

// Checks `got` against the case. Returns the number of failures found (the
// EXPECTs report them).
inline int CheckAgainstFamily(const FamilyCase& fc, const Reported& got, double slack = 4.0) {
  int failures = 0;
  int total = 0;
  for (int m : got.mult) total += m;
  if (fc.CountDecided()) {
    EXPECT_EQ(total, fc.realCount) << "real roots counted with multiplicity";
    failures += total != fc.realCount;
  }
  // Every decided real root is reported, once.
  for (int i = 0; i < fc.realCount; ++i) {
    const FamilyRoot& r = fc.roots[i];
    const FamilyCluster& cl = fc.ClusterOf(r);
    if (cl.minReal != 1 || cl.maxReal != 1) continue;
    int hits = 0;
    double nearest = HUGE_VAL;
    for (double x : got.roots) {
      const double err = std::fabs(x - r.re);
      if (err < nearest) nearest = err;
      hits += err <= Allowed(r, slack);
    }
    EXPECT_EQ(hits, 1) << "decided root " << r.re << " (radius " << r.radius << "), nearest error " << nearest;
    failures += hits != 1;
  }
  // Every reported root is a decided real root or lies in an undecided cluster.
  for (double x : got.roots) {
    bool ok = InUndecidedCluster(fc, x, slack);
    for (int i = 0; i < fc.realCount && !ok; ++i) {
      const FamilyRoot& r = fc.roots[i];
      const FamilyCluster& cl = fc.ClusterOf(r);
      ok = cl.minReal == 1 && cl.maxReal == 1 && std::fabs(x - r.re) <= Allowed(r, slack);
    }
    EXPECT_TRUE(ok) << "reported root " << x << " is no root of the rounded coefficients";
    failures += !ok;
  }
  return failures;
}

}  // namespace polytest

#endif  // ORV_TESTS_POLYSOLVERS_CLOSED_FAMILY_CHECK_H
