#!/bin/bash
# Sets up, builds and runs every test: the native sanitizer build, then the Windows
# build under Wine. Arguments go to both ctest runs (for example -R lha);
# KELTO_NO_BUILD=1 runs what is already built.
#
# Stress mode, to shake out races: KELTO_STRESS=N runs each test up to N times (until it
# fails) at a parallelism above the core count while stress-ng loads the same cores.
#   KELTO_STRESS_JOBS  tests at once (default: cores + 2)
#   KELTO_STRESS_CPU   stress-ng CPU workers (default: one a core)
#   KELTO_STRESS_LOAD  percent each worker keeps its core busy (default: 100)
# KELTO_WAIT_SCALE=N multiplies the bound of every wait of the Windows tests (a window, a
# program's start, a file another program writes); by default 3 on two cores or fewer and in
# the stress mode, 2 on three or four, else 1: Wine starts programs several times slower there.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
JOBS=${KELTO_JOBS:-$(nproc)}
STRESS=${KELTO_STRESS:-0}
# A shell started before the set-up generated the tests' locale cannot switch to it (the C
# library looked for its locale archive once, at the start): the run goes on in a new one.
fresh=$(locale -a 2>/dev/null | grep -ix 'ja_JP.utf8' >/dev/null || echo 1)
"$SRC/tools/setup.sh"
[ -z "$fresh" ] || [ -n "${KELTO_SET_UP:-}" ] || KELTO_SET_UP=1 exec "$SRC/tools/test.sh" "$@"
[ "${KELTO_NO_BUILD:-0}" = 1 ] || "$SRC/tools/build.sh"

CTEST_EXTRA=()
LOAD_PID=
if [ -z "${KELTO_WAIT_SCALE:-}" ]; then
  if [ "$STRESS" != 0 ] || [ "$(nproc)" -le 2 ]; then KELTO_WAIT_SCALE=3
  elif [ "$(nproc)" -le 4 ]; then KELTO_WAIT_SCALE=2
  else KELTO_WAIT_SCALE=1
  fi
fi
export KELTO_WAIT_SCALE
if [ "$STRESS" != 0 ]; then
  # nproc and the CPU list both follow this process's affinity (taskset).
  CORES=$(nproc)
  CPUS=$(taskset -pc $$ | sed 's/.*: //')
  JOBS=${KELTO_STRESS_JOBS:-$((CORES + 2))}
  LOAD_CPU=${KELTO_STRESS_CPU:-$CORES}
  LOAD_PERCENT=${KELTO_STRESS_LOAD:-100}
  CTEST_EXTRA=(--repeat "until-fail:$STRESS")
fi

load_stop() {
  if [ -n "$LOAD_PID" ]; then
    kill "$LOAD_PID" 2>/dev/null || true
    wait "$LOAD_PID" 2>/dev/null || true
    LOAD_PID=
  fi
}

. "$SRC/tools/wine-session.sh"
trap 'load_stop; wine_session_stop' EXIT
wine_session_start

if [ "$STRESS" != 0 ]; then
  stress-ng --cpu "$LOAD_CPU" --cpu-load "$LOAD_PERCENT" --taskset "$CPUS" --timeout 0 --quiet \
    </dev/null >/dev/null 2>&1 &
  LOAD_PID=$!
  echo "== stress: up to $STRESS repetitions, $JOBS tests at once on CPUs $CPUS ($CORES cores)," \
       "load $LOAD_CPU stress-ng CPU workers at $LOAD_PERCENT% on the same CPUs"
fi

# Runs one suite's ctest, keeping its output for the summary. build folder, ctest args...
run_suite() {
  local dir=$1; shift
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  ctest --test-dir "$dir" --output-on-failure -j"$JOBS" --timeout 600 "${CTEST_EXTRA[@]}" "$@" </dev/null \
    | tee "$dir/ctest-output.log"
}

# The failed test programs and, inside them, the failed cases of a suite's last run.
failed_tests() {
  local dir=$1
  [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ] || { echo "     none"; return 0; }
  sed 's/^[0-9]*:/     /' "$dir/Testing/Temporary/LastTestsFailed.log"
  { grep -o '\[  FAILED  \] [A-Za-z0-9_/.]*' "$dir/ctest-output.log" || true; } | sort -u | sed 's/^\[  FAILED  \]/       case/'
}

# Each failed case's whole output, where what Wine or a program printed stands beside the
# test's own messages (less the line Wine prints for every volume it cannot label); where no
# case is named, the failure messages alone.
failure_messages() {
  local log=$1 cases
  cases=$({ grep -ao '\[  FAILED  \] [A-Za-z0-9_/.]* (' "$log" || true; } | sed 's/^\[  FAILED  \] //; s/ ($//' | sort -u)
  if [ -z "$cases" ]; then
    { grep -a -A8 -E '^[^ ].*:[0-9]+: Failure$' "$log" || true; }
    return 0
  fi
  local name
  for name in $cases; do
    echo "   -- $name"
    awk -v run="[ RUN      ] $name" -v end="[  FAILED  ] $name (" \
      '$0 == run { on = 1; next } on && index($0, end) == 1 { on = 0; print; next }
       on && !/FS volume label and serial are not available/ { print }' "$log" | head -60
  done
}

native_rc=0
echo "== native tests (ASan, UBSan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$ROOT/native" --no-tests=ignore "$@" || native_rc=$?

echo "== Windows tests (Wine)"
win_rc=0
run_suite "$ROOT/x64" "$@" || win_rc=$?
if [ "$win_rc" -ne 0 ] && command -v import >/dev/null; then
  import -window root "$ROOT/test-failure-screen.png" 2>/dev/null && echo "screen at failure: $ROOT/test-failure-screen.png"
fi
load_stop

if [ "$STRESS" != 0 ]; then
  echo "== stress: up to $STRESS repetitions, $JOBS tests at once on CPUs $CPUS," \
       "load $LOAD_CPU stress-ng CPU workers at $LOAD_PERCENT%"
fi
# The end of the output is what a reader of a long log sees first: the failures are named
# there, each case with its messages.
if [ "$native_rc" -ne 0 ] || [ "$win_rc" -ne 0 ] || [ "$STRESS" != 0 ]; then
  echo "== failures"
  for suite in native x64; do
    echo "   $suite:"; failed_tests "$ROOT/$suite"
    [ -f "$ROOT/$suite/Testing/Temporary/LastTestsFailed.log" ] && [ -f "$ROOT/$suite/ctest-output.log" ] &&
      failure_messages "$ROOT/$suite/ctest-output.log" | head -200
  done
fi
if [ "$native_rc" -ne 0 ] || [ "$win_rc" -ne 0 ]; then
  echo "tests failed (native: $native_rc, Windows: $win_rc)"
  exit 1
fi
echo "all tests passed"
