#!/bin/bash
# Sets up, builds and starts Keltox64.exe under Wine. On a machine with no display it runs
# under Xvfb for a few seconds, writes a screenshot and prints its file name.
# Arguments go to the program (a folder, such as 'Z:\tmp\files', is its first folder).
# KELTO_NO_BUILD=1 starts what was built last without setting up or building.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
if [ "${KELTO_NO_BUILD:-0}" != 1 ]; then
  # As in test.sh: a locale the set-up generates needs a shell started after it.
  fresh=$(locale -a 2>/dev/null | grep -ix 'ja_JP.utf8' >/dev/null || echo 1)
  "$SRC/tools/setup.sh"
  [ -z "$fresh" ] || [ -n "${KELTO_SET_UP:-}" ] || KELTO_SET_UP=1 exec "$SRC/tools/run.sh" "$@"
  "$SRC/tools/build.sh"
fi

headless=0
[ -z "${DISPLAY:-}" ] && headless=1
. "$SRC/tools/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start

if [ "$headless" = 0 ]; then
  wine "$ROOT/x64/bin/Keltox64.exe" "$@"
  exit $?
fi
wine "$ROOT/x64/bin/Keltox64.exe" "$@" </dev/null >/dev/null 2>&1 &
app=$!
sleep "${KELTO_SHOT_DELAY:-6}"
shot=${KELTO_SCREENSHOT:-$ROOT/keltox-screen.png}
import -window root "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "screenshot: $shot"
