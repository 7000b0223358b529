// Polynomial division with a relative cancellation test, and the Sturm and
// Sturm-Habicht sequences built from it.
#include <cmath>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"
#include "polysolvers/horner.h"

namespace {

using orv::Horner;
using orv::constants::kTinyMagnitude;

// 2^-64 and 2^64: multiplying by them is exact (barring underflow), so the
// rescaled coefficients keep their digits and their signs.
constexpr double kTwoToMinus64 = 5.421010862427522e-20;
constexpr double kTwoTo64 = 1.8446744073709552e+19;

// a - s counts as zero when it is below the underflow threshold or within
// `tolerance` times the larger of the two terms it was formed from.
inline bool Cancels(double a, double s, double tolerance) {
  const double d = std::fabs(a - s);
  if (d < kTinyMagnitude) return true;
  const double fa = std::fabs(a);
  const double fs = std::fabs(s);
  return fa > fs ? d <= tolerance * fa : d <= tolerance * fs;
}

// Quotient of the long division of a (degree N) by b (degree M, 0 < M <= N):
// q[k] = (a[k] - sum_{j=1}^{min(k, M)} b[j] q[k - j]) / b[0], k = 0 ... N - M.
void LongDivisionQuotient(const double* a, int N, const double* b, int M, double* q) {
  const double inv = 1.0 / b[0];
  for (int k = 0; k <= N - M; ++k) {
    double s = 0.0;
    const int top = k < M ? k : M;
    for (int j = 1; j <= top; ++j) s += b[j] * q[k - j];
    q[k] = (a[k] - s) * inv;
  }
}

// The two terms of the remainder coefficient of power e: a[N - e] and the sum
// of b[j] q[N - e - j] over the valid quotient indices.
inline double RemainderSum(const double* b, int N, int M, const double* q, int e) {
  double s = 0.0;
  for (int j = 1; j <= M; ++j) {
    const int idx = N - e - j;
    if (idx >= 0 && idx <= N - M) s += b[j] * q[idx];
  }
  return s;
}

// Degree of a remainder of M values (index 0 holds power M - 1) whose zero
// coefficients are stored as exactly 0.0.
inline int RemainderDegree(const double* r, int M) {
  for (int i = 0; i < M; ++i)
    if (r[i] != 0.0) return M - 1 - i;
  return -1;
}

// Power-of-two rescaling of a magnitude into [1e-30, 1e30]; values at or
// beyond 1e300 or 1e-300 are left alone (their scale is already extreme and
// a factor could overflow or lose digits).
inline double RescaleFactor(double value) {
  double f = 1.0;
  double v = std::fabs(value);
  if (v < 1e300) {
    while (v > 1e30) {
      v *= kTwoToMinus64;
      f *= kTwoToMinus64;
    }
  }
  if (v > 1e-300) {
    while (v < 1e-30) {
      v *= kTwoTo64;
      f *= kTwoTo64;
    }
  }
  return f;
}

// The first two entries of both sequences: p itself and its derivative.
void SeedWithDerivative(const double* p, int n, double* coefficients, int* degrees, int* offsets) {
  degrees[0] = n;
  offsets[0] = 0;
  for (int i = 0; i <= n; ++i) coefficients[i] = p[i];
  degrees[1] = n - 1;
  offsets[1] = n + 1;
  for (int i = 0; i < n; ++i) coefficients[n + 1 + i] = (n - i) * p[i];
}

}  // namespace

int PolynomialSolversUnivariate::DividePolynomials(double* numerator, int numeratorDegree, double* denominator,
                                                   int denominatorDegree, double* quotient, double* remainder,
                                                   double tolerance) {
  const int N = numeratorDegree;
  const int M = denominatorDegree;
  if (N < M) {
    quotient[0] = 0.0;
    for (int i = 0; i <= N; ++i) remainder[i] = numerator[i];
    return N;
  }
  if (M == 0) {
    const double inv = 1.0 / denominator[0];
    for (int i = 0; i <= N; ++i) quotient[i] = numerator[i] * inv;
    return -1;
  }
  LongDivisionQuotient(numerator, N, denominator, M, quotient);
  for (int e = M - 1; e >= 0; --e) {
    const double a = numerator[N - e];
    const double s = RemainderSum(denominator, N, M, quotient, e);
    remainder[M - 1 - e] = Cancels(a, s, tolerance) ? 0.0 : a - s;
  }
  return RemainderDegree(remainder, M);
}

int PolynomialSolversUnivariate::NegatedRemainder(double* numerator, int numeratorDegree, double* denominator,
                                                  int denominatorDegree, double* remainder, double tolerance) {
  const int N = numeratorDegree;
  const int M = denominatorDegree;
  if (N < M) {
    if (N < 0) return N;
    for (int i = 0; i <= N; ++i) remainder[i] = numerator[i];
    return N;
  }
  if (M == 0) return -1;
  std::vector<double> q(static_cast<size_t>(N - M) + 1);
  LongDivisionQuotient(numerator, N, denominator, M, q.data());
  for (int e = M - 1; e >= 0; --e) {
    const double a = numerator[N - e];
    const double s = RemainderSum(denominator, N, M, q.data(), e);
    remainder[M - 1 - e] = Cancels(a, s, tolerance) ? 0.0 : s - a;
  }
  return RemainderDegree(remainder, M);
}

int PolynomialSolversUnivariate::ScaledNegatedRemainder(double scale, double* numerator, int numeratorDegree,
                                                        double* denominator, int denominatorDegree, double divisor,
                                                        double* output, double tolerance) {
  const int N = numeratorDegree;
  const int M = denominatorDegree;
  for (int i = 0; i <= N; ++i) output[i] = scale * numerator[i];
  if (N < M) return N;
  if (M == 0) return -1;
  std::vector<double> q(static_cast<size_t>(N - M) + 1);
  LongDivisionQuotient(output, N, denominator, M, q.data());
  // The remainder overwrites the front of the staged numerator in place: the
  // coefficient of power e goes to index M - 1 - e and reads index N - e > M - 1 - e,
  // which no earlier write has touched; the quotient is complete before.
  double f = 1.0 / divisor;
  bool leading = true;
  for (int e = M - 1; e >= 0; --e) {
    const double a = output[N - e];
    const double s = RemainderSum(denominator, N, M, q.data(), e);
    if (Cancels(a, s, tolerance)) {
      output[M - 1 - e] = 0.0;
      continue;
    }
    double value = (s - a) * f;
    if (leading) {
      // One power-of-two factor for the whole remainder: exact, sign-keeping.
      const double g = RescaleFactor(value);
      value *= g;
      f *= g;
      leading = false;
    }
    output[M - 1 - e] = value;
  }
  return RemainderDegree(output, M);
}

int PolynomialSolversUnivariate::BuildSturmSequence(double* p, int n, double* coefficients, int* degrees, int* offsets,
                                                    double tolerance) {
  SeedWithDerivative(p, n, coefficients, degrees, offsets);
  int k = 1;
  while (degrees[k] > 0) {
    double* out = coefficients + offsets[k] + degrees[k] + 1;
    const int r = NegatedRemainder(coefficients + offsets[k - 1], degrees[k - 1], coefficients + offsets[k], degrees[k],
                                   out, tolerance);
    degrees[k + 1] = r;
    offsets[k + 1] = offsets[k] + 2 * degrees[k] - r;
    k = k + 1;
  }
  return degrees[k] >= 0 ? k + 1 : k;
}

int PolynomialSolversUnivariate::BuildHabichtSequence(double* p, int n, double* coefficients, int* degrees,
                                                      int* offsets, double tolerance) {
  SeedWithDerivative(p, n, coefficients, degrees, offsets);

  // t: leading coefficients of the entries; s: principal subresultant
  // coefficients, both by position.
  std::vector<double> t(static_cast<size_t>(n) + 1, 0.0);
  std::vector<double> s(static_cast<size_t>(n) + 1, 0.0);
  s[0] = t[0] = p[0] > 0.0 ? 1.0 : -1.0;
  s[1] = t[1] = n * p[0];

  int pos = 1;
  int jpos = 0;
  int ipos = 0;
  int k = n - 1;
  int off = n + 1;
  while (k > 0 && jpos < n - 1) {
    const int kpos = n - k;
    int r;
    int base;
    if (kpos == pos) {
      s[pos] = t[pos];
      r = ScaledNegatedRemainder(t[pos] * t[pos], coefficients + offsets[ipos], degrees[ipos], coefficients + off, k,
                                 s[jpos] * t[ipos], coefficients + off + k + 1, tolerance);
      base = off;
    } else {
      // Degree gap: the newest entry has degree k below n - pos. The
      // structure theorem fills positions pos + 1 ... kpos: the defective
      // ones are zero and position kpos holds a multiple of entry pos.
      s[pos] = 0.0;
      for (int d = 1; d <= kpos - jpos - 1; ++d) {
        double v = (t[jpos + d] * t[pos]) / s[jpos];
        v *= RescaleFactor(v);
        if (d % 2 == 1) v = -v;
        t[pos + d] = v;
      }
      s[kpos] = t[kpos];
      degrees[kpos] = k;
      offsets[kpos] = offsets[pos] + degrees[pos] + 1;
      const double factor = s[kpos] / t[pos];
      for (int i = 0; i <= k; ++i) coefficients[offsets[kpos] + i] = coefficients[offsets[pos] + i] * factor;
      for (int q = pos + 1; q < kpos; ++q) {
        degrees[q] = -1;
        offsets[q] = offsets[kpos];
        s[q] = 0.0;
      }
      r = ScaledNegatedRemainder(t[pos] * s[kpos], coefficients + offsets[ipos], degrees[ipos],
                                 coefficients + offsets[pos], k, s[jpos] * t[ipos],
                                 coefficients + offsets[kpos] + k + 1, tolerance);
      base = offsets[kpos];
    }
    const int next = kpos + 1;
    degrees[next] = r;
    offsets[next] = base + 2 * k - r;
    t[next] = r >= 0 ? coefficients[offsets[next]] : 0.0;
    jpos = kpos;
    ipos = pos;
    pos = next;
    k = r;
    off = offsets[next];
  }
  if (k == 0) return pos + 1;
  int last = pos;
  while (last > 0 && degrees[last] == -1) --last;
  return last + 1;
}

int PolynomialSolversUnivariate::CountSignVariations(double* coefficients, int* degrees, int* offsets, int count,
                                                     double x, int* leadingSign) {
  // The running sign is that of the last value that carried one: a value of
  // exactly zero is skipped, a value of the opposite sign counts a variation
  // and takes over, and a NaN (which compares neither way) keeps the running
  // sign but, as the first value with any sign, sets it to +1. The signs of
  // neighbouring entries follow no pattern, so the count is formed without
  // branches on them, which a processor could not predict.
  int variations = 0;
  int sign = 0;
  for (int j = 0; j < count; ++j) {
    const double v = degrees[j] < 0 ? 0.0 : Horner(coefficients + offsets[j], degrees[j], x);
    if (j == 0 && leadingSign != nullptr) {
      *leadingSign = std::fabs(v) < kTinyMagnitude ? 0 : (v > 0.0 ? 1 : -1);
    }
    const int vs = static_cast<int>(v > 0.0) - static_cast<int>(v < 0.0);  // 0 for zero and NaN
    variations += static_cast<int>(sign * vs < 0);
    const int nanFirst = static_cast<int>(v != v) & static_cast<int>(sign == 0);
    sign = vs != 0 ? vs : (nanFirst != 0 ? 1 : sign);
  }
  return variations;
}
