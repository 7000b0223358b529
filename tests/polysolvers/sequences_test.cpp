// Sturm and Sturm-Habicht sequences, division and sign-variation counts.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"
#include "polysolvers/sequence_storage.h"

// Reaches the private sequence routines; befriended by the class.
class PolynomialSolversUnivariateInternals {
 public:
  using P = PolynomialSolversUnivariate;
  static int Divide(double* a, int n, double* b, int m, double* q, double* r, double tol) {
    return P::DividePolynomials(a, n, b, m, q, r, tol);
  }
  static int ScaledNegRem(double scale, double* a, int n, double* b, int m, double divisor, double* out, double tol) {
    return P::ScaledNegatedRemainder(scale, a, n, b, m, divisor, out, tol);
  }
  static int Sturm(double* p, int n, double* c, int* d, int* o, double tol) {
    return P::BuildSturmSequence(p, n, c, d, o, tol);
  }
  static int Habicht(double* p, int n, double* c, int* d, int* o, double tol) {
    return P::BuildHabichtSequence(p, n, c, d, o, tol);
  }
  static int SturmSize(int n) { return orv::SturmStorageSize(n); }
  static int HabichtSize(int n) { return orv::HabichtStorageSize(n); }
  static int Count(double* c, int* d, int* o, int count, double x, int* sign) {
    return P::CountSignVariations(c, d, o, count, x, sign);
  }
};

namespace {

using I = PolynomialSolversUnivariateInternals;

// A built sequence with its entries copied out.
struct Sequence {
  std::vector<double> storage;
  std::vector<int> degrees, offsets;
  int count = 0;
  std::vector<double> Entry(int j) const {
    if (degrees[j] < 0) return {};
    return std::vector<double>(storage.begin() + offsets[j], storage.begin() + offsets[j] + degrees[j] + 1);
  }
  int V(double x, int* sign = nullptr) {
    return I::Count(storage.data(), degrees.data(), offsets.data(), count, x, sign);
  }
};

// Storage of exactly the builder's size (so that AddressSanitizer sees any
// write past its end); `guard` extra slots filled with a marker let a normal
// build see such writes too.
Sequence Build(std::vector<double> p, bool habicht, int guard = 0, int* used = nullptr) {
  const int n = static_cast<int>(p.size()) - 1;
  const int size = habicht ? I::HabichtSize(n) : I::SturmSize(n);
  const double marker = -1.2345678e-299;
  Sequence s;
  s.storage.assign(static_cast<size_t>(size + guard), marker);
  s.degrees.assign(n + 1, -7);
  s.offsets.assign(n + 1, -7);
  s.count = habicht ? I::Habicht(p.data(), n, s.storage.data(), s.degrees.data(), s.offsets.data(), 1e-8)
                    : I::Sturm(p.data(), n, s.storage.data(), s.degrees.data(), s.offsets.data(), 1e-8);
  if (used) {
    *used = 0;
    for (int i = 0; i < size + guard; ++i)
      if (s.storage[i] != marker) *used = i + 1;
  }
  return s;
}

void ExpectEntries(const Sequence& s, const std::vector<std::vector<double>>& want, double tol) {
  ASSERT_EQ(s.count, static_cast<int>(want.size()));
  for (int j = 0; j < s.count; ++j) {
    const std::vector<double> e = s.Entry(j);
    ASSERT_EQ(e.size(), want[j].size()) << "entry " << j;
    for (size_t i = 0; i < e.size(); ++i) EXPECT_NEAR(e[i], want[j][i], tol) << "entry " << j << " coeff " << i;
  }
}

TEST(Sequences, KnownSturmAndHabichtChains) {
  struct Case {
    const char* label;
    std::vector<double> p;
    std::vector<std::vector<double>> sturm, habicht;
  } cases[] = {
      {"x^3 - 3x",
       {1, 0, -3, 0},
       {{1, 0, -3, 0}, {3, 0, -3}, {2, 0}, {3}},
       {{1, 0, -3, 0}, {3, 0, -3}, {18, 0}, {108}}},
      {"2x - 4 (n = 1)", {2, -4}, {{2, -4}, {2}}, {{2, -4}, {2}}},
      {"x^3 + 1", {1, 0, 0, 1}, {{1, 0, 0, 1}, {3, 0, 0}, {-1}}, {}},
      {"(x-1)^2 (x-2): ends in a multiple of x - 1",
       orvtest::FromRealRoots({1, 1, 2}),
       {orvtest::FromRealRoots({1, 1, 2}), {3, -8, 5}, {2.0 / 9, -2.0 / 9}},
       {orvtest::FromRealRoots({1, 1, 2}), {3, -8, 5}, {2, -2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectEntries(Build(c.p, false), c.sturm, 1e-12);
    if (!c.habicht.empty()) ExpectEntries(Build(c.p, true), c.habicht, 1e-9);
  }
}

// x^4 - 1: the remainder by 4x^3 is the constant 1, degree 0 rather than -1.
TEST(Sequences, DegreeGapInSturmChain) {
  Sequence s = Build({1, 0, 0, 0, -1}, false);
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s.degrees[0], 4);
  EXPECT_EQ(s.degrees[1], 3);
  EXPECT_EQ(s.degrees[2], 0);
  EXPECT_EQ(s.Entry(2)[0], 1);
  EXPECT_EQ(s.V(-2), 2);
  EXPECT_EQ(s.V(2), 0);
}

// Counts at both ends give the number of distinct real roots between them,
// for both families, on polynomials with known roots.
TEST(Sequences, CountsMatchKnownRoots) {
  struct Case {
    const char* label;
    std::vector<double> p;
    double a, b;
    int roots;
  } cases[] = {
      {"x^3 - 3x on [-2, 2]", {1, 0, -3, 0}, -2, 2, 3},
      {"x^3 - 3x on [0.5, 2]", {1, 0, -3, 0}, 0.5, 2, 1},
      {"(x-1)^2 (x-2) on [0, 4]", orvtest::FromRealRoots({1, 1, 2}), 0, 4, 2},
      {"(x^2+1)(x-3) on [-5, 5]", orvtest::Multiply({1, 0, 1}, {1, -3}), -5, 5, 1},
      {"x^6 - 1 on [-2, 2]: gaps", {1, 0, 0, 0, 0, 0, -1}, -2, 2, 2},
      {"x^5 + x + 1 on [-4, 4]: gap", {1, 0, 0, 0, 1, 1}, -4, 4, 1},
      {"eight roots", orvtest::FromRealRoots({-3.5, -2, -1.25, -0.5, 0.75, 1.5, 2.25, 3}), -4, 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (bool habicht : {false, true}) {
      SCOPED_TRACE(habicht ? "Habicht" : "Sturm");
      Sequence s = Build(c.p, habicht);
      EXPECT_EQ(s.V(c.a) - s.V(c.b), c.roots);
    }
  }
}

TEST(Sequences, SignVariationRule) {
  // Constants (2, 0, -1, 0, 3) and an entry of degree -1: zeros are skipped.
  std::vector<double> c = {2, 0, -1, 0, 3};
  std::vector<int> d = {0, 0, 0, 0, 0};
  std::vector<int> o = {0, 1, 2, 3, 4};
  int sign = 9;
  EXPECT_EQ(I::Count(c.data(), d.data(), o.data(), 5, 0.0, &sign), 2);
  EXPECT_EQ(sign, 1);
  d[1] = -1;
  EXPECT_EQ(I::Count(c.data(), d.data(), o.data(), 5, 0.0, nullptr), 2);
  // A leading value below the underflow threshold has sign 0.
  c[0] = 1e-308;
  EXPECT_EQ(I::Count(c.data(), d.data(), o.data(), 5, 0.0, &sign), 2);
  EXPECT_EQ(sign, 0);
}

TEST(Division, RelativeCancellationTest) {
  // (x + 1 + e) / (x + 1): remainder e, zero when e is within 1e-8 of the terms.
  struct Case {
    double e;
    int degree;
  } cases[] = {{1e-10, -1}, {-5e-9, -1}, {1e-6, 0}, {3e-8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    double a[2] = {1, 1 + c.e};
    double b[2] = {1, 1};
    double q[1], r[1] = {-7};
    EXPECT_EQ(I::Divide(a, 1, b, 1, q, r, 1e-8), c.degree);
    EXPECT_EQ(q[0], 1);
    if (c.degree < 0)
      EXPECT_EQ(r[0], 0.0);
    else
      EXPECT_NEAR(r[0], c.e, 1e-15);
  }
  // Lower-degree numerator: copied as the remainder, quotient 0.
  double a[2] = {3, 4}, b[3] = {1, 0, 1}, q[1] = {9}, r[2];
  EXPECT_EQ(I::Divide(a, 1, b, 2, q, r, 1e-8), 1);
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(r[1], 4);
  // Constant denominator: quotient only.
  double c2[3] = {2, 4, 6}, k[1] = {2}, q2[3];
  EXPECT_EQ(I::Divide(c2, 2, k, 0, q2, r, 1e-8), -1);
  EXPECT_EQ(q2[0], 1);
  EXPECT_EQ(q2[2], 3);
}

// -rem(x^3 + A x + B, x^2) / 1 = -A x - B: a leading coefficient of 1e40 is
// scaled by 2^-64, a leading 1e-40 by 2^64, the rest by the same factor.
TEST(Division, ScaledRemainderSharesOnePowerOfTwo) {
  const double down = 5.421010862427522e-20, up = 1.8446744073709552e+19;
  struct Case {
    double A, B, factor;
  } cases[] = {{-1e40, -3e39, down}, {-1e-40, 7e-41, up}, {-2.0, 5.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.A);
    double num[4] = {1, 0, c.A, c.B};
    double den[3] = {1, 0, 0};
    double out[4];
    ASSERT_EQ(I::ScaledNegRem(1.0, num, 3, den, 2, 1.0, out, 1e-8), 1);
    EXPECT_EQ(out[0], -c.A * c.factor);
    EXPECT_EQ(out[1], -c.B * c.factor);
  }
}

// The Habicht storage: no write past its end on every degree from 1 to 24,
// dense and with degree gaps. The storage is allocated at exactly its size
// (AddressSanitizer reports any overflow) and a guard zone after a second,
// larger copy shows the slots actually used.
TEST(Sequences, HabichtStorageCoversEveryWrite) {
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  int worstSlack = 1 << 30;
  bool chainSizeOverrun = false;
  for (int n = 1; n <= 24; ++n) {
    std::vector<std::vector<double>> polys;
    std::vector<double> dense(n + 1);
    for (double& c : dense) c = u(gen);
    dense[0] = 1.0;
    polys.push_back(dense);
    for (int j = 0; j < n; ++j) {  // x^n + x^j + 1 and x^n - x^j: one gap each
      std::vector<double> a(n + 1, 0.0), b(n + 1, 0.0);
      a[0] = b[0] = 1.0;
      a[n - j] += 1.0;
      a[n] += 1.0;
      b[n - j] -= 1.0;
      polys.push_back(a);
      if (j > 0) polys.push_back(b);
    }
    for (int t = 0; t < 20; ++t) {  // sparse random: several gaps
      std::vector<double> a(n + 1, 0.0);
      a[0] = 1.0;
      for (int i = 1; i <= n; ++i)
        if (gen() % 3 == 0) a[i] = u(gen);
      polys.push_back(a);
    }
    // Multiple roots: the chain stops early.
    std::vector<double> roots;
    for (int i = 0; i < n; ++i) roots.push_back(static_cast<double>(i % 3));
    polys.push_back(orvtest::FromRealRoots(roots));
    for (const std::vector<double>& p : polys) {
      Build(p, true);  // exact size
      int used = 0;
      Build(p, true, 64, &used);
      const int size = I::HabichtSize(n);
      ASSERT_LE(used, size) << "degree " << n;
      worstSlack = std::min(worstSlack, size - used);
      if (used > (n + 2) * (n + 1) / 2 + 2) chainSizeOverrun = true;
      int sturmUsed = 0;
      Build(p, false, 64, &sturmUsed);
      ASSERT_LE(sturmUsed, I::SturmSize(n)) << "degree " << n;
    }
  }
  EXPECT_GE(worstSlack, 0);
  // The chain's size alone is not enough at low degrees with gaps (x^4 + x + 1
  // needs 18 slots, the chain 17), which is why the Habicht storage is larger.
  EXPECT_TRUE(chainSizeOverrun);
  int used = 0;
  Build({1, 0, 0, 1, 1}, true, 64, &used);
  EXPECT_EQ(used, 18);
}

}  // namespace
