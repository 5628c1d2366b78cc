# Sourced by test.sh and run.sh: one Wine prefix, one persistent wineserver and, when
# asked or when there is no display, one Xvfb for this run. wine_session_stop ends
# exactly what wine_session_start started.
#
#   KELTO_WINE_PREFIX  reuse this prefix across runs (made once); default: a new one per run
#   KELTO_XVFB=1       use a private Xvfb even when DISPLAY is set

SESSION_SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SESSION_XVFB_PID=
SESSION_SERVER_PID=
SESSION_RUN=
SESSION_OLD_DISPLAY=

wine_session_start() {
  SESSION_RUN=$(mktemp -d /tmp/kelto-wine.XXXXXX)
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  export XDG_DATA_HOME=$SESSION_RUN/xdg
  mkdir -p "$XDG_DATA_HOME"
  # Wine's 32-bit loader, where it is installed, is what `wine` runs, and it runs nothing on
  # a machine that cannot execute 32-bit programs: `wine` is then the 64-bit loader, and the
  # tests of the 32-bit programs are told (KELTO_NO_32BIT) to skip themselves.
  export KELTO_NO_32BIT=
  local loader=
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    KELTO_NO_32BIT=1
    [ -e /usr/lib/wine/wine ] && loader=/usr/lib/wine/wine64
  fi
  # This Wine has no preloader: the kernel puts the loader's first heap anywhere in the
  # gigabyte above it, and now and then (one start in about 8,000) over the page Wine must
  # map for the shared user data, so the new process ends before its first instruction and
  # CreateProcess fails with ERROR_INTERNAL_ERROR. Wine runs here without address
  # randomization, which the processes it starts inherit.
  local fixed=
  setarch "$(uname -m)" -R true 2>/dev/null && fixed="setarch $(uname -m) -R "
  if [ -n "$loader$fixed" ]; then
    mkdir -p "$SESSION_RUN/bin"
    local name real
    for name in wine wine64 wine-stable; do
      real=${loader:-$(command -v "$name" || true)}
      [ -n "$real" ] || continue
      printf '#!/bin/sh\nexec %s"%s" "$@"\n' "$fixed" "$real" >"$SESSION_RUN/bin/$name"
      chmod +x "$SESSION_RUN/bin/$name"
    done
    export PATH=$SESSION_RUN/bin:$PATH
    [ -z "$loader" ] || export WINELOADER=$loader
  fi

  SESSION_OLD_DISPLAY=${DISPLAY:-}
  if [ -z "${DISPLAY:-}" ] || [ "${KELTO_XVFB:-0}" = 1 ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$SESSION_RUN/display" \
      </dev/null >"$SESSION_RUN/xvfb.log" 2>&1 &
    SESSION_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$SESSION_RUN/display" ] && break; sleep 0.1; done
    [ -s "$SESSION_RUN/display" ] || { cat "$SESSION_RUN/xvfb.log"; return 1; }
    export DISPLAY=:$(cat "$SESSION_RUN/display")
  fi

  if [ -n "${KELTO_WINE_PREFIX:-}" ]; then
    export WINEPREFIX=$KELTO_WINE_PREFIX
  else
    export WINEPREFIX=$SESSION_RUN/prefix
  fi
  # A prefix made before Wine's 32-bit side came has no 32-bit system, and the 32-bit loader
  # (which `wine` now is) cannot start even a 64-bit program in it: bring it up to date first.
  if [ -f "$WINEPREFIX/.kelto-ready" ] && [ -z "$KELTO_NO_32BIT" ] &&
     [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    rm -f "$WINEPREFIX/.kelto-ready" "$WINEPREFIX/.update-timestamp"
    /usr/lib/wine/wine64 wineboot -u </dev/null >"$SESSION_RUN/wineboot.log" 2>&1
    wineserver -w
  fi
  if [ ! -f "$WINEPREFIX/.kelto-ready" ]; then
    wineboot -i </dev/null >"$SESSION_RUN/wineboot.log" 2>&1
    wineserver -w
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$SESSION_SRC/tools/wine-prefix.reg"; } >"$SESSION_RUN/prefix.reg"
    wine regedit /S "$(winepath -w "$SESSION_RUN/prefix.reg")" </dev/null >/dev/null 2>&1
    ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wineserver -k || true
    wineserver -w
    touch "$WINEPREFIX/.kelto-ready"
  fi
  # Persistent and holding no pipe of ours, so that captured commands end when they should.
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  SESSION_SERVER_PID=$!
  sleep 0.2
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_session_stop() {
  set +e
  if [ -n "$SESSION_SERVER_PID" ]; then
    wineserver -k 2>/dev/null
    kill "$SESSION_SERVER_PID" 2>/dev/null
    wait "$SESSION_SERVER_PID" 2>/dev/null
  fi
  if [ -n "$SESSION_XVFB_PID" ]; then
    kill "$SESSION_XVFB_PID" 2>/dev/null
    wait "$SESSION_XVFB_PID" 2>/dev/null
    # The display is gone with it: a session started after this one makes its own.
    if [ -n "$SESSION_OLD_DISPLAY" ]; then export DISPLAY=$SESSION_OLD_DISPLAY; else unset DISPLAY; fi
  fi
  [ -n "$SESSION_RUN" ] && rm -rf "$SESSION_RUN"
  SESSION_SERVER_PID= SESSION_XVFB_PID= SESSION_RUN=
}
