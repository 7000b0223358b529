// Lin-Bairstow extraction of quadratic factors.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"
#include "polysolvers/random15.h"

namespace orv {

int RandomUpTo32767() {
  constexpr unsigned long kRange = 32768UL;
  constexpr unsigned long kDraws = static_cast<unsigned long>(RAND_MAX) + 1UL;
  // Largest multiple of 32768 not above the number of possible draws.
  constexpr unsigned long kLimit = kDraws < kRange ? kDraws : kDraws / kRange * kRange;
  unsigned long v;
  do {
    v = static_cast<unsigned long>(std::rand());
  } while (v >= kLimit);
  return static_cast<int>(v % kRange);
}

}  // namespace orv

namespace {

inline double Random01Twice() { return 2.0 * orv::RandomUpTo32767() / 32767.0; }

// One synthetic division of a[0 ... m] by x^2 + r*x + s (a[0] taken as 1):
// b receives the quotient and the two remainder terms, c the partial
// derivatives needed by the Newton step.
void SyntheticDivision(const double* a, int m, double r, double s, double* b, double* c) {
  b[1] = a[1] - r;
  c[1] = b[1] - r;
  for (int j = 2; j <= m; ++j) {
    b[j] = a[j] - r * b[j - 1] - s * b[j - 2];
    c[j] = b[j] - r * c[j - 1] - s * c[j - 2];
  }
}

}  // namespace

int PolynomialSolversUnivariate::LinBairstowSolve(double* coeffs, int degree, double* roots,
                                                  double& tolerance) {
  using orv::constants::kTinyMagnitude;
  const int n = degree;
  double* a = coeffs;
  if (n < 1) return 0;
  if (std::fabs(a[0]) < kTinyMagnitude) return 0;
  // A tolerance of 0 is never reached by rounded steps (and relaxing it by a
  // factor 4 keeps it 0), a negative one or a NaN even less: refuse them
  // rather than loop forever.
  if (!(tolerance > 0.0)) return 0;

  for (int i = 1; i <= n; ++i) a[i] = a[i] / a[0];

  std::vector<double> b(static_cast<size_t>(n) + 1);
  std::vector<double> c(static_cast<size_t>(n) + 1);
  b[0] = 1.0;
  c[0] = 1.0;

  if (n > 2) {
    const int factors = (n - 3) / 2 + 1;
    int m = n;
    for (int f = 0; f < factors; ++f) {
      double r = 0.0;
      double s = 0.0;
      double error = 1.0;
      long t = 1;
      bool divided = false;
      // Terminates: every step is at most 10 in size (larger ones are
      // replaced by random ones of size at most 2), while the tolerance grows
      // fourfold every 200 iterations; a NaN error ends the loop at once.
      while (error > tolerance) {
        if (t % 100 == 0) {
          r = Random01Twice() + 0.0;
          if (t % 200 == 0) tolerance = tolerance * 4.0;
        }
        SyntheticDivision(a, m, r, s, b.data(), c.data());
        divided = true;
        const double cc = c[m - 1] * c[m - 3];
        const double c2 = c[m - 2] * c[m - 2];
        const double det = cc - c2;
        const double acc = std::fabs(cc);
        const double ac2 = std::fabs(c2);
        double dr;
        double ds;
        if (std::fabs(det) < kTinyMagnitude || std::fabs(det) <= 1e-6 * (acc > ac2 ? acc : ac2)) {
          dr = 1.0;
          ds = 1.0;
        } else {
          dr = (b[m] * c[m - 3] - b[m - 1] * c[m - 2]) / det;
          ds = (b[m - 1] * c[m - 1] - b[m] * c[m - 2]) / det;
        }
        if (std::fabs(dr) + std::fabs(ds) > 10.0) {
          dr = Random01Twice() - 1.0;
          ds = Random01Twice() - 1.0;
        }
        r = r + dr;
        s = s + ds;
        error = std::fabs(dr) + std::fabs(ds);
        t = t + 1;
      }
      // A tolerance of 1 or more (or a NaN error) runs no iteration: deflate
      // by the starting factor x^2 (r = s = 0) rather than by whatever the
      // quotient buffer held.
      if (!divided) SyntheticDivision(a, m, r, s, b.data(), c.data());
      for (int j = 0; j <= m - 2; ++j) a[j] = b[j];
      a[m - 1] = r;
      a[m] = s;
      m = m - 2;
    }
  }

  int count = 0;
  for (int j = 0; j < n / 2; ++j) {
    const double r = a[n - 1 - 2 * j];
    const double s = a[n - 2 * j];
    const double d = r * r - s * 4.0;
    if (d > 0.0) {
      roots[count++] = (-r - std::sqrt(d)) * 0.5;
      roots[count++] = (std::sqrt(d) - r) * 0.5;
    } else if (d == 0.0) {  // exactly: a double root, listed twice
      roots[count++] = -r * 0.5;
      roots[count++] = -r * 0.5;
    }
  }
  if (n % 2 == 1) roots[count++] = -a[1];
  return count;
}
