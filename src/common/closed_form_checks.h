#ifndef ORV_SRC_COMMON_CLOSED_FORM_CHECKS_H
#define ORV_SRC_COMMON_CLOSED_FORM_CHECKS_H

// Shared numerics of the closed-form solvers of degree 2 to 4: polynomial
// values with a rigorous bound on their rounding error, the overflow-free
// quadratic, Newton polishing, and the check-then-refine step of the cubics.
//
// The closed forms are fast and usually right to the last bits; where their
// cancellations make them wrong, the roots they return fail the residual
// check below. Only then does the slower refinement run, so results that pass
// are returned exactly as the formulas give them.
//
// Residual check: Horner's rule for p(x) = c[0] x^n + ... + c[n] in double
// precision (no fused multiply-add) returns p^(x) with
//   |p^(x) - p(x)| <= gamma_2n * sum_j |c_j| |x|^j,  gamma_k = k u / (1 - k u),
// u = 2^-53, plus at most 2n * 2^-1074 when intermediate values underflow.
// A computed x with |p^(x)| within that bound is an exact root of a
// polynomial whose coefficients differ from c by a relative 2n u at most:
// it is as good as the rounded coefficients allow (backward stable), and its
// forward error is about the bound divided by |p'(x)|. A value above the
// bound proves p(x) != 0 with its sign. The bound below rounds the factor up
// to (2n + 2) u, which covers the rounding of the bound itself.
//
// Pure inline functions; nothing is allocated, no state is kept.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace orv {
namespace closed {

// 2^-53, the unit roundoff of double precision.
constexpr double kUnitRoundoff = 1.1102230246251565e-16;

// 2^-1074, the smallest subnormal: the most an underflowing operation loses.
constexpr double kSmallestSubnormal = 4.9406564584124654e-324;

// sqrt(3) / 2, rounded once: the imaginary part of the cubic's complex pair
// is sqrt(3) / 2 times the difference of the two Cardano terms.
constexpr double kHalfSqrtThree = 0.8660254037844386;

// Newton steps allowed when polishing one root. Quadratic convergence needs
// a handful; at a multiple root Newton converges linearly (halving the error
// per step for a double root), which the cap leaves room for.
constexpr int kPolishSteps = 40;

// p(x) by Horner's rule; *bound receives the rigorous bound on its rounding error.
inline double Horner(const double* c, int n, double x, double* bound) {
  double v = c[0];
  double s = std::fabs(c[0]);
  const double ax = std::fabs(x);
  for (int i = 1; i <= n; ++i) {
    v = v * x + c[i];
    s = s * ax + std::fabs(c[i]);
  }
  *bound = s * (2 * n + 2) * kUnitRoundoff + (2 * n) * kSmallestSubnormal;
  return v;
}

// |p^(x)| / bound: at most 1 when x passes the residual check; +inf for a NaN
// value, a NaN x or an overflowing evaluation.
inline double ResidualRatio(const double* c, int n, double x) {
  double bound;
  const double v = std::fabs(Horner(c, n, x, &bound));
  if (v == 0.0) return 0.0;
  const double r = v / bound;
  return r >= 0.0 && r <= DBL_MAX ? r : HUGE_VAL;
}

// The k-th Taylor coefficient p^(k)(x) / k! of p (k >= 1) with its rounding
// bound: the value of a multiple root's derivatives is checked with it.
inline double TaylorCoefficient(const double* c, int n, int k, double x, double* bound) {
  // Coefficients of p^(k) / k!, descending: c[i] * binom(n - i, k).
  double d[5];
  for (int i = 0; i <= n - k; ++i) {
    double b = 1.0;
    for (int j = 0; j < k; ++j) b = b * (n - i - j) / (j + 1);
    d[i] = c[i] * b;  // exact for the small degrees used here unless it overflows
  }
  return Horner(d, n - k, x, bound);
}

// Residual ratio of a root claimed to have multiplicity m: the largest ratio
// of p, p', ..., p^(m-1)/(m-1)! at x (each against its own bound).
inline double MultipleRootRatio(const double* c, int n, double x, int m) {
  double worst = ResidualRatio(c, n, x);
  for (int k = 1; k < m && k < n; ++k) {
    double bound;
    const double v = std::fabs(TaylorCoefficient(c, n, k, x, &bound));
    if (v == 0.0) continue;
    const double r = v / bound;
    const double ratio = r >= 0.0 && r <= DBL_MAX ? r : HUGE_VAL;
    if (ratio > worst) worst = ratio;
  }
  return worst;
}

// |p^(z)| / bound at z = re + i im, Horner's rule in complex arithmetic. Each
// step costs one complex multiplication (error below sqrt(2) * 2u relative)
// and one real addition, so (4n + 4) u * sum |c_j| |z|^j bounds the error.
inline double ComplexResidualRatio(const double* c, int n, double re, double im) {
  double vr = c[0], vi = 0.0;
  double s = std::fabs(c[0]);
  double az = std::sqrt(re * re + im * im);
  if (!(az <= DBL_MAX) || az < 0x1p-500) az = std::hypot(re, im);  // the squares left the range
  for (int i = 1; i <= n; ++i) {
    const double tr = vr * re - vi * im;
    const double ti = vr * im + vi * re;
    vr = tr + c[i];
    vi = ti;
    s = s * az + std::fabs(c[i]);
  }
  const double bound = s * (4 * n + 4) * kUnitRoundoff + (4 * n) * kSmallestSubnormal;
  // |v| <= bound decided on the squares where they are in range.
  const double v2 = vr * vr + vi * vi;
  const double b2 = bound * bound;
  if (v2 <= DBL_MAX && b2 <= DBL_MAX && v2 >= 0x1p-1000 && b2 >= 0x1p-1000 && v2 <= b2) return 0.0;
  const double v = std::hypot(vr, vi);
  if (v == 0.0) return 0.0;
  const double r = v / bound;
  return r >= 0.0 && r <= DBL_MAX ? r : HUGE_VAL;
}

// Newton's method on p from x while each step lowers |p^|, until the residual
// check passes. A step that does not lower the residual is not taken, so the
// result is never worse than x and stays near the root it started at.
inline double PolishReal(const double* c, int n, double x) {
  double bound;
  double v = Horner(c, n, x, &bound);
  for (int it = 0; it < kPolishSteps && !(std::fabs(v) <= bound); ++it) {
    double dv = c[0] * n;
    for (int i = 1; i < n; ++i) dv = dv * x + c[i] * (n - i);
    if (!(dv != 0.0)) break;
    const double xn = x - v / dv;
    double bn;
    const double vn = Horner(c, n, xn, &bn);
    if (!(std::fabs(vn) < std::fabs(v))) break;
    x = xn;
    v = vn;
    bound = bn;
  }
  return x;
}

// Newton's method in complex arithmetic for the root re + i im (im > 0),
// under the same rule as PolishReal.
inline void PolishComplex(const double* c, int n, double* re, double* im) {
  double zr = *re, zi = *im;
  double best = ComplexResidualRatio(c, n, zr, zi);
  for (int it = 0; it < kPolishSteps && best > 1.0; ++it) {
    // p and p' together by Horner's rule.
    double pr = c[0], pi = 0.0, dr = 0.0, di = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double ndr = dr * zr - di * zi + pr;
      const double ndi = dr * zi + di * zr + pi;
      dr = ndr;
      di = ndi;
      const double npr = pr * zr - pi * zi + c[i];
      const double npi = pr * zi + pi * zr;
      pr = npr;
      pi = npi;
    }
    const double den = dr * dr + di * di;
    if (!(den > 0.0 && den <= DBL_MAX)) break;
    const double nr = zr - (pr * dr + pi * di) / den;
    const double ni = zi - (pi * dr - pr * di) / den;
    const double ratio = ComplexResidualRatio(c, n, nr, ni);
    if (!(ratio < best)) break;
    zr = nr;
    zi = ni;
    best = ratio;
  }
  *re = zr;
  *im = std::fabs(zi);
}

// ---- quadratics

// True when b^2 - 4ac was formed without overflow and without losing
// precision to underflow (bb = b*b, ac4 = (a*4)*c as computed): then the
// discriminant bb - ac4 carries only its ordinary rounding error, about
// 2^-53 (bb + |ac4|), and the usual formulas apply. The test is
// t = bb + |ac4| in [2^-1000, DBL_MAX]: t >= |bb - ac4| (rounding is
// monotonic), so the discriminant is finite too, and an operand that
// underflowed is off by 2^-1075 at most, below that rounding error. NaN or
// infinite input fails it. One unsigned comparison of the exponent field of
// t decides the range.
inline bool DiscriminantIsSafe(double bb, double ac4) {
  const double t = bb + std::fabs(ac4);
  std::uint64_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  // The biased exponent of t: 23 for 2^-1000, 2046 for the largest finite
  // values (2047: infinity or NaN, whose sign bit may also be set).
  return (bits >> 52) - 23u <= 2046u - 23u;
}

#if defined(__GNUC__) || defined(__clang__)
#define ORV_CLOSED_COLD __attribute__((noinline, cold))
#else
#define ORV_CLOSED_COLD
#endif

// Kept out of line (and marked cold): the ordinary quadratic needs none of
// it, and its callers stay small enough to run without a stack frame.
ORV_CLOSED_COLD inline int ScaledQuadratic(double a, double b, double c, double* big, double* small) {
  if (c == 0.0) {
    *big = -(b / a);
    *small = 0.0;
    return b == 0.0 ? 1 : 2;
  }
  const int ea = std::ilogb(a);
  const int ec = std::ilogb(c);
  const double am = std::scalbn(a, -ea);  // |am| in [1, 2)
  const double cm = std::scalbn(c, -ec);
  const int half = (ea + ec) >> 1;  // floor((ea + ec) / 2)
  int e = half;
  if (b != 0.0 && std::ilogb(b) > e) e = std::ilogb(b);
  // b' = b 2^-e and a c 2^-2e: |b'| < 2, |a' c'| < 8, one of them >= 1/2.
  const double bs = std::scalbn(b, -e);
  const double acs = std::scalbn(am * cm, ea + ec - 2 * e);
  const double disc = bs * bs - acs * 4.0;
  if (disc < 0.0) {
    *big = std::scalbn(-bs / (am + am), e - ea);
    *small = std::fabs(std::scalbn(std::sqrt(-disc) / (am + am), e - ea));
    return 0;
  }
  if (disc == 0.0) {
    *big = std::scalbn(-bs / (am + am), e - ea);
    *small = *big;
    return 1;
  }
  // q = q' 2^e with q' = -(b' + sign(b') sqrt(disc')) / 2, never zero here.
  const double qs = (std::sqrt(disc) * (bs < 0.0 ? -1.0 : 1.0) + bs) * -0.5;
  *big = std::scalbn(qs / am, e - ea);
  *small = std::scalbn(cm / qs, ec - e);
  return 2;
}

// ScaledQuadratic with the ordinary formulas where the discriminant is safe
// (the common case, no scaling needed); the same results and conventions.
inline int QuadraticRoots(double a, double b, double c, double* big, double* small) {
  const double bb = b * b;
  const double ac4 = (a * 4.0) * c;
  if (c == 0.0 || !DiscriminantIsSafe(bb, ac4)) return ScaledQuadratic(a, b, c, big, small);
  const double disc = bb - ac4;
  if (disc < 0.0) {
    *big = -(b / (a + a));
    *small = std::fabs(std::sqrt(-disc) / (a + a));
    return 0;
  }
  if (disc == 0.0) {
    *big = -(b / (a + a));
    *small = *big;
    return 1;
  }
  const double q = (std::sqrt(disc) * (b < 0.0 ? -1.0 : 1.0) + b) * -0.5;
  *big = q / a;
  *small = c / q;
  return 2;
}

// ---- cubics

// Roots of a cubic: nreal = 3 with r[0..2] (repeated values for multiple
// roots), or nreal = 1 with r[0] and the pair re +- i im.
struct CubicRoots {
  int nreal;
  double r[3];
  double re;
  double im;
};

// True when p^(x) lies within its rounding bound at x (NaN never does).
inline bool PassesResidual(const double* c, int n, double x) {
  double bound;
  const double v = Horner(c, n, x, &bound);
  return bound >= v && v >= -bound;
}

// The largest residual ratio over the roots (see ResidualRatio): real roots
// whose value repeats are checked as multiple roots, the pair in complex
// arithmetic. At most 1 means every root passes; 0 is returned at once when
// the simple real roots pass without any division.
inline double CubicScore(const double* c, const CubicRoots& z) {
  if (z.nreal == 3 && z.r[0] != z.r[1] && z.r[0] != z.r[2] && z.r[1] != z.r[2] && PassesResidual(c, 3, z.r[0]) &&
      PassesResidual(c, 3, z.r[1]) && PassesResidual(c, 3, z.r[2]))
    return 0.0;
  double worst = 0.0;
  if (z.nreal == 3) {
    for (int i = 0; i < 3; ++i) {
      int m = 0;
      for (int j = 0; j < 3; ++j) m += z.r[j] == z.r[i];
      const double s = MultipleRootRatio(c, 3, z.r[i], m);
      if (!(s <= worst)) worst = s;
    }
  } else {
    const double s = PassesResidual(c, 3, z.r[0]) ? 0.0 : ResidualRatio(c, 3, z.r[0]);
    if (!(s <= worst)) worst = s;
    const double t = ComplexResidualRatio(c, 3, z.re, z.im);
    if (!(t <= worst)) worst = t;
  }
  return worst;
}

// Refines the roots of c[0] x^3 + ... + c[3] (c[0] != 0, finite) from seed, an
// estimate of one real root (the formulas give the root of largest magnitude
// to a small relative error even where they lose the others):
//   1. Newton polishing of the seed on the cubic gives a real root r;
//   2. the cubic is deflated by r, from the constant term when r dominates
//      the other roots (stable for the largest root) and from the leading
//      coefficient otherwise; the constant of the quotient is always the
//      product of the other roots -d / (a r), which keeps its relative accuracy;
//   3. the quotient is solved by the overflow-free quadratic and its roots,
//      real or complex, are polished by Newton's method on the cubic itself,
//      which removes what the deflation lost.
// The real roots come out ascending. Returns false (z untouched) when the
// polished seed fails the residual check or no finite root could be formed.
inline bool RefineCubic(const double* c, double seed, CubicRoots* z) {
  const double a = c[0];
  double r = 0.0;
  double B, C;  // the monic quotient x^2 + B x + C
  if (c[3] == 0.0) {
    // x = 0 is an exact root and the quotient is exact.
    B = c[1] / a;
    C = c[2] / a;
  } else {
    if (!std::isfinite(seed)) return false;
    r = PolishReal(c, 3, seed);
    // A seed Newton cannot bring onto a root (one at a critical point of p,
    // say) deflates nothing: the caller may try another one.
    if (!(ResidualRatio(c, 3, r) <= 1.0) || r == 0.0) return false;
    C = -(c[3] / a) / r;
    const double forward = c[1] / a + r;
    if (std::fabs(r) >= std::fabs(forward) && r * r >= std::fabs(C)) {
      B = (C - c[2] / a) / r;
    } else {
      B = forward;
    }
  }
  double s1, s2;
  const int kind = std::isfinite(B) && std::isfinite(C) ? QuadraticRoots(1.0, B, C, &s1, &s2) : -1;
  if (kind < 0) return false;
  CubicRoots out;
  if (kind == 0) {
    double re = s1, im = s2;
    PolishComplex(c, 3, &re, &im);
    out.nreal = 1;
    out.r[0] = r;
    out.re = re;
    out.im = im;
  } else {
    double lo = s1 < s2 ? s1 : s2;
    double hi = s1 < s2 ? s2 : s1;
    if (kind == 2) {
      // Polish each; a polished root that passes the other is not kept, so
      // two simple roots never collapse into one.
      const double plo = PolishReal(c, 3, lo);
      const double phi = PolishReal(c, 3, hi);
      if (plo <= phi) {
        lo = plo;
        hi = phi;
      }
    }
    double v[3] = {r, lo, hi};
    // Ascending (three elements).
    if (v[1] < v[0]) std::swap(v[0], v[1]);
    if (v[2] < v[1]) std::swap(v[1], v[2]);
    if (v[1] < v[0]) std::swap(v[0], v[1]);
    out.nreal = 3;
    out.r[0] = v[0];
    out.r[1] = v[1];
    out.r[2] = v[2];
    out.re = 0.0;
    out.im = 0.0;
  }
  for (int i = 0; i < out.nreal; ++i)
    if (!std::isfinite(out.r[i])) return false;
  if (out.nreal == 1 && !(std::isfinite(out.re) && std::isfinite(out.im))) return false;
  *z = out;
  return true;
}

}  // namespace closed
}  // namespace orv

#endif  // ORV_SRC_COMMON_CLOSED_FORM_CHECKS_H
