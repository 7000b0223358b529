// CFunc::Solve driven by fuzzed hosts: polynomials, sums of sines and zero
// stretches with fuzzed coefficients, fuzzed tolerances and depth, and a host
// whose CalcValue returns null at a fuzzed evaluation (once, or from then on).
//
// Checked beyond "no crash":
// - every evaluation is asked inside the bracket it names (lo <= x <= hi);
// - the result list is a well-formed ring of nodes holding copies owned by the
//   solver, each node inside [a, b], lower <= upper, in ascending order;
// - ends that do not bound a finite interval, or a negative depth, give an
//   empty list without evaluation;
// - without a null evaluation, no interval touches its neighbours (touching
//   nodes are joined);
// - the end samples keep their numbers and are never given back by Solve;
// - without a null evaluation Aborted() is false; with nulls from some
//   evaluation on, an empty list reports Aborted(), and after the first null
//   the recursion asks nothing more than the remaining split candidates of the
//   call that failed and the band checks of the post-processing;
// - once the host deletes the nodes and gives back the ends, every value the
//   solver created is back in its pool, each once;
// - a second solve of the same input on the same solver gives the same list
//   and creates no new value.
// The time bound per input is libFuzzer's -timeout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "orv/func.h"

namespace {

using orv::CFunc;
using orv::CFuncRoot;
using orv::CFuncValue;

bool InBand(double f, double t) { return t >= f && f >= -t; }

// The solver's tolerant comparison of abscissae (relative to x for t = 0).
bool NearEqualX(double x, double y, double t) {
  if (t == 0.0) t = std::fabs(x * 1e-12) > 1e-12 ? std::fabs(x * 1e-12) : 1e-12;
  return InBand(x - y, t);
}

// A tolerance: mostly a power of ten, sometimes 0, sometimes anything.
double Tolerance(orv_fuzz::FuzzInput& in) {
  const uint8_t sel = in.Byte();
  switch (sel % 8) {
    case 0: return 0.0;
    case 1: return in.Double();
    default: return std::pow(10.0, -static_cast<double>(in.Byte() % 16));
  }
}

struct Field {
  int kind = 0;
  std::vector<double> c;  // polynomial (descending powers) or sine triples (A, w, p)
  double l = 0, u = 0;    // zero stretch [l, u]
  double scale = 1;

  void Eval(double x, double* d) const {
    double f = 0, df = 0, ddf = 0;
    switch (kind) {
      case 0:
        for (double ci : c) {
          ddf = ddf * x + 2 * df;
          df = df * x + f;
          f = f * x + ci;
        }
        break;
      case 1:
        for (size_t i = 0; i + 2 < c.size(); i += 3) {
          const double A = c[i], w = c[i + 1], p = c[i + 2];
          const double s = std::sin(w * x + p), co = std::cos(w * x + p);
          f += A * s;
          df += A * w * co;
          ddf -= A * w * w * s;
        }
        if (c.size() % 3 == 1) f += c.back();  // a constant offset
        break;
      default: {
        // (x - l)^3 below l, 0 on [l, u], (x - u)^3 above u, scaled.
        const double t = x < l ? x - l : (x > u ? x - u : 0.0);
        f = scale * t * t * t;
        df = scale * 3 * t * t;
        ddf = scale * 6 * t;
        break;
      }
    }
    d[0] = f;
    d[1] = df;
    d[2] = ddf;
  }
};

class Host : public CFunc {
 public:
  Host(double xTol, double fTol, double derivFactor, const Field& field)
      : CFunc(xTol, fTol, derivFactor), field_(field) {}

  CFuncValue* CalcValue(double x, CFuncValue* lo, CFuncValue* hi) override {
    ++evals;
    ORV_FUZZ_CHECK(lo != nullptr && hi != nullptr);
    ORV_FUZZ_CHECK(lo->m_x <= x && x <= hi->m_x);
    if (firstNull > 0) {
      // After the first null the recursion unwinds: only the remaining split
      // candidates of the failing CalcMonotonic (same bracket, at most two)
      // and the post-processing's band checks (both ends in the band) may
      // still evaluate, and, when a later candidate cleared the abort, the
      // search for a band edge once (from an interval end, in the band).
      // (A value within the solver's fixed absolute zero, 1e-12, is a root
      // sample whatever fTol: its band edge is searched like any other.)
      const bool sameBracket = lo->m_x == nullLo && hi->m_x == nullHi;
      const double band = std::max(m_fTol, 1e-12);
      const bool bandCheck = InBand(lo->m_f, band) && InBand(hi->m_f, band);
      const bool edgeSearch = !bandCheck && (InBand(lo->m_f, band) || InBand(hi->m_f, band)) && ++edgeAfterNull <= 1;
      if (!bandCheck && !edgeSearch) {
        ORV_FUZZ_CHECK(sameBracket);
        ORV_FUZZ_CHECK(++afterNull <= 2);
      }
    }
    if (evals == failAt || (failFrom > 0 && evals >= failFrom)) {
      ++nulls;
      if (failFrom > 0 && firstNull == 0) {
        firstNull = evals;
        nullLo = lo->m_x;
        nullHi = hi->m_x;
      }
      return nullptr;
    }
    return Sample(x);
  }

  CFuncValue* Sample(double x) {
    CFuncValue* v = NewVal();
    double d[3];
    field_.Eval(x, d);
    v->m_x = x;
    v->m_f = d[0];
    v->m_df = d[1];
    v->m_ddf = d[2];
    return v;
  }

  // Every free value once, and exactly the values created.
  void CheckPool() const {
    std::set<const CFuncValue*> seen;
    for (const CFuncValue* v = m_freeVals; v; v = v->m_nextFree) {
      ORV_FUZZ_CHECK(seen.insert(v).second);
      ORV_FUZZ_CHECK(static_cast<int>(seen.size()) <= created);
      ORV_FUZZ_CHECK(v->m_func == this);
    }
    ORV_FUZZ_CHECK(static_cast<int>(seen.size()) == created);
  }

  double FTol() const { return m_fTol; }

  void ResetCounters(int at, int from) {
    evals = nulls = firstNull = afterNull = edgeAfterNull = 0;
    failAt = at;
    failFrom = from;
  }

  int evals = 0, nulls = 0, created = 0;
  int failAt = 0, failFrom = 0;
  int firstNull = 0, afterNull = 0, edgeAfterNull = 0;
  double nullLo = 0, nullHi = 0;

 protected:
  CFuncValue* CreateVal() override {
    ++created;
    return CFunc::CreateVal();
  }

 private:
  const Field& field_;
};

struct Node {
  double lo, hi;
  bool point;
  bool operator==(const Node& o) const {
    return std::memcmp(&lo, &o.lo, sizeof lo) == 0 && std::memcmp(&hi, &o.hi, sizeof hi) == 0 && point == o.point;
  }
};

// Walks and checks the list, then deletes every node.
// With `complete` (no null evaluation), also that no interval touches its
// neighbours (touching nodes are joined).
std::vector<Node> TakeList(Host& h, CFuncRoot*& list, const CFuncValue* a, const CFuncValue* b, bool complete,
                           double xTol) {
  std::vector<Node> out;
  if (!list) return out;
  CFuncRoot* n = list->m_next;
  double last = -INFINITY;
  for (;;) {
    if (complete && n->m_lower != n->m_upper && !out.empty())
      ORV_FUZZ_CHECK(!NearEqualX(out.back().hi, n->m_lower->m_x, xTol));
    if (complete && !out.empty() && !out.back().point)
      ORV_FUZZ_CHECK(!NearEqualX(out.back().hi, n->m_lower->m_x, xTol));
    ORV_FUZZ_CHECK(static_cast<int>(out.size()) < h.created);  // no cycle short of the head
    ORV_FUZZ_CHECK(n->m_lower && n->m_upper);
    ORV_FUZZ_CHECK(n->m_lower != a && n->m_lower != b && n->m_upper != a && n->m_upper != b);
    ORV_FUZZ_CHECK(n->m_lower->m_func == &h && n->m_upper->m_func == &h);
    const double lo = n->m_lower->m_x, hi = n->m_upper->m_x;
    ORV_FUZZ_CHECK(a->m_x <= lo && lo <= hi && hi <= b->m_x);
    ORV_FUZZ_CHECK(last <= lo);
    last = hi;
    out.push_back({lo, hi, n->m_lower == n->m_upper});
    if (n == list) break;
    n = n->m_next;
  }
  n = list->m_next;
  list->m_next = nullptr;
  while (n) {
    CFuncRoot* next = n->m_next;
    delete n;
    n = next;
  }
  list = nullptr;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  Field field;
  field.kind = in.Byte() % 3;
  if (field.kind == 0) {
    field.c.resize(in.IntIn(1, 9));
  } else if (field.kind == 1) {
    field.c.resize(in.IntIn(1, 13));
  }
  for (double& v : field.c) v = in.Double();
  if (field.kind == 2) {
    field.l = in.Double();
    field.u = in.Double();
    field.scale = in.Double();
  }
  const double xTol = Tolerance(in);
  const double fTol = Tolerance(in);
  const double derivFactor = in.Byte() % 4 == 0 ? in.Double() : 1.0;
  // Small enough that 2^depth pieces of an undecided oscillation stay cheap.
  const int depth = in.IntIn(-1, 10);
  const uint8_t failSel = in.Byte() % 4;
  const int failN = in.IntIn(1, 300);
  const int failAt = failSel == 1 ? failN : 0;
  const int failFrom = failSel == 2 ? failN : 0;
  double xa = in.Double(), xb = in.Double();
  // Mostly ordered ends; sometimes as they come (reversed, equal, NaN or
  // infinite), which Solve refuses without evaluation.
  if (in.Byte() % 8 != 0 && xb < xa) std::swap(xa, xb);
  const bool refused = !(xa < xb) || !std::isfinite(xa) || !std::isfinite(xb) || depth < 0;
  const bool aExtreme = in.Byte() % 8 == 0, bExtreme = in.Byte() % 8 == 0;

  if (std::getenv("ORV_FUZZ_DEBUG")) {
    std::fprintf(stderr, "kind %d coeffs", field.kind);
    for (double v : field.c) std::fprintf(stderr, " %.17g", v);
    std::fprintf(stderr, "\nstretch %.17g %.17g scale %.17g\n", field.l, field.u, field.scale);
    std::fprintf(stderr, "xTol %.17g fTol %.17g factor %.17g depth %d failAt %d failFrom %d\n", xTol, fTol, derivFactor,
                 depth, failAt, failFrom);
    std::fprintf(stderr, "[%.17g, %.17g] extreme %d %d\n", xa, xb, aExtreme, bExtreme);
  }
  Host h(xTol, fTol, derivFactor, field);
  CFuncValue* a = h.Sample(xa);
  CFuncValue* b = h.Sample(xb);
  a->m_isExtreme = aExtreme;
  b->m_isExtreme = bExtreme;
  const CFuncValue aCopy = *a, bCopy = *b;

  std::vector<Node> first;
  int created = 0;
  for (int round = 0; round < 2; ++round) {
    h.ResetCounters(failAt, failFrom);
    CFuncRoot* list = nullptr;
    h.Solve(a, b, depth, &list);
    // The ends keep their numbers and their extreme flags.
    ORV_FUZZ_CHECK(std::memcmp(&a->m_x, &aCopy.m_x, 4 * sizeof(double)) == 0);
    ORV_FUZZ_CHECK(std::memcmp(&b->m_x, &bCopy.m_x, 4 * sizeof(double)) == 0);
    ORV_FUZZ_CHECK(a->m_isExtreme == aExtreme && b->m_isExtreme == bExtreme);
    const bool empty = list == nullptr;
    if (refused) ORV_FUZZ_CHECK(empty && h.evals == 0 && !h.Aborted());
    if (h.nulls == 0) ORV_FUZZ_CHECK(!h.Aborted());
    if (failFrom > 0 && h.nulls > 0 && empty) ORV_FUZZ_CHECK(h.Aborted());
    // A sign change between two ends outside the band, on a piece longer than
    // the tolerance, is always refined to a root when the budget allows one
    // level and the host does not fail.
    if (!refused && h.nulls == 0 && depth >= 1 && 0 > a->m_f * b->m_f && !InBand(a->m_f, fTol) &&
        !InBand(b->m_f, fTol) && !InBand(a->m_f, 1e-12) && !InBand(b->m_f, 1e-12) && !NearEqualX(xa, xb, xTol))
      ORV_FUZZ_CHECK(!empty);
    std::vector<Node> nodes = TakeList(h, list, a, b, h.nulls == 0, xTol);
    if (round == 0) {
      first = nodes;
      created = h.created;
    } else {
      // Same input, same solver: the same result from the recycled pool.
      ORV_FUZZ_CHECK(nodes == first);
      ORV_FUZZ_CHECK(h.created == created);
    }
  }
  h.DisposeVal(a);
  h.DisposeVal(b);
  h.CheckPool();
  return 0;
}
