#!/usr/bin/env bash
# Installs orv into a scratch prefix and builds a host program against it three
# ways: find_package, pkg-config, and add_subdirectory of the checkout.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF \
  -DORV_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix" >/dev/null
cmake --build "$work/build" -j "$jobs" >/dev/null
cmake --install "$work/build" >/dev/null
soname=$(objdump -p "$work/prefix/lib/liborv.so" | awk '/SONAME/ {print $2}')
[ "$soname" = "liborv.so.1" ] || { echo "unexpected SONAME: $soname"; exit 1; }

echo "== consumer via find_package"
cmake -S "$src/tests/consumer" -B "$work/pkg" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/pkg" -j "$jobs" >/dev/null
"$work/pkg/consumer"

echo "== consumer via pkg-config"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++17 "$src/tests/consumer/main.cpp" -o "$work/pc-consumer" \
  $(pkg-config --cflags --libs orv) -Wl,-rpath,"$work/prefix/lib"
"$work/pc-consumer"

echo "== consumer via add_subdirectory"
cmake -S "$src/tests/consumer" -B "$work/sub" -DORV_CONSUME=subdirectory \
  -DORV_SOURCE_DIR="$src" >/dev/null
cmake --build "$work/sub" -j "$jobs" >/dev/null
"$work/sub/consumer"

echo "== static build via find_package"
cmake -S "$src" -B "$work/build-static" -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF \
  -DORV_BUILD_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix-static" >/dev/null
cmake --build "$work/build-static" -j "$jobs" >/dev/null
cmake --install "$work/build-static" >/dev/null
[ -f "$work/prefix-static/lib/liborv.a" ] || { echo "static library missing"; exit 1; }
cmake -S "$src/tests/consumer" -B "$work/pkg-static" -DCMAKE_PREFIX_PATH="$work/prefix-static" >/dev/null
cmake --build "$work/pkg-static" -j "$jobs" >/dev/null
"$work/pkg-static/consumer"
echo "consumer checks: 4 passed, 0 failed"
