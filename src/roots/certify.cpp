// The certified mode of FindRoots: the ordinary search gives candidate roots,
// and interval evaluations of f and f' over intervals (IntervalDual) turn
// them into proofs. A root is proved by the interval Newton test: for X
// holding the candidate, N(X) = m - F(m) / F'(X) lying strictly inside X
// proves that X holds exactly one root, which is simple (F'(X) excludes 0),
// and that it lies in N(X); iterating X <- N(X) ∩ X tightens the enclosure
// to a few ulps. Everything else of [a, b] is proved root-free piece by
// piece (F(P) or its mean-value form excludes 0, or f is monotone on P with
// one sign at both ends, or N(P) misses P), splitting where no test
// succeeds; a root the ordinary search missed is proved there by the same
// Newton test. What no test settles down to the width floor or within the
// budget is reported Unresolved: it may hold roots.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "orv/interval.h"
#include "orv/roots.h"
#include "roots/roots_constants.h"

namespace orv {
namespace roots_detail {

IntervalEvaluator::~IntervalEvaluator() = default;

namespace {

namespace rc = roots_constants;

struct Enclosures {
  Interval f, df, ddf;
};

class Certifier {
 public:
  Certifier(IntervalEvaluator& g, double a, double b, const RootOptions& o, long spent)
      : g_(g), a_(a), b_(b), opt_(o), evals_(spent) {
    const double w = b - a;
    const double wide = std::isfinite(w) ? w : std::numeric_limits<double>::max();
    floor_ = o.xTol > 0 ? o.xTol
                        : rc::kCertifyFloorUlps * std::numeric_limits<double>::epsilon() *
                              std::max(std::fabs(a), std::fabs(b));
    if (!(floor_ > 0)) floor_ = std::numeric_limits<double>::denorm_min();
    minScale_ = rc::kCertifyMinScale * wide;
  }

  RootResult Run(const std::vector<Root>& candidates);

  bool InFeature(double lo, double hi) const {
    for (const auto& f : features_)
      if (f.first <= lo && hi <= f.second) return true;
    return false;
  }

 private:
  bool Stopped() const { return aborted_ || exhausted_; }
  // F and F' over x (a point or a range); false when stopped (budget, throw).
  bool Eval(const Interval& x, Enclosures& e) {
    if (Stopped()) return false;
    if (evals_ >= opt_.maxEvaluations) {
      exhausted_ = true;
      return false;
    }
    ++evals_;
    Interval d[3];
    if (!g_.Evaluate(x, d)) {
      aborted_ = true;
      return false;
    }
    e = Enclosures{d[0], d[1], d[2]};
    return true;
  }
  static double Width(const Interval& x) { return x.hi - x.lo; }

  // The candidate root r: a box around it proved to hold exactly one root
  // (box) and that root's tight enclosure (tight). False when no box up to
  // the limit proves it.
  bool ProveRoot(double r, double lo, double hi, Interval& box, Interval& tight);
  // Tightens a proved enclosure by Newton steps N(X) ∩ X.
  Interval Tighten(Interval x);
  // [lo, hi] proved root-free, or with its proved roots, or Unresolved.
  void Cover(double lo, double hi);
  void AddRoot(const Interval& x) { out_.push_back(Root{x.lo, x.hi, RootKind::Crossing}); }
  void AddUnresolved(double lo, double hi) {
    if (!out_.empty() && out_.back().kind == RootKind::Unresolved && out_.back().upper >= lo) {
      out_.back().upper = std::max(out_.back().upper, hi);
      return;
    }
    out_.push_back(Root{lo, hi, RootKind::Unresolved});
  }

  IntervalEvaluator& g_;
  double a_, b_;
  RootOptions opt_;
  long evals_;
  double floor_ = 0, minScale_ = 0;
  // Spans where the ordinary search found f in its zero band or undecided
  // (zero stretches, poles, NaN): a piece inside one is Unresolved at once,
  // since splitting it would only multiply the undecided pieces.
  std::vector<std::pair<double, double>> features_;
  bool aborted_ = false, exhausted_ = false;
  // Ascending and disjoint as built: the gaps and the proved boxes are
  // covered from left to right, each piece's left half before its right.
  std::vector<Root> out_;
};

Interval Certifier::Tighten(Interval x) {
  for (int it = 0; it < rc::kCertifyTightenSteps && Width(x) > 0; ++it) {
    const double m = x.Mid();
    Enclosures em, ex;
    if (!Eval(Interval(m), em) || !Eval(x, ex)) break;
    if (ex.df.MayBeZero()) break;
    const Interval n = Intersect(m - em.f / ex.df, x);
    // An empty intersection cannot happen for a box holding its root; keep
    // the last proved enclosure if rounding ever makes it so.
    if (!n.IsValid()) break;
    const bool progress = Width(n) < rc::kCertifyProgress * Width(x);
    x = n;
    if (!progress) break;
  }
  return x;
}

bool Certifier::ProveRoot(double r, double lo, double hi, Interval& box, Interval& tight) {
  // The first box: some 1e-8 of the root's magnitude, so that F' barely
  // varies over it while N(X), about as wide as the rounding of F(r) over
  // F', fits well inside. Where F'(X) still holds 0 (an f whose interval
  // evaluation overestimates, a three-term recurrence say) the box shrinks;
  // where N(X) does not fit, it grows.
  double delta = std::max(rc::kCertifyStartRelative * std::max(std::fabs(r), minScale_), floor_);
  int shrinks = 0;
  bool grew = false;
  for (int k = 0; k < rc::kCertifyGrowSteps + rc::kCertifyShrinkSteps && !Stopped(); ++k) {
    const Interval x(std::max(lo, r - delta), std::min(hi, r + delta));
    if (!(x.lo < x.hi)) return false;
    Enclosures ex, em;
    if (!Eval(x, ex)) return false;
    if (ex.df.MayBeZero()) {
      // F' holding 0 on this box holds it on every wider one too.
      if (grew || !ex.df.IsValid() || ++shrinks > rc::kCertifyShrinkSteps || !(delta > 16 * floor_)) return false;
      delta /= rc::kCertifyGrow;
      continue;
    }
    // The candidate itself as Newton's centre: its F is nearest zero.
    const double m = std::min(std::max(r, x.lo), x.hi);
    if (!Eval(Interval(m), em)) return false;
    if (em.f.lo == 0 && em.f.hi == 0) {
      box = x;
      tight = Interval(m);  // f(m) is exactly 0 and f is strictly monotone on x
      return true;
    }
    const Interval n = m - em.f / ex.df;
    if (StrictlyInside(n, x)) {
      box = x;
      tight = Tighten(n);
      return true;
    }
    if (!Intersect(n, x).IsValid()) return false;  // no root in x: the candidate is not one
    if (shrinks > 0) return false;                 // a wider box would hold 0 in F'
    grew = true;
    delta *= rc::kCertifyGrow;
  }
  return false;
}

void Certifier::Cover(double lo0, double hi0) {
  // Pieces with the point enclosures of F at their ends where known (the
  // split points'), invalid where not yet evaluated.
  struct Piece {
    double lo, hi;
    Interval flo, fhi;
  };
  std::vector<Piece> stack{{lo0, hi0, Interval::Invalid(), Interval::Invalid()}};
  const long cap = evals_ + rc::kCertifyGapEvaluations;
  while (!stack.empty()) {
    Piece pc = stack.back();
    stack.pop_back();
    const double lo = pc.lo, hi = pc.hi;
    if (!(lo < hi)) continue;
    // The effort for one gap is bounded: a function whose enclosures shrink
    // too slowly for the splitting (interval evaluation of a recurrence
    // overestimates exponentially in its length) leaves its pieces
    // Unresolved rather than splitting them by the million.
    if (Stopped() || InFeature(lo, hi) || evals_ >= cap) {
      AddUnresolved(lo, hi);
      continue;
    }
    const Interval p(lo, hi);
    Enclosures ep;
    if (!Eval(p, ep)) {
      AddUnresolved(lo, hi);
      continue;
    }
    if (!ep.f.MayBeZero()) continue;  // root-free
    const bool monotone = !ep.df.MayBeZero();
    if (monotone) {
      // Strictly monotone on P: its values at the ends decide it, however
      // much F(P) overestimates.
      Enclosures e;
      if (!pc.flo.IsValid() && Eval(Interval(lo), e)) pc.flo = e.f;
      if (!pc.fhi.IsValid() && Eval(Interval(hi), e)) pc.fhi = e.f;
      const bool pos = pc.flo.lo > 0 && pc.fhi.lo > 0, neg = pc.flo.hi < 0 && pc.fhi.hi < 0;
      if (pos || neg) continue;  // one sign at both ends: root-free
    }
    const double m = p.Mid();
    bool split = true;
    Interval fm = Interval::Invalid();
    if (ep.f.IsValid() && ep.df.IsValid()) {
      Enclosures em;
      if (!Eval(Interval(m), em)) {
        AddUnresolved(lo, hi);
        continue;
      }
      fm = em.f;
      // Mean-value and Taylor forms: f(P) ⊆ F(m) + F'(P) (P - m) and
      // f(P) ⊆ F(m) + F'(m) (P - m) + F''(P) (P - m)^2 / 2; the second
      // shrinks quadratically with P, which matters where the interval
      // evaluation of f over P overestimates.
      const Interval h = p - m;
      if (!(em.f + ep.df * h).MayBeZero()) continue;
      if (!(em.f + em.df * h + 0.5 * (ep.ddf * Sqr(h))).MayBeZero()) continue;
      if (monotone) {
        // The Newton test: N(P) strictly inside P proves P's one root.
        const Interval n = m - em.f / ep.df;
        const Interval in = Intersect(n, p);
        if (!in.IsValid()) continue;  // no root in P
        if (StrictlyInside(n, p)) {
          AddRoot(Tighten(n));
          continue;
        }
        if (em.f.lo == 0 && em.f.hi == 0) {
          // f(m) = 0 exactly and f monotone on P: m is P's one root.
          AddRoot(Interval(m));
          continue;
        }
        // Otherwise narrow to where the root can be: outside N(P) ∩ P there
        // is none.
        if (Width(in) < rc::kCertifyProgress * Width(p)) {
          stack.push_back(
              {in.lo, in.hi, in.lo == lo ? pc.flo : Interval::Invalid(), in.hi == hi ? pc.fhi : Interval::Invalid()});
          split = false;
        }
      }
      // f(m) cannot be told from 0 and no test settled P: a multiple root
      // or a cluster within the rounding of f there, or an evaluation whose
      // enclosures have grown too wide to decide anything; halves would only
      // repeat that, so P is reported as it is.
      if (split && em.f.MayBeZero()) {
        AddUnresolved(lo, hi);
        continue;
      }
    }
    if (!split) continue;
    if (!(hi - lo > floor_) || !(m > lo && m < hi)) {
      AddUnresolved(lo, hi);
      continue;
    }
    stack.push_back({m, hi, fm, pc.fhi});
    stack.push_back({lo, m, pc.flo, fm});
  }
}

RootResult Certifier::Run(const std::vector<Root>& candidates) {
  // Crossings of the ordinary search, each proved inside a box that holds
  // no other root; the boxes split [a, b] into gaps that are covered next.
  for (const Root& c : candidates)
    if (c.kind == RootKind::Interval || c.kind == RootKind::Unresolved) features_.push_back({c.lower, c.upper});
  double from = a_;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Root& c = candidates[i];
    if (c.kind != RootKind::Crossing || c.lower < from) continue;
    const double r = c.lower;
    const double next = i + 1 < candidates.size() ? candidates[i + 1].lower : b_;
    const double lo = std::max(from, 0.5 * r + 0.5 * from), hi = std::min(b_, 0.5 * r + 0.5 * next);
    Interval box, tight;
    if (Stopped() || !ProveRoot(r, std::max(a_, lo), hi, box, tight)) continue;
    Cover(from, box.lo);
    // The box holds exactly one root, inside tight: the rest of the box is
    // root-free.
    AddRoot(tight);
    from = box.hi;
  }
  Cover(from, b_);
  RootResult res{std::move(out_), RootStatus::Ok, evals_};
  res.status = aborted_ ? RootStatus::Aborted : exhausted_ ? RootStatus::BudgetExhausted : RootStatus::Ok;
  return res;
}

}  // namespace

RootResult FindRootsCertified(Evaluator& f, IntervalEvaluator& g, double a, double b, const RootOptions& options) {
  RootOptions plain = options;
  plain.certify = false;
  const RootResult first = FindRootsWith(f, a, b, plain);
  if (first.status == RootStatus::InvalidInput) return first;
  if (first.status == RootStatus::Aborted)
    return RootResult{{Root{a, b, RootKind::Unresolved}}, first.status, first.evaluations};
  Certifier c(g, a, b, options, first.evaluations);
  return c.Run(first.roots);
}

}  // namespace roots_detail
}  // namespace orv
