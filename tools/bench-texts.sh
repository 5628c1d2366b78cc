#!/bin/bash
# The big-text benchmark: makes logs (lines of ASCII and Japanese words) in a Wine prefix, in
# Shift_JIS of 2 KB, 10 MB and 100 MB, in UTF-8 of 10 MB and 100 MB and in UTF-16LE of 10 MB,
# then times the text viewer on each as the file manager opens it (OpenPavix of Pavix64.dll,
# default settings), the 100 MB files once with the default read cap and once without, beside
# the file's own read time (text_bench.exe).
#   tools/bench-texts.sh [--runs N]
# KELTO_NO_BUILD=1 uses the last build; KELTO_WINE_PREFIX keeps the prefix and its files.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
RUNS=1
if [ "${1:-}" = --runs ]; then RUNS=$2; shift 2; fi
. "$SRC/tools/bench-session.sh"
bench_session_start text_bench
dir="$WINEPREFIX/drive_c/ktext"
mkdir -p "$dir"
# name, size, code: Shift_JIS logs of three sizes, UTF-8 logs of two, a UTF-16LE log (with its
# byte-order mark); the Unicode ones end at a line's end, so that no character is cut.
for spec in log2048:2048:cp932 log10485760:10485760:cp932 log104857600:104857600:cp932 \
            utf8-10485760:10485760:utf-8 utf8-104857600:104857600:utf-8 utf16-10485760:10485760:utf-16-le; do
  IFS=: read -r name size code <<<"$spec"
  [ -f "$dir/$name.txt" ] && continue
  /usr/bin/python3 - "$dir/$name.txt" "$size" "$code" <<'PY'
import sys
path, size, code = sys.argv[1], int(sys.argv[2]), sys.argv[3]
words = ["接続", "開始", "error", "読み込み", "完了", "user", "ファイル", "request", "処理中", "OK",
         "設定", "timeout", "サーバー", "session", "警告", "retry"]
out = bytearray(b"\xff\xfe" if code == "utf-16-le" else b"")
i = 0
while len(out) < size:
    parts = ["2026-12-17 %02d:%02d:%02d.%03d" % (i // 3600000 % 24, i // 60000 % 60, i // 1000 % 60, i % 1000),
             "[%05d]" % (i * 7919 % 100000)]
    for k in range(3 + i % 9):
        parts.append(words[(i * 31 + k * 7) % len(words)])
    line = (" ".join(parts) + "\r\n").encode(code)
    if code != "cp932" and len(out) + len(line) > size:
        break
    out += line
    i += 1
with open(path, "wb") as f:
    f.write(bytes(out[:size]))
PY
done
W='C:\ktext\'
wine "$ROOT/x64/tests/text_bench.exe" --runs "$RUNS" "${W}log2048.txt" "${W}log10485760.txt" "${W}log104857600.txt" \
  "${W}utf8-10485760.txt" "${W}utf8-104857600.txt" "${W}utf16-10485760.txt" \
  --cap 0 "${W}log104857600.txt" "${W}utf8-104857600.txt"
