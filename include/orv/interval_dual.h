#ifndef ORV_INTERVAL_DUAL_H
#define ORV_INTERVAL_DUAL_H

/// @file
/// `orv::IntervalDual`: the second-order dual number of orv/dual.h over
/// orv::Interval. A generic callable `[](auto x) { ... }` evaluated on
/// `IntervalDual::Variable(X)` returns enclosures of f, f' and f'' over the
/// whole interval X: every operation applies the chain rule in interval
/// arithmetic, so each component holds the exact value of that derivative at
/// every point of X (with the rounding of every operation accounted for).
/// This is what the certified mode of orv::FindRoots evaluates.
///
/// Supported with the same spelling as for orv::Dual (unqualified calls after
/// `using std::sin;` and so on): + - * / with IntervalDuals, doubles and
/// integers on either side, unary minus and plus, compound assignment, and
/// sqrt, cbrt, exp, log, pow (integer exponents exactly; other exponents as
/// exp(p log x) on a positive base), sin, cos, tan, atan, tanh, abs, fabs,
/// min, max, and, composed from those, asin, acos, atan2 (right half-plane,
/// x > 0), sinh, cosh, hypot.
///
/// Where the function is not smooth over X (abs, min and max with X across
/// the kink) the first-derivative enclosure is a bound on every slope
/// (f(x) - f(y)) / (x - y) over X rather than a derivative, which is what
/// the mean-value and Newton tests need, and the second derivative is the
/// entire line. Outside a function's domain (log or sqrt of a range reaching
/// below 0) the result is invalid (Interval::IsValid() false): no proof.
///
/// Comparisons (<, <=, >, >=, ==, !=) exist so that a body written for Dual
/// compiles, but an interval cannot always answer them: where the operands'
/// ranges overlap, the answer is taken at the midpoints and the evaluation
/// is marked undecided (interval_detail::UndecidedComparisons() counts these
/// per thread); the certified mode then treats that evaluation as no proof.
/// A branch in f therefore costs precision near its switch point, never
/// soundness.
///
/// Cost: some 5 to 20 times a Dual evaluation (every operation on three
/// intervals). Thread-safety: a value type; the comparison counter is per
/// thread.

#include "orv/interval.h"

namespace orv {

/// v ⊇ f(X), d ⊇ f'(X), dd ⊇ f''(X).
struct IntervalDual {
  Interval v;
  Interval d;
  Interval dd;

  /// A constant: implicit from doubles and intervals.
  constexpr IntervalDual(double value = 0.0) : v(value), d(0.0), dd(0.0) {}
  constexpr IntervalDual(const Interval& value) : v(value), d(0.0), dd(0.0) {}
  constexpr IntervalDual(const Interval& value, const Interval& d1, const Interval& d2) : v(value), d(d1), dd(d2) {}

  /// The independent variable over X: derivatives 1 and 0.
  static constexpr IntervalDual Variable(const Interval& x) { return IntervalDual(x, Interval(1.0), Interval(0.0)); }

  IntervalDual& operator+=(const IntervalDual& o);
  IntervalDual& operator-=(const IntervalDual& o);
  IntervalDual& operator*=(const IntervalDual& o);
  IntervalDual& operator/=(const IntervalDual& o);
};

namespace interval_detail {

/// Undecided comparisons of IntervalDuals on this thread since it started:
/// an evaluator reads it before and after a call.
inline long& UndecidedComparisons() {
  static thread_local long count = 0;
  return count;
}

inline IntervalDual Chain(const IntervalDual& u, const Interval& g, const Interval& g1, const Interval& g2) {
  return IntervalDual(g, g1 * u.d, g2 * Sqr(u.d) + g1 * u.dd);
}

/// pi / 2 enclosed: the double nearest pi / 2 lies below it.
constexpr Interval kHalfPi(1.5707963267948966, 1.5707963267948968);

}  // namespace interval_detail

inline IntervalDual operator+(const IntervalDual& a) { return a; }
inline IntervalDual operator-(const IntervalDual& a) { return IntervalDual(-a.v, -a.d, -a.dd); }

inline IntervalDual operator+(const IntervalDual& a, const IntervalDual& b) {
  return IntervalDual(a.v + b.v, a.d + b.d, a.dd + b.dd);
}
inline IntervalDual operator-(const IntervalDual& a, const IntervalDual& b) {
  return IntervalDual(a.v - b.v, a.d - b.d, a.dd - b.dd);
}
inline IntervalDual operator*(const IntervalDual& a, const IntervalDual& b) {
  return IntervalDual(a.v * b.v, a.d * b.v + a.v * b.d, a.dd * b.v + 2.0 * (a.d * b.d) + a.v * b.dd);
}
// q = a / b: q' = (a' - q b') / b, q'' = (a'' - 2 q' b' - q b'') / b.
inline IntervalDual operator/(const IntervalDual& a, const IntervalDual& b) {
  const Interval q = a.v / b.v;
  const Interval q1 = (a.d - q * b.d) / b.v;
  const Interval q2 = (a.dd - 2.0 * (q1 * b.d) - q * b.dd) / b.v;
  return IntervalDual(q, q1, q2);
}
// With a double: the double is exact, so only the value moves (or every
// component scales).
inline IntervalDual operator+(const IntervalDual& a, double c) { return IntervalDual(a.v + c, a.d, a.dd); }
inline IntervalDual operator+(double c, const IntervalDual& a) { return IntervalDual(c + a.v, a.d, a.dd); }
inline IntervalDual operator-(const IntervalDual& a, double c) { return IntervalDual(a.v - c, a.d, a.dd); }
inline IntervalDual operator-(double c, const IntervalDual& a) { return IntervalDual(c - a.v, -a.d, -a.dd); }
inline IntervalDual operator*(const IntervalDual& a, double c) { return IntervalDual(a.v * c, a.d * c, a.dd * c); }
inline IntervalDual operator*(double c, const IntervalDual& a) { return IntervalDual(c * a.v, c * a.d, c * a.dd); }
inline IntervalDual operator/(const IntervalDual& a, double c) { return IntervalDual(a.v / c, a.d / c, a.dd / c); }
inline IntervalDual operator/(double c, const IntervalDual& b) { return IntervalDual(c) / b; }

inline IntervalDual& IntervalDual::operator+=(const IntervalDual& o) { return *this = *this + o; }
inline IntervalDual& IntervalDual::operator-=(const IntervalDual& o) { return *this = *this - o; }
inline IntervalDual& IntervalDual::operator*=(const IntervalDual& o) { return *this = *this * o; }
inline IntervalDual& IntervalDual::operator/=(const IntervalDual& o) { return *this = *this / o; }

namespace interval_detail {
// a < b decided over the ranges; where they overlap, the midpoints answer
// and the evaluation is marked undecided.
inline bool Less(const Interval& a, const Interval& b, bool orEqual) {
  if (a.IsValid() && b.IsValid()) {
    if (orEqual ? a.hi <= b.lo : a.hi < b.lo) return true;
    if (orEqual ? a.lo > b.hi : a.lo >= b.hi) return false;
  }
  ++UndecidedComparisons();
  return orEqual ? a.Mid() <= b.Mid() : a.Mid() < b.Mid();
}
inline bool Equal(const Interval& a, const Interval& b) {
  if (a.IsValid() && b.IsValid()) {
    if (a.lo == a.hi && b.lo == b.hi && a.lo == b.lo) return true;
    if (a.hi < b.lo || b.hi < a.lo) return false;
  }
  ++UndecidedComparisons();
  return a.Mid() == b.Mid();
}
}  // namespace interval_detail

inline bool operator<(const IntervalDual& a, const IntervalDual& b) { return interval_detail::Less(a.v, b.v, false); }
inline bool operator<=(const IntervalDual& a, const IntervalDual& b) { return interval_detail::Less(a.v, b.v, true); }
inline bool operator>(const IntervalDual& a, const IntervalDual& b) { return interval_detail::Less(b.v, a.v, false); }
inline bool operator>=(const IntervalDual& a, const IntervalDual& b) { return interval_detail::Less(b.v, a.v, true); }
inline bool operator==(const IntervalDual& a, const IntervalDual& b) { return interval_detail::Equal(a.v, b.v); }
inline bool operator!=(const IntervalDual& a, const IntervalDual& b) { return !interval_detail::Equal(a.v, b.v); }
inline bool operator<(const IntervalDual& a, double c) { return a < IntervalDual(c); }
inline bool operator<=(const IntervalDual& a, double c) { return a <= IntervalDual(c); }
inline bool operator>(const IntervalDual& a, double c) { return a > IntervalDual(c); }
inline bool operator>=(const IntervalDual& a, double c) { return a >= IntervalDual(c); }
inline bool operator==(const IntervalDual& a, double c) { return a == IntervalDual(c); }
inline bool operator!=(const IntervalDual& a, double c) { return a != IntervalDual(c); }
inline bool operator<(double c, const IntervalDual& a) { return IntervalDual(c) < a; }
inline bool operator<=(double c, const IntervalDual& a) { return IntervalDual(c) <= a; }
inline bool operator>(double c, const IntervalDual& a) { return IntervalDual(c) > a; }
inline bool operator>=(double c, const IntervalDual& a) { return IntervalDual(c) >= a; }
inline bool operator==(double c, const IntervalDual& a) { return IntervalDual(c) == a; }
inline bool operator!=(double c, const IntervalDual& a) { return IntervalDual(c) != a; }

inline IntervalDual sqrt(const IntervalDual& u) {
  const Interval s = sqrt(u.v), g1 = 0.5 / s;
  return interval_detail::Chain(u, s, g1, -g1 / (2.0 * u.v));
}
inline IntervalDual cbrt(const IntervalDual& u) {
  const Interval c = cbrt(u.v), g1 = 1.0 / (3.0 * Sqr(c));
  return interval_detail::Chain(u, c, g1, -2.0 * g1 / (3.0 * u.v));
}
inline IntervalDual exp(const IntervalDual& u) {
  const Interval e = exp(u.v);
  return interval_detail::Chain(u, e, e, e);
}
inline IntervalDual log(const IntervalDual& u) {
  const Interval r = 1.0 / u.v;
  return interval_detail::Chain(u, log(u.v), r, -Sqr(r));
}
inline IntervalDual sin(const IntervalDual& u) {
  const Interval s = sin(u.v), c = cos(u.v);
  return interval_detail::Chain(u, s, c, -s);
}
inline IntervalDual cos(const IntervalDual& u) {
  const Interval s = sin(u.v), c = cos(u.v);
  return interval_detail::Chain(u, c, -s, -c);
}
inline IntervalDual tan(const IntervalDual& u) {
  const Interval t = tan(u.v), g1 = 1.0 + Sqr(t);
  return interval_detail::Chain(u, t, g1, 2.0 * t * g1);
}
inline IntervalDual atan(const IntervalDual& u) {
  const Interval g1 = 1.0 / (1.0 + Sqr(u.v));
  return interval_detail::Chain(u, atan(u.v), g1, -2.0 * u.v * Sqr(g1));
}
inline IntervalDual tanh(const IntervalDual& u) {
  const Interval t = tanh(u.v), g1 = 1.0 - Sqr(t);
  return interval_detail::Chain(u, t, g1, -2.0 * t * g1);
}

/// |u|: across 0 the slope bound is [-|u'|, |u'|] and f'' is unbounded.
inline IntervalDual abs(const IntervalDual& u) {
  if (u.v.lo >= 0) return u;
  if (u.v.hi <= 0) return -u;
  if (!u.v.IsValid()) return IntervalDual(Interval::Invalid(), Interval::Invalid(), Interval::Invalid());
  const Interval m = abs(u.d);
  return IntervalDual(abs(u.v), Interval(-m.hi, m.hi), Interval::Entire());
}
inline IntervalDual fabs(const IntervalDual& u) { return abs(u); }

/// min and max: the one side where the ranges are apart, else the hull of
/// both slopes (and an unbounded f'').
inline IntervalDual min(const IntervalDual& a, const IntervalDual& b) {
  if (a.v.hi <= b.v.lo) return a;
  if (b.v.hi <= a.v.lo) return b;
  return IntervalDual(min(a.v, b.v), Hull(a.d, b.d), Interval::Entire());
}
inline IntervalDual max(const IntervalDual& a, const IntervalDual& b) {
  if (a.v.lo >= b.v.hi) return a;
  if (b.v.lo >= a.v.hi) return b;
  return IntervalDual(max(a.v, b.v), Hull(a.d, b.d), Interval::Entire());
}
inline IntervalDual min(const IntervalDual& a, double c) { return min(a, IntervalDual(c)); }
inline IntervalDual min(double c, const IntervalDual& a) { return min(IntervalDual(c), a); }
inline IntervalDual max(const IntervalDual& a, double c) { return max(a, IntervalDual(c)); }
inline IntervalDual max(double c, const IntervalDual& a) { return max(IntervalDual(c), a); }

namespace interval_detail {
/// u^n for an integer n.
inline IntervalDual PowInt(const IntervalDual& u, int n) {
  if (n == 0) return IntervalDual(1.0);
  if (n == 1) return u;
  const Interval g1 = static_cast<double>(n) * pow(u.v, n - 1);
  const Interval g2 = static_cast<double>(n) * static_cast<double>(n - 1) * pow(u.v, n - 2);
  return Chain(u, pow(u.v, n), g1, g2);
}
}  // namespace interval_detail

/// u^p: an integral p by integer powers (any sign of u), else exp(p log u)
/// (u > 0).
inline IntervalDual pow(const IntervalDual& u, double p) {
  if (p == std::floor(p) && std::fabs(p) < 2147483647.0) return interval_detail::PowInt(u, static_cast<int>(p));
  return exp(p * log(u));
}
/// A constant exponent as above; else exp(w log u).
inline IntervalDual pow(const IntervalDual& u, const IntervalDual& w) {
  if (w.v.lo == w.v.hi && w.d.lo == 0 && w.d.hi == 0 && w.dd.lo == 0 && w.dd.hi == 0) return pow(u, w.v.lo);
  return exp(w * log(u));
}
inline IntervalDual pow(double c, const IntervalDual& w) { return exp(w * log(IntervalDual(c))); }

// Composed from the functions above (each composition is an enclosure).
inline IntervalDual sinh(const IntervalDual& u) { return 0.5 * (exp(u) - exp(-u)); }
inline IntervalDual cosh(const IntervalDual& u) { return 0.5 * (exp(u) + exp(-u)); }
inline IntervalDual hypot(const IntervalDual& a, const IntervalDual& b) {
  return sqrt(IntervalDual(Sqr(a.v), 2.0 * a.v * a.d, 2.0 * (Sqr(a.d) + a.v * a.dd)) +
              IntervalDual(Sqr(b.v), 2.0 * b.v * b.d, 2.0 * (Sqr(b.d) + b.v * b.dd)));
}
/// asin u = atan(u / sqrt(1 - u^2)) for |u| < 1 (invalid where |u| reaches 1).
inline IntervalDual asin(const IntervalDual& u) { return atan(u / sqrt(1.0 - u * u)); }
inline IntervalDual acos(const IntervalDual& u) { return IntervalDual(interval_detail::kHalfPi) - asin(u); }
/// atan2(y, x) for x > 0 throughout (invalid otherwise: no proof).
inline IntervalDual atan2(const IntervalDual& y, const IntervalDual& x) {
  if (!(x.v.lo > 0)) return IntervalDual(Interval::Invalid(), Interval::Invalid(), Interval::Invalid());
  return atan(y / x);
}

}  // namespace orv

#endif  // ORV_INTERVAL_DUAL_H
