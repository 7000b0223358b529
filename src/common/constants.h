#ifndef ORV_SRC_COMMON_CONSTANTS_H
#define ORV_SRC_COMMON_CONSTANTS_H

// The fixed numbers of the library, each written once at full precision.
// They are deliberately spelled as decimal literals (not as expressions such as
// 1.0 / 3) so that every build rounds them identically.

namespace orv {
namespace constants {

// Absolute zero of both function solvers, independent of their configured
// tolerances; also the floor of every derived derivative tolerance.
constexpr double kAbsoluteZero = 1e-12;

// Ten times the smallest normal double: below this magnitude a coefficient
// counts as zero in the sequence, bisection,
// filtering and Lin-Bairstow code, so that quotients by anything larger stay
// clear of underflow and overflow.
constexpr double kTinyMagnitude = 2.2250738585072014e-307;

// One third, rounded once.
constexpr double kOneThird = 0.3333333333333333;

// 2^-52, the spacing of doubles in [1, 2): the machine epsilon of the
// Jenkins-Traub search, and the chord length below which the Bernstein
// clipping treats a chord as degenerate.
constexpr double kEpsilon = 2.220446049250313e-16;

// ---- univariate function solver ----

// Newton steps allowed per bracket before the root and extreme iterations
// bisect: a bound far beyond what a converging iteration takes, so it only
// ends an iteration that keeps cycling inside its bracket.
constexpr int kNewtonStepsPerBracket = 1000;

// The steps of the constant-zero test and of the search for the edge of a
// zero stretch over a piece of length L: no shorter than L /
// kZeroBandDivisions (at most that many samples prove a stretch) and no
// longer than L / kZeroBandStepDivisor (the Taylor model of a sample is not
// trusted farther, however flat it is).
constexpr int kZeroBandDivisions = 100;
constexpr int kZeroBandStepDivisor = 10;

// The root-free test rejects an end whose curvature reaches this many times
// that of the cubic Hermite interpolant of the end values and slopes: the
// cubic then misses a turn that may hold roots.
constexpr int kNoRootCurvatureFactor = 10;

// ---- Bernstein clipping ----

// A split value of at most 4 n 2^-52 max|c| (1 + 2|x|/w), c the control values
// of a piece of width w split at x, cannot be told from zero: it is within the
// rounding of the de Casteljau evaluation, or the root it announces lies within
// a few units in the last place of x, where the band crossings of the two
// halves cannot resolve it from the corner they share.
constexpr double kBernsteinSplitZeroFactor = 4.0;

// 8 * 2^-52: a converged range that comes this close to a corner reaches it.
// The crossing of a band through a corner (x, 0) rounds to within three units
// in the last place of x <= 1.
constexpr double kBernsteinCornerTouch = 1.7763568394002505e-15;

// ---- Euler angles of a rotation quaternion ----

// |sin pitch| from which ToEuler uses its near-lock form (pitch beyond 81.9
// degrees). Below it the plain asin and atan2 formulas give the rotation back
// within 4e-6 in every matrix entry; their error grows as 1 / cos pitch
// beyond (1e-5 at 88 degrees, 5e-4 at 89.95).
constexpr float kEulerNearLockSine = 0.99f;

// 2^-20: a cos pitch at or below this, computed from matrix entries that
// carry rounding of a few 2^-24, is gimbal lock in single precision: the
// roll it would give is rounding, and taking roll 0 instead moves the
// rotation by at most twice this.
constexpr float kEulerGimbalLockCosine = 9.5367431640625e-07f;

// ---- Jenkins-Traub search and quartic solver ----

// 10 * 2^-52: a K-polynomial scalar below this fraction of its reference is
// treated as zero when choosing the scaled or unscaled next-K recurrence.
constexpr double kTenEpsilon = 2.220446049250313e-15;

// 20 * 2^-52: rounding-error factor of the real-shift convergence test.
constexpr double kTwentyEpsilon = 4.440892098500626e-15;

// 100 * 2^-52: remainders this small relative to k mean the shift quadratic
// almost divides the K polynomial.
constexpr double kHundredEpsilon = 2.220446049250313e-14;

// The largest float: the start of the search for the smallest coefficient
// magnitude when choosing the scale factor.
constexpr double kFloatMax = 3.4028234663852886e+38;

// The smallest normal float: the scale factor when the computed one is zero.
constexpr double kFloatMinNormal = 1.1754943508222875e-38;

// The smallest normal float divided by 2^-52: the magnitude the smallest
// coefficient is scaled towards.
constexpr double kFloatMinNormalOverEpsilon = 5.293955920339377e-23;

// 94 degrees in radians: the rotation of the shift point between shifts, an
// angle that keeps successive shifts away from any fixed pattern of zeros.
constexpr double kShiftRotation = 1.6406094968746698;

// 2 pi, rounded once: the offset between the three angles of the
// trigonometric cubic solution (of the closed-form and the quartic solvers).
constexpr double kCubicTwoPi = 6.283185307179586;

// ---- curve tracer ----

// Squared chord length (a chord of 1e-4) below which a direction built from
// the chord to the previous sample is too noisy and that sample's direction is
// taken instead.
constexpr double kTraceChordFloor = 1e-8;

// pi/12: the tangent turn allowed per step on the osculating circle.
constexpr double kTraceStepAngle = 0.26179938779914946;

// pi/4: the largest turn accepted when screening a target.
constexpr double kTraceCoarseAngle = 0.7853981633974483;

// pi/6: the largest turn accepted for an ordinary step.
constexpr double kTraceFineAngle = 0.5235987755982989;

// Hermite parameters of the three interior checks of a step, in this order.
constexpr double kTraceInner[3] = {0.3, 0.5, 0.7};

// Smallest squared gradient length that is normalised before moving onto a
// station line; a shorter gradient is used unscaled.
constexpr double kTraceNormFloor = 1e-24;

// Bound on |gradient . direction| below which a point is projected
// orthogonally onto a station line rather than moved along the gradient.
constexpr double kTraceProjectionSwitch = 0.5;

// Iteration limit of the Newton correctors.
constexpr int kTraceIterations = 1000;

// A step that moves less than this on both axes has stalled.
constexpr double kTraceStallDistance = 1e-4;

// A target must lie more than this far ahead of the sample a step starts from.
constexpr double kTraceTargetFloor = 1e-4;

// Start value of the best target distance of a step: farther than any target.
constexpr double kTraceNoTarget = 1e100;

// Bound on the steps of one traced half: kTraceStepsPerCell steps for every
// cell of the finest resolved spacing along the diagonals of the regions, at
// most kTraceMaxSteps. Far above what a curve traced with curvature-based steps
// needs; it only stops a tracer that keeps circling without landing.
constexpr double kTraceStepsPerCell = 256;
constexpr double kTraceMaxSteps = 1e7;

// pi, the angle acos gives for -1: the trigonometric branch of a cubic whose
// cosine argument has drifted below -1 by rounding.
constexpr double kPi = 3.141592653589793;

// sqrt(3), rounded once (the double std::sqrt(3.0) gives, as it is correctly
// rounded): the two outer roots of the trigonometric cubic branch, and the
// imaginary part sqrt(3) / 2 (A - B) of the complex pair of Cardano's form.
constexpr double kSqrt3 = 1.7320508075688772;

// ---- sequence bisection: checking the roots against the polynomial ----

// Rounding factor of the evaluation bound of p at x: Horner's rule in double
// precision errs by at most about 2n * 2^-53 * sum |c_j| |x|^j (n the degree);
// the bound used is 2n * 2^-52 * sum |c_j| |x|^j, twice that, which also
// covers the rounding of the sum itself.
constexpr double kHornerBoundFactor = 2.220446049250313e-16;

// The division tolerances of the rebuilt sequences, tried in order after the
// configured one (only those below it): a coefficient cancelling to 1e-12 or
// 1e-15 of its terms is still a real coefficient when the roots span many
// magnitudes. The last rebuild (0) zeroes only underflow.
constexpr double kRebuildTolerances[3] = {1e-12, 1e-15, 0.0};

// Outward steps (each four times the last, from the tolerance) searched for a
// point beside a root where the sign of p is decided.
constexpr int kSideSearchSteps = 40;

// Spread of the root moduli (log2 of the ratio of their bounds) beyond which
// the sequence of p is not trusted to count every root: 52 bits, the digits
// of a double, past which the small roots are lost to the rounding of the
// coefficients the large ones make.
constexpr double kSpreadBits = 52.0;

// ---- interval elementary functions ----

// The maths library's error bound the interval functions rely on, in ulps:
// glibc's table of known maximum errors lists at most 2 ulps on x86-64 for
// exp, log, sin, cos, tan, atan and tanh, and 4 ulps for cbrt (on the mpmath
// table of the tests: within 1 ulp, tanh within 2 and cbrt within 3).
constexpr int kLibmErrorUlps = 2;
constexpr int kCbrtErrorUlps = 4;
// Doubles each end of a library result is moved outwards before it is trusted
// as a bound of the true value: the bound above plus a margin of 2 (another
// library, or another release, may err a little more).
constexpr int kLibmErrorSteps = kLibmErrorUlps + 2;
constexpr int kCbrtErrorSteps = kCbrtErrorUlps + 2;

// 2/pi and pi/2 rounded to nearest. Within half an ulp of the true values, so
// one step to each side encloses them.
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kHalfPi = 1.5707963267948966;

// ---- certified real roots of a polynomial (RealRoots) ----

// Default width floor in ulps of a piece's largest magnitude: a piece this
// narrow that is still undecided is Unresolved (a few doubles; below that
// the midpoint split no longer makes progress).
constexpr double kRealRootsFloorUlps = 4.0;

// A Newton step that keeps more than this fraction of the piece's width does
// not replace the piece: it is split instead, so that every step at least
// halves the width it works on.
constexpr double kRealRootsNewtonShrink = 0.5;

// Refinement of a proved root stops after two consecutive interval Newton
// steps that each keep more than this fraction of the width (the rounding
// band of p is reached), at the first step that gains nothing, or after
// kRealRootsRefineSteps steps (quadratic convergence takes about six from a
// piece of relative width 2^-10 to the band).
constexpr double kRealRootsRefineShrink = 0.75;
constexpr int kRealRootsRefineSteps = 64;

// Before those steps, a point is polished by at most kRealRootsPolishSteps
// Newton steps in doubles (quadratic: plenty from a proved enclosure) and an
// interval of kRealRootsFloorUlps ulps around it is tested, widened by
// kRealRootsPolishWiden up to kRealRootsPolishWidenings times (to some 2^14
// ulps: the rounding band of a moderately ill-conditioned root) before the
// interval iteration takes over.
constexpr int kRealRootsPolishSteps = 8;
constexpr int kRealRootsPolishWidenings = 4;
constexpr double kRealRootsPolishWiden = 16.0;

// Safeguarded Newton steps in doubles that approximate the root of a piece
// the sign-variation test proved to hold exactly one: a Newton step where it
// stays inside the bracket kept by the signs, else the bracket's midpoint.
// Convergence is quadratic once close, and a simple root in a piece free of
// other roots nearby is typically reached in under ten; the cap only bounds
// a pathological run (the proof that follows does not depend on it).
constexpr int kRealRootsBracketSteps = 60;

// A root bracketed by proved signs of p has each end moved to the edge of the
// rounding band around it by bisection, until the end is within this
// fraction of the bracket's width from a point where p's sign is open: the
// enclosure is then at most a few sixteenths wider than the band, at some
// four evaluations per end and factor 16 of excess.
constexpr double kRealRootsBandEdge = 1.0 / 16;

// A piece wider than this many times its smaller end's magnitude (or than this
// when it reaches 0) is split at the geometric mean of its ends, by exponent:
// a range up to 1e300 then takes some ten splits to reach unit scale rather
// than a thousand.
constexpr double kRealRootsGeometricSplit = 16.0;

// Split points tried after the midpoint when p may vanish there (a split on a
// root would leave it on the end of both halves, where it cannot be proved):
// 1 - 1/sqrt(2) and 1/sqrt(2) of the way, fractions no dyadic root falls on
// for a dyadic piece.
constexpr double kRealRootsAltSplit1 = 0.2928932188134524;
constexpr double kRealRootsAltSplit2 = 0.7071067811865476;

}  // namespace constants
}  // namespace orv

#endif  // ORV_SRC_COMMON_CONSTANTS_H
