// Real-root isolation in an interval by sign-variation counts of a Sturm or
// Sturm-Habicht sequence, bisection and refinement.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"
#include "polysolvers/end_flags.h"
#include "polysolvers/horner.h"
#include "polysolvers/sequence_storage.h"

namespace {

using orv::Horner;
using orv::constants::kEpsilon;
using orv::constants::kHornerBoundFactor;
using orv::constants::kRebuildTolerances;
using orv::constants::kSideSearchSteps;
using orv::constants::kSpreadBits;
using orv::constants::kTinyMagnitude;

inline bool Vanishes(double v) { return std::fabs(v) < kTinyMagnitude; }

// max and min of two values that are not NaN, inline (std::fmax and
// std::fmin may be library calls under strict floating point).
inline double Larger(double a, double b) { return a > b ? a : b; }
inline double Smaller(double a, double b) { return a < b ? a : b; }

// x * 2^e, as std::ldexp gives it, without the library call when 2^e is a
// normal double: the product of x with that exact power of two is x 2^e
// rounded once to nearest (exact unless it leaves the normal range), which
// is what ldexp returns too, overflow and underflow included.
inline double ScaleByPowerOfTwo(double x, int e) {
  if (e < -1022 || e > 1023) return std::ldexp(x, e);
  const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return x * scale;
}

inline bool StrictlyAscending(const double* a, int count) {
  for (int i = 1; i < count; ++i)
    if (!(a[i - 1] < a[i])) return false;
  return true;
}

// Removes entry i of a[0 ... count - 1], shifting the later ones down.
inline void RemoveAt(double* a, int i, int count) {
  for (int j = i; j + 1 < count; ++j) a[j] = a[j + 1];
}

}  // namespace

int PolynomialSolversUnivariate::SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                     double tolerance) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, 0, false, false);
}

int PolynomialSolversUnivariate::SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                     double tolerance, int endFlags) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, false, false);
}

int PolynomialSolversUnivariate::SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                     double tolerance, int endFlags, bool squareFree) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, squareFree, false);
}

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                       double tolerance) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, 0, false, true);
}

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                       double tolerance, int endFlags) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, false, true);
}

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                       double tolerance, int endFlags, bool squareFree) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, squareFree, true);
}

// The out-of-line marking of the rare path.
#if defined(__GNUC__)
#define ORV_BISECTION_COLD __attribute__((noinline, cold))
#else
#define ORV_BISECTION_COLD
#endif

namespace {

// ---- Phase 1: validation and the zero root.

// The documented invalid inputs; the degree is checked before any coefficient
// is read (with degree < 1 the array may be empty).
bool InvalidInput(const double* coeffs, int degree, const double* interval, double tolerance) {
  if (degree < 1) return true;
  if (!(tolerance > 0.0)) return true;  // zero, negative or NaN
  if (std::fabs(coeffs[0]) < kTinyMagnitude) return true;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(coeffs[i])) return true;
  if (!std::isfinite(interval[0]) || !std::isfinite(interval[1])) return true;
  return interval[0] + tolerance > interval[1];
}

// The degree once the factors x are divided out: the trailing coefficients
// below the underflow threshold are dropped; coeffs[0] is not, so n >= 0.
int DegreeWithoutZeroRoot(const double* coeffs, int degree) {
  int n = degree;
  while (n > 0 && std::fabs(coeffs[n]) < kTinyMagnitude) --n;
  return n;
}

// Writes coeffs[0 ... n] scaled by a power of two into p so that the largest
// coefficient lies in [1, 2). The scaling is exact and changes no sign or
// root, but it keeps the sequences (the staged Habicht numerators in
// particular, multiplied by squared leading coefficients) clear of overflow
// and underflow, and makes p and 2^k * p give identical results. It is
// skipped when it would push the leading coefficient below the underflow
// threshold.
//
// When that shift would push the constant term below the underflow threshold
// (coefficients spanning more than the exponent range, such as 1e300 x^3 +
// 8 x^2 - 1e-300), the scaled p would vanish at 0, a root p does not have,
// and every check of a root near 0 would rest on it: the shift is then
// reduced so that the constant term stays clear of the threshold, as long as
// the largest coefficient stays below 2^1022.
void ScaleToUnitRange(const double* coeffs, int n, double* p) {
  double big = 0.0;
  for (int i = 0; i <= n; ++i) big = std::fabs(coeffs[i]) > big ? std::fabs(coeffs[i]) : big;
  int e = 0;
  std::frexp(big, &e);  // big = m * 2^e, m in [0.5, 1)
  int shift = 1 - e;
  if (std::fabs(ScaleByPowerOfTwo(coeffs[n], shift)) < kTinyMagnitude) {
    int eLast = 0;
    std::frexp(coeffs[n], &eLast);
    int eTiny = 0;
    std::frexp(kTinyMagnitude, &eTiny);
    const int needed = eTiny + 1 - eLast;  // keeps |coeffs[n]| * 2^shift above the threshold
    if (needed + e <= 1022) shift = needed;
  }
  if (std::fabs(ScaleByPowerOfTwo(coeffs[0], shift)) < kTinyMagnitude) shift = 0;
  for (int i = 0; i <= n; ++i) p[i] = ScaleByPowerOfTwo(coeffs[i], shift);
}

// The zero root and the roots merged into it, shared by both paths: roots
// closer to 0 than 2 * tolerance are dropped (all but a lone one), then 0 is
// appended. Returns the new count.
int MergeIntoZeroRoot(double* roots, double* lower, int kept, double tolerance) {
  int i = 1;
  while (i < kept) {
    if (std::fabs(roots[i]) < 2 * tolerance) {
      RemoveAt(roots, i, kept);
      if (lower != nullptr) RemoveAt(lower, i, kept);
      --kept;
    } else {
      ++i;
    }
  }
  if (kept > 1 && std::fabs(roots[0]) < 2 * tolerance) {
    RemoveAt(roots, 0, kept);
    if (lower != nullptr) RemoveAt(lower, 0, kept);
    --kept;
  }
  roots[kept] = 0.0;
  return kept + 1;
}

// ---- Phase 3: step and working bounds.

struct Bounds {
  double eps;       // step of the widening windows
  int maxWidening;  // their step limit, 2n + 64
  double lo, hi;
  int Vlo, Vhi;
  double pLo, pHi;  // p at lo and hi
};

// A bound that is a root is moved past it: a window around it is widened
// until the counts at its ends show the root. The widening is bounded; a bound
// whose window never becomes valid keeps its place and count, as if it were
// not a root.
template <class Count, class Eval>
Bounds WorkingBounds(const Count& V, const Eval& pAt, const double* interval, double tolerance, int n, int endFlags) {
  Bounds b;
  b.eps = std::fabs(interval[0]) * 1e-12;
  if (std::fabs(interval[1]) * 1e-12 > b.eps) b.eps = std::fabs(interval[1]) * 1e-12;
  if (b.eps < tolerance * 0.5 / n) b.eps = tolerance * 0.5 / n;
  b.lo = interval[0];
  b.hi = interval[1];
  b.Vlo = V(b.lo);
  b.Vhi = V(b.hi);
  b.maxWidening = 2 * n + 64;
  const int maxWidening = b.maxWidening;
  b.pLo = pAt(b.lo);
  b.pHi = pAt(b.hi);
  for (int which = 0; which < 2; ++which) {
    const double E = which == 0 ? b.lo : b.hi;
    if (!Vanishes(which == 0 ? b.pLo : b.pHi)) continue;
    const int V0 = which == 0 ? b.Vlo : b.Vhi;
    double xl = E, xr = E;
    int Vl = V0, Vr = V0;
    bool valid = false;
    for (int step = 0; step <= maxWidening; ++step) {
      if (!Vanishes(pAt(xl)) && !Vanishes(pAt(xr)) && Vl > Vr && ((Vl != V0 && Vr != V0) || Vl - Vr == 1)) {
        valid = true;
        break;
      }
      if (step == maxWidening) break;
      xl = xl - b.eps;
      xr = xr + b.eps;
      Vl = V(xl);
      Vr = V(xr);
    }
    if (!valid) continue;
    if (which == 0) {
      const bool closed = (endFlags & orv::kEndLowerClosed) != 0;
      b.lo = closed ? xl : xr;
      b.Vlo = closed ? Vl : Vr;
      b.pLo = pAt(b.lo);
    } else {
      const bool closed = (endFlags & orv::kEndUpperClosed) != 0;
      b.hi = closed ? xr : xl;
      b.Vhi = closed ? Vr : Vl;
      b.pHi = pAt(b.hi);
    }
  }
  return b;
}

// ---- Phase 4: isolation. Interval i = [L[i], R[i]] brackets root i
// (ascending), i = 0 ... m - 1, all starting as [lo, hi].
template <class Count, class Eval>
void Isolate(const Count& V, const Eval& pAt, const Bounds& b, int m, double tolerance, double* L, double* R) {
  const double eps = b.eps;
  const int Vlo = b.Vlo;
  const int Vhi = b.Vhi;
  for (int i = 0; i < m; ++i) {
    L[i] = b.lo;
    R[i] = b.hi;
  }
  const int top = m - 1;
  int k = top;
  // Every examination narrows interval k or finishes it; an examination that
  // leaves it unchanged twice in a row would repeat forever, so the interval
  // is then taken as finished. The per-interval cap is a backstop only.
  const int maxExaminations = 1 << 16;
  int examinations = 0;
  int unchanged = 0;
  while (k >= 1) {
    const double mid = (L[k] + R[k]) * 0.5;
    if (R[k] - L[k] <= tolerance || (L[k] - tolerance > R[k - 1] && (k == top || L[k + 1] - tolerance > R[k])) ||
        !(mid > L[k] && mid < R[k]) || unchanged >= 2 || examinations >= maxExaminations) {
      k = k - 1;
      examinations = 0;
      unchanged = 0;
      continue;
    }
    ++examinations;
    const double oldL = L[k];
    const double oldR = R[k];

    double left, right;
    int Vleft, Vright;
    bool lastResort = false;
    const int Vmid = V(mid);
    if (std::fabs(mid) >= kTinyMagnitude && !Vanishes(pAt(mid)) && Vmid <= Vlo && Vmid >= k) {
      if (Vlo - Vmid > k) {
        R[k] = mid;
      } else {
        L[k] = mid;
      }
      left = right = mid;
      Vleft = Vright = Vmid;
    } else {
      const int VL = V(L[k]);
      const int VR = V(R[k]);
      bool found = false;
      double x = 0.0;
      int Vx = 0;
      for (int d = 4; d <= 512 && !found; d *= 2) {
        for (int j = 1; j < d; j += 2) {
          if (d == 4 && j == 1) {
            x = (L[k] * 3.0) * 0.25 + R[k] * 0.25;
          } else {
            x = ((d - j) * L[k]) / d + (j * R[k]) / d;
          }
          Vx = V(x);
          if (VR <= Vx && Vx <= VL && !Vanishes(pAt(x)) && std::fabs(x) >= kTinyMagnitude) {
            found = true;
            break;
          }
        }
      }
      if (found) {
        if (Vlo - Vx <= k) {
          L[k] = x;
        } else {
          R[k] = x;
        }
        left = right = x;
        Vleft = Vright = Vx;
      } else {
        // Last resort: a window around mid that shows at least one root.
        lastResort = true;
        left = right = mid;
        Vleft = VL;
        Vright = VR;
        bool valid = false;
        for (int step = 0; step <= b.maxWidening; ++step) {
          if (!Vanishes(pAt(left)) && !Vanishes(pAt(right)) && Vleft > Vright && Vleft <= Vlo && Vright >= Vhi) {
            valid = true;
            break;
          }
          right = right + eps;
          left = left - eps;
          if (right - left > 2 * tolerance) break;
          Vleft = V(left);
          Vright = V(right);
        }
        if (!valid) {
          Vleft = Vleft < Vlo ? Vleft : Vlo;
          Vright = Vright > Vhi ? Vright : Vhi;
          if (Vright > Vlo) Vright = Vlo - k + 1;
          if (Vleft < Vhi) Vleft = Vlo - k;
          right = right + tolerance;
          left = left - tolerance;
        }
        const int dd = 2 * 512;
        const double point = ((dd - 1) * L[k]) / dd + (1 * R[k]) / dd;
        L[k] = point;
        R[k] = point;
      }
    }

    // Bound update of every interval the split point separates.
    if (left != right) {
      for (int i = Vlo - Vleft; i <= Vlo - Vright - 1; ++i) {
        if (i < 0 || i >= m) continue;
        if (i > 0 && left > L[i - 1]) L[i] = left;
        if (R[i] > right) R[i] = right;
      }
    }
    if (Vlo - Vright >= 0) {
      for (int i = Vlo - Vright; i <= m - 1; ++i)
        if (L[i] < right && right < R[i]) L[i] = right;
    }
    const int c = Vlo - Vleft;
    if (0 < c && c <= k) {
      for (int i = 0; i <= c - 1; ++i)
        if (L[i] < left && left < R[i]) R[i] = left;
    }
    if (Vleft - Vright == 1 || lastResort) {
      k = k - 1;
      examinations = 0;
      unchanged = 0;
    } else {
      unchanged = (L[k] == oldL && R[k] == oldR) ? unchanged + 1 : 0;
    }
  }
}

// ---- Phase 5: refinement of every interval still wider than tolerance.
// CountSign(x, &sign) gives the count at x and the sign of p there.
template <class CountSign, class Eval>
void Refine(const CountSign& VS, const Eval& pAt, int Vlo, int m, double tolerance, double* L, double* R) {
  for (int i = 0; i < m; ++i) {
    if (!(R[i] - L[i] >= tolerance)) continue;
    const double pR = pAt(R[i]);
    const double pL = pAt(L[i]);
    if (Vanishes(pR)) {
      L[i] = R[i];
      continue;
    }
    if (Vanishes(pL)) {
      R[i] = L[i];
      continue;
    }
    int sR = pR > 0.0 ? 1 : -1;
    int sL = pL > 0.0 ? 1 : -1;
    bool done = false;
    if (sL * sR > 0) {
      // No sign change (a root of even multiplicity): bisect on the counts
      // until the ends have opposite signs.
      done = true;
      while (R[i] - L[i] > tolerance) {
        const double mid = (L[i] + R[i]) * 0.5;
        if (!(mid > L[i] && mid < R[i])) break;
        int sign = 0;
        const int Vm = VS(mid, &sign);
        if (sign == 0) {
          L[i] = R[i] = mid;
          break;
        }
        // Root i lies below mid whenever at least i + 1 roots do. More than
        // i + 1 happens when roots closer together than the tolerance were
        // never separated by the isolation, so that R[i] kept a stale upper
        // end; moving L[i] up then would walk away from the roots.
        if (Vlo - Vm >= i + 1) {
          R[i] = mid;
          sR = sign;
        } else {
          L[i] = mid;
          sL = sign;
        }
        if (sL * sR < 0) {
          done = false;
          break;
        }
      }
    }
    if (done) continue;
    // Sign bisection.
    while (R[i] - L[i] > tolerance) {
      const double mid = (L[i] + R[i]) * 0.5;
      if (!(mid > L[i] && mid < R[i])) break;
      const double pm = pAt(mid);
      if (Vanishes(pm)) {
        L[i] = R[i] = mid;
        break;
      }
      if ((pm > 0.0 ? 1 : -1) == sR) {
        R[i] = mid;
      } else {
        L[i] = mid;
      }
    }
  }
}

// ---- Checking the roots against p.
//
// The sequence's counts are taken in floating point with the relative zero
// test of the division tolerance; when the roots or coefficients span many
// magnitudes that test (or plain rounding) can cut the chain or bend its
// signs, and the counts then miss roots or show roots that are not there.
// p itself is evaluated with a rigorous bound, so its sign, where decided,
// is the truth for the rounded coefficients.

// The working polynomial with two bands around zero, as multiples of
// sum |c_j| |x|^j: the rounding band 2n * 2^-52 (outside it the computed sign
// of p is its true sign) and the zero band, the rounding band plus the
// division tolerance (inside it a relative change of the coefficients by the
// division tolerance could make p vanish: p is numerically zero there).
struct Checker {
  const double* p;
  int n;
  double roundingFactor;
  double zeroFactor;

  // p(x) and sum |c_j| |x|^j in one pass.
  void Evaluate(double x, double* value, double* size) const {
    const double ax = std::fabs(x);
    double v = p[0];
    double s = std::fabs(p[0]);
    for (int i = 1; i <= n; ++i) {
      v = v * x + p[i];
      s = s * ax + std::fabs(p[i]);
    }
    *value = v;
    *size = s;
  }
  // Evaluate at x0 and at x1 in one pass: term for term the same sums as two
  // calls, so the same values, with one loop over the coefficients.
  void EvaluatePair(double x0, double x1, double* v0, double* s0, double* v1, double* s1) const {
    const double a0 = std::fabs(x0);
    const double a1 = std::fabs(x1);
    double u0 = p[0], u1 = p[0];
    double t0 = std::fabs(p[0]), t1 = t0;
    for (int i = 1; i <= n; ++i) {
      const double c = p[i];
      const double ac = std::fabs(c);
      u0 = u0 * x0 + c;
      u1 = u1 * x1 + c;
      t0 = t0 * a0 + ac;
      t1 = t1 * a1 + ac;
    }
    *v0 = u0;
    *s0 = t0;
    *v1 = u1;
    *s1 = t1;
  }
  // sum |c_j| a^j for a >= 0.
  double Size(double a) const {
    double s = std::fabs(p[0]);
    for (int i = 1; i <= n; ++i) s = s * a + std::fabs(p[i]);
    return s;
  }
  // +1 or -1 when v lies outside [-band, band], 0 inside it or when v is not
  // finite.
  static int SignOutside(double v, double band) {
    if (!std::isfinite(v)) return 0;
    if (!(v > band || v < -band)) return 0;
    return v > 0.0 ? 1 : -1;
  }
  // Where Horner's rule overflows (|x| large), the sign comes from the
  // reversed polynomial at 1/x: p(x) = x^n * sum_j c_j (1/x)^(n-j), and the
  // band scales with it.
  int Sign(double x, double factor) const {
    double v, s;
    Evaluate(x, &v, &s);
    if (std::isfinite(v) && std::isfinite(s)) return SignOutside(v, factor * s);
    if (!(std::fabs(x) > 1.0)) return 0;
    const double y = 1.0 / x;
    double rv = p[n], rs = std::fabs(p[n]);
    for (int i = n - 1; i >= 0; --i) {
      rv = rv * y + p[i];
      rs = rs * std::fabs(y) + std::fabs(p[i]);
    }
    const int sign = SignOutside(rv, factor * rs);
    return (n % 2 == 1 && x < 0.0) ? -sign : sign;
  }
};

// Searches outward from x0 (dir -1 or +1), no further than limit, for a
// point where p has a sign outside the band of the given factor: steps start
// at max(tolerance, |x0| * 2^-52) and grow fourfold. Returns that sign and
// the point in *at, or 0 with *at the last point tried.
int SideSign(const Checker& ch, double x0, int dir, double limit, double tolerance, double factor, double* at,
             double firstStep = 0.0) {
  double w = Larger(Larger(tolerance, std::fabs(x0) * kEpsilon), firstStep);
  double x = x0;
  for (int s = 0; s < kSideSearchSteps; ++s) {
    x = x0 + dir * w;
    const bool last = dir < 0 ? !(x > limit) : !(x < limit);
    if (last) x = limit;
    const int sign = ch.Sign(x, factor);
    if (sign != 0) {
      *at = x;
      return sign;
    }
    if (last) break;
    w *= 4.0;
  }
  *at = x;
  return 0;
}

// Sign bisection of p on [a, b], where p has the sign sa at a and -sa at b,
// down to the tolerance; returns the upper end and writes the lower one.
double BisectOnSigns(const Checker& ch, double a, double b, int sa, double tolerance, double* lower) {
  while (b - a > tolerance) {
    const double mid = (a + b) * 0.5;
    if (!(mid > a && mid < b)) break;
    // Only an exact zero ends it: the values of the scaled p can be far
    // below the underflow threshold and still carry their sign.
    const double v = Horner(ch.p, ch.n, mid);
    if (v == 0.0) {
      a = b = mid;
      break;
    }
    if ((v > 0.0 ? 1 : -1) == sa) {
      a = mid;
    } else {
      b = mid;
    }
  }
  *lower = a;
  return b;
}

// The check of the common case, without records: every root's subinterval
// shows a sign change of p, the signs beside it are decided (at its ends, or
// found by SideSign within half the distance to its neighbours), and they
// agree across every stretch the counts call root-free (beside lo, between
// neighbouring roots, beside hi). Any doubt sends the solve to the full
// check.
bool QuickCheck(const Checker& ch, const Bounds& bounds, const double* L, const double* R, int m, double tolerance) {
  // One band for the whole interval first: sum |c_j| |x|^j grows with |x|,
  // so its value at the bound of larger magnitude covers every point inside.
  // Only where a value falls inside that band does the band at the point
  // itself decide. At the ends of the subintervals p lies inside it nearly
  // always (they are within the tolerance of a root), so there p and the
  // point's sum come together from one pass over the coefficients.
  const double lo = bounds.lo;
  const double hi = bounds.hi;
  const double wideBand = ch.roundingFactor * ch.Size(Larger(std::fabs(lo), std::fabs(hi)));
  auto signAt = [&](double x, double v) {
    const int s = Checker::SignOutside(v, wideBand);
    return s != 0 ? s : Checker::SignOutside(v, ch.roundingFactor * ch.Size(std::fabs(x)));
  };
  auto signWith = [&](double v, double size) {
    const int s = Checker::SignOutside(v, wideBand);
    return s != 0 ? s : Checker::SignOutside(v, ch.roundingFactor * size);
  };
  int previous = signAt(lo, bounds.pLo);
  for (int i = 0; i < m; ++i) {
    double vl, sl, vr, sr;
    ch.EvaluatePair(L[i], R[i], &vl, &sl, &vr, &sr);
    if (!((vl > 0.0 && vr < 0.0) || (vl < 0.0 && vr > 0.0))) return false;
    int below = signWith(vl, sl);
    int above = signWith(vr, sr);
    if (below == 0 || above == 0) {
      // The first step out of the band, from the secant slope of p across
      // the subinterval: twice the band's width in x, the band taken at the
      // end of larger magnitude (at equal magnitudes sl and sr are equal).
      const double band = ch.roundingFactor * (std::fabs(L[i]) > std::fabs(R[i]) ? sl : sr);
      const double slope = std::fabs(vr - vl) / (R[i] - L[i]);
      const double step = slope > 0.0 ? 2.0 * band / slope : 0.0;
      double at;
      if (below == 0) {
        const double limit = i == 0 ? lo : Larger(L[i] - (L[i] - R[i - 1]) * 0.5, R[i - 1]);
        if (L[i] > limit) below = SideSign(ch, L[i], -1, limit, tolerance, ch.roundingFactor, &at, step);
      }
      if (above == 0) {
        const double limit = i == m - 1 ? hi : Smaller(R[i] + (L[i + 1] - R[i]) * 0.5, L[i + 1]);
        if (R[i] < limit) above = SideSign(ch, R[i], +1, limit, tolerance, ch.roundingFactor, &at, step);
      }
    }
    if (below == 0 || above == 0 || below == above) return false;
    if (previous != 0 && previous != below) return false;
    previous = above;
  }
  const int atHi = signAt(hi, bounds.pHi);
  return previous == 0 || atHi == 0 || previous == atHi;
}

// One root of an attempt: its final subinterval (repaired when p shows a
// decided sign change beside a subinterval that has none), whether p bears a
// root out there, the signs of p beside it with the points where they were
// found ([zoneLo, zoneHi]: the stretch around the root where they are not
// decided, or where the search stopped), and the limits of that search.
struct CheckedRoot {
  double lower, upper;
  bool confirmed;
  int signBelow, signAbove;
  double zoneLo, zoneHi;
  double limitLo, limitHi;
};

// True when p is numerically zero at an end of [lower, upper] or, narrowing
// the subinterval on the counts for as long as it shrinks, at a point of it,
// or changes sign inside it.
template <class Count>
bool ReachesZeroBand(const Checker& ch, const Count& V, int Vlo, int index, double lower, double upper) {
  const int sa = ch.Sign(lower, ch.zeroFactor);
  if (sa == 0 || ch.Sign(upper, ch.zeroFactor) == 0) return true;
  double a = lower, b = upper;
  for (int step = 0; step < 128; ++step) {
    const double mid = (a + b) * 0.5;
    if (!(mid > a && mid < b)) return false;
    const int s = ch.Sign(mid, ch.zeroFactor);
    if (s == 0 || s != sa) return true;
    if (Vlo - V(mid) >= index + 1) {
      b = mid;
    } else {
      a = mid;
    }
  }
  return false;
}

// The full check of one attempt's m roots (L, R ascending) on [lo, hi], with
// a record per root. Returns true when every root is borne out by p and the
// decided signs agree across every root-free stretch.
template <class Count>
bool FullCheck(const Checker& ch, const Count& V, int Vlo, double lo, double hi, const double* L, const double* R,
               int m, double tolerance, std::vector<CheckedRoot>& out) {
  out.resize(static_cast<size_t>(m));
  bool consistent = true;
  for (int i = 0; i < m; ++i) {
    CheckedRoot& r = out[static_cast<size_t>(i)];
    r.lower = L[i];
    r.upper = R[i];
    r.limitLo = i == 0 ? lo : Larger(L[i] - (L[i] - R[i - 1]) * 0.5, R[i - 1]);
    r.limitHi = i == m - 1 ? hi : Smaller(R[i] + (L[i + 1] - R[i]) * 0.5, L[i + 1]);
    r.zoneLo = L[i];
    r.zoneHi = R[i];
    r.signBelow = r.signAbove = 0;
    double vl, sl, vr, sr;
    ch.Evaluate(L[i], &vl, &sl);
    ch.Evaluate(R[i], &vr, &sr);
    if ((vl > 0.0 && vr < 0.0) || (vl < 0.0 && vr > 0.0)) {
      r.confirmed = true;
      r.signBelow = Checker::SignOutside(vl, ch.roundingFactor * sl);
      if (r.signBelow == 0 && L[i] > r.limitLo)
        r.signBelow = SideSign(ch, L[i], -1, r.limitLo, tolerance, ch.roundingFactor, &r.zoneLo);
      r.signAbove = Checker::SignOutside(vr, ch.roundingFactor * sr);
      if (r.signAbove == 0 && R[i] < r.limitHi)
        r.signAbove = SideSign(ch, R[i], +1, r.limitHi, tolerance, ch.roundingFactor, &r.zoneHi);
    } else {
      // No sign change across the subinterval: a root of even multiplicity,
      // a root the counts misplaced, or none.
      r.confirmed = ReachesZeroBand(ch, V, Vlo, i, L[i], R[i]);
      if (!r.confirmed) {
        consistent = false;
        continue;
      }
      if (L[i] > r.limitLo) r.signBelow = SideSign(ch, L[i], -1, r.limitLo, tolerance, ch.zeroFactor, &r.zoneLo);
      if (R[i] < r.limitHi) r.signAbove = SideSign(ch, R[i], +1, r.limitHi, tolerance, ch.zeroFactor, &r.zoneHi);
      if (r.signBelow != 0 && r.signAbove != 0 && r.signBelow != r.signAbove)
        r.upper = BisectOnSigns(ch, r.zoneLo, r.zoneHi, r.signBelow, tolerance, &r.lower);
    }
  }
  int previous = ch.Sign(lo, ch.roundingFactor);
  for (int i = 0; i < m; ++i) {
    const CheckedRoot& r = out[static_cast<size_t>(i)];
    if (!r.confirmed) continue;
    if (previous != 0 && r.signBelow != 0 && previous != r.signBelow) consistent = false;
    previous = r.signAbove;
  }
  const int atHi = ch.Sign(hi, ch.roundingFactor);
  if (previous != 0 && atHi != 0 && previous != atHi) consistent = false;
  return consistent;
}

// A root found by a rebuilt sequence or on another polynomial, taken into
// the accepted ones (ascending) when p bears it out: a bracket around it,
// widened fourfold from max(tolerance, |at| * 2^-52) within [limitLo,
// limitHi], at whose ends p has signs outside the zero band and opposite,
// holding no accepted root. Its value is then refined on the signs of p.
// Roots that the configured division tolerance merges into one multiple
// root stay merged: p is numerically zero between them, and a bracket wide
// enough to leave that stretch holds both.
void AcceptNewRoot(const Checker& ch, double at, double limitLo, double limitHi, double tolerance,
                   std::vector<CheckedRoot>& accepted) {
  if (!(limitLo <= at && at <= limitHi)) return;
  double w = Larger(tolerance, std::fabs(at) * kEpsilon);
  double a = at, b = at;
  int sa = 0, sb = 0;
  for (int step = 0; step < 2 * kSideSearchSteps; ++step) {
    a = Larger(at - w, limitLo);
    b = Smaller(at + w, limitHi);
    sa = ch.Sign(a, ch.zeroFactor);
    sb = ch.Sign(b, ch.zeroFactor);
    if ((sa != 0 && sb != 0 && sa != sb) || (a == limitLo && b == limitHi)) break;
    w *= 4.0;
  }
  if (sa == 0 || sb == 0 || sa == sb) return;
  for (const CheckedRoot& r : accepted) {
    const double lo = Smaller(r.zoneLo, r.lower);
    const double hi = Larger(r.zoneHi, r.upper);
    if (lo <= b && a <= hi) return;
  }
  CheckedRoot r;
  r.limitLo = limitLo;
  r.limitHi = limitHi;
  r.zoneLo = a;
  r.zoneHi = b;
  r.signBelow = sa;
  r.signAbove = sb;
  r.upper = BisectOnSigns(ch, a, b, sa, tolerance, &r.lower);
  r.confirmed = true;
  auto pos = std::lower_bound(accepted.begin(), accepted.end(), r,
                              [](const CheckedRoot& x, const CheckedRoot& y) { return x.upper < y.upper; });
  accepted.insert(pos, r);
}

// Divides p (degree n) by x - r into q (degree n - 1), composite: the
// forward recurrence (from the leading coefficient) gives q_0 ... q_{k-1}
// and the backward one (from the constant term) q_k ... q_{n-1}, with k the
// index of the largest term |c_k| |r|^(n-k) of p at r. Each recurrence is
// stable on its side of that term, where the other loses the small
// coefficients to cancellation.
void Deflate(const double* p, int n, double r, double* q) {
  const double logR = std::log2(std::fabs(r));
  int k = 0;
  double best = -std::numeric_limits<double>::infinity();
  for (int j = 0; j <= n; ++j) {
    if (p[j] == 0.0) continue;
    const double t = std::log2(std::fabs(p[j])) + (n - j) * logR;
    if (t > best) {
      best = t;
      k = j;
    }
  }
  if (k > n - 1) k = n - 1;
  if (k < 1) k = 0;
  double f = p[0];
  for (int j = 0; j < k; ++j) {
    q[j] = f;
    f = p[j + 1] + r * f;
  }
  double b = -p[n] / r;
  q[n - 1] = b;
  for (int j = n - 1; j > k; --j) {
    b = (b - p[j]) / r;
    q[j - 1] = b;
  }
}

// log2 of the ratio between Fujiwara's bounds on the largest and the
// smallest root modulus, 2 max_j |c_j / c_0|^(1/j) and its counterpart on
// the reversed polynomial (c_n != 0), from the binary exponents alone.
// The binary exponent of a finite non-zero v, read from its bits (ilogb for
// subnormals).
inline int BinaryExponent(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7ff);
  return e == 0 ? std::ilogb(v) : e - 1023;
}

double RootSpreadBits(const double* p, int n) {
  // A constant term that the power-of-two scaling pushed to zero: as spread
  // as a double can tell.
  if (p[0] == 0.0 || p[n] == 0.0) return std::numeric_limits<double>::infinity();
  const int e0 = BinaryExponent(p[0]);
  const int en = BinaryExponent(p[n]);
  // Each quotient below is at most emax - e0 + 1 or emax - en + 1: when
  // their sum is small, so is the spread, and the divisions are skipped.
  // The binary exponent grows with the magnitude, so the largest exponent
  // among the other coefficients is that of the largest of them.
  int emax = e0 > en ? e0 : en;
  double inner = 0.0;
  for (int j = 1; j < n; ++j) inner = Larger(inner, std::fabs(p[j]));
  if (inner != 0.0) emax = std::max(emax, BinaryExponent(inner));
  const int roughBound = 2 * emax - e0 - en + 4;
  if (roughBound <= 52) return roughBound;
  double top = -std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  for (int j = 1; j <= n; ++j) {
    if (p[j] != 0.0) top = Larger(top, static_cast<double>(BinaryExponent(p[j]) - e0 + 1) / j);
    if (p[n - j] != 0.0) bottom = Larger(bottom, static_cast<double>(BinaryExponent(p[n - j]) - en + 1) / j);
  }
  return top + bottom + 2.0;
}

// 1 + max |c_j / c_0|, a bound on the moduli of all roots, capped at a
// quarter of the largest double so that the interval around it stays finite.
double RootBound(const double* p, int n) {
  double big = 0.0;
  for (int i = 1; i <= n; ++i) big = Larger(big, std::fabs(p[i] / p[0]));
  const double cap = std::numeric_limits<double>::max() * 0.25;
  const double b = 1.0 + big;
  return b < cap ? b : cap;
}

// True when p is numerically zero at r, or somewhere on [r - tolerance, r]
// is numerically zero or has the sign opposite to p(r): a grid of 32 points,
// then a ternary search for the least value of sign(p(r)) * p (which finds
// the dip between two close roots and the bottom at a double root).
bool BorneOutBelow(const Checker& ch, double r, double tolerance) {
  if (ch.Sign(r, ch.zeroFactor) == 0) return true;
  const double s = Horner(ch.p, ch.n, r) > 0.0 ? 1.0 : -1.0;
  const double a0 = r - tolerance;
  auto counts = [&](double x) {
    const int sign = ch.Sign(x, ch.zeroFactor);
    return sign == 0 || sign != static_cast<int>(s);
  };
  for (int k = 0; k <= 32; ++k)
    if (counts(a0 + tolerance * k / 32)) return true;
  // Ternary search with both points fresh in every step, until the bracket
  // reaches the resolution of doubles (a dip next to 0 can be as narrow as
  // the normal range allows: 2048 steps of 2/3 span it). Reusing points, as
  // golden-section search does, lets rounding carry them out of the
  // shrinking bracket long before it reaches a narrow dip.
  double a = a0, b = r;
  for (int k = 0; k < 2048 && b - a > 0.0; ++k) {
    const double x1 = a + (b - a) / 3;
    const double x2 = b - (b - a) / 3;
    if (counts(x1) || counts(x2)) return true;
    if (!(x1 > a && x2 < b)) break;
    if (s * Horner(ch.p, ch.n, x1) < s * Horner(ch.p, ch.n, x2)) {
      b = x2;
    } else {
      a = x1;
    }
  }
  return false;
}

// The guard of the square-free path, whose roots are those of the quotient:
// drops every root (the last skipLast entries aside) that p does not bear out
// on [r - tolerance, r], so that no root is reported where the polynomial is
// decidedly non-zero.
int KeepRootsBorneOut(const Checker& ch, double* roots, int count, int skipLast, double tolerance) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const double r = roots[i];
    if (i >= count - skipLast || BorneOutBelow(ch, r, tolerance)) roots[kept++] = r;
  }
  if (kept == 0) roots[0] = 0.0;
  return kept;
}

}  // namespace

int PolynomialSolversUnivariate::SequenceBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                        double tolerance, int endFlags, bool squareFree,
                                                        bool useHabicht) {
  // ---- Phase 1: validation and the zero root.
  if (InvalidInput(coeffs, degree, interval, tolerance)) return -1;
  const bool zeroRoot = std::fabs(coeffs[degree]) < kTinyMagnitude;
  const int n = zeroRoot ? DegreeWithoutZeroRoot(coeffs, degree) : degree;
  if (n == 0) {
    roots[0] = 0.0;
    return 1;
  }

  // One workspace for the solve: the working polynomial, the sequence's
  // coefficients (room for either family, so that a rebuild can use the
  // other one) and the lower bounds L; one for the sequence's ints. The upper
  // bounds R live in the caller's roots array.
  const int storage = orv::HabichtStorageSize(n);
  std::vector<double> work(static_cast<size_t>(n + 1) + static_cast<size_t>(storage) + static_cast<size_t>(n));
  double* p = work.data();
  double* seq = p + (n + 1);
  double* L = seq + storage;
  double* R = roots;
  std::vector<int> ints(2 * (static_cast<size_t>(n) + 1));
  int* degrees = ints.data();
  int* offsets = degrees + (n + 1);
  ScaleToUnitRange(coeffs, n, p);

  // ---- Phase 2: sequence and square-free reduction.
  const double divTol = DivisionTolerance;
  const Checker checker{p, n, 2.0 * n * kHornerBoundFactor,
                        2.0 * n * kHornerBoundFactor + (divTol > 0.0 ? divTol : 0.0)};
  int count = 0;
  auto build = [&](bool habicht, double t) {
    count = habicht ? BuildHabichtSequence(p, n, seq, degrees, offsets, t)
                    : BuildSturmSequence(p, n, seq, degrees, offsets, t);
  };
  build(useHabicht, divTol);
  if (squareFree) {
    const int g = degrees[count - 1];
    if (g > 0) {
      std::vector<double> quotient(static_cast<size_t>(n - g) + 1);
      std::vector<double> remainder(static_cast<size_t>(g));
      DividePolynomials(p, n, seq + offsets[count - 1], g, quotient.data(), remainder.data(), divTol);
      // The quotient replaces p only when it is usable:
      //  - every coefficient finite and the leading one clear of underflow.
      //    Dividing by a factor whose coefficients are tiny next to p's (badly
      //    scaled input such as 1e300 x^9 + ... - 1e300) can overflow, and the
      //    quotient's solve would reject its own input with -1;
      //  - its constant term clear of underflow. p has no factor x left, so a
      //    vanishing constant is underflow (of the scaling or the division),
      //    and the quotient's solve would report a zero root p does not have.
      // Otherwise the solve goes on with p.
      bool usable = std::fabs(quotient[0]) >= kTinyMagnitude && std::fabs(quotient[n - g]) >= kTinyMagnitude;
      for (size_t i = 0; i < quotient.size(); ++i) usable = usable && std::isfinite(quotient[i]);
      if (usable) {
        int result =
            SequenceBisectionSolve(quotient.data(), n - g, interval, roots, tolerance, endFlags, false, useHabicht);
        if (zeroRoot && result >= 0) result = MergeIntoZeroRoot(roots, nullptr, result, tolerance);
        // The quotient's roots are checked against the quotient; p has the
        // final word.
        if (result > 0) result = KeepRootsBorneOut(checker, roots, result, zeroRoot ? 1 : 0, tolerance);
        return result;
      }
    }
  }

  auto V = [&](double x) { return CountSignVariations(seq, degrees, offsets, count, x, nullptr); };
  // A chain that ends in a non-constant common factor, or whose degrees drop
  // by more than one, took some remainder coefficient for zero: its counts
  // depend on the division tolerance.
  auto irregular = [&]() {
    int last = n;
    for (int j = 1; j < count; ++j) {
      if (degrees[j] < 0) continue;
      if (last - degrees[j] > 1) return true;
      last = degrees[j];
    }
    return last > 0;
  };
  // Phases 3 to 5 on the current sequence, then the first step of phase 6:
  // both bound arrays sorted ascending. Returns the number of roots the
  // counts show. The phases get closures that hold the sequence and p by
  // value, made afresh for each sequence: with references to these locals,
  // the compiler reloads them at every count and every evaluation of p in
  // the innermost loops.
  Bounds bounds;
  auto isolateAndRefine = [&]() {
    const int terms = count;
    auto Vc = [seq, degrees, offsets, terms](double x) {
      return CountSignVariations(seq, degrees, offsets, terms, x, nullptr);
    };
    auto VSc = [seq, degrees, offsets, terms](double x, int* sign) {
      return CountSignVariations(seq, degrees, offsets, terms, x, sign);
    };
    auto pAt = [p, n](double x) { return Horner(p, n, x); };
    bounds = WorkingBounds(Vc, pAt, interval, tolerance, n, endFlags);
    const int m = bounds.Vlo - bounds.Vhi;
    if (m < 1) return 0;
    Isolate(Vc, pAt, bounds, m, tolerance, L, R);
    Refine(VSc, pAt, bounds.Vlo, m, tolerance, L, R);
    // The isolation leaves the bounds ascending nearly always; a strictly
    // ascending array is its own sorted order, so the sort (a library call
    // per comparison) runs only when the check fails.
    if (!StrictlyAscending(R, m)) std::qsort(R, static_cast<size_t>(m), sizeof(double), CompareAscending);
    if (!StrictlyAscending(L, m)) std::qsort(L, static_cast<size_t>(m), sizeof(double), CompareAscending);
    return m;
  };

  int m = isolateAndRefine();
  // Roots spread over more magnitudes than a double holds digits: the counts
  // can miss pairs of roots inside one root-free stretch, where the signs of p
  // show nothing, so such a polynomial always takes the path that also
  // solves the deflated polynomial.
  const bool spread = RootSpreadBits(p, n) > kSpreadBits;
  bool viaRecords = spread || !(QuickCheck(checker, bounds, L, R, m, tolerance) && !irregular());
  // ---- The counts and p disagree, or the counts hang on the zero test:
  // the rare path, kept out of line so that the common one stays lean.
  auto settleByRecords = [&]() ORV_BISECTION_COLD {
    std::vector<CheckedRoot> checked, accepted;
    bool settled =
        FullCheck(checker, V, bounds.Vlo, bounds.lo, bounds.hi, L, R, m, tolerance, checked) && !irregular() && !spread;
    for (const CheckedRoot& r : checked)
      if (r.confirmed) accepted.push_back(r);
    const double lo = bounds.lo;
    const double hi = bounds.hi;
    // Rebuilds: tighter division tolerances of the same family, then the
    // other family without any relative zero test. Their roots count only as
    // AcceptNewRoot allows.
    struct Rebuild {
      bool habicht;
      double tolerance;
    };
    Rebuild rebuilds[4];
    int rebuildCount = 0;
    for (double t : kRebuildTolerances)
      if (t < divTol) rebuilds[rebuildCount++] = {useHabicht, t};
    rebuilds[rebuildCount++] = {!useHabicht, 0.0};
    for (int k = 0; k < rebuildCount && !settled; ++k) {
      build(rebuilds[k].habicht, rebuilds[k].tolerance);
      m = isolateAndRefine();
      settled = FullCheck(checker, V, bounds.Vlo, bounds.lo, bounds.hi, L, R, m, tolerance, checked) && !irregular() &&
                !spread;
      for (const CheckedRoot& r : checked)
        if (r.confirmed) AcceptNewRoot(checker, r.upper, r.limitLo, r.limitHi, tolerance, accepted);
    }
    if (!settled) {
      // Roots spread over many magnitudes defeat every sequence of p: the
      // remainders lose the small roots to the rounding of the large
      // coefficients. When the interval does not yet hold every root, p is
      // solved on the whole root bound, so that the large roots outside the
      // interval are found and divided out in turn; otherwise the roots
      // confirmed so far are divided out (each simple one, in the stable
      // direction of its size) and the quotient solved, whose coefficients
      // no longer span that range. Either way a root found there counts only
      // as AcceptNewRoot allows, inside [lo, hi].
      std::vector<double> candidates(static_cast<size_t>(n));
      int found = 0;
      const double bound = RootBound(p, n);
      if (interval[0] > -bound || interval[1] < bound) {
        double wide[2] = {-bound, bound};
        found = SequenceBisectionSolve(p, n, wide, candidates.data(), tolerance, 0, false, useHabicht);
      } else {
        std::vector<double> q(p, p + n + 1), next(static_cast<size_t>(n) + 1);
        int qn = n;
        for (const CheckedRoot& a : accepted) {
          if (a.signBelow == 0 || a.signAbove == 0 || a.signBelow == a.signAbove) continue;
          Deflate(q.data(), qn, a.upper, next.data());
          --qn;
          q.swap(next);
        }
        bool usable = qn >= 1 && qn < n && std::fabs(q[0]) >= kTinyMagnitude;
        for (int j = 0; usable && j <= qn; ++j) usable = std::isfinite(q[static_cast<size_t>(j)]);
        if (usable)
          found = SequenceBisectionSolve(q.data(), qn, interval, candidates.data(), tolerance, 0, false, useHabicht);
      }
      // Ascending (a zero root of the quotient comes last), so that the
      // limits below lie between neighbours.
      std::sort(candidates.begin(), candidates.begin() + (found > 0 ? found : 0));
      for (int j = 0; j < found; ++j) {
        const double c = candidates[static_cast<size_t>(j)];
        if (!(c >= lo && c <= hi)) continue;
        const double below = j > 0 ? Larger(lo, (candidates[j - 1] + c) * 0.5) : lo;
        const double above = j + 1 < found ? Smaller(hi, (candidates[j + 1] + c) * 0.5) : hi;
        AcceptNewRoot(checker, c, below, above, tolerance, accepted);
      }
    }
    const int kept = static_cast<int>(accepted.size());
    for (int i = 0; i < kept; ++i) {
      R[i] = accepted[static_cast<size_t>(i)].upper;
      L[i] = accepted[static_cast<size_t>(i)].lower;
    }
    return kept;
  };
  if (viaRecords) m = settleByRecords();

  // ---- Phase 6: merge, and the zero root.
  if (m < 1) {
    roots[0] = 0.0;
    return zeroRoot ? 1 : 0;
  }
  int kept = m;
  int i = 1;
  while (i < kept) {
    if (R[i] < R[i - 1] + 2 * tolerance || L[i] < L[i - 1] + 2 * tolerance ||
        (zeroRoot && std::fabs(R[i]) < 2 * tolerance)) {
      RemoveAt(R, i, kept);
      RemoveAt(L, i, kept);
      --kept;
    } else {
      ++i;
    }
  }
  if (zeroRoot) kept = MergeIntoZeroRoot(R, L, kept, tolerance);
  return kept;
}
