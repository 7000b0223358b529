// Curve tracer: the zero set of f(u, v) as polylines. A circle, then the
// Cassini ovals (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) = b^4 - a^4: one oval for
// b > a, two loops for b < a; last, a start sample off the curve, as given
// and projected onto it with Iterative.
#include <cmath>
#include <cstdio>

#include "orv/orv.h"
#include "tour.h"

namespace {

class Box : public orv::CFuncRegion2V {
 public:
  Box(double u0, double u1, double v0, double v1) : m_u{u0, u1}, m_v{v0, v1} {}
  orv::CVec2<double> URange() override { return m_u; }
  orv::CVec2<double> VRange() override { return m_v; }

 private:
  orv::CVec2<double> m_u, m_v;
};

// f = (u^2 + v^2)^2 - 2 a^2 (u^2 - v^2) - (b^4 - a^4); a = 0 and b = 1 give
// the unit circle (squared), which traces the same curve.
class Cassini : public orv::CFunc2V {
 public:
  Cassini(double a, double b)
      : CFunc2V(new Box(-2, 2, -2, 2), 1e-3, 1e-6, 1), m_a2(a * a), m_c(b * b * b * b - a * a * a * a) {}
  using CFunc2V::CalcValue;
  orv::CFuncValue2V* CalcValue(double u, double v, int order, orv::CFuncValue2V*) override {
    orv::CFuncValue2V* s = NewVal();
    const double r2 = u * u + v * v;
    s->m_u = u;
    s->m_v = v;
    s->m_f = r2 * r2 - 2 * m_a2 * (u * u - v * v) - m_c;
    if (order == 2) {
      s->m_fu = 4 * u * (r2 - m_a2);
      s->m_fv = 4 * v * (r2 + m_a2);
      s->m_fuu = 4 * (r2 - m_a2) + 8 * u * u;
      s->m_fuv = 8 * u * v;
      s->m_fvv = 4 * (r2 + m_a2) + 8 * v * v;
    }
    return s;
  }

 private:
  double m_a2, m_c;
};

// With `project`, each start sample is first moved onto the curve by
// Iterative: Solve traces from a start sample only when it lies on the curve
// (|f| within the value tolerance); one off the curve gives no curve, and no
// error either.
void Trace(const char* label, double a, double b, const double* startsU, int nStarts, bool project = false) {
  std::printf("%s\n", label);
  Cassini f(a, b);
  orv::StartValues sv;
  for (int i = 0; i < nStarts; ++i) {  // samples on the u axis, from the pool
    orv::CFuncValue2V* s = f.CalcValue(startsU[i], 0, 2, nullptr);
    if (project) {
      const bool on = f.Iterative(s, false);
      std::printf("  start (%g, 0) projected to (%.9f, %.1e): %s\n", startsU[i], s->m_u, s->m_v,
                  on ? "on the curve" : "not on the curve");
    }
    s->m_next = sv.m_bothSeparate;
    sv.m_bothSeparate = s;
  }
  orv::CFuncRoot2V* ring = nullptr;
  f.Solve(sv, &ring);
  int curves = 0;
  if (ring != nullptr) {
    orv::CFuncRoot2V* c = ring->m_next;
    for (;;) {
      orv::CFuncRoot2V* next = c->m_next;
      int samples = 0;
      double length = 0;
      const orv::CFuncValue2V* first = c->m_tail->m_next;
      for (const orv::CFuncValue2V* s = first; s != c->m_tail; s = s->m_next) {
        ++samples;
        length += std::hypot(s->m_next->m_u - s->m_u, s->m_next->m_v - s->m_v);
      }
      ++samples;
      const double gap = std::hypot(c->m_tail->m_u - first->m_u, c->m_tail->m_v - first->m_v);
      std::printf("  curve %d: %3d samples, length %.6f, closing error %.2e\n", ++curves, samples, length, gap);
      const bool last = c == ring;
      delete c;  // gives its samples back to the pool
      if (last) break;
      c = next;
    }
  }
  std::printf("  %d curve(s)\n", curves);
}

}  // namespace

void TourCurveTracer() {
  std::printf("\n-- curve tracer --\n");
  std::printf("(2 pi = %.6f)\n", 2 * 3.141592653589793);
  const double circle[] = {1.0};
  Trace("unit circle, start (1, 0)", 0, 1, circle, 1);
  const double oval[] = {std::sqrt(1 + 1.2 * 1.2)};
  Trace("Cassini oval a = 1, b = 1.2, start (sqrt(a^2 + b^2), 0)", 1, 1.2, oval, 1);
  const double loops[] = {std::sqrt(1 + 0.9 * 0.9), -std::sqrt(1 + 0.9 * 0.9)};
  Trace("Cassini loops a = 1, b = 0.9, starts (+-sqrt(a^2 + b^2), 0)", 1, 0.9, loops, 2);
  // A start sample off the curve traces nothing, silently; projected onto the
  // curve first, it gives the whole circle.
  const double off[] = {1.1};
  Trace("unit circle, start (1.1, 0) off the curve, as given", 0, 1, off, 1);
  Trace("unit circle, start (1.1, 0) projected by Iterative first", 0, 1, off, 1, true);
}
