// Test hosts of the curve tracer: rectangles, analytic fields and a solver
// whose every hook can be replaced by a test.
#ifndef ORV_TESTS_FUNC2V_HOSTS_H
#define ORV_TESTS_FUNC2V_HOSTS_H

#include <cmath>
#include <functional>
#include <vector>

#include "orv/func2v.h"

namespace orv {

// A rectangle [u0, u1] x [v0, v1]; counts the queries of VRange so that a test
// can see that it was not asked.
class Rect : public CFuncRegion2V {
 public:
  Rect(double u0, double u1, double v0, double v1) : m_u{u0, u1}, m_v{v0, v1} {}
  CVec2<double> URange() override { return m_u; }
  CVec2<double> VRange() override {
    ++vQueries;
    return m_v;
  }
  CVec2<double> m_u, m_v;
  int vQueries = 0;
};

// Links rectangles into a chain and returns its first.
inline CFuncRegion2V* Chain(std::vector<CFuncRegion2V*> regions) {
  for (size_t i = 0; i + 1 < regions.size(); ++i) regions[i]->m_next = regions[i + 1];
  return regions.front();
}

// f and its derivatives at (u, v): out = {f, fu, fv, fuu, fuv, fvv}.
using Field = std::function<void(double u, double v, double* out)>;

inline Field Line(double level) {  // f = v - level: the horizontal line v = level
  return [level](double, double v, double* o) {
    o[0] = v - level;
    o[1] = 0;
    o[2] = 1;
    o[3] = 0;
    o[4] = 0;
    o[5] = 0;
  };
}
inline Field Slanted(double a, double b, double c) {  // f = a u + b v + c
  return [a, b, c](double u, double v, double* o) {
    o[0] = a * u + b * v + c;
    o[1] = a;
    o[2] = b;
    o[3] = 0;
    o[4] = 0;
    o[5] = 0;
  };
}
inline Field Ellipse(double a, double b) {  // f = u^2/a^2 + v^2/b^2 - 1
  return [a, b](double u, double v, double* o) {
    const double ia = 1 / (a * a), ib = 1 / (b * b);
    o[0] = u * u * ia + v * v * ib - 1;
    o[1] = 2 * u * ia;
    o[2] = 2 * v * ib;
    o[3] = 2 * ia;
    o[4] = 0;
    o[5] = 2 * ib;
  };
}
inline Field Circle() { return Ellipse(1, 1); }
inline Field Saddle() {  // f = u^2 - v^2: two lines crossing at the origin
  return [](double u, double v, double* o) {
    o[0] = u * u - v * v;
    o[1] = 2 * u;
    o[2] = -2 * v;
    o[3] = 2;
    o[4] = 0;
    o[5] = -2;
  };
}

// The host solver. Every hook falls back to the library's own when the test
// leaves it empty; counters record what the library asked for.
class CFunc2VProbe : public CFunc2V {
 public:
  CFunc2VProbe(CFuncRegion2V* regions, double posTol, double valTol, double derivFactor, Field field = Field())
      : CFunc2V(regions, posTol, valTol, derivFactor), field(std::move(field)) {}

  using CFunc2V::CalcValue;
  CFuncValue2V* CalcValue(double u, double v, int order, CFuncValue2V* ref) override {
    ++evaluations;
    if (!field || (fails && fails(u, v))) return nullptr;
    CFuncValue2V* s = NewVal();
    double o[6];
    field(u, v, o);
    s->m_u = u;
    s->m_v = v;
    s->m_f = o[0];
    if (order == 2) {
      s->m_fu = o[1];
      s->m_fv = o[2];
      s->m_fuu = o[3];
      s->m_fuv = o[4];
      s->m_fvv = o[5];
    }
    (void)ref;
    return s;
  }
  bool CalcValue(CFuncValue2V* val, int order) override {
    ++reEvaluations;
    return CFunc2V::CalcValue(val, order);
  }
  int StartDir(CFuncValue2V* val) override { return startDir ? startDir(val) : CFunc2V::StartDir(val); }
  bool CheckCurvature(CFuncValue2V* cur, CFuncValue2V* next, double maxAngle, bool dir) override {
    ++curvatureChecks;
    return checkCurvature ? checkCurvature(cur, next, maxAngle, dir)
                          : CFunc2V::CheckCurvature(cur, next, maxAngle, dir);
  }
  bool CheckInnerVal(CFuncValue2V* cur, CFuncValue2V* next, CFuncValue2V* inner, bool dir) override {
    ++innerChecks;
    return CFunc2V::CheckInnerVal(cur, next, inner, dir);
  }
  bool CheckCritical(CFuncValue2V* cur, CFuncValue2V* next) override {
    return checkCritical ? checkCritical(cur, next) : CFunc2V::CheckCritical(cur, next);
  }
  CFuncValue2V* AdjustCriticalVal(CFuncValue2V* cur, CFuncValue2V* crit, const CVec2<double>& dirVec,
                                  bool dir) override {
    return adjustCritical ? adjustCritical(cur, crit) : CFunc2V::AdjustCriticalVal(cur, crit, dirVec, dir);
  }
  CFuncValue2V* CreateVal() override {
    ++created;
    return CFunc2V::CreateVal();
  }

  // A sample at (u, v) filled from the field (order 2), taken from the pool.
  CFuncValue2V* At(double u, double v) { return CalcValue(u, v, 2, nullptr); }
  // A sample with every number given, taken from the pool.
  CFuncValue2V* Make(double u, double v, double f, double fu, double fv, double fuu = 0, double fuv = 0,
                     double fvv = 0) {
    CFuncValue2V* s = NewVal();
    s->m_u = u;
    s->m_v = v;
    s->m_f = f;
    s->m_fu = fu;
    s->m_fv = fv;
    s->m_fuu = fuu;
    s->m_fuv = fuv;
    s->m_fvv = fvv;
    return s;
  }
  int PoolSize() const {
    int n = 0;
    for (CFuncValue2V* s = m_freeVals; s != nullptr; s = s->m_next) ++n;
    return n;
  }
  CFuncValue2V* PoolTop() const { return m_freeVals; }

  using CFunc2V::BuildCalcPos;
  using CFunc2V::BuildRootsCalcPos;
  using CFunc2V::BuildStartValsCalcPos;
  using CFunc2V::BuildValsCalcPos;
  using CFunc2V::CalcDUV;
  using CFunc2V::CalcNextVal;
  using CFunc2V::CheckNextVal;
  using CFunc2V::ClearRegionVisited;
  using CFunc2V::EstimateNextStep;
  using CFunc2V::Find;
  using CFunc2V::GetNextUV;
  using CFunc2V::GetStartVal;
  using CFunc2V::InitMaxStep;
  using CFunc2V::IsEndValue;
  using CFunc2V::Iterative;
  using CFunc2V::SeekCurrRegion;
  using CFunc2V::SeekStartVals;
  using CFunc2V::SeekTargetVal;

  using CFunc2V::m_calcFlags;
  using CFunc2V::m_currRegion;
  using CFunc2V::m_gradTol;
  using CFunc2V::m_halfPos;
  using CFunc2V::m_hessTol;
  using CFunc2V::m_maxStep;
  using CFunc2V::m_normal;
  using CFunc2V::m_posTol;
  using CFunc2V::m_regions;
  using CFunc2V::m_targetPos;
  using CFunc2V::m_valTol;

  Field field;
  std::function<bool(double, double)> fails;  // CalcValue returns null where true
  std::function<int(CFuncValue2V*)> startDir;
  std::function<bool(CFuncValue2V*, CFuncValue2V*, double, bool)> checkCurvature;
  std::function<CFuncValue2V*(CFuncValue2V*, CFuncValue2V*)> adjustCritical;
  std::function<bool(CFuncValue2V*, CFuncValue2V*)> checkCritical;
  int curvatureChecks = 0;
  int innerChecks = 0;
  int evaluations = 0;
  int reEvaluations = 0;
  int created = 0;
};

// A list of samples through m_next, in the order given.
inline CFuncValue2V* List(std::vector<CFuncValue2V*> samples) {
  for (size_t i = 0; i + 1 < samples.size(); ++i) samples[i]->m_next = samples[i + 1];
  if (samples.empty()) return nullptr;
  samples.back()->m_next = nullptr;
  return samples.front();
}

inline int ListSize(const CFuncValue2V* s) {
  int n = 0;
  for (; s != nullptr; s = s->m_next) ++n;
  return n;
}

// Gives every sample of a list back to its pool; the head becomes null.
inline void DisposeList(CFuncValue2V*& head) {
  while (head != nullptr) {
    CFuncValue2V* next = head->m_next;
    head->Dispose();
    head = next;
  }
}

inline void DisposeAll(StartValues& sv) {
  DisposeList(sv.m_bothSeparate);
  DisposeList(sv.m_trueOnly);
  DisposeList(sv.m_falseOnly);
  DisposeList(sv.m_bothJoined);
  DisposeList(sv.m_critical);
}

// A curve whose ring holds the given samples, first to last.
inline CFuncRoot2V* Curve(bool dir, std::vector<CFuncValue2V*> samples) {
  CFuncRoot2V* c = new CFuncRoot2V(dir);
  for (size_t i = 0; i < samples.size(); ++i) samples[i]->m_next = samples[(i + 1) % samples.size()];
  c->m_tail = samples.empty() ? nullptr : samples.back();
  return c;
}

// Number of samples of a curve's ring.
inline int RingSize(const CFuncRoot2V* c) {
  if (c->m_tail == nullptr) return 0;
  int n = 0;
  const CFuncValue2V* s = c->m_tail;
  do {
    ++n;
    s = s->m_next;
  } while (s != c->m_tail);
  return n;
}

}  // namespace orv

#endif
