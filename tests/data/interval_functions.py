#!/usr/bin/env python3
"""Generates interval_functions.inc: the true values of the elementary
functions at doubles, as the pair of doubles that brackets each value.

For every function F of sqrt, cbrt, exp, log, sin, cos, tan, atan, tanh the
table holds at least 10^4 arguments x (doubles), each with

    down = the largest double <= F(x),   up = the smallest double >= F(x),

so down == up exactly when F(x) is a double (sqrt of a square, cbrt of a
cube, F at 0, exp(0), cos(0), log(1)); otherwise up is the double after down.
Above the largest finite double down is that double and up is +inf; below the
smallest subnormal (exp far left) down is 0 and up that subnormal.

The arguments: a spread of random doubles of every magnitude (random bit
patterns, subnormals included), random ones in the range where the function
varies, zeros, tiny and subnormal ones, huge ones up to the largest double, and
per function the places where the maths library is hardest: for sin, cos and
tan the doubles nearest k pi/2 (small and huge k) and a few doubles either side;
for exp the overflow and underflow thresholds; for log the doubles around 1.
The random generator has a fixed seed, so a rerun writes the same file.

Precision. F(x) is computed by mpmath with a working precision of at least
200 bits, more for huge arguments of sin, cos and tan (the argument's exponent
plus 200, so that the reduction modulo pi/2 keeps 200 bits), and the precision
is doubled until the computed value lies farther than 2^-(prec - 16) of its
size from every double, so that the rounding of mpmath's own result cannot
move it across a double (F of a nonzero double is transcendental for the
transcendental functions, so that separation is always reached; the exact
cases are decided by exact rational arithmetic instead). tanh beyond |x| = 40,
1 - 2 / (e^{2|x|} + 1), lies strictly between the double below 1 and 1.

Run with mpmath installed; it rewrites interval_functions.inc beside itself:

    python3 tests/data/interval_functions.py
"""

import math
import os
import random
import struct
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

PER_FUNCTION = 10000
DBL_MAX = 1.7976931348623157e308
DENORM_MIN = 5e-324
DBL_MIN = 2.2250738585072014e-308


def bits_to_double(u):
    return struct.unpack("<d", struct.pack("<Q", u))[0]


def step(x, n):
    """The double n steps above x (below for n < 0)."""
    for _ in range(abs(n)):
        x = math.nextafter(x, math.inf if n > 0 else -math.inf)
    return x


def hexf(x):
    if math.isinf(x):
        return "INFINITY" if x > 0 else "-INFINITY"
    h = float.hex(x)  # [-]0x1.hhhhhhhhhhhhhp+e
    mant, exp = h.split("p")
    if "." in mant:
        mant = mant.rstrip("0").rstrip(".")
    return mant + "p" + exp


# ---------------------------------------------------------------- arguments

def random_any(rng, n, positive=False):
    out = []
    while len(out) < n:
        x = bits_to_double(rng.getrandbits(64))
        if math.isfinite(x):
            out.append(abs(x) if positive else x)
    return out


def random_uniform(rng, n, a, b):
    return [rng.uniform(a, b) for _ in range(n)]


def random_log_uniform(rng, n, e_lo, e_hi, signed=True):
    out = []
    for _ in range(n):
        x = 2.0 ** rng.uniform(e_lo, e_hi)
        x = min(x, DBL_MAX)
        if signed and rng.random() < 0.5:
            x = -x
        out.append(x)
    return out


def tiny_args():
    out = [0.0, -0.0, DENORM_MIN, -DENORM_MIN, DBL_MIN, -DBL_MIN, step(DBL_MIN, -1), step(DBL_MIN, 1)]
    for k in (2, 3, 7, 1000, 2 ** 40, 2 ** 51 + 1):
        out += [k * DENORM_MIN, -k * DENORM_MIN]
    for e in range(-1074, -20, 7):
        out += [2.0 ** e, -(2.0 ** e) * 1.375]
    return out


def huge_args():
    out = [DBL_MAX, -DBL_MAX, step(DBL_MAX, -1)]
    for e in range(15, 309):
        out += [float("1e%d" % e), -float("3.7e%d" % e) if e < 308 else -1.5e308]
    for e in (53, 60, 64, 100, 500, 1000, 1023):
        out += [2.0 ** e, step(2.0 ** e, -1), step(2.0 ** e, 1)]
    return out


def nearest_double(v):
    """The double nearest the mpf v (ties cannot occur for the irrational k pi/2)."""
    d = float(v)
    for c in (step(d, -1), step(d, 1)):
        if abs(mpf(c) - v) < abs(mpf(d) - v):
            d = c
    return d


def near_half_pi_multiples(rng):
    ks = list(range(1, 401)) + [-k for k in range(1, 101)]
    ks += [rng.randrange(401, 10 ** 6) for _ in range(150)]
    ks += [int(2 ** rng.uniform(20, 1020) / 1.5707963267948966) for _ in range(150)]
    out = []
    for k in ks:
        with mp.workprec(max(200, abs(k).bit_length() + 200)):
            d = nearest_double(k * mp.pi / 2)
        if not math.isfinite(d):
            continue
        out += [step(d, j) for j in range(-3, 4)]
    return out


def exp_edges():
    out = []
    with mp.workprec(300):
        for v in (mp.log(DBL_MAX), mp.log(DBL_MIN), mp.log(DENORM_MIN), mp.log(mpf(DENORM_MIN) / 2),
                  mp.log(DENORM_MIN) + mp.log(2) / 2, mpf(0)):
            d = nearest_double(v)
            out += [step(d, j) for j in range(-40, 41)]
    for a in (709.78, -708.39, -744.44, -745.13, 709.0, -745.0, 710.0, -746.0):
        out += [a, step(a, 1), step(a, -1)]
    return out


def near_one():
    out = [step(1.0, j) for j in range(-60, 61)]
    for e in range(-52, -1):
        out += [1 + 2.0 ** e, 1 - 2.0 ** (e - 1)]
    return out


def arguments(name, rng):
    """The argument list of one function: the special places first, then random fill."""
    if name in ("sqrt", "log"):
        special = [x for x in tiny_args() + huge_args() if x > 0]
        special += near_one()
        if name == "sqrt":
            special += [float(k * k) for k in range(1, 300)] + [2.0 ** (2 * e) for e in range(-537, 512, 9)]
        fill = [lambda: random_any(rng, 1, True), lambda: random_uniform(rng, 1, 0.0, 10.0),
                lambda: random_log_uniform(rng, 1, -1074, 1024, False)]
    elif name == "cbrt":
        special = tiny_args() + huge_args()
        special += [float(s * k ** 3) for k in range(1, 200) for s in (1, -1)]
        special += [2.0 ** (3 * e) for e in range(-358, 342, 7)]
        fill = [lambda: random_any(rng, 1), lambda: random_uniform(rng, 1, -10.0, 10.0)]
    elif name == "exp":
        special = exp_edges() + tiny_args() + [x for x in huge_args() if abs(x) < 1e16]
        fill = [lambda: random_uniform(rng, 1, -750.0, 750.0), lambda: random_uniform(rng, 1, -2.0, 2.0),
                lambda: random_log_uniform(rng, 1, -60, 10), lambda: random_any(rng, 1)]
    elif name in ("sin", "cos", "tan"):
        special = near_half_pi_multiples(rng) + tiny_args() + huge_args()
        fill = [lambda: random_any(rng, 1), lambda: random_uniform(rng, 1, -20.0, 20.0),
                lambda: random_log_uniform(rng, 1, -30, 1024)]
    elif name == "atan":
        special = tiny_args() + huge_args() + [step(1.0, j) for j in range(-5, 6)]
        fill = [lambda: random_any(rng, 1), lambda: random_uniform(rng, 1, -10.0, 10.0),
                lambda: random_log_uniform(rng, 1, -60, 200)]
    elif name == "tanh":
        special = tiny_args() + huge_args()
        special += [step(x, j) for x in (18.0, 19.0625, 20.0, 22.0, -19.0625) for j in range(-3, 4)]
        fill = [lambda: random_any(rng, 1), lambda: random_uniform(rng, 1, -25.0, 25.0),
                lambda: random_log_uniform(rng, 1, -60, 6)]
    else:
        raise ValueError(name)
    seen, out = set(), []

    def add(x):
        assert math.isfinite(x)
        key = struct.pack("<d", x)
        if key not in seen:
            seen.add(key)
            out.append(x)

    for x in special:
        add(x)
    i = 0
    while len(out) < PER_FUNCTION + 200:
        for x in fill[i % len(fill)]():
            add(x)
        i += 1
    return out


# ---------------------------------------------------------------- truth

def exact_value(name, x):
    """F(x) as a Fraction when it is a double's value, else None."""
    if name == "sqrt":
        r = math.sqrt(x)
        return Fraction(r) if Fraction(r) ** 2 == Fraction(x) else None
    if name == "cbrt":
        with mp.workprec(200):
            r = nearest_double(mp.cbrt(abs(mpf(x))))
        for c in (step(r, j) for j in range(-1, 2)):
            if Fraction(c) ** 3 == Fraction(abs(x)):
                return Fraction(math.copysign(c, x))
        return None
    if x == 0:
        return {"exp": Fraction(1), "cos": Fraction(1), "log": None}.get(name, Fraction(0))
    if name == "log" and x == 1:
        return Fraction(0)
    return None


def evaluate(name, x):
    f = {"sqrt": mp.sqrt, "exp": mp.exp, "log": mp.log, "sin": mp.sin, "cos": mp.cos, "tan": mp.tan,
         "atan": mp.atan, "tanh": mp.tanh}.get(name)
    if name == "cbrt":
        return mp.cbrt(mpf(x)) if x >= 0 else -mp.cbrt(-mpf(x))
    return f(mpf(x))


def bracket_of(v):
    """(largest double <= v, smallest double >= v) for an mpf v."""
    if v > DBL_MAX:
        return DBL_MAX, math.inf
    if v < -DBL_MAX:
        return -math.inf, -DBL_MAX
    d = float(v)
    while mpf(d) > v:
        d = step(d, -1)
    while mpf(step(d, 1)) <= v:
        d = step(d, 1)
    return d, (d if mpf(d) == v else step(d, 1))


def truth(name, x):
    e = exact_value(name, x)
    if e is not None:
        return float(e), float(e)
    if name == "tanh" and abs(x) > 40:
        return (step(1.0, -1), 1.0) if x > 0 else (-1.0, step(-1.0, 1))
    prec = 200
    if name in ("sin", "cos", "tan"):
        prec = max(200, math.frexp(x)[1] + 200)
    while True:
        with mp.workprec(prec):
            v = evaluate(name, x)
            down, up = bracket_of(v)
            margin = abs(v) * mpf(2) ** -(prec - 16)
            if v != 0 and down != up and v - mpf(down) > margin and (math.isinf(up) or mpf(up) - v > margin):
                return down, up
            if math.isinf(up) and v - mpf(down) > margin:
                return down, up
        prec *= 2
        if prec > 20000:
            raise RuntimeError("%s(%r) not separated from the doubles" % (name, x))


def main():
    rng = random.Random(20261231)
    names = ["sqrt", "cbrt", "exp", "log", "sin", "cos", "tan", "atan", "tanh"]
    lines = [
        "// Generated by tests/data/interval_functions.py (mpmath %s); do not edit." % mpmath.__version__,
        "// {x, down, up}: down and up are the doubles bracketing F(x) (equal when F(x) is a",
        "// double; up = +inf above the largest double). One table per function, kFnTable_<name>.",
        "",
    ]
    for name in names:
        xs = arguments(name, rng)
        lines.append("static const FnCase kFnTable_%s[] = {" % name)
        for x in xs:
            down, up = truth(name, x)
            lines.append("{%s, %s, %s}," % (hexf(x), hexf(down), hexf(up)))
        lines.append("};")
        lines.append("")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "interval_functions.inc")
    with open(path, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
