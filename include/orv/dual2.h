#ifndef ORV_DUAL2_H
#define ORV_DUAL2_H

/// @file
/// `orv::Dual2`: a second-order forward-mode dual number in two variables.
/// A function written once as a template, `[](auto u, auto v) { ... }`,
/// evaluated on `Dual2::U(u)` and `Dual2::V(v)` returns f(u, v), its gradient
/// (f_u, f_v) and its Hessian (f_uu, f_uv, f_vv) at once, exact up to the
/// rounding of each operation (no step size, no truncation error). It is the
/// two-variable counterpart of orv::Dual (orv/dual.h), with the same idiom,
/// operations and conventions.
///
/// The idiom: call the elementary functions unqualified after a using
/// declaration, so that the same body works on double and on Dual2:
///
///     auto f = [](auto u, auto v) { using std::sin; return sin(u * v) + u / (1 + v * v); };
///
/// `sin(x)` then finds std::sin for a double and, by argument-dependent
/// lookup, orv::sin for a Dual2. A qualified call `std::sin(x)` does not
/// compile for a Dual2 (there is no conversion from Dual2 to double, on
/// purpose: it would silently drop the derivatives).
///
/// Supported: + - * / between Dual2s and with double or integer operands on
/// either side, unary minus and plus, compound assignment, the comparisons
/// (on the values alone), and sqrt, cbrt, exp, log, pow, sin, cos, tan, asin,
/// acos, atan, atan2, sinh, cosh, tanh, abs (and fabs), hypot, min, max.
///
/// Each rule is the chain rule for g(w): value g(w), gradient g'(w) grad w,
/// Hessian g''(w) grad w grad w^T + g'(w) H(w). Where g is not differentiable
/// (sqrt and cbrt at 0, abs at 0, min and max at a tie, pow(w, p) at w = 0
/// with p < 2) the derivatives are those the formulas give: infinite or NaN
/// for sqrt and cbrt at 0, the right-hand ones for abs at 0 (abs(0) has
/// gradient +grad w), the first argument's for min and max at a tie. pow with
/// a Dual2 exponent needs a positive base unless the exponent's gradient and
/// Hessian are zero.
///
/// At such points an infinite factor meets the zero partials of the other
/// variable (0 * inf), so sqrt(u) at u = 0 has du = +inf and dv NaN, not 0:
/// no partial comes out as a finite wrong number. hypot and atan2 at the
/// origin divide by zero likewise.
///
/// Promises, beyond the rounding of each operation:
/// - A body of one variable evaluated on Dual2::U(x) gives v, du and duu bit
///   for bit as orv::Dual gives v, d and dd on Dual::Variable(x) (the
///   diagonal rules are the one-variable formulas in the same order), and
///   dv = duv = dvv = 0 wherever the result is finite; likewise on
///   Dual2::V(x) with the roles exchanged.
/// - The rules treat u and v alike: evaluating a body on (U(a), V(b)) and on
///   (V(a), U(b)) gives the same value and the partials exchanged, bit for
///   bit (du <-> dv, duu <-> dvv, duv the same). The mixed partial is stored
///   once, so the Hessian is symmetric by construction, and its formulas are
///   written symmetric in u and v (a_u b_v + a_v b_u, w_u w_v multiplied
///   first), so neither variable's order of differentiation is favoured.
/// - Not promised: any particular rounding of duv beyond the above, or
///   accuracy where the formulas themselves lose it (a quotient by a near
///   zero denominator, asin and acos near +-1, pow near a zero base).
///
/// Cost: six components in place of orv::Dual's three, so roughly two to
/// three times its arithmetic per operation; each elementary function is
/// evaluated once, as for a double. No allocation, no branches beyond those
/// of abs, min, max and pow.
/// Thread-safety: a value type; no shared state.

#include <cmath>

namespace orv {

/// v = f, (du, dv) = gradient, (duu, duv, dvv) = Hessian.
struct Dual2 {
  double v;
  double du;
  double dv;
  double duu;
  double duv;
  double dvv;

  /// A constant (gradient and Hessian zero); implicit, so that doubles and
  /// integers mix with Dual2s in expressions and returns.
  constexpr Dual2(double value = 0.0) : v(value), du(0.0), dv(0.0), duu(0.0), duv(0.0), dvv(0.0) {}
  constexpr Dual2(double value, double gu, double gv, double huu, double huv, double hvv)
      : v(value), du(gu), dv(gv), duu(huu), duv(huv), dvv(hvv) {}

  /// The variable u at the given value: gradient (1, 0), Hessian zero.
  static constexpr Dual2 U(double u) { return Dual2(u, 1.0, 0.0, 0.0, 0.0, 0.0); }
  /// The variable v at the given value: gradient (0, 1), Hessian zero.
  static constexpr Dual2 V(double v) { return Dual2(v, 0.0, 1.0, 0.0, 0.0, 0.0); }

  Dual2& operator+=(const Dual2& o) {
    v += o.v;
    du += o.du;
    dv += o.dv;
    duu += o.duu;
    duv += o.duv;
    dvv += o.dvv;
    return *this;
  }
  Dual2& operator-=(const Dual2& o) {
    v -= o.v;
    du -= o.du;
    dv -= o.dv;
    duu -= o.duu;
    duv -= o.duv;
    dvv -= o.dvv;
    return *this;
  }
  Dual2& operator*=(const Dual2& o);
  Dual2& operator/=(const Dual2& o);
  Dual2& operator+=(double c) {
    v += c;
    return *this;
  }
  Dual2& operator-=(double c) {
    v -= c;
    return *this;
  }
  Dual2& operator*=(double c) {
    v *= c;
    du *= c;
    dv *= c;
    duu *= c;
    duv *= c;
    dvv *= c;
    return *this;
  }
  Dual2& operator/=(double c) {
    v /= c;
    du /= c;
    dv /= c;
    duu /= c;
    duv /= c;
    dvv /= c;
    return *this;
  }
};

namespace dual2_detail {
// g(w) with g' and g'' at w: gradient g' grad w, Hessian
// g'' grad w grad w^T + g' H(w). The diagonal terms are orv::Dual's formula
// in the same order; the mixed term multiplies w_u w_v first so that it is
// the same number whichever variable is called u.
inline Dual2 Chain(const Dual2& w, double g, double g1, double g2) {
  return Dual2(g, g1 * w.du, g1 * w.dv, g2 * w.du * w.du + g1 * w.duu, g2 * (w.du * w.dv) + g1 * w.duv,
               g2 * w.dv * w.dv + g1 * w.dvv);
}
}  // namespace dual2_detail

inline Dual2 operator+(const Dual2& a) { return a; }
inline Dual2 operator-(const Dual2& a) { return Dual2(-a.v, -a.du, -a.dv, -a.duu, -a.duv, -a.dvv); }

inline Dual2 operator+(const Dual2& a, const Dual2& b) {
  return Dual2(a.v + b.v, a.du + b.du, a.dv + b.dv, a.duu + b.duu, a.duv + b.duv, a.dvv + b.dvv);
}
inline Dual2 operator+(const Dual2& a, double c) { return Dual2(a.v + c, a.du, a.dv, a.duu, a.duv, a.dvv); }
inline Dual2 operator+(double c, const Dual2& a) { return Dual2(c + a.v, a.du, a.dv, a.duu, a.duv, a.dvv); }
inline Dual2 operator-(const Dual2& a, const Dual2& b) {
  return Dual2(a.v - b.v, a.du - b.du, a.dv - b.dv, a.duu - b.duu, a.duv - b.duv, a.dvv - b.dvv);
}
inline Dual2 operator-(const Dual2& a, double c) { return Dual2(a.v - c, a.du, a.dv, a.duu, a.duv, a.dvv); }
inline Dual2 operator-(double c, const Dual2& a) { return Dual2(c - a.v, -a.du, -a.dv, -a.duu, -a.duv, -a.dvv); }

// H(ab) = a H(b) + b H(a) + grad a grad b^T + grad b grad a^T: on the
// diagonal 2 a_i b_i, off it a_u b_v + a_v b_u.
inline Dual2 operator*(const Dual2& a, const Dual2& b) {
  return Dual2(a.v * b.v, a.du * b.v + a.v * b.du, a.dv * b.v + a.v * b.dv,
               a.duu * b.v + 2.0 * (a.du * b.du) + a.v * b.duu, a.duv * b.v + (a.du * b.dv + a.dv * b.du) + a.v * b.duv,
               a.dvv * b.v + 2.0 * (a.dv * b.dv) + a.v * b.dvv);
}
inline Dual2 operator*(const Dual2& a, double c) {
  return Dual2(a.v * c, a.du * c, a.dv * c, a.duu * c, a.duv * c, a.dvv * c);
}
inline Dual2 operator*(double c, const Dual2& a) {
  return Dual2(c * a.v, c * a.du, c * a.dv, c * a.duu, c * a.duv, c * a.dvv);
}

// q = a / b, from a = q b differentiated twice:
// a_i = q_i b + q b_i, a_ij = q_ij b + q_i b_j + q_j b_i + q b_ij, so
// q_i = (a_i - q b_i) / b and q_ij = (a_ij - (q_i b_j + q_j b_i) - q b_ij) / b.
inline Dual2 operator/(const Dual2& a, const Dual2& b) {
  const double q = a.v / b.v;
  const double qu = (a.du - q * b.du) / b.v;
  const double qv = (a.dv - q * b.dv) / b.v;
  const double quu = (a.duu - 2.0 * (qu * b.du) - q * b.duu) / b.v;
  const double quv = (a.duv - (qu * b.dv + qv * b.du) - q * b.duv) / b.v;
  const double qvv = (a.dvv - 2.0 * (qv * b.dv) - q * b.dvv) / b.v;
  return Dual2(q, qu, qv, quu, quv, qvv);
}
inline Dual2 operator/(const Dual2& a, double c) {
  return Dual2(a.v / c, a.du / c, a.dv / c, a.duu / c, a.duv / c, a.dvv / c);
}
inline Dual2 operator/(double c, const Dual2& b) {
  const double q = c / b.v, r = 1.0 / b.v;
  // c / w: g' = -q / w, g'' = 2 q / w^2.
  return dual2_detail::Chain(b, q, -q * r, 2.0 * q * r * r);
}

inline Dual2& Dual2::operator*=(const Dual2& o) { return *this = *this * o; }
inline Dual2& Dual2::operator/=(const Dual2& o) { return *this = *this / o; }

// Comparisons look at the values only.
inline bool operator==(const Dual2& a, const Dual2& b) { return a.v == b.v; }
inline bool operator!=(const Dual2& a, const Dual2& b) { return a.v != b.v; }
inline bool operator<(const Dual2& a, const Dual2& b) { return a.v < b.v; }
inline bool operator<=(const Dual2& a, const Dual2& b) { return a.v <= b.v; }
inline bool operator>(const Dual2& a, const Dual2& b) { return a.v > b.v; }
inline bool operator>=(const Dual2& a, const Dual2& b) { return a.v >= b.v; }
inline bool operator==(const Dual2& a, double c) { return a.v == c; }
inline bool operator!=(const Dual2& a, double c) { return a.v != c; }
inline bool operator<(const Dual2& a, double c) { return a.v < c; }
inline bool operator<=(const Dual2& a, double c) { return a.v <= c; }
inline bool operator>(const Dual2& a, double c) { return a.v > c; }
inline bool operator>=(const Dual2& a, double c) { return a.v >= c; }
inline bool operator==(double c, const Dual2& a) { return c == a.v; }
inline bool operator!=(double c, const Dual2& a) { return c != a.v; }
inline bool operator<(double c, const Dual2& a) { return c < a.v; }
inline bool operator<=(double c, const Dual2& a) { return c <= a.v; }
inline bool operator>(double c, const Dual2& a) { return c > a.v; }
inline bool operator>=(double c, const Dual2& a) { return c >= a.v; }

inline Dual2 sqrt(const Dual2& w) {
  const double s = std::sqrt(w.v), g1 = 0.5 / s;
  return dual2_detail::Chain(w, s, g1, -g1 / (2.0 * w.v));
}
inline Dual2 cbrt(const Dual2& w) {
  const double c = std::cbrt(w.v), g1 = 1.0 / (3.0 * c * c);
  // g'' = -2 / (9 c^5) = -(2 / 3) g' / w.
  return dual2_detail::Chain(w, c, g1, -2.0 * g1 / (3.0 * w.v));
}
inline Dual2 exp(const Dual2& w) {
  const double e = std::exp(w.v);
  return dual2_detail::Chain(w, e, e, e);
}
inline Dual2 log(const Dual2& w) {
  const double r = 1.0 / w.v;
  return dual2_detail::Chain(w, std::log(w.v), r, -r * r);
}
inline Dual2 sin(const Dual2& w) {
  const double s = std::sin(w.v), c = std::cos(w.v);
  return dual2_detail::Chain(w, s, c, -s);
}
inline Dual2 cos(const Dual2& w) {
  const double s = std::sin(w.v), c = std::cos(w.v);
  return dual2_detail::Chain(w, c, -s, -c);
}
inline Dual2 tan(const Dual2& w) {
  const double t = std::tan(w.v), g1 = 1.0 + t * t;
  return dual2_detail::Chain(w, t, g1, 2.0 * t * g1);
}
inline Dual2 asin(const Dual2& w) {
  const double s = 1.0 - w.v * w.v, g1 = 1.0 / std::sqrt(s);
  return dual2_detail::Chain(w, std::asin(w.v), g1, w.v * g1 / s);
}
inline Dual2 acos(const Dual2& w) {
  const double s = 1.0 - w.v * w.v, g1 = 1.0 / std::sqrt(s);
  return dual2_detail::Chain(w, std::acos(w.v), -g1, -w.v * g1 / s);
}
inline Dual2 atan(const Dual2& w) {
  const double g1 = 1.0 / (1.0 + w.v * w.v);
  return dual2_detail::Chain(w, std::atan(w.v), g1, -2.0 * w.v * g1 * g1);
}
inline Dual2 sinh(const Dual2& w) {
  const double s = std::sinh(w.v), c = std::cosh(w.v);
  return dual2_detail::Chain(w, s, c, s);
}
inline Dual2 cosh(const Dual2& w) {
  const double s = std::sinh(w.v), c = std::cosh(w.v);
  return dual2_detail::Chain(w, c, s, c);
}
inline Dual2 tanh(const Dual2& w) {
  const double t = std::tanh(w.v), g1 = 1.0 - t * t;
  return dual2_detail::Chain(w, t, g1, -2.0 * t * g1);
}
inline Dual2 abs(const Dual2& w) { return w.v < 0 ? -w : w; }
inline Dual2 fabs(const Dual2& w) { return abs(w); }

// w^p for a constant p: g' = p w^(p-1), g'' = p (p-1) w^(p-2); at w = 0 the
// powers are taken directly, so u^2 at 0 gives gradient 0 and f_uu = 2.
inline Dual2 pow(const Dual2& w, double p) {
  if (p == 0.0) return Dual2(1.0);
  const double g1 = p * std::pow(w.v, p - 1.0);
  const double g2 = p == 1.0 ? 0.0 : p * (p - 1.0) * std::pow(w.v, p - 2.0);
  return dual2_detail::Chain(w, std::pow(w.v, p), g1, g2);
}
// c^w = exp(w ln c): gradient p l w_i, Hessian p l (w_ij + l w_i w_j).
inline Dual2 pow(double c, const Dual2& w) {
  const double p = std::pow(c, w.v), l = std::log(c);
  return Dual2(p, p * l * w.du, p * l * w.dv, p * l * (w.duu + l * w.du * w.du), p * l * (w.duv + l * (w.du * w.dv)),
               p * l * (w.dvv + l * w.dv * w.dv));
}
// a^w = exp(w ln a) when w varies; a^w.v when it does not (any base).
inline Dual2 pow(const Dual2& a, const Dual2& w) {
  if (w.du == 0.0 && w.dv == 0.0 && w.duu == 0.0 && w.duv == 0.0 && w.dvv == 0.0) return pow(a, w.v);
  const double p = std::pow(a.v, w.v), l = std::log(a.v), r = 1.0 / a.v;
  // z = w ln a: z_i = w_i l + w a_i / a,
  // z_ij = w_ij l + (w_i a_j + w_j a_i) / a + w (a_ij / a - a_i a_j / a^2);
  // then (a^w)_i = p z_i and (a^w)_ij = p (z_ij + z_i z_j).
  const double zu = w.du * l + w.v * a.du * r;
  const double zv = w.dv * l + w.v * a.dv * r;
  const double zuu = w.duu * l + 2.0 * w.du * a.du * r + w.v * (a.duu * r - a.du * a.du * r * r);
  const double zuv = w.duv * l + (w.du * a.dv + w.dv * a.du) * r + w.v * (a.duv * r - (a.du * a.dv) * r * r);
  const double zvv = w.dvv * l + 2.0 * w.dv * a.dv * r + w.v * (a.dvv * r - a.dv * a.dv * r * r);
  return Dual2(p, p * zu, p * zv, p * (zuu + zu * zu), p * (zuv + zu * zv), p * (zvv + zv * zv));
}

// atan2(y, x) = theta: with N_i = x y_i - y x_i, s_i = x x_i + y y_i and
// r2 = x^2 + y^2, theta_i = N_i / r2. Differentiating,
// theta_ij = (x_j y_i - y_j x_i + x y_ij - y x_ij) / r2 - 2 N_i s_j / r2^2;
// the term x_j y_i - y_j x_i changes sign under i <-> j, so averaging the
// two orders gives the symmetric form used here,
// theta_ij = (x y_ij - y x_ij) / r2 - (N_i s_j + N_j s_i) / r2^2,
// which on the diagonal is orv::Dual's formula.
inline Dual2 atan2(const Dual2& y, const Dual2& x) {
  const double r2 = x.v * x.v + y.v * y.v;
  const double nu = x.v * y.du - y.v * x.du, nv = x.v * y.dv - y.v * x.dv;
  const double su = x.v * x.du + y.v * y.du, sv = x.v * x.dv + y.v * y.dv;
  const double nuu = x.v * y.duu - y.v * x.duu, nuv = x.v * y.duv - y.v * x.duv, nvv = x.v * y.dvv - y.v * x.dvv;
  return Dual2(std::atan2(y.v, x.v), nu / r2, nv / r2, nuu / r2 - 2.0 * nu * su / (r2 * r2),
               nuv / r2 - (nu * sv + nv * su) / (r2 * r2), nvv / r2 - 2.0 * nv * sv / (r2 * r2));
}
inline Dual2 atan2(const Dual2& y, double x) { return atan2(y, Dual2(x)); }
inline Dual2 atan2(double y, const Dual2& x) { return atan2(Dual2(y), x); }

// hypot(x, y) = h: h_i = (x x_i + y y_i) / h,
// h_ij = (x_i x_j + x x_ij + y_i y_j + y y_ij - h_i h_j) / h.
inline Dual2 hypot(const Dual2& x, const Dual2& y) {
  const double h = std::hypot(x.v, y.v);
  const double hu = (x.v * x.du + y.v * y.du) / h;
  const double hv = (x.v * x.dv + y.v * y.dv) / h;
  const double huu = (x.du * x.du + x.v * x.duu + y.du * y.du + y.v * y.duu - hu * hu) / h;
  const double huv = (x.du * x.dv + x.v * x.duv + y.du * y.dv + y.v * y.duv - hu * hv) / h;
  const double hvv = (x.dv * x.dv + x.v * x.dvv + y.dv * y.dv + y.v * y.dvv - hv * hv) / h;
  return Dual2(h, hu, hv, huu, huv, hvv);
}
inline Dual2 hypot(const Dual2& x, double y) { return hypot(x, Dual2(y)); }
inline Dual2 hypot(double x, const Dual2& y) { return hypot(Dual2(x), y); }

inline Dual2 min(const Dual2& a, const Dual2& b) { return b.v < a.v ? b : a; }
inline Dual2 min(const Dual2& a, double b) { return min(a, Dual2(b)); }
inline Dual2 min(double a, const Dual2& b) { return min(Dual2(a), b); }
inline Dual2 max(const Dual2& a, const Dual2& b) { return a.v < b.v ? b : a; }
inline Dual2 max(const Dual2& a, double b) { return max(a, Dual2(b)); }
inline Dual2 max(double a, const Dual2& b) { return max(Dual2(a), b); }

}  // namespace orv

#endif  // ORV_DUAL2_H
