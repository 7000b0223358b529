// The dual number's derivative rules against derivatives worked out by hand.
#include <cmath>
#include <functional>
#include <type_traits>

#include <gtest/gtest.h>

#include "orv/dual.h"

namespace {

using orv::Dual;

// One row of the table: a rule run on Dual next to its closed forms in plain double. std::function
// erases the lambda types, so captureless lambdas and those capturing ln2 fit in one array. Rows
// are brace-initialised by position, so the order of the fields is part of every row.
struct Case {
  const char* label;
  // Unqualified calls such as sqrt(x) in the rows reach the Dual overloads by argument-dependent
  // lookup.
  std::function<Dual(Dual)> f;      // the rule under test, on the variable
  std::function<double(double)> v;  // analytic f, f', f''
  // Both derivatives are taken in x itself, so they include the inner factor: exp(2x) needs 2
  // exp(2x) here and 4 exp(2x) in d2.
  std::function<double(double)> d1;
  std::function<double(double)> d2;
  // Give all three: a missing initialiser becomes 0.0 without a diagnostic, and 0 lies outside the
  // domain of rows such as log.
  double xs[3];  // abscissae inside the domain
};

// Relative agreement (NaN never agrees).
bool Close(double got, double want) {
  // The floor of 1 turns the test into an absolute one for small results, so an expected 0 still
  // allows 1e-13 of rounding; an expected 2000 allows 2e-10.
  const double tol = 1e-13 * std::max(1.0, std::fabs(want));
  const double u = got - want;
  // Both comparisons must hold, and a comparison with NaN is false, so NaN is rejected. Rewriting
  // this as "not greater than tol" would let NaN pass.
  return tol >= u && u >= -tol;
}

TEST(Dual, EveryRuleMatchesAnalyticDerivatives) {
  // Captured by the pow(2, x) row, since the derivative of 2^x is ln 2 times 2^x, with one more
  // factor ln 2 for the second.
  const double ln2 = std::log(2.0);
  // Rows with a kink have points on both sides of it but not on it, where the slope would depend
  // on a tie convention. For min(x^2, x), 0.5 selects x^2 (0.25 < 0.5, derivatives 1 and 2) and
  // 2.0 selects x (derivatives 1 and 0).
  const Case cases[] = {
      {"sqrt",
       [](Dual x) { return sqrt(x); },
       [](double x) { return std::sqrt(x); },
       [](double x) { return 0.5 / std::sqrt(x); },
       [](double x) { return -0.25 / (x * std::sqrt(x)); },
       {0.3, 1.7, 4.0}},
      {"cbrt",
       [](Dual x) { return cbrt(x); },
       [](double x) { return std::cbrt(x); },
       [](double x) { return 1.0 / (3.0 * std::cbrt(x) * std::cbrt(x)); },
       [](double x) { return -2.0 / (9.0 * std::pow(std::cbrt(x), 5)); },
       {-2.0, 0.3, 5.0}},
      {"exp(2x)",
       [](Dual x) { return exp(2 * x); },
       [](double x) { return std::exp(2 * x); },
       [](double x) { return 2 * std::exp(2 * x); },
       [](double x) { return 4 * std::exp(2 * x); },
       {-1.0, 0.2, 1.5}},
      {"log",
       [](Dual x) { return log(x); },
       [](double x) { return std::log(x); },
       [](double x) { return 1 / x; },
       [](double x) { return -1 / (x * x); },
       {0.3, 1.0, 7.0}},
      {"pow(x, 2.5)",
       [](Dual x) { return pow(x, 2.5); },
       [](double x) { return std::pow(x, 2.5); },
       [](double x) { return 2.5 * std::pow(x, 1.5); },
       [](double x) { return 3.75 * std::sqrt(x); },
       {0.3, 1.0, 2.2}},
      {"pow(x, 3) negative base",
       [](Dual x) { return pow(x, 3); },
       [](double x) { return x * x * x; },
       [](double x) { return 3 * x * x; },
       [](double x) { return 6 * x; },
       {-1.3, 0.0, 0.8}},
      {"pow(2, x)",
       [](Dual x) { return pow(2.0, x); },
       [](double x) { return std::pow(2.0, x); },
       [ln2](double x) { return ln2 * std::pow(2.0, x); },
       [ln2](double x) { return ln2 * ln2 * std::pow(2.0, x); },
       {-1.0, 0.5, 3.0}},
      {"pow(x, x)",
       [](Dual x) { return pow(x, x); },
       [](double x) { return std::pow(x, x); },
       [](double x) { return std::pow(x, x) * (std::log(x) + 1); },
       [](double x) { return std::pow(x, x) * ((std::log(x) + 1) * (std::log(x) + 1) + 1 / x); },
       {0.4, 1.0, 2.5}},
      {"sin(x^2)",
       [](Dual x) { return sin(x * x); },
       [](double x) { return std::sin(x * x); },
       [](double x) { return 2 * x * std::cos(x * x); },
       [](double x) { return 2 * std::cos(x * x) - 4 * x * x * std::sin(x * x); },
       {-0.7, 0.4, 1.9}},
      {"cos(3x)",
       [](Dual x) { return cos(3 * x); },
       [](double x) { return std::cos(3 * x); },
       [](double x) { return -3 * std::sin(3 * x); },
       [](double x) { return -9 * std::cos(3 * x); },
       {-0.7, 0.4, 1.9}},
      {"tan",
       [](Dual x) { return tan(x); },
       [](double x) { return std::tan(x); },
       [](double x) { return 1 / (std::cos(x) * std::cos(x)); },
       [](double x) { return 2 * std::tan(x) / (std::cos(x) * std::cos(x)); },
       {-1.2, 0.1, 1.0}},
      {"asin(x/2)",
       [](Dual x) { return asin(x / 2); },
       [](double x) { return std::asin(x / 2); },
       [](double x) { return 1 / std::sqrt(4 - x * x); },
       [](double x) { return x / std::pow(4 - x * x, 1.5); },
       {-1.9, 0.3, 1.2}},
      {"acos(x/2)",
       [](Dual x) { return acos(x / 2); },
       [](double x) { return std::acos(x / 2); },
       [](double x) { return -1 / std::sqrt(4 - x * x); },
       [](double x) { return -x / std::pow(4 - x * x, 1.5); },
       {-1.9, 0.3, 1.2}},
      {"atan",
       [](Dual x) { return atan(x); },
       [](double x) { return std::atan(x); },
       [](double x) { return 1 / (1 + x * x); },
       [](double x) { return -2 * x / ((1 + x * x) * (1 + x * x)); },
       {-3.0, 0.2, 1.1}},
      {"atan2(sin x, cos x) = x",
       [](Dual x) { return atan2(sin(x), cos(x)); },
       [](double x) { return x; },
       [](double) { return 1.0; },
       [](double) { return 0.0; },
       {-2.5, 0.3, 2.9}},
      {"atan2(x, 2) = atan(x/2)",
       [](Dual x) { return atan2(x, 2.0); },
       [](double x) { return std::atan(x / 2); },
       [](double x) { return 2 / (4 + x * x); },
       [](double x) { return -4 * x / ((4 + x * x) * (4 + x * x)); },
       {-3.0, 0.2, 1.1}},
      {"atan2(1, x) = pi/2 - atan x",
       [](Dual x) { return atan2(1.0, x); },
       [](double x) { return std::atan2(1.0, x); },
       [](double x) { return -1 / (1 + x * x); },
       [](double x) { return 2 * x / ((1 + x * x) * (1 + x * x)); },
       {0.2, 1.1, 3.0}},
      {"sinh",
       [](Dual x) { return sinh(x); },
       [](double x) { return std::sinh(x); },
       [](double x) { return std::cosh(x); },
       [](double x) { return std::sinh(x); },
       {-2.0, 0.1, 1.5}},
      {"cosh",
       [](Dual x) { return cosh(x); },
       [](double x) { return std::cosh(x); },
       [](double x) { return std::sinh(x); },
       [](double x) { return std::cosh(x); },
       {-2.0, 0.1, 1.5}},
      {"tanh(2x)",
       [](Dual x) { return tanh(2 * x); },
       [](double x) { return std::tanh(2 * x); },
       [](double x) { return 2 / (std::cosh(2 * x) * std::cosh(2 * x)); },
       [](double x) { return -8 * std::tanh(2 * x) / (std::cosh(2 * x) * std::cosh(2 * x)); },
       {-1.0, 0.1, 0.7}},
      {"abs(x - 1)",
       [](Dual x) { return abs(x - 1); },
       [](double x) { return std::fabs(x - 1); },
       [](double x) { return x < 1 ? -1.0 : 1.0; },
       [](double) { return 0.0; },
       {-0.5, 0.9, 2.0}},
      {"fabs(x^2 - 1)",
       [](Dual x) { return fabs(x * x - 1); },
       [](double x) { return std::fabs(x * x - 1); },
       [](double x) { return x * x < 1 ? -2 * x : 2 * x; },
       [](double x) { return x * x < 1 ? -2.0 : 2.0; },
       {-0.5, 0.9, 2.0}},
      {"hypot(x, 2)",
       [](Dual x) { return hypot(x, 2.0); },
       [](double x) { return std::sqrt(x * x + 4); },
       [](double x) { return x / std::sqrt(x * x + 4); },
       [](double x) { return 4 / std::pow(x * x + 4, 1.5); },
       {-1.0, 0.5, 3.0}},
      {"hypot(3, x^2)",
       [](Dual x) { return hypot(3.0, x * x); },
       [](double x) { return std::sqrt(9 + x * x * x * x); },
       [](double x) { return 2 * x * x * x / std::sqrt(9 + x * x * x * x); },
       [](double x) {
         const double s = 9 + x * x * x * x;
         // Differentiating 2x^3 s^(-1/2) gives 6x^2 s^(-1/2) - 4x^6 s^(-3/2), put here over s^1.5.
         // At x = 1, s is 10 and the result is 56 / 10^1.5, about 1.771.
         return (6 * x * x * s - 4 * std::pow(x, 6)) / std::pow(s, 1.5);
       },
       {-1.0, 0.5, 2.0}},
      {"min(x^2, x)",
       [](Dual x) { return min(x * x, x); },
       [](double x) { return std::min(x * x, x); },
       [](double x) { return x * x < x ? 2 * x : 1.0; },
       [](double x) { return x * x < x ? 2.0 : 0.0; },
       {-0.5, 0.5, 2.0}},
      {"max(x^2, x)",
       [](Dual x) { return max(x * x, x); },
       [](double x) { return std::max(x * x, x); },
       [](double x) { return x * x > x ? 2 * x : 1.0; },
       [](double x) { return x * x > x ? 2.0 : 0.0; },
       {-0.5, 0.5, 2.0}},
      {"min(x, 1) and max(0, x)",
       [](Dual x) { return min(x, 1.0) + max(0.0, x); },
       [](double x) { return std::min(x, 1.0) + std::max(0.0, x); },
       [](double x) { return (x < 1 ? 1.0 : 0.0) + (x > 0 ? 1.0 : 0.0); },
       [](double) { return 0.0; },
       {-0.5, 0.5, 2.0}},
      // 2 (3 - x) / (x + 2) + 1 / x: f' = -10 / (x + 2)^2 - 1 / x^2, f'' = 20 / (x + 2)^3 + 2 / x^3.
      {"quotients with constants",
       [](Dual x) { return 2 * (3 - x) / (x + 2) + 1 / x; },
       [](double x) { return 2 * (3 - x) / (x + 2) + 1 / x; },
       [](double x) { return -10 / ((x + 2) * (x + 2)) - 1 / (x * x); },
       [](double x) { return 20 / std::pow(x + 2, 3) + 2 / (x * x * x); },
       {0.3, 1.0, 4.0}},
      {"integers on either side",
       [](Dual x) { return x * x * x - 2 * x + 5 - x / 4 + (1 - x) * 3; },
       [](double x) { return x * x * x - 2 * x + 5 - x / 4 + (1 - x) * 3; },
       [](double x) { return 3 * x * x - 2 - 0.25 - 3; },
       [](double x) { return 6 * x; },
       {-1.0, 0.0, 2.0}},
      {"unary minus and compound assignment",
       [](Dual x) {
         // Traced at x = 0.5, the values of y run -0.5, -0.25, 2.75, 5.5, 4.5, and the final
         // derivatives are -15 and 48.
         Dual y = -x;
         // Both factors vary, and neither has curvature, so the second derivative -2 comes
         // entirely from the cross term 2 (-1)(1).
         y *= x;  // -x^2
         y += 3;  // 3 - x^2
         // Needs x != 0, which the row's points respect.
         y /= x;  // 3/x - x
         // Only value and slope move here: 2x has no second derivative, so dd stays 6/x^3.
         y -= 2 * x;
         // The unary plus is there to put that operator under test as well.
         return +y;  // 3/x - 3x
       },
       [](double x) { return 3 / x - 3 * x; },
       [](double x) { return -3 / (x * x) - 3; },
       [](double x) { return 6 / (x * x * x); },
       {-2.0, 0.5, 3.0}},
  };
  for (const Case& c : cases) {
    // The label and the abscissa are attached to each failure message. EXPECT does not stop the
    // test, so one run reports all failing rows.
    SCOPED_TRACE(c.label);
    for (double x : c.xs) {
      SCOPED_TRACE(x);
      // Variable makes x the quantity differentiated by; a plain constant would carry zero
      // derivatives through the rule.
      const Dual r = c.f(Dual::Variable(x));
      EXPECT_TRUE(Close(r.v, c.v(x))) << r.v << " vs " << c.v(x);
      EXPECT_TRUE(Close(r.d, c.d1(x))) << r.d << " vs " << c.d1(x);
      EXPECT_TRUE(Close(r.dd, c.d2(x))) << r.dd << " vs " << c.d2(x);
    }
  }
}

TEST(Dual, ComparisonsLookAtValuesOnly) {
  // a and b share a value but differ in both derivatives, so a comparison that looked at d or dd
  // would fail below.
  const Dual a(1.0, 5.0, 7.0), b(1.0, -2.0, 0.0), c(2.0, 0.0, 0.0);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(a < c && c > a && a <= b && b >= a);
  // Mixed operands, int and double on either side, let a generic body compare against literals and
  // take the same branch as it does for double.
  EXPECT_TRUE(a < 2 && 2 > a && a <= 1.0 && 1 >= a && a == 1 && 0 != a && 0 < a && 3 >= c && c != 0.5);
}

// The documented idiom: one generic body for double and Dual.
TEST(Dual, UsingStdIdiomServesDoubleAndDual) {
  // For double the using-declarations supply the functions; for Dual, argument-dependent lookup
  // adds its overloads. Qualified std:: calls would shut the latter out.
  auto f = [](auto x) {
    using std::exp;
    using std::max;
    using std::sin;
    // At x = 0.7 the product is about 0.43 and x - 10 is -9.3, so max picks the product, and the
    // derivatives checked below are the product's.
    return max(exp(-x) * sin(3 * x), x - 10);
  };
  static_assert(std::is_same_v<decltype(f(1.0)), double>, "double in, double out");
  // A double result here would mean that the derivatives were dropped along the way.
  static_assert(std::is_same_v<decltype(f(Dual(1.0))), Dual>, "Dual in, Dual out");
  const double x = 0.7;
  const Dual r = f(Dual::Variable(x));
  // Exact equality, not Close: carrying derivatives must not change the value by even a rounding.
  EXPECT_EQ(r.v, f(x));
  // d/dx e^-x sin 3x = e^-x (3 cos 3x - sin 3x); second: e^-x (-6 cos 3x - 8 sin 3x).
  EXPECT_TRUE(Close(r.d, std::exp(-x) * (3 * std::cos(3 * x) - std::sin(3 * x))));
  // The sine collects -9 from differentiating sin 3x twice and +1 from e^-x twice; the cosine's -6
  // is the cross term 2 (-1)(3).
  EXPECT_TRUE(Close(r.dd, std::exp(-x) * (-6 * std::cos(3 * x) - 8 * std::sin(3 * x))));
}

TEST(Dual, ConstantsHaveZeroDerivatives) {
  // Copy-initialisation compiles only while the conversion from int is implicit, which the mixed
  // expressions in the table also lean on.
  const Dual c = 4;  // integer to Dual
  EXPECT_EQ(c.v, 4.0);
  EXPECT_EQ(c.d, 0.0);
  EXPECT_EQ(c.dd, 0.0);
  // A zero base is the delicate point: going through exp(2 log x) would meet log 0 = -inf and
  // spoil the derivatives with NaN.
  const Dual x2 = pow(Dual::Variable(0.0), 2.0);  // x^2 at 0 by the power rule
  EXPECT_EQ(x2.v, 0.0);
  EXPECT_EQ(x2.d, 0.0);
  // The rule gives 2 * 1 * x^0, and std::pow(0, 0) is 1, so the curvature is 2 although value and
  // slope vanish.
  EXPECT_EQ(x2.dd, 2.0);
}

}  // namespace
