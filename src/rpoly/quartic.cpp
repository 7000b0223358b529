// The quartic solver: Jenkins-Traub for a true quartic, closed forms below.
#include <cfloat>
#include <cmath>
#include <utility>

#include "common/closed_form_checks.h"
#include "common/constants.h"
#include "orv/rpoly.h"
#include "rpoly/jenkins_traub.h"
#include "rpoly/real_roots.h"

namespace orv {

namespace {

// Bisection halvings allowed on a bracket of a real root found by a sign
// change: enough to reach adjacent doubles from any finite bracket.
constexpr int kBracketSteps = 2200;

// Doublings of the search window around a complex pair's real part.
constexpr int kWindowDoublings = 24;

// A root of p in [lo, hi] where p^(lo) and p^(hi) have opposite, decided signs
// (slo is the sign at lo): bisection on decided signs until a midpoint's value
// lies within its rounding bound (that point is then as good a root as the
// coefficients allow) or no double is left between the ends.
double BracketedRoot(const double* p, int n, double lo, double hi, double slo) {
  for (int i = 0; i < kBracketSteps; ++i) {
    const double mid = lo + (hi - lo) * 0.5;
    if (!(mid > lo && mid < hi)) break;
    double bound;
    const double v = closed::Horner(p, n, mid, &bound);
    if (std::fabs(v) <= bound) return mid;
    if ((v < 0.0) == (slo < 0.0)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo + (hi - lo) * 0.5;
}

// Sign of p^(x) when it is decided (beyond the rounding bound), else 0.
double DecidedSign(const double* p, int n, double x) {
  double bound;
  const double v = closed::Horner(p, n, x, &bound);
  if (!(std::fabs(v) > bound)) return 0.0;
  return v < 0.0 ? -1.0 : 1.0;
}

// For a complex pair re +- i im of p (im > 0) whose nearest other zero lies
// `room` away: looks for decided signs of p opposite to its decided sign at
// re on both sides, in windows re -+ w with w doubling from im up to room / 2.
// When both are found, p has a real root on each side of re: the pair is in
// truth two real roots, written to r[0] < r[1], and the result is true.
bool RealPairNearAxis(const double* p, int n, double re, double im, double room, double* r) {
  const double s0 = DecidedSign(p, n, re);
  if (s0 == 0.0) return false;  // p cannot tell: the pair stays as found
  double left = 0.0, right = 0.0;
  double w = im;
  for (int k = 0; k < kWindowDoublings && w < room * 0.5 && (left == 0.0 || right == 0.0); ++k, w += w) {
    if (left == 0.0 && DecidedSign(p, n, re - w) == -s0) left = re - w;
    if (right == 0.0 && DecidedSign(p, n, re + w) == -s0) right = re + w;
  }
  if (left == 0.0 || right == 0.0) return false;
  r[0] = BracketedRoot(p, n, left, re, -s0);
  r[1] = BracketedRoot(p, n, re, right, s0);
  return true;
}

// b^2 or 4ac overflows or underflows: the discriminant scaled by a power of
// two, out of line (a tail call from the ordinary path).
ORV_CLOSED_COLD int ScaledRealQuadratic(double a, double b, double c, double* roots) {
  double big, small;
  const int kind = closed::ScaledQuadratic(a, b, c, &big, &small);
  if (kind == 0) return 0;
  roots[0] = big < small ? big : small;
  roots[1] = big < small ? small : big;
  return 2;
}

}  // namespace

int QuadraticRealRoots(double a, double b, double c, double* roots) {
  const double bb = b * b;
  const double ac4 = (a * 4.0) * c;
  const double disc = bb - ac4;
  // b = 0 takes sqrt(-c / a), which needs c / a in the normal range.
  const double ca = std::fabs(c / a);
  if (!(closed::DiscriminantIsSafe(bb, ac4) && (b != 0.0 || c == 0.0 || (ca >= DBL_MIN && ca <= DBL_MAX))) &&
      std::isfinite(a) && std::isfinite(b) && std::isfinite(c))
    return ScaledRealQuadratic(a, b, c, roots);
  if (disc > 0.0) {
    if (b == 0.0) {
      // Exactly symmetric roots +-sqrt(-c / a).
      const double r = std::sqrt(-(c / a));
      roots[0] = -r;
      roots[1] = r;
    } else {
      // The root of larger modulus without cancellation, the other one from
      // the product of the roots c / a.
      const double sign = b > 0.0 ? 1.0 : -1.0;
      const double q = (std::sqrt(disc) * sign + b) * (-0.5);
      const double r1 = q / a;
      const double r2 = c / q;
      if (r2 > r1) {
        roots[0] = r1;
        roots[1] = r2;
      } else {
        roots[0] = r2;
        roots[1] = r1;
      }
    }
    return 2;
  }
  // An exactly zero discriminant is the double root, listed twice.
  if (disc == 0.0) {
    roots[0] = (b * (-0.5)) / a;
    roots[1] = roots[0];
    return 2;
  }
  return 0;
}

namespace {

// The roots of a x^3 + b x^2 + c x + d (a != 0) by the closed forms, unchecked.
void CubicFormulaRoots(double a, double b, double c, double d, closed::CubicRoots* out) {
  closed::CubicRoots& z = *out;
  // Monic form x^3 + alpha x^2 + beta x + gamma, and the invariants of the
  // depressed cubic: Q = (alpha^2 - 3 beta) / 9 and
  // R = (2 alpha^3 - 9 alpha beta + 27 gamma) / 54. Q9 and R54 are the
  // numerators, exact for small integer coefficients.
  const double alpha = b / a;
  const double beta = c / a;
  const double gamma = d / a;
  const double q9 = alpha * alpha - beta * 3.0;
  const double q = q9 / 9.0;
  const double q3 = q * q * q;
  const double r54 = ((alpha + alpha) * alpha) * alpha - (alpha * 9.0) * beta + gamma * 27.0;
  const double r = r54 / 54.0;
  const double r2 = r * r;

  // Exact comparisons: the triple and double roots are recognised only when
  // the invariants vanish or match exactly, which holds for exactly
  // representable data such as integer coefficients (and, by rounding, for
  // some data that has no multiple root: the check below catches those).
  const double sigma = r >= 0.0 ? 1.0 : -1.0;
  z.re = z.im = 0.0;
  if (r == 0.0 && q == 0.0) {
    z.nreal = 3;
    z.r[0] = alpha / (-3.0);
    z.r[1] = z.r[0];
    z.r[2] = z.r[0];
  } else if ((r54 * 729.0) * r54 == ((q9 * 2916.0) * q9) * q9) {
    // R^2 = Q^3 multiplied through by 54^2 * 9^3, so that both sides are
    // products of the numerators and stay exact for integer data.
    const double s = std::sqrt(q);
    const double w = alpha / 3.0;
    z.nreal = 3;
    if (r > 0.0) {
      z.r[0] = -2.0 * s - w;
      z.r[1] = s - w;
      z.r[2] = s - w;
    } else {
      z.r[0] = -s - w;
      z.r[1] = -s - w;
      z.r[2] = 2.0 * s - w;
    }
  } else if (q3 > r2) {
    // Three distinct real roots, by the trigonometric form.
    const double theta = std::acos(sigma * std::sqrt(r2 / q3));
    const double m = -2.0 * std::sqrt(q);
    const double w = alpha / 3.0;
    z.nreal = 3;
    z.r[0] = std::cos(theta / 3.0) * m - w;
    z.r[1] = std::cos((theta + constants::kCubicTwoPi) / 3.0) * m - w;
    z.r[2] = std::cos((theta - constants::kCubicTwoPi) / 3.0) * m - w;
  } else {
    // One real root, by cube roots (Cardano); the pair is formed only for
    // the check below.
    const double big = -sigma * std::pow(std::sqrt(r2 - q3) + std::fabs(r), constants::kOneThird);
    z.nreal = 1;
    z.r[0] = (q / big + big) - alpha / 3.0;
    z.r[1] = z.r[2] = 0.0;
    z.re = (q / big + big) * -0.5 - alpha / 3.0;
    z.im = closed::kHalfSqrtThree * (big - q / big);
  }
}

// The root of largest magnitude among the real ones.
double LargestReal(const closed::CubicRoots& z) {
  double seed = z.r[0];
  for (int i = 1; i < z.nreal; ++i)
    if (!(std::fabs(z.r[i]) <= std::fabs(seed))) seed = z.r[i];
  return seed;
}

}  // namespace

int CubicRealRoots(double a, double b, double c, double d, double* roots) {
  if (a == 0.0) {
    if (b == 0.0) {
      if (c == 0.0) return d == 0.0 ? -1 : 0;
      roots[0] = -d / c;
      return 1;
    }
    return QuadraticRealRoots(b, c, d, roots);
  }
  closed::CubicRoots z;
  CubicFormulaRoots(a, b, c, d, &z);
  // Cancellation in q3 - r2 or in the cosine form can make roots wrong, or
  // three real roots look like one: such roots fail the residual check, and
  // the refinement from the formula's largest real root replaces them when
  // it checks out better.
  const double coeffs[4] = {a, b, c, d};
  const double score = closed::CubicScore(coeffs, z);
  if (!(score <= 1.0) && std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d)) {
    closed::CubicRoots refined;
    bool ok = closed::RefineCubic(coeffs, LargestReal(z), &refined);
    if (!ok && d != 0.0) {
      // The seed did not polish onto a root: the reversed cubic's largest
      // root is this one's smallest, which its formula keeps accurate.
      closed::CubicRoots w;
      CubicFormulaRoots(d, c, b, a, &w);
      ok = closed::RefineCubic(coeffs, 1.0 / LargestReal(w), &refined);
    }
    if (ok && closed::CubicScore(coeffs, refined) < score) z = refined;
  }
  for (int i = 0; i < z.nreal; ++i) roots[i] = z.r[i];
  return z.nreal;
}

int QuarticRealZeros(const double* p, const double* rootRe, const double* rootIm, double* roots) {
  const bool finite =
      std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]) && std::isfinite(p[4]);
  // Distance from the point re to the nearest zero other than j and k.
  auto room = [&](double re, int j, int k) {
    double r = HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
      if (i == j || i == k) continue;
      const double dist = std::hypot(rootRe[i] - re, rootIm[i]);
      if (dist < r) r = dist;
    }
    return r;
  };
  int count = 0;
  int failing[4];
  int nf = 0;
  for (int j = 0; j < 4; ++j) {
    if (rootIm[j] == 0.0) {
      // A real zero of the search is written when it passes the residual
      // check, after Newton polishing where it does not pass at once.
      double x = rootRe[j];
      if (finite && !closed::PassesResidual(p, 4, x)) {
        x = closed::PolishReal(p, 4, x);
        if (!closed::PassesResidual(p, 4, x)) {
          failing[nf++] = j;
          continue;
        }
      }
      roots[count++] = x;
      continue;
    }
    // A complex pair (positive imaginary part first, its conjugate next).
    if (!(rootIm[j] > 0.0) || !finite) continue;
    const int k = j + 1 < 4 && rootIm[j + 1] == -rootIm[j] ? j + 1 : -1;
    // The search may have split a real pair into a complex one near the
    // axis: p itself decides that when it has decided signs of both kinds
    // around the pair's real part.
    double pair[2];
    if (RealPairNearAxis(p, 4, rootRe[j], rootIm[j], room(rootRe[j], j, k), pair)) {
      roots[count++] = pair[0];
      roots[count++] = pair[1];
    }
  }
  // Real zeros that do not polish onto a root, taken two by two in
  // ascending order: a pair in a cluster the search resolved poorly (both
  // near the maximum of p between two close roots, say), or a complex pair
  // the search took for two real zeros. p decides: two real roots are
  // written where it has decided signs of both kinds around their midpoint;
  // where it keeps one sign they are a complex pair, and an odd one out is
  // not written either.
  for (int i = 1; i < nf; ++i)
    for (int m = i; m > 0 && rootRe[failing[m]] < rootRe[failing[m - 1]]; --m) std::swap(failing[m], failing[m - 1]);
  for (int i = 0; i + 1 < nf; i += 2) {
    const int j = failing[i], k = failing[i + 1];
    const double mid = (rootRe[j] + rootRe[k]) * 0.5;
    double half = std::fabs(rootRe[k] - rootRe[j]) * 0.5;
    if (!(half > std::fabs(mid) * constants::kEpsilon)) half = std::fabs(mid) * constants::kEpsilon + DBL_MIN;
    double pair[2];
    if (RealPairNearAxis(p, 4, mid, half, room(mid, j, k), pair)) {
      roots[count++] = pair[0];
      roots[count++] = pair[1];
    }
  }
  return count;
}

int solveQuartic(double a, double b, double c, double d, double e, double, double* roots) {
  if (a == 0.0) return CubicRealRoots(b, c, d, e, roots);
  const double coefficients[5] = {a, b, c, d, e};
  // a is not zero, so no coefficient is dropped and four slots are filled.
  double rootRe[4];
  double rootIm[4];
  if (!JenkinsTraubSolve(coefficients, 4, rootRe, rootIm, nullptr)) return -1;
  return QuarticRealZeros(coefficients, rootRe, rootIm, roots);
}

}  // namespace orv
