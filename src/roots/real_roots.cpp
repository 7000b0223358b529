// RealRoots: adaptive bisection with interval exclusion and the interval
// Newton test. Every claim it returns rests on outward-rounded interval
// enclosures (orv/interval.h) of the polynomial with the caller's exact
// coefficients; everything undecided is returned as Unresolved.
#include "orv/real_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/constants.h"
#include "orv/interval.h"

namespace orv {
namespace {

using interval_detail::NextDown;
using interval_detail::NextUp;

double Ulp(double x) {
  x = std::fabs(x);
  return NextUp(x) - x;
}

// a * m for a point m: two products instead of the four of the general
// case, with the same outward rounding (and 0 * inf = 0).
Interval TimesPoint(const Interval& a, double m) {
  using interval_detail::Mul;
  if (!a.IsValid() || m != m) return Interval::Invalid();
  const double l = Mul(a.lo, m), h = Mul(a.hi, m);
  return m >= 0 ? Interval(NextDown(l), NextUp(h)) : Interval(NextDown(h), NextUp(l));
}

double Magnitude(const Interval& x) { return std::max(std::fabs(x.lo), std::fabs(x.hi)); }

// a * [-r, r] for r >= 0: [-|a| r, |a| r], one product.
Interval TimesSymmetric(const Interval& a, double r) {
  if (!a.IsValid()) return Interval::Invalid();
  const double h = NextUp(interval_detail::Mul(Magnitude(a), r));
  return Interval(-h, h);
}

// The polynomial being searched, highest power first, as intervals holding
// the caller's coefficients times one power of two (point intervals unless
// the scaling underflowed), and the same coefficients reversed: the
// polynomial y^n p(1/y), whose values on 1/X decide p on a far piece X
// without the overflow of x^n.
class Poly {
 public:
  Poly(const double* c, int degree, int scale) {
    coeffs_.reserve(static_cast<size_t>(degree) + 1);
    for (int i = 0; i <= degree; ++i) {
      const double v = std::ldexp(c[i], scale);
      // Exact unless the product is subnormal or zero (then it is enclosed).
      if (std::ldexp(v, -scale) == c[i])
        coeffs_.emplace_back(v);
      else
        coeffs_.emplace_back(NextDown(v), NextUp(v));
    }
    reversed_.assign(coeffs_.rbegin(), coeffs_.rend());
  }

  // A Newton step in plain double arithmetic from x (no claim: it only
  // picks where the interval test looks), on the coefficients' midpoints.
  double NewtonStep(double x, bool rev, double* slope = nullptr) const {
    const std::vector<Interval>& c = rev ? reversed_ : coeffs_;
    double v = c[0].Mid(), d = 0;
    for (size_t i = 1; i < c.size(); ++i) {
      d = d * x + v;
      v = v * x + c[i].Mid();
    }
    if (slope != nullptr) *slope = d;
    return d != 0 ? x - v / d : x;
  }

  // Newton steps in doubles safeguarded by bisection, within x, where p
  // changes sign once and has the sign signAtLo at x.lo: an approximation
  // of that root, to pick where the interval test looks (no claim; the
  // signs in doubles may be wrong within the rounding band).
  double Bracketed(const Interval& x, int signAtLo) const {
    double a = x.lo, b = x.hi, t = x.Mid();
    for (int i = 0; i < constants::kRealRootsBracketSteps; ++i) {
      double v = coeffs_[0].Mid(), slope = 0;
      for (size_t k = 1; k < coeffs_.size(); ++k) {
        slope = slope * t + v;
        v = v * t + coeffs_[k].Mid();
      }
      if (v == 0 || slope == 0) break;
      const double next = t - v / slope;
      if ((v > 0) == (signAtLo > 0))
        a = t;
      else
        b = t;
      const double step = a < next && next < b ? next : 0.5 * a + 0.5 * b;
      if (step == t || !(a < step && step < b)) break;
      t = step;
    }
    return t;
  }

  int Degree() const { return static_cast<int>(coeffs_.size()) - 1; }

  const std::vector<Interval>& Coefficients() const { return coeffs_; }

  // Interval Horner at a point (of the reversed polynomial when rev).
  Interval At(double x, bool rev = false) const {
    const std::vector<Interval>& c = rev ? reversed_ : coeffs_;
    Interval v = c[0];
    for (size_t i = 1; i < c.size(); ++i) v = TimesPoint(v, x) + c[i];
    return v;
  }

  // p and p' over x in one Horner pass: d_k = d_{k-1} x + p_{k-1} is the
  // derivative of p_k = p_{k-1} x + c_k in exact arithmetic, so the interval
  // recurrence encloses the range of p' as the other one does that of p.
  void Over(const Interval& x, Interval* p, Interval* dp, bool rev = false) const {
    OverWith(rev ? reversed_ : coeffs_, x, p, dp);
  }

  // p and p' over x from the Taylor expansion at m (x - m small): the
  // coefficients p^(j)(m) / j! by repeated synthetic division at m, O(n^2),
  // then Horner in t = x - m. Interval Horner in x overestimates the range
  // by about the sum of |c_j| |x|^j times the width, which for alternating
  // coefficients (Wilkinson's) is many orders above the values; in t the
  // terms fall off with the powers of the half-width instead.
  void TaylorOver(const Interval& x, double m, std::vector<Interval>* scratch, Interval* p, Interval* dp,
                  bool rev = false) const {
    std::vector<Interval>& a = *scratch;
    const std::vector<Interval>& c = rev ? reversed_ : coeffs_;
    a.assign(c.begin(), c.end());
    const size_t n = a.size() - 1;
    for (size_t k = 0; k < n; ++k)
      for (size_t i = 1; i <= n - k; ++i) a[i] = a[i] + TimesPoint(a[i - 1], m);
    // Horner in t over [-r, r], r >= max |x - m| (each difference rounded up).
    const double r = std::max(NextUp(x.hi - m), NextUp(m - x.lo));
    Interval d = a[0], v = a[0];
    if (n == 0) d = Interval(0.0);
    for (size_t i = 1; i <= n; ++i) {
      if (i > 1) d = TimesSymmetric(d, r) + v;
      v = TimesSymmetric(v, r) + a[i];
    }
    *p = v;
    *dp = d;
  }

 private:
  static void OverWith(const std::vector<Interval>& c, const Interval& x, Interval* p, Interval* dp) {
    const size_t n = c.size() - 1;
    if (n == 0) {
      *p = c[0];
      *dp = Interval(0.0);
      return;
    }
    Interval d = c[0];
    Interval v = c[0] * x + c[1];
    for (size_t i = 2; i <= n; ++i) {
      d = d * x + v;
      v = v * x + c[i];
    }
    *p = v;
    *dp = d;
  }

  std::vector<Interval> coeffs_;
  std::vector<Interval> reversed_;
};

// The tighter of two enclosures of one range (either may be invalid).
Interval Tighter(const Interval& a, const Interval& b) {
  if (!a.IsValid()) return b;
  if (!b.IsValid()) return a;
  const Interval c = Intersect(a, b);
  return c.IsValid() ? c : a;  // disjoint only through a fault upstream; keep one
}

class Search {
 public:
  Search(const Poly& p, const RootOptions& options, RootResult* out) : p_(p), options_(options), out_(out) {}

  // Searches [lo, hi]; returns false when the budget ran out (the rest of the
  // range is then reported Unresolved).
  bool Run(double lo, double hi) {
    std::vector<Interval> stack{Interval(lo, hi)};
    while (!stack.empty()) {
      const Interval x = stack.back();
      stack.pop_back();
      if (!Piece(x, &stack)) {
        // Budget spent: this piece and everything still stacked (ascending
        // from the top) stays open.
        EmitUnresolved(x.lo, x.hi);
        while (!stack.empty()) {
          EmitUnresolved(stack.back().lo, stack.back().hi);
          stack.pop_back();
        }
        return false;
      }
    }
    return true;
  }

  void EmitUnresolved(double a, double b) {
    std::vector<Root>& r = out_->roots;
    if (!r.empty() && r.back().kind == RootKind::Unresolved && r.back().upper >= a) {
      r.back().upper = std::max(r.back().upper, b);
      return;
    }
    r.push_back({a, b, RootKind::Unresolved});
  }

  void EmitCrossing(double a, double b) { out_->roots.push_back({a, b, RootKind::Crossing}); }

  // Whether the budget refused some evaluation (a refinement cut short
  // included: its root is proved, but wider than it would have been).
  bool Exhausted() const { return exhausted_; }

 private:
  bool Spend(long n) {
    if (out_->evaluations + n > options_.maxEvaluations) {
      exhausted_ = true;
      return false;
    }
    out_->evaluations += n;
    return true;
  }

  double Floor(const Interval& x) const {
    if (options_.xTol > 0) return options_.xTol;
    return constants::kRealRootsFloorUlps * Ulp(Magnitude(x));
  }

  enum class Variations { Unknown, None, One, Several };

  // The Taylor shift of the coefficients *a (highest power first) to s: a[i]
  // becomes the coefficient of (x - s)^(n-i), by synthetic division, each
  // a[i] + a[i - 1] s rounded as TimesPoint and + would round it, without
  // their validity tests: a NaN end stays NaN through + and *, and an
  // invalid coefficient at the end decides nothing.
  static void Shift(std::vector<Interval>* coefficients, double s) {
    std::vector<Interval>& a = *coefficients;
    const size_t n = a.size() - 1;
    for (size_t k = 0; k < n; ++k) {
      for (size_t i = 1; i <= n - k; ++i) {
        const double l = interval_detail::Mul(s >= 0 ? a[i - 1].lo : a[i - 1].hi, s);
        const double h = interval_detail::Mul(s >= 0 ? a[i - 1].hi : a[i - 1].lo, s);
        a[i].lo = NextDown(a[i].lo + NextDown(l));
        a[i].hi = NextUp(a[i].hi + NextUp(h));
      }
    }
  }

  // Descartes' rule of signs on X = [a, b]: the coefficients of
  //   q(s) = (1 + s)^n p(a + (b - a) / (1 + s)),
  // whose roots s in (0, inf) are the images of the roots of p in (a, b),
  // enclosed by a Taylor shift to a, a scaling by b - a, a reversal and a
  // Taylor shift by 1 (the last two are the Bernstein coefficients of p on X
  // up to positive factors). q's leading coefficient is p(a), its constant
  // term p(b). All of one sign (zeros allowed inside, none at the ends): q
  // has no root on [0, inf), X none. Every sign determined and exactly one
  // change: q has exactly one positive root counted with multiplicity, X
  // exactly one root, simple; *signAtLo is then the sign of p(a). Every
  // sign determined and more changes (Several) or some sign open (Unknown):
  // nothing is decided; Several says that the rounding did not stand in the
  // way (roots, real or complex, lie near X: split it). The rule is far
  // stronger than a range enclosure on a wide piece: it decides X as soon as
  // no other root is near it in the complex plane (within the discs on
  // [a, b]), where Horner or the Taylor form need the nearest root several
  // widths away.
  Variations Descartes(const Interval& x, int* signAtLo) {
    std::vector<Interval>& a = scratch_;
    const std::vector<Interval>& c = p_.Coefficients();
    const size_t n = c.size() - 1;
    const double s = x.lo;
    if (shiftedValid_ && shiftedAt_ == s) {
      // The left half of the piece tested last starts where it did: its
      // shift is the same (the search takes that half next).
      a.assign(shifted_.begin(), shifted_.end());
    } else {
      a.assign(c.begin(), c.end());
      Shift(&a, s);
      shifted_.assign(a.begin(), a.end());
      shiftedAt_ = s;
      shiftedValid_ = true;
    }
    // a[i] is the coefficient of t^(n-i), t = x - a; with t = w u, u in [0, 1]:
    const Interval w = Interval(x.hi) - Interval(x.lo);
    Interval power = w;
    for (size_t i = n; i-- > 0;) {
      a[i] = a[i] * power;
      if (i > 0) power = power * w;
    }
    std::reverse(a.begin(), a.end());
    for (size_t k = 0; k < n; ++k) {
      for (size_t i = 1; i <= n - k; ++i) {
        a[i].lo = NextDown(a[i].lo + a[i - 1].lo);
        a[i].hi = NextUp(a[i].hi + a[i - 1].hi);
      }
    }
    bool nonNegative = true, nonPositive = true, determined = true;
    int changes = 0, previous = 0;
    for (const Interval& v : a) {
      if (!v.IsValid()) return Variations::Unknown;
      const int sign = v.lo > 0 ? 1 : v.hi < 0 ? -1 : 0;
      nonNegative = nonNegative && v.lo >= 0;
      nonPositive = nonPositive && v.hi <= 0;
      if (sign == 0) {
        determined = false;
        continue;
      }
      if (previous != 0 && sign != previous) ++changes;
      previous = sign;
    }
    const bool ends = (a[0].lo > 0 || a[0].hi < 0) && (a[n].lo > 0 || a[n].hi < 0);
    if (!ends) return Variations::Unknown;
    if (nonNegative || nonPositive) return Variations::None;
    if (determined && changes == 1) {
      *signAtLo = a[0].lo > 0 ? 1 : -1;
      return Variations::One;
    }
    return determined ? Variations::Several : Variations::Unknown;
  }

  // The sign of p at the double v when its enclosure decides it, else 0.
  int SignAt(double v) {
    const Interval pv = p_.At(v);
    return pv.lo > 0 ? 1 : pv.hi < 0 ? -1 : 0;
  }

  // *x holds exactly one root, simple, with p of sign signAtLo at x->lo and
  // the other at x->hi: points t - e and t + e where p's sign is proved
  // narrow *x (the root lies where the sign changes, and nowhere else in
  // *x), with e from the rounding band of p at t, widened as in the
  // interval Newton proof. Once both points are its ends (the root
  // bracketed within some widths of the band, where the interval Newton
  // test failed on an overestimated p'), its ends are moved to the edges of
  // the band by proved signs, and it is reported; else returns false
  // with *x narrowed. Also reports *x, proved, when the budget runs out
  // (setting the exhausted flag).
  bool SignBracket(double t, Interval* x, int signAtLo) {
    double slope = 0;
    p_.NewtonStep(t, false, &slope);
    if (!Spend(1)) {
      EmitProved(*x, false, *x);
      return true;
    }
    const Interval pt = p_.At(t);
    double e = constants::kRealRootsFloorUlps * Ulp(t);
    if (slope != 0 && pt.IsValid()) e = std::max(e, 2 * (pt.hi - pt.lo) / std::fabs(slope));
    for (int k = 0; k < constants::kRealRootsPolishWidenings; ++k, e *= constants::kRealRootsPolishWiden) {
      bool bracketed = true;
      for (const double v : {NextDown(t - e), NextUp(t + e)}) {
        if (!(x->lo < v && v < x->hi)) continue;  // that side is x's own end
        if (!Spend(1)) {
          EmitProved(*x, false, *x);
          return true;
        }
        const int sign = SignAt(v);
        if (sign == 0) {
          bracketed = false;
        } else if (sign == signAtLo) {
          x->lo = v;
        } else {
          x->hi = v;
        }
      }
      if (bracketed && x->lo >= NextDown(t - e) && x->hi <= NextUp(t + e)) {
        // Each end moved to the edge of the band by bisection between it
        // and a point c inside the band (where p's sign is open), one
        // evaluation a halving, until the end is within a fraction of the
        // width from that edge: as tight as the signs of p can tell.
        for (int side = 0; side < 2; ++side) {
          double c = std::min(std::max(t, x->lo), x->hi);
          for (;;) {
            const double end = side == 0 ? x->lo : x->hi;
            if (!(std::fabs(c - end) > constants::kRealRootsBandEdge * (x->hi - x->lo))) break;
            const double m = 0.5 * end + 0.5 * c;
            if (!(x->lo < m && m < x->hi) || !Spend(1)) break;
            const int sign = SignAt(m);
            if (sign == 0) {
              c = m;
            } else if (sign == signAtLo) {
              x->lo = m;
            } else {
              x->hi = m;
            }
            c = std::min(std::max(c, x->lo), x->hi);
          }
        }
        EmitProved(*x, false, *x);
        return true;
      }
    }
    return false;
  }

  // X holds exactly one root, simple, and p(X.lo) has the sign signAtLo
  // (p(X.hi) the other): bisection by the sign of p at the midpoint keeps
  // that, until the interval Newton test proves a root inside X (then
  // refined as any proved root) or p may vanish at the midpoint (the root is
  // within its rounding band: refined from there). X itself is a valid
  // enclosure at every step, and is what a spent budget leaves.
  void Isolated(Interval x, int signAtLo) {
    const double t = p_.Bracketed(x, signAtLo);
    if (ProveNear(t, x, false, x)) return;
    if (SignBracket(t, &x, signAtLo)) return;
    for (;;) {
      if (!Spend(3)) return EmitProved(x, false, x);
      Interval px, dx;
      p_.Over(x, &px, &dx);
      const double m = x.Mid();
      const Interval pm = p_.At(m);
      if (dx.IsValid() && !dx.MayBeZero()) {
        const Interval n = m - pm / dx;
        if (StrictlyInside(n, x)) return Refine(n, false, x);
      }
      if (pm.MayBeZero() || !(x.lo < m && m < x.hi)) return Refine(x, false, x);
      if ((pm.lo > 0 ? 1 : -1) == signAtLo)
        x = Interval(m, x.hi);
      else
        x = Interval(x.lo, m);
    }
  }

  // Decides or splits one piece: false when the budget does not allow its
  // evaluations (nothing was concluded about it then).
  bool Piece(const Interval& x, std::vector<Interval>* stack) {
    if (!Spend(3)) return false;
    Interval px, dx;
    p_.Over(x, &px, &dx);
    const double m = x.Mid();
    const Interval pm = p_.At(m);
    if (!Tighter(px, pm + dx * (x - m)).MayBeZero()) return true;  // root-free
    bool several = false;                                          // the sign-variation test saw roots near X
    if (p_.Degree() >= 2 && !(dx.IsValid() && !dx.MayBeZero()) && !Wide(x)) {
      // p not monotone on X (so no Newton test): the sign-variation test,
      // which decides most pieces that hold no root or one (two more).
      if (!Spend(2)) return false;
      int signAtLo = 0;
      const Variations v = Descartes(x, &signAtLo);
      if (v == Variations::None) return true;
      if (v == Variations::One) {
        Isolated(x, signAtLo);
        return true;
      }
      several = v == Variations::Several;
    }
    if (p_.Degree() >= 3 && !(dx.IsValid() && !dx.MayBeZero()) && !several) {
      // Horner in x could not decide: the Taylor form at m, usually far
      // tighter on a narrow piece (two more enclosures).
      if (!Spend(2)) return false;
      Interval tx, tdx;
      p_.TaylorOver(x, m, &scratch_, &tx, &tdx);
      px = Tighter(px, tx);
      dx = Tighter(dx, tdx);
      if (!Tighter(px, pm + dx * (x - m)).MayBeZero()) return true;
    }

    // Far from 0, where x^n overflows, the reversed polynomial on 1/X
    // decides instead.
    if ((x.lo >= 1 || x.hi <= -1) &&
        !(std::isfinite(px.lo) && std::isfinite(px.hi) && std::isfinite(dx.lo) && std::isfinite(dx.hi))) {
      bool decided = false;
      if (!Reversed(x, &decided)) return false;
      if (decided) return true;
    }

    if (dx.IsValid() && !dx.MayBeZero()) {
      // Every root in X lies in N (mean value theorem), and p is monotone
      // on X, so at most one does.
      const Interval n = m - pm / dx;
      if (n.IsValid()) {
        const Interval y = Intersect(n, x);
        if (!y.IsValid()) return true;  // N misses X: root-free
        if (StrictlyInside(n, x)) {
          // Brouwer: N(X) inside X holds a root; with 0 outside p'(X) it is
          // the only one, and it is simple.
          Refine(n, false, x);
          return true;
        }
        if (y.hi - y.lo <= constants::kRealRootsNewtonShrink * (x.hi - x.lo)) {
          stack->push_back(y);  // X minus Y is root-free
          return true;
        }
      }
    }

    const double w = x.hi - x.lo;
    // p may vanish at m and varies across X by less than the rounding band
    // of p(m): no split of X can separate its roots from the band.
    const double variation = Magnitude(dx) * w;
    // (An overflowing p(m) says nothing about the band: split on.)
    const bool inBand = pm.MayBeZero() && std::isfinite(pm.hi - pm.lo) && dx.IsValid() && variation <= pm.hi - pm.lo;
    if (!(w > Floor(x)) || inBand) {
      EmitUnresolved(x.lo, x.hi);
      return true;
    }
    if (!pm.MayBeZero() && dx.IsValid() && !Wide(x)) {
      // |p(x) - p(m)| <= |p'(X)| |x - m| < |p(m)| within rho of m: that gap
      // is root-free, and X splits into the two pieces beside it.
      const double g = pm.lo > 0 ? pm.lo : -pm.hi;
      const double rho = NextDown(g / NextUp(Magnitude(dx)));
      const double left = NextUp(m - rho), right = NextDown(m + rho);
      if (rho > 0 && left < right && x.lo < left && right < x.hi) {
        stack->push_back(Interval(right, x.hi));
        stack->push_back(Interval(x.lo, left));
        return true;
      }
    }
    double s = m;
    if (!SplitPoint(x, pm, &s)) return false;
    if (!(x.lo < s && s < x.hi)) {
      EmitUnresolved(x.lo, x.hi);
      return true;
    }
    stack->push_back(Interval(s, x.hi));
    stack->push_back(Interval(x.lo, s));
    return true;
  }

  // Where to split X: at 0 or the geometric mean when X spans many binades
  // (the search polynomial has no root at 0), else the midpoint, moved to
  // one of two off-centre points when p may vanish there.
  // Whether X spans many binades (or straddles 0 far out): split by
  // exponent rather than at the midpoint.
  static bool Wide(const Interval& x) {
    const double k = constants::kRealRootsGeometricSplit;
    const double a = x.lo, b = x.hi;
    if (a < 0 && b > 0) return b > k || -a > k;
    const double near = std::min(std::fabs(a), std::fabs(b)), far = std::max(std::fabs(a), std::fabs(b));
    return far > k * std::max(near, 1.0);
  }

  bool SplitPoint(const Interval& x, const Interval& pm, double* s) {
    const double a = x.lo, b = x.hi;
    const bool wide = Wide(x);
    if (wide && a < 0 && b > 0) {
      *s = 0.0;  // q(0) != 0
      return true;
    }
    const double near = std::min(std::fabs(a), std::fabs(b)), far = std::max(std::fabs(a), std::fabs(b));
    double first = x.Mid();
    bool known = true;  // p at `first` is pm
    if (wide) {
      // 2^((e_near + e_far) / 2): at least 4 times near, at most far / 4.
      const int e = (std::ilogb(std::max(near, 1.0)) + std::ilogb(far)) / 2;
      first = a >= 0 ? std::ldexp(1.0, e) : -std::ldexp(1.0, e);
      known = false;
    }
    *s = first;
    if (known && !pm.MayBeZero()) return true;
    if (!known) {
      if (!Spend(1)) return false;
      if (!p_.At(first).MayBeZero()) return true;
    }
    for (double f : {constants::kRealRootsAltSplit1, constants::kRealRootsAltSplit2}) {
      const double t = known ? a + f * (b - a) : first * (1 + f);
      if (!(a < t && t < b)) continue;
      if (!Spend(1)) return false;
      if (!p_.At(t).MayBeZero()) {
        *s = t;
        return true;
      }
    }
    return true;  // p may vanish at every candidate: split at the first
  }

  // Proves a root near t, where Newton steps in doubles converged: an
  // interval about the rounding band of p at t wide (widened a few times for
  // an ill-conditioned root), inside the enclosure x of exactly one root, on
  // which the interval Newton test succeeds holds that root. True when a
  // root was reported: that interval, or x itself when the budget refused
  // the first evaluation.
  bool ProveNear(double t, const Interval& x, bool rev, const Interval& clip) {
    // Start at the rounding band: twice p's enclosure width at t over |p'(t)|.
    double slope = 0;
    const double polished = p_.NewtonStep(t, rev, &slope);
    (void)polished;
    if (!Spend(1)) {
      EmitProved(x, rev, clip);
      return true;
    }
    const Interval pt = p_.At(t, rev);
    double e = constants::kRealRootsFloorUlps * Ulp(t);
    if (slope != 0 && pt.IsValid()) e = std::max(e, 2 * (pt.hi - pt.lo) / std::fabs(slope));
    for (int k = 0; k < constants::kRealRootsPolishWidenings; ++k, e *= constants::kRealRootsPolishWiden) {
      const Interval x0 = Intersect(Interval(NextDown(t - e), NextUp(t + e)), x);
      if (!x0.IsValid() || !Spend(3)) break;
      Interval px, dx;
      p_.Over(x0, &px, &dx, rev);
      const double m = x0.Mid();
      const Interval n = m - p_.At(m, rev) / dx;
      if (n.IsValid() && !dx.MayBeZero() && x0.lo <= n.lo && n.hi <= x0.hi) {
        // x0 is at the band already: one more step gains at most an ulp or two.
        EmitProved(n, rev, clip);
        return true;
      }
    }
    return false;
  }

  // Contracts the proved enclosure x by x <- N(x) intersected with x (each
  // still holds the root) until a step stops paying, then reports it.
  // With rev, x is an enclosure of the root of the reversed polynomial, and
  // the root reported is its reciprocal, within clip.
  void Refine(Interval x, bool rev, const Interval& clip) {
    // Polish a point by Newton steps in doubles, then prove a tiny interval
    // around it: N(X0) inside X0 (with 0 outside p'(X0)) holds a root, the
    // root x holds alone. Widened a few times for an ill-conditioned root.
    double t = x.Mid();
    for (int i = 0; i < constants::kRealRootsPolishSteps; ++i) {
      const double next = p_.NewtonStep(t, rev);
      if (!(x.lo <= next && next <= x.hi) || next == t) break;
      t = next;
    }
    if (ProveNear(t, x, rev, clip)) return;
    int slowSteps = 0;
    for (int i = 0; i < constants::kRealRootsRefineSteps && slowSteps < 2; ++i) {
      // A few ulps wide: no step can gain more.
      if (!(x.hi - x.lo > constants::kRealRootsFloorUlps * Ulp(Magnitude(x))) || !Spend(3)) break;
      Interval px, dx;
      p_.Over(x, &px, &dx, rev);
      const double m = x.Mid();
      const Interval pm = p_.At(m, rev);
      Interval y = Intersect(m - pm / dx, x);
      const double keep = constants::kRealRootsRefineShrink * (x.hi - x.lo);
      if (p_.Degree() >= 3 && !(y.IsValid() && y.hi - y.lo <= keep) && Spend(2)) {
        // Slow with Horner's p'(X): the Taylor form's, usually far tighter.
        Interval tx, tdx;
        p_.TaylorOver(x, m, &scratch_, &tx, &tdx, rev);
        y = Intersect(m - pm / Tighter(dx, tdx), x);
      }
      if (!y.IsValid() || !(y.hi - y.lo < x.hi - x.lo)) break;  // no progress (or a fault): keep x
      slowSteps = y.hi - y.lo > keep ? slowSteps + 1 : 0;
      x = y;
    }
    EmitProved(x, rev, clip);
  }

  void EmitProved(Interval x, bool rev, const Interval& clip) {
    if (rev) {
      const Interval back = Intersect(Interval(1.0) / x, clip);
      x = back.IsValid() ? back : clip;
    }
    EmitCrossing(x.lo, x.hi);
  }

  // The piece x (|x| >= 1 throughout) in y = 1/x: the roots of p in x are the
  // reciprocals of those of q(y) = y^n p(1/y) in 1/x. Sets *decided when x is
  // proved root-free or its root proved and reported; false when the budget
  // ran out.
  bool Reversed(const Interval& x, bool* decided) {
    if (!Spend(3)) return false;
    const Interval y = Interval(1.0) / x;  // holds 1/x
    // Inside 1/x: a root of q strictly inside this is the reciprocal of a
    // point of x.
    const Interval inner(NextUp(1.0 / x.hi), NextDown(1.0 / x.lo));
    Interval qy, dqy;
    p_.Over(y, &qy, &dqy, true);
    const double m = y.Mid();
    const Interval qm = p_.At(m, true);
    if (p_.Degree() >= 3 && !(dqy.IsValid() && !dqy.MayBeZero())) {
      if (!Spend(2)) return false;
      Interval tq, tdq;
      p_.TaylorOver(y, m, &scratch_, &tq, &tdq, true);
      qy = Tighter(qy, tq);
      dqy = Tighter(dqy, tdq);
    }
    if (!Tighter(qy, qm + dqy * (y - m)).MayBeZero()) return *decided = true;
    if (!dqy.IsValid() || dqy.MayBeZero()) return true;
    const Interval n = m - qm / dqy;
    if (!n.IsValid()) return true;
    if (!Intersect(n, y).IsValid()) return *decided = true;
    // q monotone on y: at most one root of p in x; N inside the inner image
    // holds one, simple (q'(1/r) = -r^(2-n) p'(r) at a root r).
    if (StrictlyInside(n, inner)) {
      Refine(n, true, x);
      *decided = true;
    }
    return true;
  }

  const Poly& p_;
  std::vector<Interval> scratch_;
  std::vector<Interval> shifted_;  // p's coefficients shifted to shiftedAt_
  double shiftedAt_ = 0;
  bool shiftedValid_ = false;
  const RootOptions& options_;
  RootResult* out_;
  bool exhausted_ = false;
};

bool Finite(double v) { return std::isfinite(v); }

// Pieces are disjoint except where the exact root at 0 meets a piece of the
// searches on either side of it: a shared point joins them into one
// Unresolved piece, so that no claim is made about a point another piece
// leaves open.
void JoinTouching(std::vector<Root>* roots) {
  std::vector<Root>& r = *roots;
  size_t out = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    if (out > 0 && r[out - 1].upper >= r[i].lower) {
      r[out - 1].upper = std::max(r[out - 1].upper, r[i].upper);
      r[out - 1].kind = RootKind::Unresolved;
      continue;
    }
    r[out++] = r[i];
  }
  r.resize(out);
}

RootResult Solve(const double* coefficients, int degree, double lo, double hi, const RootOptions& options) {
  RootResult result{{}, RootStatus::InvalidInput, 0};
  if (degree < 0 || coefficients == nullptr) return result;
  for (int i = 0; i <= degree; ++i)
    if (!Finite(coefficients[i])) return result;
  if (!Finite(lo) || !Finite(hi) || !(lo < hi)) return result;
  if (!(options.xTol >= 0) || !(options.fTol >= 0) || options.maxEvaluations <= 0) return result;
  result.status = RootStatus::Ok;

  // Leading zeros lower the degree; trailing zeros are a root at 0 of that
  // multiplicity, divided out so that the search polynomial q has q(0) != 0.
  int first = 0;
  while (first <= degree && coefficients[first] == 0) ++first;
  if (first > degree) {
    result.roots.push_back({lo, hi, RootKind::Unresolved});  // p = 0: roots everywhere
    return result;
  }
  int last = degree;
  while (coefficients[last] == 0) --last;
  const int zeros = degree - last;
  const int n = last - first;
  if (n == 0 && zeros == 0) return result;  // a non-zero constant

  // Scale so that the largest coefficient is in [1, 2): products of the
  // powers of x stay in range as long as |x|^n does.
  double big = 0;
  for (int i = first; i <= last; ++i) big = std::max(big, std::fabs(coefficients[i]));
  const Poly q(coefficients + first, n, -std::ilogb(big));

  Search search(q, options, &result);
  bool complete = true;
  if (!(zeros > 0 && lo <= 0 && 0 <= hi)) {
    complete = n == 0 || search.Run(lo, hi);
  } else {
    if (lo < 0) complete = n == 0 || search.Run(lo, 0.0);
    if (!complete) {
      search.EmitUnresolved(0.0, hi);  // joins the open piece ending at 0
    } else {
      if (zeros == 1)
        search.EmitCrossing(0.0, 0.0);  // exact: p = x q with q(0) != 0
      else
        search.EmitUnresolved(0.0, 0.0);  // a multiple root, proved but not a crossing
      if (hi > 0) complete = n == 0 || search.Run(0.0, hi);
    }
  }
  if (!complete || search.Exhausted()) result.status = RootStatus::BudgetExhausted;
  JoinTouching(&result.roots);
  return result;
}

}  // namespace

RootResult RealRoots(const double* coefficients, int degree, double lo, double hi, const RootOptions& options) {
  try {
    return Solve(coefficients, degree, lo, hi, options);
  } catch (...) {
    // Out of memory (the only thing that can throw here): nothing proved is
    // kept, the whole range is open.
    RootResult failed{{}, RootStatus::Aborted, 0};
    try {
      failed.roots.push_back({lo, hi, RootKind::Unresolved});
    } catch (...) {
    }
    return failed;
  }
}

}  // namespace orv
