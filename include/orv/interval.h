#ifndef ORV_INTERVAL_H
#define ORV_INTERVAL_H

/// @file
/// `orv::Interval`: closed intervals of doubles with outward rounding, so that
/// the result of every operation on intervals holding some reals holds the
/// exact result of that operation on those reals. This is what turns a root
/// finder's "probably" into a proof: an interval evaluation of f on X that
/// excludes 0 shows that f has no root in X.
///
/// Rounding. Every operation is computed in the current rounding mode (round
/// to nearest by default) and its ends are then moved one double outwards
/// (`NextDown` on the lower end, `NextUp` on the upper). IEEE 754 basic
/// operations and sqrt are correctly rounded, so the exact result lies within
/// one ulp of the computed one in any rounding mode: the widened interval
/// holds it on every platform with IEEE doubles, with no change of the FPU's
/// rounding mode (thread-safe, and no cost for other code). The price is one
/// ulp of width per operation where directed rounding would sometimes give
/// none. Overflow widens to an infinite end; underflow is covered because the
/// neighbour of a subnormal is one subnormal ulp away.
///
/// Validity. An interval whose ends are not ordered (a NaN end: the result of
/// sqrt or log of a negative range, 0/0, inf - inf) is invalid: it holds no
/// proof, IsValid() is false, and every operation on it stays invalid.
/// Division by an interval containing 0 gives the entire line (valid, and
/// useless as a bound); 0 times an infinite end is 0.
///
/// Constants written in a caller's function (0.1, pi as a double) are the
/// doubles they round to: a certificate is about the function as computed
/// from those doubles, not about the decimal the source showed.
///
/// Cost: a few floating-point operations and bit operations per arithmetic
/// operation, no allocation. Thread-safety: a value type; no shared state.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "orv/orv_export.h"

namespace orv {

namespace interval_detail {

/// The next double above x (x itself for +inf and NaN; the smallest
/// subnormal for either zero).
inline double NextUp(double x) {
  if (!(x < std::numeric_limits<double>::infinity())) return x;
  if (x == 0) return std::numeric_limits<double>::denorm_min();
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  u = x > 0 ? u + 1 : u - 1;  // the magnitude grows for x > 0, shrinks for x < 0
  std::memcpy(&x, &u, sizeof u);
  return x;
}
/// The next double below x.
inline double NextDown(double x) { return -NextUp(-x); }

/// a * b with 0 * inf = 0 (an end at 0 times an unbounded end: the product of
/// the reals they bound is 0 at that end).
inline double Mul(double a, double b) { return a == 0 || b == 0 ? 0.0 : a * b; }

inline double Min4(double a, double b, double c, double d) {
  const double m1 = a < b ? a : b, m2 = c < d ? c : d;
  return m1 < m2 ? m1 : m2;
}
inline double Max4(double a, double b, double c, double d) {
  const double m1 = a > b ? a : b, m2 = c > d ? c : d;
  return m1 > m2 ? m1 : m2;
}

}  // namespace interval_detail

/// [lo, hi]; a double converts to the point interval [x, x].
struct Interval {
  double lo;
  double hi;

  constexpr Interval(double x = 0.0) : lo(x), hi(x) {}
  constexpr Interval(double l, double h) : lo(l), hi(h) {}

  static constexpr Interval Entire() {
    return Interval(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  }
  static constexpr Interval Invalid() {
    return Interval(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
  }

  /// False for NaN ends (and for lo > hi).
  bool IsValid() const { return lo <= hi; }
  bool Contains(double x) const { return lo <= x && x <= hi; }
  /// Whether 0 is in the interval; true for an invalid one (nothing is excluded).
  bool MayBeZero() const { return !(lo > 0 || hi < 0); }
  /// A point of the interval (the midpoint, finite for finite ends).
  double Mid() const { return lo == hi ? lo : 0.5 * lo + 0.5 * hi; }
  /// An upper bound of hi - lo.
  double Width() const { return interval_detail::NextUp(hi - lo); }

  Interval& operator+=(const Interval& o);
  Interval& operator-=(const Interval& o);
  Interval& operator*=(const Interval& o);
  Interval& operator/=(const Interval& o);
};

/// The smallest interval holding both; invalid if either is.
inline Interval Hull(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  return Interval(a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi);
}
/// The common part; invalid if they are disjoint or either is invalid.
inline Interval Intersect(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  const double l = a.lo > b.lo ? a.lo : b.lo, h = a.hi < b.hi ? a.hi : b.hi;
  return l <= h ? Interval(l, h) : Interval::Invalid();
}
/// Whether a lies strictly inside b (both ends), the condition of the
/// interval Newton and Krawczyk existence tests.
inline bool StrictlyInside(const Interval& a, const Interval& b) {
  return a.IsValid() && b.IsValid() && b.lo < a.lo && a.hi < b.hi;
}

inline Interval operator+(const Interval& a) { return a; }
inline Interval operator-(const Interval& a) { return Interval(-a.hi, -a.lo); }

inline Interval operator+(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  return Interval(interval_detail::NextDown(a.lo + b.lo), interval_detail::NextUp(a.hi + b.hi));
}
inline Interval operator-(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  return Interval(interval_detail::NextDown(a.lo - b.hi), interval_detail::NextUp(a.hi - b.lo));
}
inline Interval operator*(const Interval& a, const Interval& b) {
  using interval_detail::Mul;
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  const double p1 = Mul(a.lo, b.lo), p2 = Mul(a.lo, b.hi), p3 = Mul(a.hi, b.lo), p4 = Mul(a.hi, b.hi);
  return Interval(interval_detail::NextDown(interval_detail::Min4(p1, p2, p3, p4)),
                  interval_detail::NextUp(interval_detail::Max4(p1, p2, p3, p4)));
}
inline Interval operator/(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  if (b.lo <= 0 && b.hi >= 0) return (b.lo == 0 && b.hi == 0) ? Interval::Invalid() : Interval::Entire();
  const double q1 = a.lo / b.lo, q2 = a.lo / b.hi, q3 = a.hi / b.lo, q4 = a.hi / b.hi;
  return Interval(interval_detail::NextDown(interval_detail::Min4(q1, q2, q3, q4)),
                  interval_detail::NextUp(interval_detail::Max4(q1, q2, q3, q4)));
}

inline Interval& Interval::operator+=(const Interval& o) { return *this = *this + o; }
inline Interval& Interval::operator-=(const Interval& o) { return *this = *this - o; }
inline Interval& Interval::operator*=(const Interval& o) { return *this = *this * o; }
inline Interval& Interval::operator/=(const Interval& o) { return *this = *this / o; }

// Mixed forms: a double is its point interval (exact, no widening of it).
inline Interval operator+(const Interval& a, double c) { return a + Interval(c); }
inline Interval operator+(double c, const Interval& a) { return Interval(c) + a; }
inline Interval operator-(const Interval& a, double c) { return a - Interval(c); }
inline Interval operator-(double c, const Interval& a) { return Interval(c) - a; }
inline Interval operator*(const Interval& a, double c) { return a * Interval(c); }
inline Interval operator*(double c, const Interval& a) { return Interval(c) * a; }
inline Interval operator/(const Interval& a, double c) { return a / Interval(c); }
inline Interval operator/(double c, const Interval& a) { return Interval(c) / a; }

/// x^2, tighter than x * x for an interval holding 0 (no negative part).
inline Interval Sqr(const Interval& a) {
  if (!a.IsValid()) return Interval::Invalid();
  const double l = std::fabs(a.lo), h = std::fabs(a.hi);
  const double mig = (a.lo <= 0 && a.hi >= 0) ? 0.0 : (l < h ? l : h), mag = l > h ? l : h;
  const double lo = mig == 0 ? 0.0 : interval_detail::NextDown(mig * mig);
  return Interval(lo < 0 ? 0.0 : lo, interval_detail::NextUp(mag * mag));
}

/// |x|.
inline Interval abs(const Interval& a) {
  if (!a.IsValid()) return Interval::Invalid();
  if (a.lo >= 0) return a;
  if (a.hi <= 0) return -a;
  return Interval(0.0, -a.lo > a.hi ? -a.lo : a.hi);
}
inline Interval fabs(const Interval& a) { return abs(a); }

/// The pointwise minimum and maximum of two functions' ranges.
inline Interval min(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  return Interval(a.lo < b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi);
}
inline Interval max(const Interval& a, const Interval& b) {
  if (!a.IsValid() || !b.IsValid()) return Interval::Invalid();
  return Interval(a.lo > b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi);
}

/// sqrt: correctly rounded, so one ulp each side; invalid if any part of the
/// interval is negative (f is not defined there, so nothing can be proved).
inline Interval sqrt(const Interval& a) {
  if (!(a.lo >= 0) || !a.IsValid()) return Interval::Invalid();
  const double l = interval_detail::NextDown(std::sqrt(a.lo));
  return Interval(l < 0 ? 0.0 : l, interval_detail::NextUp(std::sqrt(a.hi)));
}

/// x^n for an integer n: x^0 = [1, 1] (also on intervals holding 0); for
/// n > 0 the range from the ends of the monotone pieces (even n on an interval
/// holding 0: [0, max(|lo|, |hi|)^n]), each end by repeated squaring of its
/// point interval in the outward-rounded arithmetic above (at most 2 log2 |n|
/// products, each one ulp outwards, no maths-library call); for n < 0,
/// 1 / x^-n by the division above, so an interval holding 0 gives the entire
/// line ([0, 0]: invalid). Overflow gives an infinite end, underflow a lower
/// end at 0.
ORV_EXPORT Interval pow(const Interval& x, int n);

// The elementary functions. Each returns an interval holding f(x) for every
// real x of the argument (an invalid argument gives an invalid result), from
// the maths library's f at the ends moved outwards. That relies on the maths
// library's accuracy: its result is taken to lie within 4 ulps of the true
// value (6 for cbrt), where glibc documents at most 2 ulps on x86-64 for exp,
// log, sin, cos, tan, atan and tanh and 4 for cbrt. A maths library that errs
// more breaks the enclosure; the test suite checks it against an mpmath table
// of the true values at some 10^4 arguments per function, hard ones included.
// On a point interval [x, x] the result spans at most 8 doubles (12 for cbrt):
// the library's value moved 4 (6) doubles each way; with the library within
// its documented error an end lies at most 6 (10) doubles outside the true
// value. Exact facts clamp it where they apply: the range limits (|sin|,
// |cos|, |tanh| <= 1, |atan| < pi/2 rounded outwards, exp >= 0), the side of
// 0 (of 1 for exp and log) the result lies on, and the values at 0 (and
// log(1) = 0), which are exact points.
// Cost: one or two maths-library calls and a few dozen double operations;
// no allocation. Thread-safety: pure functions.

/// cbrt, increasing on the whole line: the ends' values.
ORV_EXPORT Interval cbrt(const Interval& x);
/// exp: the ends' values; above log of the largest double the upper end is
/// +inf and the lower one a few doubles below the largest double; far below
/// (x < about -745) the lower end is 0.
ORV_EXPORT Interval exp(const Interval& x);
/// log on x > 0. An interval reaching below 0 is invalid (nothing can be
/// proved where log is not defined); lo == 0 (either sign) gives the lower end
/// -inf, the limit at 0; [0, 0] is invalid.
ORV_EXPORT Interval log(const Interval& x);
/// sin and cos. A point interval: the library's value widened (glibc reduces
/// huge arguments exactly, so that holds up to the largest double). Otherwise
/// the extrema are located on an outward enclosure of x (2/pi): an integer of
/// that enclosure where the function has a maximum (minimum) makes the upper
/// (lower) end 1 (-1). An end within about |x| 2^-51 quadrants of an extremum
/// may so include it without holding it (x (2/pi) is enclosed to a few ulps):
/// conservative, and of no visible cost for moderate x; from |x| near 2^52
/// on, where consecutive doubles are a quadrant apart, any interval wider
/// than a point may come out as [-1, 1].
/// Width of at least 2 pi, or an infinite end: [-1, 1]. sin or cos of
/// [inf, inf]: invalid.
ORV_EXPORT Interval sin(const Interval& x);
ORV_EXPORT Interval cos(const Interval& x);
/// tan. A point interval: the library's value widened (no double is a pole).
/// Otherwise the poles pi/2 + k pi are located as for sin: an interval that
/// may hold one, by the outward enclosure of x (2/pi), gives Interval::Entire()
/// (valid, and no bound); so does an infinite end. Else the ends' values.
/// tan of [inf, inf]: invalid.
ORV_EXPORT Interval tan(const Interval& x);
/// atan, increasing, within [-pi/2, pi/2] rounded outwards: the ends' values.
ORV_EXPORT Interval atan(const Interval& x);
/// tanh, increasing, within [-1, 1]: the ends' values.
ORV_EXPORT Interval tanh(const Interval& x);

}  // namespace orv

#endif  // ORV_INTERVAL_H
