#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/rpoly.h"
#include "rpoly/jenkins_traub.h"
#include "rpoly/real_roots.h"
#include "support/checks.h"
#include "support/polynomials.h"

namespace {

using Complex = std::complex<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSentinel = -12345.678;

// ---------------------------------------------------------------------------
// Polynomials from chosen roots.

using orvtest::ChosenRoot;
using orvtest::FromRoots;

std::vector<Complex> ExpectedZeros(const std::vector<ChosenRoot>& roots) {
  std::vector<Complex> z;
  for (const ChosenRoot& r : roots)
    for (int m = 0; m < r.multiplicity; ++m) {
      z.emplace_back(r.re, r.im);
      if (r.im != 0.0) z.emplace_back(r.re, -r.im);
    }
  return z;
}

// Every expected zero is matched to a distinct computed one within tol
// (absolute, or relative to the zero's modulus when larger than 1).
void ExpectSameZeros(const std::vector<Complex>& expected, const std::vector<Complex>& computed, double tol) {
  ASSERT_EQ(expected.size(), computed.size());
  std::vector<bool> used(computed.size(), false);
  for (const Complex& z : expected) {
    int best = -1;
    for (size_t j = 0; j < computed.size(); ++j)
      if (!used[j] && (best < 0 || std::abs(computed[j] - z) < std::abs(computed[best] - z)))
        best = static_cast<int>(j);
    ASSERT_GE(best, 0);
    used[best] = true;
    const double scale = std::max(1.0, std::abs(z));
    EXPECT_LE(std::abs(computed[best] - z), tol * scale) << "expected " << z << ", nearest found " << computed[best];
  }
}

// Runs the search and returns the zeros of the filled slots.
std::vector<Complex> Solve(const std::vector<double>& p, bool* ok = nullptr, int* reduced = nullptr) {
  double re[10], im[10];
  int deg = -2;
  const bool good = orv::JenkinsTraubSolve(p.data(), static_cast<int>(p.size()) - 1, re, im, &deg);
  if (ok != nullptr) *ok = good;
  if (reduced != nullptr) *reduced = deg;
  std::vector<Complex> z;
  if (good)
    for (int j = 0; j < deg; ++j) z.emplace_back(re[j], im[j]);
  return z;
}

// ---------------------------------------------------------------------------
// Arithmetic of the shift stages.

struct QuadraticFormulaCase {
  const char* label;
  double a, b1, c;
  double sr, si, lr, li;
};

TEST(QuadraticFormula, TableOfCases) {
  const QuadraticFormulaCase cases[] = {
      {"z^2-3z+2: real, larger modulus in lr", 1, -3, 2, 1, 0, 2, 0},
      {"z^2+2z+5: pair -1+-2i", 1, 2, 5, -1, 2, -1, -2},
      {"0z^2+2z-4: linear zero in sr", 0, 2, -4, 2, 0, 0, 0},
      {"2z^2+4z: zero constant, sr=0, lr=-2", 2, 4, 0, 0, 0, -2, 0},
      {"z^2+2z+1: double zero counts as real", 1, 2, 1, -1, 0, -1, 0},
      {"0z^2+0z+3: no zero, all outputs 0", 0, 0, 3, 0, 0, 0, 0},
      {"z^2+1 (|b| < |c| branch): +-i", 1, 0, 1, 0, 1, 0, -1},
      {"z^2-4 (|b| < |c|, c < 0): b = 0 takes d < 0", 1, 0, -4, 2, 0, -2, 0},
      {"z^2-1e8z+1: no cancellation in the small zero", 1, -1e8, 1, 1e-8, 0, 1e8, 0},
      {"huge coefficients, no overflow: 1e300 (z-1)(z-2)", 1e300, -3e300, 2e300, 1, 0, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    double sr = kSentinel, si = kSentinel, lr = kSentinel, li = kSentinel;
    orv::QuadraticFormula(c.a, c.b1, c.c, sr, si, lr, li);
    const double tol = 1e-15;
    EXPECT_NEAR(sr, c.sr, tol * std::max(1.0, std::fabs(c.sr)));
    EXPECT_NEAR(si, c.si, tol * std::max(1.0, std::fabs(c.si)));
    EXPECT_NEAR(lr, c.lr, tol * std::max(1.0, std::fabs(c.lr)));
    EXPECT_NEAR(li, c.li, tol * std::max(1.0, std::fabs(c.li)));
  }
}

TEST(QuadraticFormula, NaNDiscriminantLeavesZeros) {
  double sr = kSentinel, si = kSentinel, lr = kSentinel, li = kSentinel;
  orv::QuadraticFormula(1, kNaN, 1, sr, si, lr, li);
  EXPECT_EQ(sr, 0.0);
  EXPECT_EQ(si, 0.0);
  EXPECT_EQ(lr, 0.0);
  EXPECT_EQ(li, 0.0);
}

// p(z) = (z^2 + u z + v) Q(z) + b (z + u) + a, with Q the first m - 2 entries.
TEST(QuadraticSyntheticDivision, QuotientAndRemainderRebuildThePolynomial) {
  const double x[] = {2, -3, 5, 7, -11, 13};
  const double u = -1.5, v = 0.75;
  double q[6];
  double a = 0, b = 0;
  orv::QuadraticSyntheticDivision(6, u, v, x, q, a, b);
  EXPECT_EQ(a, q[5]);
  EXPECT_EQ(b, q[4]);
  for (double z : {-2.0, -0.5, 0.0, 0.5, 1.25, 3.0}) {
    double px = 0, qz = 0;
    for (double xi : x) px = px * z + xi;
    for (int i = 0; i < 4; ++i) qz = qz * z + q[i];
    EXPECT_NEAR((z * z + u * z + v) * qz + b * (z + u) + a, px, 1e-12 * std::max(1.0, std::fabs(px)));
  }
}

// A state for the third-stage iterations on p, with k the scaled derivative.
orv::JenkinsTraubState StateFor(const std::vector<double>& p) {
  orv::JenkinsTraubState s;
  s.n = static_cast<int>(p.size()) - 1;
  s.nn = s.n + 1;
  for (int i = 0; i < s.nn; ++i) s.p[i] = p[i];
  s.k[0] = p[0];
  for (int i = 1; i < s.n; ++i) s.k[i] = static_cast<double>(s.n - i) * p[i] / s.n;
  for (double& x : s.qp) x = kSentinel;
  s.steps = -1;
  return s;
}

TEST(QuadraticShiftIteration, RealTrialZerosOfDifferentModuliStopAtOnce) {
  // Trial quadratic z^2 - 3z + 2 has the real zeros 1 and 2: rejected before
  // any division, so qp is untouched.
  orv::JenkinsTraubState s = StateFor(FromRoots({{1, 1, 1}, {3, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(orv::QuadraticShiftIteration(s, -3.0, 2.0), 0);
  EXPECT_EQ(s.steps, 0);
  for (double x : s.qp) EXPECT_EQ(x, kSentinel);
}

TEST(QuadraticShiftIteration, ConvergesToAComplexFactorAndDeflates) {
  // (z^2 + z + 1)(z - 3)(z + 2), started near z^2 + z + 1.
  orv::JenkinsTraubState s = StateFor(FromRoots({{-0.5, std::sqrt(0.75), 1}, {3, 0, 1}, {-2, 0, 1}}));
  ASSERT_EQ(orv::QuadraticShiftIteration(s, 1.05, 0.95), 2);
  EXPECT_LE(s.steps, 20);
  ExpectSameZeros({{-0.5, std::sqrt(0.75)}, {-0.5, -std::sqrt(0.75)}}, {{s.szr, s.szi}, {s.lzr, s.lzi}}, 1e-12);
  // The quotient is (z - 3)(z + 2) = z^2 - z - 6.
  EXPECT_NEAR(s.qp[0], 1.0, 1e-12);
  EXPECT_NEAR(s.qp[1], -1.0, 1e-12);
  EXPECT_NEAR(s.qp[2], -6.0, 1e-12);
}

TEST(RealShiftIteration, ConvergesToARealZeroAndDeflates) {
  // (z - 2)(z^2 + 1)(z + 5) from s = 2.1.
  orv::JenkinsTraubState s = StateFor(FromRoots({{2, 0, 1}, {0, 1, 1}, {-5, 0, 1}}));
  double shift = 2.1;
  int iflag = -1;
  ASSERT_EQ(orv::RealShiftIteration(s, shift, iflag), 1);
  EXPECT_EQ(iflag, 0);
  EXPECT_NEAR(s.szr, 2.0, 1e-14);
  EXPECT_EQ(s.szi, 0.0);
  // Quotient (z^2 + 1)(z + 5) = z^3 + 5z^2 + z + 5.
  const double quotient[] = {1, 5, 1, 5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.qp[i], quotient[i], 1e-13);
}

TEST(RealShiftIteration, GivesUpAfterTenStepsWithoutARealZero) {
  // (z^2 + 1)(z^2 + 4) has no real zero: from each start the iteration runs
  // into its limit; the eleventh increment of the step counter ends it.
  for (double start : {0.3, -0.7, 1.5, 4.0}) {
    SCOPED_TRACE(start);
    orv::JenkinsTraubState s = StateFor(FromRoots({{0, 1, 1}, {0, 2, 1}}));
    double shift = start;
    int iflag = -1;
    EXPECT_EQ(orv::RealShiftIteration(s, shift, iflag), 0);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(s.steps, 11);
  }
}

TEST(ShiftIterations, NaNCoefficientsEndThroughTheStepLimits) {
  // A NaN makes every convergence and stall test fail, so only the step
  // limits end the iterations: 10 real steps, 20 quadratic ones.
  orv::JenkinsTraubState s = StateFor({1, kNaN, 2, 3, 4});
  double shift = 0.5;
  int iflag = -1;
  EXPECT_EQ(orv::RealShiftIteration(s, shift, iflag), 0);
  EXPECT_EQ(iflag, 0);
  EXPECT_EQ(s.steps, 11);
  s = StateFor({1, kNaN, 2, 3, 4});
  EXPECT_EQ(orv::QuadraticShiftIteration(s, 1.0, 1.0), 0);
  EXPECT_EQ(s.steps, 21);
}

TEST(FixedShiftStage, FailedIterationsLeaveTheFixedShiftSequenceAlone) {
  // Each case ends its l2 steps without a zero after at least one third-stage
  // attempt (steps is then no longer -1). The attempts overwrite u and v; the
  // stage must resume from its own quadratic, so its K polynomial ends exactly
  // as after l2 plain fixed-shift steps, and u, v are the fixed ones.
  const struct {
    std::vector<double> p;
    int l2;
    double sr, v;
  } cases[] = {
      {{4, -5, 0, 4, 4, 4, -3}, 6, -2.75, 1.25},
      {{-2, -5, -2, 6}, 9, -2.0, 0.5},
      {{2, -6, -3, 4, -4}, 3, -3.0, 1.5},
      {{6, 1, -6, 0, 0, 1, 5}, 3, 1.0, 2.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.size());
    orv::JenkinsTraubState stage = StateFor(c.p);
    orv::JenkinsTraubState plain = stage;
    ASSERT_EQ(orv::FixedShiftStage(stage, c.l2, c.sr, c.v), 0);
    ASSERT_NE(stage.steps, -1) << "no third-stage attempt: the case shows nothing";
    plain.u = -(c.sr + c.sr);
    plain.v = c.v;
    orv::QuadraticSyntheticDivision(plain.nn, plain.u, plain.v, plain.p, plain.qp, plain.a, plain.b);
    orv::ComputeScalars(plain);
    for (int j = 0; j < c.l2; ++j) {
      orv::NextKPolynomial(plain);
      orv::ComputeScalars(plain);
    }
    EXPECT_EQ(stage.u, plain.u);
    EXPECT_EQ(stage.v, plain.v);
    for (int i = 0; i < plain.n; ++i) EXPECT_EQ(stage.k[i], plain.k[i]) << "k[" << i << "]";
  }
}

TEST(FixedShiftStage, PerDegreeCodeMatchesTheRuntimeDegreeBitForBit) {
  // Degrees 3 to 10 run the stage compiled for their degree; it must leave
  // exactly the state of the general code: the result, the zeros, the
  // quotient, k, u, v and the step count. Random coefficients and shifts give
  // real and quadratic iterations, successes and failures.
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  auto bits = [](double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  int found = 0, failed = 0;
  for (int n = 3; n <= 10; ++n) {
    for (int trial = 0; trial < 100; ++trial) {
      std::vector<double> p(n + 1);
      for (double& c : p) c = u(rng);
      orv::JenkinsTraubState fixed = StateFor(p);
      orv::JenkinsTraubState general = fixed;
      const double sr = u(rng), v = 0.5 + std::fabs(u(rng));
      const int l2 = 1 + trial % 20;
      SCOPED_TRACE(testing::Message() << "n=" << n << " trial " << trial);
      const int nz = orv::FixedShiftStage(fixed, l2, sr, v);
      ASSERT_EQ(nz, orv::FixedShiftStageRuntimeDegree(general, l2, sr, v));
      (nz > 0 ? found : failed) += 1;
      EXPECT_EQ(fixed.steps, general.steps);
      const double fx[] = {fixed.szr, fixed.szi, fixed.lzr, fixed.lzi, fixed.u, fixed.v};
      const double gx[] = {general.szr, general.szi, general.lzr, general.lzi, general.u, general.v};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(bits(fx[i]), bits(gx[i])) << "scalar " << i;
      for (int i = 0; i <= n; ++i) EXPECT_EQ(bits(fixed.qp[i]), bits(general.qp[i])) << "qp[" << i << "]";
      for (int i = 0; i < n; ++i) EXPECT_EQ(bits(fixed.k[i]), bits(general.k[i])) << "k[" << i << "]";
    }
  }
  // Both outcomes occur, so both paths of the stage were compared.
  EXPECT_GT(found, 100);
  EXPECT_GT(failed, 10);
}

// ---------------------------------------------------------------------------
// Jenkins-Traub search on polynomials with known zeros.

struct KnownCase {
  const char* label;
  std::vector<ChosenRoot> roots;
  double lead;
  double tol;
};

const std::vector<KnownCase>& KnownCases() {
  static const std::vector<KnownCase> cases = {
      {"deg 1: x - 2", {{2, 0, 1}}, 1, 1e-15},
      {"deg 2: (x-1)(x-2)", {{1, 0, 1}, {2, 0, 1}}, 1, 1e-15},
      {"deg 2: x^2+1", {{0, 1, 1}}, 1, 1e-15},
      {"deg 3: (x-1)(x-2)(x-3)", {{1, 0, 1}, {2, 0, 1}, {3, 0, 1}}, 1, 1e-12},
      {"deg 3: (x+1)(x^2-2x+5)", {{-1, 0, 1}, {1, 2, 1}}, -3, 1e-12},
      {"deg 4: (x^2+1)(x^2+4)", {{0, 1, 1}, {0, 2, 1}}, 1, 1e-12},
      {"deg 4: (x-1)^2 (x+3)(x-0.5)", {{1, 0, 2}, {-3, 0, 1}, {0.5, 0, 1}}, 2, 1e-7},
      {"deg 5: (x-1)^3 (x^2+x+1)", {{1, 0, 3}, {-0.5, 0.8660254037844386, 1}}, 1, 1e-4},
      {"deg 5: mixed signs and pairs", {{-4, 0, 1}, {0.25, 0, 1}, {2, 3, 1}}, 0.5, 1e-11},
      {"deg 6: x^6 - 1 by its factors",
       {{1, 0, 1}, {-1, 0, 1}, {0.5, 0.8660254037844386, 1}, {-0.5, 0.8660254037844386, 1}},
       1,
       1e-12},
      {"deg 6: cluster 1, 1.001, 1.002 and a pair",
       {{1, 0, 1}, {1.001, 0, 1}, {1.002, 0, 1}, {-2, 1, 1}, {5, 0, 1}},
       1,
       1e-6},
      {"deg 7: seven distinct reals",
       {{-3, 0, 1}, {-2, 0, 1}, {-1, 0, 1}, {0.5, 0, 1}, {1.5, 0, 1}, {2.5, 0, 1}, {4, 0, 1}},
       1,
       1e-9},
      {"deg 7: double complex pair", {{1, 1, 2}, {-2, 0, 1}, {3, 0, 1}, {0.5, 0, 1}}, 1, 1e-6},
      {"deg 8: magnitudes 1e-3 ... 1e3",
       {{1e-3, 0, 1}, {-1e-2, 0, 1}, {0.1, 0, 1}, {-1, 0, 1}, {10, 0, 1}, {-100, 0, 1}, {1000, 0, 1}, {3, 0, 1}},
       1,
       1e-9},
      {"deg 8: four complex pairs", {{1, 1, 1}, {-1, 2, 1}, {0.5, -3, 1}, {-2, 0.5, 1}}, 1, 1e-10},
      {"deg 9: triple, double and simple", {{2, 0, 3}, {-1, 0, 2}, {0, 3, 1}, {4, 0, 1}, {-3, 0, 1}}, 1, 1e-4},
      {"deg 10: ten distinct reals",
       {{-5, 0, 1},
        {-4, 0, 1},
        {-3, 0, 1},
        {-2, 0, 1},
        {-1, 0, 1},
        {1, 0, 1},
        {2, 0, 1},
        {3, 0, 1},
        {4, 0, 1},
        {5, 0, 1}},
       1,
       1e-7},
      {"deg 10: five pairs on circles",
       {{0.6, 0.8, 1}, {-0.8, 0.6, 1}, {1.2, 1.6, 1}, {-1.6, 1.2, 1}, {0, 2.5, 1}},
       1,
       1e-9},
      {"deg 10: (x-1)^4 (x+2)^2 and pairs", {{1, 0, 4}, {-2, 0, 2}, {0.5, 1, 1}, {-1, 3, 1}}, 1, 2e-3},
  };
  return cases;
}

TEST(JenkinsTraubSolve, ZerosKnownByConstructionAtEveryDegree) {
  bool degreeSeen[11] = {};
  for (const KnownCase& c : KnownCases()) {
    SCOPED_TRACE(c.label);
    const std::vector<double> p = FromRoots(c.roots, c.lead);
    const std::vector<Complex> expected = ExpectedZeros(c.roots);
    degreeSeen[expected.size()] = true;
    bool ok = false;
    int reduced = -1;
    const std::vector<Complex> z = Solve(p, &ok, &reduced);
    ASSERT_TRUE(ok);
    EXPECT_EQ(reduced, static_cast<int>(expected.size()));
    ExpectSameZeros(expected, z, c.tol);
    // A complex pair takes two neighbouring slots, positive imaginary part first.
    for (size_t j = 0; j < z.size(); ++j)
      if (z[j].imag() > 0.0) {
        ASSERT_LT(j + 1, z.size());
        EXPECT_EQ(z[j + 1].real(), z[j].real());
        EXPECT_EQ(z[j + 1].imag(), -z[j].imag());
        ++j;
      } else {
        EXPECT_EQ(z[j].imag(), 0.0) << "lone negative imaginary part in slot " << j;
      }
  }
  for (int d = 1; d <= 10; ++d) EXPECT_TRUE(degreeSeen[d]) << "degree " << d;
}

TEST(JenkinsTraubSolve, PowerOfTwoScalingKeepsTheZeros) {
  // Scaling all coefficients by 2^100 or 2^-100 is exact; the zeros are those
  // of the unscaled polynomial up to rounding. Coefficients near 1e300 and
  // 1e-300 exercise the scaling towards mid-range.
  for (const KnownCase& c : KnownCases()) {
    SCOPED_TRACE(c.label);
    const std::vector<double> p = FromRoots(c.roots, c.lead);
    const std::vector<Complex> expected = ExpectedZeros(c.roots);
    for (double factor : {std::ldexp(1.0, 100), std::ldexp(1.0, -100), std::ldexp(1.0, 960), std::ldexp(1.0, -1000)}) {
      SCOPED_TRACE(factor);
      std::vector<double> scaled = p;
      double maxMag = 0;
      for (double& x : scaled) {
        x *= factor;
        maxMag = std::max(maxMag, std::fabs(x));
      }
      if (!(maxMag < 1e307)) continue;  // the product would overflow
      bool ok = false;
      const std::vector<Complex> z = Solve(scaled, &ok);
      ASSERT_TRUE(ok);
      ExpectSameZeros(expected, z, c.tol);
    }
  }
}

TEST(JenkinsTraubSolve, RandomPolynomialsFromSeparatedRoots) {
  // Seeded: roots drawn from a grid of step 0.5 in [-4, 4] (real) and pairs
  // with imaginary parts in {0.5, 1, ..., 3}, all distinct, degree 1 ... 10.
  std::mt19937 rng(20260101);
  for (int trial = 0; trial < 300; ++trial) {
    const int degree = 1 + trial % 10;
    std::vector<ChosenRoot> roots;
    std::vector<Complex> used;
    int have = 0;
    while (have < degree) {
      const bool pair = degree - have >= 2 && rng() % 2 == 0;
      const double re = 0.5 * static_cast<int>(rng() % 17) - 4.0;
      const double im = pair ? 0.5 * (1 + static_cast<int>(rng() % 6)) : 0.0;
      bool fresh = true;
      for (const Complex& u : used) fresh = fresh && !(u == Complex(re, im));
      if (!fresh) continue;
      used.emplace_back(re, im);
      roots.push_back({re, im, 1});
      have += pair ? 2 : 1;
    }
    const std::vector<double> p = FromRoots(roots, 1.0 + (rng() % 7));
    SCOPED_TRACE("trial " + std::to_string(trial));
    bool ok = false;
    const std::vector<Complex> z = Solve(p, &ok);
    ASSERT_TRUE(ok);
    ExpectSameZeros(ExpectedZeros(roots), z, 1e-6);
  }
}

TEST(JenkinsTraubSolve, ReducedDegreeAndSlotsOfLeadingAndTrailingZeros) {
  // 0 x^5 + 0 x^4 + x^3 - x^2 + 0 x + 0 = x^2 (x - 1): degree' 3, zeros at the
  // origin first, and no slot past degree' is written.
  const double p[] = {0, 0, 1, -1, 0, 0};
  double re[10], im[10];
  for (int j = 0; j < 10; ++j) re[j] = im[j] = kSentinel;
  int reduced = -2;
  ASSERT_TRUE(orv::JenkinsTraubSolve(p, 5, re, im, &reduced));
  EXPECT_EQ(reduced, 3);
  EXPECT_EQ(re[0], 0.0);
  EXPECT_EQ(re[1], 0.0);
  EXPECT_EQ(re[2], 1.0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(im[j], 0.0);
  for (int j = 3; j < 10; ++j) EXPECT_EQ(re[j], kSentinel);
  // The out-parameter may be null.
  EXPECT_TRUE(orv::JenkinsTraubSolve(p, 5, re, im, nullptr));
}

TEST(JenkinsTraubSolve, RejectedInputsReportDegreeMinusOne) {
  double re[10], im[10];
  int reduced = 7;
  EXPECT_FALSE(orv::JenkinsTraubSolve(nullptr, -1, re, im, &reduced));
  EXPECT_EQ(reduced, -1);
  reduced = 7;
  EXPECT_FALSE(orv::JenkinsTraubSolve(nullptr, 11, re, im, &reduced));
  EXPECT_EQ(reduced, -1);
  const double zeros[4] = {0, 0, 0, 0};
  reduced = 7;
  EXPECT_FALSE(orv::JenkinsTraubSolve(zeros, 3, re, im, &reduced));
  EXPECT_EQ(reduced, -1);
}

// ---------------------------------------------------------------------------
// rpoly

struct RpolyCase {
  const char* label;
  std::vector<double> coefficients;
  int degree;
  int count;
  std::vector<double> roots;  // in the order returned
};

TEST(Rpoly, TableOfCases) {
  const RpolyCase cases[] = {
      {"x^2-3x+2: smaller root first", {1, -3, 2}, 2, 2, {1, 2}},
      {"x^2+1: pair not reported", {1, 0, 1}, 2, 0, {}},
      {"2x-4", {2, -4}, 1, 1, {2}},
      {"2x^2: two zeros at the origin", {2, 0, 0}, 2, 2, {0, 0}},
      {"x^3-x^2: 0, 0, 1", {1, -1, 0, 0}, 3, 3, {0, 0, 1}},
      {"0x^2+x-2: leading zero dropped", {0, 1, -2}, 2, 1, {2}},
      {"non-zero constant", {5}, 0, 0, {}},
      {"x^2-2x+1: double root twice", {1, -2, 1}, 2, 2, {1, 1}},
      {"x^3-6x^2+11x-6", {1, -6, 11, -6}, 3, 3, {}},
      {"x^4-1", {1, 0, 0, 0, -1}, 4, 2, {}},
      {"(x-3)(x^2+2x+5)(x^2-4x+13)", {1, -5, 16, -24, 47, -195}, 5, 1, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> coefficients = c.coefficients;
    std::vector<double> roots(c.degree + 2, kSentinel);
    ASSERT_EQ(orv::rpoly(coefficients.data(), c.degree, roots.data()), c.count);
    EXPECT_EQ(coefficients, c.coefficients) << "coefficients must only be read";
    for (size_t i = 0; i < c.roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-14);
    for (size_t i = c.count; i < roots.size(); ++i) EXPECT_EQ(roots[i], kSentinel);
  }
}

TEST(Rpoly, RealRootsAreThoseOfTheSearch) {
  // Unordered check against the known real roots.
  const struct {
    const char* label;
    std::vector<double> p;
    std::vector<double> real;
  } cases[] = {
      {"x^3-6x^2+11x-6", {1, -6, 11, -6}, {1, 2, 3}},
      {"x^4-1", {1, 0, 0, 0, -1}, {1, -1}},
      {"x^6-1", {1, 0, 0, 0, 0, 0, -1}, {1, -1}},
      {"ten distinct reals",
       FromRoots({{-5, 0, 1},
                  {-4, 0, 1},
                  {-3, 0, 1},
                  {-2, 0, 1},
                  {-1, 0, 1},
                  {1, 0, 1},
                  {2, 0, 1},
                  {3, 0, 1},
                  {4, 0, 1},
                  {5, 0, 1}}),
       {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> p = c.p;
    const int degree = static_cast<int>(p.size()) - 1;
    std::vector<double> roots(degree, kSentinel);
    const int count = orv::rpoly(p.data(), degree, roots.data());
    ASSERT_EQ(count, static_cast<int>(c.real.size()));
    std::vector<Complex> expected, found;
    for (double r : c.real) expected.emplace_back(r, 0.0);
    for (int i = 0; i < count; ++i) found.emplace_back(roots[i], 0.0);
    ExpectSameZeros(expected, found, 1e-8);
  }
}

TEST(Rpoly, RejectedDegreesReadAndWriteNothing) {
  // The coefficient pointer is null: any read would crash.
  double roots[12];
  for (double& r : roots) r = kSentinel;
  EXPECT_EQ(orv::rpoly(nullptr, 11, roots), -1);
  EXPECT_EQ(orv::rpoly(nullptr, -1, roots), -1);
  EXPECT_EQ(orv::rpoly(nullptr, -1000, roots), -1);
  for (double r : roots) EXPECT_EQ(r, kSentinel);
}

TEST(Rpoly, AllZeroCoefficientsGiveMinusOneWithinTheArray) {
  // Heap arrays of exactly degree + 1 entries: the address sanitizer reports
  // any read past their end.
  for (int degree = 0; degree <= 10; ++degree) {
    SCOPED_TRACE(degree);
    std::vector<double> zeros(degree + 1, 0.0);
    std::vector<double> negZeros(degree + 1, -0.0);
    std::vector<double> roots(degree + 1, kSentinel);
    EXPECT_EQ(orv::rpoly(zeros.data(), degree, roots.data()), -1);
    EXPECT_EQ(orv::rpoly(negZeros.data(), degree, roots.data()), -1);
    for (double r : roots) EXPECT_EQ(r, kSentinel);
  }
}

TEST(Rpoly, BadInputEndsWithinBounds) {
  // NaN or infinite coefficients anywhere, at every degree: the call returns
  // -1 or a count within the degree, and writes no root past the degree.
  for (int degree = 1; degree <= 10; ++degree) {
    for (int at = 0; at <= degree; ++at) {
      for (double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE("degree " + std::to_string(degree) + ", bad value " + std::to_string(bad) + " at " +
                     std::to_string(at));
        std::vector<double> p = FromRoots({{1, 0, 1}, {-2, 0, 1}, {0.5, 1, 1}, {3, 0, 2}, {-1, 2, 1}, {2, 0, 1}});
        p.resize(degree + 1);
        p[at] = bad;
        std::vector<double> roots(degree + 3, kSentinel);
        const int count = orv::rpoly(p.data(), degree, roots.data());
        EXPECT_TRUE(orvtest::CountInRangeTailUntouched(count, -1, degree, &roots[0], degree + 3, kSentinel));
      }
    }
  }
}

TEST(Rpoly, SubnormalConstantTermEnds) {
  // A constant term of 2^-1074 sits below the scaling window; the Newton
  // iteration of the zero-modulus bound then bounced between 0 and 2^-1074
  // for ever. Every zero of these polynomials other than the tiny one has a
  // modulus of order one, and the call must end with a count in range.
  const double tiny = 4.9406564584124654e-324;
  double roots[8];
  for (double& r : roots) r = kSentinel;
  const int q = orv::solveQuartic(-77.3046875, 49, 1, -1.85546875, tiny, 0, roots);
  EXPECT_TRUE(orvtest::CountInRangeTailUntouched(q, -1, 4, &roots[0], 8, kSentinel));
  for (int degree = 1; degree <= 10; ++degree) {
    SCOPED_TRACE(degree);
    std::vector<double> p(degree + 1, 0.0);
    p[0] = 1.0;
    p[degree - 1] = degree > 1 ? -1.85546875 : 1.0;
    p[degree] = tiny;
    std::vector<double> r(degree + 2, kSentinel);
    const int n = orv::rpoly(p.data(), degree, r.data());
    EXPECT_TRUE(orvtest::CountInRangeTailUntouched(n, -1, degree, &r[0], degree + 2, kSentinel));
  }
}

TEST(Rpoly, ExtremeMagnitudesAreScaledNotLost) {
  // (x-1)(x-2)(x-3)(x^2+1) with coefficients near the ends of the exponent range.
  const std::vector<double> base = FromRoots({{1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {0, 1, 1}});
  for (double factor : {1e300, 1e-300, 1e-310}) {
    SCOPED_TRACE(factor);
    std::vector<double> p = base;
    for (double& x : p) x *= factor;
    double roots[5];
    ASSERT_EQ(orv::rpoly(p.data(), 5, roots), 3);
    std::vector<Complex> found;
    for (int i = 0; i < 3; ++i) found.emplace_back(roots[i], 0.0);
    ExpectSameZeros({{1, 0}, {2, 0}, {3, 0}}, found, 1e-9);
  }
}

// ---------------------------------------------------------------------------
// solveQuartic and its closed forms.

struct QuarticCase {
  const char* label;
  double a, b, c, d, e;
  int count;
  std::vector<double> roots;  // in the order returned; empty: checked unordered below
  std::vector<double> unordered;
};

TEST(SolveQuartic, EveryBranch) {
  const QuarticCase cases[] = {
      {"(x^2-1)(x^2-4): four real", 1, 0, -5, 0, 4, 4, {}, {1, -1, 2, -2}},
      {"x^4+1: none real", 1, 0, 0, 0, 1, 0, {}, {}},
      {"x^4: four zeros at the origin", 1, 0, 0, 0, 0, 4, {0, 0, 0, 0}, {}},
      {"x^4-x^2: origin first", 1, 0, -1, 0, 0, 4, {0, 0}, {0, 0, 1, -1}},
      {"2(x-1)(x+3)(x^2+x+1)", 2, 6, 0, -2, -6, 2, {}, {1, -3}},
      {"cubic 1,2,3: trigonometric", 0, 1, -6, 11, -6, 3, {1, 3, 2}, {}},
      {"cubic (x-1)^3: triple", 0, 1, -3, 3, -1, 3, {1, 1, 1}, {}},
      {"cubic (x-1)^2(x+2): double, R > 0", 0, 1, 0, -3, 2, 3, {-2, 1, 1}, {}},
      {"cubic (x+1)^2(x-2): double, R < 0", 0, 1, 0, -3, -2, 3, {-1, -1, 2}, {}},
      {"cubic x^3-8: one real", 0, 1, 0, 0, -8, 1, {2}, {}},
      {"cubic -2x^3-2: one real, sigma = +1", 0, -2, 0, 0, -2, 1, {-1}, {}},
      {"quadratic (x-1)(x-2)", 0, 0, 1, -3, 2, 2, {1, 2}, {}},
      {"quadratic -(x-1)(x-2): still ascending", 0, 0, -1, 3, -2, 2, {1, 2}, {}},
      {"quadratic x^2-4: b = 0", 0, 0, 1, 0, -4, 2, {-2, 2}, {}},
      {"quadratic (x-1)^2", 0, 0, 1, -2, 1, 2, {1, 1}, {}},
      {"quadratic x^2+1: none", 0, 0, 1, 0, 1, 0, {}, {}},
      {"linear 2x-4", 0, 0, 0, 2, -4, 1, {2}, {}},
      {"constant 5", 0, 0, 0, 0, 5, 0, {}, {}},
      {"constant NaN", 0, 0, 0, 0, kNaN, 0, {}, {}},
      {"zero polynomial", 0, 0, 0, 0, 0, -1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (double sixth : {0.0, 17.5, kNaN}) {
      double roots[5];
      for (double& r : roots) r = kSentinel;
      ASSERT_EQ(orv::solveQuartic(c.a, c.b, c.c, c.d, c.e, sixth, roots), c.count);
      for (size_t i = 0; i < c.roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-12);
      if (!c.unordered.empty()) {
        std::vector<Complex> expected, found;
        for (double r : c.unordered) expected.emplace_back(r, 0.0);
        for (int i = 0; i < c.count; ++i) found.emplace_back(roots[i], 0.0);
        ExpectSameZeros(expected, found, 1e-12);
      }
      for (int i = std::max(c.count, 0); i < 5; ++i) EXPECT_EQ(roots[i], kSentinel);
    }
  }
}

TEST(SolveQuartic, BadInputEndsWithinBounds) {
  // NaN or infinity in each coefficient of (x-1)(x+2)(x-3)(x+4), and of the
  // cubic, quadratic and linear branches: at most 4 roots are written.
  const double base[5] = {1, 2, -13, -14, 24};
  for (int drop = 0; drop <= 3; ++drop)
    for (int at = drop; at < 5; ++at)
      for (double bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE("leading zeros " + std::to_string(drop) + ", bad " + std::to_string(bad) + " at " +
                     std::to_string(at));
        double q[5];
        for (int i = 0; i < 5; ++i) q[i] = i < drop ? 0.0 : base[i];
        q[at] = bad;
        double roots[6];
        for (double& r : roots) r = kSentinel;
        const int count = orv::solveQuartic(q[0], q[1], q[2], q[3], q[4], 0.0, roots);
        EXPECT_TRUE(orvtest::CountInRangeTailUntouched(count, -1, 4 - drop, &roots[0], 6, kSentinel));
      }
}

TEST(SolveQuartic, ExactDoubleRootTestHoldsForIntegerData) {
  // x^3 - 3x + 2: Q = R = 1; the scaled test compares 54^2 * 9^3 with itself,
  // so the double root is found exactly rather than as a near-pair.
  double roots[3];
  ASSERT_EQ(orv::CubicRealRoots(1, 0, -3, 2, roots), 3);
  EXPECT_EQ(roots[0], -2.0);
  EXPECT_EQ(roots[1], 1.0);
  EXPECT_EQ(roots[2], 1.0);
  // Scaled by 3: still exact.
  ASSERT_EQ(orv::CubicRealRoots(3, 0, -9, 6, roots), 3);
  EXPECT_EQ(roots[1], roots[2]);
}

TEST(SolveQuartic, CubicBranchesAgainstKnownRoots) {
  // Random cubics with three distinct real roots take the trigonometric
  // branch; with one real root and a pair, the cube-root branch.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const double r0 = u(rng), r1 = u(rng), r2 = u(rng);
    const double lead = 0.5 + (trial % 4);
    if (std::fabs(r0 - r1) < 0.1 || std::fabs(r1 - r2) < 0.1 || std::fabs(r0 - r2) < 0.1) continue;
    std::vector<double> p = FromRoots({{r0, 0, 1}, {r1, 0, 1}, {r2, 0, 1}}, lead);
    double roots[3];
    ASSERT_EQ(orv::CubicRealRoots(p[0], p[1], p[2], p[3], roots), 3);
    ExpectSameZeros({{r0, 0}, {r1, 0}, {r2, 0}}, {{roots[0], 0}, {roots[1], 0}, {roots[2], 0}}, 1e-9);
    const double im = 0.2 + std::fabs(u(rng));
    p = FromRoots({{r0, 0, 1}, {r1, im, 1}}, lead);
    ASSERT_EQ(orv::CubicRealRoots(p[0], p[1], p[2], p[3], roots), 1);
    EXPECT_NEAR(roots[0], r0, 1e-9);
  }
}

TEST(SolveQuartic, QuadraticRealRootsDirect) {
  double roots[2] = {kSentinel, kSentinel};
  EXPECT_EQ(orv::QuadraticRealRoots(1, kNaN, 1, roots), 0);
  EXPECT_EQ(orv::QuadraticRealRoots(1, 1, 1, roots), 0);
  EXPECT_EQ(roots[0], kSentinel);
  // Cancellation-free: x^2 - 1e8 x + 1 has the small root 1e-8 to full precision.
  ASSERT_EQ(orv::QuadraticRealRoots(1, -1e8, 1, roots), 2);
  EXPECT_NEAR(roots[0], 1e-8, 1e-22);
  EXPECT_NEAR(roots[1], 1e8, 1e-7);
}

}  // namespace
