#!/bin/bash
# Configures and builds both configurations: Windows (x64, with the nested i686 build) and native.
# The build folders live under $KELTO_BUILD_ROOT (default: build/ in the tree).
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
JOBS=${KELTO_JOBS:-$(nproc)}
configure() { # dir, extra args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$SRC" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 \
      || { cat "$dir.configure.log"; exit 1; }
  fi
}
mkdir -p "$ROOT"
configure "$ROOT/x64" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw-w64-x86_64.cmake"
configure "$ROOT/native"
cmake --build "$ROOT/x64" -j"$JOBS"
cmake --build "$ROOT/native" -j"$JOBS"
echo "build: deliverables in $ROOT/x64/bin"
