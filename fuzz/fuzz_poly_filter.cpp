// FilterRoots on fuzzed polynomials, candidate lists and tolerances: the count
// in [0, rootCount], nothing written past rootCount, rootCount <= 0 leaving the
// list untouched, coefficients only read, the kept candidates a sub-multiset
// of the given ones, ascending and at least the tolerance apart; and, for a
// polynomial built from known roots, every exact root among the candidates
// kept.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/polynomial_solvers.h"

using PS = PolynomialSolversUnivariate;

namespace {

const double kSentinel = -123456.789;
constexpr int kSlack = 8;

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every kept value (by bit pattern) is taken from the candidates, each at most
// as often as it was given.
bool SubMultiset(const double* kept, int n, std::vector<double> given) {
  for (int i = 0; i < n; ++i) {
    auto it = std::find_if(given.begin(), given.end(), [&](double g) { return Same(g, kept[i]); });
    if (it == given.end()) return false;
    given.erase(it);
  }
  return true;
}

void FuzzArbitrary(orv_fuzz::FuzzInput& in) {
  const int degree = in.IntIn(-2, 14);
  std::vector<double> c(degree >= 0 ? degree + 1 : 1, kSentinel);
  for (int i = 0; i <= degree; ++i) c[i] = in.Byte() % 6 == 0 ? 0.0 : in.Double();
  const int rootCount = in.IntIn(-2, 20);
  const int given = rootCount > 0 ? rootCount : 0;
  std::vector<double> roots(given + kSlack, kSentinel);
  for (int i = 0; i < given; ++i) roots[i] = in.Byte() % 4 == 0 && i > 0 ? roots[i - 1] : in.Double();
  double tol;
  switch (in.Byte() % 4) {
    case 0: tol = in.Double(); break;
    case 1: tol = std::ldexp(1.0, -in.IntIn(0, 60)); break;
    default: tol = 1e-9; break;
  }
  const std::vector<double> copy = c;
  const std::vector<double> candidates(roots.begin(), roots.begin() + given);
  const int n = PS::FilterRoots(c.data(), degree, roots.data(), rootCount, tol);
  ORV_FUZZ_CHECK(std::memcmp(c.data(), copy.data(), c.size() * sizeof(double)) == 0);
  ORV_FUZZ_CHECK(n >= 0 && n <= given);
  for (int i = given; i < given + kSlack; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel);
  if (rootCount <= 0) {
    ORV_FUZZ_CHECK(n == 0);
    return;
  }
  ORV_FUZZ_CHECK(SubMultiset(roots.data(), n, candidates));
  bool ordered = true;  // NaN candidates have no place in an order
  for (double v : candidates) ordered = ordered && !std::isnan(v);
  if (ordered) {
    for (int i = 1; i < n; ++i) {
      ORV_FUZZ_CHECK(roots[i - 1] <= roots[i]);
      if (!std::isnan(tol)) ORV_FUZZ_CHECK(!(roots[i - 1] + tol > roots[i]));
    }
  }
}

// p = lead * prod (x - r_i) * x^z with small integer roots: with candidates
// made of the exact roots and of points far from every root, the exact roots
// are all kept (p has a root in (r - tol, r]) and the far points dropped when
// p has no complex roots to blur the count.
void FuzzKnownRoots(orv_fuzz::FuzzInput& in) {
  const int k = in.IntIn(1, 7);
  std::vector<double> r;
  for (int i = 0; i < k; ++i) {
    const double v = in.IntIn(-12, 12);
    if (v != 0.0 && std::find(r.begin(), r.end(), v) == r.end()) r.push_back(v);
  }
  if (r.empty()) return;
  std::vector<double> c{static_cast<double>(in.IntIn(1, 9)) * (in.Byte() & 1 ? -1.0 : 1.0)};
  for (double v : r) {
    c.push_back(0.0);
    for (size_t j = c.size() - 1; j >= 1; --j) c[j] -= v * c[j - 1];
  }
  const int z = in.Byte() % 3;
  for (int i = 0; i < z; ++i) c.push_back(0.0);
  const int degree = static_cast<int>(c.size()) - 1;
  const double tol = std::ldexp(1.0, -in.IntIn(4, 40));
  std::vector<double> candidates = r;
  const int far = in.IntIn(0, 4);
  for (int i = 0; i < far; ++i) candidates.push_back(in.IntIn(-12, 12) + 0.5);
  // The window must be wider than what rounding of p blurs near each root,
  // about n * eps * (sum |c_j| |r|^(n-j)) / |p'(r)|: a narrower one can miss
  // the sign change of p (documented with FilterRoots).
  for (double v : r) {
    double size = 0.0, slope = 0.0, value = 0.0;
    for (int j = 0; j <= degree; ++j) {
      slope = slope * v + value;
      value = value * v + c[j];
      size = size * std::fabs(v) + std::fabs(c[j]);
    }
    if (!(tol >= 1e3 * degree * 2.220446049250313e-16 * size / std::fabs(slope))) return;
  }
  std::vector<double> roots = candidates;
  const int n = PS::FilterRoots(c.data(), degree, roots.data(), static_cast<int>(roots.size()), tol);
  std::sort(r.begin(), r.end());
  ORV_FUZZ_CHECK(n == static_cast<int>(r.size()));
  for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(roots[i] == r[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  if (in.Byte() % 4 == 0) {
    FuzzKnownRoots(in);
  } else {
    FuzzArbitrary(in);
  }
  return 0;
}
