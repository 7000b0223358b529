// Second and third stages of the Jenkins-Traub search and the arithmetic they
// share. Rounding-error bounds use the unit 2^-52 for both the relative error
// of multiplication and of addition.
#include <cmath>

#include "common/constants.h"
#include "common/degree.h"
#include "common/inline.h"
#include "rpoly/jenkins_traub.h"

namespace orv {

namespace {

using constants::kEpsilon;
using constants::kHundredEpsilon;
using constants::kTenEpsilon;
using constants::kTwentyEpsilon;

void CopyArray(const double* from, double* to, int count) {
  for (int i = 0; i < count; ++i) to[i] = from[i];
}

template <typename Count>
ORV_FORCE_INLINE void QuadraticSyntheticDivisionImpl(Count count, double u, double v, const double* x, double* q,
                                                     double& last, double& nextToLast) {
  const int m = count.n;
  double b = x[0];
  q[0] = b;
  double a = x[1] - u * b;
  q[1] = a;
  for (int i = 2; i < m; ++i) {
    const double c = x[i] - (u * a + v * b);
    q[i] = c;
    b = a;
    a = c;
  }
  last = a;
  nextToLast = b;
}

template <typename Degree>
ORV_FORCE_INLINE void ComputeScalarsImpl(JenkinsTraubState& s, Degree degree) {
  const int n = degree.n;
  QuadraticSyntheticDivisionImpl(degree, s.u, s.v, s.k, s.qk, s.c, s.d);
  // Type 3: the remainder of k is at rounding level, so the quadratic is
  // (almost) a factor of k and the scaled recurrences would divide by noise.
  if (std::fabs(s.c) <= std::fabs(s.k[n - 1]) * kHundredEpsilon &&
      std::fabs(s.d) <= std::fabs(s.k[n - 2]) * kHundredEpsilon) {
    s.type = 3;
    return;
  }
  s.h = s.v * s.b;
  if (std::fabs(s.d) >= std::fabs(s.c)) {
    // Type 2: every scalar divided by d, the larger remainder entry.
    s.type = 2;
    s.e = s.a / s.d;
    s.f = s.c / s.d;
    s.g = s.u * s.b;
    s.a3 = (s.a + s.g) * s.e + s.h * (s.b / s.d);
    s.a1 = s.b * s.f - s.a;
    s.a7 = (s.f + s.u) * s.a + s.h;
  } else {
    // Type 1: every scalar divided by c.
    s.type = 1;
    s.e = s.a / s.c;
    s.f = s.d / s.c;
    s.g = s.u * s.e;
    s.a3 = s.a * s.e + (s.h / s.c + s.g) * s.b;
    s.a1 = s.b - s.a * s.f;
    s.a7 = s.g * s.d + s.h * s.f + s.a;
  }
}

template <typename Degree>
ORV_FORCE_INLINE void NextKPolynomialImpl(JenkinsTraubState& s, Degree degree) {
  const int n = degree.n;
  if (s.type == 3) {
    // k is (almost) divisible by the quadratic: the next K is z^2 times its
    // quotient, shifted by two places.
    s.k[0] = 0.0;
    s.k[1] = 0.0;
    for (int i = 2; i < n; ++i) s.k[i] = s.qk[i - 2];
    return;
  }
  const double w = s.type == 1 ? s.b : s.a;
  if (std::fabs(s.a1) > std::fabs(w) * kTenEpsilon) {
    // Scaled form: the new K is normalised to the leading coefficient of p.
    s.a7 = s.a7 / s.a1;
    s.a3 = s.a3 / s.a1;
    s.k[0] = s.qp[0];
    s.k[1] = s.qp[1] - s.a7 * s.qp[0];
    for (int i = 2; i < n; ++i) s.k[i] = s.a3 * s.qk[i - 2] - s.a7 * s.qp[i - 1] + s.qp[i];
  } else {
    // a1 is at rounding level: use the unscaled recurrence instead of dividing
    // by it.
    s.k[0] = 0.0;
    s.k[1] = -s.a7 * s.qp[0];
    for (int i = 2; i < n; ++i) s.k[i] = s.a3 * s.qk[i - 2] - s.a7 * s.qp[i - 1];
  }
}

template <typename Degree>
ORV_FORCE_INLINE void EstimateQuadraticImpl(const JenkinsTraubState& s, Degree degree, double& ui, double& vi) {
  if (s.type == 3) {
    ui = 0.0;
    vi = 0.0;
    return;
  }
  const int n = degree.n;
  double a4, a5;
  if (s.type == 2) {
    a4 = (s.a + s.g) * s.f + s.h;
    a5 = (s.f + s.u) * s.c + s.v * s.d;
  } else {
    a4 = s.a + s.u * s.b + s.h * s.f;
    a5 = s.c + (s.u + s.v * s.f) * s.d;
  }
  const double b1 = -s.k[n - 1] / s.p[n];
  const double b2 = -(s.k[n - 2] + b1 * s.p[n - 1]) / s.p[n];
  const double c1 = s.v * b2 * s.a1;
  const double c2 = b1 * s.a7;
  const double c3 = b1 * b1 * s.a3;
  const double c4 = c1 - (c3 + c2);
  const double t = (a5 - c4) + b1 * a4;
  // An exactly zero denominator gives no estimate; the zero vi tells the
  // caller so.
  if (t == 0.0) {
    ui = 0.0;
    vi = 0.0;
    return;
  }
  ui = s.u - (s.u * (c3 + c2) + s.v * (b1 * s.a1 + b2 * s.a7)) / t;
  vi = s.v * (1.0 + c4 / t);
}

ORV_FORCE_INLINE void QuadraticFormulaImpl(double a, double b1, double c, double& sr, double& si, double& lr,
                                           double& li) {
  sr = 0.0;
  si = 0.0;
  lr = 0.0;
  li = 0.0;
  if (a == 0.0) {
    // Linear: b1 z + c. Exact comparisons: only a true zero changes the degree.
    if (b1 != 0.0) sr = -c / b1;
    return;
  }
  if (c == 0.0) {
    lr = -b1 / a;
    return;
  }
  // With b = b1 / 2 the discriminant is b^2 - a c; it is formed relative to
  // the larger of |b| and |c| so that neither b^2 nor a c can overflow.
  const double b = b1 * 0.5;
  double e, d;
  if (std::fabs(b) >= std::fabs(c)) {
    e = 1.0 - (a / b) * (c / b);
    d = std::sqrt(std::fabs(e)) * std::fabs(b);
  } else {
    e = a;
    if (c < 0.0) e = -a;
    e = (b / std::fabs(c)) * b - e;
    d = std::sqrt(std::fabs(e)) * std::sqrt(std::fabs(c));
  }
  if (e >= 0.0) {
    // Real zeros. Taking d with the sign opposite to b avoids cancellation in
    // the larger zero; the smaller one follows from the product c / a.
    if (b >= 0.0) d = -d;
    lr = (d - b) / a;
    if (lr != 0.0) sr = (c / lr) / a;
  } else if (e < 0.0) {
    sr = -b / a;
    lr = sr;
    si = std::fabs(d / a);
    li = -si;
  }
}

}  // namespace

void QuadraticSyntheticDivision(int m, double u, double v, const double* x, double* q, double& last,
                                double& nextToLast) {
  QuadraticSyntheticDivisionImpl(RuntimeDegree{m}, u, v, x, q, last, nextToLast);
}

void ComputeScalars(JenkinsTraubState& s) { ComputeScalarsImpl(s, RuntimeDegree{s.n}); }

void NextKPolynomial(JenkinsTraubState& s) { NextKPolynomialImpl(s, RuntimeDegree{s.n}); }

void EstimateQuadratic(const JenkinsTraubState& s, double& ui, double& vi) {
  EstimateQuadraticImpl(s, RuntimeDegree{s.n}, ui, vi);
}

void QuadraticFormula(double a, double b1, double c, double& sr, double& si, double& lr, double& li) {
  QuadraticFormulaImpl(a, b1, c, sr, si, lr, li);
}

namespace {

template <typename Degree>
int RealShiftIterationImpl(JenkinsTraubState& st, Degree degree, double& shift, int& iflag) {
  const int n = degree.n;
  const int nn = n + 1;
  double s = shift;
  iflag = 0;
  int j = 0;
  // t and omp are first read at j = 2, after both have been set.
  double t = 0.0;
  double omp = 0.0;
  for (;;) {
    // Evaluate p at s, keeping the partial sums: they are the quotient by
    // z - s followed by p(s).
    // The rounding-error bound of the evaluation, ee = sum |qp[i]| |s|^(n-i)
    // with half weight on the leading term, runs in the same loop: its
    // recurrence is independent of the evaluation's, so the two dependency
    // chains overlap instead of running one after the other.
    const double ms = std::fabs(s);
    double pv = st.p[0];
    st.qp[0] = pv;
    double ee = 0.5 * std::fabs(pv);
    for (int i = 1; i < nn; ++i) {
      pv = pv * s + st.p[i];
      st.qp[i] = pv;
      ee = ee * ms + std::fabs(pv);
    }
    const double mp = std::fabs(pv);
    // |p(s)| within the rounding bound: s is a zero.
    if ((ee + ee - mp) * kTwentyEpsilon >= mp) {
      st.szr = s;
      st.szi = 0.0;
      st.steps = j;
      shift = s;
      return 1;
    }
    ++j;
    if (j > 10) break;
    if (j >= 2 && std::fabs(t) <= 0.001 * std::fabs(s - t) && mp > omp) {
      // The steps have become tiny while |p| grows: a cluster of real zeros,
      // most likely a double one near s. The caller tries a quadratic there.
      iflag = 1;
      shift = s;
      st.steps = j;
      return 0;
    }
    omp = mp;
    // Evaluate k at s, keeping the partial sums (the quotient qk).
    double kv = st.k[0];
    st.qk[0] = kv;
    for (int i = 1; i < n; ++i) {
      kv = kv * s + st.k[i];
      st.qk[i] = kv;
    }
    if (std::fabs(kv) > std::fabs(st.k[n - 1]) * 10.0 * kEpsilon) {
      // Scaled recurrence, normalised to the leading coefficient of p.
      const double w = -pv / kv;
      st.k[0] = st.qp[0];
      for (int i = 1; i < n; ++i) st.k[i] = w * st.qk[i - 1] + st.qp[i];
    } else {
      // k(s) is at rounding level: unscaled recurrence.
      st.k[0] = 0.0;
      for (int i = 1; i < n; ++i) st.k[i] = st.qk[i - 1];
    }
    kv = st.k[0];
    for (int i = 1; i < n; ++i) kv = kv * s + st.k[i];
    t = 0.0;
    if (std::fabs(kv) > std::fabs(st.k[n - 1]) * 10.0 * kEpsilon) t = -pv / kv;
    s = s + t;
  }
  st.steps = j;
  shift = s;
  return 0;
}

template <typename Degree>
int QuadraticShiftIterationImpl(JenkinsTraubState& s, Degree degree, double ui, double vi) {
  const int n = degree.n;
  const int nn = n + 1;
  s.u = ui;
  s.v = vi;
  bool tried = false;
  int j = 0;
  // relstp and omp are first read at j = 2, after both have been set.
  double relstp = 0.0;
  double omp = 0.0;
  for (;;) {
    QuadraticFormulaImpl(1.0, s.u, s.v, s.szr, s.szi, s.lzr, s.lzi);
    // Two real trial zeros of clearly different moduli: the quadratic is not
    // converging to a pair, leave it to the real iteration.
    if (std::fabs(std::fabs(s.szr) - std::fabs(s.lzr)) > 0.01 * std::fabs(s.lzr)) {
      s.steps = j;
      return 0;
    }
    // Evaluate p at the trial zero szr + i szi through the remainder of the
    // division by the quadratic.
    // The division by the quadratic and the rounding-error bound of the
    // evaluation, ee = sum |qp[i]| zm^(n-1-i) with double weight on the
    // leading term, in one loop: the two recurrences are independent, so
    // their dependency chains overlap.
    const double zm = std::sqrt(std::fabs(s.v));
    double ee;
    {
      const double u = s.u, v = s.v;
      double b = s.p[0];
      s.qp[0] = b;
      ee = 2.0 * std::fabs(b);
      double a = s.p[1] - u * b;
      s.qp[1] = a;
      if (n > 1) ee = ee * zm + std::fabs(a);
      int i = 2;
      for (; i < n; ++i) {
        const double c = s.p[i] - (u * a + v * b);
        s.qp[i] = c;
        ee = ee * zm + std::fabs(c);
        b = a;
        a = c;
      }
      for (; i < nn; ++i) {  // the last entry, outside the bound
        const double c = s.p[i] - (u * a + v * b);
        s.qp[i] = c;
        b = a;
        a = c;
      }
      s.a = a;
      s.b = b;
    }
    const double mp = std::fabs(s.a - s.szr * s.b) + std::fabs(s.szi * s.b);
    const double t = -s.szr * s.b;
    ee = ee * zm + std::fabs(s.a + t);
    const double bound =
        (9.0 * ee + 2.0 * std::fabs(t) - 7.0 * (std::fabs(s.a + t) + std::fabs(s.b) * zm)) * kEpsilon * 20.0;
    if (mp <= bound) {
      s.steps = j;
      return 2;
    }
    ++j;
    if (j > 20) break;
    if (j >= 2 && relstp <= 0.01 && mp >= omp && !tried) {
      // Small steps without progress: a stall, often near a pair of close
      // real zeros. Perturb the quadratic once and refresh k before going on.
      if (relstp < kEpsilon) relstp = kEpsilon;
      const double r = std::sqrt(relstp);
      s.u = s.u - s.u * r;
      s.v = s.v + s.v * r;
      QuadraticSyntheticDivisionImpl(Succ(degree), s.u, s.v, s.p, s.qp, s.a, s.b);
      for (int i = 0; i < 5; ++i) {
        ComputeScalarsImpl(s, degree);
        NextKPolynomialImpl(s, degree);
      }
      tried = true;
      j = 0;
    }
    omp = mp;
    ComputeScalarsImpl(s, degree);
    NextKPolynomialImpl(s, degree);
    ComputeScalarsImpl(s, degree);
    double uNext, vNext;
    EstimateQuadraticImpl(s, degree, uNext, vNext);
    // No estimate (type 3 or a zero denominator): give up on this quadratic.
    if (vNext == 0.0) {
      s.steps = j;
      return 0;
    }
    relstp = std::fabs((vNext - s.v) / vNext);
    s.u = uNext;
    s.v = vNext;
  }
  s.steps = j;
  return 0;
}

template <typename Degree>
int FixedShiftStageImpl(JenkinsTraubState& s, Degree degree, int l2, double sr, double v) {
  const int n = degree.n;
  // The stage's own shift quadratic. The third-stage iterations overwrite the
  // shared u and v; every resumption of the fixed shift starts again from
  // these.
  const double fixedU = -(sr + sr);
  const double fixedV = v;
  s.u = fixedU;
  s.v = fixedV;

  double betav = 0.25;
  double betas = 0.25;
  double oss = sr;
  double ovv = fixedV;
  // otv and ots are first read at j = 2, after the first step set them.
  double otv = 1.0;
  double ots = 1.0;
  double svk[kJenkinsTraubMaxDegree];

  QuadraticSyntheticDivisionImpl(Succ(degree), s.u, s.v, s.p, s.qp, s.a, s.b);
  ComputeScalarsImpl(s, degree);
  for (int j = 1; j <= l2; ++j) {
    // Next K polynomial and the estimates it gives: a quadratic factor
    // z^2 + ui z + vi and a real zero ss.
    NextKPolynomialImpl(s, degree);
    ComputeScalarsImpl(s, degree);
    double ui, vi;
    EstimateQuadraticImpl(s, degree, ui, vi);
    const double vv = vi;
    double ss = 0.0;
    if (s.k[n - 1] != 0.0) ss = -s.p[n] / s.k[n - 1];
    double tv = 1.0;
    double ts = 1.0;
    if (j != 1 && s.type != 3) {
      // Relative changes of the two estimates; a sequence passes when the
      // product of its last two decreasing changes is below its threshold.
      if (vv != 0.0) tv = std::fabs((vv - ovv) / vv);
      if (ss != 0.0) ts = std::fabs((ss - oss) / ss);
      const double tvv = tv < otv ? tv * otv : 1.0;
      const double tss = ts < ots ? ts * ots : 1.0;
      const bool vpass = tvv < betav;
      const bool spass = tss < betas;
      if (spass || vpass) {
        CopyArray(s.k, svk, n);
        double shift = ss;
        bool vtry = false;
        bool stry = false;
        // Which iteration to run next: 'Q' quadratic, 'L' linear (real), 'R'
        // restore k and decide, 0 to resume the fixed shift.
        char next = (spass && (!vpass || tss < tvv)) ? 'L' : 'Q';
        while (next != 0) {
          if (next == 'Q') {
            const int nz = QuadraticShiftIterationImpl(s, degree, ui, vi);
            if (nz > 0) return nz;
            vtry = true;
            betav = betav * 0.25;
            if (stry || !spass) {
              next = 'R';
            } else {
              CopyArray(svk, s.k, n);
              next = 'L';
            }
          } else if (next == 'L') {
            int iflag = 0;
            const int nz = RealShiftIterationImpl(s, degree, shift, iflag);
            if (nz > 0) return nz;
            stry = true;
            betas = betas * 0.25;
            if (iflag == 0) {
              next = 'R';
            } else {
              // A nearly double real zero at shift: try the quadratic with a
              // double zero there, even if a quadratic iteration already failed
              // in this step.
              ui = -(shift + shift);
              vi = shift * shift;
              next = 'Q';
            }
          } else {
            CopyArray(svk, s.k, n);
            next = (vpass && !vtry) ? 'Q' : 0;
          }
        }
        // Resume the fixed shift with the stage's own quadratic.
        s.u = fixedU;
        s.v = fixedV;
        QuadraticSyntheticDivisionImpl(Succ(degree), s.u, s.v, s.p, s.qp, s.a, s.b);
        ComputeScalarsImpl(s, degree);
      }
    }
    ovv = vv;
    oss = ss;
    otv = tv;
    ots = ts;
  }
  return 0;
}

}  // namespace

int RealShiftIteration(JenkinsTraubState& st, double& shift, int& iflag) {
  return RealShiftIterationImpl(st, RuntimeDegree{st.n}, shift, iflag);
}

int QuadraticShiftIteration(JenkinsTraubState& s, double ui, double vi) {
  return QuadraticShiftIterationImpl(s, RuntimeDegree{s.n}, ui, vi);
}

// The search below degree 3 never reaches the shift stages; degrees 3 to 10
// run code compiled for their degree.
int FixedShiftStage(JenkinsTraubState& s, int l2, double sr, double v) {
  return WithDegree<3, kJenkinsTraubMaxDegree>(s.n,
                                               [&](auto degree) { return FixedShiftStageImpl(s, degree, l2, sr, v); });
}

int FixedShiftStageRuntimeDegree(JenkinsTraubState& s, int l2, double sr, double v) {
  return FixedShiftStageImpl(s, RuntimeDegree{s.n}, l2, sr, v);
}

}  // namespace orv
