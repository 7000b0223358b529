// RealRoots against truths independent of it: the mpmath table of hard
// families (tests/data/poly_families.py), roots by construction with exact
// coefficients, and an independent sign check in long double with a
// rigorous error bound on random polynomials.
#include <algorithm>
#include <cmath>
#include <complex>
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

// Roots by construction: products of (x - r) with small dyadic r, so that the
// expanded coefficients are exact doubles and the roots are known exactly.
struct ConstructedCase {
  const char* label;
  std::vector<double> simple;    // simple roots inside [lo, hi]
  std::vector<double> multiple;  // roots of even or odd multiplicity > 1 inside
  std::vector<double> coeffs;
  double lo, hi;
  // Relative width allowed for the simple roots: a few ulps, wider where p's
  // rounding band spreads over more (a close pair).
  double width = 64 * std::numeric_limits<double>::epsilon();
};

std::vector<ConstructedCase> Constructed() {
  using orvtest::FromRealRoots;
  const double big = std::ldexp(1.0, 1000), small = std::ldexp(1.0, -1070);
  std::vector<ConstructedCase> cs = {
      {"four dyadic roots", {-1.5, 0.25, 1, 2.75}, {}, FromRealRoots({-1.5, 0.25, 1, 2.75}), -4, 4},
      {"roots outside the range are not reported", {0.5}, {}, FromRealRoots({-7, 0.5, 9}), -2, 2},
      {"double root at 1", {-2}, {1}, FromRealRoots({1, 1, -2}), -4, 4},
      {"triple root at -0.75", {3}, {-0.75}, FromRealRoots({-0.75, -0.75, -0.75, 3}), -4, 4},
      {"simple root at 0 is exact", {0, 1}, {}, FromRealRoots({0, 1}), -1, 2},
      {"triple root at 0", {1}, {0}, FromRealRoots({0, 0, 0, 1}), -1, 2},
      {"x^2 + 1: no real root", {}, {}, {1, 0, 1}, -10, 10},
      {"leading zeros lower the degree", {1}, {}, {0, 0, 1, -1}, -3, 3},
      {"wide range", {-3, 1}, {}, FromRealRoots({-3, 1}), -1e300, 1e300},
      {"coefficients near the overflow", {1, 2}, {}, FromRealRoots({1, 2}, big), -8, 8},
      {"subnormal coefficients", {1, 2}, {}, FromRealRoots({1, 2}, small), -8, 8},
      // Band radius 4 eps / 2^-16: about 6e-11, well inside the gap.
      {"roots 2^-16 apart", {1, 1 + 0x1p-16}, {}, FromRealRoots({1, 1 + 0x1p-16}), 0, 2, kTight},
      // Band radius 4 eps / 2^-40 ~ 5e-4 exceeds the gap: open.
      {"roots 2^-40 apart", {}, {1}, FromRealRoots({1, 1 + 0x1p-40}), 0, 2},
      {"large roots", {-1048576, 3e5}, {}, FromRealRoots({-1048576, 300000}), -2e6, 2e6},
  };
  return cs;
}

TEST(RealRoots, RootsByConstruction) {
  for (const ConstructedCase& c : Constructed()) {
    SCOPED_TRACE(c.label);
    const RootResult r = Solve(c.coeffs, c.lo, c.hi);
    EXPECT_EQ(r.status, RootStatus::Ok);
    ExpectWellFormed(r, c.lo, c.hi);
    EXPECT_EQ(CountKind(r, RootKind::Crossing), static_cast<int>(c.simple.size()));
    EXPECT_EQ(CountKind(r, RootKind::Unresolved), c.multiple.empty() ? 0 : static_cast<int>(c.multiple.size()));
    for (double x : c.simple) {
      const Root* q = EnclosureOf(r, x);
      ASSERT_NE(q, nullptr) << x;
      EXPECT_EQ(q->kind, RootKind::Crossing) << x;
      // A few ulps: the rounding band of p around an exact simple root.
      EXPECT_LE(q->upper - q->lower, c.width * std::fabs(x)) << x;
    }
    for (double x : c.multiple) {
      const Root* q = EnclosureOf(r, x);
      ASSERT_NE(q, nullptr) << x;
      EXPECT_EQ(q->kind, RootKind::Unresolved) << x;
      EXPECT_LE(q->upper - q->lower, 1e-3) << x;  // the band of a multiple root, not the range
    }
  }
}

// Simple real roots beside complex pairs, exact coefficients (dyadic roots
// and pairs of few bits). A pair close to the axis keeps pieces around the
// real root from being decided until they are narrow, and a piece proved to
// hold one root is narrowed by signs and then proved tight: every root a
// Crossing of a few ulps holding it alone, nothing left open.
TEST(RealRoots, RootsBesideComplexPairs) {
  using Pair = std::complex<double>;
  struct Case {
    const char* label;
    std::vector<double> real;  // all inside (lo, hi)
    std::vector<Pair> pairs;
    double lo, hi;
  };
  const Case cases[] = {
      {"root beside a pair 2^-6 off the axis", {0.5}, {{0.625, 0x1p-6}}, -2, 2},
      {"pair 2^-10 off the axis a root's width away", {1}, {{1.0078125, 0x1p-10}}, -2, 2},
      {"roots on both sides of a pair", {-0.25, 0.25}, {{0, 0x1p-5}}, -1, 1.5},
      {"root on the first split point", {0.25, -1.5}, {{1, 0.5}}, -2, 2.5},
      {"degree 10: four roots, three pairs",
       {-1.5, -0.25, 0.75, 1.875},
       {{-1, 0.5}, {0.25, 0.25}, {1.25, 0.125}},
       -2,
       2},
      {"degree 12: roots between pairs near the axis",
       {-1.75, -0.5, 0.375, 1.125},
       {{-1.125, 0x1p-4}, {0, 0x1p-4}, {0.75, 0x1p-5}, {1.5, 0x1p-3}},
       -2,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RootResult r = Solve(orvtest::FromRoots(c.real, c.pairs), c.lo, c.hi);
    EXPECT_EQ(r.status, RootStatus::Ok);
    ExpectWellFormed(r, c.lo, c.hi);
    EXPECT_EQ(CountKind(r, RootKind::Unresolved), 0);
    EXPECT_EQ(CountKind(r, RootKind::Crossing), static_cast<int>(c.real.size()));
    for (double x : c.real) {
      const Root* q = EnclosureOf(r, x);
      ASSERT_NE(q, nullptr) << x;
      EXPECT_EQ(q->kind, RootKind::Crossing) << x;
      EXPECT_LE(q->upper - q->lower, 1e-9 * std::fabs(x)) << x;
    }
  }
}

// A root on an end of [lo, hi] cannot be separated from it: an Unresolved
// piece at that end, narrow, never a Crossing; one just inside is proved.
TEST(RealRoots, RootsAtTheEnds) {
  const std::vector<double> c = orvtest::FromRealRoots({1, 1.5, 2});
  const RootResult r = Solve(c, 1, 2);
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectWellFormed(r, 1, 2);
  ASSERT_EQ(r.roots.size(), 3u);
  EXPECT_EQ(r.roots[0].kind, RootKind::Unresolved);
  EXPECT_EQ(r.roots[0].lower, 1.0);
  EXPECT_LE(r.roots[0].upper - 1.0, 1e-12);
  EXPECT_EQ(r.roots[1].kind, RootKind::Crossing);
  EXPECT_TRUE(r.roots[1].lower <= 1.5 && 1.5 <= r.roots[1].upper);
  EXPECT_EQ(r.roots[2].kind, RootKind::Unresolved);
  EXPECT_EQ(r.roots[2].upper, 2.0);
  EXPECT_LE(2.0 - r.roots[2].lower, 1e-12);

  const RootResult in = Solve(c, 1 - 1.0 / 64, 2 + 1.0 / 64);
  EXPECT_EQ(CountKind(in, RootKind::Crossing), 3);
  EXPECT_EQ(CountKind(in, RootKind::Unresolved), 0);
}

TEST(RealRoots, DegenerateInputs) {
  const double zero[] = {0, 0, 0};
  RootResult r = RealRoots(zero, 2, -1, 3);
  EXPECT_EQ(r.status, RootStatus::Ok);
  ASSERT_EQ(r.roots.size(), 1u);  // the zero polynomial: roots everywhere
  EXPECT_EQ(r.roots[0].kind, RootKind::Unresolved);
  EXPECT_EQ(r.roots[0].lower, -1.0);
  EXPECT_EQ(r.roots[0].upper, 3.0);

  const double constant[] = {0, -2.5};
  r = RealRoots(constant, 1, -1, 3);
  EXPECT_EQ(r.status, RootStatus::Ok);
  EXPECT_TRUE(r.roots.empty());
  r = RealRoots(constant + 1, 0, -1, 3);
  EXPECT_EQ(r.status, RootStatus::Ok);
  EXPECT_TRUE(r.roots.empty());

  const double monomial[] = {4, 0, 0};  // 4 x^2: a double root at 0 only
  r = RealRoots(monomial, 2, -1, 3);
  ASSERT_EQ(r.roots.size(), 1u);
  EXPECT_EQ(r.roots[0].kind, RootKind::Unresolved);
  EXPECT_EQ(r.roots[0].lower, 0.0);
  EXPECT_EQ(r.roots[0].upper, 0.0);
  r = RealRoots(monomial, 2, 1, 3);
  EXPECT_TRUE(r.roots.empty());
}

// Coefficients whose scaling underflows, and a root where x^n overflows.
TEST(RealRoots, ScalingAndFarRoots) {
  // 2^1000 x^2 - 2^1000 x + 2^-1000: the constant underflows once the
  // largest coefficient is scaled to 1, so it is enclosed; the small root
  // (about 2^-2000, below every double but 0) is still proved, beside 0.
  const std::vector<double> tiny = {0x1p1000, -0x1p1000, 0x1p-1000};
  RootResult r = Solve(tiny, -4, 4);
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectWellFormed(r, -4, 4);
  ASSERT_EQ(r.roots.size(), 2u);
  EXPECT_EQ(r.roots[0].kind, RootKind::Crossing);
  EXPECT_TRUE(r.roots[0].lower <= 0 && 0 < r.roots[0].upper);
  EXPECT_EQ(r.roots[1].kind, RootKind::Crossing);
  EXPECT_TRUE(r.roots[1].lower < 1 && 1 <= r.roots[1].upper);  // 1 - 2^-2000

  // (2^-1000 x + 1)(x^2 - 1), exact coefficients: roots -1, 1 and -2^1000,
  // where x^3 overflows and the reversed polynomial decides.
  const std::vector<double> far = {0x1p-1000, 1, -0x1p-1000, -1};
  const double hi = 0x1p1001;
  r = Solve(far, -hi, hi);
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectWellFormed(r, -hi, hi);
  EXPECT_EQ(CountKind(r, RootKind::Unresolved), 0);
  ASSERT_EQ(CountKind(r, RootKind::Crossing), 3);
  for (double x : {-0x1p1000, -1.0, 1.0}) {
    const Root* q = EnclosureOf(r, x);
    ASSERT_NE(q, nullptr) << x;
    EXPECT_LE(q->upper - q->lower, kTight * std::fabs(x)) << x;
  }
}

// xTol bounds the splitting, not the refinement of a proved root.
TEST(RealRoots, WidthFloor) {
  const std::vector<double> c = orvtest::FromRealRoots({1, 1, -2});  // double root at 1
  RootOptions coarse;
  coarse.xTol = 1e-3;
  const RootResult r = Solve(c, -4, 4, coarse), fine = Solve(c, -4, 4);
  EXPECT_EQ(r.status, RootStatus::Ok);
  ExpectWellFormed(r, -4, 4);
  const Root* simple = EnclosureOf(r, -2);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->kind, RootKind::Crossing);
  EXPECT_LE(simple->upper - simple->lower, 1e-14);
  const Root* twice = EnclosureOf(r, 1);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->kind, RootKind::Unresolved);
  EXPECT_LE(twice->upper - twice->lower, 8e-3);
  EXPECT_LT(r.evaluations, fine.evaluations);
}

TEST(RealRoots, InvalidInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double good[] = {1, 0, -2}, withNan[] = {1, nan, -2}, withInf[] = {1, 0, -inf};
  RootOptions negX, nanX, negF, nanF, noBudget, negBudget;
  negX.xTol = -1e-9;
  nanX.xTol = nan;
  negF.fTol = -1;
  nanF.fTol = nan;
  noBudget.maxEvaluations = 0;
  negBudget.maxEvaluations = -5;
  struct Bad {
    const char* label;
    const double* c;
    int degree;
    double lo, hi;
    RootOptions o;
  };
  const Bad cases[] = {
      {"negative degree", good, -1, 0, 2, {}},   {"null coefficients", nullptr, 2, 0, 2, {}},
      {"NaN coefficient", withNan, 2, 0, 2, {}}, {"infinite coefficient", withInf, 2, 0, 2, {}},
      {"lo == hi", good, 2, 1, 1, {}},           {"lo > hi", good, 2, 2, 0, {}},
      {"NaN end", good, 2, nan, 2, {}},          {"infinite end", good, 2, 0, inf, {}},
      {"negative xTol", good, 2, 0, 2, negX},    {"NaN xTol", good, 2, 0, 2, nanX},
      {"negative fTol", good, 2, 0, 2, negF},    {"NaN fTol", good, 2, 0, 2, nanF},
      {"no budget", good, 2, 0, 2, noBudget},    {"negative budget", good, 2, 0, 2, negBudget},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.label);
    const RootResult r = RealRoots(b.c, b.degree, b.lo, b.hi, b.o);
    EXPECT_EQ(r.status, RootStatus::InvalidInput);
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(r.evaluations, 0);
  }
}

// A budget too small for the search: what was proved stays, the rest is
// Unresolved, and the result still covers every root.
TEST(RealRoots, BudgetExhausted) {
  const std::vector<double> roots = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> c = orvtest::FromRealRoots(roots);
  RootOptions o;
  const RootResult full = Solve(c, 0, 10, o);
  EXPECT_EQ(full.status, RootStatus::Ok);
  EXPECT_EQ(CountKind(full, RootKind::Crossing), 8);
  for (long budget : {1L, 7L, 40L, full.evaluations - 1}) {
    SCOPED_TRACE(budget);
    o.maxEvaluations = budget;
    const RootResult r = Solve(c, 0, 10, o);
    EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
    EXPECT_LE(r.evaluations, budget);
    ExpectWellFormed(r, 0, 10);
    EXPECT_GT(CountKind(r, RootKind::Unresolved), 0);
    for (double x : roots) EXPECT_NE(EnclosureOf(r, x), nullptr) << x;
    for (const Root& q : r.roots) {
      if (q.kind == RootKind::Crossing) {
        EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [&](double x) { return q.lower <= x && x <= q.upper; }), 1);
      }
    }
  }

  // Every budget short of what the full search takes says so, wherever it
  // ends the search (in a refinement too), and still covers every root.
  const std::vector<double> two = orvtest::FromRealRoots({0.75, 2.5});
  const RootResult whole = Solve(two, 0, 4);
  ASSERT_EQ(whole.status, RootStatus::Ok);
  for (long budget = 1; budget < whole.evaluations; ++budget) {
    SCOPED_TRACE(budget);
    o.maxEvaluations = budget;
    const RootResult r = Solve(two, 0, 4, o);
    EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
    ExpectWellFormed(r, 0, 4);
    EXPECT_NE(EnclosureOf(r, 0.75), nullptr);
    EXPECT_NE(EnclosureOf(r, 2.5), nullptr);
  }
}

// Every budget short of the full search on roots that are proved by each
// route (the interval Newton test on a band-wide interval, proved signs on
// either side of a root, sign bisection, the Taylor form): the search ends
// anywhere in them with a claim that still holds.
TEST(RealRoots, EveryBudgetShortOfTheSearch) {
  const std::vector<double> roots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> c = orvtest::FromRealRoots(roots);
  const RootResult whole = Solve(c, 0, 16);
  ASSERT_EQ(whole.status, RootStatus::Ok);
  ASSERT_EQ(CountKind(whole, RootKind::Crossing), 12);
  RootOptions o;
  for (long budget = 1; budget < whole.evaluations; ++budget) {
    SCOPED_TRACE(budget);
    o.maxEvaluations = budget;
    const RootResult r = Solve(c, 0, 16, o);
    EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
    EXPECT_LE(r.evaluations, budget);
    ExpectWellFormed(r, 0, 16);
    for (double x : roots) EXPECT_NE(EnclosureOf(r, x), nullptr) << x;
    for (const Root& q : r.roots) {
      if (q.kind != RootKind::Crossing) continue;
      EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [&](double x) { return q.lower <= x && x <= q.upper; }), 1)
          << "[" << q.lower << ", " << q.upper << "]";
    }
  }
}

// Random polynomials of degree 1 to 40, checked by signs in long double
// with a rigorous error bound: each Crossing shows a sign change at its
// ends, and every sign change between grid points lies in a reported piece.
TEST(RealRoots, RandomPolynomials) {
  std::mt19937 rng(20261231);
  std::normal_distribution<double> coef(0.0, 1.0);
  std::uniform_int_distribution<int> scale(-30, 30);
  int crossings = 0, undecidedEnds = 0;
  for (int degree = 1; degree <= 40; ++degree) {
    for (int k = 0; k < 6; ++k) {
      std::vector<double> c(static_cast<size_t>(degree) + 1);
      const int e = k % 2 ? scale(rng) : 0;  // half of them with scaled coefficients
      for (double& v : c) v = std::ldexp(coef(rng), e);
      const double lo = -3.0, hi = 2.5;
      SCOPED_TRACE("degree " + std::to_string(degree) + " #" + std::to_string(k));
      const RootResult r = Solve(c, lo, hi);
      EXPECT_EQ(r.status, RootStatus::Ok);
      ExpectWellFormed(r, lo, hi);
      for (const Root& q : r.roots) {
        if (q.kind != RootKind::Crossing) continue;
        ++crossings;
        const int a = SignAt(c, q.lower), b = SignAt(c, q.upper);
        if (a == 0 || b == 0) {
          ++undecidedEnds;
          continue;
        }
        EXPECT_EQ(a, -b) << "[" << q.lower << ", " << q.upper << "]";
      }
      int previous = 0;
      double previousX = lo;
      for (int i = 0; i <= 2000; ++i) {
        const double x = lo + (hi - lo) * i / 2000;
        const int sx = SignAt(c, x);
        if (sx == 0) continue;
        if (previous != 0 && sx != previous) {
          bool covered = false;
          for (const Root& q : r.roots) covered = covered || (q.lower <= x && previousX <= q.upper);
          EXPECT_TRUE(covered) << "sign change in [" << previousX << ", " << x << "]";
        }
        previous = sx;
        previousX = x;
      }
    }
  }
  EXPECT_GT(crossings, 500);
  EXPECT_LE(undecidedEnds, crossings / 100);  // the long double check settles almost all
}

}  // namespace
