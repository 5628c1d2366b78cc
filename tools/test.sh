#!/bin/bash
# Sets up, builds and runs every test: the native sanitizer build, then the Windows
# build under Wine. Arguments go to both ctest runs (for example -R lha);
# KELTO_NO_BUILD=1 runs what is already built.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
JOBS=${KELTO_JOBS:-$(nproc)}
"$SRC/tools/setup.sh"
[ "${KELTO_NO_BUILD:-0}" = 1 ] || "$SRC/tools/build.sh"

. "$SRC/tools/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start

native_rc=0
echo "== native tests (ASan, UBSan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ROOT/native" --output-on-failure -j"$JOBS" --timeout 600 --no-tests=ignore "$@" </dev/null \
  || native_rc=$?

echo "== Windows tests (Wine)"
win_rc=0
ctest --test-dir "$ROOT/x64" --output-on-failure -j"$JOBS" --timeout 600 "$@" </dev/null || win_rc=$?
if [ "$win_rc" -ne 0 ] && command -v import >/dev/null; then
  import -window root "$ROOT/test-failure-screen.png" 2>/dev/null && echo "screen at failure: $ROOT/test-failure-screen.png"
fi

if [ "$native_rc" -ne 0 ] || [ "$win_rc" -ne 0 ]; then
  echo "tests failed (native: $native_rc, Windows: $win_rc)"
  exit 1
fi
echo "all tests passed"
