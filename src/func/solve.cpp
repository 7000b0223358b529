// The recursive solve driver and the post-processing of its root list.
#include <cmath>

#include "common/constants.h"
#include "common/near_equal.h"
#include "orv/func.h"

namespace orv {

namespace {

constexpr double kZero = constants::kAbsoluteZero;

inline bool Within(double u, double t) { return t >= u && u >= -t; }

inline bool IsPoint(const CFuncRoot* n) { return n->m_lower == n->m_upper; }

}  // namespace

void CFunc::Solve(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  m_abort = saNone;
  if (ConstantZero(a, b)) {
    NewRoot(a, b, list);
    return;
  }
  if (m_abort != saNone) return;

  const double fa = a->m_f, fb = b->m_f;
  // An end in the band is a root when f is flat there or moves away from
  // zero into the interval; when f still approaches zero inside, the root
  // lies inside and the end is left unmarked.
  a->m_isRoot = Within(fa, kZero) ||
                (Within(fa, m_fTol) && (Within(a->m_df, kZero) || fa * a->m_df > 0));
  b->m_isRoot = Within(fb, kZero) ||
                (Within(fb, m_fTol) && (Within(b->m_df, kZero) || 0 > fb * b->m_df));

  bool search = true;
  if (a->m_isRoot) {
    NewRoot(a, list);
  } else if (!b->m_isRoot && 0 > fa * fb) {
    SolveRoot(a, b, depth, list);
    search = false;
  }
  if (search) {
    if (!NoRoot(a, b)) {
      if (!a->m_isExtreme && !b->m_isExtreme && 0 > a->m_df * b->m_df)
        SolveExtreme(a, b, depth, list);
      else
        SolveMonotonic(a, b, depth, list);
    }
    if (b->m_isRoot) NewRoot(b, list);
  }
  PerfectRoots(a, b, list);
}

// Shared entry guard of the three recursive members: returns from the member
// after an abort, when the budget is spent, or on a piece no longer than the
// abscissa tolerance; otherwise defines d, the budget left for its calls.
#define ORV_ENTRY_GUARD()                                                       \
  if (m_abort != saNone) return;                                                \
  const int d = depth - 1;                                                      \
  if (d < 0 || NearEqual(a->m_x, b->m_x, m_xTol)) return

void CFunc::SolveRoot(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  ORV_ENTRY_GUARD();
  CFuncValue* r = CalcRoot(a, b);
  if (!r) {
    m_abort = saAborted;
    return;
  }
  r->m_isRoot = true;
  // Slope splits on both sides: an extreme between an end and the root may
  // hide a pair of further roots.
  if (!a->m_isExtreme && 0 > r->m_df * a->m_df)
    SolveExtreme(a, r, d, list);
  else
    SolveMonotonic(a, r, d, list);
  NewRoot(r, list);
  if (!b->m_isExtreme && 0 > r->m_df * b->m_df)
    SolveExtreme(r, b, d, list);
  else
    SolveMonotonic(r, b, d, list);
  DisposeVal(r);
}

void CFunc::SolveExtreme(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  ORV_ENTRY_GUARD();
  CFuncValue* e = CalcExtreme(a, b);
  if (!e) {
    m_abort = saAborted;
    return;
  }
  e->m_isExtreme = true;
  if (Within(e->m_f, m_fTol)) e->m_isRoot = true;  // a touching or multiple root
  // Value splits: each side between an end and the extreme is monotonic in
  // the model, so a sign change there is searched directly.
  if (!a->m_isRoot && !e->m_isRoot && 0 > e->m_f * a->m_f)
    SolveRoot(a, e, d, list);
  else if (!NoRoot(a, e))
    SolveMonotonic(a, e, d, list);
  if (e->m_isRoot) NewRoot(e, list);
  if (!b->m_isRoot && !e->m_isRoot && 0 > e->m_f * b->m_f)
    SolveRoot(e, b, d, list);
  else if (!NoRoot(e, b))
    SolveMonotonic(e, b, d, list);
  DisposeVal(e);
}

void CFunc::SolveMonotonic(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  ORV_ENTRY_GUARD();
  MonotonicType type = mtSplit;
  CFuncValue* m = CalcMonotonic(a, b, type);
  if (!m) return;  // settled (or aborted, as CalcMonotonic recorded)
  switch (type) {
    case mtRoot:
      m->m_isRoot = true;
      if (!a->m_isExtreme && 0 > m->m_df * a->m_df)
        SolveExtreme(a, m, d, list);
      else
        SolveMonotonic(a, m, d, list);
      NewRoot(m, list);
      if (!b->m_isExtreme && 0 > m->m_df * b->m_df)
        SolveExtreme(m, b, d, list);
      else
        SolveMonotonic(m, b, d, list);
      break;
    case mtSplit:
      m->m_isRoot = Within(m->m_f, kZero);
      if (!NoRoot(a, m)) SolveMonotonic(a, m, d, list);
      if (m->m_isRoot) NewRoot(m, list);
      if (!NoRoot(m, b)) SolveMonotonic(m, b, d, list);
      break;
    case mtSlopeChange:
      if (!NoRoot(a, m)) {
        if (a->m_isExtreme)
          SolveMonotonic(a, m, d, list);
        else
          SolveExtreme(a, m, d, list);
      }
      if (!NoRoot(m, b)) {
        if (b->m_isExtreme)
          SolveMonotonic(m, b, d, list);
        else
          SolveExtreme(m, b, d, list);
      }
      break;
    case mtSignChange:
    default:
      if (a->m_isRoot) {
        if (!a->m_isExtreme && 0 > m->m_df * a->m_df)
          SolveExtreme(a, m, d, list);
        else
          SolveMonotonic(a, m, d, list);
      } else {
        SolveRoot(a, m, d, list);
      }
      if (b->m_isRoot) {
        if (!b->m_isExtreme && 0 > m->m_df * b->m_df)
          SolveExtreme(m, b, d, list);
        else
          SolveMonotonic(m, b, d, list);
      } else {
        SolveRoot(m, b, d, list);
      }
      break;
  }
  DisposeVal(m);
}

#undef ORV_ENTRY_GUARD

void CFunc::PerfectRoots(CFuncValue* a, CFuncValue* b, CFuncRoot** list) {
  if (!*list) return;
  bool changed = false;
  CFuncRoot* const first = (*list)->m_next;

  // Left end: an end in the band that was not marked (f approaches zero
  // into the interval) joins the first root by an interval.
  if (!a->m_isRoot && Within(a->m_f, m_fTol) &&
      !NearEqual(a->m_x, first->m_lower->m_x, m_xTol)) {
    CFuncRoot* node = new CFuncRoot(a->Clone(), first->m_lower->Clone());
    (*list)->m_next = node;
    node->m_next = first;
    changed = true;
  }

  // Gaps between neighbouring nodes, from the first node as it was before
  // the left-end insertion up to the tail. Bridges are never examined.
  CFuncRoot* const tail = *list;
  for (CFuncRoot* c = first; c != tail;) {
    CFuncRoot* const n = c->m_next;
    CFuncValue* p = c->m_upper;
    CFuncValue* q = n->m_lower;
    // Bridged only where samples show f staying in the band across the gap,
    // which needs a flat side. Two neighbouring crossings in the same
    // direction do not suffice: the search may have dropped the roots
    // between them (a piece it could not decide), and a crossing's slope
    // carries f out of the band within about m_fTol / |f'|.
    const bool bridge = (Within(p->m_df, m_dfTol) || Within(q->m_df, m_dfTol)) &&
                        ConstantZero(p, q, 100, (q->m_x - p->m_x) / 10) &&
                        !NearEqual(p->m_x, q->m_x, m_xTol);
    if (bridge) {
      CFuncRoot* node = new CFuncRoot(p->Clone(), q->Clone());
      c->m_next = node;
      node->m_next = n;
      changed = true;
    }
    c = n;
  }

  // Right end, symmetric to the left end.
  if (!b->m_isRoot && Within(b->m_f, m_fTol) &&
      !NearEqual(tail->m_upper->m_x, b->m_x, m_xTol)) {
    NewRoot(tail->m_upper, b, list);
  } else if (!changed) {
    return;
  }

  // Clean-up. L: the last of the leading run of intervals that start at a;
  // R: the first interval that ends at b.
  CFuncRoot* L = nullptr;
  CFuncRoot* R = nullptr;
  bool rBeforeL = false;
  bool scanning = true;
  CFuncRoot* const head = (*list)->m_next;
  if (!IsPoint(head) && NearEqual(head->m_upper->m_x, b->m_x, m_xTol)) R = head;
  CFuncRoot* prev = head;
  for (CFuncRoot* c = head->m_next; c != *list;) {
    CFuncRoot* const next = c->m_next;
    if (IsPoint(c)) {
      if (!IsPoint(prev) && !IsPoint(next)) {
        // A point root squeezed between two intervals adds nothing.
        prev->m_next = next;
        delete c;
        c = next;
        continue;
      }
    } else {
      if (scanning) {
        if (NearEqual(c->m_lower->m_x, a->m_x, m_xTol)) {
          L = c;
          rBeforeL = R != nullptr;
        } else {
          scanning = false;
        }
      }
      if (!R && NearEqual(c->m_upper->m_x, b->m_x, m_xTol)) R = c;
    }
    prev = c;
    c = next;
  }
  CFuncRoot* const last = *list;
  if (scanning && !IsPoint(last) && NearEqual(last->m_lower->m_x, a->m_x, m_xTol)) {
    L = last;
    rBeforeL = R != nullptr && R != last;
  }

  // When R comes before L, R starts in the leading run (or is the first
  // node) and ends at b: it spans the whole interval and absorbs everything.
  // Deleting the nodes before L would otherwise delete R and leave the
  // handle on a freed node.
  if (rBeforeL) L = R;

  if (L) {
    CFuncRoot* c = (*list)->m_next;
    while (c != L) {
      CFuncRoot* const next = c->m_next;
      delete c;
      c = next;
    }
    (*list)->m_next = L;
  }
  if (R) {
    CFuncRoot* const front = (*list)->m_next;
    CFuncRoot* c = R->m_next;
    while (c != front) {
      CFuncRoot* const next = c->m_next;
      delete c;
      c = next;
    }
    R->m_next = front;
    *list = R;
  }
}

}  // namespace orv
