// The quartic solver: Jenkins-Traub for a true quartic, closed forms below.
#include <cmath>

#include "common/constants.h"
#include "orv/rpoly.h"
#include "rpoly/jenkins_traub.h"
#include "rpoly/real_roots.h"

namespace orv {

int QuadraticRealRoots(double a, double b, double c, double* roots) {
  const double disc = b * b - (a * 4.0) * c;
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

int CubicRealRoots(double a, double b, double c, double d, double* roots) {
  if (a == 0.0) {
    if (b == 0.0) {
      if (c == 0.0) return d == 0.0 ? -1 : 0;
      roots[0] = -d / c;
      return 1;
    }
    return QuadraticRealRoots(b, c, d, roots);
  }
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
  // representable data such as integer coefficients.
  if (r == 0.0 && q == 0.0) {
    roots[0] = alpha / (-3.0);
    roots[1] = roots[0];
    roots[2] = roots[0];
    return 3;
  }
  // R^2 = Q^3 multiplied through by 54^2 * 9^3, so that both sides are
  // products of the numerators and stay exact for integer data.
  if ((r54 * 729.0) * r54 == ((q9 * 2916.0) * q9) * q9) {
    const double s = std::sqrt(q);
    const double w = alpha / 3.0;
    if (r > 0.0) {
      roots[0] = -2.0 * s - w;
      roots[1] = s - w;
      roots[2] = s - w;
    } else {
      roots[0] = -s - w;
      roots[1] = -s - w;
      roots[2] = 2.0 * s - w;
    }
    return 3;
  }
  const double sigma = r >= 0.0 ? 1.0 : -1.0;
  if (q3 > r2) {
    // Three distinct real roots, by the trigonometric form.
    const double theta = std::acos(sigma * std::sqrt(r2 / q3));
    const double m = -2.0 * std::sqrt(q);
    const double w = alpha / 3.0;
    roots[0] = std::cos(theta / 3.0) * m - w;
    roots[1] = std::cos((theta + constants::kCubicTwoPi) / 3.0) * m - w;
    roots[2] = std::cos((theta - constants::kCubicTwoPi) / 3.0) * m - w;
    return 3;
  }
  // One real root, by cube roots (Cardano).
  const double big = -sigma * std::pow(std::sqrt(r2 - q3) + std::fabs(r), constants::kOneThird);
  roots[0] = (q / big + big) - alpha / 3.0;
  return 1;
}

int solveQuartic(double a, double b, double c, double d, double e, double, double* roots) {
  if (a == 0.0) return CubicRealRoots(b, c, d, e, roots);
  const double coefficients[5] = {a, b, c, d, e};
  // a is not zero, so no coefficient is dropped and four slots are filled.
  double rootRe[4];
  double rootIm[4];
  if (!JenkinsTraubSolve(coefficients, 4, rootRe, rootIm, nullptr)) return -1;
  int count = 0;
  for (int j = 0; j < 4; ++j) {
    // Real zeros carry an exactly zero imaginary part.
    if (rootIm[j] == 0.0) roots[count++] = rootRe[j];
  }
  return count;
}

}  // namespace orv
