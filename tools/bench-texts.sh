#!/bin/bash
# The big-text benchmark: makes Shift_JIS logs (lines of ASCII and Japanese words) of 2 KB,
# 10 MB and 100 MB in a Wine prefix, then times the text viewer on each as the file manager
# opens it (OpenPavix of Pavix64.dll, default settings), the 100 MB file once with the default
# read cap and once without, beside the file's own read time (text_bench.exe).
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
for size in 2048 10485760 104857600; do
  [ -f "$dir/log$size.txt" ] && continue
  /usr/bin/python3 - "$dir/log$size.txt" "$size" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
words = ["接続", "開始", "error", "読み込み", "完了", "user", "ファイル", "request", "処理中", "OK",
         "設定", "timeout", "サーバー", "session", "警告", "retry"]
out = bytearray()
i = 0
while len(out) < size:
    parts = ["2026-12-17 %02d:%02d:%02d.%03d" % (i // 3600000 % 24, i // 60000 % 60, i // 1000 % 60, i % 1000),
             "[%05d]" % (i * 7919 % 100000)]
    for k in range(3 + i % 9):
        parts.append(words[(i * 31 + k * 7) % len(words)])
    out += (" ".join(parts) + "\r\n").encode("cp932")
    i += 1
with open(path, "wb") as f:
    f.write(bytes(out[:size]))
PY
done
W='C:\ktext\'
wine "$ROOT/x64/tests/text_bench.exe" --runs "$RUNS" "${W}log2048.txt" "${W}log10485760.txt" "${W}log104857600.txt" \
  --cap 0 "${W}log104857600.txt"
