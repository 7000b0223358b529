// FindRoots: adaptive splitting into pieces whose quintic Hermite model is
// verified, CFunc::Solve on the halves that may hold roots, a check of its
// answers against the signs of the samples, and one classification and
// joining pass over everything sampled.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/tolerance.h"
#include "orv/func.h"
#include "orv/roots.h"
#include "roots/roots_constants.h"

namespace orv {
namespace roots_detail {

Evaluator::~Evaluator() = default;

double BlackBoxStep(double a, double b) {
  const double s = std::fabs(b - a);
  // 2^-13 of the scale, rounded down to a power of two.
  if (!(s > 0) || !std::isfinite(s)) return 0x1p-13;
  int e = 0;
  std::frexp(s, &e);
  return std::ldexp(1.0, e - 1 - 13);
}

namespace {

namespace rc = roots_constants;

struct Sample {
  double x, f, df, ddf;
};

// One thing learnt about f, in abscissa order at the end: a sample with its
// sign (0 in the zero band), a point root, a zero interval, or an undecided
// piece.
enum class EventKind { Sample, Root, Interval, Unresolved };

struct Event {
  double lo, hi;
  EventKind kind;
  int sign;      // samples: -1, 0, +1
  double f, df;  // samples and roots
};

class Finder;
struct Quintic;

// CFunc host over one half [L, R] of a resolved piece, in the coordinate
// t = (x - L) / (R - L) and with f divided by the scale of f: the solver's
// fixed absolute zero (1e-12 on values and slopes) then means the same for
// every problem. Every sample it takes is recorded.
//
// One host serves every half of a search, so that its pool of samples is
// filled once: Reset gives it the tolerances of the next half through CFunc's
// assignment (which copies tolerances and keeps the pool).
class Adapter : public CFunc {
 public:
  explicit Adapter(Finder& finder) : CFunc(0.0, 0.0, 1.0), finder_(finder) {}

  void Reset(const Sample& l, const Sample& r, double xTolT, double fTolT, double fs) {
    CFunc::operator=(CFunc(xTolT, fTolT, 1.0));
    l_ = l;
    r_ = r;
    h_ = r.x - l.x;
    fs_ = fs;
    calls_ = 0;
    trace.clear();
    capped = failed = false;
  }

  CFuncValue* CalcValue(double t, CFuncValue*, CFuncValue*) override;
  CFuncValue* Wrap(const Sample& s, double t) {
    CFuncValue* v = NewVal();
    v->m_x = t;
    v->m_f = s.f / fs_;
    v->m_df = s.df * h_ / fs_;
    v->m_ddf = s.ddf * h_ * h_ / fs_;
    return v;
  }
  Sample Unwrap(const CFuncValue* v) const {
    return Sample{ToX(v->m_x), v->m_f * fs_, v->m_df * fs_ / h_, v->m_ddf * fs_ / (h_ * h_)};
  }
  double ToX(double t) const {
    if (!(t > 0)) return l_.x;
    if (!(t < 1)) return r_.x;
    return std::min(std::max(l_.x + t * h_, l_.x), r_.x);
  }

  std::vector<Sample> trace;  // every sample taken by the solver
  bool capped = false;        // stopped by the per-call cap
  bool failed = false;        // stopped by the budget or an abort

 private:
  Finder& finder_;
  Sample l_{}, r_{};
  double h_ = 1, fs_ = 1;
  long calls_ = 0;
};

class Finder {
 public:
  Finder(Evaluator& ev, double a, double b, const RootOptions& o) : ev_(ev), a_(a), b_(b), opt_(o) {}

  RootResult Run();
  bool Eval(double x, Sample& s);
  void SetHost(Adapter* host) { host_ = host; }
  // Room for a typical search (some hundreds of samples), so that the
  // record does not grow by repeated reallocation.
  void Reserve() {
    events_.reserve(512);
    work_.reserve(64);
  }

 private:
  int Sign(const Sample& s) const {
    if (Within(s.f, fTol_)) return 0;
    return s.f > 0 ? 1 : -1;
  }
  static bool Finite(const Sample& s) { return std::isfinite(s.f); }
  static bool AllFinite(const Sample& s) { return std::isfinite(s.f) && std::isfinite(s.df) && std::isfinite(s.ddf); }
  bool Stopped() const { return aborted_ || exhausted_; }
  double Floor(double lo, double hi) const {
    const double m = std::max(std::fabs(lo), std::fabs(hi));
    return std::max(xTol_, rc::kXTolUlps * m * std::numeric_limits<double>::epsilon());
  }
  static double Lerp(double lo, double hi, double t) {
    const double w = hi - lo;
    return std::isfinite(w) ? lo + t * w : lo * (1 - t) + hi * t;
  }

  void AddSample(const Sample& s) {
    if (Finite(s)) events_.push_back(Event{s.x, s.x, EventKind::Sample, Sign(s), s.f, s.df});
  }
  void AddRoot(const Sample& s) { events_.push_back(Event{s.x, s.x, EventKind::Root, 0, s.f, s.df}); }
  void AddSpan(double lo, double hi, EventKind k) { events_.push_back(Event{lo, hi, k, 0, 0, 0}); }

  // Pieces wait on a stack rather than in recursion: the split of a wide
  // interval down to a tight tolerance can be a thousand levels deep.
  void Piece(const Sample& A, const Sample& B) { work_.push_back({A, B}); }
  void Split(const Sample& A, const Sample& B);
  void FloorPiece(const Sample& A, const Sample& B);
  void SmallPiece(const Sample& A, const Sample& M, const Sample& B);
  // Monotone as far as the data tell: both slopes and the secant of one sign.
  static bool Monotone(const Sample& A, const Sample& B) {
    return (A.df > 0 && B.df > 0 && B.f > A.f) || (A.df < 0 && B.df < 0 && B.f < A.f);
  }
  // q: the model of [A, B], from their end data.
  void Leaf(const Quintic& q, const Sample& A, const Sample& M, const Sample& B, double tm);
  void Half(const Sample& L, const Sample& R, const std::vector<double>& probes);
  // guess: a first abscissa strictly inside (lo, hi), or NaN for none.
  void Bracket(Sample lo, Sample hi, double guess = std::numeric_limits<double>::quiet_NaN());
  void Finish(RootResult& out);

  Evaluator& ev_;
  double a_, b_;
  RootOptions opt_;
  double xTol_ = 0, fTol_ = 0, fScale_ = 0;
  double span_ = 0;  // b - a (the largest double if that overflows)
  long evals_ = 0;
  bool aborted_ = false, exhausted_ = false;
  std::vector<Event> events_;
  std::vector<Sample> roots_, samples_;          // scratch of Half
  std::vector<double> probes_;                   // scratch of Leaf (Leaf never nests)
  std::vector<std::pair<Sample, Sample>> work_;  // pieces still to split
  Adapter* host_ = nullptr;                      // the CFunc host of every half
};

CFuncValue* Adapter::CalcValue(double t, CFuncValue*, CFuncValue*) {
  if (calls_ >= rc::kSolveEvaluationCap) {
    capped = true;
    return nullptr;
  }
  Sample s;
  if (!finder_.Eval(ToX(t), s)) {
    failed = true;
    return nullptr;
  }
  ++calls_;
  trace.push_back(s);
  return Wrap(s, t);
}

bool Finder::Eval(double x, Sample& s) {
  if (Stopped()) return false;
  const int cost = ev_.Cost();
  if (evals_ > opt_.maxEvaluations - cost) {
    exhausted_ = true;
    return false;
  }
  double d[3];
  evals_ += cost;
  if (!ev_.Evaluate(x, d)) {
    aborted_ = true;
    return false;
  }
  s = Sample{x, d[0], d[1], d[2]};
  return true;
}

// Quintic Hermite model of f on [A, B] in t in [0, 1] from value, slope and
// curvature at both ends (slopes times h, curvatures times h^2).
struct Quintic {
  double c[6];
  Quintic(const Sample& A, const Sample& B) {
    const double h = B.x - A.x;
    const double d0 = A.df * h, s0 = A.ddf * h * h, d1 = B.df * h, s1 = B.ddf * h * h;
    c[0] = A.f;
    c[1] = d0;
    c[2] = 0.5 * s0;
    const double r0 = B.f - (c[0] + c[1] + c[2]);
    const double r1 = d1 - (c[1] + 2 * c[2]);
    const double r2 = s1 - 2 * c[2];
    c[3] = 10 * r0 - 4 * r1 + 0.5 * r2;
    c[4] = -15 * r0 + 7 * r1 - r2;
    c[5] = 6 * r0 - 3 * r1 + 0.5 * r2;
  }
  double Value(double t) const { return ((((c[5] * t + c[4]) * t + c[3]) * t + c[2]) * t + c[1]) * t + c[0]; }
  double Slope(double t) const { return (((5 * c[5] * t + 4 * c[4]) * t + 3 * c[3]) * t + 2 * c[2]) * t + c[1]; }

  // Whether the polynomial a (degree n = 4 or 5, ascending) keeps the sign sg
  // on [t0, t1] with a clearance above `clear` (and its own rounding), by
  // the Bernstein coefficients of a on that stretch: each point's value is
  // a convex combination of them. Sufficient only; cheap beside Critical.
  static bool KeepsSign(const double* a, int n, double t0, double t1, int sg, double clear) {
    double p[6];
    for (int k = 0; k <= n; ++k) p[k] = sg * a[k];
    for (int k = 0; k < n; ++k)  // Taylor shift to t0
      for (int j = n - 1; j >= k; --j) p[j] += t0 * p[j + 1];
    const double h = t1 - t0;
    double hk = 1;
    for (int k = 0; k <= n; ++k, hk *= h) p[k] *= hk;
    // b_i = sum_k C(i, k) / C(n, k) p_k, the ratios for n = 4 and n = 5.
    static constexpr double kRatio4[5][5] = {{1, 0, 0, 0, 0},
                                             {1, 1.0 / 4, 0, 0, 0},
                                             {1, 2.0 / 4, 1.0 / 6, 0, 0},
                                             {1, 3.0 / 4, 3.0 / 6, 1.0 / 4, 0},
                                             {1, 1, 1, 1, 1}};
    static constexpr double kRatio5[6][6] = {{1, 0, 0, 0, 0, 0},
                                             {1, 1.0 / 5, 0, 0, 0, 0},
                                             {1, 2.0 / 5, 1.0 / 10, 0, 0, 0},
                                             {1, 3.0 / 5, 3.0 / 10, 1.0 / 10, 0, 0},
                                             {1, 4.0 / 5, 6.0 / 10, 4.0 / 10, 1.0 / 5, 0},
                                             {1, 1, 1, 1, 1, 1}};
    double b[6], sum = 0;
    for (int i = 0; i <= n; ++i) {
      b[i] = 0;
      for (int k = 0; k <= i; ++k) b[i] += (n == 5 ? kRatio5[i][k] : kRatio4[i][k]) * p[k];
      sum += std::fabs(b[i]);
    }
    const double slack = clear + 64 * std::numeric_limits<double>::epsilon() * sum;
    for (int i = 0; i <= n; ++i)
      if (!(b[i] > slack)) return false;
    return true;
  }
  bool ValueKeepsSign(double t0, double t1, int sg, double clear) const { return KeepsSign(c, 5, t0, t1, sg, clear); }
  bool SlopeKeepsSign(double t0, double t1, int sg) const {
    const double d[5] = {c[1], 2 * c[2], 3 * c[3], 4 * c[4], 5 * c[5]};
    return KeepsSign(d, 4, t0, t1, sg, 0.0);
  }

  // The critical points of the model in (0, 1), ascending, into t[0..3];
  // returns their number. Each derivative is monotone between the zeros of
  // the next one (the third derivative is a quadratic, solved in closed
  // form), so each zero is isolated in such a stretch and found by Newton
  // steps kept inside it by bisection.
  int Critical(double* t) const {
    // Coefficients of p' (degree 4), p'' (3) and p''' (2), ascending.
    const double d1[5] = {c[1], 2 * c[2], 3 * c[3], 4 * c[4], 5 * c[5]};
    const double d2[4] = {2 * c[2], 6 * c[3], 12 * c[4], 20 * c[5]};
    const double d3[3] = {6 * c[3], 24 * c[4], 60 * c[5]};
    double z3[2];
    int n3 = 0;
    const double qa = d3[2], qb = d3[1], qc = d3[0];
    if (qa != 0) {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        const double qq = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
        double r1 = qq / qa, r2 = qq != 0 ? qc / qq : r1;
        if (r1 > r2) std::swap(r1, r2);
        if (r1 > 0 && r1 < 1) z3[n3++] = r1;
        if (r2 > 0 && r2 < 1 && (n3 == 0 || r2 > z3[0])) z3[n3++] = r2;
      }
    } else if (qb != 0) {
      const double r = -qc / qb;
      if (r > 0 && r < 1) z3[n3++] = r;
    }
    double z2[3];
    const int n2 = Zeros(d2, 3, d3, z3, n3, z2);
    return Zeros(d1, 4, d2, z2, n2, t);
  }

 private:
  static double Horner(const double* a, int deg, double t) {
    double v = a[deg];
    for (int i = deg - 1; i >= 0; --i) v = v * t + a[i];
    return v;
  }
  // Zeros in (0, 1) of the polynomial a of degree deg (derivative da),
  // monotone between the ascending breaks br[0..nb-1]: one per stretch with
  // a sign change.
  static int Zeros(const double* a, int deg, const double* da, const double* br, int nb, double* out) {
    int n = 0;
    double lo = 0;
    for (int i = 0; i <= nb; ++i) {
      const double hi = i < nb ? br[i] : 1.0;
      const double flo = Horner(a, deg, lo), fhi = Horner(a, deg, hi);
      if (flo == 0 && lo > 0 && (n == 0 || out[n - 1] < lo)) out[n++] = lo;
      if ((flo < 0 && fhi > 0) || (flo > 0 && fhi < 0)) {
        double l = lo, h = hi, x = 0.5 * (lo + hi);
        for (int it = 0; it < 60; ++it) {
          const double fx = Horner(a, deg, x);
          if (fx == 0) break;
          if ((fx < 0) == (flo < 0))
            l = x;
          else
            h = x;
          const double nx = x - fx / Horner(da, deg - 1, x);
          const double next = (nx > l && nx < h) ? nx : 0.5 * (l + h);
          // Converged: the Newton step is below what the model's
          // decisions need (a critical point's value is flat there).
          if (std::fabs(next - x) <= 1e-13 || !(h - l > 4e-16)) {
            x = next;
            break;
          }
          x = next;
        }
        out[n++] = x;
      }
      lo = hi;
    }
    return n;
  }
};

// The zero of the model in [t0, t1], where it is monotone with a sign
// change: bisection with Newton steps kept inside the bracket, on the model
// alone (no evaluation of f).
double ModelZero(const Quintic& q, double t0, double t1) {
  double lo = t0, hi = t1;
  const double v0 = q.Value(t0), v1 = q.Value(t1);
  const bool rising = v0 < v1;
  // From the secant's zero; to 1e-10 of the half, well below the model's
  // own error, which the evaluations then correct.
  double t = v1 != v0 ? t0 + (t1 - t0) * (v0 / (v0 - v1)) : 0.5 * (lo + hi);
  if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
  const double tol = 1e-10 * (t1 - t0);
  for (int it = 0; it < 60 && hi - lo > tol; ++it) {
    const double v = q.Value(t);
    if (v == 0) break;
    if ((v < 0) == rising)
      lo = t;
    else
      hi = t;
    const double nt = t - v / q.Slope(t);
    const double next = (nt > lo && nt < hi) ? nt : 0.5 * (lo + hi);
    if (std::fabs(next - t) <= tol) {
      t = next;
      break;
    }
    t = next;
  }
  return t;
}

RootResult Finder::Run() {
  RootResult out{{}, RootStatus::InvalidInput, 0};
  const bool tolBad = !(opt_.xTol >= 0) || !(opt_.fTol >= 0) || std::isinf(opt_.xTol) || std::isinf(opt_.fTol);
  if (!std::isfinite(a_) || !std::isfinite(b_) || !(a_ < b_) || tolBad || opt_.maxEvaluations <= 0 || opt_.certify)
    return out;

  const double w = b_ - a_;
  const double wide = std::isfinite(w) ? w : std::numeric_limits<double>::max();
  span_ = wide;
  xTol_ = opt_.xTol > 0 ? opt_.xTol
                        : std::max(rc::kRelXTol * wide, rc::kXTolUlps * std::numeric_limits<double>::epsilon() *
                                                            std::max(std::fabs(a_), std::fabs(b_)));

  // The first grid; it also sets the scale of f.
  Sample grid[rc::kGridPoints];
  int taken = 0;
  for (int i = 0; i < rc::kGridPoints; ++i) {
    const double x = i == 0 ? a_ : i + 1 == rc::kGridPoints ? b_ : Lerp(a_, b_, rc::kGrid[i]);
    if (!Eval(x, grid[i])) break;
    ++taken;
  }
  // The scale of f: the median |f| over the grid (robust to a pole or a
  // steep end among the samples); when that is 0 (f vanishes at most grid
  // points), the median of |f'| (b - a) / 64, and then the largest |f|.
  auto median = [](double* m, int n) {
    for (int i = 1; i < n; ++i)  // insertion sort of at most nine
      for (int j = i; j > 0 && m[j] < m[j - 1]; --j) std::swap(m[j], m[j - 1]);
    return n == 0 ? 0.0 : m[n / 2];
  };
  double vals[rc::kGridPoints], slopes[rc::kGridPoints];
  int nv = 0, ns = 0;
  for (int i = 0; i < taken; ++i) {
    if (std::isfinite(grid[i].f)) vals[nv++] = std::fabs(grid[i].f);
    const double sl = std::fabs(grid[i].df) * wide * rc::kSlopeScaleFraction;
    if (std::isfinite(sl)) slopes[ns++] = sl;
  }
  fScale_ = median(vals, nv);
  if (fScale_ == 0) fScale_ = median(slopes, ns);
  if (fScale_ == 0 && nv > 0) fScale_ = vals[nv - 1];
  fTol_ = opt_.fTol > 0 ? opt_.fTol : rc::kRelFTol * fScale_;

  for (int i = 0; i < taken; ++i) AddSample(grid[i]);
  for (int i = 0; i + 1 < rc::kGridPoints; ++i) {
    if (i + 1 < taken) {
      Piece(grid[i], grid[i + 1]);
      while (!work_.empty()) {
        const std::pair<Sample, Sample> p = work_.back();
        work_.pop_back();
        Split(p.first, p.second);
      }
    } else {
      AddSpan(taken > 0 ? grid[taken - 1].x : a_, b_, EventKind::Unresolved);
      break;
    }
  }
  Finish(out);
  out.status = aborted_ ? RootStatus::Aborted : exhausted_ ? RootStatus::BudgetExhausted : RootStatus::Ok;
  out.evaluations = evals_;
  return out;
}

void Finder::Split(const Sample& A, const Sample& B) {
  if (Stopped()) {
    AddSpan(A.x, B.x, EventKind::Unresolved);
    return;
  }
  if (!Finite(A) && !Finite(B)) {
    AddSpan(A.x, B.x, EventKind::Unresolved);
    return;
  }
  const double w = B.x - A.x;
  double xm = Lerp(A.x, B.x, rc::kSplit);
  // The model from the end data (meaningful where those are finite): it
  // places the split sample and is checked there.
  const bool modelled = AllFinite(A) && AllFinite(B) && std::isfinite(w);
  const Quintic q(A, B);
  // A sign change across a monotone model: the split sample goes to the
  // model's zero, where it both checks the model and starts the refinement
  // of the root (often landing in the band at once).
  if (Sign(A) * Sign(B) < 0 && modelled) {
    const int up = B.f > A.f ? 1 : -1;
    if (q.SlopeKeepsSign(0.0, 1.0, up)) {
      const double t = ModelZero(q, 0.0, 1.0);
      xm = A.x + std::min(std::max(t, rc::kZeroSplitClear), 1 - rc::kZeroSplitClear) * w;
    }
  }
  if (!(w > Floor(A.x, B.x)) || !(xm > A.x && xm < B.x)) {
    FloorPiece(A, B);
    return;
  }
  Sample M;
  if (!Eval(xm, M)) {
    AddSpan(A.x, B.x, EventKind::Unresolved);
    return;
  }
  AddSample(M);
  const double tm = std::isfinite(w) ? (xm - A.x) / w : rc::kSplit;
  if (modelled && AllFinite(M)) {
    const double scale = std::max(std::max(std::max(std::fabs(A.f), std::fabs(M.f)), std::fabs(B.f)),
                                  0.25 * w * std::max(std::max(std::fabs(A.df), std::fabs(M.df)), std::fabs(B.df)));
    const double errV = std::fabs(q.Value(tm) - M.f);
    const double errD = 0.25 * std::fabs(q.Slope(tm) - M.df * w);
    // The model's error vanishes like (t (1 - t))^3 towards the ends, so a
    // check off centre is held to a proportionally tighter tolerance: every
    // check asks the same of the model's error in mid-piece.
    const double g = tm * (1 - tm) / (rc::kSplit * (1 - rc::kSplit));
    const double shape = std::min(1.0, g * g * g);
    if (errV <= rc::kModelTol * shape * scale && errD <= rc::kModelTol * scale) {
      Leaf(q, A, M, B, tm);
      return;
    }
    if (w <= rc::kSmallPiece * span_) {
      SmallPiece(A, M, B);
      return;
    }
  }
  Piece(M, B);
  Piece(A, M);
}

// A narrow piece whose model still fails (a kink, or derivatives that are
// only estimates): its halves are decided from values where values suffice,
// so that a stretch of bad derivative data costs a number of samples linear
// in its width rather than a split down to the floor everywhere in it.
void Finder::SmallPiece(const Sample& A, const Sample& M, const Sample& B) {
  for (const auto& half : {std::make_pair(&A, &M), std::make_pair(&M, &B)}) {
    const Sample& L = *half.first;
    const Sample& R = *half.second;
    const int sl = Sign(L), sr = Sign(R);
    if (sl * sr < 0) {
      Bracket(L, R);
    } else if (sl == 0 && sr == 0) {
      AddSpan(L.x, R.x, EventKind::Interval);  // in the band as far as the samples tell
    } else if (sl != 0 && sl == sr && Monotone(L, R)) {
      // root-free
    } else {
      Piece(L, R);  // an end of a zero stretch, or a same-sign dip: keep looking
    }
  }
}

// A piece at the width floor: decided from its end data, or Unresolved.
void Finder::FloorPiece(const Sample& A, const Sample& B) {
  if (!Finite(A) || !Finite(B)) {
    AddSpan(A.x, B.x, EventKind::Unresolved);
    return;
  }
  const int sa = Sign(A), sb = Sign(B);
  if (sa == 0 || sb == 0) return;  // the in-band end is a root sample already
  if (sa != sb) {
    AddRoot(std::fabs(A.f) <= std::fabs(B.f) ? A : B);
    return;
  }
  // Same sign: no root if the tangent lines from both ends keep that sign
  // across the piece (curvature is negligible at this width), or if f
  // cannot reach zero at twice the larger end slope.
  const double w = B.x - A.x;
  if (sa * (A.f + A.df * w) > fTol_ && sa * (B.f - B.df * w) > fTol_) return;
  // A steep flank, next to a pole say, holds no root between samples of one
  // sign.
  if (Monotone(A, B)) return;
  const double reach = 2 * std::max(std::fabs(A.df), std::fabs(B.df)) * w + fTol_;
  if (std::min(std::fabs(A.f), std::fabs(B.f)) > reach) return;
  AddSpan(A.x, B.x, EventKind::Unresolved);
}

void Finder::Leaf(const Quintic& q, const Sample& A, const Sample& M, const Sample& B, double tm) {
  const double err = std::fabs(q.Value(tm) - M.f);
  const double margin = rc::kMarginFactor * err + fTol_;
  const int sa = Sign(A), sm = Sign(M), sb = Sign(B);
  const double w = B.x - A.x;

  // The whole piece in the band and flat: a zero stretch.
  if (sa == 0 && sm == 0 && sb == 0) {
    bool flat = true;
    for (const Sample* s : {&A, &M, &B})
      flat = flat && Within(s->df * w, fTol_) && Within(0.125 * s->ddf * w * w, fTol_);
    for (int j = 1; flat && j < 2 * rc::kModelPoints; ++j)
      flat = Within(q.Value(static_cast<double>(j) / (2 * rc::kModelPoints)), fTol_);
    if (flat) {
      AddSpan(A.x, B.x, EventKind::Interval);
      return;
    }
  }

  struct HalfPiece {
    const Sample* l;
    const Sample* r;
    int sl, sr;
    double t0, t1;
  };
  // The model's critical points, needed only where it may come near zero:
  // |p(t)| >= min |p| over the ends and the split point minus the largest
  // slope (sum of k |c_k|) times the longest distance to them, a bound that
  // settles most root-free pieces without them.
  // Computed on first need (below): most halves are settled without them.
  double crit[4];
  int nCrit = -1;
  auto critical = [&]() {
    if (nCrit < 0) nCrit = q.Critical(crit);
    return nCrit;
  };
  double slopeBound = 0;
  for (int k = 1; k <= 5; ++k) slopeBound += k * std::fabs(q.c[k]);
  const double lowest = std::min({sa * A.f, sa * q.Value(tm), sa * B.f});
  const bool clear = sa != 0 && sa == sm && sm == sb && lowest - 0.5 * std::max(tm, 1 - tm) * slopeBound > margin;
  if (clear) return;
  const HalfPiece halves[2] = {{&A, &M, sa, sm, 0.0, tm}, {&M, &B, sm, sb, tm, 1.0}};
  // One sample at xp inside the half: true when that settles the half (the
  // sample failed and the half is Unresolved, or it split the half in two).
  auto splitAt = [&](const HalfPiece& hp, double xp) {
    Sample P;
    if (!Eval(xp, P)) {
      AddSpan(hp.l->x, hp.r->x, EventKind::Unresolved);
      return true;
    }
    AddSample(P);
    if (Finite(P) && Sign(P) != 0) {
      Piece(P, *hp.r);
      Piece(*hp.l, P);
      return true;
    }
    return false;
  };
  // A model point clear of the half's ends (a turn at an end is the end's).
  auto inside = [&](const HalfPiece& hp, double t) {
    const double in = rc::kEndTurn * (hp.t1 - hp.t0);
    const double xp = A.x + t * w;
    return t > hp.t0 + in && t < hp.t1 - in && xp > hp.l->x && xp < hp.r->x;
  };
  for (const HalfPiece& hp : halves) {
    bool candidate = false;
    if (hp.sl * hp.sr < 0 || (hp.sl == 0 && hp.sr == 0)) {
      candidate = true;
    } else {
      // u[0..K+1]: the model times the sign of the non-zero end, ordered
      // from the in-band end when there is one. Candidate: the model comes
      // within the margin of zero inside (both ends off the band), or, from
      // an in-band end, crosses over or turns back towards zero within the
      // margin (a monotone departure from a root at the end holds nothing).
      const int s = hp.sl != 0 ? hp.sl : hp.sr;
      const bool zeroEnd = hp.sl == 0 || hp.sr == 0;
      // Both ends off the band and the model provably above the margin
      // (its Bernstein coefficients on the half): no point below can be a
      // candidate, so the common root-free half costs one conversion.
      if (!zeroEnd && q.ValueKeepsSign(hp.t0, hp.t1, s, margin)) continue;
      const bool fromRight = hp.sr == 0;
      double u[rc::kModelPoints + 2];
      u[0] = s * (fromRight ? hp.r->f : hp.l->f);
      u[rc::kModelPoints + 1] = s * (fromRight ? hp.l->f : hp.r->f);
      for (int j = 1; j <= rc::kModelPoints; ++j) {
        const double frac = static_cast<double>(j) / (rc::kModelPoints + 1);
        const double t = fromRight ? hp.t1 - (hp.t1 - hp.t0) * frac : hp.t0 + (hp.t1 - hp.t0) * frac;
        u[j] = s * q.Value(t);
      }
      for (int j = 1; j <= rc::kModelPoints + 1 && !candidate; ++j) {
        if (!(u[j] > -margin))
          candidate = true;  // NaN included
        else if (!zeroEnd && j <= rc::kModelPoints && u[j] <= margin)
          candidate = true;
        else if (zeroEnd && u[j] <= margin && u[j] < u[j - 1])
          candidate = true;
      }
      // The model's own minima inside the half, which a narrow dip (a close
      // pair of roots) can hide between the points above.
      if (!candidate)
        for (int c = 0; c < critical(); ++c)
          if (crit[c] > hp.t0 && crit[c] < hp.t1 && !(s * q.Value(crit[c]) > margin)) candidate = true;
    }
    if (!candidate) continue;
    // A simple crossing: a sign change across the half, the model without a
    // critical point inside it (so it crosses once, with a slope clear of
    // zero), and the slopes at both ends agreeing with the secant. The model
    // is trusted here exactly as it is for a root-free piece, so the one
    // root it promises is refined directly, from the model's own zero,
    // rather than by a CFunc solve of the half.
    // An end may be the bottom of a dip (the midpoint of a close pair, where
    // the slope vanishes to rounding): slopes that oppose the secant by less
    // than 1e-9 of it count as flat, and a turn of the model within 1e-6 of
    // the half's width from an end as the end's own.
    if (hp.sl * hp.sr < 0) {
      const int up = hp.r->f > hp.l->f ? 1 : -1;
      const double hw = hp.r->x - hp.l->x;
      const double flatX = rc::kFlatSlope * std::fabs(hp.r->f - hp.l->f) / hw;
      const double flatT = flatX * w;
      bool turns = !(up * hp.l->df >= -flatX && up * hp.r->df >= -flatX);
      if (!turns) turns = !(up * q.Slope(hp.t0) >= -flatT && up * q.Slope(hp.t1) >= -flatT);
      if (!turns && !q.SlopeKeepsSign(hp.t0, hp.t1, up)) {
        const double in = rc::kEndTurn * (hp.t1 - hp.t0);
        for (int c = 0; c < critical(); ++c) turns = turns || (crit[c] > hp.t0 + in && crit[c] < hp.t1 - in);
      }
      if (!turns) {
        // The guess from the half's own quintic (end data of the half, an
        // error some 2^6 times smaller than the piece's model), where that
        // is monotone with the sign change too; else from the piece's.
        const Quintic qh(*hp.l, *hp.r);
        const double guess = qh.SlopeKeepsSign(0.0, 1.0, up) ? hp.l->x + ModelZero(qh, 0.0, 1.0) * hw
                                                             : A.x + ModelZero(q, hp.t0, hp.t1) * w;
        Bracket(*hp.l, *hp.r, guess);
        if (Stopped()) AddSpan(hp.l->x, hp.r->x, EventKind::Unresolved);
        continue;
      }
    }
    if (hp.sl == 0 && hp.sr == 0) {
      // Both ends in the band: CFunc would step through the band sample by
      // sample; split it here instead.
      Piece(*hp.l, *hp.r);
      continue;
    }
    // Where the model comes nearest zero, and its other extremes within the
    // margin: probed when the solver finds nothing there (below).
    std::vector<double>& probes = probes_;
    probes.clear();
    if (hp.sl * hp.sr >= 0) {
      const int s = hp.sl != 0 ? hp.sl : hp.sr;
      double bestT = -1, bestV = std::numeric_limits<double>::infinity();
      auto consider = [&](double t) {
        const double v = s * q.Value(t);
        if (v < bestV) bestV = v, bestT = t;
        if (!(v > margin)) probes.push_back(A.x + t * w);
      };
      for (int c = 0; c < critical(); ++c)
        if (crit[c] > hp.t0 && crit[c] < hp.t1) consider(crit[c]);
      for (int j = 1; j <= rc::kModelPoints; ++j)
        if (bestT < 0) consider(hp.t0 + (hp.t1 - hp.t0) * j / (rc::kModelPoints + 1));
      if (bestT >= 0) probes.push_back(A.x + bestT * w);
      std::sort(probes.begin(), probes.end());
      probes.erase(std::unique(probes.begin(), probes.end()), probes.end());
      const double xp = A.x + bestT * w;
      if (hp.sl != 0 && hp.sr != 0 && bestT >= 0 && inside(hp, bestT)) {
        if (splitAt(hp, xp)) continue;
      }
    } else {
      // A sign change: extremes of the model within the margin may hide a
      // pair of further roots beside the one the sign change promises.
      for (int c = 0; c < critical(); ++c)
        if (crit[c] > hp.t0 && crit[c] < hp.t1 && !(std::fabs(q.Value(crit[c])) > margin))
          probes.push_back(A.x + crit[c] * w);
      // A sign change across a turn of the model: one sample at the turn
      // nearest zero, and the half split there, so that the finer models
      // either side are monotone (simple crossings, or root-free) or narrow
      // in on a pair. Only a sample in the band goes to the solver.
      double turnT = -1, turnV = std::numeric_limits<double>::infinity();
      for (int c = 0; c < critical(); ++c)
        if (crit[c] > hp.t0 && crit[c] < hp.t1 && std::fabs(q.Value(crit[c])) < turnV)
          turnV = std::fabs(q.Value(crit[c])), turnT = crit[c];
      if (turnT >= 0 && inside(hp, turnT)) {
        if (splitAt(hp, A.x + turnT * w)) continue;
      }
    }
    Half(*hp.l, *hp.r, probes);
  }
}

// One half that may hold roots: CFunc::Solve on it, then its answer checked
// against the signs of everything sampled in it.
void Finder::Half(const Sample& L, const Sample& R, const std::vector<double>& probes) {
  if (Stopped()) {
    AddSpan(L.x, R.x, EventKind::Unresolved);
    return;
  }
  const double h = R.x - L.x;
  const double fs = fScale_ > 0 ? fScale_ : 1.0;
  Adapter& host = *host_;
  host.Reset(L, R, xTol_ / h, fTol_ / fs, fs);
  CFuncValue* va = host.Wrap(L, 0.0);
  CFuncValue* vb = host.Wrap(R, 1.0);
  CFuncRoot* list = nullptr;
  host.Solve(va, vb, rc::kSolveDepth, &list);

  // Roots: CFunc's point roots, and its zero intervals as one root at the
  // end nearer zero. Inside a resolved half, a stretch in the band is the
  // band of an isolated multiple root (f ~ c (x - r)^m stays within fTol for
  // |x - r| up to (fTol / c)^(1/m)), which the caller wants as one point;
  // zero stretches proper come from the splitting (whole pieces in the band).
  std::vector<Sample>& roots = roots_;
  roots.clear();
  if (list) {
    CFuncRoot* n = list->m_next;
    list->m_next = nullptr;
    while (n) {
      const Sample lo = host.Unwrap(n->m_lower), hi = host.Unwrap(n->m_upper);
      roots.push_back(std::fabs(lo.f) <= std::fabs(hi.f) ? lo : hi);
      CFuncRoot* next = n->m_next;
      delete n;
      n = next;
    }
  }
  host.DisposeVal(va);
  host.DisposeVal(vb);

  if (host.failed || Stopped()) {
    AddSpan(L.x, R.x, EventKind::Unresolved);
    return;
  }
  if (host.capped) roots.clear();  // a stalled call: bracket its sign changes instead

  // Everything known in [L, R], in order.
  std::vector<Sample>& samples = samples_;
  samples.assign(host.trace.begin(), host.trace.end());
  samples.push_back(L);
  samples.push_back(R);
  for (const Sample& s : samples) AddSample(s);
  std::sort(samples.begin(), samples.end(), [](const Sample& p, const Sample& q) { return p.x < q.x; });
  std::sort(roots.begin(), roots.end(), [](const Sample& p, const Sample& q) { return p.x < q.x; });
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [&](const Sample& r) { return !(r.x >= L.x && r.x <= R.x) || !Finite(r); }),
              roots.end());

  // Two roots with no sample of non-zero sign between them are told apart
  // (or merged, later) by a sample midway.
  for (size_t i = 0; i + 1 < roots.size(); ++i) {
    bool between = false;
    for (const Sample& s : samples)
      between = between || (s.x > roots[i].x && s.x < roots[i + 1].x && Finite(s) && Sign(s) != 0);
    const double xm = 0.5 * (roots[i].x + roots[i + 1].x);
    if (!between && xm > roots[i].x && xm < roots[i + 1].x) {
      Sample g;
      if (!Eval(xm, g)) {
        AddSpan(L.x, R.x, EventKind::Unresolved);
        return;
      }
      AddSample(g);
      samples.insert(std::upper_bound(samples.begin(), samples.end(), g,
                                      [](const Sample& p, const Sample& q) { return p.x < q.x; }),
                     g);
    }
  }
  for (const Sample& r : roots) AddRoot(r);

  // The model's near-zero extremes that lie between two samples of one sign
  // with no root between them: the solver may have judged the stretch
  // root-free from its end data alone. One sample there settles the sign.
  auto byX = [](const Sample& p, const Sample& q) { return p.x < q.x; };
  for (double xp : probes) {
    const auto hi = std::upper_bound(samples.begin(), samples.end(), Sample{xp, 0, 0, 0}, byX);
    if (hi == samples.begin() || hi == samples.end()) continue;
    const Sample& s0 = *(hi - 1);
    const Sample& s1 = *hi;
    if (s0.x == xp || !Finite(s0) || !Finite(s1) || Sign(s0) == 0 || Sign(s0) != Sign(s1)) continue;
    bool found = false;
    for (const Sample& r : roots) found = found || (r.x >= s0.x && r.x <= s1.x);
    if (found) continue;
    Sample g;
    if (!Eval(xp, g)) {
      AddSpan(L.x, R.x, EventKind::Unresolved);
      return;
    }
    AddSample(g);
    samples.insert(hi, g);
  }

  // A sign change between neighbouring samples with no root between them is
  // a root the solver missed: bracket it here.
  const Sample* prev = nullptr;
  for (const Sample& s : samples) {
    if (!Finite(s) || Sign(s) == 0) {
      prev = nullptr;
      continue;
    }
    if (prev && Sign(*prev) != Sign(s)) {
      bool found = false;
      for (const Sample& r : roots) found = found || (r.x >= prev->x && r.x <= s.x);
      if (!found) Bracket(*prev, s);
      if (Stopped()) {
        AddSpan(L.x, R.x, EventKind::Unresolved);
        return;
      }
    }
    prev = &s;
  }
}

// The step from s towards dir (+1: larger x) to the nearest zero of the
// second-order Taylor model f + f' d + f'' d^2 / 2 (Euler's method: cubic
// convergence at a simple root, like Halley's, and exact for a quadratic, so
// that it also steps from the bottom of a dip between a close pair, where
// f' vanishes and a Newton or Halley step goes nowhere); Halley's or Newton's
// step where that model has no zero in that direction.
double TaylorStep(const Sample& s, int dir) {
  const double f = s.f, d1 = s.df, d2 = s.ddf;
  if (std::isfinite(d2) && d2 != 0) {
    const double disc = d1 * d1 - 2 * f * d2;
    if (disc >= 0) {
      // The roots of (d2 / 2) d^2 + d1 d + f, without cancellation.
      const double q = -(d1 + std::copysign(std::sqrt(disc), d1));
      const double r1 = q / d2, r2 = q != 0 ? 2 * f / q : r1;
      double best = std::numeric_limits<double>::quiet_NaN();
      for (double r : {r1, r2})
        if (r * dir > 0 && !(std::fabs(r) >= std::fabs(best))) best = r;
      if (best == best) return s.x + best;
    }
    const double den = 2 * d1 * d1 - f * d2;
    if (den > 0) return s.x - 2 * f * d1 / den;
  }
  return s.x - f / d1;
}

// Safeguarded Newton iteration on a sign change lo < hi: Newton from the end
// nearer zero while it stays inside and the bracket keeps halving, bisection
// otherwise, until the bracket is within xTol or a sample lands in the band.
void Finder::Bracket(Sample lo, Sample hi, double guess) {
  int sinceHalving = 0;
  double lastWidth = hi.x - lo.x;
  while (hi.x - lo.x > xTol_) {
    const bool nearLo = std::fabs(lo.f) <= std::fabs(hi.f);
    const Sample& near = nearLo ? lo : hi;
    double x = TaylorStep(near, nearLo ? 1 : -1);
    if (guess == guess) {  // the first step only
      x = guess;
      guess = std::numeric_limits<double>::quiet_NaN();
    }
    const double mid = lo.x + 0.5 * (hi.x - lo.x);
    if (!(x > lo.x && x < hi.x) || sinceHalving >= rc::kBisectEvery) {
      x = mid;
      sinceHalving = 0;
      lastWidth = hi.x - lo.x;
    }
    if (!(x > lo.x && x < hi.x)) break;  // no double left between the ends
    Sample s;
    if (!Eval(x, s)) return;
    if (!Finite(s)) {
      AddSpan(lo.x, hi.x, EventKind::Unresolved);
      return;
    }
    AddSample(s);
    const int sg = Sign(s);
    if (sg == 0) return;  // an in-band sample is the root
    if (sg == Sign(lo))
      lo = s;
    else
      hi = s;
    if (hi.x - lo.x <= 0.5 * lastWidth) {
      sinceHalving = 0;
      lastWidth = hi.x - lo.x;
    } else {
      ++sinceHalving;
    }
  }
  AddRoot(std::fabs(lo.f) <= std::fabs(hi.f) ? lo : hi);
}

// Orders what was learnt, classifies every root by the signs of the nearest
// samples of non-zero sign on its two sides, and joins what touches.
void Finder::Finish(RootResult& out) {
  std::vector<Event>& ev = events_;
  auto order = [](const Event& p, const Event& q) {
    if (p.lo != q.lo) return p.lo < q.lo;
    return static_cast<int>(p.kind) > static_cast<int>(q.kind);  // spans and roots before samples
  };
  std::stable_sort(ev.begin(), ev.end(), order);
  // A sample at a root's abscissa is that root's own sample.
  std::vector<Event> e;
  e.reserve(ev.size());
  for (const Event& x : ev) {
    if (x.kind == EventKind::Sample && !e.empty() && e.back().lo == x.lo &&
        (e.back().kind == EventKind::Root || (e.back().kind == EventKind::Sample && e.back().sign == x.sign)))
      continue;
    e.push_back(x);
  }

  std::vector<Root>& roots = out.roots;
  auto isPoint = [](const Root& r) { return r.kind == RootKind::Crossing || r.kind == RootKind::Touching; };
  auto push = [&](double lo, double hi, RootKind k) {
    const Root r{lo, hi, k};
    if (!roots.empty()) {
      Root& last = roots.back();
      if (lo <= last.upper + Floor(last.upper, lo)) {
        // An undecided piece absorbs whatever touches it: a root on its
        // edge is reported inside it, so that the list stays disjoint.
        if (k == RootKind::Unresolved || last.kind == RootKind::Unresolved) {
          last = Root{std::min(last.lower, lo), std::max(last.upper, hi), RootKind::Unresolved};
          return;
        }
        const bool li = last.kind == RootKind::Interval, ri = k == RootKind::Interval;
        if ((li || isPoint(last)) && (ri || isPoint(r)) && (li || ri)) {
          last = Root{std::min(last.lower, lo), std::max(last.upper, hi), RootKind::Interval};
          return;
        }
        if (isPoint(last) && isPoint(r)) return;  // the same point twice
      }
    }
    roots.push_back(r);
  };

  // One run of root-like events [i, j) between the samples of non-zero sign
  // `left` and `right` (null at an end of [a, b]).
  auto runToRoots = [&](size_t i, size_t j, const Event* left, const Event* right, double slopeFlat) {
    size_t k = i;
    while (k < j) {
      if (e[k].kind == EventKind::Unresolved) {
        push(e[k].lo, e[k].hi, RootKind::Unresolved);
        ++k;
        continue;
      }
      // A group: the events up to the next Unresolved span.
      bool interval = false, inBand = false;
      double lo = e[k].lo, hi = e[k].hi;
      const Event* best = nullptr;
      for (; k < j && e[k].kind != EventKind::Unresolved; ++k) {
        lo = std::min(lo, e[k].lo);
        hi = std::max(hi, e[k].hi);
        if (e[k].kind == EventKind::Interval) {
          interval = true;
          continue;
        }
        if (Within(e[k].f, fTol_)) inBand = true;
        if (!best || std::fabs(e[k].f) < std::fabs(best->f)) best = &e[k];
      }
      if (interval) {
        push(lo, hi, RootKind::Interval);
        continue;
      }
      if (!best) continue;
      const bool cross = left && right && left->sign != right->sign;
      if (!inBand) {
        // A bracket narrowed to xTol with |f| still above the band: a
        // crossing only if |f| there is small beside the scale of f and
        // below its larger neighbour (a pole has |f| growing into it, a jump
        // keeps the size of its step). Noise near a root can make one
        // neighbour the smaller, so only the larger is asked to exceed it.
        if (!cross) continue;  // no sign change around it: not a root
        const double fb = std::fabs(best->f);
        const bool shrinks =
            fb < std::max(std::fabs(left->f), std::fabs(right->f)) && fb <= rc::kPoleFraction * fScale_;
        if (shrinks)
          push(best->lo, best->lo, RootKind::Crossing);
        else
          push(left->lo, right->lo, RootKind::Unresolved);  // the sign change, not a root
        continue;
      }
      RootKind kind;
      if (left && right)
        kind = cross ? RootKind::Crossing : RootKind::Touching;
      else
        kind = Within(best->df, slopeFlat) ? RootKind::Touching : RootKind::Crossing;
      // A crossing sampled inside the band is reported one Newton step on
      // from its sample (no further evaluation): the step from a point d
      // away from a simple root lands O(d^2) away, so the band's width no
      // longer limits the accuracy. Kept only while it stays between the
      // neighbouring samples of either sign (and inside [a, b]) and within
      // the abscissa tolerance (a larger step means a flat slope, not a
      // simple root).
      double x = best->lo;
      if (kind == RootKind::Crossing) {
        const double step = best->f / best->df;
        const double xn = x - step;
        if (std::isfinite(xn) && xn >= a_ && xn <= b_ && (!left || xn > left->lo) && (!right || xn < right->lo) &&
            std::fabs(step) <= xTol_)
          x = xn;
      }
      push(x, x, kind);
    }
  };

  const double slopeFlat = xTol_ > 0 ? fTol_ / xTol_ : 0;
  const Event* left = nullptr;  // last sample of non-zero sign
  bool runSinceLeft = false;
  size_t i = 0;
  while (i < e.size()) {
    if (e[i].kind == EventKind::Sample && e[i].sign != 0) {
      // A sign change with nothing found between: never dropped silently.
      if (left && !runSinceLeft && left->sign != e[i].sign) push(left->lo, e[i].lo, RootKind::Unresolved);
      left = &e[i];
      runSinceLeft = false;
      ++i;
      continue;
    }
    // A run of root-like events up to the next sample of non-zero sign.
    size_t j = i;
    while (j < e.size() && !(e[j].kind == EventKind::Sample && e[j].sign != 0)) ++j;
    const Event* right = j < e.size() ? &e[j] : nullptr;
    runToRoots(i, j, left, right, slopeFlat);
    runSinceLeft = true;
    i = j;
  }
}

}  // namespace

RootResult FindRootsWith(Evaluator& f, double a, double b, const RootOptions& options) {
  Finder finder(f, a, b, options);
  finder.Reserve();
  Adapter host(finder);
  finder.SetHost(&host);
  return finder.Run();
}

}  // namespace roots_detail
}  // namespace orv
