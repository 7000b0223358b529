// solveQuartic against the hard families, and the check of the search's zeros.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "orv/rpoly.h"
#include "polysolvers/closed_family_check.h"
#include "rpoly/real_roots.h"

namespace {

// Every case of degree 2 to 4, lower degrees through leading zeros (the
// closed forms), degree 4 through the search and the check of its zeros.
TEST(SolveQuartic, FamilyTable) {
  for (const polytest::FamilyCase* fc : polytest::FamilyCasesOfDegree(2, 4, false)) {
    SCOPED_TRACE(fc->label);
    double c[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i <= fc->degree; ++i) c[4 - fc->degree + i] = fc->coeffs[i];
    double roots[4];
    const int n = orv::solveQuartic(c[0], c[1], c[2], c[3], c[4], 0.0, roots);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, fc->degree);
    // A multiple root comes once per slot: merge equal values for the check.
    polytest::Reported got;
    for (int i = 0; i < n; ++i) {
      bool seen = false;
      for (size_t j = 0; j < got.roots.size(); ++j)
        if (got.roots[j] == roots[i]) {
          ++got.mult[j];
          seen = true;
        }
      if (!seen) got.Add(roots[i]);
    }
    polytest::CheckAgainstFamily(*fc, got);
  }
}

// The product of real factors (x - r) and quadratic factors x^2 + s x + t.
std::vector<double> Product(const std::vector<std::vector<double>>& factors) {
  std::vector<double> p{1.0};
  for (const auto& f : factors) {
    std::vector<double> n(p.size() + f.size() - 1, 0.0);
    for (size_t i = 0; i < p.size(); ++i)
      for (size_t j = 0; j < f.size(); ++j) n[i + j] += p[i] * f[j];
    p = n;
  }
  return p;
}

// Zero slots as the search may leave them, for polynomials whose truth is
// known by construction: real slots that are in truth a complex pair are not
// written; a pair whose real part p shows, by decided signs, to be two real
// roots is written as them; a pair at a point where p cannot tell stays
// complex.
TEST(QuarticRealZeros, SlotsAreJudgedByThePolynomial) {
  struct Case {
    const char* label;
    std::vector<double> p;
    double re[4], im[4];
    std::vector<double> expected;  // ascending
    double tol;
  } cases[] = {
      // (x - (0.5 + 1e-4 i))(x - (0.5 - 1e-4 i))(x^2 + 1): p >= 1e-8 near 0.5.
      {"complex pair near the axis taken for two real zeros",
       Product({{1, -1, 0.25 + 1e-8}, {1, 0, 1}}),
       {0.49995, 0.50005, 0, 0},
       {0, 0, 1, -1},
       {},
       0},
      // (x - 1)(x - 1.001)(x^2 + 1): p(1.0005) < 0 < p(1.0005 -+ 0.0008).
      {"real pair taken for a complex one",
       Product({{1, -1}, {1, -1.001}, {1, 0, 1}}),
       {1.0005, 1.0005, 0, 0},
       {0.0004, -0.0004, 1, -1},
       {1, 1.001},
       1e-15},
      // (x - 1)^2 (x^2 + 1): p(1) = 0 exactly, no decided sign at the pair.
      {"double root: p cannot tell", Product({{1, -1}, {1, -1}, {1, 0, 1}}), {1, 1, 0, 0}, {1e-8, -1e-8, 1, -1}, {}, 0},
      // Roots 1.82061148 and 1.82069229 (mpmath) 8e-5 apart, resolved by the
      // search as two zeros near the maximum of p between them (p = 1.4e-11
      // there, its bound 7e-14), beside a real zero a little off. p decides
      // both roots: they are written, and the third zero is polished.
      {"a close real pair the search resolved poorly",
       {1.0, -4.54655154375555, 4.935302227653452, 3.1012352661543163, -5.5547419008608205},
       {-0.91873367824338048, 1.820658630224016, 1.8239814297841741, 1.8206451619907398},
       {0, 0, 0, 0},
       {-0.9187336782433805, 1.8206114798361666, 1.8206922945613628, 1.823981447601401},
       4e-7},
      // The search's real zeros of (x - 1)(x - 2)(x^2 + 1) pass as they are.
      {"real zeros that check out are kept bit for bit",
       Product({{1, -1}, {1, -2}, {1, 0, 1}}),
       {2, 1, 0, 0},
       {0, 0, 1, -1},
       {1, 2},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    double roots[4] = {-7, -7, -7, -7};
    const int n = orv::QuarticRealZeros(c.p.data(), c.re, c.im, roots);
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    std::vector<double> got(roots, roots + n);
    std::sort(got.begin(), got.end());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], c.expected[i], c.tol) << i;
  }
}

}  // namespace
