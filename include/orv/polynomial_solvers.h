#ifndef ORV_POLYNOMIAL_SOLVERS_H
#define ORV_POLYNOMIAL_SOLVERS_H

/// @file
/// Real univariate polynomial solvers.

#include "orv/orv_export.h"

/// Solvers for real univariate polynomials, as static members of one class.
///
/// Coefficient arrays are in descending powers (element 0 multiplies the
/// highest power). The class has no instance data; constructing it is allowed
/// and does nothing.
///
/// Thread-safety: every solver is re-entrant except for the shared state named
/// with it. `DivisionTolerance` is one process-wide setting, read without
/// synchronisation by every sequence-based solve: set it before starting
/// threads that solve.
class ORV_EXPORT PolynomialSolversUnivariate {
 public:
  PolynomialSolversUnivariate() {}
  ~PolynomialSolversUnivariate() {}

  /// Stores `value` as the relative tolerance of polynomial division (any
  /// value, unchecked). Not synchronised.
  static void SetDivisionTolerance(double value);
  /// The current relative tolerance of polynomial division (1e-08 at load).
  static double GetDivisionTolerance();

  // ---- closed forms, monic solvers, Lin-Bairstow ----

  // Closed forms for degrees 1 to 3. They compare with exact zero, take no
  // tolerance and do not read DivisionTolerance. Return values:
  //   3, 2, 1  number of distinct real roots written;
  //   0        the equation reduced to a non-zero constant (the array form of
  //            SolveQuadratic also returns 0 when there is no real root);
  //   -1       every x solves it: all coefficients are zero;
  //   -2       SolveQuadratic (scalar form): two complex roots, none written;
  //   -3       SolveCubic (scalar form): one real root and a complex pair.
  // Out-pointers must be valid; an output that a path does not write is left
  // as it was. NaN coefficients give NaN roots or the 0/-2 codes; nothing
  // traps.
  //
  // What the roots promise. A computed root x is checked against the rounded
  // coefficients by Horner's rule with a rigorous bound on its rounding error
  // (about 2n * 2^-53 * sum |c_j| |x|^j): a root within that bound is an exact
  // root of coefficients perturbed by a relative 2n * 2^-53 at most, so its
  // error is about that bound divided by |p'(x)|, a few eps times its
  // condition. Every quadratic and cubic root comes out that way, whatever
  // the spread of the roots' magnitudes (1e-9 beside 1e9, +-1e-10 beside 1),
  // for finite coefficients whose roots and cubes of roots stay within the
  // double range. The nature of the roots (how many are real) is right
  // wherever the rounded coefficients decide it. What double precision
  // cannot decide: roots closer together than about sqrt(2^-53) times their
  // size for a double root (cube root of it for a triple one) may come back
  // as a double root, as two close real roots or as a complex pair with a
  // tiny imaginary part, since coefficients within one rounding of the input
  // have each of these.

  /// Solves a*x + b = 0. a = 0: *count = 0, returns -1 when b = 0 and 0
  /// otherwise, x untouched. Else *x = -(b / a), *count = 1, returns 1.
  static int SolveLinear(double a, double b, double* x, int* count);

  /// SolveLinear with its results in a record of three doubles: count, root,
  /// status. The record belongs to the library and is thread-local: the
  /// address is the same for every call on one thread, each call overwrites
  /// it, and calls on other threads never touch it. Do not free it.
  static double* SolveLinear(double a, double b);

  /// Real roots of a*x^2 + b*x + c, cancellation-free: with
  /// q = -(b + sign(b) * sqrt(b^2 - 4ac)) / 2, *x1 = q / a is the root of
  /// larger magnitude and *x2 = c / q the other (+0.0 when q = 0), so *x1 is
  /// not necessarily the smaller one. Returns 2, or 1 when the two roots are exactly equal
  /// (a double root), -2 for complex roots (x1, x2 untouched, *count = 0).
  /// a = 0 falls back to the linear equation b*x + c (x2 untouched).
  /// No overflow and no underflow: when b^2 or 4ac leaves the normal double
  /// range (x^2 + 1e200 x + 1, coefficients near 1e-300), the same formulas
  /// run on the discriminant scaled by a power of two (exact), and both
  /// roots keep full relative precision (x^2 + 1e200 x + 1 gives -1e200 and
  /// -1e-200); a root is infinite or zero only when it lies beyond the double
  /// range itself. Otherwise the results are those of the formulas above, bit
  /// for bit. Costs a few nanoseconds; pure.
  static int SolveQuadratic(double a, double b, double c, double* x1, double* x2, int* count);

  /// Real roots of coeffs[0]*x^2 + coeffs[1]*x + coeffs[2] with the
  /// multiplicity of each. roots and multiplicities need room for 2 entries.
  /// Returns 2 (roots ascending when coeffs[0] > 0, descending when < 0), 1
  /// (a double root with multiplicity 2, when the discriminant is exactly 0,
  /// or the root of the linear case with multiplicity 1), 0 for no real root
  /// or a non-zero constant, -1 when all coefficients are zero; 0 and -1
  /// write nothing. The roots are (+-r - coeffs[1]) / (2 coeffs[0]) with r the
  /// square root of the discriminant, except where that subtraction cancels
  /// badly (r and |coeffs[1]| within a factor 9/7 of each other, where it
  /// would magnify the rounding of r more than eightfold): that root
  /// comes from the product of the roots, coeffs[2] / (coeffs[0] * other),
  /// so (x - 1e-8)(x - 1e8) gives both roots to full precision. Overflow and
  /// underflow are avoided as in the scalar form (also when 1 / (2 coeffs[0])
  /// would leave the range). Pure.
  static int SolveQuadratic(double* coeffs, double* roots, int* multiplicities);

  /// The scalar SolveQuadratic with its results in a thread-local record of
  /// four doubles: count, x1, x2, status (x1 and x2 read 0 when unwritten).
  /// Same ownership and threading rules as the record of SolveLinear.
  static double* SolveQuadratic(double a, double b, double c);

  /// Roots of a*x^3 + b*x^2 + c*x + d by Cardano's formulas, in trigonometric
  /// form when all three roots are real. Returns the number of distinct real
  /// roots (1 to 3, unsorted, the distinct ones first), or -3 with *x1 the real
  /// root and *x2 +- i*(*x3) the complex pair (x3 may be negative). a = 0
  /// returns SolveQuadratic(b, c, d, x1, x2, count) with x3 untouched. The
  /// cosine argument of the trigonometric form is clamped to [-1, 1], so
  /// rounding never turns three real roots into NaNs.
  ///
  /// The formulas subtract nearly equal quantities when the roots differ
  /// much in magnitude (Q^3 - R^2, the shift by b / 3a), which can lose a
  /// small root or turn three real roots into one and a pair. So the
  /// formula's roots (the pair too, in complex arithmetic, and a repeated
  /// value as a multiple root, with p' checked as well) are checked against
  /// the coefficients as described above. Where they all pass, they are
  /// returned as the formulas give them. Where one fails, the roots are
  /// refined: the formula's real root of largest magnitude (or the reversed
  /// cubic's, when that one does not converge) is polished by Newton's
  /// method, the cubic deflated by it, the quotient solved without overflow
  /// or cancellation and its roots polished on the cubic; the refined roots
  /// (three real ones ascending, or one and a pair) replace the formula's
  /// when they check out better. The check costs three polynomial
  /// evaluations; a refinement a few dozen. Pure.
  static int SolveCubic(double a, double b, double c, double d, double* x1, double* x2, double* x3, int* count);

  /// The scalar SolveCubic with its results in a thread-local record of five
  /// doubles: count, x1, x2, x3, status (unwritten roots read 0). Same
  /// ownership and threading rules as the record of SolveLinear.
  static double* SolveCubic(double a, double b, double c, double d);

  /// Real roots of the monic cubic x^3 + coeffs[0]*x^2 + coeffs[1]*x + coeffs[2]
  /// with their multiplicities. Every coefficient, discriminant or
  /// intermediate value v with -tolerance <= v <= tolerance counts as zero, so
  /// that nearly multiple roots are reported once with their multiplicity.
  /// roots and multiplicities need room for 3 entries; only the returned
  /// count of them is written. Returns 1, 2 or 3, the number of distinct real
  /// roots written (a real cubic always has one). The three-real-roots case
  /// and a refinement give them in descending order; the path for a zero
  /// root gives 0 first. The arccosine argument of the three-real-roots case
  /// is clamped to [-1, 1]. NaN coefficients give NaN roots.
  ///
  /// The formula's result is checked: every simple root against the
  /// rounding bound of p (see the closed forms above), a multiple root also
  /// with p', p''/2 vanishing at it within their bounds or within the
  /// tolerance (a merge the tolerance explains stands; one that rounding
  /// produced, such as an exactly zero discriminant of distinct roots, does
  /// not), no simple root twice, and, where one real root is reported, the
  /// cubic's complex pair. Where the check fails (roots spread over many
  /// magnitudes, such as 1e-9, 1 and 1e9, where the formula alone gives 1e9,
  /// 0.5 and 0.5), the roots are refined as in SolveCubic, merged within the
  /// tolerance, and a complex pair whose real part passes the check of a
  /// double root is reported as that double root. So simple roots have the
  /// accuracy promised above. The tolerance is absolute: roots whose
  /// coefficients fall within it (|roots| below about tolerance^(1/k) in a
  /// coefficient that is a product of k of them) are merged or taken for 0
  /// as documented; use a tolerance below the smallest coefficient to keep.
  /// tolerance must be >= 0: with a negative or NaN one no value counts as
  /// zero and the sign tests of the discriminant no longer exclude each other
  /// (a negative discriminant can reach the square root), so roots may come
  /// out NaN. Pure and re-entrant.
  static int TartagliaCardanSolve(double* coeffs, double* roots, int* multiplicities, double tolerance);

  /// Real roots of the monic quartic
  /// x^4 + coeffs[0]*x^3 + coeffs[1]*x^2 + coeffs[2]*x + coeffs[3] with their
  /// multiplicities, through the depressed quartic and a resolvent cubic;
  /// values v with -tolerance <= v <= tolerance count as zero. roots and
  /// multiplicities need room for 4 entries, all of which serve as working
  /// storage: entries between the returned count and 4 may have been written
  /// (merged or dropped roots). Returns 0 to 4, or -1 when tolerance is
  /// negative or NaN (no zero test could then hold, and the sign tests of the
  /// discriminants would exclude nothing): then nothing is written. The roots
  /// are ascending on the resolvent path and after a refinement; the paths
  /// for a zero root or an even quartic return them unsorted (a zero root
  /// last). On the resolvent path two roots within the tolerance of each
  /// other (a double root that the two quadratic factors each give, a
  /// rounding apart) are one root whose multiplicity is the sum, at their
  /// mean. Complex roots are not reported, and no root is ever reported that
  /// is not finite: when the resolvent solve yields no positive root although
  /// the cubic term of the depressed quartic is non-zero, the positive
  /// resolvent root (which then always exists) is found by bisection; roots
  /// that overflow, or that come from NaN input, are dropped.
  ///
  /// The result is checked as TartagliaCardanSolve's (simple roots against
  /// the rounding bound of the quartic, multiple ones with their derivatives
  /// or within the tolerance), and so are the complex pairs of quadratic
  /// factors without real roots on the resolvent path: a pair that does not
  /// polish onto a complex root of the quartic means real roots were lost.
  /// Where the check fails (roots 1.23e-4 to 1.23e5, x^4 - 2(10x - 1)^2), the
  /// formula's largest root, or the reversed quartic's when that one does not
  /// converge, is polished by Newton's method, the quartic deflated by it,
  /// the cubic quotient solved by TartagliaCardanSolve and its roots polished
  /// on the quartic; these replace the formula's when they check out better.
  /// Well-conditioned roots then carry a few eps times their condition
  /// (1e-10 relative and better on the cases above). A real pair closer than
  /// the rounded coefficients resolve may come back as a double root, two
  /// roots or none (the pair's coefficients could be those of a complex
  /// pair). Pure and re-entrant.
  static int FerrariSolve(double* coeffs, double* roots, int* multiplicities, double tolerance);

  /// Real roots of coeffs[0]*x^degree + ... + coeffs[degree] by Lin-Bairstow
  /// iteration: quadratic factors x^2 + r*x + s are extracted one by one by
  /// Newton steps on (r, s) until |dr| + |ds| <= tolerance, each factor and the
  /// last linear or quadratic remainder is solved in closed form, and the
  /// real roots are written to roots (room for `degree` entries) unsorted, a
  /// double root twice. Returns their number, or -1 when the roots cannot be
  /// confirmed (below). Each quadratic factor is solved by the textbook
  /// formula (-r -+ sqrt(r^2 - 4s)) / 2 (by powers of two rescaled when r^2 or
  /// 4s overflows, the smaller root then from the product s).
  ///
  /// Every root is checked against the polynomial as given, whose sign at a
  /// point counts when |p| exceeds a rigorous bound on the rounding error of
  /// evaluating it: a root where |p| is within 16 such bounds is kept bit for
  /// bit (it is within a few perturbation radii, 2n u sum |c_i| |x|^i /
  /// |p'(x)|, of a zero); any other is bisected to within the bound between
  /// points of opposite sign found near it; a factor's real pair around which
  /// p keeps one certified sign is a complex pair and is not written (the
  /// textbook formula cancels in r^2 - 4s); a complex pair close to the axis
  /// across which p changes sign on both sides is written as two real roots.
  /// When a root is not confirmed that way (the factors are not those of p:
  /// an iteration that had to relax its tolerance, or a deflation through such
  /// a factor), all zeros are refined at once by the Aberth-Ehrlich iteration
  /// from the factors' zeros and sorted by the same tests; if a root is still
  /// not confirmed (or lies beyond the range of doubles) the call returns -1,
  /// and roots then holds nothing meaningful. Left undecided, as double precision leaves them: a pair at
  /// whose midpoint |p| is within its rounding bound (a near-double root may
  /// come out as two real roots or none), and clusters of multiple roots,
  /// which give a number of real roots between the least and the most their
  /// rounding allows (or -1).
  ///
  /// A factor iteration that has not converged after 199 steps, or that
  /// overflows, is run once more (at most 400 steps) on the polynomial with its
  /// variable scaled by the power of two near the bound max |c_i|^(1/i) on the
  /// moduli of its zeros: the step cap of 10 and the absolute tolerance then
  /// mean the same for zeros of any size, so (x - 17)(x - 31)(x - 95) or
  /// zeros of size 1e40 converge. Only when that fails too does the iteration
  /// go on, relaxing its tolerance as before.
  ///
  /// coeffs is the working array and is changed in place: on return it holds
  /// the leading coefficient 1.0 (if a factor was extracted), the remainder
  /// and the (r, s) pairs of the factors (not refined by the checks); pass a
  /// copy to keep the polynomial. tolerance is relaxed fourfold after every
  /// 200th iteration of a factor and the caller finds the relaxed value in its
  /// variable. A tolerance of 1 or more runs no iteration: the factor is then
  /// x^2 (r = s = 0), the polynomial is deflated by it and the roots of these
  /// factors are handed back unchecked. Returns 0 and changes nothing when
  /// degree < 1, when |coeffs[0]| < 2.2250738585072014e-307, when tolerance is
  /// not positive (rounded steps may never reach a zero tolerance, and relaxing
  /// it fourfold keeps it zero; a negative or NaN one even less), so that the
  /// call always ends, or when a coefficient is NaN or infinite. An iteration
  /// that overflows on finite coefficients and whose rescaled run fails too
  /// returns -1 with coeffs partly deflated.
  ///
  /// Cost: allocates O(degree) working storage; each factor step costs about
  /// 4 * degree operations; the checks one evaluation per root when the roots
  /// are confirmed at once, the Aberth refinement up to 200 sweeps of
  /// degree^2 complex operations when they are not.
  ///
  /// Random restarts draw values 0 ... 32767 from the standard rand(), which
  /// is neither seeded nor reset here: results depend on other users of
  /// rand() in the process, and concurrent calls interleave its sequence.
  static int LinBairstowSolve(double* coeffs, int degree, double* roots, double& tolerance);

  // ---- sequences, bisection isolation, root filtering ----

  // Bisection isolation of the distinct real roots in an interval.
  //
  // The roots are counted with a Sturm sequence (SturmBisectionSolve) or a
  // Sturm-Habicht sequence (HabichtBisectionSolve) of the polynomial
  // coeffs[0]*x^degree + ... + coeffs[degree], each root is isolated in its
  // own subinterval by bisection on sign-variation counts and refined, and the
  // roots are written to roots in ascending order, each once whatever its
  // multiplicity. Each root is reported as the upper end of a final
  // subinterval no wider than tolerance (unless bisection runs out of
  // representable midpoints). A root at x = 0 of any multiplicity is divided
  // out first and reported as the last entry, whether or not 0 lies in the
  // interval; other roots closer to 0 than 2 * tolerance are merged into it,
  // except when there is only one other root, which is then kept next to it.
  // The remainders of the sequence treat a coefficient as zero by
  // the relative test of DivisionTolerance, read at the start of the call.
  //
  // interval: {lower, upper}, read only. endFlags: bit value 1 counts a root
  // lying on the lower bound, bit value 2 one lying on the upper bound (0:
  // both open; other bits ignored). squareFree: when the sequence shows
  // multiple roots, the polynomial is first divided by its common factor with
  // its derivative and the quotient is solved, which gives multiple roots to
  // the full tolerance.
  //
  // roots needs room for `degree` entries (at least one); it also serves as
  // working storage during the call. Returns the number of roots written; 0
  // when the interval holds none (roots[0] is then set to 0); -1 with roots
  // untouched for invalid input: degree < 1, tolerance not > 0 (NaN
  // included), |coeffs[0]| < 2.2250738585072014e-307, any coefficient NaN or
  // infinite, a bound NaN or infinite, or interval[0] + tolerance >
  // interval[1]. coeffs is read only, the degree being checked before any
  // coefficient is read.
  //
  // The polynomial is scaled by a power of two (exact) before its sequence is
  // built, so p and 2^k * p give the same roots. When a bound is itself a
  // root, it is moved past the root (outward when its flag is set, inward
  // otherwise) by a window widened in steps; if that window cannot be made
  // valid within 2n + 64 steps (n the degree once the factors x are divided
  // out), the solve goes on as if the bound were not a root. Every loop of
  // the solve is bounded: an isolation step that leaves its subinterval
  // unchanged twice in a row finishes that subinterval.
  //
  // Checks against p. The counts are taken in floating point, and the zero
  // test of DivisionTolerance (or plain rounding, when roots or coefficients
  // span many magnitudes) can cut the chain or bend its signs, so that they
  // miss roots or show roots that are not there. Every solve therefore checks
  // its roots against p itself, evaluated with the bound of its rounding
  // error: with S(x) = sum |c_j| |x|^j, the sign of p at x is decided where
  // |p(x)| > 2n * 2^-52 * S(x), and p is numerically zero at x where
  // |p(x)| <= (2n * 2^-52 + DivisionTolerance) * S(x) (a relative change of
  // the coefficients by DivisionTolerance could make it vanish). A root is
  // borne out by p when p changes sign on its final subinterval or is
  // numerically zero there; the decided signs beside the roots must agree
  // across every stretch the counts call root-free. Where they do not, where
  // the chain was cut by the zero test (any multiple root, or an exact gap
  // such as x^4 - 1), or where the root moduli spread over more than 2^52
  // (Fujiwara's bounds, read from the coefficients' exponents), the sequence
  // is rebuilt with DivisionTolerance 1e-12, 1e-15 and 0 (those below the
  // configured value), then with the other family and 0; roots spread beyond
  // 2^52 are also sought on p over its whole root bound (large roots outside
  // the interval are found and divided out) and on p deflated by the roots
  // found. A root any of these adds is kept only where p has decided signs of
  // opposite sign around it, outside the stretch where p is numerically zero
  // around a root already kept, and is refined by bisection on the signs of
  // p to the tolerance. Where the bound S(x) overflows, the checks take the
  // sign of p from the reversed polynomial at 1/x. (The counts need no such
  // care: with finite coefficients an overflowing Horner value keeps its
  // sign. A sequence whose own coefficients overflow, as the Habicht one of
  // x^2 + 1e200 x + 1 does, fails the checks and is replaced by the other
  // family.)
  //
  // What the solve promises, and what it does not:
  //  - No root is reported where p is decidedly non-zero: each reported root
  //    r (the zero root aside) has p numerically zero at r, or p changes sign
  //    on its final subinterval or on [r - tolerance, r]. (So x^2 + x + 1e308
  //    gives no root, and a polynomial bounded away from zero none.)
  //  - Simple roots whose neighbours lie farther away than the stretch in
  //    which p is numerically zero are found; a miss that leaves an odd
  //    number of roots in a stretch shows as a sign of p the counts do not
  //    explain and is recovered. Two roots missed inside one stretch where p
  //    shows the same sign at both ends leave no trace in the signs: they are
  //    recovered when the chain was cut by the zero test or the spread rule
  //    applies, which covers every such case in the test tables; beyond them,
  //    the solve promises nothing for such a pair.
  //  - Roots closer together than DivisionTolerance resolves come back merged
  //    as one root: their counts merge them and p is numerically zero between
  //    them, so no rebuild separates them (1 and 1 + 1e-4 at 1e-8; in the
  //    test tables the pairs of the Mignotte polynomials x^n - 2(10x - 1)^2
  //    for n = 8, 10, 12 and x^6 - 2(100x - 1)^2, about 1e-5 apart at 1/a,
  //    and the pairs 1 -+ 1e-6 and 1 -+ 1e-7). A smaller DivisionTolerance
  //    (1e-15) separates them. Likewise a polynomial within DivisionTolerance
  //    of one with a multiple root may report that root.
  //  - Multiple roots and near-real complex pairs are decided only as far as
  //    the rounded coefficients decide them: rounding can turn a double root
  //    into a complex pair (not reported) or two close roots, and a root of
  //    even multiplicity under a coarse tolerance is reported where its
  //    counts place it. Distinct roots closer together than 2 * tolerance are
  //    reported once.
  //
  // Cost: on the common path the checks add two evaluations of p per root,
  // one of S(x) and a pass over the coefficients' exponents (1 to 4 % of the
  // instructions of a solve on the benchmark's random sets of degree 4 to 10); a solve whose
  // checks fail or whose chain was cut (every polynomial with a pair merged
  // by DivisionTolerance: about 45 % more on the benchmark's tight pairs)
  // builds up to four more sequences, and the spread ones also solve p on
  // its root bound and the deflated polynomials (recursively, each of lower
  // degree).
  //
  // squareFree uses the quotient only when its coefficients are finite and
  // its leading and constant coefficients are clear of underflow (badly scaled
  // input can overflow the division, or underflow a constant term into a
  // spurious zero root); otherwise the polynomial itself is solved. Its roots
  // near zero are merged into the zero root as on the direct path, and each
  // is then checked against the polynomial itself as above.
  //
  // All working memory is allocated per call and released before returning;
  // re-entrant, apart from reading DivisionTolerance without synchronisation.
  static int SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance);
  static int SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance,
                                 int endFlags);
  static int SturmBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance,
                                 int endFlags, bool squareFree);
  static int HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance);
  static int HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance,
                                   int endFlags);
  static int HabichtBisectionSolve(double* coeffs, int degree, double* interval, double* roots, double tolerance,
                                   int endFlags, bool squareFree);

  /// Cleans a list of candidate real roots of coeffs[0]*x^degree + ... +
  /// coeffs[degree] in place: sorts roots[0 ... rootCount - 1] ascending,
  /// drops every candidate that lies less than tolerance above the previous
  /// kept one, and drops every candidate r for which the Budan-Fourier count
  /// proves that the polynomial has no root in (r - tolerance, r]. Candidates
  /// with |r| < tolerance are always kept (the test polynomial has its
  /// factors x divided out). Returns the number kept, the first entries of
  /// roots in ascending order; the entries beyond it hold no meaning.
  /// rootCount <= 0 returns 0 with roots untouched; degree < 0 reads no
  /// coefficient and acts as the zero polynomial (every candidate at least
  /// tolerance away from 0 is dropped). coeffs is read only. Allocates its
  /// derivative table per call; re-entrant.
  ///
  /// The counts are taken in floating point: a window narrower than the
  /// rounding error of p near a root (about degree * 2^-52 * sum |c_j| |r|^j,
  /// divided by |p'(r)|) can show the wrong sign of p at r - tolerance, and a
  /// true root, even one where p evaluates to exactly 0, is then dropped.
  /// Choose tolerance above that bound. NaN candidates sort inconsistently
  /// (every comparison with them says "greater") and are not meaningful.
  static int FilterRoots(double* coeffs, int degree, double* roots, int rootCount, double tolerance);

 protected:
  /// Relative tolerance of polynomial division: a remainder coefficient whose
  /// magnitude does not exceed DivisionTolerance times the larger magnitude of
  /// the two terms subtracted to form it counts as zero. 1e-08 at load. The
  /// bisection solves also read it as the relative size of the band in which
  /// they take p as numerically zero (roots closer together than that band
  /// resolves are merged); the sequences they rebuild with smaller values
  /// never change the setting.
  static double DivisionTolerance;

 private:
  /// qsort comparison of two doubles: -1 when the first is smaller than the
  /// second, +1 otherwise (never 0), so qsort sorts ascending.
  static int CompareAscending(const void* a, const void* b);

  // ---- private helpers: closed forms, monic solvers, Lin-Bairstow ----

  // ---- private helpers: sequences, bisection isolation, root filtering ----

  // The library's own tests inspect the sequence builders directly.
  friend class PolynomialSolversUnivariateInternals;

  // Polynomials are descending coefficient arrays; degree -1 is the zero
  // polynomial. A remainder coefficient a - s (a from the numerator, s the sum
  // of products subtracted from it) counts as zero when |a - s| < 2.2250738585072014e-307
  // or |a - s| <= tolerance * max(|a|, |s|); it is then stored as 0.0.

  // Quotient and remainder of numerator / denominator; returns the remainder
  // degree. quotient needs numeratorDegree - denominatorDegree + 1 values (1
  // when that is below 1), remainder denominatorDegree values (numeratorDegree
  // + 1 when the numerator has the lower degree).
  ORV_NO_EXPORT static int DividePolynomials(double* numerator, int numeratorDegree, double* denominator,
                                             int denominatorDegree, double* quotient, double* remainder,
                                             double tolerance);
  // Writes -rem(numerator, denominator) as denominatorDegree values (the
  // numerator itself when it has the lower degree); returns its degree.
  ORV_NO_EXPORT static int NegatedRemainder(double* numerator, int numeratorDegree, double* denominator,
                                            int denominatorDegree, double* remainder, double tolerance);
  // Stages scale * numerator in output (numeratorDegree + 1 values), then
  // overwrites its front with -rem(staged, denominator) / divisor, the whole
  // remainder rescaled by one power of 2^64 so that its leading coefficient
  // lies in [1e-30, 1e30] when it can; returns the remainder degree.
  ORV_NO_EXPORT static int ScaledNegatedRemainder(double scale, double* numerator, int numeratorDegree,
                                                  double* denominator, int denominatorDegree, double divisor,
                                                  double* output, double tolerance);
  // Sequence builders for p of degree n >= 1 with p[0] != 0: entry 0 is p,
  // entry 1 its derivative, then the negated remainders (Sturm) or the signed
  // subresultants (Sturm-Habicht). coefficients needs SturmStorageSize(n) or
  // HabichtStorageSize(n) doubles, degrees and offsets n + 1 ints each.
  // Return the number of entries.
  ORV_NO_EXPORT static int BuildSturmSequence(double* p, int n, double* coefficients, int* degrees, int* offsets,
                                              double tolerance);
  ORV_NO_EXPORT static int BuildHabichtSequence(double* p, int n, double* coefficients, int* degrees, int* offsets,
                                                double tolerance);
  // Their coefficient storage: src/polysolvers/sequence_storage.h.
  // Sign variations of the sequence at x, zeros skipped. leadingSign (may be
  // null) receives the sign of entry 0 at x: 0 when |value| < 2.2250738585072014e-307.
  ORV_NO_EXPORT static int CountSignVariations(double* coefficients, int* degrees, int* offsets, int count, double x,
                                               int* leadingSign);
  // The common solve behind the six public overloads.
  ORV_NO_EXPORT static int SequenceBisectionSolve(double* coeffs, int degree, double* interval, double* roots,
                                                  double tolerance, int endFlags, bool squareFree, bool useHabicht);
  // Rows r = 1 ... n of p^(r) / r! from row 0 = p (degree n), stored back to
  // back, row r holding n - r + 1 coefficients.
  ORV_NO_EXPORT static void BuildDerivativeTable(double* table, int n);
  // Sign variations of the table's rows evaluated at x; 0 when n < 0.
  ORV_NO_EXPORT static int CountDerivativeSignVariations(double* table, int n, double x);
};

#endif  // ORV_POLYNOMIAL_SOLVERS_H
