// Interval arithmetic against independent truths: the core operations against
// error-free transformations (the exact sum, product and quotient residual in
// double arithmetic), the elementary functions against an mpmath table of the
// doubles bracketing f(x) (tests/data/interval_functions.py), and the extrema
// and poles of the periodic functions at the exact points k pi/2.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/constants.h"
#include "orv/interval.h"

namespace {

struct FnCase {
  double x, down, up;
};

#include "data/interval_functions.inc"

using orv::Interval;
using orv::interval_detail::NextDown;
using orv::interval_detail::NextUp;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double Steps(double x, int n) {
  for (int i = 0; i < n; ++i) x = NextUp(x);
  for (int i = 0; i > n; --i) x = NextDown(x);
  return x;
}

double RandomDouble(std::mt19937_64& rng) {
  for (;;) {
    const std::uint64_t u = rng();
    double x;
    std::memcpy(&x, &u, sizeof x);
    if (std::isfinite(x)) return x;
  }
}

// ---------------------------------------------------------------- the rounding steps

TEST(IntervalCore, NextUpAndNextDownMatchNextafter) {
  const double xs[] = {0.0,
                       -0.0,
                       kDenorm,
                       -kDenorm,
                       2 * kDenorm,
                       std::numeric_limits<double>::min(),
                       -std::numeric_limits<double>::min(),
                       1.0,
                       -1.0,
                       kMax,
                       -kMax,
                       kInf,
                       -kInf};
  for (double x : xs) {
    SCOPED_TRACE(testing::Message() << "x = " << x);
    const double up = x == kInf ? kInf : std::nextafter(x, kInf);
    const double down = x == -kInf ? -kInf : std::nextafter(x, -kInf);
    EXPECT_EQ(NextUp(x), up);
    EXPECT_EQ(NextDown(x), down);
  }
  EXPECT_TRUE(std::isnan(NextUp(kNaN)));
  EXPECT_TRUE(std::isnan(NextDown(kNaN)));
  std::mt19937_64 rng(1);
  for (int i = 0; i < 2000; ++i) {
    const double x = RandomDouble(rng);
    ASSERT_EQ(NextUp(x), std::nextafter(x, kInf)) << x;
    ASSERT_EQ(NextDown(x), std::nextafter(x, -kInf)) << x;
  }
}

// ---------------------------------------------------------------- core operations

// Whether the exact value hi + lo (a double-double, |lo| small) lies in r.
bool HoldsExact(const Interval& r, double hi, double lo) {
  const bool above_lo = r.lo < hi || (r.lo == hi && lo >= 0);
  const bool below_hi = hi < r.hi || (hi == r.hi && lo <= 0);
  return above_lo && below_hi;
}

// a + b = s + e exactly (Knuth's TwoSum, no overflow).
void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// A random double whose magnitude stays in [2^-400, 2^400], so that products
// and quotients of two of them neither overflow nor underflow and their
// rounding errors are exact doubles.
double ModerateDouble(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> ex(-400, 400);
  const double x = std::ldexp(mant(rng), ex(rng));
  return (rng() & 1) ? -x : x;
}

TEST(IntervalCore, ArithmeticHoldsTheExactResultWithinOneStep) {
  std::mt19937_64 rng(20261231);
  for (int i = 0; i < 4000; ++i) {
    const double a1 = ModerateDouble(rng), a2 = ModerateDouble(rng), b1 = ModerateDouble(rng), b2 = ModerateDouble(rng);
    const Interval a(std::min(a1, a2), std::max(a1, a2)), b(std::min(b1, b2), std::max(b1, b2));
    SCOPED_TRACE(testing::Message() << std::hexfloat << "a = [" << a.lo << ", " << a.hi << "], b = [" << b.lo << ", "
                                    << b.hi << "]");
    const Interval sum = a + b, diff = a - b, prod = a * b, quot = a / b;
    double s, e;
    TwoSum(a.lo, b.lo, s, e);
    ASSERT_TRUE(HoldsExact(sum, s, e));
    ASSERT_GE(sum.lo, NextDown(s));
    TwoSum(a.hi, b.hi, s, e);
    ASSERT_TRUE(HoldsExact(sum, s, e));
    ASSERT_LE(sum.hi, NextUp(s));
    TwoSum(a.lo, -b.hi, s, e);
    ASSERT_TRUE(HoldsExact(diff, s, e));
    ASSERT_GE(diff.lo, NextDown(s));
    TwoSum(a.hi, -b.lo, s, e);
    ASSERT_TRUE(HoldsExact(diff, s, e));
    ASSERT_LE(diff.hi, NextUp(s));
    // A divisor holding 0 gives the entire line; the quotient checks need it apart from 0.
    const bool divides = !b.MayBeZero();
    if (!divides) {
      ASSERT_TRUE(quot.lo == -kInf && quot.hi == kInf);
    }
    double pmin = kInf, pmax = -kInf, qmin = kInf, qmax = -kInf;
    for (double x : {a.lo, a.hi}) {
      for (double y : {b.lo, b.hi}) {
        const double p = x * y, pe = std::fma(x, y, -p);  // x y = p + pe exactly
        ASSERT_TRUE(HoldsExact(prod, p, pe));
        pmin = std::min(pmin, p);
        pmax = std::max(pmax, p);
        // x = q y + r exactly, so x / y = q + r / y: the sign of r / y places
        // the exact quotient beside q (its size is below one ulp of q).
        const double q = x / y, r = std::fma(-q, y, x);
        const double side = r == 0 ? 0.0 : ((r > 0) == (y > 0) ? 1.0 : -1.0);
        if (divides) {
          ASSERT_TRUE(HoldsExact(quot, q, side * std::fabs(q) * 0x1p-60));
        }
        qmin = std::min(qmin, q);
        qmax = std::max(qmax, q);
      }
    }
    // Tight: one step outside the rounded extreme products and quotients.
    ASSERT_GE(prod.lo, NextDown(pmin));
    ASSERT_LE(prod.hi, NextUp(pmax));
    if (divides) {
      ASSERT_GE(quot.lo, NextDown(qmin));
      ASSERT_LE(quot.hi, NextUp(qmax));
    }
    // Sqr on a point: x^2 exact as p + pe, one step each side.
    const double p = a1 * a1, pe = std::fma(a1, a1, -p);
    const Interval sq = orv::Sqr(Interval(a1));
    ASSERT_TRUE(HoldsExact(sq, p, pe));
    ASSERT_GE(sq.lo, NextDown(p));
    ASSERT_LE(sq.hi, NextUp(p));
  }
}

TEST(IntervalCore, EdgeCases) {
  struct Case {
    const char* label;
    Interval got;
    double lo_at_most, lo_at_least;  // got.lo in [lo_at_least, lo_at_most]
    double hi_at_least, hi_at_most;  // got.hi in [hi_at_least, hi_at_most]
  };
  const Case cases[] = {
      // An end at 0 times an unbounded end: the product of the reals is 0 there.
      {"[0, 1] * [1, inf]", Interval(0, 1) * Interval(1, kInf), 0, -kDenorm, kInf, kInf},
      {"[-inf, 0] * [0, 0]", Interval(-kInf, 0) * Interval(0, 0), 0, -kDenorm, 0, kDenorm},
      {"[2, 3] * [-inf, inf]", Interval(2, 3) * Interval::Entire(), -kInf, -kInf, kInf, kInf},
      {"[1, 2] / [-1, 1] is the entire line", Interval(1, 2) / Interval(-1, 1), -kInf, -kInf, kInf, kInf},
      {"[1, 2] / [0, 1] is the entire line", Interval(1, 2) / Interval(0, 1), -kInf, -kInf, kInf, kInf},
      {"[1, 2] / [1, inf]", Interval(1, 2) / Interval(1, kInf), 0, -kDenorm, 2, NextUp(2)},
      {"max + max overflows to [max, inf]", Interval(kMax) + Interval(kMax), kMax, kMax, kInf, kInf},
      {"max * 2", Interval(kMax) * 2.0, kMax, kMax, kInf, kInf},
      {"-max - max", Interval(-kMax) - Interval(kMax), -kInf, -kInf, -kMax, -kMax},
      {"subnormal sum", Interval(kDenorm) + Interval(kDenorm), 2 * kDenorm, kDenorm, 2 * kDenorm, 3 * kDenorm},
      {"underflowing product", Interval(1e-200) * Interval(1e-200), 0, -kDenorm, kDenorm, kDenorm},
      {"1 / max", Interval(1.0) / Interval(kMax), 1 / kMax, NextDown(1 / kMax), 1 / kMax, NextUp(1 / kMax)},
      {"Sqr([-2, 3])", orv::Sqr(Interval(-2, 3)), 0, 0, 9, NextUp(9)},
      {"Sqr([-3, -2])", orv::Sqr(Interval(-3, -2)), 4, NextDown(4), 9, NextUp(9)},
      {"abs([-3, 2])", orv::abs(Interval(-3, 2)), 0, 0, 3, 3},
      {"abs([-3, -2])", orv::abs(Interval(-3, -2)), 2, 2, 3, 3},
      {"min([1, 4], [2, 3])", orv::min(Interval(1, 4), Interval(2, 3)), 1, 1, 3, 3},
      {"max([1, 4], [2, 3])", orv::max(Interval(1, 4), Interval(2, 3)), 2, 2, 4, 4},
      {"sqrt([4, 9])", orv::sqrt(Interval(4, 9)), 2, NextDown(2), 3, NextUp(3)},
      {"sqrt([-0, 4])", orv::sqrt(Interval(-0.0, 4)), 0, 0, 2, NextUp(2)},
      {"sqrt([0, inf])", orv::sqrt(Interval(0, kInf)), 0, 0, kInf, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(c.got.IsValid());
    EXPECT_TRUE(c.lo_at_least <= c.got.lo && c.got.lo <= c.lo_at_most) << c.got.lo;
    EXPECT_TRUE(c.hi_at_least <= c.got.hi && c.got.hi <= c.hi_at_most) << c.got.hi;
  }
}

// Every operation and function of an invalid interval, or one that proves
// nothing, is invalid.
TEST(IntervalCore, InvalidInInvalidOut) {
  const Interval bad[] = {Interval(kNaN), Interval(kNaN, 1.0), Interval(1.0, kNaN), Interval(2.0, 1.0)};
  const Interval ok(1.0, 2.0);
  for (const Interval& x : bad) {
    SCOPED_TRACE(testing::Message() << "[" << x.lo << ", " << x.hi << "]");
    EXPECT_FALSE(x.IsValid());
    const Interval results[] = {x + ok,         ok - x,          x * ok,          ok / x,       orv::Sqr(x),
                                orv::abs(x),    orv::min(x, ok), orv::max(ok, x), orv::sqrt(x), orv::pow(x, 3),
                                orv::pow(x, 0), orv::cbrt(x),    orv::exp(x),     orv::log(x),  orv::sin(x),
                                orv::cos(x),    orv::tan(x),     orv::atan(x),    orv::tanh(x), orv::Hull(x, ok)};
    for (const Interval& r : results) EXPECT_FALSE(r.IsValid());
  }
  const Interval nothing[] = {
      Interval(1, 2) / Interval(0.0), Interval(kInf) + Interval(-kInf), orv::sqrt(Interval(-1e-300, 1)),
      orv::log(Interval(-1, 2)),      orv::log(Interval(-kDenorm, 1)),  orv::log(Interval(0.0)),
      orv::log(Interval(-1, -0.5)),   orv::sin(Interval(kInf)),         orv::cos(Interval(-kInf)),
      orv::tan(Interval(kInf)),       orv::pow(Interval(0.0), -1),      orv::pow(Interval(-0.0), -2)};
  for (const Interval& r : nothing) EXPECT_FALSE(r.IsValid());
}

// ---------------------------------------------------------------- the mpmath table

struct FnUnderTest {
  const char* name;
  const FnCase* table;
  std::size_t size;
  Interval (*f)(const Interval&);
  int steps;  // the outward steps taken from the library's value
  int error;  // the library's documented error in ulps
};
void PrintTo(const FnUnderTest& s, std::ostream* os) { *os << s.name; }

// The position of x among the doubles (0 and -0 alike, the infinities after
// the largest doubles): differences count the doubles between two values.
std::int64_t Ordinal(double x) {
  std::int64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u < 0 ? -(u & INT64_MAX) : u;
}

Interval Sqrt(const Interval& x) { return orv::sqrt(x); }

template <std::size_t N>
FnUnderTest Entry(const char* name, const FnCase (&table)[N], Interval (*f)(const Interval&), int steps, int error) {
  return FnUnderTest{name, table, N, f, steps, error};
}

std::vector<FnUnderTest> Functions() {
  using namespace orv::constants;
  // sqrt is correctly rounded: one step from the rounded value, no error.
  return {Entry("sqrt", kFnTable_sqrt, Sqrt, 1, 0),
          Entry("cbrt", kFnTable_cbrt, orv::cbrt, kCbrtErrorSteps, kCbrtErrorUlps),
          Entry("exp", kFnTable_exp, orv::exp, kLibmErrorSteps, kLibmErrorUlps),
          Entry("log", kFnTable_log, orv::log, kLibmErrorSteps, kLibmErrorUlps),
          Entry("sin", kFnTable_sin, orv::sin, kLibmErrorSteps, kLibmErrorUlps),
          Entry("cos", kFnTable_cos, orv::cos, kLibmErrorSteps, kLibmErrorUlps),
          Entry("tan", kFnTable_tan, orv::tan, kLibmErrorSteps, kLibmErrorUlps),
          Entry("atan", kFnTable_atan, orv::atan, kLibmErrorSteps, kLibmErrorUlps),
          Entry("tanh", kFnTable_tanh, orv::tanh, kLibmErrorSteps, kLibmErrorUlps)};
}

bool Holds(const Interval& r, const FnCase& c) { return r.IsValid() && r.lo <= c.down && c.up <= r.hi; }

class IntervalTable : public testing::TestWithParam<FnUnderTest> {};

// A point interval holds the true value; it spans at most 2 steps doubles (the
// library's value moved steps each way), and neither end lies farther than
// steps + error doubles outside the truth's bracket.
TEST_P(IntervalTable, PointEnclosureHoldsTheTruthTightly) {
  const FnUnderTest& s = GetParam();
  ASSERT_GE(s.size, 10000u);
  int failures = 0;
  for (std::size_t i = 0; i < s.size; ++i) {
    const FnCase& c = s.table[i];
    const Interval r = s.f(Interval(c.x));
    const bool holds = Holds(r, c);
    const bool tight = holds && Ordinal(r.hi) - Ordinal(r.lo) <= 2 * s.steps &&
                       r.lo >= Steps(c.down, -(s.steps + s.error)) && r.hi <= Steps(c.up, s.steps + s.error);
    if (!tight && ++failures <= 5) {
      ADD_FAILURE() << std::hexfloat << s.name << "(" << c.x << ") = [" << r.lo << ", " << r.hi << "], truth in ["
                    << c.down << ", " << c.up << "]" << (holds ? ": too wide" : ": misses the truth");
    }
  }
  EXPECT_EQ(failures, 0);
}

// Neighbouring arguments in sorted order: the interval between them holds both
// truths (the range is wider still where an extremum lies between).
TEST_P(IntervalTable, SpanHoldsBothEndsTruths) {
  const FnUnderTest& s = GetParam();
  std::vector<FnCase> sorted(s.table, s.table + s.size);
  std::sort(sorted.begin(), sorted.end(), [](const FnCase& a, const FnCase& b) { return a.x < b.x; });
  int failures = 0;
  for (std::size_t gap = 1; gap <= 3; ++gap) {
    for (std::size_t i = 0; i + gap < sorted.size(); ++i) {
      const FnCase &a = sorted[i], &b = sorted[i + gap];
      if (!(a.x < b.x)) continue;  // 0 and -0
      const Interval r = s.f(Interval(a.x, b.x));
      if (!(Holds(r, a) && Holds(r, b)) && ++failures <= 5) {
        ADD_FAILURE() << std::hexfloat << s.name << "([" << a.x << ", " << b.x << "]) = [" << r.lo << ", " << r.hi
                      << "]";
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Functions, IntervalTable, testing::ValuesIn(Functions()),
                         [](const testing::TestParamInfo<FnUnderTest>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- periodic functions

// Quadrant numbers 4j + r of doubles x with |x| < 2^20, far enough (1e-6 of
// a quadrant) from the integers that the double computation decides them.
bool QuadrantOf(double x, long long& q) {
  const double t = x * 0.63661977236758134308;
  const double f = std::floor(t);
  if (!(std::fabs(x) < 0x1p20) || t - f < 1e-6 || f + 1 - t < 1e-6) return false;
  q = static_cast<long long>(f);
  return true;
}

int Mod4(long long q) { return static_cast<int>(((q % 4) + 4) % 4); }

// Spans of table arguments within one quadrant are monotone: the result is as
// tight as the ends' values; spans across a pole of tan give the entire line.
TEST(IntervalTrig, MonotoneSpansAreTightAndPolesUnbounded) {
  const int k = orv::constants::kLibmErrorSteps;
  struct Fn {
    const char* name;
    const FnCase* table;
    std::size_t size;
    Interval (*f)(const Interval&);
  } fns[] = {{"sin", kFnTable_sin, std::size(kFnTable_sin), orv::sin},
             {"cos", kFnTable_cos, std::size(kFnTable_cos), orv::cos},
             {"tan", kFnTable_tan, std::size(kFnTable_tan), orv::tan}};
  for (const Fn& fn : fns) {
    SCOPED_TRACE(fn.name);
    // The arguments whose quadrant is decided, in ascending order.
    std::vector<std::pair<FnCase, long long>> decided;
    for (std::size_t i = 0; i < fn.size; ++i) {
      long long q;
      if (QuadrantOf(fn.table[i].x, q)) decided.push_back({fn.table[i], q});
    }
    std::sort(decided.begin(), decided.end(),
              [](const std::pair<FnCase, long long>& a, const std::pair<FnCase, long long>& b) {
                return a.first.x < b.first.x;
              });
    int monotone = 0, poles = 0;
    for (std::size_t i = 0; i + 1 < decided.size(); ++i) {
      const FnCase &a = decided[i].first, &b = decided[i + 1].first;
      const long long qa = decided[i].second, qb = decided[i + 1].second;
      if (!(a.x < b.x)) continue;
      const Interval r = fn.f(Interval(a.x, b.x));
      if (qa == qb) {
        ++monotone;
        ASSERT_TRUE(r.lo >= Steps(std::min(a.down, b.down), -k) && r.hi <= Steps(std::max(a.up, b.up), k))
            << std::hexfloat << "[" << a.x << ", " << b.x << "] -> [" << r.lo << ", " << r.hi << "]";
      } else if (fn.f == orv::tan && (qa % 2 == 0 || qb - qa >= 2)) {
        ++poles;  // an odd quadrant boundary qa + 1 lies between: a pole
        ASSERT_TRUE(r.lo == -kInf && r.hi == kInf) << std::hexfloat << "[" << a.x << ", " << b.x << "]";
      }
    }
    EXPECT_GT(monotone, 1000);
    if (fn.f == orv::tan) {
      EXPECT_GT(poles, 10);
    }
  }
}

// Intervals around k pi/2 hold it exactly (the double k (pi/2) is within a
// relative 2^-51 of it): sin and cos reach their extremum values there.
TEST(IntervalTrig, ExtremaAtMultiplesOfHalfPi) {
  std::vector<long long> ks;
  for (long long k = -40; k <= 400; ++k) ks.push_back(k);
  for (long long k : {12345LL, 1000001LL, 77777777LL, 123456789012LL}) ks.push_back(k);
  for (long long k : ks) {
    SCOPED_TRACE(testing::Message() << "k = " << k);
    const double c = static_cast<double>(k) * orv::constants::kHalfPi;
    const double w = std::fabs(c) * 1e-14 + 1e-300;
    const Interval x(c - w, c + w);
    const Interval s = orv::sin(x), co = orv::cos(x), t = orv::tan(x);
    ASSERT_TRUE(s.IsValid() && co.IsValid() && t.IsValid());
    const int m = Mod4(k);
    if (m == 1) {
      EXPECT_EQ(s.hi, 1.0);
    }
    if (m == 3) {
      EXPECT_EQ(s.lo, -1.0);
    }
    if (m == 0) {
      EXPECT_EQ(co.hi, 1.0);
    }
    if (m == 2) {
      EXPECT_EQ(co.lo, -1.0);
    }
    // Zeros at the other multiples: sin or cos changes sign.
    if (m % 2 == 0) {
      EXPECT_TRUE(s.lo < 0 && s.hi > 0);
    }
    if (m % 2 == 1) {
      EXPECT_TRUE(co.lo < 0 && co.hi > 0);
    }
    if (m % 2 == 1) {
      EXPECT_TRUE(t.lo == -kInf && t.hi == kInf);
    }
    // Where the function is monotone through k pi/2 its extremum is not claimed.
    if (m % 2 == 0 && std::fabs(c) < 1e6) {
      EXPECT_LT(s.hi, 0.5);
    }
    if (m % 2 == 1 && std::fabs(c) < 1e6) {
      EXPECT_LT(co.hi, 0.5);
    }
    if (m % 2 == 0 && std::fabs(c) < 1e6) {
      EXPECT_LT(t.hi, 1.0);
    }
  }
}

TEST(IntervalTrig, WideAndUnboundedIntervals) {
  const Interval full[] = {Interval(0, 7),    Interval(-1e5, -1e5 + 6.3), Interval(1e300, kMax),   Interval(-kInf, 0),
                           Interval(3, kInf), Interval::Entire(),         Interval(1e16, 1e16 + 8)};
  for (const Interval& x : full) {
    SCOPED_TRACE(testing::Message() << "[" << x.lo << ", " << x.hi << "]");
    for (const Interval& r : {orv::sin(x), orv::cos(x)}) {
      EXPECT_EQ(r.lo, -1.0);
      EXPECT_EQ(r.hi, 1.0);
    }
    const Interval t = orv::tan(x);
    EXPECT_TRUE(t.lo == -kInf && t.hi == kInf);
  }
  // [1, 2] holds pi/2: sin reaches 1 exactly; its lower end is below sin(1).
  const Interval s = orv::sin(Interval(1, 2));
  EXPECT_EQ(s.hi, 1.0);
  EXPECT_TRUE(s.lo <= 0.84147098480789650 && s.lo > 0.8414709848078);
  // [3, 3.5] holds pi: cos reaches -1, sin changes sign.
  EXPECT_EQ(orv::cos(Interval(3, 3.5)).lo, -1.0);
  EXPECT_TRUE(orv::sin(Interval(3, 3.5)).lo < 0 && orv::sin(Interval(3, 3.5)).hi > 0);
  // tan across pi/2 and across -pi/2.
  for (const Interval& x : {Interval(1.5, 1.6), Interval(-1.6, -1.5), Interval(4.7, 4.72)}) {
    const Interval t = orv::tan(x);
    EXPECT_TRUE(t.lo == -kInf && t.hi == kInf);
  }
}

// ---------------------------------------------------------------- range edges and exact values

TEST(IntervalRange, EdgesAndExactValues) {
  const double half_pi_up = NextUp(orv::constants::kHalfPi);
  struct Case {
    const char* label;
    Interval got;
    double lo_at_least, lo_at_most, hi_at_least, hi_at_most;
  };
  const Case cases[] = {
      // exp(709.79) exceeds the largest double: the upper end is +inf.
      {"exp([709, 710])", orv::exp(Interval(709, 710)), 8.2e307, 8.3e307, kInf, kInf},
      {"exp([-inf, 0])", orv::exp(Interval(-kInf, 0)), 0, 0, 1, 1},
      {"exp([-inf, inf])", orv::exp(Interval::Entire()), 0, 0, kInf, kInf},
      {"exp([-800, -750]) underflows to a lower end 0", orv::exp(Interval(-800, -750)), 0, 0, kDenorm, 8 * kDenorm},
      {"log([0, 1])", orv::log(Interval(0, 1)), -kInf, -kInf, 0, 0},
      {"log([-0, e])", orv::log(Interval(-0.0, 2.718281828459045)), -kInf, -kInf, 1, 1 + 1e-15},
      {"log([1, inf])", orv::log(Interval(1, kInf)), 0, 0, kInf, kInf},
      {"atan([-inf, inf])", orv::atan(Interval::Entire()), -half_pi_up, -1.5707963267948963, 1.5707963267948963,
       half_pi_up},
      {"tanh([-inf, inf])", orv::tanh(Interval::Entire()), -1, -1, 1, 1},
      {"tanh([20, 1e300]) stays within 1", orv::tanh(Interval(20, 1e300)), 0.99999999999999, 1, 1, 1},
      {"cbrt([-inf, 8])", orv::cbrt(Interval(-kInf, 8)), -kInf, -kInf, 2, 2 + 1e-14},
      {"cbrt([0, 0])", orv::cbrt(Interval(0.0)), 0, 0, 0, 0},
      {"atan([0, 0])", orv::atan(Interval(0.0)), 0, 0, 0, 0},
      {"tanh([-1e-300, 0])", orv::tanh(Interval(-1e-300, 0)), -1.1e-300, -1e-300, 0, 0},
      // The values at 0 (and log 1) are exact.
      {"sin([0, 0])", orv::sin(Interval(0.0)), 0, 0, 0, 0},
      {"tan([-0, -0])", orv::tan(Interval(-0.0)), 0, 0, 0, 0},
      {"cos([0, 0])", orv::cos(Interval(0.0)), 1, 1, 1, 1},
      {"exp([-0, 0])", orv::exp(Interval(-0.0, 0.0)), 1, 1, 1, 1},
      {"log([1, 1])", orv::log(Interval(1.0)), 0, 0, 0, 0},
      {"tanh([0, 0])", orv::tanh(Interval(0.0)), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(c.got.IsValid());
    EXPECT_TRUE(c.lo_at_least <= c.got.lo && c.got.lo <= c.lo_at_most) << std::hexfloat << c.got.lo;
    EXPECT_TRUE(c.hi_at_least <= c.got.hi && c.got.hi <= c.hi_at_most) << std::hexfloat << c.got.hi;
  }
}

// ---------------------------------------------------------------- pow

// x^n of a double with a short mantissa is exact while the bits fit: the
// repeated product in double is then the truth.
TEST(IntervalPow, ExactPowersAndTheirSpans) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> mant(-255, 255), ex(-30, 30), power(1, 6);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const double x = std::ldexp(mant(rng), ex(rng)), y = std::ldexp(mant(rng), ex(rng));
    const int n = power(rng);  // 8-bit mantissas: x^6 has at most 48 bits
    double xn = 1, yn = 1;
    for (int j = 0; j < n; ++j) {
      xn *= x;
      yn *= y;
    }
    SCOPED_TRACE(testing::Message() << x << ", " << y << ", n = " << n);
    const Interval px = orv::pow(Interval(x), n);
    ASSERT_TRUE(px.Contains(xn));
    // Each of the about 2 log2 n products widens by one step.
    ASSERT_TRUE(px.lo >= Steps(xn, -2 * n) && px.hi <= Steps(xn, 2 * n));
    const Interval span = orv::pow(Interval(std::min(x, y), std::max(x, y)), n);
    ASSERT_TRUE(span.Contains(xn) && span.Contains(yn));
    // An even power of a span across 0 starts at 0 exactly.
    if (n % 2 == 0 && std::min(x, y) <= 0 && std::max(x, y) >= 0) {
      ASSERT_EQ(span.lo, 0.0);
    }
    if (x != 0) {
      // 1 / x^n: the exact quotient 1 / xn lies in the reciprocal.
      const Interval inv = orv::pow(Interval(x), -n);
      const double q = 1 / xn, r = std::fma(-q, xn, 1.0);
      ASSERT_TRUE(inv.lo < q || (inv.lo == q && (r == 0 || (r > 0) == (xn > 0))));
      ASSERT_TRUE(q < inv.hi || (q == inv.hi && (r == 0 || (r < 0) == (xn > 0))));
      ++checked;
    }
  }
  EXPECT_GT(checked, 2500);
}

TEST(IntervalPow, EdgeCases) {
  struct Case {
    const char* label;
    Interval got;
    double lo_at_least, lo_at_most, hi_at_least, hi_at_most;
  };
  const Case cases[] = {
      {"[-2, 3]^0", orv::pow(Interval(-2, 3), 0), 1, 1, 1, 1},
      {"[0, 0]^0", orv::pow(Interval(0.0), 0), 1, 1, 1, 1},
      {"[-2, 3]^2", orv::pow(Interval(-2, 3), 2), 0, 0, 9, Steps(9, 4)},
      {"[-3, 2]^4", orv::pow(Interval(-3, 2), 4), 0, 0, 81, Steps(81, 4)},
      {"[-2, 3]^3", orv::pow(Interval(-2, 3), 3), Steps(-8, -4), -8, 27, Steps(27, 4)},
      {"[-3, -2]^2", orv::pow(Interval(-3, -2), 2), Steps(4, -4), 4, 9, Steps(9, 4)},
      {"[2, 4]^-2", orv::pow(Interval(2, 4), -2), Steps(0.0625, -8), 0.0625, 0.25, Steps(0.25, 8)},
      {"[-1, 1]^-1 is the entire line", orv::pow(Interval(-1, 1), -1), -kInf, -kInf, kInf, kInf},
      {"[10, 10]^400 overflows", orv::pow(Interval(10.0), 400), kMax, kMax, kInf, kInf},
      {"[0.5, 0.5]^INT_MAX underflows", orv::pow(Interval(0.5), INT_MAX), 0, 0, 0, 4 * kDenorm},
      {"[2, 2]^INT_MIN", orv::pow(Interval(2.0), INT_MIN), -kDenorm, 0, 0, 1e-300},
      {"[1, 1]^INT_MIN", orv::pow(Interval(1.0), INT_MIN), 0.9999, 1, 1, 1.0001},
      {"[-inf, inf]^3", orv::pow(Interval::Entire(), 3), -kInf, -kInf, kInf, kInf},
      {"[-inf, -1]^2", orv::pow(Interval(-kInf, -1), 2), NextDown(1.0), 1, kInf, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(c.got.IsValid());
    EXPECT_TRUE(c.lo_at_least <= c.got.lo && c.got.lo <= c.lo_at_most) << std::hexfloat << c.got.lo;
    EXPECT_TRUE(c.hi_at_least <= c.got.hi && c.got.hi <= c.hi_at_most) << std::hexfloat << c.got.hi;
  }
}

}  // namespace
