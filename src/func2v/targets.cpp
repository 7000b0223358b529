// Start samples and targets: which samples a step aims at, and the
// bookkeeping of the start lists when a curve reaches one.
#include "common/constants.h"
#include "func2v/flags.h"
#include "orv/func2v.h"

namespace orv {

namespace {

// The head of list `type` of sv, null for a value outside the five lists.
CFuncValue2V** Head(StartValues& sv, StartValueType type) {
  switch (type) {
    case svtBothSeparate: return &sv.m_bothSeparate;
    case svtTrueOnly: return &sv.m_trueOnly;
    case svtFalseOnly: return &sv.m_falseOnly;
    case svtBothJoined: return &sv.m_bothJoined;
    case svtCritical: return &sv.m_critical;
  }
  return nullptr;
}

// Removes s, whose predecessor is prev (null when s is the head), from a list.
void Unlink(CFuncValue2V** head, CFuncValue2V* prev, CFuncValue2V* s) {
  if (prev != nullptr)
    prev->m_next = s->m_next;
  else
    *head = s->m_next;
}

void Push(CFuncValue2V** head, CFuncValue2V* s) {
  s->m_next = *head;
  *head = s;
}

void PushTarget(TargetVal** targets, int kind, StartValueType type, CFuncValue2V* prev, CFuncValue2V* val) {
  TargetVal* t = new TargetVal;
  t->m_kind = kind;
  t->m_type = type;
  t->m_prev = prev;
  t->m_val = val;
  t->m_next = *targets;
  *targets = t;
}

}  // namespace

CFuncValue2V* CFunc2V::AdjustCriticalVal(CFuncValue2V* /*cur*/, CFuncValue2V* /*crit*/, const CVec2<double>& /*dirVec*/,
                                         bool /*dir*/) {
  return nullptr;
}

bool CFunc2V::BuildCalcPos(CFuncValue2V* cur, CFuncValue2V* target, const CVec2<double>& dirVec, bool dir,
                           double& best) {
  if (m_currRegion->ValPos(target, m_posTol) == vpOutside) return false;
  // A chord direction belongs to the curve that built it; rebuild it relative
  // to cur on a copy so that the target's own stays as it is.
  const int k = dir ? 1 : 0;
  CFuncValue2V* copy = nullptr;
  if (target->m_dirBuilt[k] && target->m_dirType[k] == udtChord) copy = target->Clone();
  bool ok = CheckNextVal(dirVec, cur, copy != nullptr ? copy : target, dir, true);
  if (ok) {
    const double ahead = (target->m_u - cur->m_u) * dirVec.x + (target->m_v - cur->m_v) * dirVec.y;
    if (!(ahead > constants::kTraceTargetFloor)) {
      ok = false;
    } else if (!(best + m_posTol > ahead)) {
      // Farther than the nearest target found so far (by more than the
      // position tolerance): the step stops before it.
      ok = false;
    } else if (best > ahead) {
      best = ahead;
      m_targetPos.x = target->m_u;
      m_targetPos.y = target->m_v;
    }
  }
  if (copy != nullptr) DisposeVal(copy);
  return ok;
}

void CFunc2V::BuildValsCalcPos(CFuncValue2V* cur, CFuncValue2V* vals, StartValueType type, const CVec2<double>& dirVec,
                               bool dir, double& best, TargetVal** targets) {
  CFuncValue2V* prev = nullptr;
  for (CFuncValue2V* s = vals; s != nullptr; prev = s, s = s->m_next) {
    if (BuildCalcPos(cur, s, dirVec, dir, best)) {
      PushTarget(targets, kTargetStart, type, prev, s);
    } else if (type == svtCritical) {
      CFuncValue2V* a = AdjustCriticalVal(cur, s, dirVec, dir);
      if (a == nullptr) continue;
      if (BuildCalcPos(cur, a, dirVec, dir, best))
        PushTarget(targets, kTargetProposed, svtCritical, nullptr, a);
      else
        DisposeVal(a);
    }
  }
}

void CFunc2V::BuildStartValsCalcPos(CFuncValue2V* cur, const StartValues& sv, const CVec2<double>& dirVec, bool dir,
                                    double& best, TargetVal** targets) {
  BuildValsCalcPos(cur, sv.m_trueOnly, svtTrueOnly, dirVec, dir, best, targets);
  BuildValsCalcPos(cur, sv.m_falseOnly, svtFalseOnly, dirVec, dir, best, targets);
  BuildValsCalcPos(cur, sv.m_bothJoined, svtBothJoined, dirVec, dir, best, targets);
  BuildValsCalcPos(cur, sv.m_bothSeparate, svtBothSeparate, dirVec, dir, best, targets);
  BuildValsCalcPos(cur, sv.m_critical, svtCritical, dirVec, dir, best, targets);
}

void CFunc2V::BuildRootsCalcPos(CFuncValue2V* cur, CFuncRoot2V* curve, CFuncRoot2V* found, const CVec2<double>& dirVec,
                                bool dir, double& best, TargetVal** targets) {
  // The curve's own start, so that a closed curve ends where it began.
  if (curve->m_tail != nullptr) {
    CFuncValue2V* first = curve->m_tail->m_next;
    if (BuildCalcPos(cur, first, dirVec, dir, best)) PushTarget(targets, kTargetCurveEnd, svtCritical, nullptr, first);
  }
  if (found == nullptr) return;
  CFuncRoot2V* c = found;
  do {
    if (c->m_tail != nullptr) {
      CFuncValue2V* last = c->m_tail;
      CFuncValue2V* first = last->m_next;
      if (BuildCalcPos(cur, last, dirVec, dir, best)) PushTarget(targets, kTargetCurveEnd, svtCritical, nullptr, last);
      if (BuildCalcPos(cur, first, dirVec, dir, best))
        PushTarget(targets, kTargetCurveEnd, svtCritical, nullptr, first);
    }
    c = c->m_next;
  } while (c != found && c != nullptr);
}

bool CFunc2V::SeekStartVals(StartValues& sv, StartValueType type, CFuncValue2V* prev, bool dir) {
  CFuncValue2V** head = Head(sv, type);
  if (head == nullptr) return false;
  CFuncValue2V* s = prev != nullptr ? prev->m_next : *head;
  if (s == nullptr) return false;
  // A curve arriving at S in orientation dir has traced the half that S
  // would trace in the opposite orientation: S keeps at most orientation dir.
  switch (type) {
    case svtBothSeparate:
      Unlink(head, prev, s);
      Push(dir ? &sv.m_trueOnly : &sv.m_falseOnly, s);
      return true;
    case svtTrueOnly:
      if (!dir) {
        Unlink(head, prev, s);
        DisposeVal(s);
      }
      return true;
    case svtFalseOnly:
      if (dir) {
        Unlink(head, prev, s);
        DisposeVal(s);
      }
      return true;
    case svtBothJoined:
      // The curve passes through a joined start sample and goes on.
      Unlink(head, prev, s);
      DisposeVal(s);
      return false;
    case svtCritical: return true;
  }
  return false;
}

void CFunc2V::SeekTargetVal(CFuncValue2V* val, StartValues& sv, TargetVal* targets, bool dir, bool& stop) {
  for (TargetVal* t = targets; t != nullptr; t = t->m_next) {
    if (!stop && SameVal(val, t->m_val, m_posTol)) {
      if (t->m_kind != kTargetStart) {
        stop = true;
        continue;
      }
    } else if (!(stop && t->m_kind == kTargetStart && SameVal(val, t->m_val, m_posTol))) {
      continue;
    }
    if (SeekStartVals(sv, t->m_type, t->m_prev, dir)) stop = true;
    return;
  }
}

CFuncValue2V* CFunc2V::GetStartVal(StartValues& sv, int& mask, bool& separate) {
  CFuncValue2V* s = nullptr;
  mask = sdmBoth;
  separate = true;
  if (sv.m_bothSeparate != nullptr) {
    s = sv.m_bothSeparate;
    sv.m_bothSeparate = s->m_next;
  } else if (sv.m_trueOnly != nullptr) {
    s = sv.m_trueOnly;
    sv.m_trueOnly = s->m_next;
    mask = sdmTrue;
  } else if (sv.m_falseOnly != nullptr) {
    s = sv.m_falseOnly;
    sv.m_falseOnly = s->m_next;
    mask = sdmFalse;
  } else if (sv.m_bothJoined != nullptr) {
    s = sv.m_bothJoined;
    sv.m_bothJoined = s->m_next;
    separate = false;
  }
  return s;
}

void CFunc2V::DelSameStartVals(StartValues& sv) {
  // Each list in turn against the lists of higher rank and against its own
  // earlier survivors. Every list named is searched (Find on each), so each
  // coinciding survivor can take the lower sample's numbers.
  struct Phase {
    CFuncValue2V** list;
    CFuncValue2V** higher[4];
  };
  const Phase phases[] = {
      {&sv.m_critical, {nullptr, nullptr, nullptr, nullptr}},
      {&sv.m_trueOnly, {&sv.m_critical, nullptr, nullptr, nullptr}},
      {&sv.m_falseOnly, {&sv.m_critical, nullptr, nullptr, nullptr}},
      {&sv.m_bothSeparate, {&sv.m_critical, &sv.m_trueOnly, &sv.m_falseOnly, nullptr}},
      {&sv.m_bothJoined, {&sv.m_critical, &sv.m_trueOnly, &sv.m_falseOnly, &sv.m_bothSeparate}},
  };
  for (const Phase& p : phases) {
    CFuncValue2V* prev = nullptr;
    CFuncValue2V* x = *p.list;
    while (x != nullptr) {
      CFuncValue2V* const next = x->m_next;
      bool same = false;
      for (CFuncValue2V** h : p.higher)
        if (h != nullptr && Find(x, *h, nullptr, true)) same = true;
      if (Find(x, *p.list, x, true)) same = true;
      if (same) {
        Unlink(p.list, prev, x);
        DisposeVal(x);
      } else {
        prev = x;
      }
      x = next;
    }
  }
}

bool CFunc2V::SeekStartVals(CFuncValue2V* val, StartValues& sv, bool dir) {
  // The first sample of list *head coinciding with val, with its predecessor.
  auto match = [this, val](CFuncValue2V** head, CFuncValue2V*& prev) -> CFuncValue2V* {
    prev = nullptr;
    for (CFuncValue2V* s = *head; s != nullptr; prev = s, s = s->m_next)
      if (SameVal(val, s, m_posTol)) return s;
    return nullptr;
  };
  CFuncValue2V* prev;
  CFuncValue2V** opposite = dir ? &sv.m_falseOnly : &sv.m_trueOnly;
  CFuncValue2V** same = dir ? &sv.m_trueOnly : &sv.m_falseOnly;
  if (CFuncValue2V* s = match(opposite, prev)) {
    Unlink(opposite, prev, s);
    DisposeVal(s);
    return true;
  }
  if (match(same, prev) != nullptr) return true;
  if (CFuncValue2V* s = match(&sv.m_bothSeparate, prev)) {
    Unlink(&sv.m_bothSeparate, prev, s);
    Push(same, s);
    return true;
  }
  if (CFuncValue2V* s = match(&sv.m_critical, prev)) {
    s->CopyTo(val);
    return true;
  }
  if (CFuncValue2V* s = match(&sv.m_bothJoined, prev)) {
    Unlink(&sv.m_bothJoined, prev, s);
    DisposeVal(s);
    return false;
  }
  return false;
}

bool CFunc2V::SeekRoots(CFuncValue2V* val, CFuncRoot2V* curve, CFuncRoot2V* found) {
  if (curve != nullptr && curve->m_tail != nullptr && SameVal(val, curve->m_tail->m_next, m_posTol)) return true;
  if (found == nullptr) return false;
  CFuncRoot2V* c = found;
  do {
    if (c->m_tail != nullptr && (SameVal(val, c->m_tail, m_posTol) || SameVal(val, c->m_tail->m_next, m_posTol)))
      return true;
    c = c->m_next;
  } while (c != found && c != nullptr);
  return false;
}

bool CFunc2V::Find(CFuncValue2V* val, CFuncValue2V* first, CFuncValue2V* end, bool keepLower) {
  if (first == end) return false;
  for (CFuncValue2V* s = first; s != end && s != nullptr; s = s->m_next) {
    if (SameVal(val, s, m_posTol)) {
      if (keepLower && s->m_f > val->m_f) val->CopyTo(s);
      return true;
    }
  }
  return false;
}

}  // namespace orv
