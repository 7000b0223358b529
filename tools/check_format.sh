#!/usr/bin/env bash
# Checks the C++ sources against .clang-format: lists every file clang-format
# would change and exits 1 if there is one. With --fix, rewrites them instead.
#   tools/check_format.sh [--fix] [files...]   (default: every tracked .h/.cpp)
# CLANG_FORMAT names the binary (default clang-format). Where it is missing,
# it is installed from Debian's clang-format package when that is possible.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi

cf=${CLANG_FORMAT:-clang-format}
if ! command -v "$cf" >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq clang-format >/dev/null
  fi
  command -v "$cf" >/dev/null || {
    echo "check_format: $cf not found (apt-get install clang-format)" >&2
    exit 2
  }
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Generated tables (tests/data/*.inc) keep the generator's layout.
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi

changed=0
for f in "${files[@]}"; do
  if ! "$cf" --style=file "$f" | cmp -s "$f" -; then
    changed=$((changed + 1))
    if [ $fix = 1 ]; then
      "$cf" --style=file -i "$f"
      echo "formatted: $f"
    else
      echo "would change: $f"
    fi
  fi
done

version=$("$cf" --version | head -1)
if [ $fix = 1 ]; then
  echo "check_format: $changed of ${#files[@]} files formatted ($version)"
  exit 0
fi
echo "check_format: $changed of ${#files[@]} files need formatting ($version)"
[ $changed = 0 ]
