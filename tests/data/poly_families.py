#!/usr/bin/env python3
"""Generates poly_families.inc: the hard polynomial families with the truth for
the coefficients the solvers actually see.

Each case is defined exactly (its roots, or a coefficient formula), multiplied
out in high precision and rounded once to double. The roots written to the
table are the roots of those *rounded* coefficients, computed with mpmath at
120 significant digits (companion eigenvalues, then Newton polishing), so the
table is the truth for the double input and not for the ideal polynomial.

For every root r the table gives the radius of the disk in which a relative
perturbation of each coefficient by at most 2n u (u = 2^-53, n the degree)
can move it, to first order:

    radius(r) = 2 n u * sum_j |c_j| |r|^j / |p'(r)|,

which is also the width of the rounding-error band of Horner's rule around r.
Roots whose disks overlap (conjugates included) form a cluster. A cluster of
one real root is a simple, isolated real root: real perturbations keep it real,
so its existence is decided in double precision. A cluster of complex roots
whose disks stay clear of the real axis is decided to hold no real root. Any
other cluster (multiple roots, close pairs, near-real complex pairs) is
undecided: the rounded coefficients do not determine how many real roots it
holds; the table gives the least and most it can hold.

Run with mpmath installed; it rewrites poly_families.inc beside itself and
reruns to the same file:

    python3 tests/data/poly_families.py
"""

import math
import os
import random
import sys

import mpmath
from mpmath import mp, mpf, mpc

from mp_poly import balance, derivative, horner, polish

mp.dps = 120
U = mpf(2) ** -53


# ---------------------------------------------------------------- polynomials

def mul(a, b):
    out = [mpf(0)] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            out[i + j] += x * y
    return out


def from_roots(real=(), pairs=(), lead=1, mult=None):
    """Descending coefficients of lead * prod (x - r) * prod (x^2 - 2 Re z x + |z|^2)."""
    p = [mpf(lead)]
    for r in real:
        p = mul(p, [mpf(1), -mpf(r)])
    for z in pairs:
        z = mpc(z)
        p = mul(p, [mpf(1), -2 * z.real, z.real ** 2 + z.imag ** 2])
    return p


def chebyshev_t(n):
    # T0 = 1, T1 = x, T_{k+1} = 2x T_k - T_{k-1}, ascending coefficients.
    a, b = [mpf(1)], [mpf(0), mpf(1)]
    if n == 0:
        return [mpf(1)]
    for _ in range(n - 1):
        nxt = [mpf(0)] + [2 * v for v in b]
        for i, v in enumerate(a):
            nxt[i] -= v
        a, b = b, nxt
    return list(reversed(b))


def legendre_p(n):
    # (k+1) P_{k+1} = (2k+1) x P_k - k P_{k-1}, ascending coefficients.
    a, b = [mpf(1)], [mpf(0), mpf(1)]
    if n == 0:
        return [mpf(1)]
    for k in range(1, n):
        nxt = [mpf(0)] + [(2 * k + 1) * v for v in b]
        for i, v in enumerate(a):
            nxt[i] -= k * v
        nxt = [v / (k + 1) for v in nxt]
        a, b = b, nxt
    return list(reversed(b))


def mignotte(n, a):
    # x^n - 2 (a x - 1)^2
    c = [mpf(0)] * (n + 1)
    c[0] = mpf(1)
    sq = [-2 * mpf(a) ** 2, 4 * mpf(a), mpf(-2)]
    for i, v in enumerate(sq):
        c[n - 2 + i] += v
    return c


def kameny(cc):
    # (c^2 x^2 - 3)^2 + c^2 x^9
    cc = mpf(cc)
    c = [mpf(0)] * 10
    c[0] = cc ** 2
    c[5] += cc ** 4
    c[7] += -6 * cc ** 2
    c[9] += 9
    return c


# ---------------------------------------------------------------- truth

def to_double(x):
    return float(x)


def roots_of(c):
    """All complex roots of the descending coefficients c (c[0] != 0).

    The eigenvalues are found to about mp.dps digits relative to the largest
    root, so small roots next to huge ones (tiny leading coefficients, 10^+-k
    spreads) need extra digits in proportion to the coefficients' spread;
    Vieta's first and last relations then check that no root was lost to a
    neighbour during polishing."""
    nz = [abs(v) for v in c if v != 0]
    spread = int(mpmath.log10(max(nz) / min(nz))) + 1
    with mp.workdps(mp.dps + 2 * spread):
        out = roots_unchecked([mpf(v) for v in c])
        n = len(c) - 1
        tol = mpf(10) ** -8  # a lost root shows as an O(1) relative error
        total = sum(out)
        assert abs(total + c[1] / c[0]) <= tol * (sum(abs(z) for z in out) + 1), "lost root (sum)"
        if c[-1] != 0:
            prod = mpf(1)
            for z in out:
                prod *= z
            want = (-1) ** n * c[-1] / c[0]
            assert abs(prod - want) <= tol * abs(want), "lost root (product)"
    return [mpc(+z.real, +z.imag) for z in out]


def roots_unchecked(c):
    n = len(c) - 1
    monic = [v / c[0] for v in c]
    m = mpmath.matrix(n, n)
    for j in range(n):
        m[0, j] = -monic[j + 1]
    for i in range(1, n):
        m[i, i - 1] = 1
    balance(m)
    ev = [mpc(z) for z in mpmath.eig(m, left=False, right=False)]
    dc = derivative(c)
    # The roots of a real polynomial are real or come in conjugate pairs; the
    # eigenvalues of a multiple root scatter and are not quite symmetric, so
    # keep the pairs' upper halves, the rest (those nearest the axis) real,
    # polish those, and mirror the pairs.
    tiny = mpf(10) ** (-(mp.dps - 20))
    uppers = sorted([z for z in ev if z.imag > tiny * abs(z)], key=lambda z: -z.imag)
    lowers = [z for z in ev if z.imag < -tiny * abs(z)]
    pairs, used = [], set()
    for u in uppers:
        best = None
        for i, l in enumerate(lowers):
            if i not in used and (best is None or abs(l.conjugate() - u) < abs(lowers[best].conjugate() - u)):
                best = i
        if best is not None and abs(lowers[best].conjugate() - u) < u.imag:
            used.add(best)
            pairs.append(u)
    paired = set(id(u) for u in pairs)
    reals = [mpf(z.real) for z in ev if id(z) not in paired and not (z in lowers and
             lowers.index(z) in used)]
    assert len(reals) + 2 * len(pairs) == n
    out = [mpc(polish(c, dc, r, 60).real, 0) for r in reals]
    for z in pairs:
        z = polish(c, dc, z, 60)
        out.append(mpc(z.real, abs(z.imag)))
        out.append(mpc(z.real, -abs(z.imag)))
    return out


def analyse(c):
    """Roots of c with radii and clusters; returns a list of dicts, sorted."""
    n = len(c) - 1
    dc = derivative(c)
    absc = [abs(v) for v in c]
    roots = roots_of(c)
    info = []
    for z in roots:
        s = horner(absc, abs(z))
        d = abs(horner(dc, z))
        radius = mpf("inf") if d == 0 else 2 * n * U * s / d
        info.append({"z": z, "radius": radius, "s": s, "d": d})
    # Clusters: connected components of overlapping disks (conjugate symmetric
    # because the roots are).
    k = len(info)
    parent = list(range(k))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    for i in range(k):
        for j in range(i + 1, k):
            if abs(info[i]["z"] - info[j]["z"]) <= info[i]["radius"] + info[j]["radius"]:
                parent[find(i)] = find(j)
    groups = {}
    for i in range(k):
        groups.setdefault(find(i), []).append(i)
    clusters = []
    for members in groups.values():
        zs = [info[i]["z"] for i in members]
        nreal = sum(1 for z in zs if z.imag == 0)
        touches_axis = any(abs(info[i]["z"].imag) <= info[i]["radius"] for i in members)
        if len(members) == 1 and nreal == 1:
            lo_count, hi_count = 1, 1
        elif nreal == 0 and not touches_axis:
            lo_count, hi_count = 0, 0
        else:
            m = len(members)
            lo_count, hi_count = m % 2, m
        lo = min(info[i]["z"].real - info[i]["radius"] for i in members)
        hi = max(info[i]["z"].real + info[i]["radius"] for i in members)
        clusters.append({"members": members, "min": lo_count, "max": hi_count,
                         "lo": lo, "hi": hi})
    clusters.sort(key=lambda cl: (min(info[i]["z"].real for i in cl["members"])))
    for ci, cl in enumerate(clusters):
        for i in cl["members"]:
            info[i]["cluster"] = ci
    return info, clusters


# ---------------------------------------------------------------- cases

CASES = []


def case(label, family, coeffs, exact=None):
    """exact: the constructed real roots with multiplicities, [(root, mult)]."""
    CASES.append({"label": label, "family": family, "coeffs": coeffs, "exact": exact or []})


def constructed(label, family, real=(), pairs=(), lead=1):
    mults = {}
    for r in real:
        key = mpf(r)
        mults[key] = mults.get(key, 0) + 1
    exact = sorted(mults.items())
    case(label, family, from_roots(real, pairs, lead), exact)


# Quadratics and cubics (closed forms).
case("x^2 + 1e200 x + 1", "wide", [mpf(1), mpf("1e200"), mpf(1)])
constructed("(x - 1e-8)(x - 1e8)", "spread", ["1e-8", "1e8"])
constructed("(x - 1)(x + 1)", "simple", [1, -1])
constructed("(x - 3)^2", "cluster", [3, 3])
case("x^2 + x + 1e308 (complex)", "complex", [mpf(1), mpf(1), mpf("1e308")])
case("x^2 + 1 (complex)", "complex", [mpf(1), mpf(0), mpf(1)])
constructed("(x - 1e6)(x - 1)(x - 1e-6)", "spread", ["1e6", 1, "1e-6"])
constructed("(x - 1e-9)(x - 1)(x - 1e9)", "spread", ["1e-9", 1, "1e9"])
constructed("(x - 1)(x - 1e-10)(x + 1e-10)", "spread", [1, "1e-10", "-1e-10"])
constructed("(x - 1)(x - 2)(x - 3)", "simple", [1, 2, 3])
constructed("(x - 1)^3", "cluster", [1, 1, 1])
constructed("(x - 1)^2 (x + 2)", "cluster", [1, 1, -2])
constructed("(x - 2)(x^2 + 1)", "complex", [2], [mpc(0, 1)])
constructed("(x - 1e-3)(x - 1e3)(x - 1e5)", "spread", ["1e-3", "1e3", "1e5"])

# Quartics.
constructed("roots 1.23e-4, 0.123, 123, 1.23e5", "spread", ["1.23e-4", "0.123", "123", "1.23e5"])
case("x^4 - 2 (10x - 1)^2 (Mignotte n=4 a=10)", "mignotte", mignotte(4, 10))
constructed("(x - 1)(x - 2)(x - 3)(x - 4)", "wilkinson", [1, 2, 3, 4])
constructed("(x - 1)^2 (x - 2)^2", "cluster", [1, 1, 2, 2])
constructed("(x - 1)^4", "cluster", [1, 1, 1, 1])
constructed("(x^2 + 1)(x^2 + 4)", "complex", [], [mpc(0, 1), mpc(0, 2)])
constructed("(x - 1e-5)(x + 1e-5)(x - 1e5)(x + 1e5)", "spread", ["1e-5", "-1e-5", "1e5", "-1e5"])
constructed("(x - (1 - 1e-4))(x - (1 + 1e-4))(x + 1)(x + 2)", "near-double",
            [1 - mpf("1e-4"), 1 + mpf("1e-4"), -1, -2])

# Wilkinson and scaled Wilkinson.
for n in (5, 8, 10, 15, 20):
    constructed("Wilkinson %d: roots 1..%d" % (n, n), "wilkinson", list(range(1, n + 1)))
for n in (10, 20):
    constructed("Wilkinson %d scaled to [0, 1]: roots k/%d" % (n, n), "wilkinson-scaled",
                [mpf(k) / n for k in range(1, n + 1)])
for n, s in ((8, "1.37e9"), (10, "1.37e-9"), (6, "1e40"), (6, "1e-40")):
    constructed("Wilkinson %d scaled by %s" % (n, s), "wilkinson-scaled",
                [k * mpf(s) for k in range(1, n + 1)])

# Chebyshev and Legendre.
for n in (2, 3, 4, 5, 8, 10, 16, 20, 25, 30):
    exact = [(mpmath.cos((2 * k - 1) * mp.pi / (2 * n)), 1) for k in range(1, n + 1)]
    case("Chebyshev T%d" % n, "chebyshev", chebyshev_t(n), sorted(exact))
for n in (3, 4, 5, 8, 10, 16, 20):
    case("Legendre P%d" % n, "legendre", legendre_p(n))

# Mignotte x^n - 2 (a x - 1)^2: a pair 2 a^(-n/2-1)/sqrt(2) apart at 1/a.
for n, a in ((4, 10), (5, 10), (6, 4), (6, 10), (8, 10), (10, 10), (12, 10), (20, 10), (6, 100)):
    case("Mignotte x^%d - 2(%dx - 1)^2" % (n, a), "mignotte", mignotte(n, a))

# Clusters (x - 1)^k q.
for k in (2, 3, 4, 5, 8):
    constructed("(x - 1)^%d (x + 2)(x - 3)" % k, "cluster", [1] * k + [-2, 3])
    constructed("(x - 1)^%d (x^2 + 1)" % k, "cluster", [1] * k, [mpc(0, 1)])
constructed("(x - 0.5)^3 (x - 0.25)^2 (x + 1)", "cluster", ["0.5"] * 3 + ["0.25"] * 2 + [-1])

# Roots spread over many magnitudes.
for k in (2, 3, 4):
    constructed("roots 10^-%d ... 10^%d" % (k, k), "spread", [mpf(10) ** e for e in range(-k, k + 1)])
constructed("roots 1e-20, 1, 1e20", "spread", ["1e-20", 1, "1e20"])
constructed("roots 1e-20, 1e20", "spread", ["1e-20", "1e20"])
constructed("roots -1e-9, 1e-9, 1, 1e9", "spread", ["-1e-9", "1e-9", 1, "1e9"])
constructed("roots 2^-40, 1, 2^40, -3", "spread", [mpf(2) ** -40, 1, mpf(2) ** 40, -3])

# Tiny leading coefficients: (eps x + 1)(x - 1)(x - 2)(x - 3), a root at -1/eps.
for e in ("1e-8", "1e-16", "1e-30", "1e-100", "1e-200", "1e-300"):
    p = mul([mpf(e), mpf(1)], from_roots([1, 2, 3]))
    case("(%s x + 1)(x - 1)(x - 2)(x - 3)" % e, "tiny-lead", p,
         [(-1 / mpf(e), 1), (mpf(1), 1), (mpf(2), 1), (mpf(3), 1)])
case("(x - 0.1)(x + 0.9)x(x - 0.9) + 1e-14 x^5", "tiny-lead",
     [mpf("1e-14")] + from_roots(["0.1", "-0.9", 0, "0.9"]))

# Near-double pairs 1 +- 10^-k.
for k in (2, 4, 6, 7, 8, 10):
    d = mpf(10) ** -k
    constructed("(x - (1 - 1e-%d))(x - (1 + 1e-%d))(x - 3)" % (k, k), "near-double", [1 - d, 1 + d, 3])
for k in (3, 6):
    d = mpf(10) ** -k
    constructed("pairs 1 +- 1e-%d, -2 +- 1e-%d, 5" % (k, k), "near-double", [1 - d, 1 + d, -2 - d, -2 + d, 5])

# Complex-only polynomials.
constructed("(x^2 + 1)(x^2 + 2x + 5)(x^2 - 2x + 10)", "complex", [],
            [mpc(0, 1), mpc(-1, 2), mpc(1, 3)])
for n in (4, 6, 8, 10):
    c = [mpf(0)] * (n + 1)
    c[0], c[n] = mpf(1), mpf(1)
    case("x^%d + 1" % n, "complex", c)
constructed("prod (x^2 - 2x cos + 9) over 5 pairs (no real root, |p| >= 81 on [-2, 2])", "complex", [],
            [3 * mpmath.expj(mp.pi * (2 * k + 1) / 11) for k in range(5)])
constructed("(x - (0.5 + 1e-4 i))(conj): complex pair near the axis, with x - 2", "complex",
            [2], [mpc("0.5", "1e-4")])

# Kameny-type.
for cc in (10, 100, 1000):
    case("Kameny (c^2 x^2 - 3)^2 + c^2 x^9, c = %d" % cc, "kameny", kameny(cc))

# Random roots by construction (fixed seed).
rng = random.Random(20261231)
for idx in range(24):
    n = rng.choice([3, 4, 5, 6, 7, 8, 10, 12, 16, 20])
    npairs = rng.randint(0, n // 2)
    nreal = n - 2 * npairs
    real = [mpf(rng.uniform(-10, 10)) for _ in range(nreal)]
    pairs = [mpc(rng.uniform(-10, 10), rng.uniform(0.1, 10)) for _ in range(npairs)]
    lead = mpf(rng.choice([1, -3, 0.5, 1e3, 1e-3]))
    constructed("random %d: degree %d, %d real roots" % (idx, n, nreal), "random", real, pairs, lead)

# Closed forms of degree 3 and 4: pairs near the axis that the rounded
# coefficients decide (complex, or two real roots), next to roots of other sizes.
constructed("(x - 1e6)(x - (1 + 1e-3 i))(conj)", "complex", ["1e6"], [mpc(1, "1e-3")])
constructed("(x - (0.5 + 1e-4 i))(conj)(x^2 + 1)", "complex", [], [mpc("0.5", "1e-4"), mpc(0, 1)])
constructed("(x - (1 - 1e-6))(x - (1 + 1e-6))(x^2 + 1)", "near-double",
            [1 - mpf("1e-6"), 1 + mpf("1e-6")], [mpc(0, 1)])
constructed("(x - 1e-7)(x - 1)(x - 1e7)(x + 3)", "spread", ["1e-7", 1, "1e7", -3])
constructed("3 (x - 1e-150)(x - 1e150)", "wide", ["1e-150", "1e150"], lead=3)


# ---------------------------------------------------------------- output

def lit(x):
    f = float(x)
    if math.isinf(f):
        inf = "std::numeric_limits<double>::infinity()"
        return inf if f > 0 else "-" + inf
    return repr(f) if f == 0 else f.hex()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = []
    out.append("// Generated by tests/data/poly_families.py (mpmath %s, %d digits); do not edit." %
               (mpmath.__version__, mp.dps))
    out.append("// coefficients: the doubles the solvers see, descending powers.")
    out.append("// roots: every complex root of those rounded coefficients (real ones ascending first,")
    out.append("// then the upper halves of the complex pairs), each with its perturbation radius and")
    out.append("// cluster; clusters give the least and most real roots they can hold.")
    out.append("// exact: the constructed real roots and multiplicities of the unrounded polynomial.")
    names = []
    for idx, cs in enumerate(CASES):
        c = cs["coeffs"]
        while c and c[0] == 0:
            c = c[1:]
        rounded = [mpf(float(v)) for v in c]
        assert all(mpmath.isfinite(v) for v in rounded), cs["label"]
        print(cs["label"], file=sys.stderr, flush=True)
        info, clusters = analyse(rounded)
        real = sorted([r for r in info if r["z"].imag == 0], key=lambda r: r["z"].real)
        cplx = sorted([r for r in info if r["z"].imag > 0], key=lambda r: (r["z"].real, r["z"].imag))
        name = "kCase%d" % idx
        names.append(name)
        out.append("")
        out.append("// %s" % cs["label"])
        out.append("inline constexpr double %sCoeffs[] = {%s};" %
                   (name, ", ".join(lit(v) for v in rounded)))
        rows = []
        for r in real + cplx:
            rows.append("{%s, %s, %s, %d}" % (lit(r["z"].real), lit(r["z"].imag), lit(r["radius"]),
                                              r["cluster"]))
        out.append("inline constexpr FamilyRoot %sRoots[] = {%s};" % (name, ", ".join(rows)))
        crow = ["{%d, %d, %s, %s}" % (cl["min"], cl["max"], lit(cl["lo"]), lit(cl["hi"]))
                for cl in clusters]
        out.append("inline constexpr FamilyCluster %sClusters[] = {%s};" % (name, ", ".join(crow)))
        ex = cs["exact"]
        if ex:
            out.append("inline constexpr FamilyExact %sExact[] = {%s};" %
                       (name, ", ".join("{%s, %d}" % (lit(r), m) for r, m in ex)))
        out.append(("inline constexpr FamilyCase %sCase = {\"%s\", \"%s\", %d, %sCoeffs, %sRoots, %d, %d, "
                    "%sClusters, %d, %s, %d};") %
                   (name, cs["label"], cs["family"], len(rounded) - 1, name, name, len(real), len(cplx),
                    name, len(clusters), (name + "Exact") if ex else "nullptr", len(ex)))
    out.append("")
    out.append("inline constexpr const FamilyCase* kFamilies[] = {%s};" %
               ", ".join("&" + n + "Case" for n in names))
    with open(os.path.join(here, "poly_families.inc"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
