// Monic cubic and quartic solvers with an absolute zero tolerance.
#include <cmath>
#include <cstdlib>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"

namespace {

// sqrt(3), computed once while the library is loaded.
const double g_sqrt3 = std::sqrt(3.0);

// |v| <= tol written so that a NaN value or tolerance is never within it.
inline bool WithinTolerance(double v, double tol) { return tol >= v && v >= -tol; }

// Real cube root: pow of the magnitude with the double nearest 1/3, sign
// restored (pow rejects negative bases with a non-integer exponent).
inline double RealCubeRoot(double v) {
  const double r = std::pow(std::fabs(v), orv::constants::kOneThird);
  return v < 0.0 ? -r : r;
}

// Positive root of the resolvent z^3 + a2*z^2 + a1*z + a0 with a0 < 0, which
// exists because the value at 0 is negative and the cubic grows without bound.
// Bisection between 0 and the Cauchy bound 1 + max |a_i|; returns the upper end
// of the final bracket (> 0), or a NaN when the bound is not finite.
double PositiveResolventRoot(double a2, double a1, double a0) {
  double bound = std::fabs(a2);
  if (std::fabs(a1) > bound) bound = std::fabs(a1);
  if (std::fabs(a0) > bound) bound = std::fabs(a0);
  double hi = 1.0 + bound;
  if (!std::isfinite(hi)) return std::nan("");
  double lo = 0.0;
  // Each halving at least halves the bracket or leaves no double strictly
  // inside, so the loop runs about 1100 times at most; the cap is a backstop.
  for (int i = 0; i < 4096; ++i) {
    const double mid = (lo + hi) * 0.5;
    if (!(mid > lo && mid < hi)) break;
    const double g = ((mid + a2) * mid + a1) * mid + a0;
    if (g < 0.0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

struct RootWithMultiplicity {
  double root;  // first member: CompareAscending reads it through the element pointer
  int multiplicity;
};

}  // namespace

int PolynomialSolversUnivariate::TartagliaCardanSolve(double* coeffs, double* roots, int* multiplicities,
                                                      double tolerance) {
  const double c0 = coeffs[0];
  const double c1 = coeffs[1];
  const double c2 = coeffs[2];
  const double tol = tolerance;

  // x = 0 is a root: x * (x^2 + c0*x + c1).
  if (WithinTolerance(c2, tol)) {
    roots[0] = 0.0;
    if (WithinTolerance(c1, tol)) {
      if (WithinTolerance(c0, tol)) {
        multiplicities[0] = 3;
        return 1;
      }
      multiplicities[0] = 2;
      roots[1] = -c0;
      multiplicities[1] = 1;
      return 2;
    }
    multiplicities[0] = 1;
    // The quadratic factor's discriminant is judged relative to its terms.
    const double disc = c0 * c0 - c1 * 4.0;
    const double a = c0 * c0;
    const double b = std::fabs(c1 * 4.0);
    const double thr = (a > b ? a : b) * tol;
    if (disc > thr) {
      const double r = std::sqrt(disc);
      roots[1] = (-r - c0) * 0.5;
      roots[2] = (r - c0) * 0.5;
      multiplicities[1] = 1;
      multiplicities[2] = 1;
      return 3;
    }
    if (disc < -thr) return 1;
    roots[1] = c0 * -0.5;
    multiplicities[1] = 2;
    return 2;
  }

  // Depress by x = t + sh: t^3 + p*t + q.
  const double sh = c0 / -3.0;
  const double p = c1 - c0 * c0 / 3.0;
  const double q = ((c0 * c0 + c0 * c0) / 9.0 - c1) * c0 / 3.0 + c2;
  const bool pZero = WithinTolerance(p, tol);
  const bool qZero = WithinTolerance(q, tol);

  if (pZero && qZero) {
    roots[0] = sh;
    multiplicities[0] = 3;
    return 1;
  }
  if (pZero) {
    roots[0] = RealCubeRoot(-q) + sh;
    multiplicities[0] = 1;
    return 1;
  }
  if (qZero) {
    // t * (t^2 + p)
    roots[0] = sh;
    multiplicities[0] = 1;
    if (p < 0.0) {
      const double r = std::sqrt(-p);
      roots[1] = r + sh;
      roots[2] = sh - r;
      multiplicities[1] = 1;
      multiplicities[2] = 1;
      return 3;
    }
    return 1;
  }

  const double hq = q * 0.5;
  const double p3 = p * orv::constants::kOneThird;
  const double D = p3 * p3 * p3 + hq * hq;
  if (WithinTolerance(D, tol)) {
    // Double root: t = 2u and t = -u (twice) with u^3 = -q/2.
    const double u = RealCubeRoot(-hq);
    roots[0] = u + u + sh;
    multiplicities[0] = 1;
    roots[1] = sh - u;
    multiplicities[1] = 2;
    return 2;
  }
  if (D > tol) {
    // One real root t = u + v, u^3 = -q/2 + sqrt(D), u*v = -p/3.
    const double w = std::sqrt(D) - hq;
    double u = RealCubeRoot(w);
    if (u == 0.0) {
      // sqrt(D) rounded to exactly q/2 (p^3 far below q^2): u^3 cancelled
      // to 0 and -p3/u would be infinite. The other Cardano term
      // v^3 = -q/2 - sqrt(D) does not cancel and gives the same root v - p3/v.
      u = RealCubeRoot(-hq - std::sqrt(D));
    }
    roots[0] = (u - p3 / u) + sh;
    multiplicities[0] = 1;
    return 1;
  }
  // Three real roots, trigonometric form. In exact arithmetic
  // |hq / (s*p3)| < 1 here; for large, nearly double roots the quotient can
  // round past +-1, where acos is NaN, so it is clamped.
  const double s = std::sqrt(-p3);
  double ratio = hq / (s * p3);
  if (ratio > 1.0) ratio = 1.0;
  if (ratio < -1.0) ratio = -1.0;
  const double k = std::cos(std::acos(ratio) * orv::constants::kOneThird);
  const double v = std::sqrt(1.0 - k * k) * g_sqrt3 * s;
  roots[0] = k * s + k * s + sh;
  roots[1] = (v - k * s) + sh;
  roots[2] = roots[1] - (v + v);
  multiplicities[0] = 1;
  multiplicities[1] = 1;
  multiplicities[2] = 1;
  return 3;
}

int PolynomialSolversUnivariate::FerrariSolve(double* coeffs, double* roots, int* multiplicities,
                                              double tolerance) {
  const double c0 = coeffs[0];
  const double c1 = coeffs[1];
  const double c2 = coeffs[2];
  const double c3 = coeffs[3];
  const double tol = tolerance;

  const int found = [&]() -> int {
    // x = 0 is a root: it is appended after the roots of the cofactor.
    if (WithinTolerance(c3, tol)) {
      if (!WithinTolerance(c2, tol)) {
        double cubic[3] = {c0, c1, c2};
        const int n = TartagliaCardanSolve(cubic, roots, multiplicities, tol);
        roots[n] = 0.0;
        multiplicities[n] = 1;
        return n + 1;
      }
      if (!WithinTolerance(c1, tol)) {
        double quadratic[3] = {1.0, c0, c1};
        int n = SolveQuadratic(quadratic, roots, multiplicities);
        if (n < 0) n = 0;  // cannot happen with a leading 1.0
        roots[n] = 0.0;
        multiplicities[n] = 2;
        return n + 1;
      }
      if (!WithinTolerance(c0, tol)) {
        roots[0] = -c0;
        multiplicities[0] = 1;
        roots[1] = 0.0;
        multiplicities[1] = 3;
        return 2;
      }
      roots[0] = 0.0;
      multiplicities[0] = 4;
      return 1;
    }

    // Even quartic x^4 + c1*x^2 + c3, a quadratic in y = x^2.
    if (WithinTolerance(c0, tol) && WithinTolerance(c2, tol)) {
      if (!WithinTolerance(c1, tol)) {
        double quadratic[3] = {1.0, c1, c3};
        double y[2];
        int ym[2];
        const int ny = SolveQuadratic(quadratic, y, ym);
        int n = 0;
        for (int i = 0; i < ny; ++i) {
          if (WithinTolerance(y[i], tol)) {
            roots[n] = 0.0;
            multiplicities[n] = 2 * ym[i];
            ++n;
          } else if (y[i] > tol) {
            const double w = std::sqrt(y[i]);
            roots[n] = w;
            multiplicities[n] = ym[i];
            roots[n + 1] = -w;
            multiplicities[n + 1] = ym[i];
            n += 2;
          }
        }
        return n;
      }
      // x^4 = -c3
      if (c3 < 0.0) {
        const double w = std::sqrt(std::sqrt(-c3));
        roots[0] = w;
        roots[1] = -w;
        multiplicities[0] = 1;
        multiplicities[1] = 1;
        return 2;
      }
      return 0;
    }

    // Depress by x = y + sh: y^4 + p*y^2 + q*y + r.
    const double sh = c0 * -0.25;
    const double a2 = c0 * c0 * 0.125;
    const double p = c1 - a2 * 3.0;
    const double q = (a2 - c1 * 0.5) * c0 + c2;
    const double r = (c1 * 0.5 - a2 * 0.75) * a2 - c2 * c0 * 0.25 + c3;

    if (WithinTolerance(q, tol)) {
      // Biquadratic in y: solve for z = y^2. Unsorted, not merged.
      double quadratic[3] = {1.0, p, r};
      double z[2];
      int zm[2];
      const int nz = SolveQuadratic(quadratic, z, zm);
      int n = 0;
      for (int i = 0; i < nz; ++i) {
        if (WithinTolerance(z[i], tol)) {
          roots[n] = sh;
          multiplicities[n] = 2 * zm[i];
          ++n;
        } else if (z[i] > tol) {
          const double w = std::sqrt(z[i]);
          roots[n] = w + sh;
          multiplicities[n] = zm[i];
          roots[n + 1] = sh - w;
          multiplicities[n + 1] = zm[i];
          n += 2;
        }
      }
      return n;
    }

    // Resolvent cubic: its roots are the squares of the sums of root pairs.
    double resolvent[3] = {p + p, p * p - r * 4.0, -(q * q)};
    double z[3];
    int zm[3];
    const int nz = TartagliaCardanSolve(resolvent, z, zm, tol);
    int iz = nz - 1;
    while (z[iz] < 0.0 && iz > 0) --iz;
    double zc = z[iz];
    if (!(zc > 0.0)) {
      // With q != 0 the resolvent is -q^2 < 0 at z = 0 and so has a positive
      // root, but the tolerant solve can report it as 0 (q^2 within the
      // tolerance) or lose it to rounding; z = 0 would make q / m infinite
      // and z < 0 would make m a NaN. Find the positive root directly.
      zc = resolvent[2] < 0.0 ? PositiveResolventRoot(resolvent[0], resolvent[1], resolvent[2])
                              : std::nan("");
      if (!(zc > 0.0)) return 0;  // NaN input, overflow or q^2 underflowing to 0
    }

    // y^4 + p*y^2 + q*y + r = (y^2 + m*y + e1)(y^2 - m*y + e2)
    const double m = std::sqrt(zc);
    const double e1 = (zc + p + (-(q / m))) * 0.5;
    const double e2 = e1 + q / m;
    double f1[3] = {1.0, m, e1};
    double f2[3] = {1.0, -m, e2};
    int k1 = SolveQuadratic(f1, roots, multiplicities);
    if (k1 < 0) k1 = 0;
    int k2 = SolveQuadratic(f2, roots + k1, multiplicities + k1);
    if (k2 < 0) k2 = 0;
    const int k = k1 + k2;
    if (k == 0) return 0;

    RootWithMultiplicity pairs[4];
    for (int i = 0; i < k; ++i) pairs[i] = {roots[i], multiplicities[i]};
    std::qsort(pairs, static_cast<size_t>(k), sizeof(RootWithMultiplicity), CompareAscending);
    int n = 0;
    roots[0] = pairs[0].root;
    multiplicities[0] = pairs[0].multiplicity;
    n = 1;
    for (int i = 1; i < k; ++i) {
      // Exactly equal roots of the two factors are one multiple root.
      if (pairs[i].root == pairs[i - 1].root) {
        multiplicities[n - 1] += pairs[i].multiplicity;
      } else {
        roots[n] = pairs[i].root;
        multiplicities[n] = pairs[i].multiplicity;
        ++n;
      }
    }
    for (int i = 0; i < n; ++i) roots[i] = roots[i] + sh;
    return n;
  }();

  // Never report a root that is not finite (overflow or NaN input).
  int kept = 0;
  for (int i = 0; i < found; ++i) {
    if (std::isfinite(roots[i])) {
      roots[kept] = roots[i];
      multiplicities[kept] = multiplicities[i];
      ++kept;
    }
  }
  return kept;
}
