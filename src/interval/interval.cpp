// The elementary functions on intervals: the maths library's values at the
// ends, moved outwards by its error bound, and the function's extrema or poles
// located by interval arithmetic on the quadrant number x (2/pi).
#include <cmath>
#include <limits>

#include "common/constants.h"
#include "orv/interval.h"

namespace orv {

namespace {

using interval_detail::NextDown;
using interval_detail::NextUp;

constexpr double kInf = std::numeric_limits<double>::infinity();

// y moved `steps` doubles down (up): a lower (upper) bound of a true value the
// maths library returned as y within that many ulps. NaN stays NaN.
double StepsDown(double y, int steps) {
  for (int i = 0; i < steps; ++i) y = NextDown(y);
  return y;
}
double StepsUp(double y, int steps) {
  for (int i = 0; i < steps; ++i) y = NextUp(y);
  return y;
}

// The range of an increasing f over x from the library's f at the ends.
Interval Increasing(double (*f)(double), const Interval& x, int steps) {
  return Interval(StepsDown(f(x.lo), steps), StepsUp(f(x.hi), steps));
}

// Bounds that are exact facts of the function: the range [lo, hi] it cannot
// leave, and the sign of an odd increasing function (f(0) = 0) on either side
// of 0. They only ever tighten a rigorous enclosure.
Interval Clamp(Interval r, double lo, double hi) {
  if (r.lo < lo) r.lo = lo;
  if (r.hi > hi) r.hi = hi;
  return r;
}
Interval SignOf(Interval r, const Interval& x) {
  if (x.lo >= 0 && r.lo < 0) r.lo = 0;
  if (x.hi <= 0 && r.hi > 0) r.hi = 0;
  return r;
}

// An enclosure of x (2/pi) for every x of the interval, its quadrant number:
// sin and cos are monotone between consecutive integers of it, their extrema
// lie at the integers, and tan's poles at the odd ones.
Interval QuadrantNumber(const Interval& x) {
  const Interval two_over_pi(NextDown(constants::kTwoOverPi), NextUp(constants::kTwoOverPi));
  return x * two_over_pi;
}

// sin (phase 1) or cos (phase 0) over a non-point interval: the hull of the
// end values, and 1 (or -1) where an integer k of the quadrant enclosure has
// k = phase (mod 4) (or phase + 2). The enclosure is rigorous, so an integer
// it holds that the exact quadrant range does not only costs tightness.
Interval SinCos(double (*f)(double), const Interval& x, int phase) {
  if (!(x.lo > -kInf && x.hi < kInf)) return Interval(-1.0, 1.0);
  const Interval t = QuadrantNumber(x);
  const double first = std::ceil(t.lo), last = std::floor(t.hi);
  // last - first is exact while it is small (Sterbenz, or both ends small);
  // at 3 the range holds every residue and both extrema.
  const double count = last - first;
  if (!(count < 3)) return Interval(-1.0, 1.0);
  const double a = f(x.lo), b = f(x.hi);
  Interval r(StepsDown(a < b ? a : b, constants::kLibmErrorSteps), StepsUp(a > b ? a : b, constants::kLibmErrorSteps));
  // The residue of the first integer is exact for any double; those of the
  // next ones follow by counting, even where first + 1 is not a double.
  double first_mod = std::fmod(first, 4.0);
  if (first_mod < 0) first_mod += 4.0;
  for (int i = 0; i <= static_cast<int>(count); ++i) {
    const int m = (static_cast<int>(first_mod) + i) % 4;
    if (m == phase) r.hi = 1.0;
    if (m == (phase + 2) % 4) r.lo = -1.0;
  }
  return Clamp(r, -1.0, 1.0);
}

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }

// A point interval has no interior extremum: the library's value, widened
// (at 0 the exact value).
Interval TrigPoint(double (*f)(double), double x) {
  const double y = f(x);
  if (x == 0) return Interval(f == Cos ? 1.0 : 0.0);
  if (y != y) return Interval::Invalid();  // sin, cos, tan of an infinity
  return Interval(StepsDown(y, constants::kLibmErrorSteps), StepsUp(y, constants::kLibmErrorSteps));
}

double Exp(double x) { return std::exp(x); }
double Cbrt(double x) { return std::cbrt(x); }
double Atan(double x) { return std::atan(x); }
double Tanh(double x) { return std::tanh(x); }

// |a|^m for a >= 0, m >= 1, by repeated squaring of the point interval [a, a]
// in outward-rounded arithmetic; the lower end is kept >= 0 (underflow).
Interval PowAbs(double a, unsigned m) {
  if (a == 0) return Interval(0.0);
  Interval result, base(a);
  bool started = false;  // the first factor is taken as it is, not times [1, 1]
  for (;;) {
    if (m & 1u) {
      result = started ? result * base : base;
      started = true;
    }
    m >>= 1;
    if (m == 0) break;
    base = Sqr(base);
  }
  if (result.lo < 0) result.lo = 0;
  return result;
}
// a^m for odd m: the sign of a.
Interval PowOdd(double a, unsigned m) { return a < 0 ? -PowAbs(-a, m) : PowAbs(a, m); }

}  // namespace

Interval pow(const Interval& x, int n) {
  if (!x.IsValid()) return Interval::Invalid();
  if (n == 0) return Interval(1.0);
  // |n| without overflow at the most negative int.
  const unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  Interval r;
  if (m % 2 == 0) {
    // Even: decreasing on the negative part, increasing on the positive one.
    const double l = std::fabs(x.lo), h = std::fabs(x.hi);
    const double mag = l > h ? l : h;
    if (x.lo <= 0 && x.hi >= 0) {
      r = Interval(0.0, PowAbs(mag, m).hi);
    } else {
      r = Interval(PowAbs(l < h ? l : h, m).lo, PowAbs(mag, m).hi);
    }
  } else {
    r = Interval(PowOdd(x.lo, m).lo, PowOdd(x.hi, m).hi);
  }
  return n < 0 ? Interval(1.0) / r : r;
}

Interval cbrt(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  return SignOf(Increasing(Cbrt, x, constants::kCbrtErrorSteps), x);
}

Interval exp(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  Interval r = Increasing(Exp, x, constants::kLibmErrorSteps);
  // exp > 0 (an end at 0 is a bound, the true value may be below the least
  // subnormal), exp >= 1 on x >= 0 and <= 1 on x <= 0.
  r = Clamp(r, 0.0, kInf);
  if (x.lo >= 0 && r.lo < 1) r.lo = 1;
  if (x.hi <= 0 && r.hi > 1) r.hi = 1;
  return r;
}

Interval log(const Interval& x) {
  // Defined on x > 0; an interval reaching below 0 proves nothing, one
  // starting at 0 has the unbounded lower end -inf, and [0, 0] holds no point
  // of the domain.
  if (!x.IsValid() || !(x.lo >= 0) || x.hi == 0) return Interval::Invalid();
  Interval r(x.lo == 0 ? -kInf : StepsDown(std::log(x.lo), constants::kLibmErrorSteps),
             StepsUp(std::log(x.hi), constants::kLibmErrorSteps));
  // log >= 0 on x >= 1, <= 0 on x <= 1.
  if (x.lo >= 1 && r.lo < 0) r.lo = 0;
  if (x.hi <= 1 && r.hi > 0) r.hi = 0;
  return r;
}

Interval sin(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  if (x.lo == x.hi) return Clamp(TrigPoint(Sin, x.lo), -1.0, 1.0);
  return SinCos(Sin, x, 1);
}

Interval cos(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  if (x.lo == x.hi) return Clamp(TrigPoint(Cos, x.lo), -1.0, 1.0);
  return SinCos(Cos, x, 0);
}

Interval tan(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  if (x.lo == x.hi) return TrigPoint(Tan, x.lo);  // no double is a pole
  if (!(x.lo > -kInf && x.hi < kInf)) return Interval::Entire();
  // Poles at the odd quadrant numbers; between two of them tan increases.
  const Interval t = QuadrantNumber(x);
  const double first = std::ceil(t.lo), last = std::floor(t.hi);
  const double count = last - first;
  if (!(count < 2)) return Interval::Entire();
  // count is -1 (no integer), 0 (first alone) or 1 (first and an odd one beside it).
  if (count >= 0 && (count >= 1 || std::fmod(first, 2.0) != 0)) return Interval::Entire();
  return Increasing(Tan, x, constants::kLibmErrorSteps);
}

Interval atan(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  const double half_pi_up = NextUp(constants::kHalfPi);
  return SignOf(Clamp(Increasing(Atan, x, constants::kLibmErrorSteps), -half_pi_up, half_pi_up), x);
}

Interval tanh(const Interval& x) {
  if (!x.IsValid()) return Interval::Invalid();
  return SignOf(Clamp(Increasing(Tanh, x, constants::kLibmErrorSteps), -1.0, 1.0), x);
}

}  // namespace orv
