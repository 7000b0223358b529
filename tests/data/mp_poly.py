"""Multiple-precision polynomial helpers shared by the table generators of
this folder (poly_families.py, bernstein_families.py): Horner evaluation, the
derivative, Newton polishing and the balancing of a companion matrix."""
from mpmath import mp, mpf


def horner(c, x):
    """c[0] x^n + ... + c[n] at x (descending coefficients)."""
    v = mpf(0) * x
    for k in c:
        v = v * x + k
    return v


def derivative(c):
    n = len(c) - 1
    return [c[i] * (n - i) for i in range(n)]


def polish(c, dc, z, steps):
    """Newton steps on c (derivative dc) from z, at most `steps`, until the
    step is below the working precision (less ten digits)."""
    for _ in range(steps):
        d = horner(dc, z)
        if d == 0:
            break
        step = horner(c, z) / d
        z -= step
        if abs(step) <= abs(z) * mpf(10) ** (-(mp.dps - 10)):
            break
    return z


def balance(m):
    """Parlett-Reinsch balancing by powers of two (a similarity: same eigenvalues)."""
    n = m.rows
    done = False
    while not done:
        done = True
        for i in range(n):
            r = sum(abs(m[i, j]) for j in range(n) if j != i)
            col = sum(abs(m[j, i]) for j in range(n) if j != i)
            if r == 0 or col == 0:
                continue
            f = mpf(1)
            while col < r / 2:
                col *= 4
                r /= 4
                f *= 2
            while col > r * 2:
                col /= 4
                r *= 4
                f /= 2
            if f != 1:
                done = False
                for j in range(n):
                    m[i, j] /= f
                    m[j, i] *= f
