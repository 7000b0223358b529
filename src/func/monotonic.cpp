// Split points of a piece from Hermite models of the end data: the
// inflection points of the quintic (values, slopes and curvatures) or of the
// cubic (values and slopes) through both ends.
#include <cmath>

#include "common/constants.h"
#include "common/tolerance.h"
#include "linalg/inverse4x4.h"
#include "orv/func.h"
#include "orv/linalg.h"

namespace orv {

namespace {

constexpr double kZero = constants::kAbsoluteZero;

// Real cube root through pow, odd in y.
inline double CubeRoot(double y) {
  return y >= 0 ? std::pow(y, constants::kOneThird) : -std::pow(-y, constants::kOneThird);
}

// Collects roots of the model's second derivative, keeping those strictly
// inside the window (x0 + xTol, x1 - xTol). A rejected root is overwritten by
// the next one.
struct Window {
  double lo, hi;
  double* out;
  int count;
  void Offer(double x) {
    out[count] = x;
    if (x > lo && hi > x) ++count;
  }
};

// Bounds of the candidate window (x0 + xTol, x1 - xTol). A negative
// tolerance would widen the window beyond the piece and offer the host
// abscissae outside it; the window then stays the open piece (x0, x1). A NaN
// bound stays NaN and admits nothing.
inline double WindowLow(double x0, double xTol) {
  const double lo = x0 + xTol;
  return x0 > lo ? x0 : lo;
}
inline double WindowHigh(double x1, double xTol) {
  const double hi = x1 - xTol;
  return hi > x1 ? x1 : hi;
}

}  // namespace

CFuncValue* CFunc::CalcMonotonic(CFuncValue* a, CFuncValue* b, MonotonicType& type) {
  // S: the end with the steeper slope, V: the end farther from zero.
  CFuncValue* s = std::fabs(a->m_df) > std::fabs(b->m_df) ? a : b;
  const bool sExtreme = s->m_isExtreme;
  const double sSlope = s->m_df;

  double candidates[3];
  const int n = CalcQuinticMonotonic(a, b, candidates);

  if (sExtreme) {
    // The steeper end is already a located extreme: searching again for the
    // slope change it explains would only find it once more. Split at the
    // first candidate without classifying it.
    if (n <= 0) return nullptr;
    type = mtSplit;
    CFuncValue* m = CalcValue(candidates[0], a, b);
    if (!m) m_abort = saAborted;
    return m;
  }

  CFuncValue* v = std::fabs(a->m_f) > std::fabs(b->m_f) ? a : b;
  const bool vRoot = v->m_isRoot;
  const double vValue = v->m_f;
  for (int i = 0; i < n; ++i) {
    CFuncValue* m = CalcValue(candidates[i], a, b);
    if (!m) {
      m_abort = saAborted;  // a later candidate may still classify
      continue;
    }
    if (Within(m->m_f, kZero)) {
      type = mtRoot;
      m_abort = saNone;
      return m;
    }
    if (!vRoot && 0 > m->m_f * vValue) {
      type = mtSignChange;
      m_abort = saNone;
      return m;
    }
    if (!Within(m->m_df, kZero) && 0 > m->m_df * sSlope) {
      type = mtSlopeChange;
      m_abort = saNone;
      return m;
    }
    DisposeVal(m);
  }
  return nullptr;
}

int CFunc::CalcQuinticMonotonic(CFuncValue* a, CFuncValue* b, double* candidates) {
  const double x0 = a->m_x, x1 = b->m_x;
  const double x02 = x0 * x0, x03 = x02 * x0, x04 = x03 * x0, x05 = x04 * x0;
  const double x12 = x1 * x1, x13 = x12 * x1, x14 = x13 * x1, x15 = x14 * x1;
  // p(x) = c5 x^5 + ... + c0 in the absolute abscissa, matching value, slope
  // and curvature at both ends; unknowns c5 ... c0, then the data column.
  double m[6 * 7] = {
      x05,      x04,      x03,     x02,    x0, 1, a->m_f,   x15,      x14,      x13,     x12,    x1, 1, b->m_f,
      5 * x04,  4 * x03,  3 * x02, 2 * x0, 1,  0, a->m_df,  5 * x14,  4 * x13,  3 * x12, 2 * x1, 1,  0, b->m_df,
      20 * x03, 12 * x02, 6 * x0,  2,      0,  0, a->m_ddf, 20 * x13, 12 * x12, 6 * x1,  2,      0,  0, b->m_ddf,
  };
  if (Gaussian_Elimination_Aux(m, 6, 7) == -1) return 0;
  const double c5 = m[0 * 7 + 6], c4 = m[1 * 7 + 6], c3 = m[2 * 7 + 6], c2 = m[3 * 7 + 6];

  // p''(x) = g3 x^3 + g2 x^2 + g1 x + g0.
  const double g3 = 20 * c5, g2 = 12 * c4, g1 = 6 * c3, g0 = 2 * c2;

  // Relative zero of the coefficients: 1e-12 times the largest by signed
  // value. When all are negative eps is negative and no coefficient counts
  // as zero, which sends such a p'' to the cubic branch.
  double largest = g3;
  if (g2 > largest) largest = g2;
  if (g1 > largest) largest = g1;
  if (g0 > largest) largest = g0;
  const double eps = kZero * largest;

  Window w{WindowLow(x0, m_xTol), WindowHigh(x1, m_xTol), candidates, 0};
  const bool z3 = Within(g3, eps), z2 = Within(g2, eps), z1 = Within(g1, eps), z0 = Within(g0, eps);
  if (z3 && z2 && z1 && z0) {
    // p'' vanishes: the model is at most linear and every point is an
    // inflection; the midpoint is as good a split as any.
    candidates[0] = (x1 + x0) * 0.5;
    return 1;
  }
  if (z3 && z2 && z1) return 0;  // constant nonzero curvature
  if (z3 && z2) {
    w.Offer(-(g0 / g1));
    return w.count;
  }
  if (z3) {
    const double disc = g1 * g1 - g0 * 4 * g2;
    if (!(disc >= 0)) return 0;  // no real root (or NaN)
    const double s = std::sqrt(disc);
    w.Offer((s - g1) * 0.5 / g2);
    w.Offer((-g1 - s) * 0.5 / g2);
    return w.count;
  }

  // Cubic p'' by Shengjin's discriminants.
  const double t3 = 3 * g3;
  const double P = g2 * g2 - t3 * g1;
  const double Q = g1 * g2 - 9 * g3 * g0;
  const double R = g1 * g1 - 3 * g2 * g0;
  const double delta = Q * Q - 4 * P * R;
  const double eps2 = eps * eps;
  const double eps4 = eps2 * eps2;
  if (Within(P, eps2) && Within(Q, eps2)) {
    w.Offer(g2 / (-3 * g3));  // triple root
  } else if (Within(delta, eps4)) {
    const double K = Q / P;  // a double root and a simple one
    w.Offer(K - g2 / g3);
    w.Offer(-0.5 * K);
  } else if (delta > 0) {
    const double s = std::sqrt(delta);  // one real root
    const double y1 = P * g2 + (s - Q) * t3 * 0.5;
    const double y2 = P * g2 - (s + Q) * t3 * 0.5;
    w.Offer((-g2 - CubeRoot(y1) - CubeRoot(y2)) / t3);
  } else {
    // Three real roots (delta < 0, or NaN: the roots are then NaN and fail
    // the window). Rounding can push T just outside [-1, 1].
    const double sp = std::sqrt(P);
    const double T = (2 * P * g2 - t3 * Q) / (2 * P * sp);
    const double theta = T > 1 ? 0.0 : (T < -1 ? constants::kPi : std::acos(T));
    const double th = theta * constants::kOneThird;
    const double u = 1 / t3;
    const double ct = std::cos(th), st = std::sin(th);
    w.Offer((-g2 - 2 * sp * ct) * u);
    w.Offer(((ct + constants::kSqrt3 * st) * sp - g2) * u);
    w.Offer(((ct - constants::kSqrt3 * st) * sp - g2) * u);
  }
  return w.count;
}

bool CFunc::CalcCubicMonotonic(CFuncValue* a, CFuncValue* b, double& x) {
  const double x0 = a->m_x, x1 = b->m_x;
  const double x02 = x0 * x0, x03 = x02 * x0;
  const double x12 = x1 * x1, x13 = x12 * x1;
  double m[16] = {
      x03, x02, x0, 1, x13, x12, x1, 1, 3 * x02, 2 * x0, 1, 0, 3 * x12, 2 * x1, 1, 0,
  };
  bool ok = false;
  Inverse4x4(m, &ok);
  if (!ok) return false;
  const double r[4] = {a->m_f, b->m_f, a->m_df, b->m_df};
  const double c3 = m[0] * r[0] + m[1] * r[1] + m[2] * r[2] + m[3] * r[3];
  const double c2 = m[4] * r[0] + m[5] * r[1] + m[6] * r[2] + m[7] * r[3];
  if (Within(c3, kZero)) return false;  // no inflection
  x = c2 / (c3 * -3);
  return x > WindowLow(a->m_x, m_xTol) && WindowHigh(b->m_x, m_xTol) > x;
}

}  // namespace orv
