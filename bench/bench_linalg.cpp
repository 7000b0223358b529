// peers: EIGEN
// Gaussian elimination of a 6x7 augmented system and the 4x4 inverse, beside
// Eigen's fixed-size PartialPivLU and Matrix4d::inverse.
#include <cstring>

#include "bench_common.h"
#include "linalg/inverse4x4.h"
#include "orv/linalg.h"

#if ORV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

// Each benchmark steps s through these inputs and wraps with (s + 1) % kSets, so input 63 is
// followed by input 0.
constexpr int kSets = 64;

struct Systems {
  // Row-major 6x7 augmented matrices with a known solution column.
  std::vector<double> aug[kSets];
  std::vector<double> x[kSets];
  double m4[kSets][16];
  // With the fixed seed, runs on the same standard library get the same inputs. The draws share
  // one generator, so adding, dropping or reordering one changes the values drawn after it.
  Systems() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int s = 0; s < kSets; ++s) {
      aug[s].assign(42, 0);
      x[s].resize(6);
      for (auto& v : x[s]) v = u(rng);
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) aug[s][i * 7 + j] = u(rng) + (i == j ? 2.0 : 0.0);
      for (int i = 0; i < 6; ++i) {
        // The right-hand side is computed as A * x, so x solves the system up to rounding and no
        // reference solver is needed.
        double b = 0;
        for (int j = 0; j < 6; ++j) b += aug[s][i * 7 + j] * x[s][j];
        aug[s][i * 7 + 6] = b;
      }
      // In a 4x4 matrix i % 5 == 0 holds at 0, 5, 10 and 15, the diagonal, which is thereby
      // shifted from [-1, 1) to [1, 3).
      for (int i = 0; i < 16; ++i) m4[s][i] = u(rng) + (i % 5 == 0 ? 2.0 : 0.0);
    }
  }
};

const Systems& Data() {
  // Built on the first call and shared by the benchmarks after that, so they must copy whatever
  // they overwrite.
  static const Systems s;
  return s;
}

void Gauss6x7_orv(benchmark::State& state) {
  const Systems& d = Data();
  double work[42];
  double err = 0;
  int s = 0;
  for (auto _ : state) {
    // Elimination works in place, so each pass needs a fresh copy of the 42 doubles, and the
    // timing includes that copy.
    std::memcpy(work, d.aug[s].data(), sizeof work);
    benchmark::DoNotOptimize(orv::Gaussian_Elimination_Aux(work, 6, 7));
    benchmark::DoNotOptimize(work);
    // The solution is read from column 6 of the reduced matrix: x[2], for example, is at work[2 *
    // 7 + 6] = work[20].
    if (state.iterations() < kSets)
      for (int i = 0; i < 6; ++i) err = std::max(err, std::fabs(work[i * 7 + 6] - d.x[s][i]));
    s = (s + 1) % kSets;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(Gauss6x7_orv)->Name("Gauss6x7/orv");

void Inverse4x4_orv(benchmark::State& state) {
  const Systems& d = Data();
  double work[16];
  double err = 0;
  int s = 0;
  bool ok;
  for (auto _ : state) {
    std::memcpy(work, d.m4[s], sizeof work);
    benchmark::DoNotOptimize(orv::Inverse4x4(work, &ok));
    benchmark::ClobberMemory();
    if (state.iterations() < kSets)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          // No exact inverse is stored, so the error is the largest entry of |M * inverse - I|.
          double p = 0;
          for (int k = 0; k < 4; ++k) p += d.m4[s][i * 4 + k] * work[k * 4 + j];
          err = std::max(err, std::fabs(p - (i == j ? 1.0 : 0.0)));
        }
    s = (s + 1) % kSets;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(Inverse4x4_orv)->Name("Inverse4x4/orv");

#if ORV_HAVE_EIGEN
void Gauss6x7_eigen(benchmark::State& state) {
  const Systems& d = Data();
  using M6 = Eigen::Matrix<double, 6, 6, Eigen::RowMajor>;
  using V6 = Eigen::Matrix<double, 6, 1>;
  // Conversion to Eigen's types is done ahead of the loop and stays out of the timing.
  std::vector<M6> a(kSets);
  std::vector<V6> b(kSets);
  for (int s = 0; s < kSets; ++s)
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) a[s](i, j) = d.aug[s][i * 7 + j];
      b[s](i) = d.aug[s][i * 7 + 6];
    }
  double err = 0;
  int s = 0;
  for (auto _ : state) {
    const V6 x = Eigen::PartialPivLU<M6>(a[s]).solve(b[s]);
    benchmark::DoNotOptimize(x.data());
    if (state.iterations() < kSets)
      for (int i = 0; i < 6; ++i) err = std::max(err, std::fabs(x(i) - d.x[s][i]));
    s = (s + 1) % kSets;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(Gauss6x7_eigen)->Name("Gauss6x7/eigen_partialpivlu");

void Inverse4x4_eigen(benchmark::State& state) {
  const Systems& d = Data();
  using M4 = Eigen::Matrix<double, 4, 4, Eigen::RowMajor>;
  std::vector<M4> a(kSets);
  for (int s = 0; s < kSets; ++s) a[s] = Eigen::Map<const M4>(d.m4[s]);
  double err = 0;
  int s = 0;
  for (auto _ : state) {
    // inverse() returns a lazy expression; storing it as M4 rather than auto makes the computation
    // happen here.
    const M4 inv = a[s].inverse();
    benchmark::DoNotOptimize(inv.data());
    if (state.iterations() < kSets) err = std::max(err, (a[s] * inv - M4::Identity()).cwiseAbs().maxCoeff());
    s = (s + 1) % kSets;
  }
  state.counters["max_err"] = err;
}
BENCHMARK(Inverse4x4_eigen)->Name("Inverse4x4/eigen_inverse");
#endif

}  // namespace

BENCHMARK_MAIN();
