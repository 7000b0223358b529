// Refinement primitives of the univariate solver: the constant-zero test,
// the root-free test, the safeguarded Newton iteration and root typing.
#include <cmath>

#include "common/constants.h"
#include "common/near_equal.h"
#include "common/tolerance.h"
#include "func/taylor_reach.h"
#include "orv/func.h"

namespace orv {

namespace {

constexpr double kZero = constants::kAbsoluteZero;

// The larger of p and q; q wins ties and comparisons with a NaN.
inline double Larger(double p, double q) { return p > q ? p : q; }

// Which quantity the shared Newton/bisection iteration drives to zero: f for
// CalcRoot, f' for CalcExtreme.
struct Target {
  double CFuncValue::*q;   // the quantity driven to zero
  double CFuncValue::*dq;  // its derivative
  double tol;              // acceptance band of the quantity
};

// Returns the value of the pair (lo, hi) that is not one of the caller's
// ends (a, b) to the pool.
inline void ReleaseBracket(CFunc& s, CFuncValue* lo, CFuncValue* hi, CFuncValue* a, CFuncValue* b) {
  if (lo != a) s.DisposeVal(lo);
  if (hi != b) s.DisposeVal(hi);
}

// The bracket end with the smaller |q|; a tie takes hi.
inline CFuncValue* Smaller(CFuncValue* lo, CFuncValue* hi, double CFuncValue::*q) {
  return std::fabs(hi->*q) > std::fabs(lo->*q) ? lo : hi;
}

// Safeguarded Newton iteration on the quantity t.q over [a, b]. Newton moves
// a copy c inside the bracket [lo, hi] without narrowing it; when Newton
// stalls (flat derivative, relative step below 1e-12 outside the band, a
// step clamped for the second time to the same end of the bracket, or 1000
// steps) the bracket is halved by bisection on the sign of t.q and c
// restarts from the better end. Every pass through the bisection halves the
// bracket, so the loop ends when the bracket reaches xTol; it also ends when
// the midpoint no longer falls strictly inside the bracket (adjacent doubles,
// infinite or NaN ends, a negative or NaN xTol), which is the floating-point
// end of halving. a and b are never modified nor given back.
CFuncValue* Refine(CFunc& s, CFuncValue* a, CFuncValue* b, const Target& t, double xTol) {
  CFuncValue* lo = a;
  CFuncValue* hi = b;
  CFuncValue* c = Smaller(a, b, t.q)->Clone();
  for (;;) {
    if (NearEqual(lo->m_x, hi->m_x, xTol)) break;  // bracket short enough

    bool stalled = false;
    int steps = 0;
    // Whether a Newton step of this bracket has already been clamped to lo,
    // to hi.
    bool clampedLo = false, clampedHi = false;
    for (;;) {
      const double dq = c->*t.dq;
      if (Within(dq, kZero)) {
        stalled = true;  // flat: no Newton step
        break;
      }
      double xn = c->m_x - c->*t.q / dq;
      // Clamp to the bracket. A NaN step lands on hi, so that the host is
      // only ever asked for abscissae inside the bracket.
      bool repeatedClamp = false;
      if (lo->m_x > xn) {
        xn = lo->m_x;
        repeatedClamp = clampedLo;
        clampedLo = true;
      } else if (!(hi->m_x >= xn)) {
        xn = hi->m_x;
        repeatedClamp = clampedHi;
        clampedHi = true;
      }
      if (NearEqual(c->m_x, xn, 0.0)) {
        stalled = true;  // relative step below 1e-12
        break;
      }
      if (NearEqual(c->m_x, xn, xTol) && Within(c->*t.q, t.tol)) {
        ReleaseBracket(s, lo, hi, a, b);
        return c;  // converged: c itself, not the point xn
      }
      // A second clamp to the same end of the bracket evaluates f where it
      // was evaluated before: from there the iteration retraces the same
      // steps, so it would cycle without progress until the step limit.
      // Bisect now, as the step limit would: the bracket, and with it the
      // root found, is the same; only the evaluations of the cycle are saved.
      if (repeatedClamp) break;
      s.DisposeVal(c);
      c = s.CalcValue(xn, lo, hi);
      if (!c) {
        ReleaseBracket(s, lo, hi, a, b);
        return nullptr;
      }
      if (++steps >= constants::kNewtonStepsPerBracket) break;
    }
    if (stalled && Within(c->*t.q, t.tol)) break;  // stalled inside the band

    // Bisection.
    const double mid = (lo->m_x + hi->m_x) * 0.5;
    if (!(mid > lo->m_x && hi->m_x > mid)) break;  // cannot be halved any more
    CFuncValue* m = s.CalcValue(mid, lo, hi);
    if (!m) {
      s.DisposeVal(c);
      ReleaseBracket(s, lo, hi, a, b);
      return nullptr;
    }
    if (0 > m->*t.q * (lo->*t.q)) {
      if (hi != b) s.DisposeVal(hi);
      hi = m;  // the zero lies in [lo, m]
    } else {
      if (lo != a) s.DisposeVal(lo);
      lo = m;
    }
    s.DisposeVal(c);
    c = Smaller(lo, hi, t.q)->Clone();
  }
  ReleaseBracket(s, lo, hi, a, b);
  return c;
}

}  // namespace

bool CFunc::ConstantZero(CFuncValue* a, CFuncValue* b, int divisions, double maxStep) {
  m_abort = saNone;
  if (!Within(a->m_f, m_fTol) || !Within(b->m_f, m_fTol)) return false;

  const double minStep = Larger(m_xTol, (b->m_x - a->m_x) / divisions);
  const double maxStepP = Larger(minStep, maxStep);
  // A negative tolerance would put the limit beyond b and step the host
  // outside the piece (and, for a large one, on for ever): the stepping never
  // passes b itself. A NaN limit stays NaN and is refused below.
  const double farLimit = b->m_x - m_xTol * 0.5;
  const double limit = farLimit > b->m_x ? b->m_x : farLimit;
  const double w = 2 * m_fTol;  // full width of the band

  CFuncValue* c = a;
  for (;;) {
    // The step at which the quadratic model at c has moved by w; a flat
    // sample tells nothing and takes the longest step.
    double h = func_detail::FlatSample(c->m_df, c->m_ddf) ? maxStepP : func_detail::TaylorReach(c->m_df, c->m_ddf, w);
    // Beyond h the quadratic model has moved by more than the band's width,
    // so it has left the band. When the floor makes the step longer than h
    // and h ends before the limit, the sample's own derivatives say that f
    // leaves the band before the next sample: samples spaced more widely
    // than f's variation can all fall in the band while f does not stay
    // there (f oscillating with zeros at the sampling abscissae), so the
    // band is not proved.
    if (minStep > h) {
      if (limit >= c->m_x + h) {
        if (c != a) DisposeVal(c);
        return false;
      }
      h = minStep;
    } else {
      h = maxStepP < h ? maxStepP : h;  // a NaN h stays NaN and stops below
    }

    const double xn = c->m_x + h;
    if (xn > limit) break;
    // The stepping must advance and stay below the limit: a step lost to
    // rounding, a NaN step or limit, or an infinite abscissa would otherwise
    // loop for ever. The band is then not proved.
    if (!(xn > c->m_x) || !(limit >= xn)) {
      if (c != a) DisposeVal(c);
      return false;
    }
    if (c != a) DisposeVal(c);
    c = CalcValue(xn, a, b);
    if (!c) {
      m_abort = saAborted;
      return false;
    }
    if (!Within(c->m_f, m_fTol)) {
      DisposeVal(c);
      return false;
    }
  }
  if (c != a) DisposeVal(c);
  return true;
}

bool CFunc::ConstantZero(CFuncValue* a, CFuncValue* b) {
  return ConstantZero(a, b, constants::kZeroBandDivisions, (b->m_x - a->m_x) / constants::kZeroBandStepDivisor);
}

bool CFunc::NoRoot(CFuncValue* a, CFuncValue* b) {
  const double h = b->m_x - a->m_x;
  const double t = m_fTol;
  // False exactly when u and v lie on the same side outside the open band.
  auto reach = [t](double u, double v) { return (t > u && v > -t) || (u > -t && t > v); };

  if (Within(h, m_xTol)) return true;  // too short to hold a root

  const double fa = a->m_f, dfa = a->m_df, ddfa = a->m_ddf;
  const double fb = b->m_f, dfb = b->m_df, ddfb = b->m_ddf;
  const double h2 = h * h;
  // Linear and quadratic Taylor predictions from each end at the other.
  if (reach(fa, fa + dfa * h)) return false;
  if (reach(fa, fa + dfa * h + ddfa * h2 * 0.5)) return false;
  if (reach(fb, fb - dfb * h)) return false;
  if (reach(fb, fb - dfb * h + ddfb * h2 * 0.5)) return false;

  // The cubic Hermite interpolant H of the end values and slopes has
  // H''(a) = (e + d) / h^2 and H''(b) = (e - d) / h^2. An end whose true
  // curvature reaches ten times that may hide a turn the cubic does not see.
  const double d = (fb - fa) * 6 - (dfb + dfa) * h * 3;
  const double e = (dfb - dfa) * h;
  if (std::fabs(ddfa) >= std::fabs(e + d) / h2 * constants::kNoRootCurvatureFactor) return false;
  return std::fabs(ddfb) < std::fabs(e - d) / h2 * constants::kNoRootCurvatureFactor;
}

CFuncValue* CFunc::CalcRoot(CFuncValue* a, CFuncValue* b) {
  return Refine(*this, a, b, Target{&CFuncValue::m_f, &CFuncValue::m_df, m_fTol}, m_xTol);
}

CFuncValue* CFunc::CalcExtreme(CFuncValue* a, CFuncValue* b) {
  return Refine(*this, a, b, Target{&CFuncValue::m_df, &CFuncValue::m_ddf, m_dfTol}, m_xTol);
}

RootType CFunc::CalcRootType(CFuncValue* v) {
  if (!Within(v->m_df, m_dfTol)) return v->m_df > 0 ? rtIncreasing : rtDecreasing;
  if (Within(v->m_ddf, m_ddfTol)) return rtFlat;
  return v->m_ddf > 0 ? rtMinimum : rtMaximum;
}

}  // namespace orv
