// FindRoots driven by fuzzed functions, intervals and options: products of
// linear factors (known simple roots), sums of sines, a zero stretch, a pole,
// a NaN region, with a callable that may throw at a fuzzed evaluation.
//
// Checked beyond "no crash":
// - InvalidInput exactly for invalid arguments, then no call and no roots;
// - evaluations equal the calls made and stay within the budget;
// - roots ascending, lower <= upper, disjoint, inside [a, b];
// - after a throw, status Aborted and no further call; BudgetExhausted
//   lists an Unresolved piece;
// - for known roots at least 3 % of the interval apart (and off its ends),
//   with the default options: every root found within 1e-6 of the width or
//   inside an Unresolved piece, and no point root away from them. (Closer
//   clusters can hide a pair of roots in a wiggle far below the accuracy
//   the splitting asks of its model: the header does not promise those.)
// - certified: only Crossing and Unresolved pieces; for the product, every
//   root inside a reported piece and exactly one root, a simple one, in each
//   Crossing, at any spacing.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "fuzz_input.h"
#include "orv/roots.h"

namespace {

double Tolerance(orv_fuzz::FuzzInput& in) {
  const uint8_t sel = in.Byte();
  switch (sel % 8) {
    case 0:
    case 1:
    case 2: return 0.0;
    case 3: return in.Double();
    default: return std::pow(10.0, -static_cast<double>(in.Byte() % 16));
  }
}

struct Thrown {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const int kind = in.Byte() % 5;
  const bool plainInterval = in.Byte() % 4 != 0;
  double a = plainInterval ? -static_cast<double>(1 + in.Byte() % 8) : in.Double();
  double b = plainInterval ? static_cast<double>(1 + in.Byte() % 8) : in.Double();
  const bool defaults = in.Byte() % 2 == 0;
  orv::RootOptions o;
  if (!defaults) {
    o.xTol = Tolerance(in);
    o.fTol = Tolerance(in);
    const uint8_t bsel = in.Byte();
    o.maxEvaluations = bsel % 4 == 0 ? 1000000 : static_cast<long>(in.IntIn(-2, 3000));
  }
  o.certify = in.Byte() % 3 == 0;
  const int throwAt = in.Byte() % 4 == 0 ? in.IntIn(1, 400) : 0;

  std::vector<double> roots;  // kind 0: simple roots of the product
  const int n = 1 + in.Byte() % 12;
  for (int i = 0; i < n; ++i) roots.push_back(plainInterval ? in.IntIn(-8000, 8000) / 1000.0 : in.Double());
  const double p1 = in.Double(), p2 = in.Double();

  long calls = 0, callsAfterThrow = 0;
  bool thrown = false;
  auto f = [&](auto x) {
    using std::sin;
    using std::sqrt;
    if (thrown) ++callsAfterThrow;
    if (++calls == throwAt) {
      thrown = true;
      throw Thrown{};
    }
    decltype(x) v = 1.0;
    switch (kind) {
      case 0:
        for (double r : roots) v = v * (x - r);
        break;
      case 1:
        v = 0.0;
        for (size_t i = 0; i + 1 < roots.size(); i += 2) v = v + roots[i] * sin(roots[i + 1] * x + p1);
        break;
      case 2: {
        using std::max;
        using std::min;
        v = max(x - p1, 0.0) + min(x - p1 + std::fabs(p2), 0.0);
        break;
      }
      case 3: v = 1 / (x - p1) + p2; break;
      default: v = sqrt(x - p1) - std::fabs(p2); break;
    }
    return v;
  };
  const orv::RootResult r = orv::FindRoots(f, a, b, o);

  const bool valid = std::isfinite(a) && std::isfinite(b) && a < b && o.xTol >= 0 && o.fTol >= 0 &&
                     !std::isinf(o.xTol) && !std::isinf(o.fTol) && o.maxEvaluations > 0;
  ORV_FUZZ_CHECK((r.status == orv::RootStatus::InvalidInput) == !valid);
  if (!valid) {
    ORV_FUZZ_CHECK(r.roots.empty() && r.evaluations == 0 && calls == 0);
    return 0;
  }
  ORV_FUZZ_CHECK(r.evaluations == calls);
  ORV_FUZZ_CHECK(r.evaluations <= o.maxEvaluations);
  ORV_FUZZ_CHECK(callsAfterThrow == 0);
  ORV_FUZZ_CHECK(thrown == (r.status == orv::RootStatus::Aborted));
  bool unresolved = false;
  for (size_t i = 0; i < r.roots.size(); ++i) {
    const orv::Root& q = r.roots[i];
    ORV_FUZZ_CHECK(q.lower <= q.upper && q.lower >= a && q.upper <= b);
    if (i > 0) ORV_FUZZ_CHECK(r.roots[i - 1].upper < q.lower);
    unresolved = unresolved || q.kind == orv::RootKind::Unresolved;
  }
  if (r.status != orv::RootStatus::Ok) ORV_FUZZ_CHECK(unresolved);

  // Certified: only Crossing and Unresolved; for the product of linear
  // factors, whatever the spacing and the status, every root in [a, b] lies
  // in a reported piece (the rest is proved root-free) and a Crossing holds
  // exactly one root, a simple one.
  if (o.certify) {
    for (const orv::Root& q : r.roots)
      ORV_FUZZ_CHECK(q.kind == orv::RootKind::Crossing || q.kind == orv::RootKind::Unresolved);
    if (kind == 0) {  // whatever the status: the pieces not proved are Unresolved
      for (double z : roots) {
        if (!(z >= a && z <= b)) continue;
        bool covered = false;
        for (const orv::Root& q : r.roots) covered = covered || (q.lower <= z && z <= q.upper);
        ORV_FUZZ_CHECK(covered);
      }
      for (const orv::Root& q : r.roots) {
        if (q.kind != orv::RootKind::Crossing) continue;
        int held = 0;
        for (double z : roots) held += q.lower <= z && z <= q.upper;
        ORV_FUZZ_CHECK(held == 1);
      }
    }
  }

  // Known simple roots, well apart and off the ends.
  if (kind == 0 && defaults && !thrown && plainInterval) {
    std::vector<double> inside;
    for (double z : roots)
      if (z > a && z < b) inside.push_back(z);
    const double w = b - a;
    bool apart = true;
    for (double z : roots) apart = apart && std::fabs(z - a) > 1e-3 * w && std::fabs(z - b) > 1e-3 * w;
    for (size_t i = 0; i < roots.size(); ++i)
      for (size_t j = i + 1; j < roots.size(); ++j) apart = apart && std::fabs(roots[i] - roots[j]) > 0.03 * w;
    if (apart) {
      const double tol = 1e-6 * w;
      for (double z : inside) {
        bool covered = false;
        for (const orv::Root& q : r.roots) covered = covered || (q.lower - tol <= z && z <= q.upper + tol);
        ORV_FUZZ_CHECK(covered);
      }
      for (const orv::Root& q : r.roots) {
        if (q.kind == orv::RootKind::Unresolved) continue;
        bool known = false;
        for (double z : inside) known = known || std::fabs(q.lower - z) <= tol;
        ORV_FUZZ_CHECK(known);
      }
    }
  }
  return 0;
}
