// Every root of f on [a, b] in one call: write f once, generically, and
// FindRoots evaluates it with its derivatives on orv::Dual.
#include <array>
#include <cmath>
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

const char* KindName(orv::RootKind k) {
  switch (k) {
    case orv::RootKind::Crossing: return "crossing";
    case orv::RootKind::Touching: return "touching";
    case orv::RootKind::Interval: return "interval";
    default: return "unresolved";
  }
}

const char* StatusName(orv::RootStatus s) {
  switch (s) {
    case orv::RootStatus::Ok: return "ok";
    case orv::RootStatus::InvalidInput: return "invalid input";
    case orv::RootStatus::BudgetExhausted: return "budget exhausted";
    default: return "aborted";
  }
}

void Print(const char* what, const orv::RootResult& r) {
  std::printf("%s: %zu root(s), %ld evaluations, status %s\n", what, r.roots.size(), r.evaluations,
              StatusName(r.status));
  for (const orv::Root& q : r.roots) {
    if (q.lower == q.upper)
      std::printf("  %-10s x = %.12f\n", KindName(q.kind), q.lower);
    else
      std::printf("  %-10s [%.9f, %.9f]\n", KindName(q.kind), q.lower, q.upper);
  }
}

}  // namespace

void TourFindRoots() {
  std::printf("\n-- FindRoots: every root of f on [a, b] in one call --\n");

  // The one call. `using std::cos;` then unqualified cos: the same body
  // serves double and orv::Dual.
  Print("cos(3x) - x/4 on [-4, 4]", orv::FindRoots(
                                        [](auto x) {
                                          using std::cos;
                                          return cos(3 * x) - x / 4;
                                        },
                                        -4.0, 4.0));

  // Kinds: (x - 1)^2 sin x touches zero at 1 and crosses at -pi, 0, pi.
  Print("(x - 1)^2 sin x on [-4, 4]", orv::FindRoots(
                                          [](auto x) {
                                            using std::sin;
                                            return (x - 1) * (x - 1) * sin(x);
                                          },
                                          -4.0, 4.0));

  // A zero stretch comes back as one interval; a pole as unresolved.
  Print("max(x - 1, 0) + min(x + 1, 0) on [-3, 3]", orv::FindRoots(
                                                        [](auto x) {
                                                          using std::max;
                                                          using std::min;
                                                          return max(x - 1, 0.0) + min(x + 1, 0.0);
                                                        },
                                                        -3.0, 3.0));
  Print("1/x on [-1, 1.3]", orv::FindRoots([](auto x) { return 1 / x; }, -1.0, 1.3));

  // Explicit derivatives (J0' = -J1, J0'' = -J0 + J1/x) and a black box.
  const orv::RootResult j0 = orv::FindRoots(
      [](double x) {
        const double a = std::cyl_bessel_j(0.0, x), b = std::cyl_bessel_j(1.0, x);
        return std::array<double, 3>{a, -b, -a + b / x};
      },
      0.5, 100.0);
  std::printf("Bessel J0 on [0.5, 100]: %zu roots, %ld evaluations; first %.12f, last %.12f\n", j0.roots.size(),
              j0.evaluations, j0.roots.front().lower, j0.roots.back().lower);
  const orv::RootResult bb = orv::FindRootsBlackBox([](double x) { return std::sin(x); }, 0.5, 0.5 + 40 * M_PI);
  std::printf("black-box sin over 20 periods: %zu roots, %ld evaluations (three per sample)\n", bb.roots.size(),
              bb.evaluations);

  // A budget: what was found, the rest as unresolved.
  orv::RootOptions o;
  o.maxEvaluations = 60;
  const orv::RootResult cut = orv::FindRoots(
      [](auto x) {
        using std::sin;
        return sin(x);
      },
      0.5, 0.5 + 40 * M_PI, o);
  std::printf("sin over 20 periods with 60 evaluations: status %s, %zu entries, the last %s\n", StatusName(cut.status),
              cut.roots.size(), KindName(cut.roots.back().kind));
}

void TourCertifiedRoots() {
  std::printf("\n-- Certified roots: proofs by interval arithmetic --\n");
  // A dip 0.002 wide that no sample of the ordinary search lands in: it
  // reports no root, and says in its header that it cannot promise more.
  // The certified mode proves two roots (each enclosure holds exactly one,
  // a simple one) and proves the rest of [0, 1] root-free.
  auto dip = [](auto x) {
    using std::exp;
    const auto u = (x - 0.3) / 0.001;
    return 1 - 2 * exp(-u * u);
  };
  Print("1 - 2 exp(-((x - 0.3) / 0.001)^2) on [0, 1]", orv::FindRoots(dip, 0.0, 1.0));
  orv::RootOptions proved;
  proved.certify = true;
  const orv::RootResult c = orv::FindRoots(dip, 0.0, 1.0, proved);
  std::printf("certified: %zu root(s), %ld evaluations, status %s\n", c.roots.size(), c.evaluations,
              StatusName(c.status));
  for (const orv::Root& q : c.roots) std::printf("  %-10s [%.17g, %.17g]\n", KindName(q.kind), q.lower, q.upper);
  // A polynomial whose two roots 1.4e-5 apart the Sturm bisection merges at
  // its default division tolerance (it reports one, with success):
  // RealRoots proves both, on the polynomial of exactly these doubles.
  double mignotte[] = {1, 0, 0, 0, 0, 0, -200, 40, -2};  // x^8 - 2 (10x - 1)^2
  double range[] = {-2.0, 2.0}, sturm[8];
  const int ns = PolynomialSolversUnivariate::SturmBisectionSolve(mignotte, 8, range, sturm, 1e-14);
  std::printf("x^8 - 2 (10x - 1)^2 on [-2, 2]: SturmBisectionSolve reports %d root(s)\n", ns);
  const orv::RootResult rr = orv::RealRoots(mignotte, 8, -2.0, 2.0);
  std::printf("RealRoots: %zu root(s), %ld evaluations, status %s\n", rr.roots.size(), rr.evaluations,
              StatusName(rr.status));
  for (const orv::Root& q : rr.roots) std::printf("  %-10s [%.17g, %.17g]\n", KindName(q.kind), q.lower, q.upper);
  // What cannot be proved is said: the double root of (x - 1)^2 sin x is an
  // unresolved enclosure, the three simple roots are proved.
  Print("certified (x - 1)^2 sin x on [-4, 4]", orv::FindRoots(
                                                    [](auto x) {
                                                      using std::sin;
                                                      return (x - 1) * (x - 1) * sin(x);
                                                    },
                                                    -4.0, 4.0, proved));
}
