// Samples, result nodes, the value pool and the root list of the univariate
// solver.
#include "orv/func.h"

#include "common/constants.h"
#include "common/near_equal.h"

namespace orv {

// ---- CFuncValue ----

CFuncValue::CFuncValue(CFunc* func) : m_isRoot(false), m_isExtreme(false), m_nextFree(nullptr), m_func(func) {}

CFuncValue::CFuncValue(const CFuncValue& other) = default;
CFuncValue& CFuncValue::operator=(const CFuncValue& other) = default;

CFuncValue::~CFuncValue() {}

void CFuncValue::Initialize() {
  m_isRoot = false;
  m_isExtreme = false;
  m_nextFree = nullptr;
}

void CFuncValue::CopyTo(CFuncValue* dst) {
  dst->m_x = m_x;
  dst->m_f = m_f;
  dst->m_df = m_df;
  dst->m_ddf = m_ddf;
  dst->m_isRoot = m_isRoot;
  dst->m_isExtreme = m_isExtreme;
}

void CFuncValue::Dispose() { m_func->DisposeVal(this); }

CFuncValue* CFuncValue::Clone() {
  CFuncValue* copy = m_func->NewVal();
  CopyTo(copy);
  return copy;
}

// ---- CFuncRoot ----

CFuncRoot::CFuncRoot(CFuncValue* v) : m_lower(v), m_upper(v), m_next(nullptr) {}

CFuncRoot::CFuncRoot(CFuncValue* lower, CFuncValue* upper) : m_lower(lower), m_upper(upper), m_next(nullptr) {}

CFuncRoot::~CFuncRoot() {
  // A point root holds one sample under both pointers: give it back once.
  if (m_lower) m_lower->Dispose();
  if (m_upper && m_upper != m_lower) m_upper->Dispose();
}

// ---- CFunc: construction, pool, abort state ----

namespace {

// The larger of q and the fixed floor; a NaN q fails the comparison and
// yields the floor, an infinite one stays infinite.
double AtLeastFloor(double q) { return q > constants::kAbsoluteZero ? q : constants::kAbsoluteZero; }

}  // namespace

CFuncValue* CFunc::CreateVal() { return new CFuncValue(this); }

CFunc::CFunc(double xTol, double fTol, double derivFactor)
    : m_xTol(xTol), m_fTol(fTol), m_abort(saNone), m_freeVals(nullptr) {
  // Division first, then the factor, then the floor.
  m_dfTol = AtLeastFloor(fTol / xTol * derivFactor);
  m_ddfTol = AtLeastFloor(m_dfTol / xTol * derivFactor);
}

// The copy gets a pool of its own: sharing the source's free values would
// let both solvers free them.
CFunc::CFunc(const CFunc& other)
    : m_xTol(other.m_xTol),
      m_fTol(other.m_fTol),
      m_dfTol(other.m_dfTol),
      m_ddfTol(other.m_ddfTol),
      m_abort(other.m_abort),
      m_freeVals(nullptr) {}

// The target keeps its own pool: its values, free or in use, still name it
// as their owner.
CFunc& CFunc::operator=(const CFunc& other) {
  m_xTol = other.m_xTol;
  m_fTol = other.m_fTol;
  m_dfTol = other.m_dfTol;
  m_ddfTol = other.m_ddfTol;
  m_abort = other.m_abort;
  return *this;
}

CFunc::~CFunc() { ClearCache(); }

CFuncValue* CFunc::CalcValue(double, CFuncValue*, CFuncValue*) { return nullptr; }

CFuncValue* CFunc::NewVal() {
  CFuncValue* v = m_freeVals;
  if (!v) return CreateVal();
  m_freeVals = v->m_nextFree;
  v->Initialize();
  return v;
}

void CFunc::DisposeVal(CFuncValue* v) {
  v->m_nextFree = m_freeVals;
  m_freeVals = v;
}

void CFunc::ClearCache() {
  while (m_freeVals) {
    CFuncValue* next = m_freeVals->m_nextFree;
    delete m_freeVals;
    m_freeVals = next;
  }
}

SolveAbort CFunc::Abort() { return m_abort; }

bool CFunc::Aborted() { return m_abort != saNone; }

// ---- the root list ----

namespace {

// Inserts n after the tail of the circular list designated by *list and
// makes it the tail.
void Append(CFuncRoot* n, CFuncRoot** list) {
  if (*list) {
    n->m_next = (*list)->m_next;
    (*list)->m_next = n;
  } else {
    n->m_next = n;
  }
  *list = n;
}

}  // namespace

void CFunc::NewRoot(CFuncValue* v, CFuncRoot** list) {
  // Only the tail is compared, and only when it is a point root: the driver
  // inserts in ascending abscissa, so a duplicate can only be the last root.
  const CFuncRoot* tail = *list;
  if (tail && tail->m_lower == tail->m_upper && NearEqual(v->m_x, tail->m_lower->m_x, m_xTol)) return;
  Append(new CFuncRoot(v->Clone()), list);
}

void CFunc::NewRoot(CFuncValue* lower, CFuncValue* upper, CFuncRoot** list) {
  CFuncValue* lo = lower->Clone();
  CFuncValue* hi = upper->Clone();
  Append(new CFuncRoot(lo, hi), list);
}

}  // namespace orv
