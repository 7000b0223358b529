// Curve tracing: CFunc2V::Solve beside marching squares on a uniform grid
// (bench/marching_squares.h), on a circle, an ellipse crossing a chain of
// three rectangles, and a Cassini oval.
//
// Every variant reports its host evaluations per solve (evals) and the
// largest distance of its output points from the true curve (max_dist),
// measured by projecting each point onto the curve. missed counts reference
// points of the true curve (2000, evenly spread in the curve's parameter)
// farther than 0.05 from every output segment, so a variant that leaves part
// of the curve out shows it. The JSON output has more: points per solve,
// the largest distance of a segment midpoint from the curve (max_chord_dist:
// the tracer's steps are long where the curve is straight, so its chords
// leave the curve by far more than its points) and, for orv, the
// evaluations with derivatives (order 2) among all.
//
// The marching-squares grid is the coarsest whose points come as close to
// the curve as the tracer's (its max_dist no greater than orv's), found by a
// search over grid sizes: evaluations are compared at the same distance.
// The search stops at 8192 cells a side; a grid that still falls short says
// so (reaches_orv_dist = 0 in the JSON, and its max_dist in the table).
// A second grid, marching_squares_chord_n<N>, is the coarsest whose segment
// midpoints stay as close to the curve as the tracer's (max_chord_dist): the
// fair match when the output is used as a polyline rather than as points.
//
// allocs_per_op of orv counts the heap allocations of a warm solve beyond
// the curves it returns to the host (one CFuncRoot2V per curve, reported as
// result_curves); allocs_with_curves is the raw count.
#define ORV_BENCH_COUNT_ALLOCATIONS
#include <memory>
#include <string>

#include "bench_common.h"
#include "curve_grid.h"
#include "orv/func2v.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPosTol = 1e-3;
constexpr double kValTol = 1e-6;
constexpr int kRefPoints = 2000;
constexpr double kCover = 0.05;

struct Rect {
  double u0, u1, v0, v1;
};

// An implicit curve f(u, v) = 0 with its derivatives, a parametrisation of
// the true curve, and the tracer's setting (regions and one start sample).
class Curve {
 public:
  virtual ~Curve() = default;
  // d = f, fu, fv, fuu, fuv, fvv (the derivatives only when order is 2).
  virtual void Eval(double u, double v, int order, double* d) const = 0;
  virtual orv::CVec2<double> Point(double t) const = 0;  // t in [0, 2 pi)
  std::vector<Rect> regions;
  orv::CVec2<double> start;
};

// u^2 + v^2 - 1 in [-2, 2]^2.
class Circle : public Curve {
 public:
  Circle() {
    regions = {{-2, 2, -2, 2}};
    start = {1, 0};
  }
  void Eval(double u, double v, int order, double* d) const override {
    d[0] = u * u + v * v - 1;
    if (order == 2) {
      d[1] = 2 * u;
      d[2] = 2 * v;
      d[3] = 2;
      d[4] = 0;
      d[5] = 2;
    }
  }
  orv::CVec2<double> Point(double t) const override { return {std::cos(t), std::sin(t)}; }
};

// (u / 2.5)^2 + (v / 1.5)^2 - 1 over three rectangles side by side,
// [-3, -1], [-1, 1], [1, 3] in u with v in [-2, 2]: the ellipse crosses the
// inner boundaries four times.
class Ellipse : public Curve {
 public:
  Ellipse() {
    regions = {{-3, -1, -2, 2}, {-1, 1, -2, 2}, {1, 3, -2, 2}};
    start = {a_, 0};
  }
  void Eval(double u, double v, int order, double* d) const override {
    const double ia = 1 / (a_ * a_), ib = 1 / (b_ * b_);
    d[0] = u * u * ia + v * v * ib - 1;
    if (order == 2) {
      d[1] = 2 * u * ia;
      d[2] = 2 * v * ib;
      d[3] = 2 * ia;
      d[4] = 0;
      d[5] = 2 * ib;
    }
  }
  orv::CVec2<double> Point(double t) const override { return {a_ * std::cos(t), b_ * std::sin(t)}; }

 private:
  double a_ = 2.5, b_ = 1.5;
};

// (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) - (b^4 - a^4) with a = 1, b = 1.2: one
// oval, pinched at the v axis; in [-2, 2]^2.
class Cassini : public Curve {
 public:
  Cassini() {
    regions = {{-2, 2, -2, 2}};
    start = {std::sqrt(a2_ + b_ * b_), 0};
  }
  void Eval(double u, double v, int order, double* d) const override {
    const double r2 = u * u + v * v;
    d[0] = r2 * r2 - 2 * a2_ * (u * u - v * v) - (b_ * b_ * b_ * b_ - a2_ * a2_);
    if (order == 2) {
      d[1] = 4 * u * (r2 - a2_);
      d[2] = 4 * v * (r2 + a2_);
      d[3] = 4 * (r2 - a2_) + 8 * u * u;
      d[4] = 8 * u * v;
      d[5] = 4 * (r2 + a2_) + 8 * v * v;
    }
  }
  // Polar form: r^2 = a^2 cos 2t + sqrt(a^4 cos^2 2t + b^4 - a^4).
  orv::CVec2<double> Point(double t) const override {
    const double c = std::cos(2 * t), b4 = b_ * b_ * b_ * b_;
    const double r = std::sqrt(a2_ * c + std::sqrt(a2_ * a2_ * c * c + b4 - a2_ * a2_));
    return {r * std::cos(t), r * std::sin(t)};
  }

 private:
  double a2_ = 1.0, b_ = 1.2;
};

// Distance from p to the curve: Newton on f(q) = 0 and (q - p) x grad f(q)
// = 0 from q = p, the foot of the perpendicular from p (p lies close to the
// curve). Checked against |r - 1| on the circle.
double DistToCurve(const Curve& c, orv::CVec2<double> p) {
  double qu = p.x, qv = p.y;
  for (int i = 0; i < 50; ++i) {
    double d[6];
    c.Eval(qu, qv, 2, d);
    const double eu = qu - p.x, ev = qv - p.y;
    const double g0 = d[0], g1 = eu * d[2] - ev * d[1];
    const double a11 = d[1], a12 = d[2];
    const double a21 = d[2] + eu * d[4] - ev * d[3], a22 = eu * d[5] - d[1] - ev * d[4];
    const double det = a11 * a22 - a12 * a21;
    if (det == 0) break;
    const double su = (g0 * a22 - g1 * a12) / det, sv = (a11 * g1 - a21 * g0) / det;
    qu -= su;
    qv -= sv;
    if (std::fabs(su) + std::fabs(sv) <= 1e-17) break;
  }
  return std::hypot(qu - p.x, qv - p.y);
}

double DistToSegment(orv::CVec2<double> p, orv::CVec2<double> a, orv::CVec2<double> b) {
  return orv_bench::DistToSegment(p.x, p.y, a.x, a.y, b.x, b.y);
}

using Segments = std::vector<std::pair<orv::CVec2<double>, orv::CVec2<double>>>;

// Accuracy of an output given as segments (every output point is an end of
// one): largest distance of the points and of the segment midpoints from the
// curve, and the reference points not covered.
struct CurveAccuracy {
  double maxDist = 0;
  double maxChordDist = 0;
  long missed = 0;
};

CurveAccuracy Measure(const Curve& c, const Segments& segs) {
  CurveAccuracy acc;
  for (const auto& s : segs) {
    acc.maxDist = std::max({acc.maxDist, DistToCurve(c, s.first), DistToCurve(c, s.second)});
    const orv::CVec2<double> mid{0.5 * (s.first.x + s.second.x), 0.5 * (s.first.y + s.second.y)};
    acc.maxChordDist = std::max(acc.maxChordDist, DistToCurve(c, mid));
  }
  for (int i = 0; i < kRefPoints; ++i) {
    const orv::CVec2<double> p = c.Point(2 * kPi * i / kRefPoints);
    double best = std::numeric_limits<double>::infinity();
    for (const auto& s : segs) best = std::min(best, DistToSegment(p, s.first, s.second));
    if (!(best <= kCover)) ++acc.missed;
  }
  return acc;
}

enum class Shape { kCircle, kEllipseChain, kCassini };

const Curve& GetCurve(Shape s) {
  static const Circle circle;
  static const Ellipse ellipse;
  static const Cassini cassini;
  switch (s) {
    case Shape::kCircle: return circle;
    case Shape::kEllipseChain: return ellipse;
    default: return cassini;
  }
}

const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::kCircle: return "Trace_circle";
    case Shape::kEllipseChain: return "Trace_ellipse_3_rects";
    default: return "Trace_cassini";
  }
}

// ---------------------------------------------------------------- orv

class Box : public orv::CFuncRegion2V {
 public:
  explicit Box(const Rect& r) : u_{r.u0, r.u1}, v_{r.v0, r.v1} {}
  orv::CVec2<double> URange() override { return u_; }
  orv::CVec2<double> VRange() override { return v_; }

 private:
  orv::CVec2<double> u_, v_;
};

orv::CFuncRegion2V* Chain(const Curve& c) {
  orv::CFuncRegion2V* head = nullptr;
  for (size_t i = c.regions.size(); i-- > 0;) {
    orv::CFuncRegion2V* r = new Box(c.regions[i]);
    r->m_next = head;
    head = r;
  }
  return head;
}

class Tracer : public orv::CFunc2V {
 public:
  explicit Tracer(const Curve& c) : CFunc2V(Chain(c), kPosTol, kValTol, 1.0), curve_(c) {}
  using CFunc2V::CalcValue;
  orv::CFuncValue2V* CalcValue(double u, double v, int order, orv::CFuncValue2V*) override {
    ++evals;
    if (order == 2) ++evals2;
    orv::CFuncValue2V* s = NewVal();
    double d[6];
    curve_.Eval(u, v, order, d);
    s->m_u = u;
    s->m_v = v;
    s->m_f = d[0];
    if (order == 2) {
      s->m_fu = d[1];
      s->m_fv = d[2];
      s->m_fuu = d[3];
      s->m_fuv = d[4];
      s->m_fvv = d[5];
    }
    return s;
  }
  long evals = 0;
  long evals2 = 0;

 private:
  const Curve& curve_;
};

// One solve from the curve's start sample (evaluated by the host, counted);
// the curves' samples go to `segs` (consecutive samples of a ring) when not
// null, and the curves are deleted. Returns the number of curves.
long TraceOnce(Tracer& t, const Curve& c, Segments* segs, long* points) {
  orv::StartValues sv;
  sv.m_bothSeparate = t.CalcValue(c.start.x, c.start.y, 2, nullptr);
  orv::CFuncRoot2V* ring = nullptr;
  t.Solve(sv, &ring);
  for (orv::CFuncValue2V* s = sv.m_critical; s != nullptr;) {
    orv::CFuncValue2V* next = s->m_next;
    t.DisposeVal(s);
    s = next;
  }
  long curves = 0;
  if (ring != nullptr) {
    orv::CFuncRoot2V* k = ring->m_next;
    for (;;) {
      ++curves;
      orv::CFuncRoot2V* next = k->m_next;
      const orv::CFuncValue2V* first = k->m_tail->m_next;
      for (const orv::CFuncValue2V* s = first;; s = s->m_next) {
        if (points) ++*points;
        if (s == k->m_tail) break;
        if (segs) segs->push_back({{s->m_u, s->m_v}, {s->m_next->m_u, s->m_next->m_v}});
      }
      const bool last = k == ring;
      delete k;
      if (last) break;
      k = next;
    }
  }
  return curves;
}

void Trace_orv(benchmark::State& state, Shape shape) {
  const Curve& c = GetCurve(shape);
  Tracer t(c);
  Segments segs;
  long points = 0;
  const long curves = TraceOnce(t, c, &segs, &points);
  const CurveAccuracy acc = Measure(c, segs);
  const long evals = t.evals, evals2 = t.evals2;
  long loopCurves = 0;
  const long before = orv_bench::AllocationCount().load();
  for (auto _ : state) loopCurves += TraceOnce(t, c, nullptr, nullptr);
  const long allocs = orv_bench::AllocationCount().load() - before;
  const double iters = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
  state.counters["allocs_per_op"] = static_cast<double>(allocs - loopCurves) / iters;
  state.counters["allocs_with_curves"] = static_cast<double>(allocs) / iters;
  state.counters["result_curves"] = static_cast<double>(curves);
  state.counters["evals"] = static_cast<double>(evals);
  state.counters["evals_order2"] = static_cast<double>(evals2);
  state.counters["points"] = static_cast<double>(points);
  state.counters["max_dist"] = acc.maxDist;
  state.counters["max_chord_dist"] = acc.maxChordDist;
  state.counters["missed"] = static_cast<double>(acc.missed);
}

// The tracer's accuracy, for choosing the marching-squares grids.
CurveAccuracy OrvAccuracy(Shape shape) {
  const Curve& c = GetCurve(shape);
  Tracer t(c);
  Segments segs;
  TraceOnce(t, c, &segs, nullptr);
  return Measure(c, segs);
}

// ---------------------------------------------------------------- marching squares

struct Bounds {
  double u0, u1, v0, v1;
};

Bounds BoundsOf(const Curve& c) {
  Bounds b{c.regions[0].u0, c.regions[0].u1, c.regions[0].v0, c.regions[0].v1};
  for (const Rect& r : c.regions) {
    b.u0 = std::min(b.u0, r.u0);
    b.u1 = std::max(b.u1, r.u1);
    b.v0 = std::min(b.v0, r.v0);
    b.v1 = std::max(b.v1, r.v1);
  }
  return b;
}

// n cells along the longer side of the bounding box of the regions (the
// regions tile it), square cells.
orv_bench::MarchingSquares MakeGrid(const Curve& c, int n) {
  const Bounds b = BoundsOf(c);
  return orv_bench::SquareGrid(b.u0, b.u1, b.v0, b.v1, n);
}

auto FOf(const Curve& c) {
  return [&c](double u, double v) {
    double d[6];
    c.Eval(u, v, 0, d);
    return d[0];
  };
}

// The largest distance from the curve of the grid's points, or with
// `chords` of its segment midpoints.
double GridMaxDist(const Curve& c, int n, bool chords) {
  auto ms = MakeGrid(c, n);
  ms.Run(FOf(c));
  double m = 0;
  for (const auto& s : ms.Segs()) {
    if (chords)
      m = std::max(m, DistToCurve(c, {0.5 * (s.a.x + s.b.x), 0.5 * (s.a.y + s.b.y)}));
    else
      m = std::max({m, DistToCurve(c, {s.a.x, s.a.y}), DistToCurve(c, {s.b.x, s.b.y})});
  }
  return m;
}

// The coarsest grid whose points (or with `chords` segment midpoints) lie
// no farther from the curve than `target`.
int GridFor(const Curve& c, double target, bool chords) {
  return orv_bench::CoarsestGrid([&](int n) { return GridMaxDist(c, n, chords); }, target);
}

// reaches_orv_dist: 1 when the grid's points lie as close to the curve as
// the tracer's, 0 when even the largest grid tried falls short (likewise
// reaches_orv_chord_dist for the segment midpoints).
void Trace_marching_squares(benchmark::State& state, Shape shape, int n, CurveAccuracy orv) {
  const Curve& c = GetCurve(shape);
  auto ms = MakeGrid(c, n);
  const auto f = FOf(c);
  ms.Run(f);
  Segments segs;
  for (const auto& s : ms.Segs()) segs.push_back({{s.a.x, s.a.y}, {s.b.x, s.b.y}});
  const CurveAccuracy acc = Measure(c, segs);
  orv_bench::AllocationProbe probe;
  for (auto _ : state) {
    ms.Run(f);
    benchmark::DoNotOptimize(ms.Segs().data());
  }
  probe.Report(state);
  state.counters["evals"] = static_cast<double>(ms.Evaluations());
  state.counters["points"] = static_cast<double>(2 * segs.size());
  state.counters["max_dist"] = acc.maxDist;
  state.counters["max_chord_dist"] = acc.maxChordDist;
  state.counters["missed"] = static_cast<double>(acc.missed);
  state.counters["reaches_orv_dist"] = acc.maxDist <= orv.maxDist ? 1 : 0;
  state.counters["reaches_orv_chord_dist"] = acc.maxChordDist <= orv.maxChordDist ? 1 : 0;
}

const int kRegistered = [] {
  for (Shape shape : {Shape::kCircle, Shape::kEllipseChain, Shape::kCassini}) {
    const std::string name = ShapeName(shape);
    benchmark::RegisterBenchmark((name + "/orv").c_str(), Trace_orv, shape);
    const CurveAccuracy orv = OrvAccuracy(shape);
    const int n = GridFor(GetCurve(shape), orv.maxDist, false);
    benchmark::RegisterBenchmark((name + "/marching_squares_n" + std::to_string(n)).c_str(), Trace_marching_squares,
                                 shape, n, orv);
    // The coarser grid whose chords stay as close to the curve as the
    // tracer's: the comparison when the polyline, not its points, is used.
    const int nc = GridFor(GetCurve(shape), orv.maxChordDist, true);
    benchmark::RegisterBenchmark((name + "/marching_squares_chord_n" + std::to_string(nc)).c_str(),
                                 Trace_marching_squares, shape, nc, orv);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
