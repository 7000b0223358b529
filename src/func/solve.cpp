// The recursive solve driver and the post-processing of its root list.
#include <cmath>

#include "common/constants.h"
#include "common/near_equal.h"
#include "common/tolerance.h"
#include "func/taylor_reach.h"
#include "orv/func.h"

namespace orv {

namespace {

constexpr double kZero = constants::kAbsoluteZero;

inline bool IsPoint(const CFuncRoot* n) { return n->m_lower == n->m_upper; }

// The larger of p and q; q wins ties and comparisons with a NaN.
inline double Larger(double p, double q) { return p > q ? p : q; }

// Replaces the upper (lower) sample of node n by v, giving back the one it
// replaces unless that is still held as the other end.
void SetUpper(CFuncRoot* n, CFuncValue* v) {
  CFuncValue* old = n->m_upper;
  n->m_upper = v;
  if (old != n->m_lower && old != v) old->Dispose();
}
void SetLower(CFuncRoot* n, CFuncValue* v) {
  CFuncValue* old = n->m_lower;
  n->m_lower = v;
  if (old != n->m_upper && old != v) old->Dispose();
}

// Joins, in the open list from head, every run of nodes that overlap or
// touch (within xTol) and hold an interval, into one interval from the
// first lower end to the largest upper end in the band (a point root
// refined without reaching the band is absorbed, not taken as an end).
// Point roots that touch only point roots are left alone.
void JoinTouching(CFuncRoot* head, double xTol, double fTol) {
  CFuncRoot* n = head;
  while (n && n->m_next) {
    CFuncRoot* const m = n->m_next;
    const double top = n->m_upper->m_x, next = m->m_lower->m_x;
    const bool touch = top >= next || NearEqual(top, next, xTol);
    if (!touch || (IsPoint(n) && IsPoint(m))) {
      n = m;
      continue;
    }
    if (IsPoint(n) && !Within(n->m_lower->m_f, fTol)) {
      // A point outside the band before an interval: the interval takes its
      // place.
      CFuncValue* old = n->m_lower;
      n->m_lower = m->m_lower;
      n->m_upper = m->m_upper;
      m->m_lower = m->m_upper = nullptr;
      old->Dispose();
      n->m_next = m->m_next;
      delete m;
      continue;
    }
    if (m->m_upper->m_x > top && Within(m->m_upper->m_f, fTol)) {
      CFuncValue* up = m->m_upper;
      if (m->m_lower == up) m->m_lower = nullptr;
      m->m_upper = nullptr;
      SetUpper(n, up);
    }
    n->m_next = m->m_next;
    delete m;  // gives back whatever samples it still holds
  }
}

// Moves the end z of a zero interval outwards, towards bound (dir -1: z is
// a lower end and bound lies below it; +1: above), while f stays in the
// band, and returns the new end: a sample of its own in the band within
// xTol of a sample outside it, or a copy of bound when the band reaches
// bound. Null when z stays: the piece to bound is no longer than xTol, the
// Taylor model at z leaves the band within xTol (the edge is there
// already), a sample in the band is not supported by the model of the
// previous one, or CalcValue returned null (then aborted is set).
//
// The steps are sized as in ConstantZero: where the quadratic model of the
// current sample has moved by the band's full width, no shorter than
// max(xTol, |bound - z| / 100) and no longer than max(that, |bound - z| /
// 10). A sample
// outside the band ends the stepping; the edge is then located by bisection
// between the last sample in the band and the first outside it.
CFuncValue* ExtendEnd(CFunc& s, CFuncValue* z, CFuncValue* bound, int dir, double xTol, double fTol, bool& aborted) {
  using func_detail::TaylorReach;
  const double length = (bound->m_x - z->m_x) * dir;
  if (!(length > 0) || NearEqual(z->m_x, bound->m_x, xTol)) return nullptr;
  const double w = 2 * fTol;
  if (xTol >= TaylorReach(z->m_df * dir, z->m_ddf, w)) return nullptr;
  const double minStep = Larger(xTol, length / constants::kZeroBandDivisions);
  const double maxStep = Larger(minStep, length / constants::kZeroBandStepDivisor);
  CFuncValue* lo = dir < 0 ? bound : z;  // the bracket named to CalcValue
  CFuncValue* hi = dir < 0 ? z : bound;

  CFuncValue* c = z;        // last sample in the band; owned unless z
  CFuncValue* u = nullptr;  // first sample outside; owned unless bound
  auto release = [&](CFuncValue* v) {
    if (v && v != z && v != bound) s.DisposeVal(v);
  };
  for (;;) {
    const double h = TaylorReach(c->m_df * dir, c->m_ddf, w);
    double step = minStep > h ? minStep : (maxStep < h ? maxStep : h);
    if (!(step > 0)) break;  // NaN data: nothing proved beyond c
    const double xn = c->m_x + step * dir;
    if (!((xn - c->m_x) * dir > 0)) break;  // the step is lost to rounding
    CFuncValue* v;
    if (!((bound->m_x - xn) * dir > 0)) {
      v = bound;  // the step reaches the bound: its sample is known
    } else {
      v = s.CalcValue(xn, lo, hi);
      if (!v) {
        aborted = true;
        release(c);
        return nullptr;
      }
    }
    if (Within(v->m_f, fTol)) {
      // The model at c left the band before v (and before the bound): f is
      // not proved to stay in the band up to v, even though v lies in it.
      if (minStep > h && (bound->m_x - (c->m_x + h * dir)) * dir > 0) {
        release(v);
        break;
      }
      release(c);
      c = v;
      if (c == bound) break;
      continue;
    }
    u = v;
    break;
  }
  if (u) {
    for (;;) {
      if (NearEqual(c->m_x, u->m_x, xTol)) break;
      const double mid = (c->m_x + u->m_x) * 0.5;
      if (!((mid - c->m_x) * dir > 0 && (u->m_x - mid) * dir > 0)) break;
      CFuncValue* m = s.CalcValue(mid, lo, hi);
      if (!m) {
        aborted = true;
        release(c);
        release(u);
        return nullptr;
      }
      if (Within(m->m_f, fTol)) {
        release(c);
        c = m;
      } else {
        release(u);
        u = m;
      }
    }
    release(u);
  }
  if (c == z) return nullptr;
  if (c == bound) return bound->Clone();
  return c;
}

// Zero stretches as single intervals: joins what touches, moves every end
// of an interval that lies inside the solve interval out to the edge of the
// band (bounded by the neighbouring nodes, or by a and b), and joins again.
// A point root whose slope and curvature are both flat (an exact zero
// stretch shows as such samples; a multiple root has curvature) is treated
// as an interval of no length: its model tells nothing about how far the
// band reaches, so the band is sampled, and the point becomes an interval
// when it reaches beyond xTol. Runs only when the list holds an interval or
// such a point; returns false when CalcValue returned null.
bool JoinStretches(CFunc& s, CFuncValue* a, CFuncValue* b, CFuncRoot** list, double xTol, double fTol) {
  if (!*list) return true;
  CFuncRoot* const tail = *list;
  CFuncRoot* head = tail->m_next;
  const auto widens = [](const CFuncRoot* n) {
    return !IsPoint(n) || func_detail::FlatSample(n->m_lower->m_df, n->m_lower->m_ddf);
  };
  bool any = false;
  for (CFuncRoot* n = head;; n = n->m_next) {
    any = any || widens(n);
    if (n == tail) break;
  }
  if (!any) return true;

  tail->m_next = nullptr;  // open the ring
  JoinTouching(head, xTol, fTol);
  bool aborted = false;
  CFuncRoot* prev = nullptr;
  for (CFuncRoot* n = head; n && !aborted; prev = n, n = n->m_next) {
    if (!widens(n)) continue;
    if (!NearEqual(n->m_lower->m_x, a->m_x, xTol)) {
      CFuncValue* bound = prev ? prev->m_upper : a;
      if (CFuncValue* v = ExtendEnd(s, n->m_lower, bound, -1, xTol, fTol, aborted)) SetLower(n, v);
    }
    if (!aborted && !NearEqual(n->m_upper->m_x, b->m_x, xTol)) {
      CFuncValue* bound = n->m_next ? n->m_next->m_lower : b;
      if (CFuncValue* v = ExtendEnd(s, n->m_upper, bound, 1, xTol, fTol, aborted)) SetUpper(n, v);
    }
  }
  JoinTouching(head, xTol, fTol);
  CFuncRoot* last = head;
  while (last->m_next) last = last->m_next;
  last->m_next = head;  // close the ring
  *list = last;
  return !aborted;
}

// The recursion steps of CFunc that the two helpers below call are
// protected. Pointers to them can be formed in a class derived from CFunc,
// and a call through such a pointer works on any solver; this class exists
// only to form them and is never made.
struct Recursion : CFunc {
  using Step = void (CFunc::*)(CFuncValue*, CFuncValue*, int, CFuncRoot**);
  static constexpr Step kSolveExtreme = &Recursion::SolveExtreme;
  static constexpr Step kSolveMonotonic = &Recursion::SolveMonotonic;
  static constexpr void (CFunc::*kNewInterval)(CFuncValue*, CFuncValue*, CFuncRoot**) = &Recursion::NewRoot;
};

// The entry test of the three recursive members on the piece [a, b] with the
// budget depth: false, and the member returns at once, after an abort, when
// the budget is spent, on a piece no longer than xTol, or when ConstantZero
// proves the piece to lie in the band (or aborts); otherwise the member goes
// on with depth - 1 for its calls.
//
// A piece that ConstantZero proves to lie in the band is recorded as one
// zero interval and not split further: splitting it would only find exact
// zeros at every split point, and cost some ten evaluations per piece at
// every level, 2^depth pieces in all. ConstantZero answers without
// evaluation unless both ends lie in the band and the model of the first
// reaches past its first step.
bool Enter(CFunc& s, CFuncValue* a, CFuncValue* b, int depth, double xTol, CFuncRoot** list) {
  if (s.Aborted()) return false;
  if (depth < 1 || NearEqual(a->m_x, b->m_x, xTol)) return false;  // no budget left for the calls
  if (s.ConstantZero(a, b)) {
    (s.*Recursion::kNewInterval)(a, b, list);
    return false;
  }
  return !s.Aborted();
}

// Searches [lo, hi], the side between end (lo or hi: an end of the piece
// being split) and m (the other: the sample the piece was split at), with
// the budget d. When f' changes sign from end to m and end is not an extreme
// already, an extreme between them may hide a pair of further roots: the
// side is searched for it; otherwise the side is searched as monotonic.
void SolveSide(CFunc& s, CFuncValue* lo, CFuncValue* hi, const CFuncValue* end, int d, CFuncRoot** list) {
  const CFuncValue* m = end == lo ? hi : lo;
  if (!end->m_isExtreme && 0 > m->m_df * end->m_df)
    (s.*Recursion::kSolveExtreme)(lo, hi, d, list);
  else
    (s.*Recursion::kSolveMonotonic)(lo, hi, d, list);
}

}  // namespace

void CFunc::Solve(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  m_abort = saNone;
  // Ends that do not bound a finite interval, or no budget at all: nothing
  // to search, and nothing the host is asked for.
  if (!(b->m_x > a->m_x) || !std::isfinite(a->m_x) || !std::isfinite(b->m_x) || depth < 0) return;
  if (ConstantZero(a, b)) {
    NewRoot(a, b, list);
    return;
  }
  if (m_abort != saNone) return;

  const double fa = a->m_f, fb = b->m_f;
  // An end in the band is a root when f is flat there or moves away from
  // zero into the interval; when f still approaches zero inside, the root
  // lies inside and the end is left unmarked.
  a->m_isRoot = Within(fa, kZero) || (Within(fa, m_fTol) && (Within(a->m_df, kZero) || fa * a->m_df > 0));
  b->m_isRoot = Within(fb, kZero) || (Within(fb, m_fTol) && (Within(b->m_df, kZero) || 0 > fb * b->m_df));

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
  const SolveAbort searched = m_abort;
  PerfectRoots(a, b, list);
  // After an abort the list stays as the search and the clean-up left it.
  if (searched == saNone && !JoinStretches(*this, a, b, list, m_xTol, m_fTol)) m_abort = saAborted;
}

void CFunc::SolveRoot(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  if (!Enter(*this, a, b, depth, m_xTol, list)) return;
  const int d = depth - 1;
  CFuncValue* r = CalcRoot(a, b);
  if (!r) {
    m_abort = saAborted;
    return;
  }
  r->m_isRoot = true;
  // Slope splits on both sides: an extreme between an end and the root may
  // hide a pair of further roots.
  SolveSide(*this, a, r, a, d, list);
  NewRoot(r, list);
  SolveSide(*this, r, b, b, d, list);
  DisposeVal(r);
}

void CFunc::SolveExtreme(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list) {
  if (!Enter(*this, a, b, depth, m_xTol, list)) return;
  const int d = depth - 1;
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
  if (!Enter(*this, a, b, depth, m_xTol, list)) return;
  const int d = depth - 1;
  MonotonicType type = mtSplit;
  CFuncValue* m = CalcMonotonic(a, b, type);
  if (!m) return;  // settled (or aborted, as CalcMonotonic recorded)
  switch (type) {
    case mtRoot:
      m->m_isRoot = true;
      SolveSide(*this, a, m, a, d, list);
      NewRoot(m, list);
      SolveSide(*this, m, b, b, d, list);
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
      if (a->m_isRoot)
        SolveSide(*this, a, m, a, d, list);
      else
        SolveRoot(a, m, d, list);
      if (b->m_isRoot)
        SolveSide(*this, m, b, b, d, list);
      else
        SolveRoot(m, b, d, list);
      break;
  }
  DisposeVal(m);
}

void CFunc::PerfectRoots(CFuncValue* a, CFuncValue* b, CFuncRoot** list) {
  if (!*list) return;
  bool changed = false;
  CFuncRoot* const first = (*list)->m_next;

  // Left end: an end in the band that was not marked (f approaches zero
  // into the interval) joins the first root by an interval.
  if (!a->m_isRoot && Within(a->m_f, m_fTol) && !NearEqual(a->m_x, first->m_lower->m_x, m_xTol)) {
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
    const bool bridge =
        (Within(p->m_df, m_dfTol) || Within(q->m_df, m_dfTol)) &&
        ConstantZero(p, q, constants::kZeroBandDivisions, (q->m_x - p->m_x) / constants::kZeroBandStepDivisor) &&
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
  if (!b->m_isRoot && Within(b->m_f, m_fTol) && !NearEqual(tail->m_upper->m_x, b->m_x, m_xTol)) {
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
