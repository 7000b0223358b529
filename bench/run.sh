#!/usr/bin/env bash
# Builds the benchmarks (installing the peer libraries when missing), runs them
# all and prints one table of time ratios orv/peer with accuracy per case.
#
#   bench/run.sh           full run (about six minutes)
#   bench/run.sh --quick   every benchmark once, briefly (CI: keeps them building and running)
set -euo pipefail
cd "$(dirname "$0")/.."
# Full run: five repetitions of every benchmark in random order, reported by
# their median, so that a passing disturbance of the machine hits single
# repetitions of many cases rather than every repetition of one.
min_time=0.2
repeat=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  --benchmark_enable_random_interleaving=true)
if [ "${1:-}" = "--quick" ]; then
  min_time=0.002
  repeat=()
fi

need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -d /usr/include/eigen3 ] || need+=(libeigen3-dev)
[ -f /usr/include/gsl/gsl_poly.h ] || need+=(libgsl-dev)
[ -d /usr/include/boost/math ] || need+=(libboost-dev)
[ -f /usr/include/glm/glm.hpp ] || need+=(libglm-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "bench: missing packages (install them first): ${need[*]}" >&2
  fi
fi

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_BENCHMARKS=ON \
  -DORV_BUILD_TESTS=OFF -DORV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
mkdir -p "$build/results"
rm -f "$build/results/"*.json
for exe in "$build"/bench/bench_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  "$exe" --benchmark_min_time="$min_time" "${repeat[@]}" --benchmark_format=json \
    --benchmark_out="$build/results/$name.json" --benchmark_out_format=json >/dev/null
done
python3 bench/report.py "$build"/results/*.json | tee "$build/results/table.md"
