#ifndef ORV_BENCH_MARCHING_SQUARES_H
#define ORV_BENCH_MARCHING_SQUARES_H

// Marching squares, the grid method users reach for to trace f(u, v) = 0:
// f is sampled at every node of a uniform grid, and every cell whose corners
// change sign gets one segment (two at a saddle) between the points where
// the linear interpolant along its edges vanishes. Rows are swept one at a
// time, so memory grows with the width of the grid, not its area; the
// segments come unordered, each cell's own, as an unjoined soup.

#include <vector>

namespace orv_bench {

class MarchingSquares {
 public:
  struct Point {
    double x, y;
  };
  struct Seg {
    Point a, b;
  };

  // nu x nv cells over [u0, u1] x [v0, v1].
  MarchingSquares(double u0, double u1, int nu, double v0, double v1, int nv)
      : u0_(u0), u1_(u1), v0_(v0), v1_(v1), nu_(nu), nv_(nv), prev_(nu + 1), cur_(nu + 1), us_(nu + 1) {
    for (int i = 0; i <= nu_; ++i) us_[i] = i == nu_ ? u1_ : u0_ + (u1_ - u0_) * i / nu_;
  }

  // Samples f (a callable f(u, v) -> double) on the grid and rebuilds the
  // segments. Inside means f < 0; a zero node counts as outside.
  template <class F>
  void Run(const F& f) {
    segs_.clear();
    evals_ = 0;
    double vPrev = v0_;
    for (int i = 0; i <= nu_; ++i) prev_[i] = Eval(f, us_[i], vPrev);
    for (int j = 1; j <= nv_; ++j) {
      const double v = j == nv_ ? v1_ : v0_ + (v1_ - v0_) * j / nv_;
      for (int i = 0; i <= nu_; ++i) cur_[i] = Eval(f, us_[i], v);
      for (int i = 0; i < nu_; ++i) Cell(us_[i], us_[i + 1], vPrev, v, prev_[i], prev_[i + 1], cur_[i], cur_[i + 1]);
      prev_.swap(cur_);
      vPrev = v;
    }
  }

  const std::vector<Seg>& Segs() const { return segs_; }
  long Evaluations() const { return evals_; }

 private:
  template <class F>
  double Eval(const F& f, double u, double v) {
    ++evals_;
    return f(u, v);
  }

  static Point Cross(Point a, Point b, double fa, double fb) {
    const double t = fa / (fa - fb);
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }

  // Corners 00 = (ua, va), 10 = (ub, va), 01 = (ua, vb), 11 = (ub, vb).
  void Cell(double ua, double ub, double va, double vb, double f00, double f10, double f01, double f11) {
    const bool i00 = f00 < 0, i10 = f10 < 0, i01 = f01 < 0, i11 = f11 < 0;
    if (i00 == i10 && i10 == i01 && i01 == i11) return;
    const Point p00{ua, va}, p10{ub, va}, p01{ua, vb}, p11{ub, vb};
    Point c[4];  // crossings in edge order: bottom, right, top, left
    int n = 0;
    if (i00 != i10) c[n++] = Cross(p00, p10, f00, f10);
    if (i10 != i11) c[n++] = Cross(p10, p11, f10, f11);
    if (i01 != i11) c[n++] = Cross(p01, p11, f01, f11);
    if (i00 != i01) c[n++] = Cross(p00, p01, f00, f01);
    if (n == 2) {
      segs_.push_back({c[0], c[1]});
      return;
    }
    // Saddle: the mean of the corners decides which diagonal pair the
    // centre joins; the other two corners are cut off.
    const bool centre = (f00 + f10 + f01 + f11) * 0.25 < 0;
    if (centre == i00) {
      segs_.push_back({c[0], c[1]});
      segs_.push_back({c[2], c[3]});
    } else {
      segs_.push_back({c[3], c[0]});
      segs_.push_back({c[1], c[2]});
    }
  }

  double u0_, u1_, v0_, v1_;
  int nu_, nv_;
  std::vector<double> prev_, cur_, us_;
  std::vector<Seg> segs_;
  long evals_ = 0;
};

}  // namespace orv_bench

#endif  // ORV_BENCH_MARCHING_SQUARES_H
