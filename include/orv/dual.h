#ifndef ORV_DUAL_H
#define ORV_DUAL_H

/// @file
/// `orv::Dual`: a second-order forward-mode dual number. A function written
/// once as a template, `[](auto x) { ... }`, evaluated on a Dual whose
/// derivatives are (1, 0) returns f(x), f'(x) and f''(x) at once, exact up to
/// the rounding of each operation (no step size, no truncation error).
///
/// The idiom: call the elementary functions unqualified after a using
/// declaration, so that the same body works on double and on Dual:
///
///     auto f = [](auto x) { using std::sin; using std::exp; return exp(-x) * sin(3 * x); };
///
/// `sin(x)` then finds std::sin for a double and, by argument-dependent
/// lookup, orv::sin for a Dual. A qualified call `std::sin(x)` does not
/// compile for a Dual (there is no conversion from Dual to double, on
/// purpose: it would silently drop the derivatives).
///
/// Supported: + - * / between Duals and with double or integer operands on
/// either side, unary minus and plus, compound assignment, the comparisons
/// (on the values alone), and sqrt, cbrt, exp, log, pow, sin, cos, tan, asin,
/// acos, atan, atan2, sinh, cosh, tanh, abs (and fabs), hypot, min, max.
///
/// Each rule is the chain rule for g(u): value g(u), first derivative
/// g'(u) u', second g''(u) u'^2 + g'(u) u''. Where g is not differentiable
/// (sqrt and cbrt at 0, abs at 0, min and max at a tie, pow(u, p) at u = 0
/// with p < 2) the derivatives are those the formulas give: infinite or NaN
/// for sqrt and cbrt at 0, the right-hand ones for abs at 0 (abs(0) has slope
/// +1), the first argument's for min and max at a tie. pow with a Dual
/// exponent needs a positive base unless the exponent's derivatives are zero.
///
/// Cost: a few multiplications beyond the double operation; no allocation.
/// Thread-safety: a value type; no shared state.

#include <cmath>

namespace orv {

/// v = f(x), d = f'(x), dd = f''(x).
struct Dual {
  double v;
  double d;
  double dd;

  /// A constant (derivatives zero); implicit, so that doubles and integers
  /// mix with Duals in expressions and returns.
  constexpr Dual(double value = 0.0) : v(value), d(0.0), dd(0.0) {}
  constexpr Dual(double value, double d1, double d2) : v(value), d(d1), dd(d2) {}

  /// The independent variable at x: derivatives 1 and 0.
  static constexpr Dual Variable(double x) { return Dual(x, 1.0, 0.0); }

  Dual& operator+=(const Dual& o) {
    v += o.v;
    d += o.d;
    dd += o.dd;
    return *this;
  }
  Dual& operator-=(const Dual& o) {
    v -= o.v;
    d -= o.d;
    dd -= o.dd;
    return *this;
  }
  Dual& operator*=(const Dual& o);
  Dual& operator/=(const Dual& o);
  Dual& operator+=(double c) {
    v += c;
    return *this;
  }
  Dual& operator-=(double c) {
    v -= c;
    return *this;
  }
  Dual& operator*=(double c) {
    v *= c;
    d *= c;
    dd *= c;
    return *this;
  }
  Dual& operator/=(double c) {
    v /= c;
    d /= c;
    dd /= c;
    return *this;
  }
};

namespace dual_detail {
// g(u) with g' and g'' at u: the chain rule to second order.
inline Dual Chain(const Dual& u, double g, double g1, double g2) {
  return Dual(g, g1 * u.d, g2 * u.d * u.d + g1 * u.dd);
}
}  // namespace dual_detail

inline Dual operator+(const Dual& a) { return a; }
inline Dual operator-(const Dual& a) { return Dual(-a.v, -a.d, -a.dd); }

inline Dual operator+(const Dual& a, const Dual& b) { return Dual(a.v + b.v, a.d + b.d, a.dd + b.dd); }
inline Dual operator+(const Dual& a, double c) { return Dual(a.v + c, a.d, a.dd); }
inline Dual operator+(double c, const Dual& a) { return Dual(c + a.v, a.d, a.dd); }
inline Dual operator-(const Dual& a, const Dual& b) { return Dual(a.v - b.v, a.d - b.d, a.dd - b.dd); }
inline Dual operator-(const Dual& a, double c) { return Dual(a.v - c, a.d, a.dd); }
inline Dual operator-(double c, const Dual& a) { return Dual(c - a.v, -a.d, -a.dd); }

inline Dual operator*(const Dual& a, const Dual& b) {
  return Dual(a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2.0 * (a.d * b.d) + a.v * b.dd);
}
inline Dual operator*(const Dual& a, double c) { return Dual(a.v * c, a.d * c, a.dd * c); }
inline Dual operator*(double c, const Dual& a) { return Dual(c * a.v, c * a.d, c * a.dd); }

// q = a / b: q' = (a' - q b') / b, q'' = (a'' - 2 q' b' - q b'') / b.
inline Dual operator/(const Dual& a, const Dual& b) {
  const double q = a.v / b.v;
  const double q1 = (a.d - q * b.d) / b.v;
  const double q2 = (a.dd - 2.0 * (q1 * b.d) - q * b.dd) / b.v;
  return Dual(q, q1, q2);
}
inline Dual operator/(const Dual& a, double c) { return Dual(a.v / c, a.d / c, a.dd / c); }
inline Dual operator/(double c, const Dual& b) {
  const double q = c / b.v, r = 1.0 / b.v;
  // c / u: g' = -q / u, g'' = 2 q / u^2.
  return dual_detail::Chain(b, q, -q * r, 2.0 * q * r * r);
}

inline Dual& Dual::operator*=(const Dual& o) { return *this = *this * o; }
inline Dual& Dual::operator/=(const Dual& o) { return *this = *this / o; }

// Comparisons look at the values only.
inline bool operator==(const Dual& a, const Dual& b) { return a.v == b.v; }
inline bool operator!=(const Dual& a, const Dual& b) { return a.v != b.v; }
inline bool operator<(const Dual& a, const Dual& b) { return a.v < b.v; }
inline bool operator<=(const Dual& a, const Dual& b) { return a.v <= b.v; }
inline bool operator>(const Dual& a, const Dual& b) { return a.v > b.v; }
inline bool operator>=(const Dual& a, const Dual& b) { return a.v >= b.v; }
inline bool operator==(const Dual& a, double c) { return a.v == c; }
inline bool operator!=(const Dual& a, double c) { return a.v != c; }
inline bool operator<(const Dual& a, double c) { return a.v < c; }
inline bool operator<=(const Dual& a, double c) { return a.v <= c; }
inline bool operator>(const Dual& a, double c) { return a.v > c; }
inline bool operator>=(const Dual& a, double c) { return a.v >= c; }
inline bool operator==(double c, const Dual& a) { return c == a.v; }
inline bool operator!=(double c, const Dual& a) { return c != a.v; }
inline bool operator<(double c, const Dual& a) { return c < a.v; }
inline bool operator<=(double c, const Dual& a) { return c <= a.v; }
inline bool operator>(double c, const Dual& a) { return c > a.v; }
inline bool operator>=(double c, const Dual& a) { return c >= a.v; }

inline Dual sqrt(const Dual& u) {
  const double s = std::sqrt(u.v), g1 = 0.5 / s;
  return dual_detail::Chain(u, s, g1, -g1 / (2.0 * u.v));
}
inline Dual cbrt(const Dual& u) {
  const double c = std::cbrt(u.v), g1 = 1.0 / (3.0 * c * c);
  // g'' = -2 / (9 c^5) = -(2 / 3) g' / u.
  return dual_detail::Chain(u, c, g1, -2.0 * g1 / (3.0 * u.v));
}
inline Dual exp(const Dual& u) {
  const double e = std::exp(u.v);
  return dual_detail::Chain(u, e, e, e);
}
inline Dual log(const Dual& u) {
  const double r = 1.0 / u.v;
  return dual_detail::Chain(u, std::log(u.v), r, -r * r);
}
inline Dual sin(const Dual& u) {
  const double s = std::sin(u.v), c = std::cos(u.v);
  return dual_detail::Chain(u, s, c, -s);
}
inline Dual cos(const Dual& u) {
  const double s = std::sin(u.v), c = std::cos(u.v);
  return dual_detail::Chain(u, c, -s, -c);
}
inline Dual tan(const Dual& u) {
  const double t = std::tan(u.v), g1 = 1.0 + t * t;
  return dual_detail::Chain(u, t, g1, 2.0 * t * g1);
}
inline Dual asin(const Dual& u) {
  const double w = 1.0 - u.v * u.v, g1 = 1.0 / std::sqrt(w);
  return dual_detail::Chain(u, std::asin(u.v), g1, u.v * g1 / w);
}
inline Dual acos(const Dual& u) {
  const double w = 1.0 - u.v * u.v, g1 = 1.0 / std::sqrt(w);
  return dual_detail::Chain(u, std::acos(u.v), -g1, -u.v * g1 / w);
}
inline Dual atan(const Dual& u) {
  const double g1 = 1.0 / (1.0 + u.v * u.v);
  return dual_detail::Chain(u, std::atan(u.v), g1, -2.0 * u.v * g1 * g1);
}
inline Dual sinh(const Dual& u) {
  const double s = std::sinh(u.v), c = std::cosh(u.v);
  return dual_detail::Chain(u, s, c, s);
}
inline Dual cosh(const Dual& u) {
  const double s = std::sinh(u.v), c = std::cosh(u.v);
  return dual_detail::Chain(u, c, s, c);
}
inline Dual tanh(const Dual& u) {
  const double t = std::tanh(u.v), g1 = 1.0 - t * t;
  return dual_detail::Chain(u, t, g1, -2.0 * t * g1);
}
inline Dual abs(const Dual& u) { return u.v < 0 ? -u : u; }
inline Dual fabs(const Dual& u) { return abs(u); }

// u^p for a constant p: g' = p u^(p-1), g'' = p (p-1) u^(p-2); at u = 0 the
// powers are taken directly, so x^2 at 0 gives (0, 0, 2).
inline Dual pow(const Dual& u, double p) {
  if (p == 0.0) return Dual(1.0);
  const double g1 = p * std::pow(u.v, p - 1.0);
  const double g2 = p == 1.0 ? 0.0 : p * (p - 1.0) * std::pow(u.v, p - 2.0);
  return dual_detail::Chain(u, std::pow(u.v, p), g1, g2);
}
// c^w = exp(w ln c).
inline Dual pow(double c, const Dual& w) {
  const double p = std::pow(c, w.v), l = std::log(c);
  return Dual(p, p * l * w.d, p * l * (w.dd + l * w.d * w.d));
}
// u^w = exp(w ln u) when w varies; u^w.v when it does not (any base).
inline Dual pow(const Dual& u, const Dual& w) {
  if (w.d == 0.0 && w.dd == 0.0) return pow(u, w.v);
  const double p = std::pow(u.v, w.v), l = std::log(u.v), r = 1.0 / u.v;
  // z = w ln u: z' = w' l + w u'/u, z'' = w'' l + 2 w' u'/u + w (u''/u - u'^2/u^2).
  const double z1 = w.d * l + w.v * u.d * r;
  const double z2 = w.dd * l + 2.0 * w.d * u.d * r + w.v * (u.dd * r - u.d * u.d * r * r);
  return Dual(p, p * z1, p * (z2 + z1 * z1));
}

// atan2(y, x): with N = x y' - y x' and r2 = x^2 + y^2, the slope is N / r2
// and, since N' = x y'' - y x'', the curvature N' / r2 - 2 N (x x' + y y') / r2^2.
inline Dual atan2(const Dual& y, const Dual& x) {
  const double r2 = x.v * x.v + y.v * y.v;
  const double n = x.v * y.d - y.v * x.d, n1 = x.v * y.dd - y.v * x.dd;
  const double s = x.v * x.d + y.v * y.d;
  return Dual(std::atan2(y.v, x.v), n / r2, n1 / r2 - 2.0 * n * s / (r2 * r2));
}
inline Dual atan2(const Dual& y, double x) { return atan2(y, Dual(x)); }
inline Dual atan2(double y, const Dual& x) { return atan2(Dual(y), x); }

// hypot(x, y) = h: h' = (x x' + y y') / h, h'' = (x'^2 + x x'' + y'^2 + y y'' - h'^2) / h.
inline Dual hypot(const Dual& x, const Dual& y) {
  const double h = std::hypot(x.v, y.v);
  const double h1 = (x.v * x.d + y.v * y.d) / h;
  const double h2 = (x.d * x.d + x.v * x.dd + y.d * y.d + y.v * y.dd - h1 * h1) / h;
  return Dual(h, h1, h2);
}
inline Dual hypot(const Dual& x, double y) { return hypot(x, Dual(y)); }
inline Dual hypot(double x, const Dual& y) { return hypot(Dual(x), y); }

inline Dual min(const Dual& a, const Dual& b) { return b.v < a.v ? b : a; }
inline Dual min(const Dual& a, double b) { return min(a, Dual(b)); }
inline Dual min(double a, const Dual& b) { return min(Dual(a), b); }
inline Dual max(const Dual& a, const Dual& b) { return a.v < b.v ? b : a; }
inline Dual max(const Dual& a, double b) { return max(a, Dual(b)); }
inline Dual max(double a, const Dual& b) { return max(Dual(a), b); }

}  // namespace orv

#endif  // ORV_DUAL_H
