// peers:
// orv::TraceCurves (every component of f(u, v) = 0 in a rectangle, no start
// points) beside marching squares (bench/marching_squares.h) on circles, an
// ellipse cut by the rectangle into two arcs, Cassini ovals with one and two
// loops, the lemniscate, sin u sin v = 0.5 over four periods a side (eight
// loops), a loop of radius 0.01 in the unit square, and a straight line.
//
// Every row measures its output against the true curve, given in closed
// form (a parametrisation of each component), never through f:
//   max_dist   the largest distance of an output point to the true curve;
//   missed     reference points of the true curve (2000 per component,
//              evenly spread in its parameter) farther than 0.05 times the
//              component's size (the diagonal of its bounding box) from
//              every output segment;
//   count_err  (orv) 1 when the number of curves returned is not the number
//              of components, else 0;
//   evals      evaluations of f per call (grid nodes for marching squares).
// The JSON has max_chord_dist too, the largest distance of a segment
// midpoint from the curve: orv's steps are long where the curve is gently
// curved, so its chords leave the curve by far more than its points.
// orv's rows also give curves, points, status_ok (1 when the call returned
// CurveStatus::Ok) and evals_reported (CurveResult::evaluations, beside
// evals as the host counted them).
//
// marching_squares_dist_n<N> is the coarsest grid (N cells along the longer
// side, square cells) whose points lie as close to the curve as orv's
// (max_dist no greater), searched in steps of about 2% up to 8192 cells: a
// grid that still falls short says so with reaches_orv_dist = 0 and its own
// max_dist. marching_squares_feature_n<N> is the grid whose cell is the
// feature size orv was asked to resolve (minFeature: the rectangle's
// diagonal / 64 unless the case sets it): the grid a user would pick to see
// the same loops. Marching squares outputs an unjoined soup of segments, so
// it has no curve count.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "curve_grid.h"
#include "orv/curves.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kRefPoints = 2000;     // reference points per component, for missed
constexpr double kCover = 0.05;      // missed beyond this fraction of the component's size
constexpr int kTruthSamples = 4096;  // samples per component that seed the distance search

struct Pt {
  double x, y;
};

using F6 = std::array<double, 6>;

// One component of the true curve: P(t) for t in [t0, t1]; a closed one is
// periodic with period t1 - t0.
struct Component {
  std::function<Pt(double)> at;
  double t0, t1;
  bool closed;
};

struct Case {
  std::string name;
  std::function<F6(double, double)> f6;     // f, fu, fv, fuu, fuv, fvv: orv's form
  std::function<double(double, double)> f;  // f alone: marching squares
  double u0, u1, v0, v1;
  orv::CurveOptions options;
  std::vector<Component> components;
};

// ---------------------------------------------------------------- truth

// Distance of a point to the true curve from the parametrisations: the
// nearest of kTruthSamples samples per component (a bucket grid finds them),
// then a golden-section search of |P(t) - p|^2 around every sample that is a
// discrete local minimum near the nearest (so both branches at a crossing
// are tried). The distance is then taken along the normal, |(p - P(t)) x T|:
// an error s in the foot along the curve changes it by curvature * s^2 / 2,
// not by s, so the search's limit (|P(t) - p|^2 is flat to rounding within
// about 1e-8 of the foot) costs about 1e-16.
class Truth {
 public:
  explicit Truth(const Case& c) : c_(c) {
    for (size_t k = 0; k < c.components.size(); ++k) {
      const Component& comp = c.components[k];
      const int n = comp.closed ? kTruthSamples : kTruthSamples + 1;
      std::vector<Pt> s(n);
      Pt lo{1e300, 1e300}, hi{-1e300, -1e300};
      for (int i = 0; i < n; ++i) {
        s[i] = comp.at(Param(comp, i));
        lo = {std::min(lo.x, s[i].x), std::min(lo.y, s[i].y)};
        hi = {std::max(hi.x, s[i].x), std::max(hi.y, s[i].y)};
        if (i > 0) hmax_ = std::max(hmax_, std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y));
      }
      if (comp.closed) hmax_ = std::max(hmax_, std::hypot(s[0].x - s[n - 1].x, s[0].y - s[n - 1].y));
      size_.push_back(std::hypot(hi.x - lo.x, hi.y - lo.y));
      samples_.push_back(std::move(s));
    }
    // Buckets of side cs_ over the rectangle, in compressed rows.
    cs_ = std::max(hmax_, std::max(c.u1 - c.u0, c.v1 - c.v0) / 512);
    nx_ = static_cast<int>((c.u1 - c.u0) / cs_) + 1;
    ny_ = static_cast<int>((c.v1 - c.v0) / cs_) + 1;
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (const auto& s : samples_)
      for (const Pt& p : s) ++start_[Bucket(p) + 1];
    for (size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
    entries_.resize(start_.back());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t k = 0; k < samples_.size(); ++k)
      for (size_t i = 0; i < samples_[k].size(); ++i)
        entries_[fill[Bucket(samples_[k][i])]++] = {static_cast<int>(k), static_cast<int>(i)};
  }

  double Size(size_t k) const { return size_[k]; }

  double Dist(Pt p) const {
    struct Cand {
      double d;
      int k, i;
    };
    std::vector<Cand> cands;
    const int ci = std::min(nx_ - 1, std::max(0, static_cast<int>((p.x - c_.u0) / cs_)));
    const int cj = std::min(ny_ - 1, std::max(0, static_cast<int>((p.y - c_.v0) / cs_)));
    double best = std::numeric_limits<double>::infinity();
    for (int r = 0; r <= std::max(nx_, ny_); ++r) {
      for (int j = cj - r; j <= cj + r; ++j) {
        if (j < 0 || j >= ny_) continue;
        const int step = (j == cj - r || j == cj + r) ? 1 : 2 * r;
        for (int i = ci - r; i <= ci + r; i += std::max(1, step)) {
          if (i < 0 || i >= nx_) continue;
          const size_t b = static_cast<size_t>(j) * nx_ + i;
          for (int e = start_[b]; e < start_[b + 1]; ++e) {
            const Pt& s = samples_[entries_[e].first][entries_[e].second];
            const double d = std::hypot(s.x - p.x, s.y - p.y);
            cands.push_back({d, entries_[e].first, entries_[e].second});
            best = std::min(best, d);
          }
        }
      }
      // Samples not yet seen lie at least r * cs_ away.
      if (r * cs_ >= best + 2 * hmax_) break;
    }
    double dist = std::numeric_limits<double>::infinity();
    for (const Cand& q : cands) {
      if (q.d > best + 2 * hmax_ || !LocalMin(p, q.k, q.i, q.d)) continue;
      dist = std::min(dist, Refine(p, q.k, q.i));
    }
    return dist;
  }

 private:
  static double Param(const Component& comp, int i) {
    return i == kTruthSamples ? comp.t1 : comp.t0 + (comp.t1 - comp.t0) * i / kTruthSamples;
  }

  size_t Bucket(Pt p) const {
    const int i = std::min(nx_ - 1, std::max(0, static_cast<int>((p.x - c_.u0) / cs_)));
    const int j = std::min(ny_ - 1, std::max(0, static_cast<int>((p.y - c_.v0) / cs_)));
    return static_cast<size_t>(j) * nx_ + i;
  }

  // Sample i of component k no farther from p than its neighbours.
  bool LocalMin(Pt p, int k, int i, double d) const {
    const auto& s = samples_[k];
    const int n = static_cast<int>(s.size());
    const bool closed = c_.components[k].closed;
    for (int j : {i - 1, i + 1}) {
      if (!closed && (j < 0 || j >= n)) continue;
      const Pt& q = s[(j + n) % n];
      if (std::hypot(q.x - p.x, q.y - p.y) < d) return false;
    }
    return true;
  }

  double Refine(Pt p, int k, int i) const {
    const Component& comp = c_.components[k];
    const double dt = (comp.t1 - comp.t0) / kTruthSamples;
    const double t = Param(comp, i);
    double a = t - dt, b = t + dt;
    if (!comp.closed) a = std::max(a, comp.t0), b = std::min(b, comp.t1);
    const double a0 = a, b0 = b;
    auto d2 = [&](double s) {
      const Pt q = comp.at(s);
      return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    const double g = 0.6180339887498949;
    double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = d2(x1), f2 = d2(x2);
    for (int it = 0; it < 80 && b - a > 0; ++it) {
      if (f1 <= f2) {
        b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = d2(x1);
      } else {
        a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = d2(x2);
      }
    }
    const double tm = f1 <= f2 ? x1 : x2;
    const Pt q = comp.at(tm);
    const double euclid = std::hypot(q.x - p.x, q.y - p.y);
    // At an end of the bracket the foot lies beyond it (another sample's
    // search finds it) or at an end of an open arc: no normal there.
    const double margin = 1e-3 * (b0 - a0);
    if (tm - a0 < margin || b0 - tm < margin) return euclid;
    const double h = 1e-6 * (comp.t1 - comp.t0);
    const Pt qa = comp.at(tm - h), qb = comp.at(tm + h);
    const double tx = qb.x - qa.x, ty = qb.y - qa.y, tl = std::hypot(tx, ty);
    if (!(tl > 0)) return euclid;
    return std::min(euclid, std::fabs((p.x - q.x) * ty - (p.y - q.y) * tx) / tl);
  }

  const Case& c_;
  std::vector<std::vector<Pt>> samples_;
  std::vector<double> size_;
  double hmax_ = 0, cs_ = 0;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_;
  std::vector<std::pair<int, int>> entries_;
};

using Segments = std::vector<std::pair<Pt, Pt>>;

struct Accuracy {
  double maxDist = 0;
  double maxChordDist = 0;
  long missed = 0;
};

Accuracy Measure(const Case& c, const Truth& truth, const Segments& segs) {
  Accuracy acc;
  for (const auto& s : segs) {
    acc.maxDist = std::max({acc.maxDist, truth.Dist(s.first), truth.Dist(s.second)});
    const Pt mid{0.5 * (s.first.x + s.second.x), 0.5 * (s.first.y + s.second.y)};
    acc.maxChordDist = std::max(acc.maxChordDist, truth.Dist(mid));
  }
  for (size_t k = 0; k < c.components.size(); ++k) {
    const Component& comp = c.components[k];
    const double cover = kCover * truth.Size(k);
    for (int i = 0; i < kRefPoints; ++i) {
      const double t = comp.t0 + (comp.t1 - comp.t0) * i / (comp.closed ? kRefPoints : kRefPoints - 1);
      const Pt p = comp.at(t);
      bool near = false;
      for (const auto& s : segs)
        if (orv_bench::DistToSegment(p.x, p.y, s.first.x, s.first.y, s.second.x, s.second.y) <= cover) {
          near = true;
          break;
        }
      if (!near) ++acc.missed;
    }
  }
  return acc;
}

// ---------------------------------------------------------------- cases

F6 CassiniF(double a, double b, double u, double v) {
  const double r2 = u * u + v * v, a2 = a * a;
  return {r2 * r2 - 2 * a2 * (u * u - v * v) - (b * b * b * b - a2 * a2),
          4 * u * (r2 - a2),
          4 * v * (r2 + a2),
          4 * (r2 - a2) + 8 * u * u,
          8 * u * v,
          4 * (r2 + a2) + 8 * v * v};
}

Case Circle(std::string name, double cu, double cv, double r, double lo, double hi) {
  Case c;
  c.name = std::move(name);
  c.f6 = [=](double u, double v) {
    return F6{(u - cu) * (u - cu) + (v - cv) * (v - cv) - r * r, 2 * (u - cu), 2 * (v - cv), 2, 0, 2};
  };
  c.f = [=](double u, double v) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) - r * r; };
  c.u0 = c.v0 = lo;
  c.u1 = c.v1 = hi;
  c.components = {{[=](double t) { return Pt{cu + r * std::cos(t), cv + r * std::sin(t)}; }, 0, 2 * kPi, true}};
  return c;
}

Case Cassini(std::string name, double b) {
  const double a = 1;
  Case c;
  c.name = std::move(name);
  c.f6 = [=](double u, double v) { return CassiniF(a, b, u, v); };
  c.f = [=](double u, double v) { return CassiniF(a, b, u, v)[0]; };
  c.u0 = c.v0 = -2;
  c.u1 = c.v1 = 2;
  const double b4 = b * b * b * b;
  if (b > a) {
    // One loop: r^2 = a^2 cos 2t + sqrt(b^4 - a^4 sin^2 2t).
    c.components = {{[=](double t) {
                       const double s = std::sin(2 * t);
                       const double r = std::sqrt(a * a * std::cos(2 * t) + std::sqrt(b4 - a * a * a * a * s * s));
                       return Pt{r * std::cos(t), r * std::sin(t)};
                     },
                     0, 2 * kPi, true}};
  } else if (b == a) {
    // The lemniscate, (sqrt 2 a cos s, sqrt 2 a cos s sin s) / (1 + sin^2 s),
    // as the two lobes TraceCurves returns (closed curves meeting at the
    // crossing): s in [-pi/2, pi/2] the right one, [pi/2, 3 pi/2] the left.
    auto lemniscate = [=](double s) {
      const double d = 1 + std::sin(s) * std::sin(s), w = std::sqrt(2.0) * a * std::cos(s) / d;
      return Pt{w, w * std::sin(s)};
    };
    c.components = {{lemniscate, -kPi / 2, kPi / 2, true}, {lemniscate, kPi / 2, 3 * kPi / 2, true}};
  } else {
    // Two loops, over polar angles |t| <= tm with sin 2tm = b^2 / a^2, where
    // r^2 = a^2 cos 2t +- sqrt(b^4 - a^4 sin^2 2t). With t = tm sin s the
    // root vanishes like cos s at the ends: the sign of cos s picks the
    // branch and the loop is smooth in s.
    const double tm = 0.5 * std::asin(b * b / (a * a));
    for (double side : {1.0, -1.0}) {
      c.components.push_back({[=](double s) {
                                const double t = tm * std::sin(s), q = std::sin(2 * t);
                                const double w = std::sqrt(std::max(0.0, b4 - a * a * a * a * q * q));
                                const double r = std::sqrt(a * a * std::cos(2 * t) + (std::cos(s) >= 0 ? w : -w));
                                return Pt{side * r * std::cos(t), r * std::sin(t)};
                              },
                              0, 2 * kPi, true});
    }
  }
  return c;
}

std::vector<Case> MakeCases() {
  std::vector<Case> cases;
  {
    Case c = Circle("Curves_circle", 0, 0, 1, -2, 2);
    c.options.posTol = 1e-7;
    cases.push_back(std::move(c));
  }
  {
    // u^2/4 + v^2 = 1 in [-1, 1] x [-2, 2]: the arcs t in [pi/3, 2pi/3] and
    // [4pi/3, 5pi/3] of (2 cos t, sin t).
    Case c;
    c.name = "Curves_ellipse_cut";
    c.f6 = [](double u, double v) { return F6{u * u / 4 + v * v - 1, u / 2, 2 * v, 0.5, 0, 2}; };
    c.f = [](double u, double v) { return u * u / 4 + v * v - 1; };
    c.u0 = -1, c.u1 = 1, c.v0 = -2, c.v1 = 2;
    const auto arc = [](double t) { return Pt{2 * std::cos(t), std::sin(t)}; };
    c.components = {{arc, kPi / 3, 2 * kPi / 3, false}, {arc, 4 * kPi / 3, 5 * kPi / 3, false}};
    cases.push_back(std::move(c));
  }
  cases.push_back(Cassini("Curves_cassini_one_loop", 1.2));
  cases.push_back(Cassini("Curves_cassini_two_loops", 0.9));
  cases.push_back(Cassini("Curves_lemniscate", 1.0));
  {
    // sin u sin v = 0.5 on [0, 4pi]^2: a loop in each of the eight cells
    // [k pi, (k+1) pi] x [m pi, (m+1) pi] with k + m even, the loop of the
    // cell [0, pi]^2 moved by (k pi, m pi). There v = asin(0.5 / sin u) and
    // pi minus that, for sin u >= 0.5; with u = pi/2 + (pi/3) sin s the two
    // branches join smoothly in s (the sign of cos s picks one).
    Case c;
    c.name = "Curves_sin_sin_8_loops";
    c.f6 = [](double u, double v) {
      const double su = std::sin(u), cu = std::cos(u), sv = std::sin(v), cv = std::cos(v);
      return F6{su * sv - 0.5, cu * sv, su * cv, -su * sv, cu * cv, -su * sv};
    };
    c.f = [](double u, double v) { return std::sin(u) * std::sin(v) - 0.5; };
    c.u0 = c.v0 = 0;
    c.u1 = c.v1 = 4 * kPi;
    for (int k = 0; k < 4; ++k)
      for (int m = 0; m < 4; ++m) {
        if ((k + m) % 2) continue;
        c.components.push_back({[k, m](double s) {
                                  const double u = kPi / 2 + kPi / 3 * std::sin(s);
                                  const double w = kPi / 2 - std::asin(std::min(1.0, 0.5 / std::sin(u)));
                                  return Pt{k * kPi + u, m * kPi + kPi / 2 + (std::cos(s) >= 0 ? w : -w)};
                                },
                                0, 2 * kPi, true});
      }
    cases.push_back(std::move(c));
  }
  {
    Case c = Circle("Curves_small_loop", 0.3, 0.6, 0.01, 0, 1);
    c.options.minFeature = 0.005;
    cases.push_back(std::move(c));
  }
  {
    // u + 2v = 0.3 across [-1, 1]^2: from (-1, 0.65) to (1, -0.35).
    Case c;
    c.name = "Curves_line";
    c.f6 = [](double u, double v) { return F6{u + 2 * v - 0.3, 1, 2, 0, 0, 0}; };
    c.f = [](double u, double v) { return u + 2 * v - 0.3; };
    c.u0 = c.v0 = -1;
    c.u1 = c.v1 = 1;
    c.components = {{[](double t) { return Pt{t, (0.3 - t) / 2}; }, -1, 1, false}};
    cases.push_back(std::move(c));
  }
  return cases;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

const Truth& TruthOf(size_t i) {
  static const std::vector<Truth> truths = [] {
    std::vector<Truth> t;
    for (const Case& c : Cases()) t.emplace_back(c);
    return t;
  }();
  return truths[i];
}

// ---------------------------------------------------------------- orv

Segments SegmentsOf(const orv::CurveResult& r, long* points) {
  Segments segs;
  *points = 0;
  for (const orv::Curve& k : r.curves) {
    const auto& p = k.points;
    *points += static_cast<long>(p.size());
    if (p.size() == 1) segs.push_back({{p[0].x, p[0].y}, {p[0].x, p[0].y}});
    for (size_t i = 0; i + 1 < p.size(); ++i) segs.push_back({{p[i].x, p[i].y}, {p[i + 1].x, p[i + 1].y}});
    if (k.closed && p.size() > 2) segs.push_back({{p.back().x, p.back().y}, {p[0].x, p[0].y}});
  }
  return segs;
}

// One call; `calls` (when given) counts the evaluations as the host sees
// them, beside the count the result reports.
orv::CurveResult Trace(const Case& c, long* calls = nullptr) {
  if (calls == nullptr) return orv::TraceCurves(c.f6, c.u0, c.u1, c.v0, c.v1, c.options);
  auto counted = [&](double u, double v) {
    ++*calls;
    return c.f6(u, v);
  };
  return orv::TraceCurves(counted, c.u0, c.u1, c.v0, c.v1, c.options);
}

void Curves_orv(benchmark::State& state, size_t ci) {
  const Case& c = Cases()[ci];
  long calls = 0;
  const orv::CurveResult r = Trace(c, &calls);
  long points = 0;
  const Accuracy acc = Measure(c, TruthOf(ci), SegmentsOf(r, &points));
  for (auto _ : state) {
    orv::CurveResult t = Trace(c);
    benchmark::DoNotOptimize(t.curves.data());
  }
  state.counters["evals"] = static_cast<double>(calls);
  state.counters["evals_reported"] = static_cast<double>(r.evaluations);
  state.counters["max_dist"] = acc.maxDist;
  state.counters["max_chord_dist"] = acc.maxChordDist;
  state.counters["missed"] = static_cast<double>(acc.missed);
  state.counters["count_err"] = r.curves.size() == c.components.size() ? 0 : 1;
  state.counters["curves"] = static_cast<double>(r.curves.size());
  state.counters["points"] = static_cast<double>(points);
  state.counters["status_ok"] = r.status == orv::CurveStatus::Ok ? 1 : 0;
}

// ---------------------------------------------------------------- marching squares

Segments GridSegments(const orv_bench::MarchingSquares& ms) {
  Segments segs;
  for (const auto& s : ms.Segs()) segs.push_back({{s.a.x, s.a.y}, {s.b.x, s.b.y}});
  return segs;
}

double GridMaxDist(size_t ci, int n) {
  const Case& c = Cases()[ci];
  auto ms = orv_bench::SquareGrid(c.u0, c.u1, c.v0, c.v1, n);
  ms.Run(c.f);
  double m = 0;
  for (const auto& s : ms.Segs()) m = std::max({m, TruthOf(ci).Dist({s.a.x, s.a.y}), TruthOf(ci).Dist({s.b.x, s.b.y})});
  return m;
}

// orvDist < 0: the feature row, with no distance to reach.
void Curves_marching_squares(benchmark::State& state, size_t ci, int n, double orvDist) {
  const Case& c = Cases()[ci];
  auto ms = orv_bench::SquareGrid(c.u0, c.u1, c.v0, c.v1, n);
  ms.Run(c.f);
  const Segments segs = GridSegments(ms);
  const Accuracy acc = Measure(c, TruthOf(ci), segs);
  for (auto _ : state) {
    ms.Run(c.f);
    benchmark::DoNotOptimize(ms.Segs().data());
  }
  state.counters["evals"] = static_cast<double>(ms.Evaluations());
  state.counters["max_dist"] = acc.maxDist;
  state.counters["max_chord_dist"] = acc.maxChordDist;
  state.counters["missed"] = static_cast<double>(acc.missed);
  state.counters["points"] = static_cast<double>(2 * segs.size());
  if (orvDist >= 0) state.counters["reaches_orv_dist"] = acc.maxDist <= orvDist ? 1 : 0;
}

const int kRegistered = [] {
  for (size_t ci = 0; ci < Cases().size(); ++ci) {
    const Case& c = Cases()[ci];
    benchmark::RegisterBenchmark((c.name + "/orv").c_str(), Curves_orv, ci);
    long points = 0;
    const double orvDist = Measure(c, TruthOf(ci), SegmentsOf(Trace(c), &points)).maxDist;
    const int n = orv_bench::CoarsestGrid([ci](int m) { return GridMaxDist(ci, m); }, orvDist);
    benchmark::RegisterBenchmark((c.name + "/marching_squares_dist_n" + std::to_string(n)).c_str(),
                                 Curves_marching_squares, ci, n, orvDist);
    // The feature size orv resolves: the case's minFeature, else the
    // rectangle's diagonal / 64 (TraceCurves' default).
    const double feature = c.options.minFeature > 0 ? c.options.minFeature : std::hypot(c.u1 - c.u0, c.v1 - c.v0) / 64;
    const int nf = static_cast<int>(std::ceil(std::max(c.u1 - c.u0, c.v1 - c.v0) / feature - 1e-9));
    benchmark::RegisterBenchmark((c.name + "/marching_squares_feature_n" + std::to_string(nf)).c_str(),
                                 Curves_marching_squares, ci, nf, -1.0);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
