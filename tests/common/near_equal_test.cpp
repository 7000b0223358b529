/*
 * Runs NearEqual over a table of operand pairs and tolerances, then over two pairs that show what
 * a zero tolerance depends on. SCOPED_TRACE attaches the row's label to a failure, so a broken row
 * can be told from its neighbours.
 */
#include <limits>

#include <gtest/gtest.h>

#include "common/near_equal.h"

namespace {

using orv::NearEqual;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NearEqual, ToleranceIsInclusiveAndNaNIsNeverNear) {
  // 0.25 has an exact binary form, so the row at the tolerance compares equal numbers and no
  // rounding can decide it.
  struct Case {
    const char* label;
    double x, y, t;
    bool near;
  } cases[] = {
      {"inside", 1.0, 1.05, 0.1, true},
      {"exactly at the tolerance", 0.0, 0.25, 0.25, true},
      {"just outside", 0.0, 0.2500001, 0.25, false},
      {"symmetric with a given tolerance", 1.05, 1.0, 0.1, true},
      {"zero tolerance, small operands: absolute 1e-12", 0.0, 1e-12, 0.0, true},
      {"zero tolerance, small operands, outside", 0.0, 2e-12, 0.0, false},
      {"zero tolerance, large x: relative to x", 1e6, 1e6 + 1e-7, 0.0, true},
      {"zero tolerance, large x, outside", 1e6, 1e6 + 1e-5, 0.0, false},
      {"zero tolerance follows the first operand only", 1e-3, 1e6, 0.0, false},
      {"NaN first operand", kNaN, 1.0, 1e9, false},
      {"NaN second operand", 1.0, kNaN, 1e9, false},
      {"NaN tolerance", 1.0, 1.0, kNaN, false},
      {"NaN first operand with zero tolerance", kNaN, kNaN, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(NearEqual(c.x, c.y, c.t), c.near);
  }
  // The zero-tolerance rule is not symmetric: t comes from x.
  EXPECT_TRUE(NearEqual(1e6, 1e6 - 5e-7, 0.0));
  // The gap is 5e-7 as above, but at x = 1e-6 the allowance is only about 1e-12.
  EXPECT_FALSE(NearEqual(1e-6, 1e-6 + 5e-7, 0.0));
}

}  // namespace
