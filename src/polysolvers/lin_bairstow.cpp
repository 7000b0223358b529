// Lin-Bairstow extraction of quadratic factors.
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"
#include "polysolvers/random15.h"
#include "rpoly/jenkins_traub.h"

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

// The Newton step (dr, ds) of the factor x^2 - r x - s from the synthetic
// divisions b and c; a singular Jacobian gives the step (1, 1) and a step
// longer than 10 in the 1-norm is replaced by a random one in [-1, 1]^2.
void BairstowStep(const double* b, const double* c, int m, double& dr, double& ds) {
  using orv::constants::kTinyMagnitude;
  const double cc = c[m - 1] * c[m - 3];
  const double c2 = c[m - 2] * c[m - 2];
  const double det = cc - c2;
  const double acc = std::fabs(cc);
  const double ac2 = std::fabs(c2);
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
}

// Steps of the rescaled factor iteration (ScaledFactor).
constexpr int kScaledSteps = 400;

// The factor x^2 + r x + s of the monic a[0 .. m] (m >= 3) by the same
// iteration on a(2^k y) / 2^(k m), the zeros moved to modulus about 1 by a
// power of two 2^k near the largest of |a_i|^(1/i) (a bound on their moduli
// within a factor of two): the step cap of 10 and the absolute tolerance then
// mean the same for zeros of any size. Returns true with the factor
// converted back, r = 2^k r', s = 4^k s', once |dr'| + |ds'| <= tolerance
// within kScaledSteps steps; false otherwise (r and s unchanged).
bool ScaledFactor(const double* a, int m, double tolerance, double* b, double* c, double& r, double& s) {
  using orv::constants::kTinyMagnitude;
  double bound = 0.0;
  for (int i = 1; i <= m; ++i) {
    const double root = std::pow(std::fabs(a[i]), 1.0 / i);
    if (root > bound) bound = root;
  }
  if (!(bound > 0.0) || !std::isfinite(bound)) return false;
  const int k = std::ilogb(bound);
  std::vector<double> scaled(static_cast<size_t>(m) + 1);
  scaled[0] = 1.0;
  for (int i = 1; i <= m; ++i) {
    scaled[i] = std::ldexp(a[i], -k * i);
    if (!std::isfinite(scaled[i])) return false;
  }
  double rs = 0.0;
  double ss = 0.0;
  for (int t = 1; t <= kScaledSteps; ++t) {
    if (t % 100 == 0) rs = Random01Twice() + 0.0;
    SyntheticDivision(scaled.data(), m, rs, ss, b, c);
    double dr;
    double ds;
    BairstowStep(b, c, m, dr, ds);
    rs = rs + dr;
    ss = ss + ds;
    const double error = std::fabs(dr) + std::fabs(ds);
    if (!(error == error)) return false;
    if (error <= tolerance) {
      const double rr = std::ldexp(rs, k);
      const double sr = std::ldexp(ss, 2 * k);
      if (!std::isfinite(rr) || !std::isfinite(sr)) return false;
      r = rr;
      s = sr;
      return true;
    }
  }
  return false;
}

// Zeros of x^2 + r x + s: d = r^2 - 4 s, with r and s scaled by powers of two
// when r^2 or 4 s overflows. Returns the sign of d (0 for an exact double
// zero, 2 for NaN) and the two zeros (-r -+ sqrt(d)) / 2 when d >= 0, else
// the real part -r / 2 and sqrt(-d) / 2 of the pair (nothing for NaN).
int FactorZeros(double r, double s, double& x1, double& x2) {
  double d = r * r - s * 4.0;
  int k = 0;
  double rr = r;
  double sr = s;
  if (!std::isfinite(d) && std::isfinite(r) && std::isfinite(s)) {
    k = std::ilogb(std::fmax(std::fabs(r), std::sqrt(std::fabs(s))));
    rr = std::ldexp(r, -k);
    sr = std::ldexp(s, -2 * k);
    d = rr * rr - sr * 4.0;
  }
  if (d > 0.0) {
    x1 = std::ldexp((-rr - std::sqrt(d)) * 0.5, k);
    x2 = std::ldexp((std::sqrt(d) - rr) * 0.5, k);
    // Rescaled (|r| beyond 1e154): the smaller root from the product s, as
    // the scaled s may have underflowed; the formula would cancel to 0.
    if (k != 0) {
      if (rr >= 0.0 && x1 != 0.0) x2 = s / x1;
      if (rr < 0.0 && x2 != 0.0) x1 = s / x2;
    }
    return 1;
  }
  if (d == 0.0) {  // exactly: a double root, listed twice
    x1 = std::ldexp(-rr * 0.5, k);
    x2 = x1;
    return 0;
  }
  if (d < 0.0) {
    x1 = std::ldexp(-rr * 0.5, k);
    x2 = std::ldexp(std::sqrt(-d) * 0.5, k);
    return -1;
  }
  return 2;
}

}  // namespace

int PolynomialSolversUnivariate::LinBairstowSolve(double* coeffs, int degree, double* roots, double& tolerance) {
  using orv::constants::kTinyMagnitude;
  const int n = degree;
  double* a = coeffs;
  if (n < 1) return 0;
  if (std::fabs(a[0]) < kTinyMagnitude) return 0;
  // A tolerance of 0 is never reached by rounded steps (and relaxing it by a
  // factor 4 keeps it 0), a negative one or a NaN even less: refuse them
  // rather than loop forever.
  if (!(tolerance > 0.0)) return 0;
  // NaN or infinite coefficients have no zeros to speak of: no root, nothing
  // changed.
  for (int i = 0; i <= n; ++i)
    if (!std::isfinite(a[i])) return 0;
  // The polynomial as given, against which every root is checked at the end.
  const std::vector<double> original(a, a + n + 1);
  // A tolerance of 1 or more on entry runs no iteration (see below); one
  // relaxed beyond 1 later does not exempt its factors from the checks.
  const bool noIteration = !(tolerance < 1.0);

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
      bool rescaled = false;
      // Terminates: every step is at most 10 in size (larger ones are
      // replaced by random ones of size at most 2), while the tolerance grows
      // fourfold every 200 iterations; a NaN error ends the loop at once.
      while (error > tolerance) {
        if (t % 100 == 0) {
          // 199 steps without convergence: zeros far from modulus 1 make the
          // step cap and the absolute tolerance meaningless (Newton's steps
          // towards zeros of size 50 are all replaced by random ones). Try the
          // factor once on the rescaled polynomial before relaxing anything.
          if (t == 200 && ScaledFactor(a, m, tolerance, b.data(), c.data(), r, s)) {
            rescaled = true;
            break;
          }
          r = Random01Twice() + 0.0;
          if (t % 200 == 0) tolerance = tolerance * 4.0;
        }
        SyntheticDivision(a, m, r, s, b.data(), c.data());
        divided = true;
        double dr;
        double ds;
        BairstowStep(b.data(), c.data(), m, dr, ds);
        r = r + dr;
        s = s + ds;
        error = std::fabs(dr) + std::fabs(ds);
        t = t + 1;
      }
      // A tolerance of 1 or more (or a NaN error) runs no iteration: deflate
      // by the starting factor x^2 (r = s = 0) rather than by whatever the
      // quotient buffer held. The rescaled factor also needs its quotient.
      // Finite coefficients whose iteration overflowed (zeros of size 1e40
      // square to 1e80 and beyond in the divisions): the rescaled iteration
      // or failure, never a NaN factor.
      if (!(std::isfinite(r) && std::isfinite(s))) {
        if (!ScaledFactor(a, m, tolerance, b.data(), c.data(), r, s)) return -1;
        rescaled = true;
      }
      if (!divided || rescaled) SyntheticDivision(a, m, r, s, b.data(), c.data());
      for (int j = 0; j <= m - 2; ++j) a[j] = b[j];
      a[m - 1] = r;
      a[m] = s;
      m = m - 2;
    }
  }

  // Every zero of the factors, in slots: each factor's two, then the linear
  // remainder's. NaN zeros (the normalisation overflowed: a leading
  // coefficient tiny beside the others) fail the checks below, and the
  // simultaneous refinement then starts afresh. A skipped iteration (tolerance 1 or more) leaves factors that
  // are no factors of the polynomial; their roots are handed back unchecked,
  // as documented.
  std::vector<double> re(static_cast<size_t>(n));
  std::vector<double> im(static_cast<size_t>(n));
  std::unique_ptr<bool[]> pairStart(new bool[static_cast<size_t>(n)]);
  for (int j = 0; j < n / 2; ++j) {
    const int kind = FactorZeros(a[n - 1 - 2 * j], a[n - 2 * j], re[2 * j], re[2 * j + 1]);
    pairStart[2 * j] = true;
    pairStart[2 * j + 1] = false;
    if (kind == 2) re[2 * j] = re[2 * j + 1] = std::numeric_limits<double>::quiet_NaN();
    if (kind >= 0) {
      im[2 * j] = 0.0;
      im[2 * j + 1] = 0.0;
    } else {
      im[2 * j] = re[2 * j + 1];
      im[2 * j + 1] = -re[2 * j + 1];
      re[2 * j + 1] = re[2 * j];
    }
  }
  if (n % 2 == 1) {
    re[n - 1] = -a[1];
    im[n - 1] = 0.0;
    pairStart[n - 1] = false;
  }
  if (!noIteration && !orv::ConfirmZeros(original.data(), n, re.data(), im.data(), pairStart.get())) {
    // A root the polynomial does not confirm: the factors (relaxed, or
    // spoiled by deflating through a poor one) are not those of p. All zeros
    // are refined together from the factors' zeros and sorted by p's signs;
    // when even that leaves a root unconfirmed, the call fails.
    const std::vector<double> re0(re);
    const std::vector<double> im0(im);
    std::vector<std::complex<double>> z(static_cast<size_t>(n));
    std::unique_ptr<bool[]> real(new bool[static_cast<size_t>(n)]);
    std::unique_ptr<bool[]> used(new bool[static_cast<size_t>(n)]);
    if (!orv::SimultaneousZeros(original.data(), n, re0.data(), im0.data(), re.data(), im.data(), pairStart.get(),
                                z.data(), real.get(), used.get()))
      return -1;
  }
  int count = 0;
  for (int j = 0; j < n; ++j)
    if (im[j] == 0.0 && re[j] == re[j]) roots[count++] = re[j];
  return count;
}
