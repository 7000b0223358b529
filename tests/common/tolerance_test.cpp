/*
 * Runs a table of values and tolerances through Within and compares each answer with the expected
 * one, including signed zeros, infinities and NaN.
 */
#include <limits>

#include <gtest/gtest.h>

#include "common/tolerance.h"

namespace {

using orv::Within;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Within, BandIsClosedAndNaNIsNeverWithin) {
  // 0.25 is exact in binary, so the edge rows put u at exactly t or -t, where a strict comparison
  // would return false.
  struct Case {
    const char* label;
    double u, t;
    bool within;
  } cases[] = {
      {"inside", 0.05, 0.1, true},
      {"at the upper edge", 0.25, 0.25, true},
      {"at the lower edge", -0.25, 0.25, true},
      {"just above", 0.2500001, 0.25, false},
      {"just below", -0.2500001, 0.25, false},
      {"zero tolerance accepts both zeros", -0.0, 0.0, true},
      {"zero tolerance rejects the smallest subnormal", 5e-324, 0.0, false},
      {"negative tolerance accepts nothing", 0.0, -1.0, false},
      {"infinite tolerance accepts a finite value", 1e308, kInf, true},
      {"infinite tolerance accepts an infinity", -kInf, kInf, true},
      {"infinite value, finite tolerance", kInf, 1e308, false},
      {"NaN value", kNaN, 1e9, false},
      {"NaN value, infinite tolerance", kNaN, kInf, false},
      {"NaN tolerance", 0.0, kNaN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A failed EXPECT_EQ does not end the loop, so the remaining rows still run and the trace
    // label tells which one failed.
    EXPECT_EQ(Within(c.u, c.t), c.within);
  }
}

}  // namespace
