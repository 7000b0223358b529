#!/usr/bin/env python3
"""Generates bernstein_families.inc: hard cases for the Bernstein-form root
finder with the truth for the coefficients it actually sees.

Each case is defined exactly (its roots, or a formula), multiplied out in the
Bernstein basis of its degree in high precision and rounded once to double.
The roots written to the table are the roots of those *rounded* Bernstein
coefficients, computed with mpmath at 120 significant digits (the exact power
form, companion eigenvalues, Newton polishing, as in poly_families.py), so the
table is the truth for the double input and not for the ideal polynomial.

For every root z the table gives the radius of the disk in which a relative
perturbation of each Bernstein coefficient by at most 2n u (u = 2^-53, n the
degree) can move it, to first order:

    radius(z) = 2 n u * sum_i |c_i| binom(n, i) |z|^i |1 - z|^(n - i) / |f'(z)|,

the width of the rounding-error band of de Casteljau's evaluation around z.
A zero coefficient stays zero under relative perturbations, so an exact zero
at t = 0 (c_0 = 0) or t = 1 (c_n = 0) keeps its place: radius 0.

Roots whose disks overlap form a cluster (as in poly_families.py); the table
keeps the clusters that come within their radii of [0, 1] and gives the least
and most real roots each can hold inside [0, 1] for some such perturbation:
1 and 1 for a simple real root whose disk lies inside [0, 1] (or an exact end
zero, of any multiplicity: it is one value), 0 and m for a cluster of m roots
whose disks straddle an end, m mod 2 and m for any other cluster. Complex
roots clear of the axis, and roots clear of [0, 1], are no cluster of the
table. A count is decided when every cluster's least and most agree.

Run with mpmath installed; it rewrites bernstein_families.inc beside itself
and reruns to the same file:

    python3 tests/data/bernstein_families.py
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

def binom(n, k):
    return mpf(math.comb(n, k))


def bern_mul_linear(c, a0, a1):
    """c (degree m, Bernstein) times the linear a0 (1 - t) + a1 t: degree m + 1."""
    m = len(c) - 1
    out = [mpf(0)] * (m + 2)
    for i in range(m + 1):
        out[i] += c[i] * a0 * binom(m, i) / binom(m + 1, i)
        out[i + 1] += c[i] * a1 * binom(m, i) / binom(m + 1, i + 1)
    return out


def from_roots(roots, lead=1, pairs=()):
    """Bernstein coefficients of lead * prod (t - r) * prod (t^2 - 2 Re z t + |z|^2)."""
    c = [mpf(lead)]
    for r in roots:
        r = mpf(r)
        c = bern_mul_linear(c, -r, 1 - r)  # t - r = -r (1 - t) + (1 - r) t
    for z in pairs:
        z = mpc(z)
        # (t - a)^2 + b^2 = ((t - a) + i b)((t - a) - i b): multiply by both
        # complex linear factors, then drop the (zero) imaginary parts.
        cc = [mpc(v) for v in c]
        for w in (mpc(z.real, z.imag), mpc(z.real, -z.imag)):
            cc = bern_mul_linear(cc, -w, 1 - w)
        c = [v.real for v in cc]
    return c


def from_power(asc):
    """Bernstein coefficients of sum a_k t^k (ascending a): c_i = sum_{k<=i} C(i,k)/C(n,k) a_k."""
    n = len(asc) - 1
    return [sum(binom(i, k) / binom(n, k) * asc[k] for k in range(i + 1)) for i in range(n + 1)]


def to_power(c):
    """Ascending power coefficients: a_k = C(n, k) sum_{i<=k} (-1)^(k-i) C(k, i) c_i (exact here)."""
    n = len(c) - 1
    return [binom(n, k) * sum((-1) ** (k - i) * binom(k, i) * c[i] for i in range(k + 1)) for k in range(n + 1)]


def chebyshev_shifted(n):
    """T_n(2t - 1), ascending power coefficients in t."""
    a, b = [mpf(1)], [mpf(0), mpf(1)]  # T0, T1 in x
    for _ in range(n - 1):
        nxt = [mpf(0)] + [2 * v for v in b]
        for i, v in enumerate(a):
            nxt[i] -= v
        a, b = b, nxt
    tx = b if n >= 1 else [mpf(1)]
    # substitute x = 2t - 1
    out = [mpf(0)] * (len(tx))
    power = [mpf(1)]
    for k, v in enumerate(tx):
        for j, p in enumerate(power):
            out[j] += v * p
        nxt = [mpf(0)] * (len(power) + 1)
        for j, p in enumerate(power):
            nxt[j] -= p
            nxt[j + 1] += 2 * p
        power = nxt
    return out


# ---------------------------------------------------------------- truth

def power_roots(asc):
    """All complex roots of the ascending power coefficients (top coefficient non-zero)."""
    desc = list(reversed(asc))
    n = len(desc) - 1
    if n == 0:
        return []
    if n == 1:
        return [mpc(-desc[1] / desc[0], 0)]
    monic = [v / desc[0] for v in desc]
    m = mpmath.matrix(n, n)
    for j in range(n):
        m[0, j] = -monic[j + 1]
    for i in range(1, n):
        m[i, i - 1] = 1
    balance(m)
    ev = mpmath.eig(m, left=False, right=False)
    dd = derivative(desc)
    out = []
    for z in ev:
        z = polish(desc, dd, mpc(z), 80)
        if abs(z.imag) <= abs(z) * mpf(10) ** (-(mp.dps - 20)):
            z = mpc(z.real, 0)
        out.append(z)
    return out


def bern_eval(c, z):
    n = len(c) - 1
    return sum(c[i] * binom(n, i) * z ** i * (1 - z) ** (n - i) for i in range(n + 1))


def bern_deriv(c, z):
    n = len(c) - 1
    return n * sum((c[i + 1] - c[i]) * binom(n - 1, i) * z ** i * (1 - z) ** (n - 1 - i) for i in range(n))


def analyse(c):
    """Roots of the rounded Bernstein coefficients c with radii and [0, 1] clusters."""
    n = len(c) - 1
    lead0 = 0
    while lead0 <= n and c[lead0] == 0:
        lead0 += 1
    lead1 = 0
    while lead1 <= n and c[n - lead1] == 0:
        lead1 += 1
    assert lead0 <= n, "zero polynomial"
    asc = to_power(c)
    # Exact zeros at 0 (c_0 = ... = 0) and at 1 (c_n = ... = 0) are taken out
    # exactly; the rest by eigenvalues.
    asc = asc[lead0:]
    # divide by (1 - t)^lead1 exactly: synthetic division by (t - 1), ascending
    for _ in range(lead1):
        desc = list(reversed(asc))
        q = [desc[0]]
        for v in desc[1:-1]:
            q.append(v + q[-1])
        assert abs(desc[-1] + q[-1]) <= mpf(10) ** (-(mp.dps - 30)) * max(abs(v) for v in desc), "not divisible"
        asc = list(reversed(q))
    while len(asc) > 1 and asc[-1] == 0:
        asc = asc[:-1]
    zs = power_roots(asc)
    absc = [abs(v) for v in c]
    info = []
    for z in zs:
        s = sum(absc[i] * binom(n, i) * abs(z) ** i * abs(1 - z) ** (n - i) for i in range(n + 1))
        d = abs(bern_deriv(c, z))
        radius = mpf("inf") if d == 0 else 2 * n * U * s / d
        info.append({"z": z, "radius": radius, "end": False})
    if lead0:
        info.append({"z": mpc(0, 0), "radius": mpf(0), "end": True, "mult": lead0})
    if lead1:
        info.append({"z": mpc(1, 0), "radius": mpf(0), "end": True, "mult": lead1})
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

    def dist_to_segment(z):
        x = min(max(z.real, mpf(0)), mpf(1))
        return abs(z - x)

    clusters = []
    for members in groups.values():
        if not any(dist_to_segment(info[i]["z"]) <= info[i]["radius"] for i in members):
            continue  # clear of [0, 1]: holds no root there
        lo = min(info[i]["z"].real - info[i]["radius"] for i in members)
        hi = max(info[i]["z"].real + info[i]["radius"] for i in members)
        ends = [i for i in members if info[i]["end"]]
        m = len(members)
        if ends:
            if m == len(ends):
                lo_c, hi_c = 1, 1  # an exact end zero: one value
            else:
                lo_c, hi_c = 1, m  # an end zero with roots close to it
        elif m == 1 and info[members[0]]["z"].imag == 0 and lo > 0 and hi < 1:
            lo_c, hi_c = 1, 1
        elif lo <= 0 or hi >= 1:
            lo_c, hi_c = 0, m
        else:
            lo_c, hi_c = m % 2, m
        clusters.append({"members": members, "min": lo_c, "max": hi_c, "lo": lo, "hi": hi})
    clusters.sort(key=lambda cl: min(info[i]["z"].real for i in cl["members"]))
    rows = []
    for ci, cl in enumerate(clusters):
        for i in cl["members"]:
            z = info[i]["z"]
            if z.imag < 0:
                continue  # a pair is written once, by its upper half
            rows.append((z, info[i]["radius"], ci))
    return rows, clusters


# ---------------------------------------------------------------- cases

CASES = []


def case(label, family, c):
    CASES.append({"label": label, "family": family, "coeffs": c})


def roots_case(label, family, roots, lead=1, pairs=()):
    case(label, family, from_roots(roots, lead, pairs))


# The three split and end cases of the clipping, and their relatives.
case("t(1 - t): control values 0, -1/2, 0", "end", [mpf(0), mpf(-0.5), mpf(0)])
case("t(3t - 2): control values 0, -1, 1", "end", [mpf(0), mpf(-1), mpf(1)])
roots_case("(t - 0.2)(t - 0.5)(t - 0.9)", "split", ["0.2", "0.5", "0.9"])
roots_case("(t - 0.25)(t - 0.5)(t - 0.75)", "split", ["0.25", "0.5", "0.75"])
case("t^4 - (1 - t)^4: control values -1, 0, 0, 0, 1", "split", [mpf(-1), mpf(0), mpf(0), mpf(0), mpf(1)])
roots_case("(t - 0.5)(t - 0.7)", "split", ["0.5", "0.7"])

# Wilkinson-type products on [0, 1] (m = 15: roots k/16, many on dyadic split
# points).
for m in (5, 10, 15, 20):
    roots_case("prod (t - k/%d), k = 1..%d" % (m + 1, m), "wilkinson",
               [mpf(k) / (m + 1) for k in range(1, m + 1)])
roots_case("prod (t - k/20), k = 1..19", "wilkinson", [mpf(k) / 20 for k in range(1, 20)])
for m in (4, 8, 10):
    roots_case("prod (t - k/%d), k = 0..%d (both ends)" % (m, m), "wilkinson",
               [mpf(k) / m for k in range(0, m + 1)])
roots_case("prod (t - (0.3 + 0.02 k)), k = 0..10 (narrow Wilkinson)", "wilkinson",
           [mpf("0.3") + mpf("0.02") * k for k in range(11)])

# Chebyshev T_n(2t - 1): roots (1 + cos((2k - 1) pi / 2n)) / 2.
for n in (2, 3, 4, 5, 8, 10, 16, 20, 25, 30):
    case("Chebyshev T%d(2t - 1)" % n, "chebyshev", from_power(chebyshev_shifted(n)))

# Roots at and near the ends.
roots_case("t (t - 0.5)(t - 0.8)", "end", [0, "0.5", "0.8"])
roots_case("(t - 0.3)(t - 1)", "end", ["0.3", 1])
roots_case("t (t - 1)(t - 0.5)(t + 1)", "end", [0, 1, "0.5", -1])
roots_case("t^2 (t - 0.6) (double zero at 0)", "end", [0, 0, "0.6"])
roots_case("(t - 0.4)(t - 1)^2 (double zero at 1)", "end", ["0.4", 1, 1])
roots_case("(t - 1e-10)(t - 0.5)", "end", ["1e-10", "0.5"])
roots_case("(t - 0.5)(t - (1 - 1e-10))", "end", ["0.5", 1 - mpf("1e-10")])
roots_case("(t + 1e-3)(t - 0.5)(t - 1.001): roots just outside", "end", ["-1e-3", "0.5", "1.001"])
roots_case("t (t - 1) (t^2 + 1)", "end", [0, 1], pairs=[mpc(0, 1)])

# Double and multiple roots.
roots_case("(t - 0.5)^2", "double", ["0.5", "0.5"])
roots_case("(t - 0.3)^2 (t - 0.7)", "double", ["0.3", "0.3", "0.7"])
roots_case("(t - 0.25)^2 (t - 0.75)^2", "double", ["0.25", "0.25", "0.75", "0.75"])
roots_case("(t - 1/3)^3 (t - 0.9)", "double", [mpf(1) / 3] * 3 + ["0.9"])

# Near pairs 0.5 +- 10^-k, and a pair straddling a dyadic split point.
for k in (2, 3, 4, 6, 8):
    d = mpf(10) ** -k
    roots_case("(t - (0.5 - 1e-%d))(t - (0.5 + 1e-%d))(t - 0.1)" % (k, k), "near-pair",
               [mpf("0.5") - d, mpf("0.5") + d, "0.1"])
roots_case("(t - 0.3)(t - 0.3001)(t - 0.8)", "near-pair", ["0.3", "0.3001", "0.8"])

# No root in [0, 1].
roots_case("(t + 0.5)(t - 1.5): roots outside", "no-root", ["-0.5", "1.5"])
roots_case("(t - 0.5)^2 + 1e-4", "no-root", [], pairs=[mpc("0.5", "1e-2")])
roots_case("(t - 0.5)^2 + 1e-12 (a pair near the axis)", "no-root", [], pairs=[mpc("0.5", "1e-6")])
roots_case("((t - 0.2)^2 + 0.01)((t - 0.8)^2 + 0.01)", "no-root", [],
           pairs=[mpc("0.2", "0.1"), mpc("0.8", "0.1")])
roots_case("(t - 2)(t - 3)(t + 1)(t^2 + 0.25)", "no-root", [2, 3, -1], pairs=[mpc(0, "0.5")])

# Random simple roots by construction (fixed seed), some outside [0, 1].
rng = random.Random(20261231)
for idx in range(12):
    n = rng.choice([3, 4, 5, 6, 8, 10, 12, 15])
    inside = rng.randint(1, min(n, 6))
    rs = sorted(mpf(rng.uniform(0.02, 0.98)) for _ in range(inside))
    out = [mpf(rng.choice([-1, 1]) * rng.uniform(1.2, 3.0)) for _ in range(n - inside)]
    lead = mpf(rng.choice([1, -3, 0.5, 1e3]))
    roots_case("random %d: degree %d, %d roots inside" % (idx, n, inside), "random", rs + out, lead)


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
    out.append("// Generated by tests/data/bernstein_families.py (mpmath %s, %d digits); do not edit." %
               (mpmath.__version__, mp.dps))
    out.append("// coefficients: the doubles the solver sees, Bernstein c[0] ... c[n].")
    out.append("// roots: the roots of those rounded coefficients in the clusters near [0, 1] (real")
    out.append("// ones ascending first, then upper halves of complex pairs), each with its radius and")
    out.append("// cluster; clusters give the least and most real roots they can hold in [0, 1].")
    names = []
    for idx, cs in enumerate(CASES):
        rounded = [mpf(float(v)) for v in cs["coeffs"]]
        assert all(mpmath.isfinite(v) for v in rounded), cs["label"]
        print(cs["label"], file=sys.stderr, flush=True)
        rows, clusters = analyse(rounded)
        real = sorted([r for r in rows if r[0].imag == 0], key=lambda r: r[0].real)
        cplx = sorted([r for r in rows if r[0].imag > 0], key=lambda r: (r[0].real, r[0].imag))
        name = "kBern%d" % idx
        names.append(name)
        out.append("")
        out.append("// %s" % cs["label"])
        out.append("inline constexpr double %sCoeffs[] = {%s};" % (name, ", ".join(lit(v) for v in rounded)))
        rrows = ["{%s, %s, %s, %d}" % (lit(z.real), lit(z.imag), lit(rad), ci) for z, rad, ci in real + cplx]
        if rrows:
            out.append("inline constexpr BernsteinRoot %sRoots[] = {%s};" % (name, ", ".join(rrows)))
        crow = ["{%d, %d, %s, %s}" % (cl["min"], cl["max"], lit(cl["lo"]), lit(cl["hi"])) for cl in clusters]
        if crow:
            out.append("inline constexpr BernsteinCluster %sClusters[] = {%s};" % (name, ", ".join(crow)))
        out.append(("inline constexpr BernsteinCase %sCase = {\"%s\", \"%s\", %d, %sCoeffs, %s, %d, %d, %s, %d};") %
                   (name, cs["label"], cs["family"], len(rounded) - 1, name,
                    (name + "Roots") if rrows else "nullptr", len(real), len(cplx),
                    (name + "Clusters") if crow else "nullptr", len(clusters)))
    out.append("")
    out.append("inline constexpr const BernsteinCase* kBernsteinFamilies[] = {%s};" %
               ", ".join("&" + n + "Case" for n in names))
    with open(os.path.join(here, "bernstein_families.inc"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
