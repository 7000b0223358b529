#ifndef ORV_FUNC_H
#define ORV_FUNC_H

/// @file
/// Univariate function solver: every root of a host-defined real function
/// f(x) on an interval, as point roots and zero intervals, left to right.
///
/// The host derives from `orv::CFunc`, overrides `CalcValue` to evaluate f,
/// f' and f'' at one abscissa, and calls `Solve` with two end samples. The
/// solver subdivides the interval recursively around the host's evaluations:
/// it locates sign changes, extremes and the inflection points of a quintic
/// Hermite model, refines every root by a safeguarded Newton iteration and
/// merges stretches on which f stays in the zero band into interval roots.
///
/// What the method does not promise. It decides each piece of the interval
/// from a handful of samples and the derivatives at them. A piece on which
/// nothing can be decided (the end data prove nothing, the model offers no
/// split point that tells anything, or the depth budget is spent) is dropped
/// silently, and any root inside it is lost. A long interval over which f
/// oscillates several times can therefore come back with few roots or none:
/// sin on [0.5, 6*pi] can come back with 6*pi alone. Hosts split such
/// intervals into pieces over which f turns at most a few times (for a
/// periodic f, pieces no longer than about half a period) and solve each
/// piece; roots that fall on a shared end of two pieces then appear in both
/// lists. Roots closer together than the abscissa tolerance are reported
/// once, and a root whose |f| never comes within the value tolerance (a
/// touching root that only nearly reaches zero) is not reported. A multiple
/// root comes back as one point, or, where the search places more than one
/// sample in its band, as one short interval over its band.
///
/// Zero stretches. A stretch on which f stays in the band comes back as one
/// interval root: a piece proved to lie in the band is not split further, so
/// the cost grows with the depth only along the edges of the stretch, not as
/// 2^depth; touching nodes are joined; and each end of the interval inside
/// the solve interval is moved out to within m_xTol of where f leaves the
/// band (for f = (x - 1)^3 beyond 1 and m_fTol = 1e-9, at 1.001, not 1).
/// A point root whose slope and curvature are both within 1e-12 (a sample
/// of an exact zero stretch: its model says nothing about how far the band
/// reaches) is widened the same way, and becomes an interval when the band
/// reaches beyond m_xTol of it; so a piece that meets a stretch only at an
/// end still returns the part of the stretch inside the piece. A point
/// with curvature (a double root) is left a point.
/// "Proved" means sampled with steps sized by each sample's quadratic Taylor
/// model: a stretch on which f leaves the band between samples whose models
/// stay in it (a narrow spike, a kink), or whose edge lies where f varies
/// faster than the models say, is not seen. Conversely a stretch is never
/// reported where a sample's own slope carries f out of the band before the
/// next sample: sin(1000 pi x) is zero at every hundredth, yet no interval
/// comes back on [0, 1]. Two crossings are not joined into an interval
/// unless samples show f in the band between them.

#include "orv/orv_export.h"

namespace orv {

class CFunc;

/// Classification of a root sample by its derivatives (`CFunc::CalcRootType`).
/// |u| <= t below means t >= u && u >= -t, so a NaN is never within tolerance.
enum RootType {
  rtFlat = 0,        ///< |f'| <= m_dfTol and |f''| <= m_ddfTol
  rtIncreasing = 1,  ///< f' > m_dfTol
  rtDecreasing = 2,  ///< f' < -m_dfTol, or a NaN slope
  rtMaximum = 3,     ///< |f'| <= m_dfTol, |f''| > m_ddfTol, f'' not > 0: f touches zero from below
  rtMinimum = 4      ///< |f'| <= m_dfTol, f'' > m_ddfTol: f touches zero from above
};

/// What the split sample m returned by `CFunc::CalcMonotonic` tells.
enum MonotonicType {
  mtRoot = 0,         ///< |m->m_f| <= 1e-12: m itself is a root
  mtSignChange = 1,   ///< f changes sign between m and the end with the larger |f|
                      ///< (that end not being marked as a root)
  mtSlopeChange = 2,  ///< f' changes sign between m and the end with the larger |f'|
  mtSplit = 3         ///< m is the first candidate, unclassified: the end with the
                      ///< larger |f'| is already an extreme
};

/// Abort state of a solver (`CFunc::Abort`). 32 bits wide.
enum SolveAbort : int {
  saNone = 0,    ///< the last solve ran to its end
  saAborted = 1  ///< the host's CalcValue returned null during the last solve
};

/// One sample of f: abscissa, value, first and second derivative, and two
/// flags the solver sets.
///
/// Ownership: every value belongs to the pool of the solver in `m_func`. It
/// is obtained with `CFunc::NewVal` (or `Clone`) and given back with
/// `Dispose` or `CFunc::DisposeVal`, never deleted by the host; the solver
/// frees its free values in its destructor. A value taken from the pool keeps
/// the numbers it last held (a new one has unset numbers): whoever fills a
/// value sets all four doubles.
///
/// A host that needs more data per sample derives from this class, overrides
/// `Initialize` and `CopyTo` (calling the base versions) and overrides
/// `CFunc::CreateVal` to create its own class.
///
/// Thread-safety: a value is used by one thread at a time, together with its
/// solver.
class ORV_EXPORT CFuncValue {
 public:
  /// A value owned by `func`: both flags false, `m_nextFree` null, the four
  /// doubles unset.
  CFuncValue(CFunc* func);
  /// Copies every member, `m_nextFree` and `m_func` included. Use `Clone` to
  /// obtain an independent copy from the pool.
  CFuncValue(const CFuncValue& other);
  CFuncValue& operator=(const CFuncValue& other);

  virtual ~CFuncValue();
  /// Prepares a value taken from the pool: clears both flags and
  /// `m_nextFree`; the four doubles keep whatever they held.
  virtual void Initialize();
  /// Copies `m_x`, `m_f`, `m_df`, `m_ddf`, `m_isRoot` and `m_isExtreme`
  /// into `dst` (not null); `dst` keeps its own `m_nextFree` and `m_func`.
  virtual void CopyTo(CFuncValue* dst);

  /// Gives this value back to the pool of its own solver `m_func`. The value
  /// must not be used afterwards, nor given back twice.
  void Dispose();
  /// A value from `m_func`'s pool (as by `NewVal`) holding a copy of this
  /// one's numbers and flags (`CopyTo`); the caller owns it.
  CFuncValue* Clone();

  double m_x;              ///< abscissa
  double m_f;              ///< f(m_x)
  double m_df;             ///< f'(m_x)
  double m_ddf;            ///< f''(m_x)
  bool m_isRoot;           ///< set by the solver on a sample accepted as a root
  bool m_isExtreme;        ///< set by the solver on a zero of f' it located; an end
                           ///< sample passed to Solve may carry it
  CFuncValue* m_nextFree;  ///< next free value while in the pool; null when handed out
  CFunc* m_func;           ///< the solver whose pool owns this value; never changes
};

/// One node of a result list: a point root (`m_lower == m_upper`, the same
/// object) or a zero interval from `m_lower` to `m_upper`.
///
/// Results come as a circular singly linked list designated by its tail: the
/// handle points at the last node, whose `m_next` is the first; a null handle
/// is the empty list. Walk from `handle->m_next` until you are back there.
///
/// Ownership: the nodes belong to the host, which deletes each of them before
/// it destroys the solver. Deleting a node gives its sample(s) back to their
/// solver's pool and touches no other node. A node cannot be copied, so no
/// sample is ever given back twice.
class ORV_EXPORT CFuncRoot {
 public:
  /// A point root on `v`: `m_lower` = `m_upper` = v, `m_next` null.
  CFuncRoot(CFuncValue* v);
  /// A zero interval from `lower` to `upper`; `m_next` null until inserted.
  CFuncRoot(CFuncValue* lower, CFuncValue* upper);
  CFuncRoot(const CFuncRoot&) = delete;
  CFuncRoot& operator=(const CFuncRoot&) = delete;

  /// Gives `m_lower` back to its pool and, if it is a different object,
  /// `m_upper` too.
  virtual ~CFuncRoot();

  CFuncValue* m_lower;  ///< the root sample, or the lower end of a zero interval
  CFuncValue* m_upper;  ///< the same object as m_lower for a point root; else the upper end
  CFuncRoot* m_next;    ///< next node of the circular list
};

/// The univariate solver. The host derives from it and overrides `CalcValue`.
///
/// Tolerances, each as its acceptance test (|u| <= t is evaluated as
/// t >= u && u >= -t, so a NaN is never within tolerance):
/// - a value is zero when |f| <= m_fTol; a slope is flat when
///   |f'| <= m_dfTol; a curvature is flat when |f''| <= m_ddfTol;
/// - two abscissae p, q are the same when |p - q| <= m_xTol; an m_xTol of
///   exactly 0 means |p - q| <= max(|p * 1e-12|, 1e-12).
/// Independently of these, 1e-12 is the fixed absolute zero of the solver
/// (flat derivatives when sizing or dividing a step, exact-root test).
/// A tolerance of 0 is allowed: m_fTol = 0 accepts only exact zeros of f
/// (or |f| <= 1e-12 where the fixed zero applies), m_xTol = 0 compares
/// abscissae relatively to 1e-12.
///
/// Pool: every sample comes from a last-in-first-out pool of this solver and
/// goes back to it; nothing is freed until the destructor. `Solve` gives back
/// every sample it creates before it returns; only the result nodes hold
/// samples afterwards (copies, never the caller's end samples).
///
/// Copying gives a solver with the same four tolerances and abort state and
/// an empty pool of its own; assignment copies the tolerances and abort state
/// and leaves the target's pool (and the values it owns) as it was. Values
/// never move between pools.
///
/// The abort state is `saNone` from construction until a solve records an
/// abort.
///
/// Thread-safety: a solver, its values and its result nodes are used by one
/// thread at a time (the pool is an unlocked stack). Distinct solvers share
/// nothing.
class ORV_EXPORT CFunc {
 protected:
  /// Creates a new value owned by this solver when the pool is empty:
  /// `new CFuncValue(this)`. Override to create a derived value class.
  virtual CFuncValue* CreateVal();

 public:
  /// Stores xTol and fTol, empties the pool, and derives
  /// m_dfTol = max((fTol / xTol) * derivFactor, 1e-12) and
  /// m_ddfTol = max((m_dfTol / xTol) * derivFactor, 1e-12). A NaN quotient
  /// (0 / 0) gives the floor 1e-12; an infinite one (xTol = 0, fTol > 0)
  /// stays infinite, so with xTol = 0 the second tolerance is infinite.
  CFunc(double xTol, double fTol, double derivFactor);
  CFunc(const CFunc& other);
  CFunc& operator=(const CFunc& other);
  /// Frees every value in the pool. Values still in use (held by the host or
  /// by result nodes) are not freed: delete the result nodes and give back
  /// the end samples first.
  virtual ~CFunc();

  /// The host's evaluation of f at x. The solver calls it with non-null lo
  /// and hi such that lo->m_x <= x <= hi->m_x (the ends of the range being
  /// searched; the host may use them as starting points or ignore them).
  /// An override returns a value from this solver's `NewVal()` with
  /// m_x = x and m_f, m_df, m_ddf set to f(x), f'(x), f''(x), flags and pool
  /// members as NewVal left them; the solver takes it over. Returning null
  /// stops the solve (recorded as `saAborted`). The base version returns null.
  /// NaN or infinite values are tolerated: they are never within tolerance,
  /// so they neither count as roots nor make the solve loop.
  virtual CFuncValue* CalcValue(double x, CFuncValue* lo, CFuncValue* hi);

  /// Pops the most recently given back value from the pool and calls its
  /// `Initialize()`; when the pool is empty, returns `CreateVal()`.
  CFuncValue* NewVal();
  /// Pushes `v` (not null, owned by this solver, not already free) on the pool.
  void DisposeVal(CFuncValue* v);

  /// The abort state of the last solve.
  SolveAbort Abort();
  /// True when the last solve was aborted (`Abort() != saNone`). After an
  /// abort, the clean-up of `Solve` still runs and its constant-zero tests
  /// reset the state, so this reports the state they left.
  bool Aborted();

  /// Decides whether f stays in the zero band |f| <= m_fTol over [a, b]
  /// (a->m_x < b->m_x), by stepping from a towards b with steps sized so that
  /// the quadratic Taylor model at the current sample moves by the band's
  /// full width 2 * m_fTol, but no shorter than max(m_xTol, (b - a) /
  /// divisions) and no longer than max(that, maxStep). Every sample taken
  /// must lie in the band, and no sample's model may leave the band before
  /// the next sample: when the floor makes a step longer than the model's
  /// reach and that reach ends before the stepping limit, the answer is
  /// false at once, without evaluating there (samples wider apart than f
  /// varies prove nothing, e.g. sin(1000 pi x) sampled at hundredths). The
  /// stepping ends once the next abscissa passes b->m_x - m_xTol / 2, so
  /// the last stretch before b is not sampled (with a negative m_xTol, once
  /// it passes b: no abscissa beyond b is asked for).
  /// False at once, without evaluation, when an end lies outside the band.
  /// Sets the abort state: `saAborted` when CalcValue returned null (then
  /// false), `saNone` otherwise. When the next abscissa would not advance
  /// (rounding at huge abscissae, a zero or NaN step, an infinite end), the
  /// band is not proved and the answer is false. a and b are only read.
  bool ConstantZero(CFuncValue* a, CFuncValue* b, int divisions, double maxStep);
  /// The same with divisions = 100 and maxStep = (b->m_x - a->m_x) / 10.
  bool ConstantZero(CFuncValue* a, CFuncValue* b);

  /// Classifies a root sample by its derivatives (see `RootType`); never
  /// evaluates f.
  RootType CalcRootType(CFuncValue* v);

  /// Finds the roots of f on [a->m_x, b->m_x] and appends them to the list
  /// `*list` (null on entry for an empty list) in ascending abscissa: point
  /// roots, and zero intervals where f stays in the band (|f| <= m_fTol); if
  /// f is in the band over the whole interval, one zero interval over copies
  /// of a and b. An end of a zero interval inside (a, b) lies in the band
  /// within m_xTol of where the samples show f leave it, unless the interval
  /// reaches a neighbouring node or a sample's model leaves the band before
  /// the next sample (then the end stays at the last sample so supported);
  /// no node touches an interval (within m_xTol): touching nodes are joined
  /// (see the file comment).
  ///
  /// Refused at once, with nothing appended, no evaluation, the abort state
  /// saNone and the ends' flags untouched: a->m_x >= b->m_x, a NaN or
  /// infinite abscissa at either end, or a negative depth. An empty list
  /// therefore does not tell a refused call from an interval without roots;
  /// hosts that build their ends from data check them first.
  ///
  /// a and b are the caller's samples, filled with all four doubles (for
  /// instance through CalcValue); `Solve` sets or clears their m_isRoot flags
  /// and reads their m_isExtreme flags, and never gives them back to the
  /// pool. depth is the recursion budget: each level of subdivision consumes
  /// one, the work can grow as 2^depth, and with 0 only the ends are
  /// examined. Values of 10 to 30 are typical.
  ///
  /// The cost: some tens of evaluations per root found and per zero stretch
  /// (the dead band f = 0 on [-1, 1], cubic outside, on [-3, 3]: about 90 at
  /// any depth from 2 to 24), and for f oscillating faster than the pieces
  /// can resolve up to about 2^depth undecided pieces of a few evaluations
  /// each.
  ///
  /// On a null from CalcValue the search stops without further evaluations;
  /// roots found before stay in the list (zero intervals then as the search
  /// left them, not joined nor moved out to the band's edges). Read
  /// `Aborted()` afterwards. The caller deletes every node of the list
  /// (before destroying the solver).
  /// See the file comment for what the method does not promise.
  void Solve(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list);

 protected:
  /// Appends a point root on a copy of v (v->Clone()), unless the tail is a
  /// point root at the same abscissa (NearEqual(v->m_x, tail's m_x, m_xTol)).
  void NewRoot(CFuncValue* v, CFuncRoot** list);
  /// Appends a zero interval over copies of lower and upper.
  void NewRoot(CFuncValue* lower, CFuncValue* upper, CFuncRoot** list);

  /// True when [a, b] is proved root-free from its end data alone: the piece
  /// is no longer than m_xTol, or both ends lie outside the band on one side
  /// as do the linear and quadratic Taylor predictions from each end to the
  /// other, and neither end's curvature reaches ten times that of the cubic
  /// Hermite interpolant of the end values and slopes. Never evaluates f.
  bool NoRoot(CFuncValue* a, CFuncValue* b);
  /// A new sample at a zero of f inside [a, b], found by Newton steps clamped
  /// to a bracket that bisection halves when Newton stalls (at most 1000
  /// Newton steps per bracket). Accepted when a Newton step is within m_xTol
  /// and |f| <= m_fTol, or when the bracket is no longer than m_xTol (then the
  /// copy of the bracket end with the smaller |f|, even without a zero), or
  /// when the bracket can no longer be halved in floating point. The caller
  /// owns the result; null when CalcValue returned null (the abort state is
  /// left to the caller). Every intermediate sample goes back to the pool.
  /// A Newton step that leaves the bracket lands on its end; a second step
  /// of the same bracket clamped to the same end would only retrace the
  /// steps after the first, so the bracket is halved at once. The cost is
  /// then about the number of halvings from the piece down to m_xTol plus a
  /// few Newton steps each: some tens of evaluations per root.
  CFuncValue* CalcRoot(CFuncValue* a, CFuncValue* b);
  /// The same iteration on f' (tolerance m_dfTol): a new sample at a zero of
  /// f', or null on a null from CalcValue.
  CFuncValue* CalcExtreme(CFuncValue* a, CFuncValue* b);

  /// A split point of [a, b]: evaluates f at the inflection points of the
  /// quintic Hermite model (`CalcQuinticMonotonic`) in order and returns the
  /// first that classifies, with `type` set (see `MonotonicType`). Null, type
  /// unchanged, when nothing classifies. Records `saAborted` on a null from
  /// CalcValue and `saNone` on a classifying candidate. The caller owns the
  /// result.
  CFuncValue* CalcMonotonic(CFuncValue* a, CFuncValue* b, MonotonicType& type);
  /// Writes to candidates[0...] (room for three doubles) the zeros of the
  /// second derivative of the quintic matching value, slope and curvature at
  /// both ends that lie strictly inside (a->m_x + m_xTol, b->m_x - m_xTol),
  /// and returns their number; when that second derivative vanishes, the
  /// midpoint (without the window test). 0 for a singular system. A negative
  /// m_xTol does not widen the window beyond the open piece (a->m_x, b->m_x).
  int CalcQuinticMonotonic(CFuncValue* a, CFuncValue* b, double* candidates);
  /// The inflection point of the cubic matching value and slope at both
  /// ends: true when it lies strictly inside (a->m_x + m_xTol, b->m_x -
  /// m_xTol), a window never wider than the open piece. x receives it whenever the cubic's leading coefficient exceeds
  /// 1e-12 in magnitude; it is untouched when the system is singular or the
  /// cubic is flat.
  bool CalcCubicMonotonic(CFuncValue* a, CFuncValue* b, double& x);

  /// The recursive members of Solve, each consuming one level of depth and
  /// returning at once after an abort or on a piece no longer than m_xTol;
  /// a piece that ConstantZero proves to lie in the band is recorded as one
  /// zero interval over copies of its ends and not split further:
  /// SolveRoot refines the root of a piece with a sign change and recurses
  /// on both sides; SolveExtreme locates the extreme of a piece with a slope
  /// sign change, records it when it touches the band, and recurses;
  /// SolveMonotonic splits any other piece where CalcMonotonic finds
  /// something. Every sample they create goes back to the pool before they
  /// return.
  void SolveRoot(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list);
  void SolveExtreme(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list);
  void SolveMonotonic(CFuncValue* a, CFuncValue* b, int depth, CFuncRoot** list);
  /// Turns stretches in the zero band into interval roots: from an end of the
  /// solve interval to the first or last root, and between neighbouring roots
  /// with a flat side whose gap ConstantZero proves to stay in the band (two
  /// crossings in the same direction are not enough: the search may have
  /// dropped roots between them). Then the last leading interval starting at a absorbs the
  /// nodes before it, the first interval ending at b absorbs the nodes after
  /// it, and a point root between two intervals is removed. When an interval
  /// ending at b comes before the last leading interval starting at a, it
  /// spans the whole interval and prevails: it is left as the only node.
  /// Solve then joins touching nodes and moves interval ends out to the
  /// band's edges (see Solve); this member alone does neither.
  void PerfectRoots(CFuncValue* a, CFuncValue* b, CFuncRoot** list);

  double m_xTol;           ///< abscissa tolerance
  double m_fTol;           ///< value tolerance: |f| <= m_fTol counts as zero
  double m_dfTol;          ///< slope tolerance
  double m_ddfTol;         ///< curvature tolerance
  SolveAbort m_abort;      ///< abort state of the last solve
  CFuncValue* m_freeVals;  ///< head of the pool, chained through m_nextFree

 private:
  /// Destroys every value in the pool, from the head on.
  void ClearCache();
};

}  // namespace orv

#endif  // ORV_FUNC_H
