// Driver of the Jenkins-Traub search and the exported rpoly.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/constants.h"
#include "common/degree.h"
#include "orv/rpoly.h"
#include "rpoly/jenkins_traub.h"

namespace orv {

namespace {

using constants::kEpsilon;
using constants::kFloatMax;
using constants::kFloatMinNormal;
using constants::kFloatMinNormalOverEpsilon;
using constants::kShiftRotation;

// Multiplies p by a power of two that brings its coefficients towards the
// middle of the exponent range when they are very large or very small. A power
// of two is exact, so the zeros are unchanged and nothing is undone later.
template <typename Count>
void ScalePolynomial(double* p, Count count) {
  const int nn = count.n;
  double maxMag = 0.0;
  double minMag = kFloatMax;
  for (int i = 0; i < nn; ++i) {
    const double x = std::fabs(p[i]);
    if (x > maxMag) maxMag = x;
    if (x != 0.0 && x < minMag) minMag = x;
  }
  double sc = kFloatMinNormalOverEpsilon / minMag;
  const bool scale = (sc <= 1.0 && maxMag >= 10.0) || (sc > 1.0 && kFloatMax / sc >= maxMag);
  if (!scale) return;
  if (sc == 0.0) sc = kFloatMinNormal;
  // sc lies between about 2^-202 and 2^1000 here, so l fits an int.
  const int l = static_cast<int>(std::log(sc) / std::log(2.0) + 0.5);
  const double factor = std::ldexp(1.0, l);
  if (factor != 1.0)
    for (int i = 0; i < nn; ++i) p[i] = factor * p[i];
}

// Lower bound on the moduli of the zeros of p (degree n >= 1, p[n] the
// constant term): the positive zero of the Cauchy polynomial
// |p[0]| z^n + ... + |p[n-1]| z - |p[n]|, found roughly from above and then
// by Newton's method to 0.5 %.
// Cap on the Newton steps of the bound; see ZeroModulusBound.
constexpr int kBoundNewtonSteps = 100;

template <typename Degree>
double ZeroModulusBound(const double* p, Degree degree) {
  const int n = degree.n;
  double pt[kJenkinsTraubMaxDegree + 1];
  for (int i = 0; i < n; ++i) pt[i] = std::fabs(p[i]);
  pt[n] = -std::fabs(p[n]);
  // Start at the geometric mean of the zeros' moduli, or at the Newton step
  // from the origin when that is closer; the Cauchy polynomial is not negative
  // at either.
  double x = std::exp((std::log(-pt[n]) - std::log(pt[0])) / n);
  if (pt[n - 1] != 0.0) {
    const double xm = -pt[n] / pt[n - 1];
    if (xm < x) x = xm;
  }
  // Step down by factors of ten while the Cauchy polynomial stays positive.
  // The loop ends: x shrinks towards 0, where the polynomial is -|p[n]| <= 0,
  // and a NaN value is not positive.
  for (;;) {
    const double xm = x * 0.1;
    double ff = pt[0];
    for (int i = 1; i <= n; ++i) ff = ff * xm + pt[i];
    if (!(ff > 0.0)) break;
    x = xm;
  }
  // Newton's method from the right of the zero of a polynomial that is
  // increasing and convex on z > 0: the iterates decrease monotonically.
  // Among subnormal numbers rounding can break that: with a constant term of
  // 2^-1074 a step can land on 0 and the next one back on 2^-1074, forever.
  // A step that would leave the positive axis ends the iteration at the last
  // positive iterate, and the count is capped far above what the quadratic
  // convergence from within a factor of ten ever needs.
  double dx = x;
  for (int iter = 0; iter < kBoundNewtonSteps && std::fabs(dx / x) > 0.005; ++iter) {
    double ff = pt[0];
    double df = ff;
    for (int i = 1; i < n; ++i) {
      ff = ff * x + pt[i];
      df = df * x + ff;
    }
    ff = ff * x + pt[n];
    dx = ff / df;
    const double next = x - dx;
    if (!(next > 0.0)) break;
    x = next;
  }
  return x;
}

// One round of the search on the current polynomial p of degree n >= 3 (in
// s.p): scaling, the zero-modulus bound, the first stage and up to 20 shifts
// of the second and third stages. Returns the number of zeros found (0, 1 or
// 2), left in s as FixedShiftStage leaves them. xx, yy carry the turning
// shift direction from round to round.
template <typename Degree>
int FindZeros(JenkinsTraubState& s, Degree degree, double* savedK, double cosr, double sinr, double& xx, double& yy) {
  const int n = degree.n;
  const int nn = n + 1;
  ScalePolynomial(s.p, Succ(degree));
  const double bnd = ZeroModulusBound(s.p, degree);

  // First stage, without shift: start from the derivative scaled to the
  // leading coefficient of p and take five steps of the no-shift recurrence,
  // which emphasises the zeros of smallest modulus.
  s.n = n;
  s.nn = nn;
  s.k[0] = s.p[0];
  for (int i = 1; i < n; ++i) s.k[i] = static_cast<double>(n - i) * s.p[i] / n;
  const double aa = s.p[n];
  const double bb = s.p[n - 1];
  bool zerok = s.k[n - 1] == 0.0;
  for (int step = 0; step < 5; ++step) {
    if (!zerok) {
      // Scaled recurrence.
      const double t = -aa / s.k[n - 1];
      for (int i = n - 1; i >= 1; --i) s.k[i] = t * s.k[i - 1] + s.p[i];
      s.k[0] = s.p[0];
      zerok = std::fabs(s.k[n - 1]) <= std::fabs(bb) * kEpsilon * 10.0;
    } else {
      // k(0) is (nearly) zero: unscaled recurrence, a plain shift.
      for (int i = n - 1; i >= 1; --i) s.k[i] = s.k[i - 1];
      s.k[0] = 0.0;
      // Exact test: the unscaled recurrence continues only on a true zero.
      zerok = s.k[n - 1] == 0.0;
    }
  }
  for (int i = 0; i < n; ++i) savedK[i] = s.k[i];

  // Second and third stages: up to 20 shifts on the circle of radius bnd,
  // the c-th one allowing 20 c fixed-shift steps.
  int nz = 0;
  for (int c = 1; c <= 20; ++c) {
    const double xxx = xx * cosr - yy * sinr;
    yy = xx * sinr + yy * cosr;
    xx = xxx;
    const double sr = bnd * xx;
    // The shift quadratic's constant term is the bound itself.
    nz = FixedShiftStage(s, 20 * c, sr, bnd);
    if (nz > 0) break;
    for (int i = 0; i < n; ++i) s.k[i] = savedK[i];
  }
  return nz;
}

// Exponent range of normal doubles, as std::ilogb reports it.
constexpr int kMinNormalExponent = -1022;
constexpr int kMaxExponent = 1023;
// Attempts of the search in all: p as given, then (see JenkinsTraubSolve) the
// exactly rescaled polynomial from the usual starting direction and from
// directions turned by kRestartTurn radians each (not a multiple of the
// 94-degree turn, so a restart's shifts do not repeat earlier ones).
constexpr int kSearchAttempts = 6;
constexpr double kRestartTurn = 0.7;

// Rounding unit 2^-53 of the error bound of Horner's rule, its safety factor
// (covering the rounding of the bound's own sum and the 1 / (1 - 2n u) of the
// exact bound, both below 1e-9 relative for any degree below a million), and
// the smallest subnormal,
// the absolute error an underflowing operation may add.
constexpr double kUnitRoundoff = 0x1p-53;
constexpr double kBoundSafety = 1.000001;
constexpr double kSmallestSubnormal = 0x1p-1074;
// Most real zeros ResolveSameSignNeighbours looks at (Lin-Bairstow may pass
// more than 10; beyond this many the neighbours are not checked).
constexpr int kMaxConfirmedDegree = 64;
// Real zeros p cannot tell apart are one simple root found several times
// when |p'| at their centre exceeds this many times |p''| times their span.
constexpr double kSimpleRootSlope = 10.0;
// See AcceptedAsIs.
constexpr double kAcceptBounds = 16.0;
// A complex pair whose imaginary part is below this fraction of its modulus
// is checked for a real pair that the rounded polynomial decides.
constexpr double kNearAxis = 0.01;
// Searches for a sign change around a real zero start a few ulps away
// (2^-50 relative) and double their reach; bisection stops after
// kBisectionSteps halvings (enough to reach an ulp from any bracket the
// searches build).
constexpr double kSearchStart = 0x1p-50;
constexpr int kBisectionSteps = 200;
// Reach of the search around a real zero at 0 (see PolishRealZero).
constexpr double kZeroReach = 64.0 * 0x1p-1074;
// Complex Newton steps that refine the imaginary part of a pair found not to
// be real.
constexpr int kPairNewtonSteps = 8;
// Aberth-Ehrlich fallback: at most kAberthSteps sweeps, ended once every
// step is below kAberthSettled relative (a few ulps); starting points moved
// off the search's zeros by kAberthSeparation relative; starting points on a
// circle turned by kAberthStartAngle off the axes when no attempt completed.
constexpr int kAberthSteps = 200;
constexpr double kAberthSettled = 8.0 * kEpsilon;
constexpr double kAberthSeparation = 1e-3;
constexpr double kAberthStartAngle = 0.4;

int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// p[0 .. n] (n >= 1) near x with a rigorous bound on the rounding error of
// Horner's rule; false when either is not finite. p is evaluated at x (for
// |x| <= 1, and for |x| > 1 when nothing overflows), else as the reversed
// polynomial y^n p(1/y) at y = fl(1/x), whose value times sign(y)^n has the
// sign of p at 1/y, within an ulp of x, and where nothing overflows. With
// e = sum |p_i| |point|^i the error is at most gamma_2n e plus 2n times half
// the smallest subnormal for underflows, times the largest power of the point.
bool EvaluateWithBound(const double* p, int n, double x, double& value, double& bound) {
  double v;
  double e;
  int flip = 1;
  if (std::fabs(x) <= 1.0) {
    const double ax = std::fabs(x);
    v = p[0];
    e = std::fabs(p[0]);
    for (int i = 1; i <= n; ++i) {
      v = v * x + p[i];
      e = e * ax + std::fabs(p[i]);
    }
  } else {
    // Directly first: for |x| > 1 an underflow's error grows with the later
    // powers of x, up to |x|^n times half the smallest subnormal; but the
    // reversed form below can lose its small terms to underflow altogether.
    const double ax = std::fabs(x);
    v = p[0];
    e = std::fabs(p[0]);
    double w = 1.0;
    for (int i = 1; i <= n; ++i) {
      v = v * x + p[i];
      e = e * ax + std::fabs(p[i]);
      w = w * ax;
    }
    bound = (2.0 * n) * kUnitRoundoff * e * kBoundSafety + (2.0 * n) * kSmallestSubnormal * w;
    if (std::isfinite(v) && std::isfinite(bound)) {
      value = v;
      return true;
    }
    const double y = 1.0 / x;
    const double ay = std::fabs(y);
    v = p[n];
    e = std::fabs(p[n]);
    for (int i = n - 1; i >= 0; --i) {
      v = v * y + p[i];
      e = e * ay + std::fabs(p[i]);
    }
    if (y < 0.0 && n % 2 == 1) flip = -1;
  }
  value = flip * v;
  bound = (2.0 * n) * kUnitRoundoff * e * kBoundSafety + (2.0 * n) * kSmallestSubnormal;
  return std::isfinite(v) && std::isfinite(bound);
}

// Sign of p near x certified by that bound: +1 or -1, or 0 when |p| is within
// it (p is zero as far as the rounded arithmetic can tell) or the evaluation
// overflows.
int CertifiedSign(const double* p, int n, double x) {
  double v;
  double bound;
  if (!EvaluateWithBound(p, n, x, v, bound)) return 0;
  if (v > bound) return 1;
  if (v < -bound) return -1;
  return 0;
}

// A zero the search reports is kept as it is when |p| there is within
// kAcceptBounds times the rounding bound: it is then within a few of its
// perturbation radii of a zero of p (the search's own test, on the deflated
// polynomial, is of that size). Overflow leaves it as it is too: no decision.
bool AcceptedAsIs(const double* p, int n, double x, int& sign) {
  double v;
  double bound;
  sign = 0;
  if (!EvaluateWithBound(p, n, x, v, bound)) return true;
  if (v > bound) sign = 1;
  if (v < -bound) sign = -1;
  return kAcceptBounds * bound >= v && v >= -kAcceptBounds * bound;
}

bool AcceptedAsIs(const double* p, int n, double x) {
  int sign;
  return AcceptedAsIs(p, n, x, sign);
}

// Between a and b, where p has the certified signs sa and -sa, a point at
// which p is within its rounding bound, by bisection; the last midpoint when
// the bracket cannot be split further.
double Bisect(const double* p, int n, double a, int sa, double b) {
  double mid = 0.5 * a + 0.5 * b;
  for (int step = 0; step < kBisectionSteps; ++step) {
    // A bracket of one sign spanning more than a binade (or ending at 0) is
    // split at its geometric mean, so that its ends reach the same binade in
    // about log2 of the exponent range's steps; then by the midpoint.
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    const bool oneSign = a == 0.0 || b == 0.0 || (a > 0.0) == (b > 0.0);
    if (oneSign && (fa > 2.0 * fb || fb > 2.0 * fa)) {
      const double lo = std::fmax(std::fmin(fa, fb), kSmallestSubnormal);
      const double hi = std::fmax(fa, fb);
      mid = std::copysign(std::sqrt(lo) * std::sqrt(hi), a != 0.0 ? a : b);
    } else {
      mid = 0.5 * a + 0.5 * b;
    }
    if (mid == a || mid == b) return mid;
    const int sm = CertifiedSign(p, n, mid);
    if (sm == 0) return mid;
    if (sm == sa)
      a = mid;
    else
      b = mid;
  }
  return mid;
}

// Half the distance from c to the nearest zero in the slots other than
// skip0 and skip1 (infinite when there is none).
double Clearance(const double* re, const double* im, int n, double c, int skip0, int skip1) {
  double d = std::numeric_limits<double>::infinity();
  for (int k = 0; k < n; ++k) {
    if (k == skip0 || k == skip1) continue;
    const double dk = std::hypot(re[k] - c, im[k]);
    if (dk < d) d = dk;
  }
  return 0.5 * d;
}

// Walks from c in direction dir (+1 or -1) through c + dir t, t = t0, 2 t0, ...
// while t <= tmax, looking for a point where the certified sign is not sc
// (strict: only -sc counts; otherwise 0 counts too). Returns that point's
// offset t, or 0 when none was found; its sign goes to found.
double SearchSide(const double* p, int n, double c, int sc, int dir, double t0, double tmax, bool strict, int& found) {
  for (double t = t0; t <= tmax && t > 0.0 && std::isfinite(t); t = t + t) {
    const int st = CertifiedSign(p, n, c + dir * t);
    if (st == -sc || (!strict && st != sc)) {
      found = st;
      return t;
    }
    if (strict && st == 0) return 0.0;  // p vanishes numerically: no decision on this side
  }
  return 0.0;
}

// The root between c and the point a of certified sign st, the opposite of
// the sign at c (a itself when st is 0: p vanishes numerically there).
double RootBetween(const double* p, int n, double c, double a, int st) {
  if (st == 0) return a;
  return Bisect(p, n, a, st, c);
}

// The root on one side of c bracketed by c and the point c + dir t of sign st
// (the opposite of the sign at c, or 0 when that point is itself within the
// rounding bound and is returned as it is).
double RootInBracket(const double* p, int n, double c, int dir, double t, int st) {
  return RootBetween(p, n, c, c + dir * t, st);
}

// The Newton correction p(z) / p'(z), without overflow for |z| > 1: there
// with q(y) = y^n p(1/y) at y = 1/z it is z q / (n q - y q'). NaN or infinite
// when p' vanishes.
std::complex<double> NewtonCorrection(const double* p, int n, std::complex<double> z) {
  using C = std::complex<double>;
  if (std::abs(z) <= 1.0) {
    C v = p[0];
    C d = 0.0;
    for (int i = 1; i <= n; ++i) {
      d = d * z + v;
      v = v * z + p[i];
    }
    return v / d;
  }
  const C y = 1.0 / z;
  C v = p[n];
  C d = 0.0;
  for (int i = n - 1; i >= 0; --i) {
    d = d * y + v;
    v = v * y + p[i];
  }
  return z * v / (static_cast<double>(n) * v - y * d);
}

bool IsFinite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// The zero z of p near z0 by complex Newton steps; z0 when they do not settle
// on a point with a positive imaginary part within reach of z0.
std::complex<double> RefinePair(const double* p, int n, std::complex<double> z0, double reach) {
  std::complex<double> z = z0;
  for (int step = 0; step < kPairNewtonSteps; ++step) {
    const std::complex<double> w = NewtonCorrection(p, n, z);
    if (!IsFinite(w)) break;
    z -= w;
  }
  if (!IsFinite(z) || !(z.imag() > 0.0) || !(std::abs(z - z0) <= reach)) return z0;
  return z;
}

// Refines x towards a zero of p within reach of it, see RefineRealZero.
bool RefineAlone(const double* p, int n, double& x, double reach) {
  int sx;
  if (AcceptedAsIs(p, n, x, sx) || sx == 0) return true;
  // A few ulps, at least the smallest subnormal (the product underflows to 0
  // for x near the bottom of the range).
  const double t0 = std::fmax(std::fabs(x) * kSearchStart, kSmallestSubnormal);
  int sl = 0;
  int sr = 0;
  // Both sides grow together so the nearer sign change wins.
  for (double t = t0; t <= reach && t > 0.0 && std::isfinite(t); t = t + t) {
    const double tl = SearchSide(p, n, x, sx, -1, t, t, false, sl);
    if (tl > 0.0) {
      x = RootInBracket(p, n, x, -1, tl, sl);
      return true;
    }
    const double tr = SearchSide(p, n, x, sx, +1, t, t, false, sr);
    if (tr > 0.0) {
      x = RootInBracket(p, n, x, +1, tr, sr);
      return true;
    }
  }
  return false;
}

// A real zero (slot j) checked by itself: kept when p is within its rounding
// bound there, else refined by bisection once a sign change (or a point of
// numerically zero p) turns up within half the distance to the other zeros
// (slot partner, the other zero of its factor, aside); false when none does.
bool PolishRealZero(const double* p, int n, double* re, const double* im, int j, int partner, bool accepted, int sx) {
  const double x = re[j];
  if (accepted || sx == 0) return true;
  // Half its own size at most (a few subnormals for a zero at 0, where the
  // nearest double to a zero below the range may lie).
  const double reach = std::fmin(Clearance(re, im, n, x, j, partner), std::fmax(0.5 * std::fabs(x), kZeroReach));
  return RefineAlone(p, n, re[j], reach);
}

// A real pair x1 <= x2 from one quadratic factor (slots j, j + 1). A pair
// that is not close (half its gap above 1 % of its midpoint m) or is crowded
// by other zeros is checked zero by zero (PolishRealZero). A close pair is
// kept as it is when p is within its acceptance bound at both, or within its
// rounding bound at m (the rounded polynomial does not decide the pair there). Otherwise it is real
// when p takes, on each side of m, a sign other than the certified sign at m
// (a sign change, or a point where p vanishes numerically) within the reach of
// the search; such a root away from its rounding band is refined in its
// bracket. When neither side shows one, p keeps one certified sign around
// both candidates: no real zero is there and the pair is complex.
bool CheckRealPair(const double* p, int n, double* re, double* im, int j, const bool* accepted, const int* sign) {
  const bool firstLow = re[j] <= re[j + 1];
  const double x1 = firstLow ? re[j] : re[j + 1];
  const double x2 = firstLow ? re[j + 1] : re[j];
  // accepted and sign hold slot j's classification at 0, slot j + 1's at 1.
  const int k1 = firstLow ? 0 : 1;
  const int k2 = 1 - k1;
  const int s1 = sign[k1];
  const int s2 = sign[k2];
  const bool keep1 = accepted[k1];
  const bool keep2 = accepted[k2];
  if (keep1 && keep2) return true;
  const double m = 0.5 * x1 + 0.5 * x2;
  const double half = 0.5 * x2 - 0.5 * x1;
  const double reach = Clearance(re, im, n, m, j, j + 1);
  const double t0 = std::fmax(half, std::fabs(m) * kSearchStart);
  // Two zeros far apart (relative to their size), other zeros within reach
  // of the pair's own neighbourhood, or a pair at 0: signs around m say
  // nothing about this pair alone; each candidate is checked by itself.
  if (!(half <= kNearAxis * std::fabs(m)) || !(reach >= t0 + t0) || !(t0 > 0.0))
    return PolishRealZero(p, n, re, im, j, j, accepted[0], sign[0]) &&
           PolishRealZero(p, n, re, im, j + 1, j + 1, accepted[1], sign[1]);
  const int sm = CertifiedSign(p, n, m);
  if (sm == 0) return true;
  const double tmax = std::fmin(reach, std::fmax(4.0 * t0, std::fabs(m) * kNearAxis));
  int sl = 0;
  int sr = 0;
  const double tl = s1 != sm ? half : SearchSide(p, n, m, sm, -1, t0 + t0, tmax, false, sl);
  if (s1 != sm) sl = s1;
  const double tr = s2 != sm ? half : SearchSide(p, n, m, sm, +1, t0 + t0, tmax, false, sr);
  if (s2 != sm) sr = s2;
  const bool left = s1 != sm || tl > 0.0;
  const bool right = s2 != sm || tr > 0.0;
  if (!left && !right) {
    const double reachPair = std::fmin(4.0 * half, reach);
    const std::complex<double> z = RefinePair(p, n, {m, half}, reachPair > 0.0 ? reachPair : half);
    if (!(z.imag() > 0.0)) return false;
    re[j] = z.real();
    re[j + 1] = z.real();
    im[j] = z.imag();
    im[j + 1] = -z.imag();
    return true;
  }
  double y1 = x1;
  double y2 = x2;
  // A bracket that ends at a candidate ends at the candidate itself: m +- half
  // may round to a different point (to 0 when the candidates differ in size by
  // more than 2^53).
  if (left && !keep1) y1 = s1 != sm ? RootBetween(p, n, m, x1, s1) : RootInBracket(p, n, m, -1, tl, sl);
  if (right && !keep2) y2 = s2 != sm ? RootBetween(p, n, m, x2, s2) : RootInBracket(p, n, m, +1, tr, sr);
  re[j] = firstLow ? y1 : y2;
  re[j + 1] = firstLow ? y2 : y1;
  // A real zero on one side only: the other candidate has no real zero near
  // it, yet its partner does. The factor was not a factor of p.
  return left && right;
}

// A complex pair c +- i y (slots j, j + 1) close to the real axis (y within
// 1 % of |c| + y): real when p
// has one certified sign at c and the opposite certified sign on both sides
// within a few y; its two roots are then bisected out of their brackets, the
// one of smaller modulus first. Kept complex otherwise.
void CheckComplexPair(const double* p, int n, double* re, double* im, int j) {
  const double c = re[j];
  const double y = std::fabs(im[j]);
  if (!(y <= kNearAxis * (std::fabs(c) + y))) return;
  const int sc = CertifiedSign(p, n, c);
  if (sc == 0) return;
  const double reach = Clearance(re, im, n, c, j, j + 1);
  const double tmax = std::fmin(reach, 4.0 * y);
  int sl = 0;
  int sr = 0;
  const double tl = SearchSide(p, n, c, sc, -1, 0.5 * y, tmax, true, sl);
  if (tl == 0.0) return;
  const double tr = SearchSide(p, n, c, sc, +1, 0.5 * y, tmax, true, sr);
  if (tr == 0.0) return;
  const double y1 = RootInBracket(p, n, c, -1, tl, sl);
  const double y2 = RootInBracket(p, n, c, +1, tr, sr);
  const bool firstSmall = std::fabs(y1) <= std::fabs(y2);
  re[j] = firstSmall ? y1 : y2;
  re[j + 1] = firstSmall ? y2 : y1;
  im[j] = 0.0;
  im[j + 1] = 0.0;
}

// Checks the zeros of the search against p itself (the input polynomial
// without its zeros at the origin): see CheckRealPair, CheckComplexPair,
// PolishRealZero and ResolveSameSignNeighbours. Zeros that p confirms within its rounding bound keep their
// values bit for bit.
// Two close neighbouring real zeros (no real zero between them, half their
// gap within 1 % of their size) at both of which, and at their midpoint, p
// has one and the same certified sign: p does not change sign between them,
// so they are not two simple zeros where they stand, even when each is within
// its acceptance bound (near a close pair of real zeros that bound can span
// the pair, and both candidates then sit between the two zeros). Each is
// moved outwards, away from the other, to the sign change on its side
// (searched up to half the distance to the other zeros) and bisected there;
// a side without one is left as it is.
void ResolveSameSignNeighbours(const double* p, int n, double* re, const double* im) {
  // Nothing to do unless some two real zeros are close: every neighbouring
  // pair after sorting is one of these pairs, under the same test (for
  // xa < xb, the midpoint 0.5 xa + 0.5 xb and the half gap 0.5 xb - 0.5 xa
  // are the same in either order, up to the sign of the gap), and nothing is
  // moved before a close pair is met. Over all pairs of slots with a fixed
  // trip count and without branches: which slots are real varies from call
  // to call, and branches on it would mispredict; the answer is mostly no.
  bool anyClose = false;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) {
      const double ra = re[a];
      const double rb = re[b];
      const double m = 0.5 * ra + 0.5 * rb;
      const double half = std::fabs(0.5 * rb - 0.5 * ra);
      anyClose = anyClose | ((im[a] == 0.0) & (im[b] == 0.0) & (ra != rb) & (half <= kNearAxis * std::fabs(m)));
    }
  if (!anyClose) return;
  int order[kMaxConfirmedDegree];
  int count = 0;
  for (int j = 0; j < n && count < kMaxConfirmedDegree; ++j)
    if (im[j] == 0.0) order[count++] = j;
  // Insertion sort by value: at most a few dozen zeros.
  for (int a = 1; a < count; ++a)
    for (int b = a; b > 0 && re[order[b]] < re[order[b - 1]]; --b) {
      const int t = order[b];
      order[b] = order[b - 1];
      order[b - 1] = t;
    }
  for (int a = 0; a + 1 < count; ++a) {
    const int ia = order[a];
    const int ib = order[a + 1];
    const double xa = re[ia];
    const double xb = re[ib];
    const double m = 0.5 * xa + 0.5 * xb;
    const double half = 0.5 * xb - 0.5 * xa;
    // Only close neighbours are looked at (and evaluated): zeros further
    // apart than 1 % of their size are each confirmed by their own bound.
    if (!(xa < xb) || !(half <= kNearAxis * std::fabs(m))) continue;
    const int sa = CertifiedSign(p, n, xa);
    if (sa == 0 || CertifiedSign(p, n, xb) != sa || CertifiedSign(p, n, m) != sa) continue;
    const double t0 = std::fmax(std::fabs(xa) * kSearchStart, kSmallestSubnormal);
    int sl = 0;
    const double tl = SearchSide(p, n, xa, sa, -1, t0, Clearance(re, im, n, xa, ia, ib), false, sl);
    if (tl > 0.0) re[ia] = RootInBracket(p, n, xa, -1, tl, sl);
    int sr = 0;
    const double tr = SearchSide(p, n, xb, sa, +1, t0, Clearance(re, im, n, xb, ia, ib), false, sr);
    if (tr > 0.0) re[ib] = RootInBracket(p, n, xb, +1, tr, sr);
  }
}

// AcceptedAsIs at x by the direct Horner evaluation of EvaluateWithBound,
// with the underflow term scaled by max(1, |x|)^n (w stays exactly 1 for
// |x| <= 1): the same operations, so the same bound and decision. A zero
// whose direct evaluation overflows is evaluated by EvaluateWithBound itself.
// With the degree a compile-time constant the loop unrolls and its values
// stay in registers.
template <typename Degree>
inline void ClassifyRealZero(const double* p, Degree degree, double x, bool& accepted, int& sign) {
  const int n = degree.n;
  const double ax = std::fabs(x);
  double v = p[0];
  double e = std::fabs(p[0]);
  double w = 1.0;
  if (ax > 1.0) {
    for (int i = 1; i <= n; ++i) {
      v = v * x + p[i];
      e = e * ax + std::fabs(p[i]);
      w = w * ax;
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      v = v * x + p[i];
      e = e * ax + std::fabs(p[i]);
    }
  }
  const double bound = (2.0 * n) * kUnitRoundoff * e * kBoundSafety + (2.0 * n) * kSmallestSubnormal * w;
  if (!(std::isfinite(v) && std::isfinite(bound))) {
    accepted = AcceptedAsIs(p, n, x, sign);
    return;
  }
  sign = v > bound ? 1 : (v < -bound ? -1 : 0);
  accepted = kAcceptBounds * bound >= v && v >= -kAcceptBounds * bound;
}

// AcceptedAsIs for the real zeros among slots from to from + count - 1
// (count <= kMaxConfirmedDegree), written to accepted and sign at the slot's
// offset; slots of complex zeros get accepted = true, sign = 0 (not read).
// The zeros are evaluated one after another, each in registers: their
// dependency chains are independent, so they overlap in the processor.
#if defined(__GNUC__) || defined(__clang__)
// Lowest degree at which two zeros are evaluated at once: below it packing
// the lanes costs more than it saves (measured on the benchmark's sets).
constexpr int kTwoLaneDegree = 6;

// Two doubles in one register: every lane gets exactly the IEEE operations
// of the scalar code, so two zeros are evaluated at once with the same results.
typedef double Lanes2 __attribute__((vector_size(16)));

// ClassifyRealZero at the real zeros x0 and x1 together; results in
// accepted[0 .. 1] and sign[0 .. 1].
template <typename Degree>
inline void ClassifyTwoRealZeros(const double* p, Degree degree, double x0, double x1, bool* accepted, int* sign) {
  const int n = degree.n;
  const Lanes2 x = {x0, x1};
  const Lanes2 ax = {std::fabs(x0), std::fabs(x1)};
  const Lanes2 one = {1.0, 1.0};
  // The product of |x| enters only for |x| > 1 (w stays exactly 1 otherwise).
  const Lanes2 wx = ax > one ? ax : one;
  Lanes2 v = {p[0], p[0]};
  Lanes2 e = {std::fabs(p[0]), std::fabs(p[0])};
  Lanes2 w = one;
  for (int i = 1; i <= n; ++i) {
    const Lanes2 c = {p[i], p[i]};
    const Lanes2 ac = {std::fabs(p[i]), std::fabs(p[i])};
    v = v * x + c;
    e = e * ax + ac;
    w = w * wx;
  }
  const double xs[2] = {x0, x1};
  for (int k = 0; k < 2; ++k) {
    const double vk = v[k];
    const double bound = (2.0 * n) * kUnitRoundoff * e[k] * kBoundSafety + (2.0 * n) * kSmallestSubnormal * w[k];
    if (!(std::isfinite(vk) && std::isfinite(bound))) {
      accepted[k] = AcceptedAsIs(p, n, xs[k], sign[k]);
      continue;
    }
    sign[k] = vk > bound ? 1 : (vk < -bound ? -1 : 0);
    accepted[k] = kAcceptBounds * bound >= vk && vk >= -kAcceptBounds * bound;
  }
}
#endif

// AcceptedAsIs for the real zeros among slots from to from + count - 1
// (count <= kMaxConfirmedDegree), written to accepted and sign at the slot's
// offset; slots of complex zeros get accepted = true, sign = 0 (not read).
// The zeros are evaluated one after another (two at a time from degree
// kTwoLaneDegree, where the compiler offers two-lane vectors), each in
// registers: their dependency chains are independent, so they overlap.
void ClassifyRealZeros(const double* p, int n, const double* re, const double* im, int from, int count, bool* accepted,
                       int* sign) {
  // accepted[k] and sign[k] belong to slot from + k.
  WithDegree<1, kJenkinsTraubMaxDegree>(n, [&](auto d) {
    int k = 0;
#if defined(__GNUC__) || defined(__clang__)
    for (; d.n >= kTwoLaneDegree && k + 1 < count; k += 2) {
      bool a[2] = {true, true};
      int sg[2] = {0, 0};
      const bool r0 = im[from + k] == 0.0;
      const bool r1 = im[from + k + 1] == 0.0;
      if (r0 && r1) {
        ClassifyTwoRealZeros(p, d, re[from + k], re[from + k + 1], a, sg);
      } else {
        if (r0) ClassifyRealZero(p, d, re[from + k], a[0], sg[0]);
        if (r1) ClassifyRealZero(p, d, re[from + k + 1], a[1], sg[1]);
      }
      accepted[k] = a[0];
      sign[k] = sg[0];
      accepted[k + 1] = a[1];
      sign[k + 1] = sg[1];
    }
#endif
    for (; k < count; ++k) {
      bool a = true;
      int sg = 0;
      if (im[from + k] == 0.0) ClassifyRealZero(p, d, re[from + k], a, sg);
      accepted[k] = a;
      sign[k] = sg;
    }
  });
}

// Whether the checks of VerifyZeros (slots 0 .. n - 1 as one block, classified
// in accepted) leave every zero as it is, found without branching on the
// pattern of real zeros and pairs: each real zero within its acceptance bound
// (a real pair both, see CheckRealPair; a lone one, see PolishRealZero) and
// each complex pair off the near-axis test of CheckComplexPair. The close
// neighbours of ResolveSameSignNeighbours are not looked at here.
bool LeftAsFound(int n, const double* re, const double* im, const bool* pairStart, const bool* accepted) {
  bool fine = true;
  bool second = false;  // slot j is the second of a factor's pair
  for (int j = 0; j < n; ++j) {
    const int next = j + 1 < n ? j + 1 : j;
    const bool start = !second & pairStart[j] & (j + 1 < n);
    const bool real = im[j] == 0.0;
    const bool realPair = real & (im[next] == 0.0);
    const double y = std::fabs(im[j]);
    const bool offAxis = !(y <= kNearAxis * (std::fabs(re[j]) + y));
    const bool pairFine = realPair ? accepted[j] & accepted[next] : offAxis;
    const bool loneFine = !real | accepted[j];
    fine = fine & (start ? pairFine : (second | loneFine));
    second = start;
  }
  return fine;
}

// p' and p'' at x with their rounding bounds (the derivatives' coefficients
// (n - i) p_i and (n - i)(n - i - 1) p_i carry one rounding each, which the
// doubled bounds cover); false when an evaluation overflows.
bool Derivatives(const double* p, int n, double x, double& d1, double& b1, double& d2, double& b2) {
  double c1[kMaxConfirmedDegree], c2[kMaxConfirmedDegree];
  if (n < 2 || n > kMaxConfirmedDegree) return false;
  for (int i = 0; i < n; ++i) c1[i] = p[i] * static_cast<double>(n - i);
  for (int i = 0; i + 1 < n; ++i) c2[i] = p[i] * static_cast<double>((n - i) * (n - i - 1));
  if (!EvaluateWithBound(c1, n - 1, x, d1, b1) || !EvaluateWithBound(c2, n - 2, x, d2, b2)) return false;
  b1 *= 2;
  b2 *= 2;
  return true;
}

// Real zeros that p cannot tell apart (no certified sign of p between
// neighbours) stand for one root found that many times, which should then be
// a multiple root. The search can instead converge onto a simple root from a
// nearby complex pair as well as from the root itself: that group is one
// simple root when p' at its centre is certainly non-zero and far larger
// than p'' times the group's span (at a root of multiplicity k found k times
// p' is of the order of p'' times the span). Such zeros are not confirmed:
// the retries look for the pair.
bool MultiplicitiesHold(const double* p, int n, const double* re, const double* im) {
  double x[kMaxConfirmedDegree];
  int m = 0;
  for (int j = 0; j < n && m < kMaxConfirmedDegree; ++j)
    if (im[j] == 0.0) x[m++] = re[j];
  for (int i = 1; i < m; ++i)
    for (int k = i; k > 0 && x[k] < x[k - 1]; --k) std::swap(x[k], x[k - 1]);
  for (int i = 0; i < m;) {
    int j = i;
    while (j + 1 < m && CertifiedSign(p, n, 0.5 * x[j] + 0.5 * x[j + 1]) == 0) ++j;
    if (j > i) {
      const double c = 0.5 * x[i] + 0.5 * x[j], span = x[j] - x[i];
      double d1, b1, d2, b2;
      if (Derivatives(p, n, c, d1, b1, d2, b2) && std::fabs(d1) > b1 &&
          std::fabs(d1) > kSimpleRootSlope * (std::fabs(d2) + b2) * span)
        return false;
    }
    i = j + 1;
  }
  return true;
}

bool VerifyZeros(const double* p, int n, double* re, double* im, const bool* pairStart) {
  // A zero beyond the range of doubles (a quotient that overflowed) is no
  // answer at all.
  for (int j = 0; j < n; ++j)
    if (!(std::isfinite(re[j]) && std::isfinite(im[j]))) return false;
  bool confirmed = true;
  bool accepted[kMaxConfirmedDegree];
  int sign[kMaxConfirmedDegree];
  // The common case, one block in which every zero stands as found: one
  // predictable branch instead of one per zero.
  const bool oneBlock = n <= kMaxConfirmedDegree;
  if (oneBlock) {
    ClassifyRealZeros(p, n, re, im, 0, n, accepted, sign);
    if (LeftAsFound(n, re, im, pairStart, accepted)) {
      ResolveSameSignNeighbours(p, n, re, im);
      return MultiplicitiesHold(p, n, re, im);
    }
  }
  // Slots in blocks of kMaxConfirmedDegree (a pair never straddles two: a
  // block that would end inside one is cut short before it).
  for (int from = 0; from < n;) {
    int count = n - from < kMaxConfirmedDegree ? n - from : kMaxConfirmedDegree;
    if (count < n - from && pairStart[from + count - 1]) --count;
    if (!oneBlock) ClassifyRealZeros(p, n, re, im, from, count, accepted, sign);
    for (int j = from; j < from + count; ++j) {
      if (pairStart[j] && j + 1 < n) {
        if (im[j] == 0.0 && im[j + 1] == 0.0)
          confirmed = CheckRealPair(p, n, re, im, j, accepted + (j - from), sign + (j - from)) && confirmed;
        else
          CheckComplexPair(p, n, re, im, j);
        ++j;
      } else if (im[j] == 0.0) {
        confirmed = PolishRealZero(p, n, re, im, j, j, accepted[j - from], sign[j - from]) && confirmed;
      }
    }
    from += count;
  }
  ResolveSameSignNeighbours(p, n, re, im);
  return confirmed && MultiplicitiesHold(p, n, re, im);
}

// Last resort when no attempt of the search gives zeros that p confirms: all
// n zeros of p refined at once by the Aberth-Ehrlich iteration, from the
// zeros of the first completed attempt (from points on a circle when no attempt
// completed), then sorted into real zeros and pairs by p itself: a zero is
// real when p has a sign change (or a numerical zero) within twice its
// imaginary part of its real part, which a conjugate pair clear of the axis by
// more than its rounding radius does not show. The real ones are then refined
// by bisection in their brackets. Returns false when the classification does
// not give n zeros (reals plus conjugate pairs). z, real and used: n entries
// of working storage.
bool AberthZeros(const double* p, int n, const double* re0, const double* im0, bool haveStart, double* re, double* im,
                 bool* pairStart, std::complex<double>* z, bool* real, bool* used) {
  using C = std::complex<double>;
  const double radius = std::exp((std::log(std::fabs(p[n])) - std::log(std::fabs(p[0]))) / n);
  for (int k = 0; k < n; ++k) {
    z[k] = haveStart ? C(re0[k], im0[k]) : std::polar(radius, kAberthStartAngle + 2.0 * 3.141592653589793 * k / n);
    // Every start is nudged off where the search left it: real starts among
    // conjugate pairs would otherwise stay on the axis in exact symmetry
    // (a wrong real zero could never become complex), and coinciding starts
    // would divide by zero.
    z[k] += std::polar(std::abs(z[k]) * kAberthSeparation, 1.0 + k);
  }
  for (int iter = 0; iter < kAberthSteps; ++iter) {
    bool settled = true;
    for (int k = 0; k < n; ++k) {
      const C w = NewtonCorrection(p, n, z[k]);
      C sum = 0.0;
      for (int j = 0; j < n; ++j)
        if (j != k) sum += 1.0 / (z[k] - z[j]);
      const C step = w / (1.0 - w * sum);
      if (!IsFinite(step)) continue;
      z[k] -= step;
      if (!(std::abs(step) <= kAberthSettled * std::abs(z[k]))) settled = false;
    }
    if (settled) break;
  }
  // Classify. A real zero's imaginary part is rounding noise of the order of
  // its radius; the sign test below is what decides.
  for (int k = 0; k < n; ++k) {
    used[k] = false;
    real[k] = false;
    if (!IsFinite(z[k])) return false;
    const double x = z[k].real();
    const double y = std::fabs(z[k].imag());
    if (!(y <= kNearAxis * std::abs(z[k]))) continue;
    const int sx = CertifiedSign(p, n, x);
    if (sx == 0) {
      real[k] = true;
      continue;
    }
    const double reach = std::fmax(2.0 * y, std::fmax(std::fabs(x) * kSearchStart, kSmallestSubnormal));
    for (double t = std::fmax(std::fabs(x) * kSearchStart, kSmallestSubnormal);
         t <= reach && t > 0.0 && std::isfinite(t); t = t + t) {
      const int sl = CertifiedSign(p, n, x - t);
      const int sr = CertifiedSign(p, n, x + t);
      if (sl != sx) {
        z[k] = RootInBracket(p, n, x, -1, t, sl);
        real[k] = true;
        break;
      }
      if (sr != sx) {
        z[k] = RootInBracket(p, n, x, +1, t, sr);
        real[k] = true;
        break;
      }
    }
  }
  int slot = 0;
  for (int k = 0; k < n; ++k) {
    if (used[k]) continue;
    used[k] = true;
    if (real[k]) {
      re[slot] = z[k].real();
      im[slot] = 0.0;
      pairStart[slot] = false;
      ++slot;
      continue;
    }
    // The conjugate partner: the unused non-real zero nearest to conj(z).
    int partner = -1;
    for (int j = 0; j < n; ++j)
      if (!used[j] && !real[j] &&
          (partner < 0 || std::abs(z[j] - std::conj(z[k])) < std::abs(z[partner] - std::conj(z[k]))))
        partner = j;
    if (partner < 0 || slot + 1 >= n + 1) return false;
    used[partner] = true;
    const double x = 0.5 * z[k].real() + 0.5 * z[partner].real();
    const double y = 0.5 * std::fabs(z[k].imag()) + 0.5 * std::fabs(z[partner].imag());
    if (!(y > 0.0) || slot + 2 > n) return false;
    re[slot] = x;
    im[slot] = y;
    re[slot + 1] = x;
    im[slot + 1] = -y;
    pairStart[slot] = true;
    pairStart[slot + 1] = false;
    slot += 2;
  }
  return slot == n;
}

// The search proper on p[0 .. n] (n >= 1, p[0] and p[n] non-zero, all
// finite): fills re and im [0 .. n-1] in the order found and marks in pairStart
// the first slot of each quadratic factor (the final quadratic included).
// (xx, yy) is the starting shift direction. Returns false when no shift leads
// to a zero.
bool SearchZeros(const double* coefficients, int n, double xx, double yy, double* rootRe, double* rootIm,
                 bool* pairStart) {
  for (int i = 0; i < n; ++i) pairStart[i] = false;
  // Degrees 1 and 2 need no search state (whose zeroing would cost as much).
  if (n == 1) {
    rootRe[0] = -coefficients[1] / coefficients[0];
    rootIm[0] = 0.0;
    return true;
  }
  if (n == 2) {
    QuadraticFormula(coefficients[0], coefficients[1], coefficients[2], rootRe[0], rootIm[0], rootRe[1], rootIm[1]);
    pairStart[0] = true;
    return true;
  }
  JenkinsTraubState s;
  const int degree = n;
  int nn = n + 1;
  for (int i = 0; i < nn; ++i) s.p[i] = coefficients[i];

  const double cosr = std::cos(kShiftRotation);
  const double sinr = std::sin(kShiftRotation);
  double savedK[kJenkinsTraubMaxDegree];

  for (;;) {
    // The last one or two zeros come from the linear or quadratic quotient.
    if (n == 1) {
      rootRe[degree - 1] = -s.p[1] / s.p[0];
      rootIm[degree - 1] = 0.0;
      return true;
    }
    if (n == 2) {
      QuadraticFormula(s.p[0], s.p[1], s.p[2], rootRe[degree - 2], rootIm[degree - 2], rootRe[degree - 1],
                       rootIm[degree - 1]);
      pairStart[degree - 2] = true;
      return true;
    }

    // Degrees 3 to 10 run code compiled for their degree.
    const int nz =
        WithDegree<3, kJenkinsTraubMaxDegree>(n, [&](auto d) { return FindZeros(s, d, savedK, cosr, sinr, xx, yy); });
    if (nz == 0) return false;

    // Deflate: record the zeros found and continue on the quotient.
    const int j = degree - n;
    rootRe[j] = s.szr;
    rootIm[j] = s.szi;
    if (nz == 2) {
      rootRe[j + 1] = s.lzr;
      rootIm[j + 1] = s.lzi;
      pairStart[j] = true;
    }
    nn = nn - nz;
    n = nn - 1;
    for (int i = 0; i < nn; ++i) s.p[i] = s.qp[i];
  }
}

// Exponent s for the change of variable x = 2^s y that brings the zeros of
// p[0 .. n] (p[0], p[n] non-zero) to modulus about 1: the nearest integer to
// log2 of the geometric mean of their moduli, |p[n] / p[0]|^(1/n), moved into
// the range where every scaled coefficient p[i] 2^(s (n - i)) stays a finite
// normal number, so that the change is exact. Returns false when no such s
// other than 0 exists.
bool ExactVariableScale(const double* p, int n, int& scale) {
  int lo = -100000;
  int hi = 100000;
  for (int i = 0; i < n; ++i) {
    if (p[i] == 0.0) continue;
    const int e = std::ilogb(p[i]);
    const int j = n - i;
    // Need kMinNormalExponent <= e + s j <= kMaxExponent.
    const int sLo = CeilDiv(kMinNormalExponent - e, j);
    const int sHi = FloorDiv(kMaxExponent - e, j);
    if (sLo > lo) lo = sLo;
    if (sHi < hi) hi = sHi;
  }
  const double target = (std::log2(std::fabs(p[n])) - std::log2(std::fabs(p[0]))) / n;
  long s = std::lround(target);
  if (s < lo) s = lo;
  if (s > hi) s = hi;
  if (lo > hi || s == 0) return false;
  scale = static_cast<int>(s);
  return true;
}

}  // namespace

int PolynomialSign(const double* p, int n, double x) { return CertifiedSign(p, n, x); }

bool ZeroAcceptedAsIs(const double* p, int n, double x) { return AcceptedAsIs(p, n, x); }

bool RefineRealZero(const double* p, int n, double& x, double reach) { return RefineAlone(p, n, x, reach); }

bool ConfirmZeros(const double* p, int n, double* re, double* im, const bool* pairStart) {
  return VerifyZeros(p, n, re, im, pairStart);
}

bool SimultaneousZeros(const double* p, int n, const double* re0, const double* im0, double* re, double* im,
                       bool* pairStart, std::complex<double>* z, bool* real, bool* used) {
  bool usable = true;
  for (int k = 0; k < n; ++k) usable = usable && std::isfinite(re0[k]) && std::isfinite(im0[k]);
  return AberthZeros(p, n, re0, im0, usable, re, im, pairStart, z, real, used) && VerifyZeros(p, n, re, im, pairStart);
}

bool JenkinsTraubSolve(const double* coefficients, int degree, double* rootRe, double* rootIm, int* reducedDegree) {
  if (reducedDegree != nullptr) *reducedDegree = -1;
  if (degree < 0 || degree > kJenkinsTraubMaxDegree) return false;
  // Drop leading zero coefficients; the bound on degree stops the loop at the
  // end of the array when every coefficient is zero (the zero polynomial has
  // no finite set of zeros). A NaN counts as non-zero.
  while (degree >= 0 && coefficients[0] == 0.0) {
    ++coefficients;
    --degree;
  }
  if (degree < 0) return false;
  // A NaN or an infinity makes every zero meaningless: rejected.
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(coefficients[i])) return false;
  if (reducedDegree != nullptr) *reducedDegree = degree;

  // Zeros at the origin. coefficients[0] is not zero, so this stops at n = 0
  // at the latest.
  int n = degree;
  int j = 0;
  while (coefficients[n] == 0.0) {
    rootRe[j] = 0.0;
    rootIm[j] = 0.0;
    ++j;
    --n;
  }
  if (n < 1) return true;

  // The shift direction turns by 94 degrees before every shift and keeps
  // turning across the zeros of this call; the first shift lies at 49 degrees.
  //
  // The search is tried on p as given first. When it fails, or when p does not
  // confirm a real zero it reports (see VerifyZeros: a factor accepted by the
  // third stage's test need not be a factor of p, and deflating by it spoils
  // the later zeros), it is tried again: on p(2^s y), with the zeros moved to
  // modulus about 1 (exactly) when such an s exists, since the shifts lie on a
  // circle derived from the coefficients and the stages' tests mix absolute
  // and relative sizes; then from other starting directions.
  const double start = std::sqrt(0.5);
  bool pairStart[kJenkinsTraubMaxDegree];
  double* re = rootRe + j;
  double* im = rootIm + j;
  double scaled[kJenkinsTraubMaxDegree + 1];
  int s = 0;
  bool rescale = false;
  double firstRe[kJenkinsTraubMaxDegree];
  double firstIm[kJenkinsTraubMaxDegree];
  bool haveFirst = false;
  for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
    if (attempt == 1) {
      rescale = ExactVariableScale(coefficients, n, s);
      for (int i = 0; i <= n; ++i) scaled[i] = rescale ? std::ldexp(coefficients[i], s * (n - i)) : coefficients[i];
    }
    // Attempt 1 is the rescaled polynomial from the usual direction, when
    // there is a rescaling; every other retry turns the direction further.
    const int turns = attempt == 0 ? 0 : (rescale ? attempt - 1 : attempt);
    const double angle = kRestartTurn * turns;
    const double xx = turns == 0 ? start : start * std::cos(angle) + start * std::sin(angle);
    const double yy = turns == 0 ? -start : start * std::sin(angle) - start * std::cos(angle);
    if (!SearchZeros(attempt == 0 ? coefficients : scaled, n, xx, yy, re, im, pairStart)) continue;
    if (attempt > 0 && rescale)
      for (int i = 0; i < n; ++i) {
        re[i] = std::ldexp(re[i], s);
        im[i] = std::ldexp(im[i], s);
      }
    if (!haveFirst) {
      for (int i = 0; i < n; ++i) {
        firstRe[i] = re[i];
        firstIm[i] = im[i];
      }
      haveFirst = true;
    }
    if (VerifyZeros(coefficients, n, re, im, pairStart)) return true;
  }
  std::complex<double> z[kJenkinsTraubMaxDegree];
  bool real[kJenkinsTraubMaxDegree];
  bool used[kJenkinsTraubMaxDegree];
  return AberthZeros(coefficients, n, firstRe, firstIm, haveFirst, re, im, pairStart, z, real, used) &&
         VerifyZeros(coefficients, n, re, im, pairStart);
}

int rpoly(double* coefficients, int degree, double* roots) {
  // Nothing is read for a degree out of range.
  if (degree < 0 || degree > kJenkinsTraubMaxDegree) return -1;
  double copy[kJenkinsTraubMaxDegree + 1];
  for (int i = 0; i <= degree; ++i) copy[i] = coefficients[i];
  double rootRe[kJenkinsTraubMaxDegree];
  double rootIm[kJenkinsTraubMaxDegree];
  int reduced = -1;
  if (!JenkinsTraubSolve(copy, degree, rootRe, rootIm, &reduced)) return -1;
  int count = 0;
  for (int j = 0; j < reduced; ++j) {
    // Exactly zero imaginary part (either sign): the search reports real
    // zeros that way; complex pairs are skipped.
    if (rootIm[j] == 0.0) roots[count++] = rootRe[j];
  }
  return count;
}

}  // namespace orv
