#ifndef ORV_SRC_ROOTS_ROOTS_CONSTANTS_H
#define ORV_SRC_ROOTS_ROOTS_CONSTANTS_H

// The fixed numbers of FindRoots, each with its reason.

namespace orv {
namespace roots_constants {

// Default abscissa tolerance relative to the width of the interval: a piece
// this narrow is not split further, so the split depth stays below ~45.
constexpr double kRelXTol = 1e-12;

// Floor of the default abscissa tolerance in ulps of the larger end: no
// tolerance below what the doubles around the interval can resolve.
constexpr double kXTolUlps = 4.0;

// Default value tolerance relative to the scale of f: some thousands of
// times the rounding of one evaluation, so that the noise of a library
// special function near its zeros (cyl_bessel_j at x ~ 90) stays inside the
// band and the refinement can meet it; small enough that a double root's
// band stays narrow (|x - r| up to 1.4e-6 for a unit curvature and scale).
constexpr double kRelFTol = 1e-12;

// Fractions of [a, b] of the first grid: irregular, so that the grid does not
// fall on the zeros of a periodic function whose period divides b - a.
constexpr int kGridPoints = 9;
constexpr double kGrid[kGridPoints] = {0.0, 0.1173, 0.2461, 0.3689, 0.4937, 0.6218, 0.7452, 0.8731, 1.0};

// The slope part of the scale of f: |f'| times this fraction of b - a, so
// that a function sampled near its zeros still gets a scale.
constexpr double kSlopeScaleFraction = 1.0 / 64.0;

// Where a piece is split and its model checked: off centre, for the same
// reason as the irregular grid (a dyadic split would sample sin on
// [0, 2^k pi] at its zeros only).
constexpr double kSplit = 0.4871;

// A piece with a sign change and a monotone model is split at the model's
// zero, kept this fraction of the width from its ends (the model check there
// is held to a tolerance scaled by the model error's (t (1 - t))^3 shape, so
// that it asks as much of the model as a check mid-piece).
constexpr double kZeroSplitClear = 0.1;

// A piece is resolved when its quintic Hermite model predicts the value at
// the split sample within this fraction of the piece's magnitude, and the
// slope (times a quarter of the width) likewise.
constexpr double kModelTol = 1e-2;

// The model's error at the split sample, times this factor, is the margin by
// which a resolved piece's model must stay clear of zero to be root-free.
constexpr double kMarginFactor = 4.0;

// Pieces narrower than this fraction of b - a whose model fails are decided
// from their values where the values suffice (a sign change is bracketed, a
// piece in the band is a zero stretch, a monotone one of one sign is
// root-free): derivative estimates of a black box are wrong within their
// step of a kink, and splitting every piece there down to the floor would
// cost a number of samples exponential in the depth.
constexpr double kSmallPiece = 0x1p-20;

// Model points examined per half of a resolved piece for the margin test.
constexpr int kModelPoints = 8;

// A sign change whose bracket, narrowed to xTol, still has |f| above this
// fraction of the scale of f is a pole or a jump, not a root (cbrt x at
// xTol = 1e-12 has |f| = 1e-4 and is a root; a unit jump is not).
constexpr double kPoleFraction = 1e-3;

// Recursion budget handed to CFunc::Solve for one half of a resolved piece.
constexpr int kSolveDepth = 16;

// Evaluations one CFunc::Solve call may spend before it is stopped: a
// resolved half holds a handful of roots and extremes at most, so a call that
// spends more has stalled and is replaced by bracketing of its sign changes.
constexpr long kSolveEvaluationCap = 200;

// A slope that opposes a half's secant by less than this fraction of it is
// flat (the bottom of a dip, to rounding), and a turn of the model within
// kEndTurn of the half's width from an end belongs to that end: neither
// stops the half from counting as one simple crossing, nor is the turn
// sampled again.
constexpr double kFlatSlope = 1e-9;
constexpr double kEndTurn = 1e-6;

// Bracketing refinement: a Newton step is taken only while the bracket at
// least halves every this many steps; otherwise the step is a bisection.
constexpr int kBisectEvery = 3;

// Certified mode.
// Width floor of the interval splitting, in ulps of the larger end of [a, b]
// (or xTol when given): below it a piece no test settles is Unresolved.
constexpr double kCertifyFloorUlps = 4.0;
// The first Newton box around a candidate root r: this fraction of
// max(|r|, kCertifyMinScale (b - a)) either side (F' barely varies over it,
// and the rounding of F(r) over F' fits well inside); grown by kCertifyGrow
// up to kCertifyGrowSteps times while the test fails for want of room.
constexpr double kCertifyStartRelative = 0x1p-26;
constexpr double kCertifyMinScale = 0x1p-20;
constexpr double kCertifyGrow = 16.0;
constexpr int kCertifyGrowSteps = 6;
// Shrinks of that box (by kCertifyGrow) while F' over it still holds 0.
constexpr int kCertifyShrinkSteps = 6;
// Evaluations one gap between proved roots may spend on its root-free proof
// before its undecided pieces are reported Unresolved.
constexpr long kCertifyGapEvaluations = 256;
// Newton steps N(X) ∩ X that tighten a proved enclosure, at most; they stop
// once a step shrinks the width by less than kCertifyProgress (the rounding
// of F then dominates: a few ulps).
constexpr int kCertifyTightenSteps = 8;
constexpr double kCertifyProgress = 0.75;

}  // namespace roots_constants
}  // namespace orv

#endif  // ORV_SRC_ROOTS_ROOTS_CONSTANTS_H
