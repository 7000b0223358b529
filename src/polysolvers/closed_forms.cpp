// Closed-form solvers for degrees 1 to 3. They compare with exact zero on
// purpose: a caller who wants a tolerance uses the monic solvers.
#include <cmath>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"

namespace {

// 2*pi rounded once; the two other angles of the trigonometric cubic form.
constexpr double kTwoPi = 6.283185307179586;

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

int PolynomialSolversUnivariate::SolveQuadratic(double a, double b, double c, double* x1, double* x2,
                                                int* count) {
  if (a == 0.0) {
    if (b == 0.0) {
      *count = 0;
      return c == 0.0 ? -1 : 0;  // a NaN c is not zero: 0
    }
    *x1 = -(c / b);
    *count = 1;
    return 1;
  }
  const double disc = b * b - (a * 4.0) * c;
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
  const double disc = coeffs[1] * coeffs[1] - (coeffs[0] * 4.0) * coeffs[2];
  if (!(disc >= 0.0)) return 0;  // negative or NaN: no real root
  const double inv = 1.0 / (coeffs[0] + coeffs[0]);
  // Only an exactly vanishing discriminant is a double root here.
  if (disc == 0.0) {
    roots[0] = -(coeffs[1] * inv);
    multiplicities[0] = 2;
    return 1;
  }
  const double r = std::sqrt(disc);
  roots[0] = (-r - coeffs[1]) * inv;
  roots[1] = (r - coeffs[1]) * inv;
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

int PolynomialSolversUnivariate::SolveCubic(double a, double b, double c, double d, double* x1, double* x2,
                                            double* x3, int* count) {
  if (a == 0.0) return SolveQuadratic(b, c, d, x1, x2, count);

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
    // Exactly zero: x^3 + b1*x^2 + ... is a perfect cube.
    if (Q3 == 0.0) {
      *x1 = *x2 = *x3 = b1 / -3.0;
      *count = 1;
      return 1;
    }
    // Q3 >= R2 means |R| <= sqrt(Q3) in exact arithmetic, but sqrt and the
    // division round: near a double root the ratio can land an ulp outside
    // [-1, 1], where acos is NaN. Clamping keeps the three roots real.
    double ratio = R / std::sqrt(Q3);
    if (ratio > 1.0) ratio = 1.0;
    if (ratio < -1.0) ratio = -1.0;
    const double theta = std::acos(ratio);
    const double m = std::sqrt(Q) * -2.0;
    *x1 = std::cos(theta / 3.0) * m - b1 / 3.0;
    *x2 = std::cos((theta + kTwoPi) / 3.0) * m - b1 / 3.0;
    *x3 = std::cos((theta - kTwoPi) / 3.0) * m - b1 / 3.0;

    // Merge exactly equal roots so that the first count outputs are distinct.
    int n = 3;
    if (*x1 == *x2) {
      n = 2;
      *x2 = *x3;
    } else if (*x1 == *x3) {
      n = 2;
    }
    if (*x2 == *x3 && n == 3) n = 2;
    if (*x1 == *x2) n = 1;
    *count = n;
    return n;
  }

  // One real root and a complex-conjugate pair.
  const double sigma = R < 0.0 ? 1.0 : -1.0;
  const double A = std::pow(std::sqrt(R2 - Q3) + std::fabs(R), orv::constants::kOneThird) * sigma;
  const double Bq = A != 0.0 ? Q / A : 0.0;
  *x1 = (A + Bq) - b1 / 3.0;
  *x2 = (A + Bq) * -0.5 - b1 / 3.0;
  *x3 = std::sqrt(3.0) * 0.5 * (A - Bq);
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
