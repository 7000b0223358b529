// Regions of the parameter domain and the tracing direction of a sample.
#include <cmath>

#include "common/constants.h"
#include "common/near_equal.h"
#include "func2v/flags.h"
#include "orv/func2v.h"

namespace orv {

namespace {

// Position of one coordinate against [lower, upper]. The bounds are tested
// before the interior, so a degenerate interval (lower == upper) still has a
// boundary band, and a NaN falls through every test to the outside.
ValuePosition Classify(double x, const CVec2<double>& range, double tol) {
  if (NearEqual(x, range.x, tol)) return vpOnBoundary;
  if (NearEqual(x, range.y, tol)) return vpOnBoundary;
  if (range.x < x && x < range.y) return vpInside;
  return vpOutside;
}

}  // namespace

ValuePosition CFuncRegion2V::ValPos(CFuncValue2V* val, double tol) {
  const ValuePosition pu = Classify(val->m_u, URange(), tol);
  if (pu == vpOutside) return vpOutside;
  const ValuePosition pv = Classify(val->m_v, VRange(), tol);
  if (pv == vpOutside) return vpOutside;
  return (pu == vpOnBoundary || pv == vpOnBoundary) ? vpOnBoundary : vpInside;
}

void CFuncValue2V::BuildDir(bool dir, CFuncValue2V* prev) {
  const int k = dir ? 1 : 0;
  if (m_dirBuilt[k]) return;
  const double gradTol = m_func->m_gradTol;
  const double hessTol = m_func->m_hessTol;
  CVec2<double>& d = m_dir[k];

  // Regular point: the gradient turned clockwise (true) or counter-clockwise.
  m_dirType[k] = udtTangent;
  if (dir) {
    d.x = m_fv;
    d.y = -m_fu;
  } else {
    d.x = -m_fv;
    d.y = m_fu;
  }
  double s = d.x * d.x + d.y * d.y;
  if (!(s > gradTol * gradTol)) {
    // The gradient vanishes. At a degenerate critical point the level set is
    // locally a single curve along the kernel of the Hessian, which a Hessian
    // row turned by a right angle spans.
    bool found = false;
    const double det = m_fuv * m_fuv - m_fuu * m_fvv;
    const double hessTol2 = hessTol * hessTol;
    if (hessTol2 >= det && det >= -hessTol2) {
      m_dirType[k] = udtHessian;
      // A Hessian row (a, b) turned by a right angle, oriented by dir.
      auto turnedRow = [&](double a, double b) {
        d.x = dir ? -a : a;
        d.y = dir ? b : -b;
        s = d.x * d.x + d.y * d.y;
        return s > hessTol2;
      };
      found = turnedRow(m_fuv, m_fuu) || turnedRow(m_fvv, m_fuv);
    }
    if (!found) {
      // A saddle or an extremum (or a flat Hessian): only the way the curve
      // came in tells where it goes on.
      if (prev == nullptr) {
        m_dirType[k] = udtNone;
        return;
      }
      d.x = m_u - prev->m_u;
      d.y = m_v - prev->m_v;
      s = d.x * d.x + d.y * d.y;
      if (s <= constants::kTraceChordFloor) {
        d = prev->m_dir[k];
        s = 1.0;
      }
      m_dirType[k] = udtChord;
    }
  }
  const double scale = 1.0 / std::sqrt(s);
  d.x = d.x * scale;
  d.y = d.y * scale;
  m_dirBuilt[k] = true;
}

void CFunc2V::InitMaxStep() {
  const CVec2<double> ur = m_currRegion->URange();
  const CVec2<double> vr = m_currRegion->VRange();
  const double dv = vr.y - vr.x;
  const double du = ur.y - ur.x;
  const double d = std::sqrt(dv * dv + du * du);
  // Written so that a NaN diagonal leaves the smallest step.
  m_maxStep = d > m_valTol ? d : m_valTol;
}

int CFunc2V::StartDir(CFuncValue2V* /*val*/) { return sdmBoth; }

bool CFunc2V::SeekCurrRegion(CFuncValue2V* val, bool dir) {
  for (m_currRegion = m_regions; m_currRegion != nullptr; m_currRegion = m_currRegion->m_next) {
    if (m_currRegion->m_visited) continue;
    const ValuePosition pos = m_currRegion->ValPos(val, m_posTol);
    if (pos == vpOutside) continue;
    CalcValue(val, 2);
    if (pos == vpInside) break;
    if (Allows(StartDir(val), dir)) break;
  }
  return m_currRegion != nullptr;
}

void CFunc2V::ClearRegionVisited() {
  for (CFuncRegion2V* r = m_regions; r != nullptr; r = r->m_next) r->m_visited = false;
}

UVDirType CFunc2V::GetUVDir(CFuncValue2V* prev, CFuncValue2V* val, bool dir, CVec2<double>& out) {
  const int k = dir ? 1 : 0;
  val->BuildDir(dir, prev);
  out = val->m_dir[k];
  return val->m_dirType[k];
}

}  // namespace orv
