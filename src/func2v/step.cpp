// One tracing step: step length, predictor, Newton corrector with station
// lines, and the tests that accept or reject a step.
#include <cmath>

#include "common/constants.h"
#include "common/near_equal.h"
#include "common/tolerance.h"
#include "func2v/flags.h"
#include "func2v/tolerance.h"
#include "orv/func2v.h"

namespace orv {

namespace {

// side(q, P) = (q - P) . d for the station line through P along the normal
// n = (d.y, -d.x): positive when q lies ahead of the line.
double Side(double qu, double qv, const CVec2<double>& p, const CVec2<double>& n) {
  return (qv - p.y) * n.x - (qu - p.x) * n.y;
}

// Moves the corrected point onto the station line through p. (u, v) is the
// sample, g its gradient, (du, dv) the correction so far (the point q).
void OntoStation(double u, double v, double gu, double gv, const CVec2<double>& p, const CVec2<double>& n, double& du,
                 double& dv) {
  const double g2 = gu * gu + gv * gv;
  if (g2 > constants::kTraceNormFloor) {
    const double len = std::sqrt(g2);
    gu = gu / len;
    gv = gv / len;
  }
  // c = g . d, the cosine between the gradient and the tracing direction.
  const double c = gv * n.x - gu * n.y;
  if (Within(c, constants::kTraceProjectionSwitch)) {
    // The gradient runs nearly along the line (the usual case): project the
    // Newton point orthogonally onto it.
    const double qu = u + du;
    const double qv = v + dv;
    const double t = (qv - p.y) * n.y + (qu - p.x) * n.x;
    du = t * n.x + p.x - u;
    dv = t * n.y + p.y - v;
  } else {
    // The gradient crosses the line steeply: slide along it from (u, v).
    const double t = ((p.y - v) * n.x - (p.x - u) * n.y) / c;
    du = gu * t;
    dv = gv * t;
  }
}

}  // namespace

double CFunc2V::EstimateNextStep(CFuncValue2V* val) {
  if (Within(val->m_fv, m_gradTol) && Within(val->m_fu, m_gradTol)) return m_maxStep;
  double s, s2;
  if (Within(val->m_fv, m_gradTol)) {
    s = val->Uv();
    s2 = val->Uvv();
  } else {
    s = val->Vu();
    s2 = val->Vuu();
  }
  // Radius of the osculating circle (1 + s^2)^1.5 / |s2| times the turn.
  double step = std::fabs(std::pow(1.0 + s * s, 1.5) * constants::kTraceStepAngle / s2);
  if (m_valTol > step) step = m_valTol;
  if (step > m_maxStep) return m_maxStep;
  return step;
}

void CFunc2V::GetNextUV(const CVec2<double>& dirVec, CFuncValue2V* val, double step, double& u, double& v) {
  u = step * dirVec.x + val->m_u;
  v = step * dirVec.y + val->m_v;
}

bool CFunc2V::CalcDUV(CFuncValue2V* val, double& du, double& dv) {
  const double u = val->m_u;
  const double v = val->m_v;
  const double f = val->m_f;
  const double fu = val->m_fu;
  const double fv = val->m_fv;
  const double zero = constants::kAbsoluteZero;
  if (Within(fu, zero) && Within(fv, zero)) return false;
  if (Within(fu, zero)) {
    du = 0.0;
    dv = -f / fv;
  } else if (Within(fv, zero)) {
    du = -f / fu;
    dv = 0.0;
  } else {
    const double g2 = fu * fu + fv * fv;
    du = -fu * f / g2;
    dv = -fv * f / g2;
  }
  if ((m_calcFlags & slTarget) != 0) {
    // With slTarget alone every point goes onto the target's station; with
    // slBoth only one that overshoots it.
    if (m_calcFlags == slTarget || Side(u + du, v + dv, m_targetPos, m_normal) > 0.0)
      OntoStation(u, v, fu, fv, m_targetPos, m_normal, du, dv);
  }
  if ((m_calcFlags & slHalfStep) != 0) {
    // A point that falls back behind the half-step station is pushed onto it,
    // so that the corrector cannot slide back towards the start of the step.
    if (Side(u + du, v + dv, m_halfPos, m_normal) < 0.0) OntoStation(u, v, fu, fv, m_halfPos, m_normal, du, dv);
  }
  if (m_currRegion != nullptr) {
    const CVec2<double> ur = m_currRegion->URange();
    if (u + du > ur.y)
      du = ur.y - u;
    else if (u + du < ur.x)
      du = ur.x - u;
    const CVec2<double> vr = m_currRegion->VRange();
    if (v + dv > vr.y)
      dv = vr.y - v;
    else if (v + dv < vr.x)
      dv = vr.x - v;
  }
  return true;
}

CFuncValue2V* CFunc2V::Iterative(CFuncValue2V* cur, double u, double v, bool retry) {
  const double h = m_posTol * 0.5;
  const double zero = constants::kAbsoluteZero;
  if ((m_calcFlags & slHalfStep) != 0) {
    m_halfPos.x = (u + cur->m_u) * 0.5;
    m_halfPos.y = (v + cur->m_v) * 0.5;
  }
  CFuncValue2V* result = nullptr;
  CFuncValue2V* x = CalcValue(u, v, 2, cur);
  if (x != nullptr) {
    bool on = Within(x->m_f, m_valTol);
    bool done = false;
    for (int i = 0; i < constants::kTraceIterations && !done; ++i) {
      double du = 0.0, dv = 0.0;
      done = true;
      if (!CalcDUV(x, du, dv)) {
        // Vanishing gradient: the sample counts only if already on the curve.
        if (on)
          result = x;
        else
          DisposeVal(x);
      } else if (on && Within(du, h) && Within(dv, h)) {
        result = x;
      } else if (Within(du, zero) && Within(dv, zero)) {
        DisposeVal(x);
      } else {
        CFuncValue2V* y = CalcValue(x->m_u + du, x->m_v + dv, 2, x);
        if (y == nullptr) {
          if (on)
            result = x;
          else
            DisposeVal(x);
        } else {
          on = Within(y->m_f, m_valTol);
          const bool settled = on && SameVal(x, y, h);
          DisposeVal(x);
          if (settled) {
            result = y;
          } else {
            x = y;
            done = false;
          }
        }
      }
    }
    if (!done) DisposeVal(x);  // iterations ran out
  }
  if (!retry || result != nullptr) return result;
  const double du0 = u - cur->m_u;
  const double dv0 = v - cur->m_v;
  if (Exhausted(du0, dv0, m_posTol)) return nullptr;
  // Halve the predictor towards cur; station line 2 moves with it. Once
  // rounding no longer moves it (a predictor one unit in the last place from
  // cur, with a position tolerance of 0, negative or NaN that the test above
  // never meets) halving is over too: the retries would otherwise recurse
  // without end.
  const double uh = u - du0 * 0.5;
  const double vh = v - dv0 * 0.5;
  if (uh == u && vh == v) return nullptr;  // exact: the halved point is the same point
  return Iterative(cur, uh, vh, true);
}

bool CFunc2V::Iterative(CFuncValue2V* val, bool inRegion) {
  if (!inRegion) {
    bool r = Iterative(val, true);
    if (m_currRegion != nullptr && m_currRegion->ValPos(val, m_posTol) == vpInside) return r;
    CFuncRegion2V* const home = m_currRegion;
    for (CFuncRegion2V* region = m_regions; region != nullptr; region = region->m_next) {
      if (region == home) continue;
      m_currRegion = region;
      if (region->ValPos(val, m_posTol) == vpOutside) continue;
      CalcValue(val, 2);
      if (Iterative(val, true)) r = true;
      if (region->ValPos(val, m_posTol) == vpInside) break;
    }
    m_currRegion = home;
    return r;
  }

  const double h = m_posTol / 10.0;
  const double zero = constants::kAbsoluteZero;
  bool on = Within(val->m_f, m_valTol);
  for (int i = 0; i < constants::kTraceIterations; ++i) {
    double du = 0.0, dv = 0.0;
    if (!CalcDUV(val, du, dv)) return on;
    if (on && Within(du, h) && Within(dv, h)) return on;
    if (Within(du, zero) && Within(dv, zero)) return on;
    // Damped trial: a correction that raises |f| is halved, and so is one
    // where the host's f is NaN (undefined there), which the comparison alone
    // would let through and so trade the sample for one off every curve.
    CFuncValue2V* y = CalcValue(val->m_u + du, val->m_v + dv, 2, val);
    while (y == nullptr || std::isnan(y->m_f) || std::fabs(y->m_f) > std::fabs(val->m_f)) {
      if (y != nullptr) DisposeVal(y);
      du = du * 0.5;
      dv = dv * 0.5;
      if ((on && Within(du, h) && Within(dv, h)) || Exhausted(du, dv, zero)) return on;
      y = CalcValue(val->m_u + du, val->m_v + dv, 2, val);
    }
    on = Within(y->m_f, m_valTol);
    y->CopyTo(val);
    DisposeVal(y);
  }
  return on;
}

bool CFunc2V::CheckNextVal(const CVec2<double>& dirVec, CFuncValue2V* cur, CFuncValue2V* next, bool dir, bool coarse) {
  const double maxAngle = coarse ? constants::kTraceCoarseAngle : constants::kTraceFineAngle;
  const double cosMax = std::cos(maxAngle);
  const int k = dir ? 1 : 0;
  next->BuildDir(dir, cur);
  CVec2<double> nd = dirVec;
  if (next->m_dirType[k] != udtNone) {
    nd = next->m_dir[k];
    if (cosMax > dirVec.x * nd.x + dirVec.y * nd.y) return false;  // the tangent turns too much
  }
  const double cu = next->m_u - cur->m_u;
  const double cv = next->m_v - cur->m_v;
  const double len = std::sqrt(cu * cu + cv * cv);
  const double ahead = dirVec.x * (cu / len) + dirVec.y * (cv / len);
  if (ahead < 0.0) return false;  // the step goes backwards
  const double alongDir = dirVec.x * cu + dirVec.y * cv;
  const double alongNext = nd.x * cu + nd.y * cv;
  // A chord too short along both tangents has no direction worth judging.
  if (!(Within(alongDir, m_posTol) && Within(alongNext, m_posTol)) && cosMax > ahead) return false;
  if (!CheckCurvature(cur, next, maxAngle, dir)) return false;
  if (coarse) return true;
  // f must vanish inside the step too, on the cubic Hermite arc with end
  // tangents len * dirVec and len * nd: a step that jumps to a neighbouring
  // branch fails here.
  for (double t : constants::kTraceInner) {
    const double s = 1.0 - t;
    const double h00 = (1.0 + 2.0 * t) * (s * s);
    const double h01 = t * t * (3.0 - 2.0 * t);
    const double h10 = t * (s * s);
    const double h11 = t * t * s;
    const double hu = h00 * cur->m_u + h01 * next->m_u + h10 * len * dirVec.x - h11 * len * nd.x;
    const double hv = h00 * cur->m_v + h01 * next->m_v + h10 * len * dirVec.y - h11 * len * nd.y;
    CFuncValue2V* x = CalcValue(hu, hv, 0, cur);
    if (x == nullptr) return false;
    const bool ok = CheckInnerVal(cur, next, x, dir);
    DisposeVal(x);
    if (!ok) return false;
  }
  return true;
}

bool CFunc2V::CheckInnerVal(CFuncValue2V* /*cur*/, CFuncValue2V* /*next*/, CFuncValue2V* inner, bool /*dir*/) {
  return Within(inner->m_f, m_valTol);
}

bool CFunc2V::CheckCurvature(CFuncValue2V* /*cur*/, CFuncValue2V* /*next*/, double /*maxAngle*/, bool /*dir*/) {
  return true;
}

bool CFunc2V::IsEndValue(CFuncValue2V* cur, CFuncValue2V* next, bool dir) {
  if (!SameVal(cur, next, m_posTol)) return false;  // the step moved
  if (SameVal(cur, next, constants::kTraceStallDistance)) return true;
  if (m_currRegion->ValPos(cur, m_posTol) != vpOnBoundary) return false;
  return !Allows(StartDir(cur), dir);
}

bool CFunc2V::CriticalVal(CFuncValue2V* val) {
  if (!(Within(val->m_fu, m_gradTol) && Within(val->m_fv, m_gradTol))) return false;
  if (Within(val->m_fuu, m_hessTol) && Within(val->m_fuv, m_hessTol) && Within(val->m_fvv, m_hessTol)) return true;
  const double det = val->m_fuv * val->m_fuv - val->m_fuu * val->m_fvv;
  return Within(det, m_posTol * m_posTol);
}

}  // namespace orv
