// Closed-form solvers for degrees 1 to 3. They compare with exact zero on
// purpose: a caller who wants a tolerance uses the monic solvers.
//
// The formulas run first and their results are kept whenever they are right;
// the overflow-free quadratic and the cubic refinement (closed_form_checks.h)
// take over only where the discriminant cannot be formed safely or the
// cubic's roots fail the residual check.
#include <cfloat>
#include <cmath>

#include "common/closed_form_checks.h"
#include "common/constants.h"
#include "orv/polynomial_solvers.h"

namespace {

bool AllFinite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// True when the textbook root (+-r - b) / 2a of the array form cancels badly:
// r and |b| within a factor 9/7 of each other, where the subtraction
// magnifies the rounding of r by (r + |b|) / |r - |b|| > 8. Outside that range
// the textbook value is kept (it loses at most three bits, and is returned
// as before).
bool TextbookCancels(double r, double b) {
  const double ab = std::fabs(b);
  return r * 9.0 > ab * 7.0 && r * 7.0 < ab * 9.0;
}

// The scalar quadratic where its discriminant cannot be formed directly.
ORV_CLOSED_COLD int ScaledScalarQuadratic(double a, double b, double c, double* x1, double* x2, int* count) {
  double big, small;
  const int kind = orv::closed::ScaledQuadratic(a, b, c, &big, &small);
  if (kind == 0) {
    *count = 0;
    return -2;
  }
  *x1 = big;
  *x2 = small;
  *count = *x1 == *x2 ? 1 : 2;
  return *count;
}

// The array form likewise.
ORV_CLOSED_COLD int ScaledArrayQuadratic(double a, double b, double c, double* roots, int* multiplicities) {
  double big, small;
  const int kind = orv::closed::ScaledQuadratic(a, b, c, &big, &small);
  if (kind == 0) return 0;
  if (kind == 1) {
    roots[0] = big;
    multiplicities[0] = 2;
    return 1;
  }
  // Ascending for a > 0, descending for a < 0, as the textbook formula orders them.
  const bool bigFirst = (big < small) == (a > 0.0);
  roots[0] = bigFirst ? big : small;
  roots[1] = bigFirst ? small : big;
  multiplicities[0] = 1;
  multiplicities[1] = 1;
  return 2;
}

}  // namespace

int PolynomialSolversUnivariate::SolveLinear(double a, double b, double* x, int* count) {
  // Exact zero: the equation degenerates to the constant b.
  if (a == 0.0) {
    *count = 0;
    return b == 0.0 ? -1 : 0;
  }
  *x = -(b / a);
  *count = 1;
  return 1;
}

double* PolynomialSolversUnivariate::SolveLinear(double a, double b) {
  // One record per thread: a stable address on each thread, and no thread
  // overwrites another's results.
  static thread_local double record[3] = {0.0, 0.0, 0.0};
  record[1] = 0.0;
  if (a == 0.0) {
    record[0] = 0.0;
    record[2] = b == 0.0 ? -1.0 : 0.0;
  } else {
    record[0] = 1.0;
    record[1] = -(b / a);
    record[2] = 1.0;
  }
  return record;
}

int PolynomialSolversUnivariate::SolveQuadratic(double a, double b, double c, double* x1, double* x2, int* count) {
  if (a == 0.0) {
    if (b == 0.0) {
      *count = 0;
      return c == 0.0 ? -1 : 0;  // a NaN c is not zero: 0
    }
    *x1 = -(c / b);
    *count = 1;
    return 1;
  }
  const double bb = b * b;
  const double ac4 = (a * 4.0) * c;
  const double disc = bb - ac4;
  // b^2 or 4ac overflows or underflows: the same formulas on the
  // discriminant scaled by a power of two, out of line (a tail call, so the
  // ordinary path needs no stack frame).
  if (!orv::closed::DiscriminantIsSafe(bb, ac4) && AllFinite(a, b, c))
    return ScaledScalarQuadratic(a, b, c, x1, x2, count);
  // A NaN discriminant fails this test and is reported as complex.
  if (disc >= 0.0) {
    const double s = b < 0.0 ? -1.0 : 1.0;
    // q has the sign of -b, so sqrt(disc)*s + b never cancels; the smaller
    // root then comes from the product of the roots, c / a = x1 * x2.
    const double q = (std::sqrt(disc) * s + b) * -0.5;
    *x1 = q / a;
    *x2 = q != 0.0 ? c / q : 0.0;
    // Exactly equal roots are one double root (x1 = -0.0, x2 = +0.0 too).
    *count = *x1 == *x2 ? 1 : 2;
    return *count;
  }
  *count = 0;
  return -2;
}

int PolynomialSolversUnivariate::SolveQuadratic(double* coeffs, double* roots, int* multiplicities) {
  if (coeffs[0] == 0.0) {
    if (coeffs[1] == 0.0) return coeffs[2] == 0.0 ? -1 : 0;
    roots[0] = -(coeffs[2] / coeffs[1]);
    multiplicities[0] = 1;
    return 1;
  }
  const double a = coeffs[0], b = coeffs[1], c = coeffs[2];
  const double bb = b * b;
  const double ac4 = (a * 4.0) * c;
  const double disc = bb - ac4;
  // 1 / (2a) must be a normal double too.
  const double aa = std::fabs(a);
  if (!(orv::closed::DiscriminantIsSafe(bb, ac4) && aa >= 0x1p-1000 && aa <= 0x1p1000) && AllFinite(a, b, c))
    return ScaledArrayQuadratic(a, b, c, roots, multiplicities);
  if (!(disc >= 0.0)) return 0;  // negative or NaN: no real root
  const double inv = 1.0 / (a + a);
  // Only an exactly vanishing discriminant is a double root here.
  if (disc == 0.0) {
    roots[0] = -(b * inv);
    multiplicities[0] = 2;
    return 1;
  }
  const double r = std::sqrt(disc);
  roots[0] = (-r - b) * inv;
  roots[1] = (r - b) * inv;
  // One of the two textbook values subtracts r and |b|: the one with the sign
  // of b has none, and where the other cancels it comes from the product of
  // the roots, c / a = x1 * x2, instead.
  if (TextbookCancels(r, b)) {
    if (b > 0.0) {
      roots[1] = c / (a * roots[0]);
    } else {
      roots[0] = c / (a * roots[1]);
    }
  }
  multiplicities[0] = 1;
  multiplicities[1] = 1;
  return 2;
}

double* PolynomialSolversUnivariate::SolveQuadratic(double a, double b, double c) {
  static thread_local double record[4] = {0.0, 0.0, 0.0, 0.0};
  record[0] = 0.0;
  record[1] = 0.0;
  record[2] = 0.0;
  int count = 0;
  const int status = SolveQuadratic(a, b, c, &record[1], &record[2], &count);
  record[0] = static_cast<double>(count);
  record[3] = static_cast<double>(status);
  return record;
}

namespace {

// Merges exactly equal roots so that the first n outputs are the distinct
// ones; returns n.
int MergeEqualRoots(double* x1, double* x2, double* x3) {
  int n = 3;
  if (*x1 == *x2) {
    n = 2;
    *x2 = *x3;
  } else if (*x1 == *x3) {
    n = 2;
  }
  if (*x2 == *x3 && n == 3) n = 2;
  if (*x1 == *x2) n = 1;
  return n;
}

// The roots of a x^3 + b x^2 + c x + d (a != 0) by Cardano's formulas, in
// trigonometric form when all three are real, unchecked.
void CubicFormula(double a, double b, double c, double d, orv::closed::CubicRoots* out) {
  orv::closed::CubicRoots& z = *out;
  const double b1 = b / a;
  const double c1 = c / a;
  const double d27 = (d / a) * 27.0;
  const double Q = (b1 * b1 - c1 * 3.0) / 9.0;
  const double Q3 = Q * Q * Q;
  const double R = (b1 * b1 * b1 + b1 * b1 * b1 - b1 * c1 * 9.0 + d27) / 54.0;
  const double R2 = R * R;

  // Q3 >= R2: three real roots counting multiplicity. A NaN fails the test
  // and takes the one-real-root branch.
  if (Q3 >= R2) {
    z.nreal = 3;
    z.re = z.im = 0.0;
    // Exactly zero: x^3 + b1*x^2 + ... is a perfect cube.
    if (Q3 == 0.0) {
      z.r[0] = z.r[1] = z.r[2] = b1 / -3.0;
    } else {
      // Q3 >= R2 means |R| <= sqrt(Q3) in exact arithmetic, but sqrt and the
      // division round: near a double root the ratio can land an ulp outside
      // [-1, 1], where acos is NaN. Clamping keeps the three roots real.
      double ratio = R / std::sqrt(Q3);
      if (ratio > 1.0) ratio = 1.0;
      if (ratio < -1.0) ratio = -1.0;
      const double theta = std::acos(ratio);
      const double m = std::sqrt(Q) * -2.0;
      z.r[0] = std::cos(theta / 3.0) * m - b1 / 3.0;
      z.r[1] = std::cos((theta + orv::constants::kCubicTwoPi) / 3.0) * m - b1 / 3.0;
      z.r[2] = std::cos((theta - orv::constants::kCubicTwoPi) / 3.0) * m - b1 / 3.0;
    }
  } else {
    // One real root and a complex-conjugate pair.
    const double sigma = R < 0.0 ? 1.0 : -1.0;
    const double A = std::pow(std::sqrt(R2 - Q3) + std::fabs(R), orv::constants::kOneThird) * sigma;
    const double Bq = A != 0.0 ? Q / A : 0.0;
    z.nreal = 1;
    z.r[0] = (A + Bq) - b1 / 3.0;
    z.re = (A + Bq) * -0.5 - b1 / 3.0;
    z.im = orv::constants::kSqrt3 * 0.5 * (A - Bq);
    z.r[1] = z.r[2] = 0.0;
  }
}

// The root of largest magnitude among the real ones.
double LargestReal(const orv::closed::CubicRoots& z) {
  double seed = z.r[0];
  for (int i = 1; i < z.nreal; ++i)
    if (!(std::fabs(z.r[i]) <= std::fabs(seed))) seed = z.r[i];
  return seed;
}

}  // namespace

int PolynomialSolversUnivariate::SolveCubic(double a, double b, double c, double d, double* x1, double* x2, double* x3,
                                            int* count) {
  if (a == 0.0) return SolveQuadratic(b, c, d, x1, x2, count);

  // The formula's roots: three real (repeated values for multiple roots) or
  // one real root and a pair.
  orv::closed::CubicRoots z;
  CubicFormula(a, b, c, d, &z);

  // Where cancellation in Q3 - R2 or in the cosine form has made a root
  // wrong (or the nature of the roots), some root fails the residual check;
  // the refinement starts from the formula's largest real root, which keeps
  // its relative accuracy, and is used when it checks out better.
  const double coeffs[4] = {a, b, c, d};
  const double score = orv::closed::CubicScore(coeffs, z);
  if (!(score <= 1.0) && std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d)) {
    orv::closed::CubicRoots refined;
    bool ok = orv::closed::RefineCubic(coeffs, LargestReal(z), &refined);
    if (!ok && d != 0.0) {
      // The seed did not polish onto a root: the reversed cubic's largest
      // root is this one's smallest, which its formula keeps accurate.
      orv::closed::CubicRoots w;
      CubicFormula(d, c, b, a, &w);
      ok = orv::closed::RefineCubic(coeffs, 1.0 / LargestReal(w), &refined);
    }
    if (ok && orv::closed::CubicScore(coeffs, refined) < score) z = refined;
  }

  if (z.nreal == 3) {
    *x1 = z.r[0];
    *x2 = z.r[1];
    *x3 = z.r[2];
    *count = MergeEqualRoots(x1, x2, x3);
    return *count;
  }
  *x1 = z.r[0];
  *x2 = z.re;
  *x3 = z.im;
  *count = 1;
  return -3;
}

double* PolynomialSolversUnivariate::SolveCubic(double a, double b, double c, double d) {
  static thread_local double record[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  record[1] = 0.0;
  record[2] = 0.0;
  record[3] = 0.0;
  int count = 0;
  const int status = SolveCubic(a, b, c, d, &record[1], &record[2], &record[3], &count);
  record[0] = static_cast<double>(count);
  record[4] = static_cast<double>(status);
  return record;
}
