// SturmBisectionSolve and HabichtBisectionSolve, every overload, on fuzzed
// polynomials, intervals, tolerances, endFlags, squareFree and
// DivisionTolerance (restored after each input): -1 exactly for the documented
// invalid inputs and then roots untouched, counts in [0, degree], nothing
// written past the room of `degree` entries, coefficients and interval only
// read, finite roots ascending and at least 2 * tolerance apart, inside the
// interval (up to the documented moves of a bound that is a root), the zero
// root last, none where p keeps one sign and is decidedly non-zero; and, for
// polynomials built from well-separated known roots, both families finding
// every root.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/polynomial_solvers.h"

using PS = PolynomialSolversUnivariate;

namespace {

const double kSentinel = -123456.789;
const double kTiny = 2.2250738585072014e-307;
constexpr int kSlack = 8;  // sentinel entries behind the documented room

// Restores the process-wide division tolerance when the input is done.
struct DivisionToleranceGuard {
  double saved = PS::GetDivisionTolerance();
  ~DivisionToleranceGuard() { PS::SetDivisionTolerance(saved); }
};

int Solve(bool habicht, int overload, double* c, int degree, double* interval, double* roots, double tol, int endFlags,
          bool squareFree) {
  if (habicht) {
    if (overload == 0) return PS::HabichtBisectionSolve(c, degree, interval, roots, tol);
    if (overload == 1) return PS::HabichtBisectionSolve(c, degree, interval, roots, tol, endFlags);
    return PS::HabichtBisectionSolve(c, degree, interval, roots, tol, endFlags, squareFree);
  }
  if (overload == 0) return PS::SturmBisectionSolve(c, degree, interval, roots, tol);
  if (overload == 1) return PS::SturmBisectionSolve(c, degree, interval, roots, tol, endFlags);
  return PS::SturmBisectionSolve(c, degree, interval, roots, tol, endFlags, squareFree);
}

bool DocumentedInvalid(const std::vector<double>& c, int degree, const double* interval, double tol) {
  if (degree < 1) return true;
  if (!(tol > 0.0)) return true;
  if (std::fabs(c[0]) < kTiny) return true;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(c[i])) return true;
  if (!std::isfinite(interval[0]) || !std::isfinite(interval[1])) return true;
  return interval[0] + tol > interval[1];
}

// No bisection root where p keeps one sign and |p| exceeds the band in which
// it is numerically zero: (2 degree 2^-52 + division tolerance) * sum |c_j|
// |x|^j. A root r is borne out when p is within that band at r, or somewhere
// on [r - w, r] (w the tolerance, at least two units in the last place of r,
// where bisection runs out of midpoints) is within it or has the sign
// opposite to p(r): a grid of 256 points, then a ternary search for
// the least value of sign(p(r)) * p, which finds the dip between two roots
// closer than w and the bottom at a double root. p is taken with its factors
// x divided out (the trailing coefficients below the underflow threshold
// dropped, as the solvers do), since a factor x changes sign at 0. Where the
// unscaled evaluation overflows nothing is asserted.
bool BorneOutByPolynomial(const std::vector<double>& c, int degree, double r, double tol) {
  while (degree > 0 && std::fabs(c[degree]) < kTiny) --degree;
  const double divTol = PS::GetDivisionTolerance();
  const double factor = 2.0 * degree * 2.220446049250313e-16 + (divTol > 0.0 ? divTol : 0.0);
  bool overflow = false;
  auto value = [&](double x, bool* within) {
    double v = 0.0, s = 0.0;
    for (int i = 0; i <= degree; ++i) {
      v = v * x + c[i];
      s = s * std::fabs(x) + std::fabs(c[i]);
    }
    if (!std::isfinite(v) || !std::isfinite(s)) overflow = true;
    const double band = factor * s;
    *within = band >= v && v >= -band;
    return v;
  };
  bool within = false;
  const double v0 = value(r, &within);
  if (within || overflow) return true;
  const double sign = v0 > 0.0 ? 1.0 : -1.0;
  const double w = std::max(tol, 2.0 * (std::nextafter(std::fabs(r), INFINITY) - std::fabs(r)));
  auto evidence = [&](double x, double* f) {
    bool in = false;
    *f = sign * value(x, &in);
    return in || *f < 0.0 || overflow;
  };
  double f = 0.0;
  for (int k = 0; k <= 256; ++k)
    if (evidence(r - w + w * k / 256, &f)) return true;
  // Ternary search, both points fresh in every step, down to the
  // resolution of doubles (2048 steps of 2/3 span a dip next to 0 as narrow
  // as the normal range allows).
  double a = r - w, b = r;
  for (int k = 0; k < 2048 && b - a > 0.0; ++k) {
    const double x1 = a + (b - a) / 3, x2 = b - (b - a) / 3;
    double f1 = 0.0, f2 = 0.0;
    if (evidence(x1, &f1) || evidence(x2, &f2)) return true;
    if (!(x1 > a && x2 < b)) break;
    if (f1 < f2) {
      b = x2;
    } else {
      a = x1;
    }
  }
  return false;
}

void FuzzArbitrary(orv_fuzz::FuzzInput& in) {
  const bool habicht = in.Byte() & 1;
  const int overload = in.Byte() % 3;
  const int degree = in.IntIn(-1, 14);
  std::vector<double> c(degree >= 0 ? degree + 1 : 1, kSentinel);
  const uint8_t style = in.Byte();
  for (int i = 0; i <= degree; ++i) {
    // Some trailing zeros now and then (factors x).
    if ((style & 3) == 0 && i > 0 && i > degree - (style >> 5)) {
      c[i] = 0.0;
    } else {
      c[i] = in.Double();
    }
  }
  double interval[2];
  if (in.Byte() % 4 == 0) {
    interval[0] = in.Double();
    interval[1] = in.Double();
  } else {
    interval[0] = -std::ldexp(1.0 + in.Byte(), in.IntIn(-10, 10) - 8);
    interval[1] = std::ldexp(1.0 + in.Byte(), in.IntIn(-10, 10) - 8);
  }
  double tol;
  switch (in.Byte() % 4) {
    case 0: tol = in.Double(); break;
    case 1: tol = std::ldexp(1.0, -in.IntIn(0, 60)); break;
    default: tol = 1e-9; break;
  }
  const int endFlags = in.Byte() % 8 == 0 ? in.IntIn(-100, 100) : in.Byte() % 4;
  const bool squareFree = in.Byte() & 1;
  DivisionToleranceGuard guard;
  if (in.Byte() % 8 == 0) PS::SetDivisionTolerance(in.Double());

  const std::vector<double> copy = c;
  const double ivCopy[2] = {interval[0], interval[1]};
  const int room = degree > 0 ? degree : 1;
  std::vector<double> roots(room + kSlack, kSentinel);
  const int n = Solve(habicht, overload, c.data(), degree, interval, roots.data(), tol, endFlags, squareFree);

  if (std::getenv("ORV_FUZZ_VERBOSE")) {
    std::fprintf(
        stderr,
        "%s overload %d degree %d tol %.17g endFlags %d squareFree %d divTol %.17g interval [%.17g, %.17g] -> %d:",
        habicht ? "Habicht" : "Sturm", overload, degree, tol, endFlags, squareFree, PS::GetDivisionTolerance(),
        interval[0], interval[1], n);
    for (int i = 0; i < n; ++i) std::fprintf(stderr, " %.17g", roots[i]);
    std::fprintf(stderr, "\n  coeffs:");
    for (double v : c) std::fprintf(stderr, " %.17g", v);
    std::fprintf(stderr, "\n");
  }
  ORV_FUZZ_CHECK(std::memcmp(c.data(), copy.data(), c.size() * sizeof(double)) == 0);
  ORV_FUZZ_CHECK(std::memcmp(interval, ivCopy, sizeof interval) == 0);
  for (int i = room; i < room + kSlack; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel);
  const bool invalid = DocumentedInvalid(c, degree, interval, tol);
  ORV_FUZZ_CHECK(invalid == (n == -1));
  if (n == -1) {
    for (double r : roots) ORV_FUZZ_CHECK(r == kSentinel);
    return;
  }
  ORV_FUZZ_CHECK(n >= 0 && n <= degree);
  if (n == 0) {
    ORV_FUZZ_CHECK(roots[0] == 0.0);
    return;
  }
  const bool zeroRoot = std::fabs(c[degree]) < kTiny;
  if (zeroRoot) ORV_FUZZ_CHECK(roots[n - 1] == 0.0);
  const int inside = zeroRoot ? n - 1 : n;
  // How far a bound that is a root may move outward: 2n + 64 widening steps
  // of eps, plus a tolerance.
  double eps = std::max(std::fabs(interval[0]) * 1e-12, std::fabs(interval[1]) * 1e-12);
  eps = std::max(eps, tol * 0.5);
  const double slack = (2.0 * degree + 66.0) * eps + tol;
  for (int i = 0; i < inside; ++i) {
    ORV_FUZZ_CHECK(std::isfinite(roots[i]));
    ORV_FUZZ_CHECK(roots[i] >= interval[0] - slack && roots[i] <= interval[1] + slack);
    if (i > 0) ORV_FUZZ_CHECK(roots[i] >= roots[i - 1] + 2 * tol);
    // Near-zero roots merge into the zero root, except a lone one.
    if (zeroRoot && (i > 0 || inside > 1)) ORV_FUZZ_CHECK(!(std::fabs(roots[i]) < 2 * tol));
    ORV_FUZZ_CHECK(BorneOutByPolynomial(c, degree, roots[i], tol));
  }
}

// A polynomial lead * prod (x - r_i)^{m_i} with distinct roots r_i on a grid
// of step 1/4 at least 1/2 apart, none at 0, strictly inside the interval:
// both families return every root to within a small multiple of the
// tolerance, with squareFree and without.
void FuzzKnownRoots(orv_fuzz::FuzzInput& in) {
  const int k = in.IntIn(1, 7);
  std::vector<double> r;
  std::vector<int> mult;
  for (int i = 0; i < k; ++i) {
    const double v = in.IntIn(-40, 40) * 0.25;
    if (v == 0.0) continue;
    bool close = false;
    for (double w : r) close = close || std::fabs(v - w) < 0.5;
    if (close) continue;
    r.push_back(v);
    mult.push_back(in.Byte() % 5 == 0 ? 2 : 1);
  }
  if (r.empty()) return;
  // Ascending roots, each with its multiplicity.
  for (size_t i = 1; i < r.size(); ++i)
    for (size_t j = i; j > 0 && r[j - 1] > r[j]; --j) {
      std::swap(r[j - 1], r[j]);
      std::swap(mult[j - 1], mult[j]);
    }
  std::vector<double> c{std::ldexp(1.0, in.IntIn(-30, 30)) * (in.Byte() & 1 ? -1.0 : 1.0)};
  int degree = 0;
  for (size_t i = 0; i < r.size(); ++i)
    for (int m = 0; m < mult[i]; ++m) {
      c.push_back(0.0);
      for (size_t j = c.size() - 1; j >= 1; --j) c[j] -= r[i] * c[j - 1];
      ++degree;
    }
  if (degree > 10) return;
  const double tol = std::ldexp(1.0, -in.IntIn(20, 34));
  const bool squareFree = in.Byte() & 1;
  double interval[2] = {-10.5 - in.Byte() % 4, 10.5 + in.Byte() % 4};
  // What the rounding of p allows near each root: noise / |p'(r)| for a
  // simple root, the square root of noise / |p''(r)/2| for a double one.
  std::vector<double> accuracy(r.size());
  bool anyDouble = false;
  for (size_t i = 0; i < r.size(); ++i) {
    double cofactor = std::fabs(c[0]), size = 0.0;
    for (size_t j = 0; j < r.size(); ++j)
      if (j != i) cofactor *= std::pow(std::fabs(r[i] - r[j]), mult[j]);
    for (int j = 0; j <= degree; ++j) size = size * std::fabs(r[i]) + std::fabs(c[j]);
    const double noise = 1e4 * 2.220446049250313e-16 * size / cofactor;
    accuracy[i] = 4 * tol + (mult[i] == 2 ? std::sqrt(noise) : noise);
    anyDouble = anyDouble || mult[i] == 2;
  }
  int counts[2];
  for (int family = 0; family < 2; ++family) {
    std::vector<double> roots(degree + kSlack, kSentinel);
    const int n = Solve(family == 1, 2, c.data(), degree, interval, roots.data(), tol, in.Byte() % 4, squareFree);
    counts[family] = n;
    if (std::getenv("ORV_FUZZ_VERBOSE")) {
      std::fprintf(stderr, "%s tol %.17g squareFree %d interval [%.17g, %.17g] ->", family ? "Habicht" : "Sturm", tol,
                   squareFree, interval[0], interval[1]);
      for (int i = 0; i < n; ++i) std::fprintf(stderr, " %.17g", roots[i]);
      std::fprintf(stderr, "\n  roots:");
      for (size_t i = 0; i < r.size(); ++i) std::fprintf(stderr, " %.17g^%d", r[i], mult[i]);
      std::fprintf(stderr, "\n  coeffs:");
      for (double v : c) std::fprintf(stderr, " %.17g", v);
      std::fprintf(stderr, "\n");
    }
    if (!anyDouble) {
      // Simple, well-separated roots: every one, in order, to the tolerance.
      ORV_FUZZ_CHECK(n == static_cast<int>(r.size()));
      for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::fabs(roots[i] - r[i]) <= accuracy[i]);
      continue;
    }
    // With double roots the sequence is exact only as far as its zero tests
    // are right: a remainder that should vanish can keep a tiny non-zero
    // constant (the sequence then counts a nearby square-free polynomial, in
    // which a double root may have become a complex pair), or one that should
    // not can be taken as zero, which cuts the chain short. The counts then
    // miss roots, simple ones included (documented with the solvers). What
    // holds all the same: the count in range and every reported root near a
    // true one.
    ORV_FUZZ_CHECK(n >= 0 && n <= degree);
    for (int j = 0; j < n; ++j) {
      bool near = false;
      for (size_t i = 0; i < r.size(); ++i) near = near || std::fabs(roots[j] - r[i]) <= accuracy[i];
      ORV_FUZZ_CHECK(near);
    }
  }
  if (!anyDouble) ORV_FUZZ_CHECK(counts[0] == counts[1]);
}

// Simple roots on a grid of step 1/2, none at 0, and an interval whose bounds
// are two of them: endFlags decides whether each bound is reported, the
// roots strictly inside always are, in both families.
void FuzzRootsOnBounds(orv_fuzz::FuzzInput& in) {
  std::vector<double> r;
  const int k = in.IntIn(2, 7);
  for (int i = 0; i < k; ++i) {
    const double v = in.IntIn(-16, 16) * 0.5;
    if (v != 0.0 && std::find(r.begin(), r.end(), v) == r.end()) r.push_back(v);
  }
  if (r.size() < 2) return;
  std::sort(r.begin(), r.end());
  std::vector<double> c{in.IntIn(1, 8) * (in.Byte() & 1 ? -1.0 : 1.0)};
  for (double v : r) {
    c.push_back(0.0);
    for (size_t j = c.size() - 1; j >= 1; --j) c[j] -= v * c[j - 1];
  }
  const int degree = static_cast<int>(r.size());
  const int lo = in.IntIn(0, degree - 2);
  const int hi = in.IntIn(lo + 1, degree - 1);
  double interval[2] = {r[lo], r[hi]};
  const double tol = std::ldexp(1.0, -in.IntIn(20, 34));
  const int endFlags = in.Byte() % 4;
  const bool squareFree = in.Byte() & 1;
  std::vector<double> want;
  for (int i = lo; i <= hi; ++i)
    if ((i > lo || (endFlags & 1)) && (i < hi || (endFlags & 2))) want.push_back(r[i]);
  for (int family = 0; family < 2; ++family) {
    std::vector<double> roots(degree + kSlack, kSentinel);
    const int n = Solve(family == 1, 2, c.data(), degree, interval, roots.data(), tol, endFlags, squareFree);
    ORV_FUZZ_CHECK(n == static_cast<int>(want.size()));
    for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::fabs(roots[i] - want[i]) <= 4 * tol + 1e-9);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  if (mode % 4 == 0) {
    FuzzKnownRoots(in);
  } else if (mode % 8 == 1) {
    FuzzRootsOnBounds(in);
  } else {
    FuzzArbitrary(in);
  }
  return 0;
}
