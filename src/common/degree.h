#ifndef ORV_SRC_COMMON_DEGREE_H
#define ORV_SRC_COMMON_DEGREE_H

// The degree (or size) of a working polynomial or polygon, either known when
// compiling or read at run time. Inner routines written once over a Degree
// parameter are compiled for each small degree as well as for any degree:
// with the degree a constant their short loops unroll completely and index
// with constant offsets; the operations and their order are the same in every
// form, so every form gives the same results bit for bit.

#include <utility>

namespace orv {

template <int N>
struct FixedDegree {
  static constexpr int n = N;
};

struct RuntimeDegree {
  int n;
};

// The degree one higher (the number of coefficients of a polynomial of
// degree n is the "degree" n + 1 of its coefficient loops).
template <int N>
constexpr FixedDegree<N + 1> Succ(FixedDegree<N>) {
  return {};
}
inline RuntimeDegree Succ(RuntimeDegree d) { return {d.n + 1}; }

// f(FixedDegree<n>()) when Lo <= n <= Hi, else f(RuntimeDegree{n}).
template <int Lo, int Hi, typename F>
auto WithDegree(int n, F&& f) {
  if constexpr (Lo > Hi) {
    return f(RuntimeDegree{n});
  } else {
    if (n == Lo) return f(FixedDegree<Lo>());
    return WithDegree<Lo + 1, Hi>(n, std::forward<F>(f));
  }
}

}  // namespace orv

#endif  // ORV_SRC_COMMON_DEGREE_H
