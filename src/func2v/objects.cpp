// Samples, curves, the sample pool and the solver's own state.
#include "common/constants.h"
#include "common/near_equal.h"
#include "orv/func2v.h"

namespace orv {

// ---- CFuncValue2V ----

CFuncValue2V::CFuncValue2V(CFunc2V* func) : m_func(func), m_next(nullptr) {
  m_dirBuilt[0] = false;
  m_dirBuilt[1] = false;
  m_dir[0].x = 0.0;
  m_dir[0].y = 0.0;
  m_dir[1].x = 0.0;
  m_dir[1].y = 0.0;
}

CFuncValue2V::~CFuncValue2V() {}

void CFuncValue2V::Initialize() {
  m_next = nullptr;
  m_dirBuilt[0] = false;
  m_dirBuilt[1] = false;
}

void CFuncValue2V::CopyTo(CFuncValue2V* dst) {
  dst->m_u = m_u;
  dst->m_v = m_v;
  dst->m_f = m_f;
  dst->m_fu = m_fu;
  dst->m_fv = m_fv;
  dst->m_fuu = m_fuu;
  dst->m_fuv = m_fuv;
  dst->m_fvv = m_fvv;
  dst->m_dirBuilt[0] = false;
  dst->m_dirBuilt[1] = false;
}

void CFuncValue2V::Dispose() { m_func->DisposeVal(this); }

CFuncValue2V* CFuncValue2V::Clone() {
  CFuncValue2V* copy = m_func->NewVal();
  CopyTo(copy);
  return copy;
}

void CFuncValue2V::ClearDirBuildeds() {
  m_dirBuilt[0] = false;
  m_dirBuilt[1] = false;
}

double CFuncValue2V::Uv() { return -m_fv / m_fu; }

double CFuncValue2V::Vu() { return -m_fu / m_fv; }

// N = fu^2 fvv + fv^2 fuu - 2 fuv fu fv is the numerator of the implicit
// second derivative of the level curve, shared by both readings.
double CFuncValue2V::Uvv() {
  const double n = m_fu * m_fu * m_fvv + m_fv * m_fv * m_fuu - 2.0 * m_fuv * m_fu * m_fv;
  return -n / (m_fu * m_fu * m_fu);
}

double CFuncValue2V::Vuu() {
  const double n = m_fu * m_fu * m_fvv + m_fv * m_fv * m_fuu - 2.0 * m_fuv * m_fu * m_fv;
  return -n / (m_fv * m_fv * m_fv);
}

// ---- CFuncRoot2V ----

CFuncRoot2V::CFuncRoot2V(bool dirFlag) : m_tail(nullptr), m_dirFlag(dirFlag), m_next(nullptr) {}

CFuncRoot2V::~CFuncRoot2V() {
  if (m_tail == nullptr) return;
  // Break the ring after the tail, then hand the samples back one by one;
  // Dispose rewrites the link, so it is read first.
  CFuncValue2V* s = m_tail->m_next;
  m_tail->m_next = nullptr;
  while (s != nullptr) {
    CFuncValue2V* next = s->m_next;
    s->Dispose();
    s = next;
  }
  m_tail = nullptr;
}

// ---- CFuncRegion2V ----

CFuncRegion2V::CFuncRegion2V() : m_next(nullptr), m_visited(false) {}

CFuncRegion2V::~CFuncRegion2V() {}

// ---- CFunc2V: construction, pool, result rings ----

namespace {

// max(q, floor) written so that a NaN quotient yields the floor.
double AtLeast(double q, double floor) { return q > floor ? q : floor; }

}  // namespace

CFunc2V::CFunc2V(CFuncRegion2V* regions, double posTol, double valTol, double derivFactor)
    : m_maxStep(0.0),
      m_calcFlags(slNone),
      m_normal{0.0, 0.0},
      m_targetPos{0.0, 0.0},
      m_halfPos{0.0, 0.0},
      m_posTol(posTol),
      m_valTol(valTol),
      m_gradTol(AtLeast(valTol / posTol * derivFactor, constants::kAbsoluteZero)),
      m_hessTol(0.0),
      m_regions(regions),
      m_currRegion(nullptr),
      m_freeVals(nullptr) {
  m_hessTol = AtLeast(m_gradTol / posTol * derivFactor, constants::kAbsoluteZero);
}

CFunc2V::~CFunc2V() {
  ClearCache();
  CFuncRegion2V* r = m_regions;
  while (r != nullptr) {
    CFuncRegion2V* next = r->m_next;
    delete r;
    r = next;
  }
  m_regions = nullptr;
  m_currRegion = nullptr;
}

CFuncValue2V* CFunc2V::CreateVal() { return new CFuncValue2V(this); }

CFuncValue2V* CFunc2V::NewVal() {
  if (m_freeVals == nullptr) return CreateVal();
  CFuncValue2V* val = m_freeVals;
  m_freeVals = val->m_next;
  val->Initialize();
  return val;
}

void CFunc2V::DisposeVal(CFuncValue2V* val) {
  val->m_next = m_freeVals;
  m_freeVals = val;
}

void CFunc2V::ClearCache() {
  while (m_freeVals != nullptr) {
    CFuncValue2V* next = m_freeVals->m_next;
    delete m_freeVals;
    m_freeVals = next;
  }
}

bool CFunc2V::SameVal(CFuncValue2V* a, CFuncValue2V* b, double tol) {
  return NearEqual(a->m_u, b->m_u, tol) && NearEqual(a->m_v, b->m_v, tol);
}

bool CFunc2V::CalcValue(CFuncValue2V* /*val*/, int /*order*/) { return true; }

CFuncValue2V* CFunc2V::CalcValue(double /*u*/, double /*v*/, int /*order*/, CFuncValue2V* /*ref*/) { return nullptr; }

void CFunc2V::AddRoot(CFuncRoot2V* curve, CFuncRoot2V** curves) {
  if (*curves == nullptr) {
    curve->m_next = curve;
  } else {
    curve->m_next = (*curves)->m_next;
    (*curves)->m_next = curve;
  }
  *curves = curve;
}

}  // namespace orv
