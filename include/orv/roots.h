#ifndef ORV_ROOTS_H
#define ORV_ROOTS_H

/// @file
/// Every root of a real function on an interval, in one call:
///
///     auto r = orv::FindRoots([](auto x) { using std::cos; return cos(3 * x) - x / 4; }, -4.0, 4.0);
///     for (const orv::Root& q : r.roots) ... q.lower, q.upper, q.kind
///
/// The function is written once. FindRoots accepts
///  1. a generic callable, evaluated on `orv::Dual` (orv/dual.h), which
///     yields f, f' and f'' exactly in one evaluation; call the elementary
///     functions unqualified after `using std::sin;` and so on (see dual.h);
///  2. a callable `(double) -> std::array<double, 3>` returning f, f', f''.
/// A plain `(double) -> double` goes to the sibling `FindRootsBlackBox`,
/// which estimates the derivatives by differences (below). Keeping it a
/// separate name keeps overload resolution sound: a generic lambda is also
/// callable with a double, so one name cannot tell a black box from form 1.
///
/// How it works. The interval is sampled on an irregular grid of nine points
/// and each piece is split until the quintic Hermite model built from the
/// value, slope and curvature at its two ends predicts the value and slope at
/// an interior sample (within 1/100 of the piece's magnitude): such a piece
/// holds no turn of f the samples missed, as far as a smooth f can tell.
/// Pieces whose samples and model stay clear of zero are root-free. Of the
/// halves of the others, a simple crossing (a sign change, a model without
/// a turn in the half, end slopes that agree with it or are flat, as at the
/// bottom of a dip between a close pair) is refined here by safeguarded
/// steps to the zero of the second-order Taylor model (Euler's method; cubic
/// at a simple root, exact for a quadratic) from the zero of the half's own
/// quintic; a piece whose ends differ in sign and whose model is monotone is
/// split at the model's zero rather than mid-piece, so that the check
/// sample also starts the refinement (the check there is held to a
/// tolerance scaled by the model error's (t (1 - t))^3 shape, so that it
/// asks as much as a check mid-piece); a half whose model turns near zero
/// gets one sample at the turn (or, for ends of one sign, at the model's
/// minimum) and is split there,
/// so that the finer models settle it. What stays (a turn sample in the
/// band, an end in the band: touching roots, clusters) goes to the
/// library's solver (`orv::CFunc::Solve`, orv/func.h) in a normalised
/// coordinate, and every answer it gives is checked against the signs of
/// the samples: one more sample goes where the model comes nearest zero if
/// the solver found nothing there, a root it misses between two samples of
/// opposite sign is refined here, a spurious one is dropped, and each root
/// is classified by the signs on its two sides. A zero interval the solver
/// reports inside such a half is the band
/// of one multiple root and comes back as one point; zero stretches proper
/// come from pieces wholly in the band. Roots on shared ends are joined, as
/// are touching intervals. Pieces narrower than 2^-20 (b - a) whose model
/// still fails are decided from their values where these suffice. Pieces
/// that stay undecided (no smooth model down to the width floor, non-finite
/// values, the budget spent) are reported as Unresolved.
///
/// Thread-safety: FindRoots keeps no state between calls; concurrent calls
/// are safe as long as the callables are. The callable is called from the
/// calling thread only, sequentially.

#include <array>
#include <cmath>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "orv/dual.h"
#include "orv/interval_dual.h"
#include "orv/orv_export.h"

namespace orv {

/// What a reported root is.
enum class RootKind {
  Crossing,   ///< f changes sign at the point (odd multiplicity, or a sign change
              ///< within the abscissa tolerance)
  Touching,   ///< f reaches the zero band without changing sign (even multiplicity:
              ///< (x - 1)^2 sin x at 1)
  Interval,   ///< f stays within fTol over [lower, upper]: a zero stretch
  Unresolved  ///< [lower, upper] could not be decided: it may hold roots (see below)
};

/// One root: lower == upper for a point root (Crossing, Touching).
struct Root {
  double lower;
  double upper;
  RootKind kind;
};

enum class RootStatus {
  Ok,               ///< the search ran to its end (Unresolved pieces may still be listed)
  InvalidInput,     ///< bad arguments or options; nothing evaluated, no roots
  BudgetExhausted,  ///< maxEvaluations reached: what was found, the rest as Unresolved
  Aborted           ///< the callable threw: what was found before, the rest as Unresolved
};

/// Tolerances; 0 asks for the default that fits the problem's scale.
struct RootOptions {
  /// Abscissa tolerance: the accuracy of point roots and the width floor
  /// below which a piece is not split. 0: max(1e-12 * (b - a), 4 ulp of
  /// max(|a|, |b|)).
  double xTol = 0;
  /// Value tolerance: |f| <= fTol counts as zero (the zero band). 0: 1e-12
  /// times the scale of f: the median of |f| over the nine grid samples;
  /// when that is 0, the median of |f'| (b - a) / 64; then the largest |f|
  /// (0 when all vanish: only exact zeros then count). A function with
  /// a wide dynamic range (exp(x) sin x on [0, 50]) should be given its own
  /// fTol: with the default, the band around its small end is wide and can
  /// come back as an Interval.
  double fTol = 0;
  /// Host evaluations allowed (> 0). A Dual or array evaluation counts as
  /// one, a black-box sample as three.
  long maxEvaluations = 1000000;
  /// Certified mode (generic callables only; the array form and the black
  /// box give InvalidInput): every Crossing comes with an enclosure proved
  /// by interval arithmetic to hold exactly one simple root, every part of
  /// [a, b] outside the reported roots is proved root-free, and the rest is
  /// Unresolved (see FindRoots).
  bool certify = false;
};

/// roots: ascending by lower, disjoint (each root once; adjacent intervals
/// joined). evaluations: host evaluations spent.
struct RootResult {
  std::vector<Root> roots;
  RootStatus status;
  long evaluations;
};

namespace roots_detail {

/// The evaluation interface of the non-template core: f, f', f'' at x into
/// d[0..2]. Returns false when the callable threw (the core then stops
/// evaluating and reports Aborted). Non-finite values are allowed.
class ORV_EXPORT Evaluator {
 public:
  virtual ~Evaluator();
  virtual bool Evaluate(double x, double* d) noexcept = 0;
  /// Host evaluations one Evaluate costs (1, or 3 for differences).
  virtual int Cost() const noexcept = 0;
};

/// The search itself, for any evaluator (validates the arguments first).
ORV_EXPORT RootResult FindRootsWith(Evaluator& f, double a, double b, const RootOptions& options);

/// The evaluation interface of the certified mode: enclosures of f, f', f''
/// over x into d[0..2]. Returns false when the callable threw. An
/// evaluation that cannot be trusted (an undecided comparison inside f)
/// gives invalid enclosures.
class ORV_EXPORT IntervalEvaluator {
 public:
  virtual ~IntervalEvaluator();
  virtual bool Evaluate(const Interval& x, Interval* d) noexcept = 0;
};

/// The certified search: the ordinary one with f, then the proofs with g.
ORV_EXPORT RootResult FindRootsCertified(Evaluator& f, IntervalEvaluator& g, double a, double b,
                                         const RootOptions& options);

/// Central differences of a black box g at x with step h:
/// f = g(x), f' = (g(x+h) - g(x-h)) / 2h, f'' = (g(x+h) - 2 g(x) + g(x-h)) / h^2.
/// The step used is h = 2^-13 * s with s the scale (b - a) of the problem
/// (about 1.2e-4 * s, a power-of-two fraction so that x +- h is exact where
/// x's exponent allows): truncation errors h^2 f'''/6 and h^2 f''''/12, and
/// rounding errors eps |f| / h and 4 eps |f| / h^2, about 1e-8 relative each.
ORV_EXPORT double BlackBoxStep(double a, double b);

template <class T>
struct IsArray3 : std::false_type {};
template <>
struct IsArray3<std::array<double, 3>> : std::true_type {};

template <class F>
class DualEvaluator final : public Evaluator {
 public:
  explicit DualEvaluator(F& f) : f_(f) {}
  bool Evaluate(double x, double* d) noexcept override {
    try {
      const Dual r = f_(Dual::Variable(x));
      d[0] = r.v;
      d[1] = r.d;
      d[2] = r.dd;
      return true;
    } catch (...) {
      return false;
    }
  }
  int Cost() const noexcept override { return 1; }

 private:
  F& f_;
};

template <class F>
class IntervalDualEvaluator final : public IntervalEvaluator {
 public:
  explicit IntervalDualEvaluator(F& f) : f_(f) {}
  bool Evaluate(const Interval& x, Interval* d) noexcept override {
    try {
      long& undecided = interval_detail::UndecidedComparisons();
      const long before = undecided;
      const IntervalDual r = f_(IntervalDual::Variable(x));
      const bool trusted = undecided == before;
      d[0] = trusted ? r.v : Interval::Invalid();
      d[1] = trusted ? r.d : Interval::Invalid();
      d[2] = trusted ? r.dd : Interval::Invalid();
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  F& f_;
};

template <class F>
class ArrayEvaluator final : public Evaluator {
 public:
  explicit ArrayEvaluator(F& f) : f_(f) {}
  bool Evaluate(double x, double* d) noexcept override {
    try {
      const std::array<double, 3> r = f_(x);
      d[0] = r[0];
      d[1] = r[1];
      d[2] = r[2];
      return true;
    } catch (...) {
      return false;
    }
  }
  int Cost() const noexcept override { return 1; }

 private:
  F& f_;
};

template <class F>
class BlackBoxEvaluator final : public Evaluator {
 public:
  BlackBoxEvaluator(F& f, double h) : f_(f), h_(h) {}
  bool Evaluate(double x, double* d) noexcept override {
    try {
      const double lo = static_cast<double>(f_(x - h_));
      const double mid = static_cast<double>(f_(x));
      const double hi = static_cast<double>(f_(x + h_));
      d[0] = mid;
      d[1] = (hi - lo) / (2.0 * h_);
      d[2] = (hi - 2.0 * mid + lo) / (h_ * h_);
      return true;
    } catch (...) {
      return false;
    }
  }
  int Cost() const noexcept override { return 3; }

 private:
  F& f_;
  double h_;
};

}  // namespace roots_detail

/// Every root of f on [a, b], ascending, each once (see the file comment for
/// the forms of f and the method).
///
/// Returns: status Ok with the roots; InvalidInput, with no roots and no
/// evaluation, when a >= b, an end is NaN or infinite, a tolerance is
/// negative or NaN, maxEvaluations <= 0, or certify is set for a callable
/// that is not generic (the array form, FindRootsBlackBox); BudgetExhausted
/// when the budget ran out (roots found so far, the unexplored rest as
/// Unresolved pieces); Aborted when the callable threw (caught here, never
/// rethrown; roots found before, the rest as Unresolved; the callable is not
/// called again).
///
/// A crossing whose last sample lies in the zero band is reported one Newton
/// step on from that sample (from its own f and f', no further evaluation;
/// only when the step stays within xTol and between the neighbouring
/// samples), which puts a simple root within rounding of the true one
/// rather than anywhere in the band.
/// Costs: evaluations grow with the number of roots and turns of f, about
/// 4 to 5 per root where roots dominate (sin over 20 periods: 189; T_50 on
/// [-1, 1]: 235; Bessel J0 on [0.5, 100], 32 roots: 173), one or two of them
/// in the refinement of each simple root, and stay small where f is simple
/// (x^2 + 1: 17). Every piece costs one check sample, so a function with
/// one steep front costs some 20 to 45 (tanh(k (x - 0.3)) on [-1, 1]: 22 at
/// k = 10, 44 at k = 1000), more than a bracketing solver that checks
/// nothing. Beyond the evaluations, about 100 to 120 ns of work per
/// evaluation (the model checks of the pieces, the final ordering of the
/// samples): on a function costing 50 ns the evaluations are about 1/4 of
/// the time (sampling plus a toms748 bracketing on the same function spends
/// about 40 % of its time beside the evaluations).
/// Memory: a few dozen bytes per sample taken, freed on return.
///
/// Promises: point roots within about xTol of a point where f crosses or
/// touches the zero band; a Crossing has samples of opposite sign on its two
/// sides; a Touching root has |f| <= fTol and samples of one sign around it;
/// an Interval has |f| <= fTol at every sample taken in it (and, on pieces
/// wider than 2^-20 (b - a), a model that stays in the band); every piece
/// not judged root-free is reported, as a root or as Unresolved; the list
/// is disjoint (an Unresolved piece absorbs a root on its edge). A sign
/// change through a pole or a jump (1/x or sign(x) at 0), where |f| at the
/// narrowed bracket exceeds 1e-3 of the scale of f or both its neighbours,
/// is reported Unresolved, not as a root. NaN or infinite values make their
/// piece Unresolved (the finite parts around it are searched as usual).
///
/// Does not promise (double precision and sampling cannot decide these):
/// roots of a function that varies faster than its samples and derivatives
/// show (a narrow spike between samples whose model fits; a finite number of
/// samples can never exclude one), in particular a pair of roots in a
/// wiggle far below 1/100 of the piece's magnitude (three roots 0.03 apart
/// among factors that make |f| ~ 50 around them); a jump smaller than 1e-3
/// of the scale (reported as a Crossing); touching roots whose minimum |f| stays
/// above fTol; separation of roots closer than xTol (one root then) or of a
/// multiple root from a cluster within its band; Crossing versus Touching
/// when the sign of f is lost in rounding near a root.
///
/// Certified mode (options.certify, a generic f). The ordinary search runs
/// first; then f is evaluated on orv::IntervalDual (orv/interval_dual.h:
/// enclosures of f, f', f'' over an interval, every rounding accounted for,
/// the maths library's error bound included) and its answer is proved:
///  - every Crossing is an enclosure [lower, upper] holding exactly one root
///    of f, a simple one: the interval Newton test m - F(m) / F'(X) strictly
///    inside a box X around the candidate (F'(X) excluding 0), then
///    tightened by Newton steps to a few ulps where f is a short formula
///    (relative width 1e-9 at most);
///  - every part of [a, b] outside the reported pieces is proved root-free:
///    the rest of each Newton box, and pieces where F(P), its mean-value or
///    its Taylor form excludes 0, or where F'(P) excludes 0 and f has one
///    sign at both ends; such pieces are split as needed, and a root the
///    ordinary search missed is proved there by the same Newton test;
///  - everything else is Unresolved: it may hold roots, and nothing about it
///    is claimed (multiple roots, clusters within the rounding of f, zero
///    stretches, pieces where f is not defined or undecided comparisons in f
///    make the evaluation untrustworthy, pieces left when the budget ran
///    out). Touching and Interval are never reported in this mode.
/// The proofs are about f as the program computes it from its constants
/// (0.1 means the double nearest 0.1). Each interval evaluation counts as
/// one evaluation. Costs: a few evaluations per proved root and one to a
/// few per root-free gap for a short formula, some 1.1 to 3 times the
/// ordinary search in all (sin over 20 periods: 390 against 189; cos 3x -
/// x/4: 104 against 40; the product of degree 20: 203 against 102; a steep
/// tanh front: 50 against 44); more where interval evaluation overestimates
/// (T_10 by its three-term recurrence: 414 against 46; the recurrence's
/// enclosures widen like 3^n, so near +-1 the gaps of T_30 cannot be proved:
/// 14 of its 30 roots proved, 6 pieces Unresolved, 2654 evaluations). One
/// gap may spend at most 256
/// evaluations on its proof before its undecided pieces are reported
/// Unresolved, so that such a function costs thousands of evaluations, not
/// millions.
/// FindRoots instantiates a generic f on IntervalDual as well as Dual: such
/// an f must use only the operations orv/dual.h lists (all of which
/// IntervalDual supports), not the members of its argument.
template <class F>
RootResult FindRoots(F&& f, double a, double b, const RootOptions& options = {}) {
  using Fn = std::remove_reference_t<F>;
  if constexpr (std::is_invocable_v<Fn&, Dual>) {
    static_assert(std::is_same_v<std::decay_t<std::invoke_result_t<Fn&, Dual>>, Dual>,
                  "FindRoots: f(orv::Dual) must return an orv::Dual (write f generically, with "
                  "`using std::sin;` and unqualified calls)");
    roots_detail::DualEvaluator<Fn> e(f);
    if constexpr (std::is_invocable_v<Fn&, IntervalDual>) {
      if (options.certify) {
        roots_detail::IntervalDualEvaluator<Fn> g(f);
        return roots_detail::FindRootsCertified(e, g, a, b, options);
      }
    }
    return roots_detail::FindRootsWith(e, a, b, options);
  } else {
    static_assert(std::is_invocable_v<Fn&, double>, "FindRoots: f must be callable with a double");
    using R = std::decay_t<std::invoke_result_t<Fn&, double>>;
    static_assert(roots_detail::IsArray3<R>::value,
                  "FindRoots: f(double) must return std::array<double, 3> {f, f', f''}; for a "
                  "(double) -> double black box use orv::FindRootsBlackBox");
    roots_detail::ArrayEvaluator<Fn> e(f);
    return roots_detail::FindRootsWith(e, a, b, options);
  }
}

/// FindRoots for a black box `(double) -> double`: each sample takes three
/// calls (x - h, x, x + h with h from `roots_detail::BlackBoxStep`, about
/// 1.2e-4 (b - a)), so evaluations count three per sample and the budget
/// runs out three times as fast. The slope and curvature are then accurate
/// to about 1e-8 relative for a smooth f; they steer the splitting and the
/// Newton steps only, so roots are still located to xTol by sign changes, at
/// somewhat more samples than with exact derivatives. f is also called at
/// up to h outside [a, b]. Same statuses, promises and thread-safety as
/// FindRoots.
template <class F>
RootResult FindRootsBlackBox(F&& f, double a, double b, const RootOptions& options = {}) {
  using Fn = std::remove_reference_t<F>;
  static_assert(std::is_invocable_v<Fn&, double>, "FindRootsBlackBox: f must be callable with a double");
  static_assert(std::is_convertible_v<std::invoke_result_t<Fn&, double>, double>,
                "FindRootsBlackBox: f(double) must return a double");
  roots_detail::BlackBoxEvaluator<Fn> e(f, roots_detail::BlackBoxStep(a, b));
  return roots_detail::FindRootsWith(e, a, b, options);
}

}  // namespace orv

#endif  // ORV_ROOTS_H
