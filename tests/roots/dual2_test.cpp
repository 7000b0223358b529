// The two-variable dual number's rules against partial derivatives worked
// out by hand, against orv::Dual on functions of one variable, and under the
// exchange of the two variables.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "orv/dual.h"
#include "orv/dual2.h"

namespace {

using orv::Dual;
using orv::Dual2;

// f and its partials f_u, f_v, f_uu, f_uv, f_vv.
struct Want {
  double v, du, dv, duu, duv, dvv;
};

struct Case {
  const char* label;
  std::function<Dual2(Dual2, Dual2)> f;   // the rules under test, on U(u) and V(v)
  std::function<Want(double, double)> w;  // analytic value and partials
  double pts[3][2];                       // (u, v) inside the domain
};

// Relative agreement (NaN never agrees).
bool Close(double got, double want) {
  const double tol = 1e-13 * std::max(1.0, std::fabs(want));
  const double u = got - want;
  return tol >= u && u >= -tol;
}

// Bit-for-bit equality (so -0.0 differs from 0.0 and a NaN equals itself).
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const double kLn2 = std::log(2.0);

const Case kCases[] = {
    // s = u^2 + v: f_u = u / sqrt s, f_uu = v / s^1.5, f_uv = -u / (2 s^1.5).
    {"sqrt(u^2 + v)",
     [](Dual2 u, Dual2 v) { return sqrt(u * u + v); },
     [](double u, double v) {
       const double s = u * u + v, r = std::sqrt(s), r3 = s * r;
       return Want{r, u / r, 0.5 / r, v / r3, -u / (2 * r3), -0.25 / r3};
     },
     {{0.5, 0.3}, {-1.2, 2.0}, {2.0, -1.5}}},
    // (u v)^(1/3) = cbrt(u) cbrt(v), term by term.
    {"cbrt(u v)",
     [](Dual2 u, Dual2 v) { return cbrt(u * v); },
     [](double u, double v) {
       const double a = std::cbrt(u), b = std::cbrt(v);
       return Want{a * b,
                   b / (3 * a * a),
                   a / (3 * b * b),
                   -2 * b / (9 * std::pow(a, 5)),
                   1 / (9 * a * a * b * b),
                   -2 * a / (9 * std::pow(b, 5))};
     },
     {{0.5, 3.0}, {-2.0, 0.7}, {4.0, -1.1}}},
    {"exp(u) / (1 + v^2)",
     [](Dual2 u, Dual2 v) { return exp(u) / (1 + v * v); },
     [](double u, double v) {
       const double e = std::exp(u), q = 1 + v * v, f = e / q, fv = -2 * v * e / (q * q);
       return Want{f, f, fv, f, fv, e * (6 * v * v - 2) / (q * q * q)};
     },
     {{-1.0, 0.2}, {0.3, -1.5}, {1.5, 0.9}}},
    {"log(u^2 + v^2)",
     [](Dual2 u, Dual2 v) { return log(u * u + v * v); },
     [](double u, double v) {
       const double r2 = u * u + v * v, q = r2 * r2;
       return Want{std::log(r2),           2 * u / r2, 2 * v / r2, 2 * (v * v - u * u) / q, -4 * u * v / q,
                   2 * (u * u - v * v) / q};
     },
     {{0.3, 0.4}, {-1.0, 2.0}, {3.0, -0.5}}},
    {"pow(u, 2.5) v",
     [](Dual2 u, Dual2 v) { return pow(u, 2.5) * v; },
     [](double u, double v) {
       return Want{std::pow(u, 2.5) * v,    2.5 * std::pow(u, 1.5) * v, std::pow(u, 2.5),
                   3.75 * std::sqrt(u) * v, 2.5 * std::pow(u, 1.5),     0.0};
     },
     {{0.3, 2.0}, {1.0, -0.5}, {2.2, 1.3}}},
    {"pow(u - v, 3) through a negative base",
     [](Dual2 u, Dual2 v) { return pow(u - v, 3); },
     [](double u, double v) {
       const double d = u - v;
       return Want{d * d * d, 3 * d * d, -3 * d * d, 6 * d, -6 * d, 6 * d};
     },
     {{-1.3, 0.5}, {0.4, 0.4}, {0.8, -1.0}}},
    {"pow(2, u v)",
     [](Dual2 u, Dual2 v) { return pow(2.0, u * v); },
     [](double u, double v) {
       const double f = std::pow(2.0, u * v), l = kLn2;
       return Want{f, l * v * f, l * u * f, l * l * v * v * f, f * (l + l * l * u * v), l * l * u * u * f};
     },
     {{-1.0, 0.5}, {0.5, 3.0}, {2.0, -1.2}}},
    // u^v: f_u = v u^(v-1), f_v = u^v ln u, f_uv = u^(v-1) (1 + v ln u).
    {"pow(u, v)",
     [](Dual2 u, Dual2 v) { return pow(u, v); },
     [](double u, double v) {
       const double f = std::pow(u, v), l = std::log(u);
       return Want{
           f,        v * std::pow(u, v - 1), f * l, v * (v - 1) * std::pow(u, v - 2), std::pow(u, v - 1) * (1 + v * l),
           f * l * l};
     },
     {{0.4, 1.5}, {1.0, -0.7}, {2.5, 2.0}}},
    {"sin(u v)",
     [](Dual2 u, Dual2 v) { return sin(u * v); },
     [](double u, double v) {
       const double s = std::sin(u * v), c = std::cos(u * v);
       return Want{s, v * c, u * c, -v * v * s, c - u * v * s, -u * u * s};
     },
     {{-0.7, 1.1}, {0.4, -2.0}, {1.9, 0.6}}},
    {"cos(u + 2v)",
     [](Dual2 u, Dual2 v) { return cos(u + 2 * v); },
     [](double u, double v) {
       const double s = std::sin(u + 2 * v), c = std::cos(u + 2 * v);
       return Want{c, -s, -2 * s, -c, -2 * c, -4 * c};
     },
     {{-0.7, 0.3}, {0.4, -1.0}, {1.9, 0.5}}},
    {"tan(u - v)",
     [](Dual2 u, Dual2 v) { return tan(u - v); },
     [](double u, double v) {
       const double t = std::tan(u - v), s2 = 1 / (std::cos(u - v) * std::cos(u - v)), h = 2 * t * s2;
       return Want{t, s2, -s2, h, -h, h};
     },
     {{-1.0, 0.2}, {0.1, 0.0}, {1.0, 0.3}}},
    // w = u v: the mixed partial of asin w is 1 / (1 - w^2)^1.5.
    {"asin(u v)",
     [](Dual2 u, Dual2 v) { return asin(u * v); },
     [](double u, double v) {
       const double w = u * v, s = 1 - w * w, g1 = 1 / std::sqrt(s), g3 = 1 / std::pow(s, 1.5);
       return Want{std::asin(w), v * g1, u * g1, v * v * w * g3, g3, u * u * w * g3};
     },
     {{-1.9, 0.5}, {0.3, 1.2}, {1.2, -0.6}}},
    {"acos(u v)",
     [](Dual2 u, Dual2 v) { return acos(u * v); },
     [](double u, double v) {
       const double w = u * v, s = 1 - w * w, g1 = 1 / std::sqrt(s), g3 = 1 / std::pow(s, 1.5);
       return Want{std::acos(w), -v * g1, -u * g1, -v * v * w * g3, -g3, -u * u * w * g3};
     },
     {{-1.9, 0.5}, {0.3, 1.2}, {1.2, -0.6}}},
    // The polar angle: theta_u = -v / r2, theta_v = u / r2, theta_uv = (v^2 - u^2) / r2^2.
    {"atan(v / u)",
     [](Dual2 u, Dual2 v) { return atan(v / u); },
     [](double u, double v) {
       const double r2 = u * u + v * v, q = r2 * r2;
       return Want{std::atan(v / u), -v / r2, u / r2, 2 * u * v / q, (v * v - u * u) / q, -2 * u * v / q};
     },
     {{0.5, -3.0}, {1.0, 0.2}, {3.0, 1.1}}},
    {"atan2(v, u) in every quadrant",
     [](Dual2 u, Dual2 v) { return atan2(v, u); },
     [](double u, double v) {
       const double r2 = u * u + v * v, q = r2 * r2;
       return Want{std::atan2(v, u), -v / r2, u / r2, 2 * u * v / q, (v * v - u * u) / q, -2 * u * v / q};
     },
     {{0.5, -3.0}, {-1.0, 0.2}, {-3.0, -1.1}}},
    {"atan2(sin(u v), cos(u v)) = u v",
     [](Dual2 u, Dual2 v) { return atan2(sin(u * v), cos(u * v)); },
     [](double u, double v) { return Want{u * v, v, u, 0.0, 1.0, 0.0}; },
     {{-2.5, 0.7}, {0.3, 1.0}, {1.9, 1.5}}},
    // atan2(v, 2) = atan(v / 2) and atan2(1, u) = pi/2 - atan u (u > 0).
    {"atan2(v, 2) + atan2(1, u)",
     [](Dual2 u, Dual2 v) { return atan2(v, 2.0) + atan2(1.0, u); },
     [](double u, double v) {
       const double a = 1 + u * u, b = 4 + v * v;
       return Want{std::atan(v / 2) + std::atan2(1.0, u), -1 / a, 2 / b, 2 * u / (a * a), 0.0, -4 * v / (b * b)};
     },
     {{0.2, -3.0}, {1.1, 0.2}, {3.0, 1.1}}},
    {"sinh(u) cosh(v)",
     [](Dual2 u, Dual2 v) { return sinh(u) * cosh(v); },
     [](double u, double v) {
       const double su = std::sinh(u), cu = std::cosh(u), sv = std::sinh(v), cv = std::cosh(v);
       return Want{su * cv, cu * cv, su * sv, su * cv, cu * sv, su * cv};
     },
     {{-2.0, 0.5}, {0.1, -1.0}, {1.5, 1.2}}},
    {"tanh(2u - v)",
     [](Dual2 u, Dual2 v) { return tanh(2 * u - v); },
     [](double u, double v) {
       const double t = std::tanh(2 * u - v), c = std::cosh(2 * u - v), s2 = 1 / (c * c), h = -2 * t * s2;
       return Want{t, 2 * s2, -s2, 4 * h, -2 * h, h};
     },
     {{-1.0, 0.3}, {0.1, 0.1}, {0.7, -0.2}}},
    {"abs(u - v)",
     [](Dual2 u, Dual2 v) { return abs(u - v); },
     [](double u, double v) {
       const double s = u < v ? -1.0 : 1.0;
       return Want{std::fabs(u - v), s, -s, 0.0, 0.0, 0.0};
     },
     {{-0.5, 0.5}, {0.9, 0.2}, {2.0, 3.0}}},
    {"fabs(u v - 1)",
     [](Dual2 u, Dual2 v) { return fabs(u * v - 1); },
     [](double u, double v) {
       const double s = u * v < 1 ? -1.0 : 1.0;
       return Want{std::fabs(u * v - 1), s * v, s * u, 0.0, s, 0.0};
     },
     {{-0.5, 2.0}, {0.9, 0.5}, {2.0, 3.0}}},
    {"hypot(u, v)",
     [](Dual2 u, Dual2 v) { return hypot(u, v); },
     [](double u, double v) {
       const double h = std::sqrt(u * u + v * v), h3 = h * h * h;
       return Want{h, u / h, v / h, v * v / h3, -u * v / h3, u * u / h3};
     },
     {{-1.0, 0.5}, {0.5, -2.0}, {3.0, 4.0}}},
    {"hypot(u, 2) + hypot(3, v)",
     [](Dual2 u, Dual2 v) { return hypot(u, 2.0) + hypot(3.0, v); },
     [](double u, double v) {
       const double a = u * u + 4, b = 9 + v * v;
       return Want{std::sqrt(a) + std::sqrt(b), u / std::sqrt(a), v / std::sqrt(b), 4 / std::pow(a, 1.5), 0.0,
                   9 / std::pow(b, 1.5)};
     },
     {{-1.0, 0.5}, {0.5, -2.0}, {3.0, 4.0}}},
    {"min(u v, u)",
     [](Dual2 u, Dual2 v) { return min(u * v, u); },
     [](double u, double v) { return u * v < u ? Want{u * v, v, u, 0.0, 1.0, 0.0} : Want{u, 1.0, 0.0, 0.0, 0.0, 0.0}; },
     {{-0.5, 0.5}, {0.5, 0.5}, {2.0, 1.5}}},
    {"max(u v, u)",
     [](Dual2 u, Dual2 v) { return max(u * v, u); },
     [](double u, double v) { return u * v > u ? Want{u * v, v, u, 0.0, 1.0, 0.0} : Want{u, 1.0, 0.0, 0.0, 0.0, 0.0}; },
     {{-0.5, 0.5}, {0.5, 0.5}, {2.0, 1.5}}},
    {"min(u, 1) + max(0, v)",
     [](Dual2 u, Dual2 v) { return min(u, 1.0) + max(0.0, v); },
     [](double u, double v) {
       return Want{std::min(u, 1.0) + std::max(0.0, v), u < 1 ? 1.0 : 0.0, v > 0 ? 1.0 : 0.0, 0.0, 0.0, 0.0};
     },
     {{-0.5, 0.5}, {0.5, -0.5}, {2.0, 1.5}}},
    // s = u + v: f = u v / s, f_u = v^2 / s^2, f_uu = -2 v^2 / s^3, f_uv = 2 u v / s^3.
    {"u v / (u + v)",
     [](Dual2 u, Dual2 v) { return u * v / (u + v); },
     [](double u, double v) {
       const double s = u + v, s2 = s * s, s3 = s2 * s;
       return Want{u * v / s, v * v / s2, u * u / s2, -2 * v * v / s3, 2 * u * v / s3, -2 * u * u / s3};
     },
     {{0.3, 1.0}, {-2.0, 0.5}, {4.0, 1.5}}},
    {"quotients with constants",
     [](Dual2 u, Dual2 v) { return 2 * (3 - u) / (v + 2) + 1 / u; },
     [](double u, double v) {
       const double b = v + 2;
       return Want{2 * (3 - u) / b + 1 / u, -2 / b - 1 / (u * u), -2 * (3 - u) / (b * b),
                   2 / (u * u * u),         2 / (b * b),          4 * (3 - u) / (b * b * b)};
     },
     {{0.3, 1.0}, {1.0, -0.5}, {4.0, 3.0}}},
    {"integers on either side",
     [](Dual2 u, Dual2 v) { return u * u * v - 2 * u + 5 - v / 4 + (1 - u) * 3 + 2 * v; },
     [](double u, double v) {
       return Want{u * u * v - 2 * u + 5 - v / 4 + (1 - u) * 3 + 2 * v, 2 * u * v - 5, u * u + 1.75, 2 * v, 2 * u, 0.0};
     },
     {{-1.0, 0.5}, {0.0, 0.0}, {2.0, -3.0}}},
    {"unary minus and compound assignment",
     [](Dual2 u, Dual2 v) {
       Dual2 y = -u;
       y *= v;      // -u v
       y += 3;      // 3 - u v
       y /= u;      // 3/u - v
       y -= 2 * v;  // 3/u - 3v
       y += u;      // 3/u - 3v + u
       y -= 1;
       y *= 4;
       y /= 2;
       return +y;  // 6/u - 6v + 2u - 2
     },
     [](double u, double v) {
       return Want{6 / u - 6 * v + 2 * u - 2, -6 / (u * u) + 2, -6.0, 12 / (u * u * u), 0.0, 0.0};
     },
     {{-2.0, 1.0}, {0.5, -0.5}, {3.0, 2.0}}},
};

TEST(Dual2, EveryRuleMatchesAnalyticPartials) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const auto& p : c.pts) {
      SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ")");
      const Dual2 r = c.f(Dual2::U(p[0]), Dual2::V(p[1]));
      const Want w = c.w(p[0], p[1]);
      EXPECT_TRUE(Close(r.v, w.v)) << r.v << " vs " << w.v;
      EXPECT_TRUE(Close(r.du, w.du)) << r.du << " vs " << w.du;
      EXPECT_TRUE(Close(r.dv, w.dv)) << r.dv << " vs " << w.dv;
      EXPECT_TRUE(Close(r.duu, w.duu)) << r.duu << " vs " << w.duu;
      EXPECT_TRUE(Close(r.duv, w.duv)) << r.duv << " vs " << w.duv;
      EXPECT_TRUE(Close(r.dvv, w.dvv)) << r.dvv << " vs " << w.dvv;
    }
  }
}

// Calling v "u" and u "v" must give the same numbers with the partials
// swapped, bit for bit: no rule favours one variable.
TEST(Dual2, ExchangingTheVariablesSwapsThePartialsExactly) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const auto& p : c.pts) {
      SCOPED_TRACE(testing::Message() << "(" << p[0] << ", " << p[1] << ")");
      const Dual2 a = c.f(Dual2::U(p[0]), Dual2::V(p[1]));
      const Dual2 b = c.f(Dual2::V(p[0]), Dual2::U(p[1]));
      EXPECT_TRUE(Same(a.v, b.v));
      EXPECT_TRUE(Same(a.du, b.dv)) << a.du << " vs " << b.dv;
      EXPECT_TRUE(Same(a.dv, b.du)) << a.dv << " vs " << b.du;
      EXPECT_TRUE(Same(a.duu, b.dvv)) << a.duu << " vs " << b.dvv;
      EXPECT_TRUE(Same(a.duv, b.duv)) << a.duv << " vs " << b.duv;
      EXPECT_TRUE(Same(a.dvv, b.duu)) << a.dvv << " vs " << b.duu;
    }
  }
}

// A body of one variable on Dual2::U (or V) is orv::Dual's computation,
// operation for operation, and the other variable's partials stay zero. A
// reordered sum or product changes the last bit only now and then, so each
// body runs on 201 points and on inner functions with nontrivial first and
// second derivatives (a product of two such factors, a chain through them).
template <class F>
void ExpectAsDual(const char* label, F f, double lo, double hi) {
  SCOPED_TRACE(label);
  const int n = 200;
  for (int i = 0; i <= n; ++i) {
    const double x = lo + (hi - lo) * i / n;
    SCOPED_TRACE(x);
    const Dual d = f(Dual::Variable(x));
    const Dual2 ru = f(Dual2::U(x));
    EXPECT_TRUE(Same(ru.v, d.v) && Same(ru.du, d.d) && Same(ru.duu, d.dd))
        << ru.v << " " << ru.du << " " << ru.duu << " vs " << d.v << " " << d.d << " " << d.dd;
    EXPECT_TRUE(ru.dv == 0.0 && ru.duv == 0.0 && ru.dvv == 0.0) << ru.dv << " " << ru.duv << " " << ru.dvv;
    const Dual2 rv = f(Dual2::V(x));
    EXPECT_TRUE(Same(rv.v, d.v) && Same(rv.dv, d.d) && Same(rv.dvv, d.dd))
        << rv.v << " " << rv.dv << " " << rv.dvv << " vs " << d.v << " " << d.d << " " << d.dd;
    EXPECT_TRUE(rv.du == 0.0 && rv.duv == 0.0 && rv.duu == 0.0) << rv.du << " " << rv.duv << " " << rv.duu;
  }
}

// sin(1.3 x) e^(x/4): a factor whose value, slope and curvature are all
// generic numbers.
template <class T>
T Wobble(T x) {
  using std::exp;
  using std::sin;
  return sin(1.3 * x) * exp(x / 4);
}

TEST(Dual2, OneVariableBodiesAgreeWithDualBitForBit) {
  ExpectAsDual(
      "roots, exp and log",
      [](auto x) {
        using std::cbrt;
        using std::exp;
        using std::log;
        using std::sqrt;
        const auto a = Wobble(x) + 3;  // above 0.5 on [0.3, 4]
        return sqrt(a) * cbrt(a - 1.5) + exp(-a / 3) * Wobble(x) - log(a * a + 1) / (x + 1) + 1 / a;
      },
      0.3, 4.0);
  ExpectAsDual(
      "powers",
      [](auto x) {
        using std::pow;
        const auto a = Wobble(x) + 3;
        return pow(a, 2.5) - pow(2.0, a) + pow(a, a) + pow(a - 2, 3) * pow(a, decltype(x)(1.5)) + pow(a, x) -
               pow(a, 1.0) * pow(a, 2.0);
      },
      0.3, 4.0);
  ExpectAsDual(
      "trigonometric and inverses",
      [](auto x) {
        using std::acos;
        using std::asin;
        using std::atan;
        using std::cos;
        using std::sin;
        using std::tan;
        const auto a = Wobble(x) / 2;  // |a| < 0.7
        return sin(a * x) * cos(3 * a) + tan(a) - asin(a) * acos(a / 2) + atan(a) / (2 + x);
      },
      -1.2, 1.0);
  ExpectAsDual(
      "atan2 and hypot",
      [](auto x) {
        using std::atan2;
        using std::cos;
        using std::hypot;
        const auto a = Wobble(x), b = cos(x) + 2;
        return atan2(a, b) + atan2(a, 2.0) - atan2(1.0, b) * hypot(a, 2.0) + hypot(3.0, a * b) +
               hypot(a, b) * atan2(a * a, x + 3);
      },
      -2.0, 3.0);
  // Two varying operands, each rule on its own so that no larger sum
  // absorbs a last-bit difference.
  ExpectAsDual(
      "a b", [](auto x) { return Wobble(x) * Wobble(x + 1); }, -2.0, 3.0);
  ExpectAsDual(
      "a / b", [](auto x) { return Wobble(x) / (Wobble(x + 1) + 2); }, -2.0, 3.0);
  ExpectAsDual(
      "atan2(a, b)",
      [](auto x) {
        using std::atan2;
        return atan2(Wobble(x), Wobble(x + 1));
      },
      -2.0, 3.0);
  ExpectAsDual(
      "hypot(a, b)",
      [](auto x) {
        using std::hypot;
        return hypot(Wobble(x), Wobble(x + 1));
      },
      -2.0, 3.0);
  ExpectAsDual(
      "pow(a, b)",
      [](auto x) {
        using std::pow;
        return pow(Wobble(x) + 3, Wobble(x + 1));
      },
      -2.0, 3.0);
  ExpectAsDual(
      "hyperbolic",
      [](auto x) {
        using std::cosh;
        using std::sinh;
        using std::tanh;
        const auto a = Wobble(x);
        return sinh(a) * cosh(a / 2) - tanh(2 * a) / (x + 3);
      },
      -2.0, 1.5);
  ExpectAsDual(
      "abs, min, max and arithmetic",
      [](auto x) {
        using std::abs;
        using std::fabs;
        using std::max;
        using std::min;
        const auto a = Wobble(x);
        auto y = -a;
        y *= a;
        y += 3;
        y /= a + 2;
        y -= 2 * a;
        y += x;
        y -= 0.5;
        y *= 1.7;
        y /= 3;
        return abs(a - 0.2) + fabs(a * a - 0.3) * min(a * x, a) - max(a, x / 2) + max(0.1, a) / min(a + 3, x + 2) +
               2 * (3 - a) / (a + 2) + 1 / (a + 2) + y;
      },
      -0.5, 2.0);
}

TEST(Dual2, ComparisonsLookAtValuesOnly) {
  const Dual2 a(1.0, 5.0, 7.0, 1.0, 2.0, 3.0), b(1.0, -2.0, 0.0, 0.0, 0.0, 0.0), c = Dual2::V(2.0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a < c && c > a && a <= b && b >= a);
  EXPECT_TRUE(a < 2 && 2 > a && a <= 1.0 && 1 >= a && a == 1 && 0 != a && 0 < a && 3 >= c && c != 0.5);
}

// The documented idiom: one generic body for double and Dual2.
TEST(Dual2, UsingStdIdiomServesDoubleAndDual2) {
  auto f = [](auto u, auto v) {
    using std::exp;
    using std::max;
    using std::sin;
    return max(exp(-u) * sin(3 * v), u - 10);
  };
  static_assert(std::is_same_v<decltype(f(1.0, 2.0)), double>, "double in, double out");
  static_assert(std::is_same_v<decltype(f(Dual2(1.0), Dual2(2.0))), Dual2>, "Dual2 in, Dual2 out");
  const double u = 0.7, v = -0.4;
  const Dual2 r = f(Dual2::U(u), Dual2::V(v));
  EXPECT_EQ(r.v, f(u, v));
  // e^-u sin 3v: f_u = -f, f_v = 3 e^-u cos 3v, f_uu = f, f_uv = -f_v, f_vv = -9 f.
  const double e = std::exp(-u), fv = 3 * e * std::cos(3 * v), fval = e * std::sin(3 * v);
  EXPECT_TRUE(Close(r.du, -fval));
  EXPECT_TRUE(Close(r.dv, fv));
  EXPECT_TRUE(Close(r.duu, fval));
  EXPECT_TRUE(Close(r.duv, -fv));
  EXPECT_TRUE(Close(r.dvv, -9 * fval));
}

TEST(Dual2, ConstantsAndVariables) {
  constexpr Dual2 c = 4;  // integer to Dual2
  static_assert(c.v == 4.0 && c.du == 0.0 && c.dv == 0.0 && c.duu == 0.0 && c.duv == 0.0 && c.dvv == 0.0, "");
  constexpr Dual2 u = Dual2::U(1.5), v = Dual2::V(-2.0);
  static_assert(u.v == 1.5 && u.du == 1.0 && u.dv == 0.0 && u.duu == 0.0 && u.duv == 0.0 && u.dvv == 0.0, "");
  static_assert(v.v == -2.0 && v.du == 0.0 && v.dv == 1.0 && v.duu == 0.0 && v.duv == 0.0 && v.dvv == 0.0, "");
  const Dual2 d;  // default: the constant 0
  EXPECT_TRUE(d.v == 0.0 && d.du == 0.0 && d.dv == 0.0 && d.duu == 0.0 && d.duv == 0.0 && d.dvv == 0.0);
}

bool IsNotFinite(double x) { return !std::isfinite(x); }

// The documented values at the points where a rule is not differentiable.
TEST(Dual2, ConventionsAtNonDifferentiablePoints) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Kink {
    const char* label;
    Dual2 got;
    Want want;
  };
  const Kink kinks[] = {
      // abs(0) takes the right-hand side: the argument's own derivatives.
      {"abs(u - v) at u = v", abs(Dual2::U(0.5) - Dual2::V(0.5)), {0.0, 1.0, -1.0, 0.0, 0.0, 0.0}},
      {"fabs(u v) at u = 0", fabs(Dual2::U(0.0) * Dual2::V(3.0)), {0.0, 3.0, 0.0, 0.0, 1.0, 0.0}},
      // A tie gives the first argument.
      {"min(u, v) at a tie", min(Dual2::U(2.0), Dual2::V(2.0)), {2.0, 1.0, 0.0, 0.0, 0.0, 0.0}},
      {"max(v, u) at a tie", max(Dual2::V(2.0), Dual2::U(2.0)), {2.0, 0.0, 1.0, 0.0, 0.0, 0.0}},
      {"min(u, 1.0) at a tie", min(Dual2::U(1.0), 1.0), {1.0, 1.0, 0.0, 0.0, 0.0, 0.0}},
      {"max(1.0, u) at a tie", max(1.0, Dual2::U(1.0)), {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      // Powers at a zero base are taken directly.
      {"pow(u, 2) at 0", pow(Dual2::U(0.0), 2.0), {0.0, 0.0, 0.0, 2.0, 0.0, 0.0}},
      {"pow(u v, 2) at u = 0", pow(Dual2::U(0.0) * Dual2::V(3.0), 2.0), {0.0, 0.0, 0.0, 18.0, 0.0, 0.0}},
      {"pow(u, 1) at 0", pow(Dual2::U(0.0), 1.0), {0.0, 1.0, 0.0, 0.0, 0.0, 0.0}},
      {"pow(u, 0) at 0", pow(Dual2::U(0.0), 0.0), {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      // A constant Dual2 exponent is the double one: any base.
      {"pow(u, Dual2(3)) at u = -2", pow(Dual2::U(-2.0), Dual2(3.0)), {-8.0, 12.0, 0.0, -12.0, 0.0, 0.0}},
  };
  for (const Kink& k : kinks) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(k.got.v, k.want.v);
    EXPECT_EQ(k.got.du, k.want.du);
    EXPECT_EQ(k.got.dv, k.want.dv);
    EXPECT_EQ(k.got.duu, k.want.duu);
    EXPECT_EQ(k.got.duv, k.want.duv);
    EXPECT_EQ(k.got.dvv, k.want.dvv);
  }

  // sqrt and cbrt at 0: the slope is infinite and no derivative the slope
  // reaches comes out as a finite (wrong) number.
  const Dual2 s = sqrt(Dual2::U(0.0)), c = cbrt(Dual2::V(0.0));
  EXPECT_EQ(s.v, 0.0);
  EXPECT_EQ(s.du, inf);
  EXPECT_TRUE(IsNotFinite(s.duu));
  EXPECT_TRUE(std::isnan(s.dv));  // inf * 0: unknown, not a false 0
  EXPECT_EQ(c.v, 0.0);
  EXPECT_EQ(c.dv, inf);
  EXPECT_TRUE(IsNotFinite(c.dvv));
  const Dual2 r = sqrt(Dual2::U(0.0) * Dual2::U(0.0) + Dual2::V(0.0) * Dual2::V(0.0));  // the cone at its tip
  EXPECT_EQ(r.v, 0.0);
  EXPECT_TRUE(IsNotFinite(r.du) && IsNotFinite(r.dv) && IsNotFinite(r.duu) && IsNotFinite(r.duv) && IsNotFinite(r.dvv));

  const Dual2 h = hypot(Dual2::U(0.0), Dual2::V(0.0));
  EXPECT_EQ(h.v, 0.0);
  EXPECT_TRUE(IsNotFinite(h.du) && IsNotFinite(h.dv) && IsNotFinite(h.duu) && IsNotFinite(h.duv) && IsNotFinite(h.dvv));

  // A varying exponent needs a positive base: a negative one is NaN, not a
  // number that looks right.
  const Dual2 p = pow(Dual2::U(-2.0), Dual2::V(3.0));
  EXPECT_TRUE(std::isnan(p.dv));
}

}  // namespace
