// TraceCurves against closed-form geometry: how many components, their
// closure, the distance of every point to the true curve, and lengths.
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/curves.h"

namespace {

using orv::CurveOptions;
using orv::CurveResult;
using orv::CurveStatus;

constexpr double kPi = 3.141592653589793;
// Gauss's lemniscate constant: the lemniscate r^2 = A^2 cos 2t is 2 kVarpi A long.
constexpr double kVarpi = 2.6220575542921198;

using F6 = std::function<std::array<double, 6>(double, double)>;

// The Cassini ovals (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) = b^4 - a^4.
F6 Cassini(double a, double b) {
  return [a, b](double u, double v) {
    const double r2 = u * u + v * v, a2 = a * a;
    return std::array<double, 6>{r2 * r2 - 2 * a2 * (u * u - v * v) - (b * b * b * b - a2 * a2),
                                 4 * u * (r2 - a2),
                                 4 * v * (r2 + a2),
                                 4 * (r2 - a2) + 8 * u * u,
                                 8 * u * v,
                                 4 * (r2 + a2) + 8 * v * v};
  };
}

// Polyline length, with the closing segment for a closed curve.
double Length(const orv::Curve& c) {
  double l = 0;
  for (size_t i = 0; i + 1 < c.points.size(); ++i)
    l += std::hypot(c.points[i + 1].x - c.points[i].x, c.points[i + 1].y - c.points[i].y);
  if (c.closed && c.points.size() > 1)
    l += std::hypot(c.points.front().x - c.points.back().x, c.points.front().y - c.points.back().y);
  return l;
}

struct Case {
  const char* label;
  F6 f;
  double u0, u1, v0, v1;
  CurveOptions options;
  int curves;     // components in the rectangle
  int closed;     // of which closed
  double length;  // their total length
  // Distance of a point to the true curve.
  std::function<double(double, double)> dist;
};

TEST(TraceCurves, EveryComponentOnceOnTheCurve) {
  CurveOptions fine;
  fine.posTol = 1e-7;
  CurveOptions small;
  small.minFeature = 0.005;
  // The arc of u^2/4 + v^2 = 1 over u in [-1, 1] (one of two): the integral
  // of sqrt(1 + v'^2) by the midpoint rule on 2^16 pieces (error ~1e-10).
  double arc = 0;
  for (int i = 0; i < 65536; ++i) {
    const double u = -1 + (i + 0.5) * 2.0 / 65536;
    const double v = std::sqrt(1 - u * u / 4), dv = -u / (4 * v);
    arc += std::sqrt(1 + dv * dv) * 2.0 / 65536;
  }
  auto firstOrder = [](F6 f) {
    return [f](double u, double v) {
      const auto d = f(u, v);
      return d[0] == 0 ? 0.0 : std::fabs(d[0]) / std::hypot(d[1], d[2]);
    };
  };
  const F6 circle = [](double u, double v) { return std::array<double, 6>{u * u + v * v - 1, 2 * u, 2 * v, 2, 0, 2}; };
  const F6 ellipse = [](double u, double v) {
    return std::array<double, 6>{u * u / 4 + v * v - 1, u / 2, 2 * v, 0.5, 0, 2};
  };
  const F6 sines = [](double u, double v) {
    return std::array<double, 6>{std::sin(u) * std::sin(v) - 0.5, std::cos(u) * std::sin(v),
                                 std::sin(u) * std::cos(v),       -std::sin(u) * std::sin(v),
                                 std::cos(u) * std::cos(v),       -std::sin(u) * std::sin(v)};
  };
  const F6 tiny = [](double u, double v) {
    const double x = u - 0.3, y = v - 0.6;
    return std::array<double, 6>{x * x + y * y - 1e-4, 2 * x, 2 * y, 2, 0, 2};
  };
  const F6 line = [](double u, double v) { return std::array<double, 6>{u + 2 * v - 0.3, 1, 2, 0, 0, 0}; };
  const F6 cross = [](double u, double v) { return std::array<double, 6>{u * u - v * v, 2 * u, -2 * v, 2, 0, -2}; };
  const F6 none = [](double u, double v) { return std::array<double, 6>{u * u + v * v + 1, 2 * u, 2 * v, 2, 0, 2}; };
  // u + 2v = 0.3 crosses [-1, 1]^2 from v = 0.65 at u = -1 to v = -0.35 at u = 1.
  const double lineLength = std::hypot(2.0, 1.0);
  const Case cases[] = {
      {"unit circle",
       circle,
       -2,
       2,
       -2,
       2,
       {},
       1,
       1,
       2 * kPi,
       [](double u, double v) { return std::fabs(std::hypot(u, v) - 1); }},
      {"unit circle at posTol 1e-7", circle, -2, 2, -2, 2, fine, 1, 1, 2 * kPi,
       [](double u, double v) { return std::fabs(std::hypot(u, v) - 1); }},
      {"ellipse cut by the rectangle: two arcs edge to edge",
       ellipse,
       -1,
       1,
       -2,
       2,
       {},
       2,
       0,
       2 * arc,
       firstOrder(ellipse)},
      {"Cassini oval, one loop", Cassini(1, 1.2), -2, 2, -2, 2, {}, 1, 1, 0, firstOrder(Cassini(1, 1.2))},
      {"Cassini ovals, two loops", Cassini(1, 0.9), -2, 2, -2, 2, {}, 2, 2, 0, firstOrder(Cassini(1, 0.9))},
      {"lemniscate: both lobes through the crossing",
       Cassini(1, 1),
       -2,
       2,
       -2,
       2,
       {},
       -1,
       -1,
       2 * kVarpi * std::sqrt(2.0),
       firstOrder(Cassini(1, 1))},
      {"sin u sin v = 1/2 over two periods each way: 8 loops",
       sines,
       0,
       4 * kPi,
       0,
       4 * kPi,
       {},
       8,
       8,
       0,
       firstOrder(sines)},
      {"loop of radius 0.01 at minFeature 0.005", tiny, 0, 1, 0, 1, small, 1, 1, 2 * kPi * 0.01,
       [](double u, double v) { return std::fabs(std::hypot(u - 0.3, v - 0.6) - 0.01); }},
      {"a straight line across",
       line,
       -1,
       1,
       -1,
       1,
       {},
       1,
       0,
       lineLength,
       [](double u, double v) { return std::fabs(u + 2 * v - 0.3) / std::sqrt(5.0); }},
      {"two lines crossing: each through the crossing",
       cross,
       -1,
       1.3,
       -1.2,
       1,
       {},
       2,
       0,
       2 * std::sqrt(2.0) + std::sqrt(2.0) + 1.2 * std::sqrt(2.0),
       [](double u, double v) { return std::fabs(std::fabs(u) - std::fabs(v)) / std::sqrt(2.0); }},
      // (u + 2)^2 = (v + 2)^2: the branch u = v crosses [-3, 3] x [-1, 3], the
      // other one only touches its corner (-3, -1), which is not a curve.
      {"a branch meeting the rectangle at a corner only",
       [](double u, double v) {
         return std::array<double, 6>{(u + 2) * (u + 2) - (v + 2) * (v + 2), 2 * (u + 2), -2 * (v + 2), 2, 0, -2};
       },
       -3,
       3,
       -1,
       3,
       {},
       1,
       0,
       4 * std::sqrt(2.0),
       [](double u, double v) { return std::min(std::fabs(u - v), std::fabs(u + v + 4)) / std::sqrt(2.0); }},
      {"no curve", none, -1, 1, -1, 1, {}, 0, 0, 0, [](double, double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const CurveResult r = orv::TraceCurves(c.f, c.u0, c.u1, c.v0, c.v1, c.options);
    EXPECT_EQ(r.status, CurveStatus::Ok);
    const double diag = std::hypot(c.u1 - c.u0, c.v1 - c.v0);
    const double posTol = c.options.posTol > 0 ? c.options.posTol : 1e-9 * diag;
    int closed = 0;
    double total = 0;
    for (const orv::Curve& k : r.curves) {
      closed += k.closed;
      total += Length(k);
      ASSERT_GE(k.points.size(), 2u);
      for (const orv::CVec2<double>& p : k.points) {
        EXPECT_TRUE(p.x >= c.u0 && p.x <= c.u1 && p.y >= c.v0 && p.y <= c.v1);
        const double d = c.dist(p.x, p.y);
        EXPECT_TRUE(d <= posTol) << "(" << p.x << ", " << p.y << ") is " << d << " off the curve";
      }
      if (!k.closed) {
        // An open curve runs edge to edge.
        for (const orv::CVec2<double>* e : {&k.points.front(), &k.points.back()}) {
          const double m = std::min({e->x - c.u0, c.u1 - e->x, e->y - c.v0, c.v1 - e->y});
          EXPECT_LE(m, 1e-6 * diag) << "an end at (" << e->x << ", " << e->y << ") inside the rectangle";
        }
      }
    }
    if (c.curves >= 0) {
      EXPECT_EQ(static_cast<int>(r.curves.size()), c.curves);
      EXPECT_EQ(closed, c.closed);
    } else {
      // The lemniscate: both lobes, as two closed curves or one figure eight.
      EXPECT_TRUE(r.curves.size() == 1 || r.curves.size() == 2) << r.curves.size();
      EXPECT_EQ(closed, static_cast<int>(r.curves.size()));
    }
    // A polyline is shorter than its curve, by its chords' sagitta (the
    // tracer turns the tangent by at most pi/12 per step: under 0.3 %), up
    // to its points' own distance from the curve (posTol each end).
    if (c.length > 0) {
      EXPECT_LE(total, c.length + 4 * posTol * static_cast<double>(r.curves.size()));
      EXPECT_GE(total, c.length * 0.99);
    }
  }
}

// f written once, generically: evaluated on orv::Dual2, it gives the same
// curves as its hand-written derivatives.
TEST(TraceCurves, GenericCallableOnDual2) {
  auto cassini = [](auto u, auto v) {
    const auto r2 = u * u + v * v;
    return r2 * r2 - 2 * (u * u - v * v) - (0.9 * 0.9 * 0.9 * 0.9 - 1);
  };
  auto sines = [](auto u, auto v) {
    using std::sin;
    return sin(u) * sin(v) - 0.5;
  };
  struct Pair {
    const char* label;
    CurveResult generic, explicitForm;
    double u0, u1, v0, v1;
  };
  const Pair pairs[] = {
      {"Cassini, two loops", orv::TraceCurves(cassini, -2.0, 2.0, -2.0, 2.0),
       orv::TraceCurves(Cassini(1, 0.9), -2.0, 2.0, -2.0, 2.0), -2, 2, -2, 2},
      {"sin u sin v = 1/2", orv::TraceCurves(sines, 0.0, 4 * kPi, 0.0, 4 * kPi),
       orv::TraceCurves(
           [](double u, double v) {
             return std::array<double, 6>{std::sin(u) * std::sin(v) - 0.5, std::cos(u) * std::sin(v),
                                          std::sin(u) * std::cos(v),       -std::sin(u) * std::sin(v),
                                          std::cos(u) * std::cos(v),       -std::sin(u) * std::sin(v)};
           },
           0.0, 4 * kPi, 0.0, 4 * kPi),
       0, 4 * kPi, 0, 4 * kPi},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(p.generic.status, CurveStatus::Ok);
    ASSERT_EQ(p.generic.curves.size(), p.explicitForm.curves.size());
    for (size_t i = 0; i < p.generic.curves.size(); ++i) {
      EXPECT_EQ(p.generic.curves[i].closed, p.explicitForm.curves[i].closed);
      EXPECT_NEAR(Length(p.generic.curves[i]), Length(p.explicitForm.curves[i]), 1e-6);
    }
  }
}

// The tracer's fixed lengths are relative to the rectangle: a circle in a
// rectangle of any size comes back the same way.
TEST(TraceCurves, ScaleDoesNotMatter) {
  for (double r : {1e-6, 1e-3, 1e4, 1e8}) {
    SCOPED_TRACE(r);
    auto circle = [r](double u, double v) {
      return std::array<double, 6>{u * u + v * v - r * r, 2 * u, 2 * v, 2, 0, 2};
    };
    const CurveResult res = orv::TraceCurves(circle, -2 * r, 2 * r, -2 * r, 2 * r);
    EXPECT_EQ(res.status, CurveStatus::Ok);
    ASSERT_EQ(res.curves.size(), 1u);
    EXPECT_TRUE(res.curves[0].closed);
    const double posTol = 1e-9 * std::hypot(4 * r, 4 * r);
    for (const orv::CVec2<double>& p : res.curves[0].points) EXPECT_LE(std::fabs(std::hypot(p.x, p.y) - r), posTol);
    EXPECT_GE(Length(res.curves[0]), 0.99 * 2 * kPi * r);
  }
}

TEST(TraceCurves, InvalidInputEvaluatesNothing) {
  long calls = 0;
  auto f = [&calls](double u, double v) {
    ++calls;
    return std::array<double, 6>{u * u + v * v - 1, 2 * u, 2 * v, 2, 0, 2};
  };
  const double nan = std::nan(""), inf = INFINITY;
  CurveOptions neg, nanTol, infTol, feature, budget;
  neg.posTol = -1;
  nanTol.valTol = nan;
  infTol.posTol = inf;
  feature.minFeature = -0.1;
  budget.maxEvaluations = 0;
  struct Bad {
    const char* label;
    double u0, u1, v0, v1;
    CurveOptions o;
  };
  const Bad cases[] = {
      {"reversed u", 1, -1, -1, 1, {}},          {"empty v", -1, 1, 1, 1, {}},
      {"NaN bound", nan, 1, -1, 1, {}},          {"infinite bound", -1, inf, -1, 1, {}},
      {"negative posTol", -1, 1, -1, 1, neg},    {"NaN valTol", -1, 1, -1, 1, nanTol},
      {"infinite posTol", -1, 1, -1, 1, infTol}, {"negative minFeature", -1, 1, -1, 1, feature},
      {"budget 0", -1, 1, -1, 1, budget},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.label);
    const CurveResult r = orv::TraceCurves(f, c.u0, c.u1, c.v0, c.v1, c.o);
    EXPECT_EQ(r.status, CurveStatus::InvalidInput);
    EXPECT_TRUE(r.curves.empty());
    EXPECT_EQ(r.evaluations, 0);
  }
  EXPECT_EQ(calls, 0);
}

TEST(TraceCurves, BudgetAndThrowsStopCleanly) {
  long calls = 0;
  auto f = [&calls](double u, double v) {
    ++calls;
    return Cassini(1, 0.9)(u, v);
  };
  const long full = orv::TraceCurves(f, -2.0, 2.0, -2.0, 2.0).evaluations;
  for (long budget : {1L, full / 2, full - 1}) {
    SCOPED_TRACE(budget);
    CurveOptions o;
    o.maxEvaluations = budget;
    calls = 0;
    const CurveResult r = orv::TraceCurves(f, -2.0, 2.0, -2.0, 2.0, o);
    EXPECT_EQ(r.status, CurveStatus::BudgetExhausted);
    EXPECT_LE(r.evaluations, budget);
    EXPECT_EQ(r.evaluations, calls);
  }
  // A callable that throws: Aborted, no call after the throw, what was
  // traced before kept.
  for (long throwAt : {1L, full / 2}) {
    SCOPED_TRACE(throwAt);
    long n = 0, after = 0;
    bool thrown = false;
    auto g = [&](double u, double v) {
      if (thrown) ++after;
      if (++n == throwAt) {
        thrown = true;
        throw std::runtime_error("host failure");
      }
      return Cassini(1, 0.9)(u, v);
    };
    const CurveResult r = orv::TraceCurves(g, -2.0, 2.0, -2.0, 2.0);
    EXPECT_EQ(r.status, CurveStatus::Aborted);
    EXPECT_EQ(after, 0);
  }
}

}  // namespace
