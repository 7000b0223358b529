#ifndef ORV_SRC_POLYSOLVERS_HORNER_H
#define ORV_SRC_POLYSOLVERS_HORNER_H

namespace orv {

// c[0] x^degree + ... + c[degree] by Horner's rule, one multiplication and
// one addition per coefficient in that order (no fused multiply-add: the
// library builds with -ffp-contract=off), so every caller gets the same
// rounded value for the same coefficients and x. degree >= 0.
inline double Horner(const double* c, int degree, double x) {
  double v = c[0];
  for (int i = 1; i <= degree; ++i) v = v * x + c[i];
  return v;
}

}  // namespace orv

#endif  // ORV_SRC_POLYSOLVERS_HORNER_H
