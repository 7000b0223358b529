// TraceCurves: seeds from one-dimensional root searches along the edges and
// along interior lines of the rectangle, each projected onto the curve and
// traced by CFunc2V unless a traced curve already passes through it; curve
// ends that meet at a simple self-crossing are joined straight through.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "orv/curves.h"
#include "orv/func2v.h"
#include "orv/roots.h"

namespace orv {
namespace curves_detail {

Evaluator2::~Evaluator2() = default;

namespace {

// Fixed numbers, each with its reason.
// Default position tolerance relative to the rectangle's diagonal.
constexpr double kRelPosTol = 1e-9;
// Default minimum feature (loop diameter) relative to the diagonal.
constexpr double kRelMinFeature = 1.0 / 64;
// A seed is on a traced curve when it lies within this fraction of the
// nearest chord's length of that chord (the tracer's steps turn the tangent
// by at most pi/12, so an arc's sagitta stays below 3.3 % of its chord),
// plus a few position tolerances.
constexpr double kChordSlack = 0.06;
// Default value tolerance: this fraction of the diagonal times the median
// |grad f| at the seeds, a distance of 1e-5 of the diagonal along the
// tracer's arcs. It bounds how far the cubic arcs between samples may stray
// from the curve (so it sets the step lengths); the samples themselves are
// corrected onto the curve to posTol by Newton's method whatever it is. Much
// smaller, the tracer's steps shrink below its fixed end-of-curve stall
// length of 1e-4 and curves end early.
constexpr double kRelValTol = 1e-5;
constexpr double kSeedPosTols = 4.0;
// Curve ends closer than this fraction of the diagonal (or a few position
// tolerances) meet: where a curve stopped on another's end, or two branches
// stopped at a self-crossing.
constexpr double kRelJoin = 1e-5;
constexpr double kJoinPosTols = 10.0;
// A sample is critical for the tracer (the curve may end there) where its
// gradient is below this fraction of the median gradient at the seeds.
constexpr double kCriticalGradient = 1e-3;
// Clean-up of the output: points within this many position tolerances of
// their predecessor go, and so does a point where the polyline turns back
// (the cosine of its turn below this).
constexpr double kCleanPosTols = 2.0;
constexpr double kTurnBack = -0.5;
// Newton steps that polish one output point, at most.
constexpr int kPolishSteps = 4;
// Seeds whose gradient sets the default value tolerance, at most.
constexpr size_t kGradientSamples = 32;

// The evaluation budget and the callable's failures, shared by the line
// searches and the tracer.
struct Budget {
  Evaluator2& ev;
  long max;
  long evals = 0;
  bool aborted = false, exhausted = false;

  bool Stopped() const { return aborted || exhausted; }
  bool Eval(double u, double v, double* d) {
    if (Stopped()) return false;
    if (evals >= max) {
      exhausted = true;
      return false;
    }
    ++evals;
    if (!ev.Evaluate(u, v, d)) {
      aborted = true;
      return false;
    }
    return true;
  }
};

class Rect final : public CFuncRegion2V {
 public:
  Rect(double u0, double u1, double v0, double v1) : u_{u0, u1}, v_{v0, v1} {}
  CVec2<double> URange() override { return u_; }
  CVec2<double> VRange() override { return v_; }

 private:
  CVec2<double> u_, v_;
};

// The tracer works in coordinates (s, t) = ((u - u0) / D, (v - v0) / D),
// D the rectangle's diagonal: its fixed lengths (a step shorter than 1e-4
// ends a curve, corrections below 1e-12 count as none) then mean the same
// fraction of the rectangle whatever its size.
class Host final : public CFunc2V {
 public:
  Host(double u0, double v0, double d, double ws, double wt, double posTol, double valTol, double derivFactor,
       Budget& b)
      : CFunc2V(new Rect(0.0, ws, 0.0, wt), posTol / d, valTol, derivFactor), u0_(u0), v0_(v0), d_(d), b_(b) {}
  using CFunc2V::CalcValue;
  CFuncValue2V* CalcValue(double s, double t, int, CFuncValue2V*) override {
    double f[6];
    if (!std::isfinite(s) || !std::isfinite(t) || !b_.Eval(U(s), V(t), f)) return nullptr;
    for (double x : f)
      if (!std::isfinite(x)) return nullptr;  // f cannot be evaluated there
    CFuncValue2V* x = NewVal();
    x->m_u = s;
    x->m_v = t;
    x->m_f = f[0];
    x->m_fu = f[1] * d_;
    x->m_fv = f[2] * d_;
    x->m_fuu = f[3] * d_ * d_;
    x->m_fuv = f[4] * d_ * d_;
    x->m_fvv = f[5] * d_ * d_;
    return x;
  }
  double U(double s) const { return u0_ + s * d_; }
  double V(double t) const { return v0_ + t * d_; }
  double S(double u) const { return (u - u0_) / d_; }
  double T(double v) const { return (v - v0_) / d_; }

 private:
  double u0_, v0_, d_;
  Budget& b_;
};

struct Point {
  double u, v;
};

double Dist(const Point& a, const Point& b) { return std::hypot(a.u - b.u, a.v - b.v); }

// Distance from p to the segment [a, b].
double SegmentDist(const Point& p, const Point& a, const Point& b) {
  const double du = b.u - a.u, dv = b.v - a.v, l2 = du * du + dv * dv;
  double t = l2 > 0 ? ((p.u - a.u) * du + (p.v - a.v) * dv) / l2 : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(p.u - (a.u + t * du), p.v - (a.v + t * dv));
}

struct Traced {
  std::vector<Point> pts;
};

class Tracer {
 public:
  Tracer(Evaluator2& ev, double u0, double u1, double v0, double v1, const CurveOptions& o)
      : b_{ev, o.maxEvaluations}, u0_(u0), u1_(u1), v0_(v0), v1_(v1), opt_(o) {}
  CurveResult Run();

 private:
  // Roots of f along the segment from (ua, va) to (ub, vb) (one coordinate
  // fixed), appended to seeds.
  void LineSeeds(bool alongU, double fixed, double from, double to, std::vector<Point>& seeds);
  bool OnTraced(const Point& p, double posTol) const;
  static std::vector<Curve> Join(std::vector<Curve> curves, double tol, double posTol);
  void Polish(std::vector<Curve>& curves, double posTol, double edgeTol);
  static void Clean(std::vector<Curve>& curves, double posTol);
  // The curves of the result ring designated by `ring` that follow `after`
  // (a curve of the ring, or null for all), in original coordinates.
  std::vector<Curve> Collect(CFuncRoot2V* ring, const Host& host, CFuncRoot2V* after = nullptr) const;

  Budget b_;
  double u0_, u1_, v0_, v1_;
  CurveOptions opt_;
  std::vector<Traced> traced_;
};

struct StopLine {};

void Tracer::LineSeeds(bool alongU, double fixed, double from, double to, std::vector<Point>& seeds) {
  if (b_.Stopped()) return;
  RootOptions ro;
  ro.maxEvaluations = std::max(1L, b_.max - b_.evals);
  auto g = [&](double t) -> std::array<double, 3> {
    double d[6];
    const double u = alongU ? t : fixed, v = alongU ? fixed : t;
    if (!b_.Eval(u, v, d)) throw StopLine{};
    return alongU ? std::array<double, 3>{d[0], d[1], d[3]} : std::array<double, 3>{d[0], d[2], d[5]};
  };
  const RootResult r = FindRoots(g, from, to, ro);
  for (const Root& q : r.roots) {
    const double t = 0.5 * q.lower + 0.5 * q.upper;
    seeds.push_back(alongU ? Point{t, fixed} : Point{fixed, t});
  }
}

bool Tracer::OnTraced(const Point& p, double posTol) const {
  for (const Traced& c : traced_) {
    for (size_t i = 0; i + 1 < c.pts.size(); ++i) {
      const double l = Dist(c.pts[i], c.pts[i + 1]);
      if (SegmentDist(p, c.pts[i], c.pts[i + 1]) <= kChordSlack * l + kSeedPosTols * posTol) return true;
    }
    if (c.pts.size() == 1 && Dist(p, c.pts[0]) <= kSeedPosTols * posTol) return true;
  }
  return false;
}

std::vector<Curve> Tracer::Collect(CFuncRoot2V* ring, const Host& host, CFuncRoot2V* after) const {
  std::vector<Curve> out;
  if (!ring || after == ring) return out;
  CFuncRoot2V* c = after ? after->m_next : ring->m_next;
  for (;;) {
    Curve curve{{}, false};
    if (c->m_tail) {
      const CFuncValue2V* first = c->m_tail->m_next;
      for (const CFuncValue2V* s = first;; s = s->m_next) {
        const double u = std::min(u1_, std::max(u0_, host.U(s->m_u)));
        const double v = std::min(v1_, std::max(v0_, host.V(s->m_v)));
        curve.points.push_back(CVec2<double>{u, v});
        if (s == c->m_tail) break;
      }
    }
    out.push_back(curve);
    if (c == ring) break;
    c = c->m_next;
  }
  return out;
}

// Joins open curves whose ends meet (within tol): at each meeting point the
// ends are paired so that each continues the one whose direction away from
// the point is most nearly opposite its own, that is straight through a
// self-crossing; a curve whose two ends are paired with each other becomes
// closed. A closed curve drops the repeat of its first point.
std::vector<Curve> Tracer::Join(std::vector<Curve> curves, double tol, double posTol) {
  auto P = [](const CVec2<double>& p) { return Point{p.x, p.y}; };
  for (Curve& c : curves)
    if (c.points.size() > 2 && Dist(P(c.points.front()), P(c.points.back())) <= posTol) {
      c.points.pop_back();
      c.closed = true;
    }
  for (bool joined = true; joined;) {
    joined = false;
    // Every open end: curve index, at its front or back, its direction away.
    struct End {
      size_t c;
      bool front;
      Point p, dir;
    };
    std::vector<End> ends;
    for (size_t i = 0; i < curves.size(); ++i) {
      const Curve& c = curves[i];
      if (c.closed || c.points.size() < 2) continue;
      const Point f = P(c.points.front()), f1 = P(c.points[1]);
      const Point b = P(c.points.back()), b1 = P(c.points[c.points.size() - 2]);
      const double lf = std::max(Dist(f, f1), 1e-300), lb = std::max(Dist(b, b1), 1e-300);
      ends.push_back(End{i, true, f, Point{(f1.u - f.u) / lf, (f1.v - f.v) / lf}});
      ends.push_back(End{i, false, b, Point{(b1.u - b.u) / lb, (b1.v - b.v) / lb}});
    }
    // The best pair: meeting ends, most opposite directions.
    double best = 2;
    size_t bi = 0, bj = 0;
    for (size_t i = 0; i < ends.size(); ++i)
      for (size_t j = i + 1; j < ends.size(); ++j) {
        if (Dist(ends[i].p, ends[j].p) > tol) continue;
        const double dot = ends[i].dir.u * ends[j].dir.u + ends[i].dir.v * ends[j].dir.v;
        if (dot < best) best = dot, bi = i, bj = j;
      }
    if (best > 1.5) break;
    const End a = ends[bi], b = ends[bj];
    if (a.c == b.c) {
      curves[a.c].closed = true;  // its two ends meet
    } else {
      // a's curve oriented to end at the meeting point, then b's from it.
      std::vector<CVec2<double>> pa = curves[a.c].points, pb = curves[b.c].points;
      if (a.front) std::reverse(pa.begin(), pa.end());
      if (!b.front) std::reverse(pb.begin(), pb.end());
      pa.insert(pa.end(), pb.begin() + 1, pb.end());
      curves[a.c].points = pa;
      curves.erase(curves.begin() + static_cast<long>(b.c));
    }
    joined = true;
  }
  return curves;
}

// Every point onto the curve to within posTol / 2 (to first order, |f| /
// |grad f|): the tracer corrects its samples to that already, except the
// last sample of a curve on an edge (where its step was clamped into the
// rectangle) and samples next to a critical point where it stalled. An end
// on an edge moves along that edge (Newton in the free coordinate), any
// other point along the gradient; at most a few steps each, and a step that
// does not reduce |f| is not taken.
void Tracer::Polish(std::vector<Curve>& curves, double posTol, double edgeTol) {
  for (Curve& c : curves) {
    for (size_t i = 0; i < c.points.size() && !b_.Stopped(); ++i) {
      double u = c.points[i].x, v = c.points[i].y;
      const bool end = !c.closed && (i == 0 || i + 1 == c.points.size());
      // The edge an end lies on: 0 none, 1 u fixed, 2 v fixed.
      int edge = 0;
      if (end) {
        if (std::fabs(u - u0_) <= edgeTol || std::fabs(u - u1_) <= edgeTol)
          edge = 1;
        else if (std::fabs(v - v0_) <= edgeTol || std::fabs(v - v1_) <= edgeTol)
          edge = 2;
      }
      double d[6];
      if (!b_.Eval(u, v, d)) break;
      for (int it = 0; it < kPolishSteps; ++it) {
        const double g2 = edge == 1 ? d[2] * d[2] : edge == 2 ? d[1] * d[1] : d[1] * d[1] + d[2] * d[2];
        if (!(g2 > 0) || !std::isfinite(d[0])) break;
        const double s = d[0] / g2;
        const double du = edge == 1 ? 0.0 : s * d[1], dv = edge == 2 ? 0.0 : s * d[2];
        if (!(std::hypot(du, dv) > 0.5 * posTol)) break;  // within posTol / 2 already
        const double nu = std::min(u1_, std::max(u0_, u - du)), nv = std::min(v1_, std::max(v0_, v - dv));
        double e[6];
        if (!b_.Eval(nu, nv, e)) break;
        if (!(std::fabs(e[0]) < std::fabs(d[0]))) break;
        u = nu;
        v = nv;
        for (int k = 0; k < 6; ++k) d[k] = e[k];
      }
      c.points[i] = CVec2<double>{u, v};
    }
  }
}

// Removes what the tracer leaves where it stalls (at an edge, next to a
// crossing): points within 2 posTol of their predecessor, and a point where
// the polyline turns back on itself (its chords turn by more than 120
// degrees: the tracer's steps turn by pi/12 at most, and by a right angle at
// a crossing). The ends of an open curve stay.
void Tracer::Clean(std::vector<Curve>& curves, double posTol) {
  auto P = [](const CVec2<double>& p) { return Point{p.x, p.y}; };
  for (Curve& c : curves) {
    std::vector<CVec2<double>>& pts = c.points;
    for (bool changed = true; changed && pts.size() > (c.closed ? 3u : 2u);) {
      changed = false;
      std::vector<CVec2<double>> out;
      out.reserve(pts.size());
      const size_t n = pts.size();
      for (size_t i = 0; i < n; ++i) {
        const bool end = !c.closed && (i == 0 || i + 1 == n);
        // The point before: the last one kept (for a closed curve's first
        // point, its last).
        const CVec2<double>* before = !out.empty() ? &out.back() : c.closed ? &pts[n - 1] : nullptr;
        if (!end && before) {
          const Point a = P(*before), b = P(pts[i]);
          const Point nx = P(i + 1 < n ? pts[i + 1] : pts[0]);
          const double d1u = b.u - a.u, d1v = b.v - a.v, d2u = nx.u - b.u, d2v = nx.v - b.v;
          const double l1 = std::hypot(d1u, d1v), l2 = std::hypot(d2u, d2v);
          const bool near = l1 <= kCleanPosTols * posTol;
          const bool back = l1 > 0 && l2 > 0 && (d1u * d2u + d1v * d2v) < kTurnBack * l1 * l2;
          if (near || back) {
            changed = true;
            continue;
          }
        }
        if (end && i + 1 == n && !out.empty() && Dist(P(out.back()), P(pts[i])) <= kCleanPosTols * posTol &&
            out.size() > 1) {
          out.back() = pts[i];  // the end itself stays, its near twin goes
          changed = true;
          continue;
        }
        out.push_back(pts[i]);
      }
      pts = out;
    }
  }
  // A curve that is one point to posTol (a component meeting the rectangle
  // at a corner, say) has no extent inside: it goes.
  curves.erase(std::remove_if(curves.begin(), curves.end(),
                              [&](const Curve& c) {
                                for (const CVec2<double>& q : c.points)
                                  if (Dist(P(q), P(c.points.front())) > kCleanPosTols * posTol) return false;
                                return true;
                              }),
               curves.end());
  for (Curve& c : curves)
    if (c.closed && c.points.size() < 3) c.closed = false;
}

CurveResult Tracer::Run() {
  CurveResult res{{}, CurveStatus::Ok, 0};
  const double du = u1_ - u0_, dv = v1_ - v0_;
  const double diag = std::hypot(du, dv);
  const double posTol = opt_.posTol > 0 ? opt_.posTol : kRelPosTol * diag;
  const double feature = opt_.minFeature > 0 ? opt_.minFeature : kRelMinFeature * diag;

  // Seeds: the four edges first (curves that leave the rectangle), then the
  // interior lines.
  std::vector<Point> seeds;
  LineSeeds(true, v0_, u0_, u1_, seeds);
  LineSeeds(true, v1_, u0_, u1_, seeds);
  LineSeeds(false, u0_, v0_, v1_, seeds);
  LineSeeds(false, u1_, v0_, v1_, seeds);
  const double spacing = feature / std::sqrt(2.0);
  const int nu = static_cast<int>(std::min(1e6, std::floor(du / spacing))),
            nv = static_cast<int>(std::min(1e6, std::floor(dv / spacing)));
  for (int k = 1; k <= nv && !b_.Stopped(); ++k) LineSeeds(true, v0_ + dv * k / (nv + 1), u0_, u1_, seeds);
  for (int k = 1; k <= nu && !b_.Stopped(); ++k) LineSeeds(false, u0_ + du * k / (nu + 1), v0_, v1_, seeds);

  // The value tolerance from the median gradient at the seeds.
  double valTol = opt_.valTol, gMedian = 1;
  {
    std::vector<double> g;
    for (size_t i = 0; i < seeds.size() && i < kGradientSamples; ++i) {
      const Point& p = seeds[i * std::max<size_t>(1, seeds.size() / kGradientSamples) % seeds.size()];
      double d[6];
      if (!b_.Eval(p.u, p.v, d)) break;
      const double gr = std::hypot(d[1], d[2]);
      if (gr > 0 && std::isfinite(gr)) g.push_back(gr);
    }
    if (!g.empty()) {
      std::nth_element(g.begin(), g.begin() + g.size() / 2, g.end());
      gMedian = g[g.size() / 2];
    }
    if (!(valTol > 0)) valTol = kRelValTol * diag * gMedian;
  }
  // The tracer counts a sample as critical where |grad f| is within
  // valTol / posTol times this factor: chosen so that this is a thousandth
  // of the median gradient, whatever the two tolerances.
  // (In the tracer's coordinates the gradient is D times larger and posTol
  // D times smaller.)
  const double derivFactor = kCriticalGradient * gMedian * posTol / valTol;

  Host host(u0_, v0_, diag, du / diag, dv / diag, posTol, valTol, derivFactor, b_);
  CFuncRoot2V* ring = nullptr;
  for (size_t i = 0; i < seeds.size() && !b_.Stopped(); ++i) {
    if (OnTraced(seeds[i], posTol)) continue;
    CFuncValue2V* s = host.CalcValue(host.S(seeds[i].u), host.T(seeds[i].v), 2, nullptr);
    if (!s) continue;
    if (!host.Iterative(s, false) || OnTraced(Point{host.U(s->m_u), host.V(s->m_v)}, posTol)) {
      host.DisposeVal(s);
      continue;
    }
    StartValues sv;
    sv.m_bothJoined = s;
    CFuncRoot2V* const before = ring;  // the last curve so far
    host.Solve(sv, &ring);
    for (CFuncValue2V* c = sv.m_critical; c;) {
      CFuncValue2V* next = c->m_next;
      host.DisposeVal(c);
      c = next;
    }
    // The new curves, for the test of later seeds.
    for (const Curve& c : Collect(ring, host, before)) {
      Traced t;
      for (const CVec2<double>& p : c.points) t.pts.push_back(Point{p.x, p.y});
      traced_.push_back(t);
    }
  }
  res.curves = Join(Collect(ring, host), std::max(kRelJoin * diag, kJoinPosTols * posTol), posTol);
  Polish(res.curves, posTol, std::max(kRelJoin * diag, kJoinPosTols * posTol));
  Clean(res.curves, posTol);
  if (ring) {
    CFuncRoot2V* c = ring->m_next;
    for (;;) {
      CFuncRoot2V* next = c->m_next;
      const bool last = c == ring;
      delete c;
      if (last) break;
      c = next;
    }
  }
  res.evaluations = b_.evals;
  res.status = b_.aborted ? CurveStatus::Aborted : b_.exhausted ? CurveStatus::BudgetExhausted : CurveStatus::Ok;
  return res;
}

}  // namespace

CurveResult TraceCurvesWith(Evaluator2& f, double uMin, double uMax, double vMin, double vMax,
                            const CurveOptions& options) {
  auto bad = [](double t) { return !(t >= 0) || std::isinf(t); };
  const bool rect = std::isfinite(uMin) && std::isfinite(uMax) && std::isfinite(vMin) && std::isfinite(vMax) &&
                    uMin < uMax && vMin < vMax && std::isfinite(uMax - uMin) && std::isfinite(vMax - vMin);
  if (!rect || bad(options.posTol) || bad(options.valTol) || bad(options.minFeature) || options.maxEvaluations <= 0)
    return CurveResult{{}, CurveStatus::InvalidInput, 0};
  Tracer t(f, uMin, uMax, vMin, vMax, options);
  return t.Run();
}

}  // namespace curves_detail
}  // namespace orv
