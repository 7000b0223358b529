#ifndef ORV_CURVES_H
#define ORV_CURVES_H

/// @file
/// `orv::TraceCurves`: every curve of the zero set f(u, v) = 0 in a rectangle,
/// found without start points and traced precisely.
///
///     auto f = [](auto u, auto v) { return u * u + v * v - 1; };  // the unit circle
///     orv::CurveResult r = orv::TraceCurves(f, -2.0, 2.0, -2.0, 2.0);
///     // r.curves: one closed curve, points on the unit circle
///
/// Forms of f: (1) a generic callable `[](auto u, auto v) { ... }`, which the
/// library evaluates on orv::Dual2 (orv/dual2.h: value, gradient and Hessian
/// at once; write it with `using std::sin;` and unqualified calls, as for
/// orv::FindRoots); (2) a callable `(double u, double v) ->
/// std::array<double, 6>` returning {f, fu, fv, fuu, fuv, fvv}. One
/// evaluation of either counts as one.
///
/// How it works. Seeds are found by orv::FindRoots along the four edges of
/// the rectangle and along interior lines, horizontal and vertical, spaced
/// minFeature / sqrt(2) apart: every component that crosses an edge, and
/// every closed loop whose diameter is at least minFeature (its bounding box
/// then has a side of at least minFeature / sqrt(2), so some line crosses
/// it), yields seeds. Each seed is projected onto the curve (Newton along
/// the gradient) and traced both ways by the library's curve tracer
/// (orv::CFunc2V, orv/func2v.h) in the rectangle; a seed within the
/// tracer's chord tolerance of a curve already traced is skipped, so that
/// each component comes back once. Where a curve reaches a simple
/// self-crossing (f and its gradient vanish, the Hessian is indefinite),
/// the four half-branches leave along the null directions of the Hessian:
/// the tracer continues through the crossing or stops there, and curve ends
/// that meet at the end are joined straight through (each with the end whose
/// direction continues it), so that two crossing lines come back as two
/// lines and a figure eight as its two lobes, closed curves that meet at the
/// crossing. Points where the tracer stalled (within 2 posTol of their
/// predecessor, or where the polyline turns back) are dropped.
///
/// Every output point is corrected onto the curve by Newton's method until
/// its correction is below posTol / 2 (an end on an edge moves along that
/// edge), so points lie within about posTol of the curve wherever the
/// gradient is not small; the chords between them turn the tangent by at
/// most pi/12, so a polyline is shorter than its curve by some 0.3 % at most.
/// The tracer works in coordinates scaled to the rectangle's diagonal, so
/// the rectangle's size does not matter.
///
/// Costs: the seeding, about 20 to 40 evaluations per line and 2 x 64 x
/// sqrt(2) lines at the default feature size (some 2 500 evaluations for
/// the unit circle in [-2, 2]^2), plus the tracing, a few evaluations per
/// point (the circle at posTol 1e-7: 25 points, about 2 500 evaluations in
/// all). Memory: the points, and a pool of the tracer's samples.
///
/// Does not promise: loops smaller than minFeature (they may be missed);
/// components closer to each other than the tracer's chords can tell apart
/// (a seed within 6 % of a chord's length of a traced curve counts as on
/// it); a curve through a critical point that is not a simple crossing (a
/// cusp, a tangency of two branches, an isolated point) is traced up to it
/// and may end there; curves along which |grad f| falls below a thousandth
/// of its median at the seeds may end there; a component that only touches
/// an edge or a line of the seeding tangentially and crosses none may be
/// missed; a component that meets the rectangle in a single point (a
/// corner) is not reported.
///
/// Thread-safety: no shared state; concurrent calls with separate callables
/// are safe.

#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "orv/dual2.h"
#include "orv/orv_export.h"
#include "orv/vector.h"

namespace orv {

/// Tolerances; 0 picks the default given with each.
struct CurveOptions {
  /// Points lie on the curve within this distance (to first order, |f| /
  /// |grad f|). 0: 1e-9 times the rectangle's diagonal.
  double posTol = 0;
  /// |f| counted as zero by the tracer at its samples and along its arcs.
  /// 0: posTol times the smallest |grad f| at the seeds (so that |f| within
  /// valTol means within posTol of the curve there).
  double valTol = 0;
  /// Closed loops of at least this diameter are found. 0: the rectangle's
  /// diagonal / 64.
  double minFeature = 0;
  /// Evaluations of f allowed (> 0).
  long maxEvaluations = 10000000;
};

/// One component (or the part of it inside the rectangle): its points in
/// order; closed when it returns to its first point (which is then not
/// repeated at the end).
struct Curve {
  std::vector<CVec2<double>> points;
  bool closed;
};

enum class CurveStatus { Ok, InvalidInput, BudgetExhausted, Aborted };

struct CurveResult {
  std::vector<Curve> curves;
  CurveStatus status;
  long evaluations;
};

namespace curves_detail {

/// f and its derivatives at (u, v) into d[0..5]: f, fu, fv, fuu, fuv, fvv.
/// Returns false when the callable threw.
class ORV_EXPORT Evaluator2 {
 public:
  virtual ~Evaluator2();
  virtual bool Evaluate(double u, double v, double* d) noexcept = 0;
};

/// The search itself (validates the arguments first).
ORV_EXPORT CurveResult TraceCurvesWith(Evaluator2& f, double uMin, double uMax, double vMin, double vMax,
                                       const CurveOptions& options);

template <class F>
class DualEvaluator2 final : public Evaluator2 {
 public:
  explicit DualEvaluator2(F& f) : f_(f) {}
  bool Evaluate(double u, double v, double* d) noexcept override {
    try {
      const Dual2 r = f_(Dual2::U(u), Dual2::V(v));
      d[0] = r.v;
      d[1] = r.du;
      d[2] = r.dv;
      d[3] = r.duu;
      d[4] = r.duv;
      d[5] = r.dvv;
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  F& f_;
};

template <class F>
class ArrayEvaluator2 final : public Evaluator2 {
 public:
  explicit ArrayEvaluator2(F& f) : f_(f) {}
  bool Evaluate(double u, double v, double* d) noexcept override {
    try {
      const std::array<double, 6> r = f_(u, v);
      for (int i = 0; i < 6; ++i) d[i] = r[i];
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  F& f_;
};

}  // namespace curves_detail

/// Every curve of f(u, v) = 0 in [uMin, uMax] x [vMin, vMax].
///
/// Returns: status Ok with the curves; InvalidInput, with no curve and no
/// evaluation, for a reversed or empty rectangle, a NaN or infinite bound, a
/// negative, NaN or infinite tolerance or feature size, or maxEvaluations <=
/// 0; BudgetExhausted with what was traced when the budget ran out; Aborted
/// when f threw (caught here; what was traced before is kept).
template <class F>
CurveResult TraceCurves(F&& f, double uMin, double uMax, double vMin, double vMax, const CurveOptions& options = {}) {
  using Fn = std::remove_reference_t<F>;
  if constexpr (std::is_invocable_v<Fn&, Dual2, Dual2>) {
    static_assert(std::is_same_v<std::decay_t<std::invoke_result_t<Fn&, Dual2, Dual2>>, Dual2>,
                  "TraceCurves: f(orv::Dual2, orv::Dual2) must return an orv::Dual2 (write f generically, with "
                  "`using std::sin;` and unqualified calls)");
    curves_detail::DualEvaluator2<Fn> e(f);
    return curves_detail::TraceCurvesWith(e, uMin, uMax, vMin, vMax, options);
  } else {
    static_assert(std::is_invocable_v<Fn&, double, double>, "TraceCurves: f must be callable with (u, v)");
    using R = std::decay_t<std::invoke_result_t<Fn&, double, double>>;
    static_assert(std::is_same_v<R, std::array<double, 6>>,
                  "TraceCurves: f(u, v) must return std::array<double, 6> {f, fu, fv, fuu, fuv, fvv}, or be "
                  "generic (evaluated on orv::Dual2)");
    curves_detail::ArrayEvaluator2<Fn> e(f);
    return curves_detail::TraceCurvesWith(e, uMin, uMax, vMin, vMax, options);
  }
}

}  // namespace orv

#endif  // ORV_CURVES_H
