#ifndef ORV_BENCH_COMMON_H
#define ORV_BENCH_COMMON_H

// Shared pieces of the benchmarks: seeded inputs built from known roots, error
// measures, and a counting allocator (defined in exactly one translation unit
// per executable by ORV_BENCH_COUNT_ALLOCATIONS).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/polynomials.h"

namespace orv_bench {

inline std::atomic<long>& AllocationCount() {
  static std::atomic<long> count{0};
  return count;
}

// Polynomials from chosen roots: the tests' builder (tests/support/polynomials.h).
using orvtest::FromRoots;

// Largest distance from each expected root to the nearest found one, and
// counts of expected roots with no found root within `match` (missed) and of
// found roots with no expected root within `match` (spurious).
struct Accuracy {
  double maxErr = 0;
  long missed = 0;
  long spurious = 0;
  long countMismatch = 0;
};

inline void Compare(const std::vector<double>& expect, const std::vector<double>& found, double match, Accuracy& acc) {
  for (double e : expect) {
    double best = std::numeric_limits<double>::infinity();
    for (double f : found) best = std::min(best, std::fabs(f - e));
    if (best > match)
      ++acc.missed;
    else
      acc.maxErr = std::max(acc.maxErr, best);
  }
  for (double f : found) {
    double best = std::numeric_limits<double>::infinity();
    for (double e : expect) best = std::min(best, std::fabs(f - e));
    if (best > match) ++acc.spurious;
  }
  if (expect.size() != found.size()) ++acc.countMismatch;
}

inline void Report(benchmark::State& state, const Accuracy& acc) {
  state.counters["max_err"] = acc.maxErr;
  state.counters["missed"] = static_cast<double>(acc.missed);
  state.counters["spurious"] = static_cast<double>(acc.spurious);
  state.counters["count_err"] = static_cast<double>(acc.countMismatch);
}

// Heap allocations per iteration of the timed loop.
class AllocationProbe {
 public:
  AllocationProbe() : start_(AllocationCount().load()) {}
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(AllocationCount().load() - start_);
    state.counters["allocs_per_op"] = state.iterations() ? n / static_cast<double>(state.iterations()) : 0.0;
  }

 private:
  long start_;
};

// The measurement every root-finding case shares. ps holds problems with
// their known roots in `real`; solve(i, found) appends the roots found for
// problem i. The set is solved once for the accuracy counters (a found root
// within match(problem) of a known one matches it), then solve is timed
// cycling through the set, with the heap allocations of the timed loop.
template <class Problems, class Match, class Solve>
void MeasureSet(benchmark::State& state, const Problems& ps, Match match, Solve solve) {
  Accuracy acc;
  std::vector<double> found;
  found.reserve(64);
  for (size_t i = 0; i < ps.size(); ++i) {
    found.clear();
    solve(i, found);
    Compare(ps[i].real, found, match(ps[i]), acc);
  }
  size_t i = 0;
  AllocationProbe probe;
  for (auto _ : state) {
    found.clear();
    solve(i, found);
    benchmark::DoNotOptimize(found.data());
    benchmark::ClobberMemory();
    i = i + 1 == ps.size() ? 0 : i + 1;
  }
  probe.Report(state);
  Report(state, acc);
}

}  // namespace orv_bench

#ifdef ORV_BENCH_COUNT_ALLOCATIONS
// Kept out of line: inlined into a caller, GCC pairs the free() below with the
// caller's `new` expression and warns of a mismatch that is not there.
#if defined(__GNUC__)
#define ORV_BENCH_NOINLINE __attribute__((noinline))
#else
#define ORV_BENCH_NOINLINE
#endif
ORV_BENCH_NOINLINE void* operator new(std::size_t n) {
  orv_bench::AllocationCount().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
ORV_BENCH_NOINLINE void* operator new[](std::size_t n) {
  orv_bench::AllocationCount().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
ORV_BENCH_NOINLINE void operator delete(void* p) noexcept { std::free(p); }
ORV_BENCH_NOINLINE void operator delete[](void* p) noexcept { std::free(p); }
ORV_BENCH_NOINLINE void operator delete(void* p, std::size_t) noexcept { std::free(p); }
ORV_BENCH_NOINLINE void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

#endif  // ORV_BENCH_COMMON_H
