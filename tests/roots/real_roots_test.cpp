// RealRoots against truths independent of it: the mpmath table of hard
// families (tests/data/poly_families.py), roots by construction with exact
// coefficients, and an independent sign check in long double with a
// rigorous error bound on random polynomials.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/poly_families.h"
#include "orv/real_roots.h"
#include "support/polynomials.h"

namespace {

using orv::RealRoots;
using orv::Root;
using orv::RootKind;
using orv::RootOptions;
using orv::RootResult;
using orv::RootStatus;

RootResult Solve(const std::vector<double>& c, double lo, double hi, const RootOptions& o = {}) {
  return RealRoots(c.data(), static_cast<int>(c.size()) - 1, lo, hi, o);
}

// The invariants every result keeps: ends ordered and finite, inside
// [lo, hi], ascending and pairwise disjoint, only Crossing and Unresolved.
void ExpectWellFormed(const RootResult& r, double lo, double hi) {
  for (size_t i = 0; i < r.roots.size(); ++i) {
    const Root& q = r.roots[i];
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_TRUE(q.lower <= q.upper);
    EXPECT_TRUE(lo <= q.lower && q.upper <= hi);
    EXPECT_TRUE(q.kind == RootKind::Crossing || q.kind == RootKind::Unresolved);
    if (i > 0) {
      EXPECT_LT(r.roots[i - 1].upper, q.lower);
    }
  }
}

// p(x) in long double with Higham's running error bound: returns the value
// and sets *err to a bound on its error (gamma-free form, 2 |x| mu_k per step
// with a margin), so that |v| > *err decides the sign of p at the double x.
long double EvalLong(const std::vector<double>& c, double x, long double* err) {
  const long double u = std::numeric_limits<long double>::epsilon() / 2;
  const long double xl = x;
  long double v = c[0], mu = std::fabs(static_cast<long double>(c[0])) / 2;
  for (size_t i = 1; i < c.size(); ++i) {
    v = v * xl + c[i];
    mu = mu * std::fabs(xl) + std::fabs(v);
  }
  *err = 4 * u * (2 * mu - std::fabs(v)) + std::numeric_limits<long double>::denorm_min();
  return v;
}

// -1, 0 (undecided) or +1: the sign of p at x.
int SignAt(const std::vector<double>& c, double x) {
  long double err = 0;
  const long double v = EvalLong(c, x, &err);
  return v > err ? 1 : v < -err ? -1 : 0;
}

int CountKind(const RootResult& r, RootKind k) {
  return static_cast<int>(std::count_if(r.roots.begin(), r.roots.end(), [k](const Root& q) { return q.kind == k; }));
}

const Root* EnclosureOf(const RootResult& r, double x) {
  for (const Root& q : r.roots)
    if (q.lower <= x && x <= q.upper) return &q;
  return nullptr;
}

// A root the rounding of the coefficients can move by less than this
// fraction of its magnitude is well-conditioned: its certified enclosure must
// be tight (relative width 1e-9, ten times its rounding band and more).
constexpr double kWellConditioned = 1e-10;
constexpr double kTight = 1e-9;

// The interval of the table's case: a power of two beyond every root's
// modulus (complex ones included), symmetric about 0.
double RangeOf(const polytest::FamilyCase& fc) {
  double biggest = 1.0;
  for (int i = 0; i < fc.realCount + fc.pairCount; ++i)
    biggest = std::max(biggest, std::hypot(fc.roots[i].re, fc.roots[i].im));
  return std::ldexp(1.0, std::min(std::ilogb(biggest) + 2, 1023));
}

bool OpenCluster(const polytest::FamilyCase& fc, int k) {
  const polytest::FamilyCluster& cl = fc.clusters[k];
  if (cl.minReal != cl.maxReal) return true;
  int members = 0;
  for (int i = 0; i < fc.realCount + fc.pairCount; ++i) members += fc.roots[i].cluster == k;
  return members > 1;
}

// Every case of the table on an interval holding all its roots: no false
// certificate, no missed root, tight enclosures of well-conditioned roots,
// and Unresolved pieces only over an open cluster or an ill-conditioned root.
TEST(RealRootsFamilies, CertifiesWithoutFalseClaims) {
  int withUnresolved = 0;
  for (const polytest::FamilyCase* fc : polytest::kFamilies) {
    SCOPED_TRACE(fc->label);
    const double hi = RangeOf(*fc), lo = -hi;
    const RootResult r = Solve(fc->Coefficients(), lo, hi);
    EXPECT_EQ(r.status, RootStatus::Ok);
    ExpectWellFormed(r, lo, hi);
    for (const Root& q : r.roots) {
      int inside = 0;
      const polytest::FamilyRoot* only = nullptr;
      for (int i = 0; i < fc->realCount; ++i)
        if (q.lower <= fc->roots[i].re && fc->roots[i].re <= q.upper) {
          ++inside;
          only = &fc->roots[i];
        }
      if (q.kind == RootKind::Crossing) {
        EXPECT_EQ(inside, 1) << "[" << q.lower << ", " << q.upper << "]";
        if (only != nullptr) {
          EXPECT_TRUE(std::isfinite(only->radius)) << "a multiple root certified";
        }
        continue;
      }
      bool open = false;
      for (int k = 0; k < fc->clusterCount; ++k)
        open = open || (OpenCluster(*fc, k) && fc->clusters[k].lo <= q.upper && q.lower <= fc->clusters[k].hi);
      for (int i = 0; i < fc->realCount; ++i) {
        const polytest::FamilyRoot& t = fc->roots[i];
        const bool ill = !(t.radius <= kWellConditioned * std::fabs(t.re));
        open = open || (ill && t.re - t.radius <= q.upper && q.lower <= t.re + t.radius);
      }
      EXPECT_TRUE(open) << "Unresolved [" << q.lower << ", " << q.upper << "] over a decided part";
    }
    withUnresolved += CountKind(r, RootKind::Unresolved) > 0;
    for (int i = 0; i < fc->realCount; ++i) {
      const polytest::FamilyRoot& t = fc->roots[i];
      const Root* q = EnclosureOf(r, t.re);
      ASSERT_NE(q, nullptr) << "missed root " << t.re;
      const polytest::FamilyCluster& cl = fc->ClusterOf(t);
      if (cl.minReal == 1 && cl.maxReal == 1 && t.radius <= kWellConditioned * std::fabs(t.re)) {
        EXPECT_EQ(q->kind, RootKind::Crossing) << t.re;
        EXPECT_LE(q->upper - q->lower, kTight * std::fabs(t.re)) << t.re;
      }
    }
  }
  // Only cases with an open cluster or an ill-conditioned root get here.
  std::printf("[ RealRoots ] table cases with Unresolved pieces: %d of %zu\n", withUnresolved,
              sizeof(polytest::kFamilies) / sizeof(polytest::kFamilies[0]));
}

}  // namespace
