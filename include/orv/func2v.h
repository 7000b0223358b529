#ifndef ORV_FUNC2V_H
#define ORV_FUNC2V_H

/// @file
/// Curve tracer: the zero-set curves f(u, v) = 0 of a host-defined function
/// over a chain of host-defined parameter rectangles, returned as polylines of
/// samples.
///
/// The host derives from `CFunc2V` (evaluation of f and its partial
/// derivatives), from `CFuncRegion2V` (the parameter rectangles), fills a
/// `StartValues` with samples on the curves and calls `CFunc2V::Solve`.
///
/// Orientation: every curve can be followed two ways. Orientation `true`
/// follows the tangent (fv, -fu), the gradient turned clockwise by a right
/// angle; orientation `false` follows (-fv, fu). Arrays indexed by orientation
/// use index 1 for `true` and index 0 for `false`.
///
/// Thread-safety: a solver, its regions, its sample pool and every sample and
/// curve hanging from it form one single-threaded unit without locks. Separate
/// solvers share nothing and may run on separate threads.

#include "orv/orv_export.h"
#include "orv/vector.h"

namespace orv {

class CFunc2V;

/// Position of a sample relative to a rectangle, from `CFuncRegion2V::ValPos`.
enum ValuePosition : int {
  vpInside = 1,      ///< strictly inside on both axes
  vpOnBoundary = 2,  ///< within the tolerance of a bounding line on one axis at least, outside on none
  vpOutside = 3      ///< outside on at least one axis
};

/// How the direction of one orientation slot of a sample was obtained.
enum UVDirType : int {
  udtNone = 0,     ///< nothing: critical point without a previous sample; slot not valid
  udtChord = 1,    ///< the chord from the previous sample, or that sample's own direction
  udtTangent = 2,  ///< the gradient turned by a right angle (regular point)
  udtHessian = 3   ///< a row of the Hessian turned by a right angle (degenerate critical point)
};

/// Bits of the start direction mask that `CFunc2V::StartDir` returns: the
/// orientations that may be traced from a sample on a region boundary.
enum StartDirMask : int {
  sdmNone = 0,   ///< neither orientation
  sdmTrue = 1,   ///< orientation `true`
  sdmFalse = 2,  ///< orientation `false`
  sdmBoth = 3    ///< both orientations, sdmTrue | sdmFalse
};

/// Bits of `CFunc2V::m_calcFlags`: the station lines, normal to the tracing
/// direction, that bind the Newton corrector of a tracing step.
enum StationLines : unsigned int {
  slNone = 0u,      ///< no step in progress: the corrector is free
  slTarget = 1u,    ///< every corrected point goes onto the nearest target's line
  slHalfStep = 2u,  ///< a point that falls behind the half-step line goes onto it
  slBoth = 3u       ///< slTarget | slHalfStep; the target's line then takes only a point beyond it
};

/// One sample of f: position, value, first and second partial derivatives,
/// and the tracing direction of each orientation.
///
/// Samples are recycled through their solver's last-in, first-out pool: take
/// them with `CFunc2V::NewVal` or `Clone`, give them back with `Dispose` or
/// `CFunc2V::DisposeVal`. A sample sits in at most one list at a time (the
/// pool, a `StartValues` list or a curve ring), since `m_next` is its only
/// link. Only the solver's `ClearCache` and destructor delete samples.
///
/// A host may derive its own sample class (returned by its `CFunc2V::CreateVal`)
/// to carry more data; it then extends `Initialize` and `CopyTo`. Copy
/// construction and assignment copy every member, owner and link included.
class ORV_EXPORT CFuncValue2V {
 public:
  double m_u;              ///< first parameter u
  double m_v;              ///< second parameter v
  double m_f;              ///< f(u, v)
  double m_fu;             ///< df/du
  double m_fv;             ///< df/dv
  double m_fuu;            ///< d2f/du2
  double m_fuv;            ///< d2f/dudv
  double m_fvv;            ///< d2f/dv2
  CFunc2V* m_func;         ///< solver whose pool the sample belongs to; never null
  CFuncValue2V* m_next;    ///< link in whatever list holds the sample
  bool m_dirBuilt[2];      ///< slot k holds a valid direction
  UVDirType m_dirType[2];  ///< how slot k was obtained
  CVec2<double> m_dir[2];  ///< unit tracing direction of orientation k

  /// Owner `func`, a null link, both direction flags false and both
  /// directions (0, 0). The numbers and the direction types are left unset.
  CFuncValue2V(CFunc2V* func);

  virtual ~CFuncValue2V();
  /// Clears the link and both direction flags; called on every sample taken
  /// from the pool (its numbers keep whatever they held).
  virtual void Initialize();
  /// Copies u, v, f and the five derivatives into `dst` and clears both of
  /// dst's direction flags; dst's owner, link, direction types and vectors
  /// stay as they were.
  virtual void CopyTo(CFuncValue2V* dst);
  /// Builds the unit direction of orientation `dir` (slot 1 for `true`, 0 for
  /// `false`), unless that slot is already built (then nothing is recomputed,
  /// even if the numbers changed since). `prev` is the previous sample of the
  /// curve being traced, null at its start.
  ///
  /// At a regular point (|grad|^2 > gradTol^2) the gradient turned by a right
  /// angle (`udtTangent`). Where the gradient vanishes and the Hessian is
  /// degenerate (|fuv^2 - fuu fvv| <= hessTol^2), the first Hessian row, or
  /// else the second, turned counter-clockwise for `true` (`udtHessian`).
  /// Otherwise the chord from `prev` (`udtChord`); a chord not longer than
  /// 1e-4 is replaced by prev's direction of the same slot, taken as it
  /// stands. Without `prev` the slot stays unbuilt with type `udtNone`. The
  /// other slot is never touched.
  virtual void BuildDir(bool dir, CFuncValue2V* prev);

  /// Gives the sample back to its owner's pool (pushes it on top).
  void Dispose();
  /// A sample taken from the owner's pool exactly as `CFunc2V::NewVal` does,
  /// holding a copy of this one made with `CopyTo`.
  CFuncValue2V* Clone();
  /// Clears both direction flags, so that both directions are rebuilt.
  void ClearDirBuildeds();

  /// Slopes and second derivatives of the level curve through the sample,
  /// with N = fu^2 fvv + fv^2 fuu - 2 fuv fu fv. No guard against a zero
  /// denominator: the results are then infinite or NaN.
  double Uv();   ///< du/dv = -fv / fu
  double Vu();   ///< dv/du = -fu / fv
  double Uvv();  ///< d2u/dv2 = -N / fu^3
  double Vuu();  ///< d2v/du2 = -N / fv^3
};

/// Index of a list of `StartValues`, in the order of its members.
enum StartValueType : int {
  svtBothSeparate = 0,  ///< to be traced both ways; the halves become separate curves
  svtTrueOnly = 1,      ///< to be traced in orientation `true` only
  svtFalseOnly = 2,     ///< to be traced in orientation `false` only
  svtBothJoined = 3,    ///< to be traced both ways; the halves are joined into one curve
  svtCritical = 4       ///< singular samples: never traced from; a curve reaching one ends there
};

/// The start samples of a solve, as five lists chained through the samples'
/// `m_next` (null for an empty list). A plain aggregate: the host sets the
/// heads (they start null) and fills the lists with samples taken from the
/// solver's pool, with u, v, f and the first and second partial derivatives
/// filled in. `Solve` consumes the samples of the first four lists and moves
/// or removes samples that curves reach; the `m_critical` samples stay, and
/// the host gives them back to the pool after the solve.
struct StartValues {
  CFuncValue2V* m_bothSeparate = nullptr;  ///< `svtBothSeparate`
  CFuncValue2V* m_trueOnly = nullptr;      ///< `svtTrueOnly`
  CFuncValue2V* m_falseOnly = nullptr;     ///< `svtFalseOnly`
  CFuncValue2V* m_bothJoined = nullptr;    ///< `svtBothJoined`
  CFuncValue2V* m_critical = nullptr;      ///< `svtCritical`
};

/// One target of the current tracing step. A step's target list is built by
/// pushing each new record at its head; records are allocated from the heap
/// one by one and freed when the step ends.
struct TargetVal {
  int m_kind;             ///< 1 start sample, 2 end of a curve, 3 sample proposed by AdjustCriticalVal
  StartValueType m_type;  ///< kind 1: the list holding the sample (kind 2 and 3: svtCritical, unused)
  CFuncValue2V* m_prev;   ///< kind 1: the sample's predecessor in its list, null for the first
  CFuncValue2V* m_val;    ///< the target sample; a kind-3 sample belongs to the record
  TargetVal* m_next;      ///< next target of the list
};

/// One traced curve: a ring of samples through their `m_next`, designated by
/// its last sample `m_tail` (so `m_tail->m_next` is the first sample), null
/// while the curve is empty.
///
/// The curve owns the samples of its ring: deleting it gives every one back to
/// its owner's pool, so every curve must be deleted before its solver. Curves
/// form result rings of their own through `m_next`, designated by the last
/// curve (whose `m_next` is the first; a single curve points to itself).
///
/// Not copyable: a copy would give the same samples back to the pool twice.
class ORV_EXPORT CFuncRoot2V {
 public:
  CFuncValue2V* m_tail;  ///< last sample of the ring, null when empty
  bool m_dirFlag;        ///< orientation with which the curve was traced
  CFuncRoot2V* m_next;   ///< next curve of a result ring

  /// An empty curve traced in orientation `dirFlag`, with a null `m_next`.
  explicit CFuncRoot2V(bool dirFlag);
  CFuncRoot2V(const CFuncRoot2V&) = delete;
  CFuncRoot2V& operator=(const CFuncRoot2V&) = delete;

  /// Gives every sample of the ring back to its owner's pool.
  virtual ~CFuncRoot2V();
};

/// One parameter rectangle of the solver's region chain; the host derives
/// from it and reports the two intervals. Regions are linked through
/// `m_next`, which the host sets; the solver owns the chain it is given.
class ORV_EXPORT CFuncRegion2V {
 public:
  CFuncRegion2V* m_next;  ///< next region of the chain, null for the last
  bool m_visited;         ///< made current for the curve being traced, no step since

  /// `m_next` null, `m_visited` false.
  CFuncRegion2V();
  virtual ~CFuncRegion2V();
  /// The interval of u covered by the region: x the lower bound, y the upper
  /// bound. Must return the same interval on every call.
  virtual CVec2<double> URange() = 0;
  /// The interval of v, as `URange`.
  virtual CVec2<double> VRange() = 0;
  /// Classifies `val` against the rectangle with tolerance `tol` (the solver
  /// passes its position tolerance). Per axis, a coordinate equal to a bound
  /// under the tolerant comparison with `tol` (|x - bound| <= tol, or the
  /// relative band max(|x| * 1e-12, 1e-12) when tol is 0) is on the boundary,
  /// one strictly between the bounds inside, any other outside, a NaN
  /// included. u is classified first; when it is outside, `VRange` is not
  /// queried. So a point up to tol outside a bounding line is on the boundary.
  virtual ValuePosition ValPos(CFuncValue2V* val, double tol);
};

/// The curve tracer. A host derives from it, overrides
/// `CalcValue(double, double, int, CFuncValue2V*)` and calls `Solve`. (A host
/// class that overrides one `CalcValue` overload hides the other in its own
/// scope; `using CFunc2V::CalcValue;` brings it back.)
///
/// Tolerances: `m_posTol` is the position tolerance (two samples coincide when
/// both coordinates agree within it), `m_valTol` the value tolerance (a sample
/// lies on the curve when m_valTol >= f >= -m_valTol) and also the smallest
/// step length; the first- and second-derivative tolerances are derived from
/// them (see the constructor).
///
/// Ownership: the solver owns the region chain given to its constructor and
/// every sample of its pool, and deletes both in its destructor. Samples taken
/// from the pool belong to the taker until given back. Curves returned by
/// `Solve` belong to the caller and must be deleted before the solver.
///
/// Not copyable: a copy would share the source's region chain and pool, which
/// both destructors would then release.
class ORV_EXPORT CFunc2V {
  friend class CFuncValue2V;
  // White-box access for the library's own tests of the private steps.
  friend class CFunc2VProbe;

 public:
  /// m_gradTol = max(valTol / posTol * derivFactor, 1e-12) and
  /// m_hessTol = max(m_gradTol / posTol * derivFactor, 1e-12); a NaN quotient
  /// yields 1e-12. With valTol 0 the gradient tolerance is 1e-12 and the
  /// second-derivative tolerance max(1e-12 / posTol * derivFactor, 1e-12).
  /// Takes ownership of the chain starting at `regions`.
  CFunc2V(CFuncRegion2V* regions, double posTol, double valTol, double derivFactor);
  CFunc2V(const CFunc2V&) = delete;
  CFunc2V& operator=(const CFunc2V&) = delete;

 private:
  /// Host hook for a critical start sample `crit` that is not itself a target
  /// of the step from `cur` along `dirVec`: may return a sample taken from the
  /// pool to aim at instead (it goes back to the pool when the step ends). The
  /// base class returns null.
  virtual CFuncValue2V* AdjustCriticalVal(CFuncValue2V* cur, CFuncValue2V* crit, const CVec2<double>& dirVec, bool dir);

 protected:
  /// m_maxStep = the larger of m_valTol and the diagonal of the current
  /// region.
  virtual void InitMaxStep();
  /// A new plain sample owned by this solver (called when the pool is empty).
  virtual CFuncValue2V* CreateVal();
  /// Start direction mask of `val`: bit value 1 (`sdmTrue`) allows orientation
  /// `true`, bit value 2 (`sdmFalse`) orientation `false`. Consulted for
  /// samples on a region boundary. The base class returns 3 (`sdmBoth`).
  virtual int StartDir(CFuncValue2V* val);
  /// Chooses the region to continue orientation `dir` from `val`: the first
  /// unvisited region of the chain that holds val strictly inside, or on its
  /// boundary with `StartDir` allowing `dir`. Every unvisited region that does
  /// not hold val outside is offered `CalcValue(val, 2)` first. Returns whether
  /// one was found; `m_currRegion` is null otherwise.
  virtual bool SeekCurrRegion(CFuncValue2V* val, bool dir);
  /// Length of the next step from `val`: the arc that turns the tangent by
  /// pi/12 on the osculating circle, |(1 + s^2)^1.5 * pi/12 / s2|, where s and
  /// s2 are the slope and second derivative of the level curve read as v(u)
  /// (`Vu`, `Vuu`), or as u(v) (`Uv`, `Uvv`) when |fv| <= m_gradTol. Raised
  /// to m_valTol, then cut to m_maxStep (which wins when m_valTol exceeds it);
  /// m_maxStep as well where the whole gradient is within m_gradTol, or the
  /// curve is straight (s2 = 0).
  virtual double EstimateNextStep(CFuncValue2V* val);
  /// Newton corrector from the predicted point (u, v) back onto the curve,
  /// starting from the host's sample there (with `cur` as reference). While
  /// bit value 2 of m_calcFlags is set, station line 2 is put half way between
  /// cur and (u, v) first. Converged when the sample is on the curve
  /// (|f| <= m_valTol) and the next correction is within m_posTol / 2 on both
  /// axes, or two successive samples on the curve coincide within m_posTol / 2.
  /// Fails (null) after 1000 iterations, on a vanishing correction or
  /// gradient off the curve, or on a null evaluation off the curve. With
  /// `retry`, a failure halves the predictor towards cur and tries again,
  /// until the predictor lies within m_posTol of cur on both axes (or is not
  /// finite, or halving no longer moves it in floating point, which is where
  /// a position tolerance of 0, negative or NaN ends the retries). Every other sample drawn goes back to the pool; the
  /// result belongs to the caller.
  virtual CFuncValue2V* Iterative(CFuncValue2V* cur, double u, double v, bool retry);
  /// Whether the step from cur to next stalled, ending the curve in this
  /// region: the two coincide within 1e-4, or within m_posTol with cur on the
  /// boundary of the current region and `StartDir(cur)` not allowing `dir`.
  virtual bool IsEndValue(CFuncValue2V* cur, CFuncValue2V* next, bool dir);
  /// A host veto on the step from cur to next, given the largest turn
  /// `maxAngle` of the check under way. The base class returns true.
  virtual bool CheckCurvature(CFuncValue2V* cur, CFuncValue2V* next, double maxAngle, bool dir);
  /// Whether `inner`, a sample inside the step from cur to next (f only),
  /// lies on the curve. The base class returns m_valTol >= f >= -m_valTol.
  virtual bool CheckInnerVal(CFuncValue2V* cur, CFuncValue2V* next, CFuncValue2V* inner, bool dir);
  /// A host veto applied to every sample `CalcNextVal` is about to return:
  /// false ends the curve at cur. The base class returns true.
  virtual bool CheckCritical(CFuncValue2V* cur, CFuncValue2V* next);
  /// One complete tracing step: the next sample after `cur` on `curve` in
  /// orientation `dir`, or null. `found` designates the curves found so far.
  /// The step aims at the nearest target ahead (start samples of `sv`, the
  /// start of `curve`, the ends of the found curves) and lands on it exactly
  /// when it lies within the estimated step; otherwise it predicts along the
  /// tangent, corrects onto the curve and halves the step until it is
  /// accepted (giving up once the halved step is within 1e-12 on both axes,
  /// or not finite, or stalls as `IsEndValue` says). `stop` tells the caller that the curve ends at the returned
  /// sample (or at cur when null is returned). A new degenerate critical
  /// sample reached without targets ends the curve, and a copy of it joins
  /// `sv.m_critical`. The result belongs to the caller; every other sample
  /// drawn goes back to the pool.
  virtual CFuncValue2V* CalcNextVal(CFuncValue2V* cur, CFuncRoot2V* curve, CFuncRoot2V* found, StartValues& sv,
                                    bool dir, bool& stop);

 public:
  /// Deletes every pooled sample, then every region of the chain.
  virtual ~CFunc2V();
  /// Whether a and b coincide: a.u equals b.u and a.v equals b.v, each under
  /// the tolerant comparison with `tol` (a square of half-width tol). With tol
  /// 0 each tolerance is relative to a's coordinate: max(|a * 1e-12|, 1e-12).
  virtual bool SameVal(CFuncValue2V* a, CFuncValue2V* b, double tol);
  /// Re-evaluates `val` in place for the current region; called with order 2
  /// each time a region is made current for a sample. Its result is not used.
  /// The base class changes nothing and returns true.
  virtual bool CalcValue(CFuncValue2V* val, int order);
  /// The host's evaluation of f at (u, v): a sample taken with `NewVal` with
  /// u, v and f filled, and the five partial derivatives when order is 2
  /// (order 0 needs f only); null when f cannot be evaluated there. `ref` is
  /// the nearby sample the evaluation continues from. The solver gives every
  /// returned sample back to the pool itself. The base class returns null.
  virtual CFuncValue2V* CalcValue(double u, double v, int order, CFuncValue2V* ref);

  /// The top sample of the pool, re-initialised with `Initialize`, or a new
  /// one from `CreateVal` when the pool is empty. It belongs to the caller
  /// until given back.
  CFuncValue2V* NewVal();
  /// Pushes `val` on top of the pool; nothing is freed.
  void DisposeVal(CFuncValue2V* val);
  /// Deletes every pooled sample; the pool is then empty.
  void ClearCache();
  /// Appends `curve` to the result ring designated by `*curves` (null for an
  /// empty ring) and makes it the ring's last curve.
  void AddRoot(CFuncRoot2V* curve, CFuncRoot2V** curves);
  /// Builds val's direction of orientation `dir` with `prev` as the previous
  /// sample (`CFuncValue2V::BuildDir`), copies it into `out` (also when it is
  /// not valid) and returns its type.
  UVDirType GetUVDir(CFuncValue2V* prev, CFuncValue2V* val, bool dir, CVec2<double>& out);
  /// Refines `val` in place onto the curve by damped Newton steps (a trial
  /// whose |f| is greater than val's, or NaN, is halved), clamped into the
  /// current region; true
  /// if val ends on the curve (|f| <= m_valTol). Stops when the correction is
  /// within m_posTol / 10 on both axes on the curve, within 1e-12, or after
  /// 1000 accepted steps; a halved trial gives up the same way, and also when
  /// the correction is not finite. A successful step copies the new numbers into val,
  /// which clears its direction flags.
  ///
  /// With `inRegion` false and val not strictly inside the current region
  /// afterwards, every other region not holding val outside is made current in
  /// chain order, offered `CalcValue(val, 2)` and refined in, until val is
  /// strictly inside one; the current region is restored at the end, and the
  /// result is true if any refinement ended on the curve. With no current
  /// region every region of the chain is scanned and no clamp applies.
  bool Iterative(CFuncValue2V* val, bool inRegion);
  /// Whether `val` is a degenerate critical sample: the gradient within
  /// m_gradTol on both axes and either every second derivative within
  /// m_hessTol or |fuv^2 - fuu fvv| <= m_posTol^2.
  bool CriticalVal(CFuncValue2V* val);
  /// Removes duplicate start samples: a sample coinciding within m_posTol
  /// with a sample of a list of higher rank (critical, then the two
  /// single-orientation lists, then separate, then joined) or with an earlier
  /// sample of its own list goes back to the pool. `m_trueOnly` and
  /// `m_falseOnly` are not compared with each other. Each survivor it
  /// coincides with (the first of each list compared) takes the removed
  /// sample's numbers when its own f is greater (signed comparison).
  void DelSameStartVals(StartValues& sv);
  /// Traces the curves through the start samples of lists 0 to 3 of `sv` and
  /// appends them to the result ring designated by `*curves` (null, or curves
  /// of earlier calls, which then serve as targets).
  ///
  /// Each start sample S is traced in orientation `true`, then `false`, as its
  /// list allows, each half in the region `SeekCurrRegion` finds for it,
  /// changing region where a step fails at a region's edge. A half ends where
  /// no step can be made or where it reaches a curve end, a start sample that
  /// stops it or a new critical sample. A half that comes back to S (a closed
  /// curve) is not traced in the other orientation. Separate halves become
  /// separate curves; joined ones one curve, running from the end of the
  /// `false` half through S (twice in a row) to the end of the `true` half. A
  /// half without a step leaves no curve.
  ///
  /// Start samples must lie on the curve: every step is checked against
  /// m_valTol along its arc from S on, so a start sample off the curve
  /// (m_valTol < |f|; on the tour's unit circle already at 4 m_valTol) gives
  /// no step and so no curve, and nothing reports it: the result ring simply
  /// gains nothing from that sample. A host
  /// whose start points are only near the curve projects them first with the
  /// public `Iterative(sample, false)`, which moves a sample onto the curve
  /// in place (returning whether it got there) in whichever region holds it;
  /// the tour's curve tracer shows both.
  ///
  /// Step bound: one half is cut after L accepted steps, where
  /// L = 256 * (1 + sum over the regions of ceil(d / s)), d the region's
  /// diagonal and s = max(m_posTol, m_valTol), the finest spacing the tracer
  /// resolves; L is at least 256 and at most 10^7 (also when s is 0). A curve
  /// traced with curvature-based steps stays far below it; the bound only ends
  /// a half that keeps circling a closed curve without landing on its start.
  /// The cut half ends at the last sample reached, as a curve like any other.
  ///
  /// Cost: every accepted step keeps f within m_valTol at three points of the
  /// cubic arc between its samples, so the steps shorten as m_valTol
  /// shrinks. With a value tolerance near the rounding level of f, a wavy
  /// curve across a wide region is traced in up to L very short steps of
  /// many evaluations each (a million samples and minutes of work for one
  /// curve are possible). A host that needs a time bound enforces it in
  /// `CalcValue`: once it returns null from some evaluation on, every half
  /// ends after at most a few thousand further calls per region.
  ///
  /// Every start sample of lists 0 to 3 is consumed (given back to the pool or
  /// left in `m_critical`); samples that curves reach are moved between or
  /// removed from the lists; `m_critical` keeps its samples and may gain some,
  /// which the host gives back. The curves belong to the caller.
  void Solve(StartValues& sv, CFuncRoot2V** curves);
  /// Whether `val` coincides within m_posTol with the first sample of `curve`
  /// (when it has one) or with the last or first sample of any curve of the
  /// result ring designated by `found`.
  bool SeekRoots(CFuncValue2V* val, CFuncRoot2V* curve, CFuncRoot2V* found);

 protected:
  /// Newton correction (du, dv) from `val` towards f = 0 along the gradient,
  /// moved onto the station lines that m_calcFlags selects and clamped into
  /// the current region. Returns false, leaving du and dv as they were, when
  /// both partial derivatives are within 1e-12.
  bool CalcDUV(CFuncValue2V* val, double& du, double& dv);
  /// Whether `next` is an acceptable continuation of `cur` along `dirVec`:
  /// next's tangent and the chord turn by at most pi/4 (`coarse`) or pi/6, the
  /// chord does not go backwards (the turn of a chord within m_posTol along
  /// both tangents is not judged), the host's `CheckCurvature` agrees and,
  /// unless coarse, f vanishes (`CheckInnerVal`) at the parameters 0.3, 0.5 and
  /// 0.7 of the cubic Hermite arc between the two. Builds next's direction
  /// with cur as the previous sample.
  bool CheckNextVal(const CVec2<double>& dirVec, CFuncValue2V* cur, CFuncValue2V* next, bool dir, bool coarse);

 private:
  /// u = step * dirVec.x + val.u, v = step * dirVec.y + val.v.
  void GetNextUV(const CVec2<double>& dirVec, CFuncValue2V* val, double step, double& u, double& v);
  /// Whether `target` is a target of the step from cur along dirVec: not
  /// outside the current region, passing the coarse `CheckNextVal` (on a copy
  /// when its direction was built as a chord), more than 1e-4 ahead, and less
  /// than best + m_posTol ahead. A nearer one updates best and m_targetPos.
  bool BuildCalcPos(CFuncValue2V* cur, CFuncValue2V* target, const CVec2<double>& dirVec, bool dir, double& best);
  /// Pushes a kind-1 record for every target of the list at `vals`; for a
  /// critical list, a kind-3 record for a target proposed by
  /// `AdjustCriticalVal` in place of a sample that is not one.
  void BuildValsCalcPos(CFuncValue2V* cur, CFuncValue2V* vals, StartValueType type, const CVec2<double>& dirVec,
                        bool dir, double& best, TargetVal** targets);
  /// The targets among the start samples: lists true-only, false-only,
  /// joined, separate, then critical.
  void BuildStartValsCalcPos(CFuncValue2V* cur, const StartValues& sv, const CVec2<double>& dirVec, bool dir,
                             double& best, TargetVal** targets);
  /// The targets among curve ends: the first sample of the curve being
  /// traced, then the last and first sample of every curve found.
  void BuildRootsCalcPos(CFuncValue2V* cur, CFuncRoot2V* curve, CFuncRoot2V* found, const CVec2<double>& dirVec,
                         bool dir, double& best, TargetVal** targets);
  /// Bookkeeping when a curve traced in orientation dir reaches the start
  /// sample that follows `prev` in list `type` (the head when prev is null);
  /// returns whether the curve stops there.
  bool SeekStartVals(StartValues& sv, StartValueType type, CFuncValue2V* prev, bool dir);
  /// Bookkeeping when a step ends on `val`: updates at most one start sample
  /// at val's place; landing on a curve end or proposed sample sets stop.
  void SeekTargetVal(CFuncValue2V* val, StartValues& sv, TargetVal* targets, bool dir, bool& stop);
  /// Unlinks and returns the first sample of the first non-empty list of
  /// separate, true-only, false-only, joined, with its orientation mask and
  /// whether its halves stay separate; null (mask 3, separate) when all are
  /// empty. The sample's own link is left as it was.
  CFuncValue2V* GetStartVal(StartValues& sv, int& mask, bool& separate);
  /// The bookkeeping of the other overload, finding the sample by position.
  bool SeekStartVals(CFuncValue2V* val, StartValues& sv, bool dir);
  /// Whether val coincides within m_posTol with a sample of the chain from
  /// `first` up to `end` (excluded); with `keepLower` that sample takes val's
  /// numbers when its f is greater.
  bool Find(CFuncValue2V* val, CFuncValue2V* first, CFuncValue2V* end, bool keepLower);
  /// Clears the visited flag of every region of the chain.
  void ClearRegionVisited();

 protected:
  double m_maxStep;             ///< largest step length in the current region
  unsigned int m_calcFlags;     ///< station lines binding the corrector (`StationLines`)
  CVec2<double> m_normal;       ///< unit normal (dir.y, -dir.x) of the tracing direction
  CVec2<double> m_targetPos;    ///< (u, v) of the nearest target ahead of the step
  CVec2<double> m_halfPos;      ///< (u, v) half way along the predictor step
  double m_posTol;              ///< position tolerance
  double m_valTol;              ///< value tolerance and smallest step length
  double m_gradTol;             ///< tolerance of first derivatives
  double m_hessTol;             ///< tolerance of second derivatives
  CFuncRegion2V* m_regions;     ///< first region of the chain, owned
  CFuncRegion2V* m_currRegion;  ///< region the tracer works in
  CFuncValue2V* m_freeVals;     ///< top of the sample pool
};

}  // namespace orv

#endif  // ORV_FUNC2V_H
