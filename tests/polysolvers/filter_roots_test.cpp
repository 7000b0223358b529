// Root filtering: sorting, merging and the Budan-Fourier test.
#include <vector>

#include <gtest/gtest.h>

#include "orv/polynomial_solvers.h"
#include "poly_test_util.h"

using P = PolynomialSolversUnivariate;

namespace {

// Each case is a polynomial, highest power first, with a candidate list and the candidates that
// must survive. Both inputs are copied because the filter rewrites the list in place, survivors
// ascending at the front.
TEST(FilterRoots, SortsMergesAndTests) {
  struct Case {
    const char* label;
    std::vector<double> p;
    std::vector<double> candidates;
    // Serves as merge distance and as width of the window (x - tol, x] that must hold a root. With
    // 0.25, candidate 1.125 merges into 1, while 1.25 stays because its window (1, 1.25] holds the
    // root 1.125.
    double tol;
    std::vector<double> kept;
  } cases[] = {
      {"sorted and merged before any test", orvtest::FromRealRoots({1, 2}), {2, 1, 1 + 1e-10}, 1e-9, {1, 2}},
      {"merging: a candidate exactly a tolerance above the kept one stays",
       orvtest::FromRealRoots({0.875, 1.125}),
       {1, 1.125, 1.25, 1.375},
       0.25,
       {1, 1.25}},
      {"no root in (0.5 - tol, 0.5]; exact roots kept", orvtest::FromRealRoots({1, 2}), {0.5, 1, 2}, 1e-6, {1, 2}},
      {"roots just below a candidate are found",
       orvtest::FromRealRoots({1, 2}),
       {1 + 5e-7, 2 + 9e-7, 3},
       1e-6,
       {1 + 5e-7, 2 + 9e-7}},
      {"root just above a candidate is not in the window", orvtest::FromRealRoots({1}), {1 - 1e-7}, 1e-6, {}},
      {"near zero kept untested", orvtest::FromRealRoots({0, 1}), {5e-10, 3}, 1e-9, {5e-10}},
      {"x^2 (x - 2): factors x dropped for the test",
       orvtest::FromRealRoots({0, 0, 2}),
       {-1, 2, 1e-12},
       1e-6,
       {1e-12, 2}},
      {"all coefficients below the threshold", {1e-310, 0, 1e-309}, {-1, 5e-10, 2}, 1e-9, {5e-10}},
      {"(x - 1)^2 + 1e-6: a complex pair in the window keeps the candidate", {1, -2, 1 + 1e-6}, {1, 3}, 0.01, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> p = c.p;
    std::vector<double> roots = c.candidates;
    const int n =
        P::FilterRoots(p.data(), static_cast<int>(p.size()) - 1, roots.data(), static_cast<int>(roots.size()), c.tol);
    ASSERT_EQ(n, static_cast<int>(c.kept.size()));
    // Exact equality: survivors are the candidates themselves, not refined roots, so 1 + 5e-7 must
    // not come back as 1.
    for (int i = 0; i < n; ++i) EXPECT_EQ(roots[i], c.kept[i]);
    EXPECT_EQ(p, c.p);  // read only
  }
}

TEST(FilterRoots, EmptyListAndNegativeDegree) {
  double p[2] = {1, -1};
  // The -777 shows that a count of 0 leaves the buffer alone.
  double roots[2] = {-777, 3};
  EXPECT_EQ(P::FilterRoots(p, 1, roots, 0, 1e-9), 0);
  EXPECT_EQ(roots[0], -777);
  EXPECT_EQ(P::FilterRoots(p, 1, roots, -3, 1e-9), 0);
  // A negative degree reads no coefficient: the zero polynomial.
  double cands[3] = {2, 1e-12, -4};
  // With no coefficients to test, only a candidate within the tolerance of zero survives: 1e-12
  // moves to the front, 2 and -4 go.
  EXPECT_EQ(P::FilterRoots(nullptr, -1, cands, 3, 1e-9), 1);
  EXPECT_EQ(cands[0], 1e-12);
}

// Candidates from a bisection solve of a degree-10 polynomial, mixed with
// spurious ones: exactly the true roots survive.
TEST(FilterRoots, CleansSolverOutputMixedWithSpuriousCandidates) {
  std::vector<double> real = {-2.5, -1.75, -1, -0.25, 0.5, 1.25, 2, 2.75};
  // The factor x^2 + 4 adds the pair +-2i, giving degree 10 with eight real roots.
  std::vector<double> p = orvtest::Multiply(orvtest::FromRealRoots(real), {1, 0, 4});
  std::vector<double> roots(16);
  double interval[2] = {-3, 3};
  const int n = P::SturmBisectionSolve(p.data(), 10, interval, roots.data(), 1e-9);
  ASSERT_EQ(n, 8);
  // The first five lie far from every root; the last two sit 1e-10 above -1 and 2.75, so they must
  // merge rather than count twice. With the 8 solver roots they fill 15 of the 16 slots.
  const double spurious[] = {-2.9, -0.6, 0.1, 1.6, 2.9, -1 + 1e-10, 2.75 + 1e-10};
  for (int i = 0; i < 7; ++i) roots[n + i] = spurious[i];
  const int kept = P::FilterRoots(p.data(), 10, roots.data(), n + 7, 1e-8);
  ASSERT_EQ(kept, 8);
  for (int i = 0; i < kept; ++i) EXPECT_NEAR(roots[i], real[i], 1e-8);
}

}  // namespace
