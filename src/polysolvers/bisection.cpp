// Real-root isolation in an interval by sign-variation counts of a Sturm or
// Sturm-Habicht sequence, bisection and refinement.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/constants.h"
#include "orv/polynomial_solvers.h"

namespace {

using orv::constants::kTinyMagnitude;

inline double Horner(const double* c, int degree, double x) {
  double v = c[0];
  for (int i = 1; i <= degree; ++i) v = v * x + c[i];
  return v;
}

inline bool Vanishes(double v) { return std::fabs(v) < kTinyMagnitude; }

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

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval,
                                                       double* roots, double tolerance) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, 0, false, true);
}

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval,
                                                       double* roots, double tolerance, int endFlags) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, false, true);
}

int PolynomialSolversUnivariate::HabichtBisectionSolve(double* coeffs, int degree, double* interval,
                                                       double* roots, double tolerance, int endFlags,
                                                       bool squareFree) {
  return SequenceBisectionSolve(coeffs, degree, interval, roots, tolerance, endFlags, squareFree, true);
}

int PolynomialSolversUnivariate::SequenceBisectionSolve(double* coeffs, int degree, double* interval,
                                                        double* roots, double tolerance, int endFlags,
                                                        bool squareFree, bool useHabicht) {
  // ---- Phase 1: validation and the zero root.
  // The degree comes first: with degree < 1 the array may be empty.
  if (degree < 1) return -1;
  if (!(tolerance > 0.0)) return -1;  // zero, negative or NaN
  if (std::fabs(coeffs[0]) < kTinyMagnitude) return -1;
  for (int i = 0; i <= degree; ++i)
    if (!std::isfinite(coeffs[i])) return -1;
  if (!std::isfinite(interval[0]) || !std::isfinite(interval[1])) return -1;
  if (interval[0] + tolerance > interval[1]) return -1;

  int n = degree;
  const bool zeroRoot = std::fabs(coeffs[degree]) < kTinyMagnitude;
  if (zeroRoot) {
    // Divide out x as often as the trailing coefficients vanish; coeffs[0]
    // does not, so this stops at n >= 0.
    while (n > 0 && std::fabs(coeffs[n]) < kTinyMagnitude) --n;
  }
  if (n == 0) {
    roots[0] = 0.0;
    return 1;
  }

  // One workspace for the solve: the working polynomial, the sequence's
  // coefficients and the lower bounds L; one for the sequence's ints.
  const int storage = useHabicht ? HabichtStorageSize(n) : SturmStorageSize(n);
  std::vector<double> work(static_cast<size_t>(n + 1) + static_cast<size_t>(storage) +
                           static_cast<size_t>(n));
  double* p = work.data();
  double* seq = p + (n + 1);
  double* L = seq + storage;
  std::vector<int> ints(2 * (static_cast<size_t>(n) + 1));
  int* degrees = ints.data();
  int* offsets = degrees + (n + 1);

  // Scale the working polynomial by a power of two so that its largest
  // coefficient lies in [1, 2). The scaling is exact and changes no sign or
  // root, but it keeps the sequences (the staged Habicht numerators in
  // particular, multiplied by squared leading coefficients) clear of overflow
  // and underflow, and makes p and 2^k * p give identical results. It is
  // skipped when it would push the leading coefficient below the underflow
  // threshold.
  {
    double big = 0.0;
    for (int i = 0; i <= n; ++i) big = std::fabs(coeffs[i]) > big ? std::fabs(coeffs[i]) : big;
    int e = 0;
    std::frexp(big, &e);  // big = m * 2^e, m in [0.5, 1)
    int shift = 1 - e;
    if (std::fabs(std::ldexp(coeffs[0], shift)) < kTinyMagnitude) shift = 0;
    for (int i = 0; i <= n; ++i) p[i] = std::ldexp(coeffs[i], shift);
  }

  // ---- Phase 2: sequence and square-free reduction.
  const double divTol = DivisionTolerance;
  int count = useHabicht ? BuildHabichtSequence(p, n, seq, degrees, offsets, divTol)
                         : BuildSturmSequence(p, n, seq, degrees, offsets, divTol);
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
        // The sequence is no longer needed: release it before solving the quotient.
        work.clear();
        work.shrink_to_fit();
        ints.clear();
        ints.shrink_to_fit();
        int result = SequenceBisectionSolve(quotient.data(), n - g, interval, roots, tolerance, endFlags, false,
                                            useHabicht);
        if (zeroRoot && result >= 0) {
          // Merge near-zero roots into the zero root as the main path does,
          // then append it.
          int kept = result;
          int i = 1;
          while (i < kept) {
            if (std::fabs(roots[i]) < 2 * tolerance) {
              RemoveAt(roots, i, kept);
              --kept;
            } else {
              ++i;
            }
          }
          if (kept > 1 && std::fabs(roots[0]) < 2 * tolerance) {
            RemoveAt(roots, 0, kept);
            --kept;
          }
          roots[kept] = 0.0;
          result = kept + 1;
        }
        return result;
      }
    }
  }

  auto V = [&](double x) { return CountSignVariations(seq, degrees, offsets, count, x, nullptr); };
  auto pAt = [&](double x) { return Horner(p, n, x); };

  // ---- Phase 3: step and working bounds.
  double eps = std::fabs(interval[0]) * 1e-12;
  if (std::fabs(interval[1]) * 1e-12 > eps) eps = std::fabs(interval[1]) * 1e-12;
  if (eps < tolerance * 0.5 / n) eps = tolerance * 0.5 / n;

  double lo = interval[0];
  double hi = interval[1];
  int Vlo = V(lo);
  int Vhi = V(hi);

  // A bound that is a root is moved past it: widen a window around it until
  // the counts at its ends show the root. The widening is bounded; a bound
  // whose window never becomes valid keeps its place and count, as if it were
  // not a root.
  const int maxWidening = 2 * n + 64;
  for (int which = 0; which < 2; ++which) {
    const double E = which == 0 ? lo : hi;
    if (!Vanishes(pAt(E))) continue;
    const int V0 = which == 0 ? Vlo : Vhi;
    double xl = E, xr = E;
    int Vl = V0, Vr = V0;
    bool valid = false;
    for (int step = 0; step <= maxWidening; ++step) {
      if (!Vanishes(pAt(xl)) && !Vanishes(pAt(xr)) && Vl > Vr && ((Vl != V0 && Vr != V0) || Vl - Vr == 1)) {
        valid = true;
        break;
      }
      if (step == maxWidening) break;
      xl = xl - eps;
      xr = xr + eps;
      Vl = V(xl);
      Vr = V(xr);
    }
    if (!valid) continue;
    if (which == 0) {
      const bool closed = (endFlags & 1) != 0;
      lo = closed ? xl : xr;
      Vlo = closed ? Vl : Vr;
    } else {
      const bool closed = (endFlags & 2) != 0;
      hi = closed ? xr : xl;
      Vhi = closed ? Vr : Vl;
    }
  }

  const int m = Vlo - Vhi;
  if (m < 1) {
    roots[0] = 0.0;
    return zeroRoot ? 1 : 0;
  }

  // ---- Phase 4: isolation. Interval i = [L[i], R[i]] brackets root i
  // (ascending); R lives in the caller's roots array.
  double* R = roots;
  for (int i = 0; i < m; ++i) {
    L[i] = lo;
    R[i] = hi;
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
    if (R[k] - L[k] <= tolerance ||
        (L[k] - tolerance > R[k - 1] && (k == top || L[k + 1] - tolerance > R[k])) ||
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
        for (int step = 0; step <= maxWidening; ++step) {
          if (!Vanishes(pAt(left)) && !Vanishes(pAt(right)) && Vleft > Vright && Vleft <= Vlo &&
              Vright >= Vhi) {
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

  // ---- Phase 5: refinement of every interval still wider than tolerance.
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
        const int Vm = CountSignVariations(seq, degrees, offsets, count, mid, &sign);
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

  // ---- Phase 6: sort, merge, and the zero root.
  std::qsort(R, static_cast<size_t>(m), sizeof(double), CompareAscending);
  std::qsort(L, static_cast<size_t>(m), sizeof(double), CompareAscending);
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
  if (zeroRoot) {
    if (kept > 1 && std::fabs(R[0]) < 2 * tolerance) {
      RemoveAt(R, 0, kept);
      RemoveAt(L, 0, kept);
      --kept;
    }
    R[kept] = 0.0;
    ++kept;
  }
  return kept;
}
