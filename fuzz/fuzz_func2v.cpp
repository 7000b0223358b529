// CFunc2V::Solve driven by fuzzed hosts: cubic polynomials in (u, v), sums of
// sines, ellipses and Cassini ovals with fuzzed parameters, over fuzzed chains
// of rectangles, from fuzzed start samples (on the curve or anywhere) in all
// five lists, with fuzzed tolerances, a fuzzed start-direction mask, a host
// veto on steps from a fuzzed call on, proposed targets beside critical
// samples, a host whose f is NaN or cannot be evaluated beyond a fuzzed
// abscissa, and a host whose CalcValue returns null at a fuzzed evaluation
// (once, or from then on, and always past an evaluation budget).
//
// Checked beyond "no crash":
// - lists 0 to 3 of the start values are empty afterwards; the critical list
//   and the result ring are well formed and hold samples of this solver;
// - every curve has at least two samples and no half takes more steps than
//   the bound of the region chain;
// - when every start sample lies on the curve and no target was proposed off
//   it, every sample of every curve lies on the curve, whatever the host
//   answers elsewhere (nulls, NaN or infinite values): a corrector keeps only
//   samples on the curve and a refinement never trades a sample for a worse
//   one; with finite regions, starts and evaluations every sample has finite
//   coordinates;
// - once the host deletes the curves and gives back the critical samples,
//   every sample the solver created is back in its pool, each once.
// The time bound per input is libFuzzer's -timeout.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "func2v/step_limit.h"
#include "fuzz_input.h"
#include "orv/func2v.h"

namespace {

using orv::CFunc2V;
using orv::CFuncRegion2V;
using orv::CFuncRoot2V;
using orv::CFuncValue2V;
using orv::CVec2;
using orv::StartValues;

bool InBand(double f, double t) { return t >= f && f >= -t; }

double Tolerance(orv_fuzz::FuzzInput& in) {
  const uint8_t sel = in.Byte();
  switch (sel % 8) {
    case 0: return 0.0;
    case 1: return in.Double();
    default: return std::pow(10.0, -static_cast<double>(1 + in.Byte() % 12));
  }
}

// A moderate value most of the time (so that curves exist inside the
// regions), any value sometimes.
double Param(orv_fuzz::FuzzInput& in) {
  if (in.Byte() % 8 == 0) return in.Double();
  return static_cast<double>(static_cast<int16_t>((in.Byte() << 8) | in.Byte())) / 4096.0;
}

struct Field {
  int kind = 0;
  double p[12] = {};

  // out = {f, fu, fv, fuu, fuv, fvv}
  void Eval(double u, double v, double* o) const {
    switch (kind) {
      case 0: {
        // Sum of p[k] u^i v^j over i + j <= 3, k in the order of the loop.
        double f = 0, fu = 0, fv = 0, fuu = 0, fuv = 0, fvv = 0;
        int k = 0;
        for (int i = 0; i <= 3; ++i)
          for (int j = 0; i + j <= 3; ++j, ++k) {
            const double c = p[k];
            f += c * std::pow(u, i) * std::pow(v, j);
            if (i >= 1) fu += c * i * std::pow(u, i - 1) * std::pow(v, j);
            if (j >= 1) fv += c * j * std::pow(u, i) * std::pow(v, j - 1);
            if (i >= 2) fuu += c * i * (i - 1) * std::pow(u, i - 2) * std::pow(v, j);
            if (i >= 1 && j >= 1) fuv += c * i * j * std::pow(u, i - 1) * std::pow(v, j - 1);
            if (j >= 2) fvv += c * j * (j - 1) * std::pow(u, i) * std::pow(v, j - 2);
          }
        o[0] = f;
        o[1] = fu;
        o[2] = fv;
        o[3] = fuu;
        o[4] = fuv;
        o[5] = fvv;
        break;
      }
      case 1: {
        // p0 sin(p1 u + p2) + p3 sin(p4 v + p5) + p6 sin(p7 u + p8 v) + p9
        const double a = p[1] * u + p[2], b = p[4] * v + p[5], c = p[7] * u + p[8] * v;
        const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
        const double sc = std::sin(c), cc = std::cos(c);
        o[0] = p[0] * sa + p[3] * sb + p[6] * sc + p[9];
        o[1] = p[0] * p[1] * ca + p[6] * p[7] * cc;
        o[2] = p[3] * p[4] * cb + p[6] * p[8] * cc;
        o[3] = -p[0] * p[1] * p[1] * sa - p[6] * p[7] * p[7] * sc;
        o[4] = -p[6] * p[7] * p[8] * sc;
        o[5] = -p[3] * p[4] * p[4] * sb - p[6] * p[8] * p[8] * sc;
        break;
      }
      case 2: {
        // Ellipse centred at (p0, p1) with semi-axes p2, p3: (du/a)^2 + (dv/b)^2 - 1.
        const double du = u - p[0], dv = v - p[1];
        const double ia = 1 / (p[2] * p[2]), ib = 1 / (p[3] * p[3]);
        o[0] = du * du * ia + dv * dv * ib - 1;
        o[1] = 2 * du * ia;
        o[2] = 2 * dv * ib;
        o[3] = 2 * ia;
        o[4] = 0;
        o[5] = 2 * ib;
        break;
      }
      default: {
        // Cassini oval with foci (+-c, 0) and constant b^2: A B - b^4.
        const double c = p[0], b2 = p[1] * p[1];
        const double A = (u - c) * (u - c) + v * v, B = (u + c) * (u + c) + v * v;
        o[0] = A * B - b2 * b2;
        o[1] = 2 * (u - c) * B + 2 * (u + c) * A;
        o[2] = 2 * v * (A + B);
        o[3] = 2 * A + 2 * B + 8 * (u * u - c * c);
        o[4] = 8 * u * v;
        o[5] = 2 * (A + B) + 8 * v * v;
        break;
      }
    }
  }

  // A point on the curve for parameter t, where one is known in closed form.
  bool OnCurve(double t, double& u, double& v) const {
    if (kind == 2) {
      u = p[0] + p[2] * std::cos(t);
      v = p[1] + p[3] * std::sin(t);
      return true;
    }
    if (kind == 3) {
      // r^2 = c^2 cos 2t + sqrt(b^4 - c^4 sin^2 2t), the outer branch.
      const double c2 = p[0] * p[0], b4 = p[1] * p[1] * p[1] * p[1];
      const double s = std::sin(2 * t);
      const double r2 = c2 * std::cos(2 * t) + std::sqrt(b4 - c2 * c2 * s * s);
      if (!(r2 >= 0)) return false;
      u = std::sqrt(r2) * std::cos(t);
      v = std::sqrt(r2) * std::sin(t);
      return true;
    }
    return false;
  }
};

class Rect : public CFuncRegion2V {
 public:
  Rect(double u0, double u1, double v0, double v1) : u_{u0, u1}, v_{v0, v1} {}
  CVec2<double> URange() override { return u_; }
  CVec2<double> VRange() override { return v_; }

 private:
  CVec2<double> u_, v_;
};

// The tracer's cost is its own acceptance rule: every accepted step must keep f within
// m_valTol at three points of a cubic arc, so with a value tolerance near the
// rounding level of f the steps become tiny and a curve across a wide region
// takes up to the step bound of samples, each of many evaluations (minutes
// for one input). Like a host with a time limit, this one fails every
// evaluation past a budget; the time bound then checks that the tracer ends
// promptly once its host fails.
constexpr int kBudget = 400000;

class Host : public CFunc2V {
 public:
  Host(CFuncRegion2V* regions, double posTol, double valTol, double derivFactor, const Field& field)
      : CFunc2V(regions, posTol, valTol, derivFactor), field_(field) {}

  using CFunc2V::CalcValue;
  CFuncValue2V* CalcValue(double u, double v, int order, CFuncValue2V* ref) override {
    ++evals;
    if (evals == failAt || (failFrom > 0 && evals >= failFrom) || evals > kBudget || (hole == 2 && u > holeU)) {
      ++nulls;
      return nullptr;
    }
    CFuncValue2V* s = At(u, v);
    (void)order;
    (void)ref;
    return s;
  }

  // A sample filled from the field, without counting an evaluation.
  CFuncValue2V* At(double u, double v) {
    CFuncValue2V* s = NewVal();
    double o[6];
    field_.Eval(u, v, o);
    if (hole == 1 && u > holeU)
      for (double& x : o) x = NAN;  // f undefined beyond u = holeU
    s->m_u = u;
    s->m_v = v;
    s->m_f = o[0];
    s->m_fu = o[1];
    s->m_fv = o[2];
    s->m_fuu = o[3];
    s->m_fuv = o[4];
    s->m_fvv = o[5];
    for (double x : o)
      if (!std::isfinite(x)) nonFinite = true;
    return s;
  }

  int StartDir(CFuncValue2V*) override { return startDir; }

  // Vetoes every step from the vetoFrom-th call on (0: never).
  bool CheckCritical(CFuncValue2V*, CFuncValue2V*) override { return vetoFrom == 0 || ++criticalChecks < vetoFrom; }

  // Proposes, for a critical sample that is no target, a sample of the field
  // beside it: owned by the step's target record, given back when it ends.
  CFuncValue2V* AdjustCriticalVal(CFuncValue2V*, CFuncValue2V* crit, const CVec2<double>&, bool) override {
    if (adjustShift == 0) return nullptr;
    return At(crit->m_u + adjustShift, crit->m_v - adjustShift);
  }

  void CheckPool() const {
    std::set<const CFuncValue2V*> seen;
    for (const CFuncValue2V* s = m_freeVals; s; s = s->m_next) {
      ORV_FUZZ_CHECK(seen.insert(s).second);
      ORV_FUZZ_CHECK(static_cast<int>(seen.size()) <= created);
      ORV_FUZZ_CHECK(s->m_func == this);
    }
    ORV_FUZZ_CHECK(static_cast<int>(seen.size()) == created);
  }

  double ValTol() const { return m_valTol; }
  double PosTol() const { return m_posTol; }
  CFuncRegion2V* Regions() const { return m_regions; }

  int evals = 0, nulls = 0, created = 0;
  int failAt = 0, failFrom = 0;
  int startDir = 3;
  int vetoFrom = 0, criticalChecks = 0;
  int hole = 0;  // beyond u = holeU: 1 f is NaN, 2 CalcValue fails
  double holeU = 0;
  double adjustShift = 0;
  bool nonFinite = false;

 protected:
  CFuncValue2V* CreateVal() override {
    ++created;
    return CFunc2V::CreateVal();
  }

 private:
  const Field& field_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  Field field;
  field.kind = in.Byte() % 4;
  for (double& x : field.p) x = Param(in);

  // A chain of one to four rectangles.
  const int nRegions = in.IntIn(1, 4);
  CFuncRegion2V* regions = nullptr;
  CFuncRegion2V* last = nullptr;
  bool finiteRegions = true;
  for (int i = 0; i < nRegions; ++i) {
    double u0 = Param(in), u1 = Param(in), v0 = Param(in), v1 = Param(in);
    if (in.Byte() % 4 != 0) {  // mostly ordered bounds
      if (u1 < u0) std::swap(u0, u1);
      if (v1 < v0) std::swap(v0, v1);
    }
    finiteRegions = finiteRegions && std::isfinite(u0) && std::isfinite(u1) && std::isfinite(v0) && std::isfinite(v1);
    CFuncRegion2V* r = new Rect(u0, u1, v0, v1);
    if (last)
      last->m_next = r;
    else
      regions = r;
    last = r;
  }
  const double posTol = Tolerance(in);
  const double valTol = Tolerance(in);
  const double derivFactor = in.Byte() % 4 == 0 ? in.Double() : 1.0;

  Host h(regions, posTol, valTol, derivFactor, field);
  h.startDir = in.Byte() % 4;
  if (in.Byte() % 8 == 0) h.vetoFrom = in.IntIn(1, 64);
  if (in.Byte() % 4 == 0) h.adjustShift = Param(in) / 64;
  h.hole = in.Byte() % 6;
  if (h.hole > 2) h.hole = 0;
  if (h.hole != 0) h.holeU = Param(in);
  const uint8_t failSel = in.Byte() % 4;
  const int failN = in.IntIn(1, 2000);

  // Start samples: on the curve where it is known, else anywhere.
  StartValues sv;
  CFuncValue2V** heads[5] = {&sv.m_bothSeparate, &sv.m_trueOnly, &sv.m_falseOnly, &sv.m_bothJoined, &sv.m_critical};
  const int nStarts = in.IntIn(0, 5);
  bool startsOnCurve = true, finiteStarts = true;
  for (int i = 0; i < nStarts; ++i) {
    const int list = in.Byte() % 5;
    double u = Param(in), v = Param(in);
    if (in.Byte() % 2 == 0) field.OnCurve(u, u, v);
    CFuncValue2V* s = h.At(u, v);
    startsOnCurve = startsOnCurve && InBand(s->m_f, valTol);
    finiteStarts = finiteStarts && std::isfinite(u) && std::isfinite(v);
    s->m_next = *heads[list];
    *heads[list] = s;
  }
  const bool finiteField = !h.nonFinite;
  h.failAt = failSel == 1 ? failN : 0;
  h.failFrom = failSel == 2 ? failN : 0;

  if (std::getenv("ORV_FUZZ_DEBUG")) {
    std::fprintf(stderr, "kind %d params", field.kind);
    for (double v : field.p) std::fprintf(stderr, " %.17g", v);
    std::fprintf(stderr, "\nposTol %.17g valTol %.17g factor %.17g startDir %d failAt %d failFrom %d\n", posTol, valTol,
                 derivFactor, h.startDir, h.failAt, h.failFrom);
    std::fprintf(stderr, "vetoFrom %d adjustShift %.17g hole %d at u %.17g\n", h.vetoFrom, h.adjustShift, h.hole,
                 h.holeU);
    for (CFuncRegion2V* r = regions; r; r = r->m_next)
      std::fprintf(stderr, "region u [%.17g, %.17g] v [%.17g, %.17g]\n", r->URange().x, r->URange().y, r->VRange().x,
                   r->VRange().y);
    for (int l = 0; l < 5; ++l)
      for (CFuncValue2V* s = *heads[l]; s; s = s->m_next)
        std::fprintf(stderr, "start list %d (%.17g, %.17g) f %.17g\n", l, s->m_u, s->m_v, s->m_f);
  }
  const long maxSteps = orv::MaxStepsPerHalf(regions, posTol, valTol);
  CFuncRoot2V* curves = nullptr;
  h.Solve(sv, &curves);
  if (std::getenv("ORV_FUZZ_DEBUG") && curves) {
    CFuncRoot2V* c = curves;
    do {
      c = c->m_next;
      long n = 0;
      const CFuncValue2V* s = c->m_tail;
      do {
        ++n;
        s = s->m_next;
      } while (s != c->m_tail);
      std::fprintf(stderr, "curve dir %d: %ld samples, first (%.17g, %.17g) last (%.17g, %.17g)\n", c->m_dirFlag, n,
                   c->m_tail->m_next->m_u, c->m_tail->m_next->m_v, c->m_tail->m_u, c->m_tail->m_v);
    } while (c != curves);
  }

  ORV_FUZZ_CHECK(sv.m_bothSeparate == nullptr && sv.m_trueOnly == nullptr && sv.m_falseOnly == nullptr &&
                 sv.m_bothJoined == nullptr);
  const bool onCurve = startsOnCurve && h.adjustShift == 0;
  const bool finite = finiteRegions && finiteStarts && finiteField && !h.nonFinite;
  if (curves) {
    CFuncRoot2V* c = curves->m_next;
    int nCurves = 0;
    for (;;) {
      ORV_FUZZ_CHECK(++nCurves <= h.created);
      ORV_FUZZ_CHECK(c->m_tail != nullptr);
      long n = 0;
      const CFuncValue2V* s = c->m_tail;
      do {
        ORV_FUZZ_CHECK(s->m_func == &h);
        ORV_FUZZ_CHECK(++n <= h.created);
        if (onCurve) ORV_FUZZ_CHECK(InBand(s->m_f, valTol));
        if (finite) ORV_FUZZ_CHECK(std::isfinite(s->m_u) && std::isfinite(s->m_v));
        s = s->m_next;
      } while (s != c->m_tail);
      ORV_FUZZ_CHECK(n >= 2);
      // A joined curve holds two halves; a region change adds a sample
      // without a step, at most once per region between two steps.
      ORV_FUZZ_CHECK(n <= 2 * (maxSteps + 1) * (nRegions + 1));
      if (c == curves) break;
      c = c->m_next;
    }
    c = curves->m_next;
    curves->m_next = nullptr;
    while (c) {
      CFuncRoot2V* next = c->m_next;
      delete c;
      c = next;
    }
  }
  int nCritical = 0;
  while (sv.m_critical) {
    ORV_FUZZ_CHECK(++nCritical <= h.created);
    CFuncValue2V* next = sv.m_critical->m_next;
    ORV_FUZZ_CHECK(sv.m_critical->m_func == &h);
    sv.m_critical->Dispose();
    sv.m_critical = next;
  }
  if (std::getenv("ORV_FUZZ_DEBUG")) std::fprintf(stderr, "evaluations %d created %d\n", h.evals, h.created);
  h.CheckPool();
  return 0;
}
