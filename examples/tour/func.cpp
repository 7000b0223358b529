// Function solver: every root of a host-defined f(x) on an interval, as
// point roots and zero intervals. The host derives from orv::CFunc and
// evaluates f, f' and f'' in CalcValue.
#include <cmath>
#include <cstdio>
#include <vector>

#include "orv/orv.h"
#include "tour.h"

namespace {

// f, f', f'' at x into d[0], d[1], d[2].
using Fn = void (*)(double x, double* d);

// A host solver around a plain function, counting its evaluations.
class Host : public orv::CFunc {
 public:
  Host(Fn fn, double xTol, double fTol) : CFunc(xTol, fTol, 1.0), fn_(fn) {}

  orv::CFuncValue* CalcValue(double x, orv::CFuncValue*, orv::CFuncValue*) override { return Sample(x); }

  // A sample from this solver's pool, filled with f, f', f'' at x.
  orv::CFuncValue* Sample(double x) {
    ++evaluations;  // the ends of each piece included
    orv::CFuncValue* v = NewVal();
    double d[3];
    fn_(x, d);
    v->m_x = x;
    v->m_f = d[0];
    v->m_df = d[1];
    v->m_ddf = d[2];
    return v;
  }

  int evaluations = 0;

 private:
  Fn fn_;
};

struct Span {
  double lo, hi;  // lo == hi for a point root
};

// Solves [lo, hi] in `pieces` equal pieces (the recommended use when f turns
// many times), and joins what touches: a root on the shared end of two
// pieces is reported by both, and a zero stretch over several pieces comes
// back as one interval per piece.
std::vector<Span> SolveInPieces(Host& f, double lo, double hi, int pieces, int depth, int* nodes) {
  std::vector<Span> out;
  const double join = 1e-6;
  *nodes = 0;
  for (int i = 0; i < pieces; ++i) {
    orv::CFuncValue* a = f.Sample(lo + (hi - lo) * i / pieces);
    orv::CFuncValue* b = f.Sample(i + 1 == pieces ? hi : lo + (hi - lo) * (i + 1) / pieces);
    orv::CFuncRoot* list = nullptr;
    f.Solve(a, b, depth, &list);
    if (list) {
      orv::CFuncRoot* n = list->m_next;  // the first node
      list->m_next = nullptr;            // open the ring, then walk and delete
      while (n) {
        const Span s{n->m_lower->m_x, n->m_upper->m_x};
        ++*nodes;
        if (!out.empty() && s.lo <= out.back().hi + join) {
          if (s.hi > out.back().hi) out.back().hi = s.hi;
        } else {
          out.push_back(s);
        }
        orv::CFuncRoot* next = n->m_next;
        delete n;  // gives the node's samples back to the pool
        n = next;
      }
    }
    f.DisposeVal(a);
    f.DisposeVal(b);
  }
  return out;
}

void Print(const std::vector<Span>& roots) {
  for (const auto& r : roots) {
    if (r.lo == r.hi)
      std::printf("  point root     x = %.10f\n", r.lo);
    else
      std::printf("  interval root  [%.6f, %.6f]\n", r.lo, r.hi);
  }
}

void Sine(double x, double* d) {
  d[0] = std::sin(x);
  d[1] = std::cos(x);
  d[2] = -std::sin(x);
}

// The spherical Bessel function j0(x) = sin(x) / x: zeros at k*pi.
void J0(double x, double* d) {
  const double s = std::sin(x), c = std::cos(x);
  d[0] = s / x;
  d[1] = (c * x - s) / (x * x);
  d[2] = -s / x - 2 * c / (x * x) + 2 * s / (x * x * x);
}

// A dead band: zero on [-1, 1], cubic outside, f' and f'' continuous.
void DeadBand(double x, double* d) {
  const double t = x < -1 ? x + 1 : (x > 1 ? x - 1 : 0.0);
  d[0] = t * t * t;
  d[1] = 3 * t * t;
  d[2] = 6 * t;
}

}  // namespace

void TourFunctionSolver() {
  std::printf("\n-- Function solver: all roots of f on an interval --\n");
  int nodes = 0;

  // What one solve over a long interval does not promise: the pieces it
  // cannot decide are dropped with their roots.
  {
    Host f(Sine, 1e-9, 1e-12);
    const auto roots = SolveInPieces(f, 0.5, 6 * M_PI, 1, 30, &nodes);
    std::printf("sin on [0.5, 6 pi] in one solve: %zu root(s), %d evaluations\n", roots.size(), f.evaluations);
    Print(roots);
  }
  {
    Host f(Sine, 1e-9, 1e-12);
    const auto roots = SolveInPieces(f, 0.5, 6 * M_PI, 24, 30, &nodes);
    std::printf("the same in 24 pieces: %zu roots, %d evaluations\n", roots.size(), f.evaluations);
    Print(roots);
  }

  // j0 on [0.5, 40]: twelve zeros k*pi, pieces shorter than half a period.
  {
    Host f(J0, 1e-9, 1e-12);
    const auto roots = SolveInPieces(f, 0.5, 40, 26, 30, &nodes);
    std::printf("j0(x) = sin(x)/x on [0.5, 40] in 26 pieces: %zu roots, %d evaluations\n", roots.size(), f.evaluations);
    for (const auto& r : roots) std::printf("  x = %.10f   x/pi = %.9f\n", r.lo, r.lo / M_PI);
  }

  // A zero stretch: each piece inside it is one interval root, which the
  // host joins. A stretch inside one piece comes back as one interval too,
  // its ends moved out to where f leaves the band (here |t^3| <= 1e-9 just
  // past +-1), whatever the depth.
  {
    Host f(DeadBand, 1e-6, 1e-9);
    const auto roots = SolveInPieces(f, -3, 3, 12, 12, &nodes);
    std::printf("dead band on [-3, 3] in 12 pieces: %d nodes joined into %zu, %d evaluations\n", nodes, roots.size(),
                f.evaluations);
    Print(roots);
  }
}
