// The certified mode of FindRoots, against roots known independently (the
// mpmath table tests/data/certify_roots.inc, or roots by construction): no
// enclosure without its root, no root outside the reported pieces, tight
// enclosures for simple roots, Unresolved where no proof is possible.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/roots.h"
#include "support/polynomials.h"

namespace {

using orv::IntervalDual;
using orv::Root;
using orv::RootKind;
using orv::RootOptions;
using orv::RootResult;
using orv::RootStatus;

#include "data/certify_roots.inc"

// A true root as the doubles that bracket it (equal for a double root value).
struct Truth {
  double down, up;
};

template <size_t N>
std::vector<Truth> Table(const double (&t)[N][2]) {
  std::vector<Truth> v;
  for (const auto& p : t) v.push_back({p[0], p[1]});
  return v;
}
std::vector<Truth> Exact(std::vector<double> xs) {
  std::vector<Truth> v;
  for (double x : xs) v.push_back({x, x});
  return v;
}

bool Holds(const Root& q, const Truth& t) { return q.lower <= t.down && t.up <= q.upper; }

std::string Describe(const RootResult& r) {
  std::string s =
      "status " + std::to_string(static_cast<int>(r.status)) + ", " + std::to_string(r.evaluations) + " evaluations:";
  char buf[96];
  for (const Root& q : r.roots) {
    std::snprintf(buf, sizeof buf, " [%.17g, %.17g %s]", q.lower, q.upper,
                  q.kind == RootKind::Crossing     ? "C"
                  : q.kind == RootKind::Unresolved ? "U"
                                                   : "?");
    s += buf;
  }
  return s;
}

RootOptions Certified() {
  RootOptions o;
  o.certify = true;
  return o;
}

// What every certified answer promises: pieces ordered, disjoint, inside
// [a, b], only Crossing and Unresolved; each Crossing holds exactly one true
// root; every true root lies in a reported piece (the rest is proved
// root-free). Returns the number of Crossings.
int ExpectSound(const RootResult& r, double a, double b, const std::vector<Truth>& truth) {
  SCOPED_TRACE(Describe(r));
  for (size_t i = 0; i < r.roots.size(); ++i) {
    const Root& q = r.roots[i];
    EXPECT_TRUE(a <= q.lower && q.lower <= q.upper && q.upper <= b) << "piece " << i;
    if (i > 0) {
      EXPECT_LE(r.roots[i - 1].upper, q.lower) << "pieces " << i - 1 << " and " << i << " overlap";
    }
    EXPECT_TRUE(q.kind == RootKind::Crossing || q.kind == RootKind::Unresolved) << "piece " << i;
  }
  int crossings = 0;
  for (const Root& q : r.roots) {
    if (q.kind != RootKind::Crossing) continue;
    ++crossings;
    int held = 0;
    for (const Truth& t : truth) held += Holds(q, t);
    EXPECT_EQ(held, 1) << "a certificate on [" << q.lower << ", " << q.upper << "] holding " << held << " roots";
  }
  for (const Truth& t : truth) {
    bool in = false;
    for (const Root& q : r.roots) in = in || Holds(q, t);
    EXPECT_TRUE(in) << "root " << t.down << " declared root-free";
  }
  return crossings;
}

// Width of a Crossing in ulps of its magnitude.
double Ulps(const Root& q) {
  const double m = std::max(std::fabs(q.lower), std::fabs(q.upper));
  return (q.upper - q.lower) / (m > 0 ? m * std::numeric_limits<double>::epsilon() : 1.0);
}

using orvtest::Chebyshev;

constexpr double kPi = 3.141592653589793;

// One callable generic over both types, as a user writes it, from a case's
// two typed copies of the same body.
template <class Case>
auto Generic(const Case& c) {
  return [&c](auto x) {
    if constexpr (std::is_same_v<decltype(x), IntervalDual>)
      return c.g(x);
    else
      return c.f(x);
  };
}

TEST(CertifiedRoots, SimpleRootsProvedTightly) {
  struct Case {
    const char* label;
    std::function<IntervalDual(IntervalDual)> g;  // the same body on both types
    std::function<orv::Dual(orv::Dual)> f;
    double a, b;
    std::vector<Truth> truth;
    // Enclosure width in ulps: a few where f is a short formula; a
    // recurrence's interval evaluation overestimates even at a point (its
    // rounding errors are bounded as if independent, 3^n of them for T_n), so
    // there only the relative 1e-9 is asked.
    double maxUlps;
  };
#define ORV_BOTH(body) [](IntervalDual x) -> IntervalDual { body }, [](orv::Dual x) -> orv::Dual { body }
  const double any = std::numeric_limits<double>::infinity();
  auto wilkinson = [](auto x) {
    decltype(x) p = 1.0;
    for (int k = 1; k <= 20; ++k) p = p * (x - k);
    return p;
  };
  std::vector<double> w20;
  for (int k = 1; k <= 20; ++k) w20.push_back(k);
  const Case cases[] = {
      {"sin over 20 periods", ORV_BOTH(using std::sin; return sin(x);), 0.5, 0.5 + 40 * kPi, Table(kCertSin), 16},
      {"cos 3x - x / 4", ORV_BOTH(using std::cos; return cos(3 * x) - x / 4;), -4.0, 4.0, Table(kCertCos3x), 16},
      {"T_10 by its recurrence", Chebyshev(10), Chebyshev(10), -1.0, 1.0, Table(kCertT10), any},
      {"exp(x) sin x - 1", ORV_BOTH(using std::exp; using std::sin; return exp(x) * sin(x) - 1;), 0.0, 10.0,
       Table(kCertExpSin), 16},
      {"steep front tanh(1000 (x - 0.3))", ORV_BOTH(using std::tanh; return tanh(1000 * (x - 0.3));), -1.0, 1.0,
       Table(kCertTanh), 16},
      {"Wilkinson degree 20 (product form)", wilkinson, wilkinson, 0.0, 21.0, Exact(w20), 16},
      {"close pairs 1e-4 apart",
       ORV_BOTH(return (x - 2.0) * (x - 2.0001) * (x - 5.5) * (x - 5.5001) * (x - 8.0) * (x - 8.0001) * 1e-2;), 0.0,
       10.0, Exact({2.0, 2.0001, 5.5, 5.5001, 8.0, 8.0001}), 16},
  };
#undef ORV_BOTH
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RootResult r = orv::FindRoots(Generic(c), c.a, c.b, Certified());
    EXPECT_EQ(r.status, RootStatus::Ok);
    EXPECT_EQ(ExpectSound(r, c.a, c.b, c.truth), static_cast<int>(c.truth.size())) << Describe(r);
    for (const Root& q : r.roots) {
      if (q.kind != RootKind::Crossing) continue;
      // Relative width 1e-9 is the promise; a few ulps the usual outcome
      // for these well-conditioned roots.
      const double m = std::max(std::fabs(q.lower), std::fabs(q.upper));
      EXPECT_TRUE(q.upper - q.lower <= 1e-9 * m) << q.lower;
      EXPECT_LE(Ulps(q), c.maxUlps) << q.lower;
    }
  }
}

TEST(CertifiedRoots, UnprovableRootsStayUnresolved) {
  struct Case {
    const char* label;
    std::function<IntervalDual(IntervalDual)> g;
    std::function<orv::Dual(orv::Dual)> f;
    double a, b;
    std::vector<Truth> truth;
    std::vector<Truth> unprovable;  // multiple roots: never a Crossing
  };
#define ORV_BOTH(body) [](IntervalDual x) -> IntervalDual { body }, [](orv::Dual x) -> orv::Dual { body }
  std::vector<Truth> sqSin = Exact({0.0, 1.0});
  sqSin.push_back({-kCertSin[0][1], -kCertSin[0][0]});
  sqSin.push_back({kCertSin[0][0], kCertSin[0][1]});
  const Case cases[] = {
      {"(x - 1)^2 sin x: the double root", ORV_BOTH(using std::sin; return (x - 1) * (x - 1) * sin(x);), -4.0, 4.0,
       sqSin, Exact({1.0})},
      {"triple root", ORV_BOTH(return (x - 0.25) * (x - 0.25) * (x - 0.25) * (x + 2);), -3.0, 1.0, Exact({-2.0, 0.25}),
       Exact({0.25})},
      {"zero stretch [-1, 1]", ORV_BOTH(using std::max; using std::min; return max(x - 1.0, 0.0) + min(x + 1.0, 0.0);),
       -3.0, 3.0, Exact({-1.0, 0.0, 1.0}), Exact({-1.0, 0.0, 1.0})},
      {"T_30 by its recurrence (interval evaluation overestimates near +-1)",
       Chebyshev(30),
       Chebyshev(30),
       -1.0,
       1.0,
       Table(kCertT30),
       {}},
      {"a narrow dip between samples",
       ORV_BOTH(using std::exp; return 1 - 2 * exp(-((x - 0.3) / 0.001) * ((x - 0.3) / 0.001));),
       0.0,
       1.0,
       Table(kCertDip),
       {}},
      {"no root: x^2 + 1", ORV_BOTH(return x * x + 1;), -3.0, 3.0, {}, {}},
  };
#undef ORV_BOTH
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RootResult r = orv::FindRoots(Generic(c), c.a, c.b, Certified());
    EXPECT_EQ(r.status, RootStatus::Ok);
    ExpectSound(r, c.a, c.b, c.truth);
    for (const Truth& t : c.unprovable) {
      for (const Root& q : r.roots) {
        if (Holds(q, t)) {
          EXPECT_EQ(q.kind, RootKind::Unresolved) << "multiple root " << t.down << " certified";
        }
      }
    }
  }
}

TEST(CertifiedRoots, BranchesCostPrecisionNotSoundness) {
  // |x| - 1/2 written with a comparison: over an interval holding 0 the
  // comparison is undecided, so that piece proves nothing; both roots are
  // still proved, and any Unresolved piece lies around the branch point.
  auto branchy = [](auto x) { return (x < 0 ? -x : x) - 0.5; };
  const RootResult r = orv::FindRoots(branchy, -2.0, 2.0, Certified());
  EXPECT_EQ(r.status, RootStatus::Ok);
  EXPECT_EQ(ExpectSound(r, -2.0, 2.0, Exact({-0.5, 0.5})), 2);
  for (const Root& q : r.roots) {
    if (q.kind == RootKind::Unresolved) {
      EXPECT_TRUE(q.lower <= 0 && 0 <= q.upper) << Describe(r);
    }
  }
  // abs itself is interval-aware: nothing Unresolved.
  const RootResult s = orv::FindRoots(
      [](auto x) {
        using std::abs;
        return abs(x) - 0.5;
      },
      -2.0, 2.0, Certified());
  EXPECT_EQ(ExpectSound(s, -2.0, 2.0, Exact({-0.5, 0.5})), 2);
  EXPECT_EQ(s.roots.size(), 2u) << Describe(s);
}

TEST(CertifiedRoots, BudgetAndThrowsKeepTheCovering) {
  auto sine = [](auto x) {
    using std::sin;
    return sin(x);
  };
  const double a = 0.5, b = 0.5 + 40 * kPi;
  const long plain = orv::FindRoots(sine, a, b).evaluations;
  RootOptions o = Certified();
  o.maxEvaluations = plain + 40;  // the plain search, then a few proofs
  const RootResult r = orv::FindRoots(sine, a, b, o);
  EXPECT_EQ(r.status, RootStatus::BudgetExhausted);
  EXPECT_LE(r.evaluations, o.maxEvaluations);
  ExpectSound(r, a, b, Table(kCertSin));
  EXPECT_TRUE(
      std::any_of(r.roots.begin(), r.roots.end(), [](const Root& q) { return q.kind == RootKind::Unresolved; }));

  // A callable that throws during the proofs: Aborted, and what is left is
  // Unresolved, never declared root-free.
  int intervalCalls = 0;
  auto thrower = [&intervalCalls](auto x) {
    using std::sin;
    if constexpr (std::is_same_v<decltype(x), IntervalDual>)
      if (++intervalCalls == 30) throw std::runtime_error("host failure");
    return sin(x);
  };
  const RootResult t = orv::FindRoots(thrower, a, b, Certified());
  EXPECT_EQ(t.status, RootStatus::Aborted);
  ExpectSound(t, a, b, Table(kCertSin));
}

}  // namespace
