// Monic cubic and quartic solvers with an absolute zero tolerance.
//
// Both run their closed forms first and keep the result wherever its simple
// roots pass the residual check of closed_form_checks.h; where cancellation
// has made a root wrong (or the real roots incomplete) the roots are refined
// on the polynomial itself. The tolerance keeps its meaning: roots it merges
// into a multiple root are not split again by the check.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "common/closed_form_checks.h"
#include "common/constants.h"
#include "common/tolerance.h"
#include "orv/polynomial_solvers.h"

namespace {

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

// True when the textbook root (+-r - b) / 2 cancels badly: r and |b| within a
// factor 9/7 of each other (see the array form of SolveQuadratic).
bool TextbookCancels(double r, double b) {
  const double ab = std::fabs(b);
  return r * 9.0 > ab * 7.0 && r * 7.0 < ab * 9.0;
}

// The closed form of TartagliaCardanSolve, unchecked.
int CardanFormula(const double* coeffs, double* roots, int* multiplicities, double tolerance) {
  const double c0 = coeffs[0];
  const double c1 = coeffs[1];
  const double c2 = coeffs[2];
  const double tol = tolerance;

  // x = 0 is a root: x * (x^2 + c0*x + c1).
  if (orv::Within(c2, tol)) {
    roots[0] = 0.0;
    if (orv::Within(c1, tol)) {
      if (orv::Within(c0, tol)) {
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
      // The value that subtracts r and |c0| cancels when they are close: it
      // comes from the product of the roots c1 = roots[1] * roots[2] instead.
      if (TextbookCancels(r, c0)) {
        if (c0 > 0.0) {
          roots[2] = c1 / roots[1];
        } else {
          roots[1] = c1 / roots[2];
        }
      }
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
  const bool pZero = orv::Within(p, tol);
  const bool qZero = orv::Within(q, tol);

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
  if (orv::Within(D, tol)) {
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
  const double v = std::sqrt(1.0 - k * k) * orv::constants::kSqrt3 * s;
  roots[0] = k * s + k * s + sh;
  roots[1] = (v - k * s) + sh;
  roots[2] = roots[1] - (v + v);
  multiplicities[0] = 1;
  multiplicities[1] = 1;
  multiplicities[2] = 1;
  return 3;
}

// The closed form of FerrariSolve, unchecked. Where the resolvent path splits
// the quartic into two quadratic factors, the complex pairs of the factors
// without real roots are written to pairRe / pairIm (*pairs of them) so that
// the check can see them; the other paths write none.
int FerrariFormula(const double* coeffs, double* roots, int* multiplicities, double tol,
                   int (*compare)(const void*, const void*), double* pairRe, double* pairIm, int* pairs) {
  const double c0 = coeffs[0];
  const double c1 = coeffs[1];
  const double c2 = coeffs[2];
  const double c3 = coeffs[3];
  *pairs = 0;
  {
    // x = 0 is a root: it is appended after the roots of the cofactor.
    if (orv::Within(c3, tol)) {
      if (!orv::Within(c2, tol)) {
        double cubic[3] = {c0, c1, c2};
        const int n = PolynomialSolversUnivariate::TartagliaCardanSolve(cubic, roots, multiplicities, tol);
        roots[n] = 0.0;
        multiplicities[n] = 1;
        return n + 1;
      }
      if (!orv::Within(c1, tol)) {
        double quadratic[3] = {1.0, c0, c1};
        int n = PolynomialSolversUnivariate::SolveQuadratic(quadratic, roots, multiplicities);
        if (n < 0) n = 0;  // cannot happen with a leading 1.0
        roots[n] = 0.0;
        multiplicities[n] = 2;
        return n + 1;
      }
      if (!orv::Within(c0, tol)) {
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
    if (orv::Within(c0, tol) && orv::Within(c2, tol)) {
      if (!orv::Within(c1, tol)) {
        double quadratic[3] = {1.0, c1, c3};
        double y[2];
        int ym[2];
        const int ny = PolynomialSolversUnivariate::SolveQuadratic(quadratic, y, ym);
        int n = 0;
        for (int i = 0; i < ny; ++i) {
          if (orv::Within(y[i], tol)) {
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

    if (orv::Within(q, tol)) {
      // Biquadratic in y: solve for z = y^2. Unsorted, not merged.
      double quadratic[3] = {1.0, p, r};
      double z[2];
      int zm[2];
      const int nz = PolynomialSolversUnivariate::SolveQuadratic(quadratic, z, zm);
      int n = 0;
      for (int i = 0; i < nz; ++i) {
        if (orv::Within(z[i], tol)) {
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
    const int nz = PolynomialSolversUnivariate::TartagliaCardanSolve(resolvent, z, zm, tol);
    int iz = nz - 1;
    while (z[iz] < 0.0 && iz > 0) --iz;
    double zc = z[iz];
    if (!(zc > 0.0)) {
      // With q != 0 the resolvent is -q^2 < 0 at z = 0 and so has a positive
      // root, but the tolerant solve can report it as 0 (q^2 within the
      // tolerance) or lose it to rounding; z = 0 would make q / m infinite
      // and z < 0 would make m a NaN. Find the positive root directly.
      zc = resolvent[2] < 0.0 ? PositiveResolventRoot(resolvent[0], resolvent[1], resolvent[2]) : std::nan("");
      if (!(zc > 0.0)) return 0;  // NaN input, overflow or q^2 underflowing to 0
    }

    // y^4 + p*y^2 + q*y + r = (y^2 + m*y + e1)(y^2 - m*y + e2)
    const double m = std::sqrt(zc);
    const double e1 = (zc + p + (-(q / m))) * 0.5;
    const double e2 = e1 + q / m;
    double f1[3] = {1.0, m, e1};
    double f2[3] = {1.0, -m, e2};
    int k1 = PolynomialSolversUnivariate::SolveQuadratic(f1, roots, multiplicities);
    if (k1 < 0) k1 = 0;
    int k2 = PolynomialSolversUnivariate::SolveQuadratic(f2, roots + k1, multiplicities + k1);
    if (k2 < 0) k2 = 0;
    // y^2 + m y + e with no real root: the pair -m/2 +- i sqrt(e - m^2/4).
    for (int f = 0; f < 2; ++f) {
      if ((f == 0 ? k1 : k2) != 0) continue;
      const double mm = f == 0 ? m : -m;
      const double ee = f == 0 ? e1 : e2;
      const double im2 = ee - mm * mm * 0.25;
      if (im2 > 0.0) {
        pairRe[*pairs] = mm * -0.5 + sh;
        pairIm[*pairs] = std::sqrt(im2);
        ++*pairs;
      }
    }
    const int k = k1 + k2;
    if (k == 0) return 0;

    RootWithMultiplicity pairs[4];
    for (int i = 0; i < k; ++i) pairs[i] = {roots[i], multiplicities[i]};
    std::qsort(pairs, static_cast<size_t>(k), sizeof(RootWithMultiplicity), compare);
    int n = 0;
    roots[0] = pairs[0].root;
    multiplicities[0] = pairs[0].multiplicity;
    n = 1;
    for (int i = 1; i < k; ++i) {
      // Exactly equal roots of the two factors are one multiple root, and so
      // are roots within the tolerance of each other (a double root split by
      // rounding into two factors' roots): they merge at their mean.
      const double gap = pairs[i].root - roots[n - 1];
      if (pairs[i].root == roots[n - 1]) {
        multiplicities[n - 1] += pairs[i].multiplicity;
      } else if (orv::Within(gap, tol)) {
        const int mt = multiplicities[n - 1] + pairs[i].multiplicity;
        roots[n - 1] = roots[n - 1] + gap * (static_cast<double>(pairs[i].multiplicity) / mt);
        multiplicities[n - 1] = mt;
      } else {
        roots[n] = pairs[i].root;
        multiplicities[n] = pairs[i].multiplicity;
        ++n;
      }
    }
    for (int i = 0; i < n; ++i) roots[i] = roots[i] + sh;
    return n;
  }
}

// Up to three real roots, with multiplicities, in descending order: the
// refined cubic's roots where the formula's did not check out. Exactly equal
// roots and roots within the tolerance of each other merge, as in the formula.
// A complex pair whose real part passes the check of a double root (p and p'
// both within their rounding bounds there) is that double root: the rounded
// coefficients cannot tell it from a pair, and the solver reports nearly
// multiple roots with their multiplicity. *pairScore receives the residual
// ratio of a pair left complex (0 otherwise).
int RefinedCardan(const double* monic, double seed, double tol, double* roots, int* multiplicities, double* pairScore) {
  orv::closed::CubicRoots z;
  *pairScore = 0.0;
  if (!orv::closed::RefineCubic(monic, seed, &z)) return 0;
  if (z.nreal == 1) {
    roots[0] = z.r[0];
    multiplicities[0] = 1;
    if (orv::closed::MultipleRootRatio(monic, 3, z.re, 2) <= 1.0) {
      const bool realFirst = z.r[0] > z.re;
      roots[realFirst ? 1 : 0] = z.re;
      multiplicities[realFirst ? 1 : 0] = 2;
      roots[realFirst ? 0 : 1] = z.r[0];
      multiplicities[realFirst ? 0 : 1] = 1;
      return 2;
    }
    *pairScore = orv::closed::ComplexResidualRatio(monic, 3, z.re, z.im);
    return 1;
  }
  int n = 0;
  for (int i = 2; i >= 0; --i) {
    const double x = z.r[i];
    if (n > 0 && (x == roots[n - 1] || orv::Within(roots[n - 1] - x, tol))) {
      const int mt = multiplicities[n - 1] + 1;
      if (x != roots[n - 1]) roots[n - 1] = roots[n - 1] + (x - roots[n - 1]) / mt;
      multiplicities[n - 1] = mt;
    } else {
      roots[n] = x;
      multiplicities[n] = 1;
      ++n;
    }
  }
  return n;
}

// The residual check of a monic solver's result: the largest residual ratio
// over its roots, +inf when two roots are equal (the result then claims
// distinct roots it does not have). A root of multiplicity m also needs
// p', ..., p^(m-1)/(m-1)! to vanish at it; for a multiple root a value within
// the tolerance counts as vanishing, which is how the tolerance merges nearly
// multiple roots, but a merge that no tolerance explains (such as an exactly
// zero discriminant produced by rounding) fails the check.
double RootScore(const double* monic, int degree, const double* roots, const int* multiplicities, int n, double tol) {
  // The common case first, without a division: distinct simple roots that pass.
  bool simple = true;
  for (int i = 0; i < n && simple; ++i) {
    simple = multiplicities[i] == 1 && orv::closed::PassesResidual(monic, degree, roots[i]);
    for (int j = 0; j < i && simple; ++j) simple = roots[j] != roots[i];
  }
  if (simple) return 0.0;
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j)
      if (roots[j] == roots[i]) return HUGE_VAL;
    const int m = multiplicities[i];
    double s = orv::closed::ResidualRatio(monic, degree, roots[i]);
    if (m > 1) {
      for (int k = 0; k < m && k < degree; ++k) {
        double bound;
        const double v = k == 0 ? orv::closed::Horner(monic, degree, roots[i], &bound)
                                : orv::closed::TaylorCoefficient(monic, degree, k, roots[i], &bound);
        double r = orv::Within(v, tol) ? 0.0 : std::fabs(v) / bound;
        if (!(r <= DBL_MAX)) r = HUGE_VAL;
        if (k == 0)
          s = r;
        else if (r > s)
          s = r;
      }
    }
    if (!(s <= worst)) worst = s;
  }
  return worst;
}

}  // namespace

int PolynomialSolversUnivariate::TartagliaCardanSolve(double* coeffs, double* roots, int* multiplicities,
                                                      double tolerance) {
  // The formula works on local arrays: only the result chosen is written, so
  // the entries beyond the count stay as they were.
  double fr[3];
  int fm[3];
  const int n = CardanFormula(coeffs, fr, fm, tolerance);
  auto formulaResult = [&]() {
    for (int i = 0; i < n; ++i) {
      roots[i] = fr[i];
      multiplicities[i] = fm[i];
    }
    return n;
  };
  const double monic[4] = {1.0, coeffs[0], coeffs[1], coeffs[2]};
  if (!(std::isfinite(monic[1]) && std::isfinite(monic[2]) && std::isfinite(monic[3]))) return formulaResult();

  // The formula's simple roots, and, when its roots add up to fewer than
  // three, the complex pair of the quotient by its real root.
  double score = RootScore(monic, 3, fr, fm, n, tolerance);
  int total = 0;
  double seed = fr[0];
  for (int i = 0; i < n; ++i) {
    total += fm[i];
    if (!(std::fabs(fr[i]) <= std::fabs(seed))) seed = fr[i];
  }
  if (score <= 1.0 && total == 1) {
    // x^2 + B x + C = p(x) / (x - x1): the other two roots sum to -c0 - x1
    // and multiply to -c2 / x1 (to c1 when x1 = 0 is exact).
    const double x1 = fr[0];
    const double B = coeffs[0] + x1;
    const double C = x1 != 0.0 ? -(coeffs[2] / x1) : coeffs[1];
    double re = 0.0, im = 0.0;
    const int kind = std::isfinite(B) && std::isfinite(C) ? orv::closed::QuadraticRoots(1.0, B, C, &re, &im) : -1;
    // Real roots of the quotient mean the formula lost two real roots;
    // otherwise the pair must satisfy the cubic.
    const double s = kind != 0 ? HUGE_VAL : orv::closed::ComplexResidualRatio(monic, 3, re, im);
    if (!(s <= 1.0)) {
      // A pair that polishes onto a complex root of the cubic was only an
      // inaccurate quotient: the formula's answer stands.
      double pr = re, pi = im;
      if (kind == 0) orv::closed::PolishComplex(monic, 3, &pr, &pi);
      if (!(kind == 0 && orv::closed::ComplexResidualRatio(monic, 3, pr, pi) <= 1.0)) score = HUGE_VAL;
    }
  }
  if (score <= 1.0) return formulaResult();

  double r[3];
  int m[3];
  double pairScore;
  int k = RefinedCardan(monic, seed, tolerance, r, m, &pairScore);
  if (k == 0 && coeffs[2] != 0.0) {
    // The seed did not polish onto a root: the reversed cubic's largest
    // root is this one's smallest, which its formula keeps accurate.
    double reversed[3] = {coeffs[1] / coeffs[2], coeffs[0] / coeffs[2], 1.0 / coeffs[2]};
    const int nr = std::isfinite(reversed[0]) && std::isfinite(reversed[1]) && std::isfinite(reversed[2])
                       ? CardanFormula(reversed, r, m, 0.0)
                       : 0;
    double big = 0.0;
    for (int i = 0; i < nr; ++i)
      if (std::fabs(r[i]) > std::fabs(big)) big = r[i];
    if (big != 0.0) k = RefinedCardan(monic, 1.0 / big, tolerance, r, m, &pairScore);
  }
  if (k == 0) return formulaResult();
  int refinedTotal = 0;
  for (int i = 0; i < k; ++i) refinedTotal += m[i];
  double refinedScore = RootScore(monic, 3, r, m, k, tolerance);
  if (!(pairScore <= refinedScore)) refinedScore = pairScore;
  // The refinement replaces the formula when its roots check out better, or
  // when it finds real roots the formula lost and they check out.
  if (!(refinedScore < score) && !(refinedTotal > total && refinedScore <= 1.0)) return formulaResult();
  for (int i = 0; i < k; ++i) {
    roots[i] = r[i];
    multiplicities[i] = m[i];
  }
  return k;
}

int PolynomialSolversUnivariate::FerrariSolve(double* coeffs, double* roots, int* multiplicities, double tolerance) {
  // Every zero test below is |v| <= tolerance: a negative tolerance would
  // make none of them hold and a NaN one all of them fail, which leaves the
  // sign tests of the discriminants without a case and yields wrong roots.
  if (!(tolerance >= 0.0)) return -1;
  double pairRe[2], pairIm[2];
  int pairs = 0;
  const int found = FerrariFormula(coeffs, roots, multiplicities, tolerance, CompareAscending, pairRe, pairIm, &pairs);

  // Never report a root that is not finite (overflow or NaN input).
  int kept = 0;
  for (int i = 0; i < found; ++i) {
    if (std::isfinite(roots[i])) {
      roots[kept] = roots[i];
      multiplicities[kept] = multiplicities[i];
      ++kept;
    }
  }
  const double quartic[5] = {1.0, coeffs[0], coeffs[1], coeffs[2], coeffs[3]};
  for (int i = 1; i < 5; ++i)
    if (!std::isfinite(quartic[i])) return kept;

  double score = RootScore(quartic, 4, roots, multiplicities, kept, tolerance);
  for (int i = 0; i < pairs && score <= 1.0; ++i) {
    double re = pairRe[i], im = pairIm[i];
    if (orv::closed::ComplexResidualRatio(quartic, 4, re, im) <= 1.0) continue;
    // An inaccurate factor of a pair that is complex all the same is fine;
    // one that polishes onto nothing hides lost real roots.
    orv::closed::PolishComplex(quartic, 4, &re, &im);
    if (!(orv::closed::ComplexResidualRatio(quartic, 4, re, im) <= 1.0)) score = HUGE_VAL;
  }
  if (score <= 1.0) return kept;

  // Refinement: the formula's root of largest magnitude (the one the
  // depressed form keeps to a small relative error) polished by Newton's
  // method, the quartic deflated by it into a monic cubic (from the constant
  // term when it dominates the other roots, else from the leading
  // coefficient), the cubic solved by its own checked solver, and each of its
  // roots polished on the quartic.
  double x = 0.0;
  bool rooted = coeffs[3] == 0.0;  // x = 0 is an exact root
  if (!rooted && kept > 0) {
    double seed = roots[0];
    for (int i = 1; i < kept; ++i)
      if (!(std::fabs(roots[i]) <= std::fabs(seed))) seed = roots[i];
    x = orv::closed::PolishReal(quartic, 4, seed);
    rooted = orv::closed::ResidualRatio(quartic, 4, x) <= 1.0;
  }
  if (!rooted) {
    // No seed polished onto a root (a merged pair's midpoint sits at a
    // critical point of p, or the formula lost every real root): the
    // reversed quartic's largest real root is this one's smallest, which its
    // formula keeps accurate.
    double reversed[4] = {coeffs[2] / coeffs[3], coeffs[1] / coeffs[3], coeffs[0] / coeffs[3], 1.0 / coeffs[3]};
    double rr[4], rp[2], ri[2];
    int rm[4], np;
    int nr = 0;
    if (std::isfinite(reversed[0]) && std::isfinite(reversed[1]) && std::isfinite(reversed[2]) &&
        std::isfinite(reversed[3]))
      nr = FerrariFormula(reversed, rr, rm, 0.0, CompareAscending, rp, ri, &np);
    double big = 0.0;
    for (int i = 0; i < nr; ++i)
      if (std::isfinite(rr[i]) && std::fabs(rr[i]) > std::fabs(big)) big = rr[i];
    if (big == 0.0) return kept;
    x = orv::closed::PolishReal(quartic, 4, 1.0 / big);
    if (!(orv::closed::ResidualRatio(quartic, 4, x) <= 1.0)) return kept;
  }
  double cubic[3];
  const double forward = coeffs[0] + x;
  if (x != 0.0 && std::fabs(x) >= std::fabs(forward) && (x * x) * (x * x) >= std::fabs(coeffs[3])) {
    cubic[2] = -(coeffs[3] / x);
    cubic[1] = (cubic[2] - coeffs[2]) / x;
    cubic[0] = (cubic[1] - coeffs[1]) / x;
  } else {
    cubic[0] = forward;
    cubic[1] = coeffs[1] + cubic[0] * x;
    cubic[2] = x != 0.0 ? -(coeffs[3] / x) : coeffs[2];
  }
  for (double v : cubic)
    if (!std::isfinite(v)) return kept;
  double r[4];
  int m[4];
  const int nc = TartagliaCardanSolve(cubic, r, m, tolerance);
  for (int i = 0; i < nc; ++i)
    if (m[i] == 1) r[i] = orv::closed::PolishReal(quartic, 4, r[i]);
  r[nc] = x;
  m[nc] = 1;
  // Ascending, merging equal roots and roots within the tolerance; a root
  // that is not finite is never reported.
  RootWithMultiplicity sorted[4];
  int ns = 0;
  for (int i = 0; i <= nc; ++i)
    if (std::isfinite(r[i])) sorted[ns++] = {r[i], m[i]};
  std::qsort(sorted, static_cast<size_t>(ns), sizeof(RootWithMultiplicity), CompareAscending);
  int k = 0;
  for (int i = 0; i < ns; ++i) {
    if (k > 0 && (sorted[i].root == r[k - 1] || orv::Within(sorted[i].root - r[k - 1], tolerance))) {
      const int mt = m[k - 1] + sorted[i].multiplicity;
      if (sorted[i].root != r[k - 1])
        r[k - 1] = r[k - 1] + (sorted[i].root - r[k - 1]) * (static_cast<double>(sorted[i].multiplicity) / mt);
      m[k - 1] = mt;
    } else {
      r[k] = sorted[i].root;
      m[k] = sorted[i].multiplicity;
      ++k;
    }
  }
  int refinedTotal = 0, total = 0;
  for (int i = 0; i < k; ++i) refinedTotal += m[i];
  for (int i = 0; i < kept; ++i) total += multiplicities[i];
  const double refinedScore = RootScore(quartic, 4, r, m, k, tolerance);
  if (!(refinedScore < score) && !(refinedTotal > total && refinedScore <= 1.0)) return kept;
  for (int i = 0; i < k; ++i) {
    roots[i] = r[i];
    multiplicities[i] = m[i];
  }
  return k;
}
