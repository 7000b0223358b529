// The tracing driver: one complete step with its targets, and the solve that
// traces both halves of every start sample.
#include <cmath>
#include <initializer_list>

#include "common/constants.h"
#include "common/near_equal.h"
#include "func2v/flags.h"
#include "func2v/step_limit.h"
#include "func2v/tolerance.h"
#include "orv/func2v.h"

namespace orv {

namespace {

// Appends s to the ring of curve; s becomes its tail.
void Append(CFuncRoot2V* curve, CFuncValue2V* s) {
  if (curve->m_tail == nullptr) {
    s->m_next = s;
  } else {
    s->m_next = curve->m_tail->m_next;
    curve->m_tail->m_next = s;
  }
  curve->m_tail = s;
}

}  // namespace

long MaxStepsPerHalf(CFuncRegion2V* regions, double posTol, double valTol) {
  const double s = valTol > posTol ? valTol : posTol;
  double cells = 0.0;
  for (CFuncRegion2V* r = regions; r != nullptr; r = r->m_next) {
    const CVec2<double> ur = r->URange();
    const CVec2<double> vr = r->VRange();
    const double dv = vr.y - vr.x;
    const double du = ur.y - ur.x;
    cells += std::ceil(std::sqrt(dv * dv + du * du) / s);
  }
  double limit = constants::kTraceStepsPerCell * (1.0 + cells);
  if (!(limit <= constants::kTraceMaxSteps)) limit = constants::kTraceMaxSteps;  // NaN too
  if (!(limit >= constants::kTraceStepsPerCell)) limit = constants::kTraceStepsPerCell;
  return static_cast<long>(limit);
}

bool CFunc2V::CheckCritical(CFuncValue2V* /*cur*/, CFuncValue2V* /*next*/) { return true; }

CFuncValue2V* CFunc2V::CalcNextVal(CFuncValue2V* cur, CFuncRoot2V* curve, CFuncRoot2V* found, StartValues& sv, bool dir,
                                   bool& stop) {
  stop = false;
  const double step = EstimateNextStep(cur);
  CVec2<double> dirVec;
  if (GetUVDir(curve->m_tail, cur, dir, dirVec) == udtNone) return nullptr;

  double best = constants::kTraceNoTarget;
  TargetVal* targets = nullptr;
  BuildRootsCalcPos(cur, curve, found, dirVec, dir, best, &targets);
  BuildStartValsCalcPos(cur, sv, dirVec, dir, best, &targets);

  CFuncValue2V* next = nullptr;
  bool landed = false;
  // A target within the step (up to the position tolerance beyond it) is
  // tried first: the step lands on it exactly.
  if (targets != nullptr && (best < step || NearEqual(best, step, m_posTol))) {
    for (TargetVal* t = targets; t != nullptr; t = t->m_next) {
      CFuncValue2V* c = t->m_val->Clone();
      if (CheckNextVal(dirVec, cur, c, dir, false)) {
        next = c;
        if (t->m_kind == kTargetCurveEnd || t->m_kind == kTargetProposed) {
          stop = true;
          SeekTargetVal(c, sv, targets, dir, stop);
        } else if (SeekStartVals(sv, t->m_type, t->m_prev, dir)) {
          stop = true;
        }
        landed = true;
        break;
      }
      DisposeVal(c);
    }
  }

  if (!landed) {
    m_normal.x = dirVec.y;
    m_normal.y = -dirVec.x;
    m_calcFlags = targets != nullptr ? slBoth : slHalfStep;
    double u, v;
    if (best > step) {
      GetNextUV(dirVec, cur, step, u, v);
      next = Iterative(cur, u, v, true);
    } else {
      // Aim at the nearest target's station: first bound to that line, then
      // free to fall short of it.
      GetNextUV(dirVec, cur, best, u, v);
      m_calcFlags = slTarget;
      next = Iterative(cur, u, v, false);
      m_calcFlags = slBoth;
      if (next == nullptr) next = Iterative(cur, u, v, true);
    }
    if (next != nullptr && IsEndValue(cur, next, dir)) {
      DisposeVal(next);
      next = nullptr;
    }
    if (next != nullptr && !CheckNextVal(dirVec, cur, next, dir, false)) {
      // Shorten the step until it is accepted.
      double du = next->m_u - cur->m_u;
      double dv = next->m_v - cur->m_v;
      for (;;) {
        DisposeVal(next);
        next = nullptr;
        du = du * 0.5;
        dv = dv * 0.5;
        if (Exhausted(du, dv, constants::kAbsoluteZero)) break;
        next = Iterative(cur, cur->m_u + du, cur->m_v + dv, true);
        if (next == nullptr) break;
        if (IsEndValue(cur, next, dir)) {
          DisposeVal(next);
          next = nullptr;
          break;
        }
        if (CheckNextVal(dirVec, cur, next, dir, false)) break;
      }
    }
    if (next != nullptr) {
      if (targets != nullptr) {
        stop = false;
        SeekTargetVal(next, sv, targets, dir, stop);
      } else if (CriticalVal(next)) {
        // A degenerate critical point: the curve may branch here, so it ends,
        // and the point becomes a target for the curves traced later.
        CFuncValue2V* crit = next->Clone();
        crit->m_next = sv.m_critical;
        sv.m_critical = crit;
        stop = true;
      }
    }
    m_calcFlags = slNone;
  }

  while (targets != nullptr) {
    TargetVal* t = targets->m_next;
    if (targets->m_kind == kTargetProposed) DisposeVal(targets->m_val);
    delete targets;
    targets = t;
  }
  if (next != nullptr && !CheckCritical(cur, next)) {
    DisposeVal(next);
    next = nullptr;
    stop = true;
  }
  return next;
}

void CFunc2V::Solve(StartValues& sv, CFuncRoot2V** curves) {
  int mask = sdmBoth;
  bool separate = true;
  CFuncValue2V* start = GetStartVal(sv, mask, separate);
  if (start == nullptr) return;
  const long maxSteps = MaxStepsPerHalf(m_regions, m_posTol, m_valTol);

  while (start != nullptr) {
    CFuncRoot2V* half[3] = {nullptr, nullptr, nullptr};  // by mask bit: sdmTrue, sdmFalse
    for (const StartDirMask d : {sdmTrue, sdmFalse}) {
      const bool dir = d == sdmTrue;
      if (!Allows(mask, dir) || !SeekCurrRegion(start, dir)) continue;
      CFuncValue2V* cur = start->Clone();
      CFuncRoot2V* curve = new CFuncRoot2V(dir);
      long steps = 0;
      bool stop = false;
      for (;;) {
        m_currRegion->m_visited = true;
        InitMaxStep();
        CFuncValue2V* next = CalcNextVal(cur, curve, *curves, sv, dir, stop);
        if (next != nullptr) {
          // Progress: the regions left behind may be entered again.
          ClearRegionVisited();
          m_currRegion->m_visited = true;
          do {
            Append(curve, cur);
            cur = next;
            if (stop) break;
            if (++steps >= maxSteps) {
              stop = true;
              break;
            }
            next = CalcNextVal(cur, curve, *curves, sv, dir, stop);
          } while (next != nullptr);
        }
        if (stop) break;
        // No step in this region: refine a copy, possibly in a neighbour, and
        // go on in the region that takes it.
        CFuncValue2V* nv = cur->Clone();
        Iterative(nv, false);
        if (!SeekCurrRegion(nv, dir)) {
          DisposeVal(nv);
          break;
        }
        Append(curve, cur);
        cur = nv;
      }
      ClearRegionVisited();
      Append(curve, cur);
      if (curve->m_tail->m_next == curve->m_tail) {
        delete curve;  // no step: its only sample goes back
      } else {
        half[d] = curve;
        if (SameVal(cur, start, m_posTol)) mask = d;  // closed: the other way is done
      }
    }

    if (separate) {
      if (half[sdmTrue] != nullptr) AddRoot(half[sdmTrue], curves);
      if (half[sdmFalse] != nullptr) AddRoot(half[sdmFalse], curves);
    } else if (half[sdmTrue] != nullptr && half[sdmFalse] != nullptr) {
      // Join: the samples of the false half, first to last, each inserted
      // directly after the true half's tail, so that the joined ring runs
      // from the false half's end back through S, then along the true half.
      CFuncValue2V* s = half[sdmFalse]->m_tail->m_next;
      half[sdmFalse]->m_tail->m_next = nullptr;
      half[sdmFalse]->m_tail = nullptr;
      CFuncValue2V* const tail = half[sdmTrue]->m_tail;
      while (s != nullptr) {
        CFuncValue2V* following = s->m_next;
        s->m_next = tail->m_next;
        tail->m_next = s;
        s = following;
      }
      delete half[sdmFalse];
      AddRoot(half[sdmTrue], curves);
    } else if (half[sdmTrue] != nullptr) {
      AddRoot(half[sdmTrue], curves);
    } else if (half[sdmFalse] != nullptr) {
      AddRoot(half[sdmFalse], curves);
    }
    DisposeVal(start);
    start = GetStartVal(sv, mask, separate);
  }
}

}  // namespace orv
