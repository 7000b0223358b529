#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for the
# given number of seconds, all at once, starting from a scratch copy of its
# committed corpus. Exits non-zero on the first finding (crash, failed check,
# leak or an input slower than the per-input time limit).
#
#   fuzz/run_fuzzers.sh [SECONDS] [TARGET...]
#
# New interesting inputs are left in build/fuzz/corpus/<target>; findings in
# build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

if ! command -v clang++ >/dev/null; then
  echo "run_fuzzers: clang++ not found, skipping"
  exit 0
fi

probe=$(mktemp -d)
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  rm -rf "$probe"
  echo "run_fuzzers: clang++ cannot link libFuzzer here (libclang-rt-14-dev missing?), skipping"
  exit 0
fi
rm -rf "$probe"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do t=$(basename "$f" .cpp); targets+=("${t#fuzz_}"); done
fi

mkdir -p build/fuzz/findings build/fuzz/logs
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "build/fuzz/corpus/$t/"
  "build/fuzz/fuzz/fuzz_$t" "build/fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$t-" \
    >"build/fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
passed=0
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "build/fuzz/logs/$t.log")
    echo "fuzz $t: ${runs:-?} inputs, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $t: FINDING, see build/fuzz/logs/$t.log"
    grep -E "check failed|ERROR|SUMMARY" "build/fuzz/logs/$t.log" | head -5 || true
    failed=$((failed + 1))
  fi
done
echo "fuzzers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
