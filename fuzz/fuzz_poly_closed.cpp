// The closed forms (SolveLinear, SolveQuadratic, SolveCubic in all forms) and
// the monic solvers (TartagliaCardanSolve, FerrariSolve) on fuzzed
// coefficients: status codes and counts in range, outputs a path does not
// write left as they were, nothing written past the stated room, coefficients
// only read, the pointer records agreeing with the scalar forms, finite roots
// for moderate input, and the roots of polynomials built from known roots:
// integer roots, roots spread over many magnitudes (each to 1e-10 relative),
// and complex pairs the rounded coefficients decide (never written as two
// real roots, by the cubic and quartic solvers and by solveQuartic).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz_input.h"
#include "orv/polynomial_solvers.h"
#include "orv/rpoly.h"

using PS = PolynomialSolversUnivariate;

namespace {

const double kSentinel = -123456.789;
const int kIntSentinel = -77;

bool Moderate(const double* c, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e6 || (c[i] != 0 && std::fabs(c[i]) < 1e-6)) return false;
  return true;
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// |value| relative to the sum of the magnitudes of the terms of a*x^2 + b*x + c
// (or the cubic), small when x is a root up to rounding.
double RelResidual(const double* c, int degree, double x) {
  double v = 0.0, scale = 0.0, ax = std::fabs(x);
  for (int i = 0; i <= degree; ++i) {
    v = v * x + c[i];
    scale = scale * ax + std::fabs(c[i]);
  }
  return scale > 0.0 ? std::fabs(v) / scale : std::fabs(v);
}

void FuzzLinear(orv_fuzz::FuzzInput& in) {
  const double a = in.Double(), b = in.Double();
  double x = kSentinel;
  int count = kIntSentinel;
  const int r = PS::SolveLinear(a, b, &x, &count);
  ORV_FUZZ_CHECK(r >= -1 && r <= 1);
  if (r == 1) {
    ORV_FUZZ_CHECK(count == 1 && Same(x, -(b / a)));
  } else {
    ORV_FUZZ_CHECK(count == 0 && x == kSentinel && a == 0.0);
    ORV_FUZZ_CHECK(r == (b == 0.0 ? -1 : 0));
  }
  const double* rec = PS::SolveLinear(a, b);
  ORV_FUZZ_CHECK(rec == PS::SolveLinear(a, b));
  ORV_FUZZ_CHECK(rec[0] == count && rec[2] == r);
  ORV_FUZZ_CHECK(r == 1 ? Same(rec[1], x) : rec[1] == 0.0);
}

void FuzzQuadratic(orv_fuzz::FuzzInput& in) {
  double c[3];
  for (double& v : c) v = in.Double();
  const double a = c[0], b = c[1], cc = c[2];
  // Scalar form.
  double x1 = kSentinel, x2 = kSentinel;
  int count = kIntSentinel;
  const int r = PS::SolveQuadratic(a, b, cc, &x1, &x2, &count);
  ORV_FUZZ_CHECK(r >= -2 && r <= 2);
  if (r <= 0) ORV_FUZZ_CHECK(count == 0 && x1 == kSentinel && x2 == kSentinel);
  if (r > 0) ORV_FUZZ_CHECK(count == r);
  if (r == -2) ORV_FUZZ_CHECK(a != 0.0);
  if (r == -1) ORV_FUZZ_CHECK(a == 0.0 && b == 0.0 && cc == 0.0);
  if (a == 0.0 && r == 1) ORV_FUZZ_CHECK(x2 == kSentinel);
  if (a != 0.0 && r > 0) {
    ORV_FUZZ_CHECK(x2 != kSentinel);
    ORV_FUZZ_CHECK((r == 1) == (x1 == x2));
  }
  if (r > 0 && Moderate(c, 3)) {
    ORV_FUZZ_CHECK(std::isfinite(x1));
    ORV_FUZZ_CHECK(RelResidual(c, 2, x1) <= 1e-9);
    if (a != 0.0) {
      ORV_FUZZ_CHECK(std::isfinite(x2));
      ORV_FUZZ_CHECK(RelResidual(c, 2, x2) <= 1e-9);
    }
  }
  // Pointer form: the same results in a stable record.
  const double* rec = PS::SolveQuadratic(a, b, cc);
  ORV_FUZZ_CHECK(rec == PS::SolveQuadratic(a, b, cc));
  ORV_FUZZ_CHECK(rec[0] == count && rec[3] == r);
  ORV_FUZZ_CHECK(x1 == kSentinel ? rec[1] == 0.0 : Same(rec[1], x1));
  ORV_FUZZ_CHECK(x2 == kSentinel ? rec[2] == 0.0 : Same(rec[2], x2));

  // Array form: room for 2, sentinels behind it.
  double copy[3] = {c[0], c[1], c[2]};
  double roots[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
  int mult[4] = {kIntSentinel, kIntSentinel, kIntSentinel, kIntSentinel};
  const int n = PS::SolveQuadratic(copy, roots, mult);
  ORV_FUZZ_CHECK(std::memcmp(copy, c, sizeof c) == 0);
  ORV_FUZZ_CHECK(n >= -1 && n <= 2);
  for (int i = n < 0 ? 0 : n; i < 4; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel && mult[i] == kIntSentinel);
  if (n == -1) ORV_FUZZ_CHECK(a == 0.0 && b == 0.0 && cc == 0.0);
  if (n == 1) ORV_FUZZ_CHECK(mult[0] == (a == 0.0 ? 1 : 2));
  if (n == 2) {
    ORV_FUZZ_CHECK(mult[0] == 1 && mult[1] == 1);
    if (a > 0.0 && Moderate(c, 3)) ORV_FUZZ_CHECK(roots[0] <= roots[1]);
  }
  if (n > 0 && Moderate(c, 3))
    for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::isfinite(roots[i]));
}

void FuzzCubic(orv_fuzz::FuzzInput& in) {
  double c[4];
  for (double& v : c) v = in.Double();
  double x1 = kSentinel, x2 = kSentinel, x3 = kSentinel;
  int count = kIntSentinel;
  const int r = PS::SolveCubic(c[0], c[1], c[2], c[3], &x1, &x2, &x3, &count);
  ORV_FUZZ_CHECK(r >= -3 && r <= 3);
  if (c[0] == 0.0) {
    ORV_FUZZ_CHECK(x3 == kSentinel && r != -3 && r != 3);
    double q1 = kSentinel, q2 = kSentinel;
    int qc = kIntSentinel;
    ORV_FUZZ_CHECK(PS::SolveQuadratic(c[1], c[2], c[3], &q1, &q2, &qc) == r);
    ORV_FUZZ_CHECK(qc == count && Same(q1, x1) && Same(q2, x2));
  } else {
    ORV_FUZZ_CHECK(r == -3 || r >= 1);
    ORV_FUZZ_CHECK(count == (r == -3 ? 1 : r));
    ORV_FUZZ_CHECK(x1 != kSentinel && x2 != kSentinel && x3 != kSentinel);
    // The first count outputs are distinct (NaNs aside).
    if (r >= 2) ORV_FUZZ_CHECK(!(x1 == x2));
    if (r == 3) ORV_FUZZ_CHECK(!(x1 == x3) && !(x2 == x3));
    // Finite roots for moderate input. (Their accuracy is checked on cubics
    // built from known roots: a residual test on arbitrary cubics cannot tell
    // the cancellation of the shift by b / (3a) from a fault.)
    if (Moderate(c, 4)) ORV_FUZZ_CHECK(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(x3));
  }
  const double* rec = PS::SolveCubic(c[0], c[1], c[2], c[3]);
  ORV_FUZZ_CHECK(rec == PS::SolveCubic(c[0], c[1], c[2], c[3]));
  ORV_FUZZ_CHECK(rec[0] == count && rec[4] == r);
  ORV_FUZZ_CHECK(x1 == kSentinel ? rec[1] == 0.0 : Same(rec[1], x1));
  ORV_FUZZ_CHECK(x2 == kSentinel ? rec[2] == 0.0 : Same(rec[2], x2));
  ORV_FUZZ_CHECK(x3 == kSentinel ? rec[3] == 0.0 : Same(rec[3], x3));
}

// A cubic from three distinct integer roots at least 1 apart: SolveCubic
// finds all three.
void FuzzCubicKnownRoots(orv_fuzz::FuzzInput& in) {
  int k[3];
  for (int& v : k) v = in.IntIn(-30, 30);
  std::sort(k, k + 3);
  if (k[0] == k[1] || k[1] == k[2]) return;
  const double lead = std::ldexp(1.0 + in.IntIn(0, 1023) / 1024.0, in.IntIn(-20, 20)) * (in.Byte() & 1 ? -1 : 1);
  const double r1 = k[0], r2 = k[1], r3 = k[2];
  const double b = -(r1 + r2 + r3), cc = r1 * r2 + r1 * r3 + r2 * r3, d = -(r1 * r2 * r3);
  double x[3];
  int count = 0;
  const int r = PS::SolveCubic(lead, lead * b, lead * cc, lead * d, &x[0], &x[1], &x[2], &count);
  ORV_FUZZ_CHECK(r == 3);
  std::sort(x, x + 3);
  for (int i = 0; i < 3; ++i) ORV_FUZZ_CHECK(std::fabs(x[i] - k[i]) <= 1e-6 * (1.0 + std::fabs(k[i])));
}

void FuzzTartaglia(orv_fuzz::FuzzInput& in, double tol) {
  double c[3];
  for (double& v : c) v = in.Double();
  double copy[3] = {c[0], c[1], c[2]};
  double roots[6];
  int mult[6];
  for (int i = 0; i < 6; ++i) {
    roots[i] = kSentinel;
    mult[i] = kIntSentinel;
  }
  const int n = PS::TartagliaCardanSolve(copy, roots, mult, tol);
  ORV_FUZZ_CHECK(std::memcmp(copy, c, sizeof c) == 0);
  ORV_FUZZ_CHECK(n >= 1 && n <= 3);
  for (int i = n; i < 6; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel && mult[i] == kIntSentinel);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    ORV_FUZZ_CHECK(mult[i] >= 1 && mult[i] <= 3);
    total += mult[i];
  }
  ORV_FUZZ_CHECK(total <= 3);
  // A negative or NaN tolerance makes the branch tests inconsistent (documented).
  if (Moderate(c, 3) && tol >= 0.0 && std::isfinite(tol))
    for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::isfinite(roots[i]));
}

void FuzzFerrari(orv_fuzz::FuzzInput& in, double tol) {
  double c[4];
  for (double& v : c) v = in.Double();
  double copy[4] = {c[0], c[1], c[2], c[3]};
  double roots[7];
  int mult[7];
  for (int i = 0; i < 7; ++i) {
    roots[i] = kSentinel;
    mult[i] = kIntSentinel;
  }
  const int n = PS::FerrariSolve(copy, roots, mult, tol);
  ORV_FUZZ_CHECK(std::memcmp(copy, c, sizeof c) == 0);
  // A negative or NaN tolerance is rejected with -1 and nothing written.
  if (!(tol >= 0.0)) {
    ORV_FUZZ_CHECK(n == -1);
    for (int i = 0; i < 7; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel && mult[i] == kIntSentinel);
    return;
  }
  ORV_FUZZ_CHECK(n >= 0 && n <= 4);
  // The entries between the count and the room of 4 serve as scratch.
  for (int i = 4; i < 7; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel && mult[i] == kIntSentinel);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    // No root that is not finite, whatever the input.
    ORV_FUZZ_CHECK(std::isfinite(roots[i]));
    ORV_FUZZ_CHECK(mult[i] >= 1 && mult[i] <= 4);
    total += mult[i];
  }
  ORV_FUZZ_CHECK(total <= 4);
  // The resolvent path sorts its roots.
  auto within = [tol](double v) { return tol >= v && v >= -tol; };
  const double a2 = c[0] * c[0] * 0.125;
  const double q = (a2 - c[1] * 0.5) * c[0] + c[2];
  if (!within(c[3]) && !(within(c[0]) && within(c[2])) && !within(q))
    for (int i = 1; i < n; ++i) ORV_FUZZ_CHECK(roots[i - 1] <= roots[i]);
}

// A quartic from four distinct integer roots: FerrariSolve finds all four.
void FuzzFerrariKnownRoots(orv_fuzz::FuzzInput& in) {
  int k[4];
  for (int& v : k) v = in.IntIn(-12, 12);
  std::sort(k, k + 4);
  if (k[0] == k[1] || k[1] == k[2] || k[2] == k[3]) return;
  double p[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
  for (int j = 0; j < 4; ++j)
    for (int i = j + 1; i >= 1; --i) p[i] -= k[j] * p[i - 1];
  double c[4] = {p[1], p[2], p[3], p[4]};
  double roots[4];
  int mult[4];
  const int n = PS::FerrariSolve(c, roots, mult, 1e-9);
  ORV_FUZZ_CHECK(n == 4);
  std::sort(roots, roots + 4);
  for (int i = 0; i < 4; ++i) {
    ORV_FUZZ_CHECK(mult[i] == 1);
    ORV_FUZZ_CHECK(std::fabs(roots[i] - k[i]) <= 1e-5 * (1.0 + std::fabs(k[i])));
  }
}

// A signed magnitude 10^e with e in [lo, hi] (a fraction of a decade apart).
double SpreadValue(orv_fuzz::FuzzInput& in, int lo, int hi) {
  const double e = lo + (hi - lo) * (in.IntIn(0, 1 << 16) / 65536.0);
  return std::pow(10.0, e) * (in.Byte() & 1 ? -1.0 : 1.0);
}

// |x - want| within `rel` of |want|, NaN never within.
bool Close(double x, double want, double rel) {
  const double d = std::fabs(x - want);
  return d <= rel * std::fabs(want);
}

// Cubics and quartics from real roots whose magnitudes lie decades apart
// (at least 10^1.5 between neighbours, so every root is well conditioned):
// every solver gives the right count, each root to 1e-10 relative.
void FuzzSpreadKnownRoots(orv_fuzz::FuzzInput& in) {
  double r[4];
  int e = in.IntIn(-9, 0);
  for (double& v : r) {
    v = SpreadValue(in, e, e + 1);
    e += 2 + in.IntIn(0, 2);
  }
  const int degree = 3 + (in.Byte() & 1);
  double p[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
  for (int j = 0; j < degree; ++j)
    for (int i = j + 1; i >= 1; --i) p[i] -= r[j] * p[i - 1];
  auto matches = [&](const double* got, int n) {
    if (n != degree) return false;
    for (int j = 0; j < degree; ++j) {
      int hits = 0;
      for (int i = 0; i < n; ++i) hits += Close(got[i], r[j], 1e-10);
      if (hits != 1) return false;
    }
    return true;
  };
  double roots[4];
  int mult[4];
  if (degree == 3) {
    double x[3];
    int count = 0;
    ORV_FUZZ_CHECK(PS::SolveCubic(p[0], p[1], p[2], p[3], &x[0], &x[1], &x[2], &count) == 3);
    ORV_FUZZ_CHECK(matches(x, 3));
    double c[3] = {p[1], p[2], p[3]};
    // Tolerance 0: the coefficients of the smallest roots are themselves tiny.
    const int n = PS::TartagliaCardanSolve(c, roots, mult, 0.0);
    ORV_FUZZ_CHECK(matches(roots, n));
    ORV_FUZZ_CHECK(matches(roots, orv::solveQuartic(0.0, p[0], p[1], p[2], p[3], 0.0, roots)));
  } else {
    double c[4] = {p[1], p[2], p[3], p[4]};
    const int n = PS::FerrariSolve(c, roots, mult, 0.0);
    ORV_FUZZ_CHECK(matches(roots, n));
    // -1: the search failed to converge (documented), nothing written to judge.
    const int q = orv::solveQuartic(p[0], p[1], p[2], p[3], p[4], 0.0, roots);
    ORV_FUZZ_CHECK(q == -1 || matches(roots, q));
  }
}

// One or two real roots with a complex pair re +- i im, im at least 1e-3 of
// |re + i im|: the rounded coefficients decide the pair by a wide margin, so
// no solver may write it as real roots, and the real roots are all found.
void FuzzComplexPairKnown(orv_fuzz::FuzzInput& in) {
  const double re = SpreadValue(in, -3, 3);
  const double im = std::fabs(re) * std::pow(10.0, -3.0 + 3.0 * (in.IntIn(0, 1 << 16) / 65536.0));
  const int nreal = 1 + (in.Byte() & 1);
  double real[2];
  for (double& v : real) v = SpreadValue(in, -6, 6);
  if (nreal == 2 && !(std::fabs(real[0] - real[1]) > 1e-3 * std::fabs(real[0]))) return;
  // Real roots close to the pair would share its cluster.
  for (int j = 0; j < nreal; ++j)
    if (!(std::hypot(real[j] - re, im) > 1e-2 * std::fmax(std::fabs(real[j]), std::hypot(re, im)))) return;
  // (x^2 - 2 re x + re^2 + im^2) times the real factors.
  double p[5] = {1.0, -2.0 * re, re * re + im * im, 0.0, 0.0};
  for (int j = 0; j < nreal; ++j)
    for (int i = j + 3; i >= 1; --i) p[i] -= real[j] * p[i - 1];
  auto matches = [&](const double* got, int n) {
    if (n != nreal) return false;
    for (int j = 0; j < nreal; ++j) {
      int hits = 0;
      for (int i = 0; i < n; ++i) hits += Close(got[i], real[j], 1e-6);
      if (hits != 1) return false;
    }
    return true;
  };
  double roots[4];
  int mult[4];
  if (nreal == 1) {
    double x[3];
    int count = 0;
    ORV_FUZZ_CHECK(PS::SolveCubic(p[0], p[1], p[2], p[3], &x[0], &x[1], &x[2], &count) == -3);
    ORV_FUZZ_CHECK(Close(x[0], real[0], 1e-6));
    double c[3] = {p[1], p[2], p[3]};
    ORV_FUZZ_CHECK(matches(roots, PS::TartagliaCardanSolve(c, roots, mult, 0.0)));
    ORV_FUZZ_CHECK(matches(roots, orv::solveQuartic(0.0, p[0], p[1], p[2], p[3], 0.0, roots)));
  } else {
    double c[4] = {p[1], p[2], p[3], p[4]};
    ORV_FUZZ_CHECK(matches(roots, PS::FerrariSolve(c, roots, mult, 0.0)));
    // -1: the search failed to converge (documented), nothing written to judge.
    const int q = orv::solveQuartic(p[0], p[1], p[2], p[3], p[4], 0.0, roots);
    ORV_FUZZ_CHECK(q == -1 || matches(roots, q));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  const uint8_t which = in.Byte();
  double tol = 1e-9;
  switch (in.Byte() % 4) {
    case 0: tol = in.Double(); break;
    case 1: tol = std::ldexp(1.0, -in.IntIn(0, 60)); break;
    default: break;
  }
  switch (which % 10) {
    case 0: FuzzLinear(in); break;
    case 1: FuzzQuadratic(in); break;
    case 2: FuzzCubic(in); break;
    case 3: FuzzCubicKnownRoots(in); break;
    case 4: FuzzTartaglia(in, tol); break;
    case 5: FuzzFerrari(in, tol); break;
    case 6: FuzzFerrariKnownRoots(in); break;
    case 7: FuzzSpreadKnownRoots(in); break;
    case 8: FuzzComplexPairKnown(in); break;
    default:
      FuzzQuadratic(in);
      FuzzCubic(in);
      FuzzTartaglia(in, tol);
      FuzzFerrari(in, tol);
      break;
  }
  return 0;
}
