// Driver of the Jenkins-Traub search and the exported rpoly.
#include <cmath>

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
int FindZeros(JenkinsTraubState& s, Degree degree, double* savedK, double cosr, double sinr, double& xx,
              double& yy) {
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

}  // namespace

bool JenkinsTraubSolve(const double* coefficients, int degree, double* rootRe, double* rootIm,
                       int* reducedDegree) {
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
  if (reducedDegree != nullptr) *reducedDegree = degree;

  JenkinsTraubState s;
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
  int nn = n + 1;
  for (int i = 0; i < nn; ++i) s.p[i] = coefficients[i];
  if (n < 1) return true;

  // The shift direction turns by 94 degrees before every shift and keeps
  // turning across the zeros of this call; the first shift lies at 49 degrees.
  const double cosr = std::cos(kShiftRotation);
  const double sinr = std::sin(kShiftRotation);
  double xx = std::sqrt(0.5);
  double yy = -xx;
  double savedK[kJenkinsTraubMaxDegree];

  for (;;) {
    // The last one or two zeros come from the linear or quadratic quotient.
    if (n == 1) {
      rootRe[degree - 1] = -s.p[1] / s.p[0];
      rootIm[degree - 1] = 0.0;
      return true;
    }
    if (n == 2) {
      QuadraticFormula(s.p[0], s.p[1], s.p[2], rootRe[degree - 2], rootIm[degree - 2],
                       rootRe[degree - 1], rootIm[degree - 1]);
      return true;
    }

    // Degrees 3 to 10 run code compiled for their degree.
    const int nz = WithDegree<3, kJenkinsTraubMaxDegree>(
        n, [&](auto d) { return FindZeros(s, d, savedK, cosr, sinr, xx, yy); });
    if (nz == 0) return false;

    // Deflate: record the zeros found and continue on the quotient.
    j = degree - n;
    rootRe[j] = s.szr;
    rootIm[j] = s.szi;
    if (nz == 2) {
      rootRe[j + 1] = s.lzr;
      rootIm[j + 1] = s.lzi;
    }
    nn = nn - nz;
    n = nn - 1;
    for (int i = 0; i < nn; ++i) s.p[i] = s.qp[i];
  }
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
