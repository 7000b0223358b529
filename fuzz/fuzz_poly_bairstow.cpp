// LinBairstowSolve on fuzzed polynomials and tolerances, with rand() seeded
// from the input so that every input replays alike: the count in
// [-1, degree], nothing written past the room of `degree` roots, the
// documented refusals (NaN or infinite coefficients among them) leaving
// coefficients, roots and tolerance untouched, the tolerance only ever relaxed
// by powers of four, the working array ending as documented (leading 1.0 once
// a factor was extracted), finite roots for moderate input, the linear case
// giving its exact root, and every root of a run with a tolerance below 1
// confirmed by p (16 rounding bounds, or a sign change across a few ulps).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "orv/polynomial_solvers.h"
#include "root_checks.h"

using PS = PolynomialSolversUnivariate;
using orv_fuzz::Confirmed;
using orv_fuzz::Moderate;

namespace {

const double kSentinel = -123456.789;
const double kTiny = 2.2250738585072014e-307;
constexpr int kSlack = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv_fuzz::FuzzInput in(data, size);
  std::srand(static_cast<unsigned>(in.IntIn(0, 1 << 30)));
  const int degree = in.IntIn(-1, 12);
  std::vector<double> c(degree >= 0 ? degree + 1 : 1, kSentinel);
  for (int i = 0; i <= degree; ++i) c[i] = in.Double();
  double tol;
  switch (in.Byte() % 4) {
    case 0: tol = in.Double(); break;
    case 1: tol = std::ldexp(1.0, -in.IntIn(0, 1074)); break;
    default: tol = 1e-12; break;
  }
  const std::vector<double> copy = c;
  const double tolIn = tol;
  const int room = degree > 0 ? degree : 1;
  std::vector<double> roots(room + kSlack, kSentinel);
  const int n = PS::LinBairstowSolve(c.data(), degree, roots.data(), tol);

  ORV_FUZZ_CHECK(n >= -1 && n <= (degree > 0 ? degree : 0));
  for (int i = room; i < room + kSlack; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel);
  if (n >= 0)
    for (int i = n; i < room; ++i) ORV_FUZZ_CHECK(roots[i] == kSentinel);
  bool finite = true;
  for (int i = 0; i <= degree; ++i) finite = finite && std::isfinite(copy[i]);
  const bool refused = degree < 1 || std::fabs(copy[0]) < kTiny || !(tolIn > 0.0) || !finite;
  if (refused) {
    ORV_FUZZ_CHECK(n == 0);
    ORV_FUZZ_CHECK(std::memcmp(c.data(), copy.data(), c.size() * sizeof(double)) == 0);
    ORV_FUZZ_CHECK(std::memcmp(&tol, &tolIn, sizeof tol) == 0);
    return 0;
  }
  // Relaxed only by whole powers of four.
  ORV_FUZZ_CHECK(tol >= tolIn);
  if (std::isfinite(tol)) {
    double t = tolIn;
    while (t < tol) t *= 4.0;
    ORV_FUZZ_CHECK(t == tol);
  }
  // -1 (an overflowing iteration) may leave the array partly deflated.
  if (degree > 2 && n >= 0) ORV_FUZZ_CHECK(c[0] == 1.0 || std::isnan(c[0]));
  if (degree <= 2) ORV_FUZZ_CHECK(tol == tolIn);
  if (Moderate(copy.data(), degree + 1))
    for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(std::isfinite(roots[i]));
  // A linear root beyond the range of doubles is no root: -1.
  if (degree == 1) ORV_FUZZ_CHECK(n == 1 || (n == -1 && !std::isfinite(copy[1] / copy[0])));
  if (degree == 1 && n == 1) ORV_FUZZ_CHECK(roots[0] == -(copy[1] / copy[0]) || Confirmed(copy.data(), 1, roots[0]));
  if (tolIn < 1.0)
    for (int i = 0; i < n; ++i) ORV_FUZZ_CHECK(Confirmed(copy.data(), degree, roots[i]));
  return 0;
}
