# Sourced by the benchmark scripts: set-up, the build with the benchmark's own target (unless
# KELTO_NO_BUILD=1), and one Wine session for the run.
#   bench_session_start <cmake target>
bench_session_start() {
  "$SRC/tools/setup.sh"
  if [ "${KELTO_NO_BUILD:-0}" != 1 ]; then
    "$SRC/tools/build.sh" >/dev/null
    cmake --build "$ROOT/x64" --target "$1" >/dev/null
  fi
  . "$SRC/tools/wine-session.sh"
  trap wine_session_stop EXIT
  wine_session_start
}
