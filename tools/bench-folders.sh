#!/bin/bash
# The big-folder benchmark: makes folders of 25,000, 50,000 and 100,000 entries in a Wine
# prefix (names Japanese and ASCII, sizes and times spread, a sub-folder per thousand
# files), then times Keltox64.exe on each beside the folder's own read (folder_bench.exe).
#   tools/bench-folders.sh [--runs N] [entries...]
# KELTO_NO_BUILD=1 uses the last build; KELTO_WINE_PREFIX keeps the prefix and its folders.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
RUNS=1
if [ "${1:-}" = --runs ]; then RUNS=$2; shift 2; fi
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(25000 50000 100000)
. "$SRC/tools/bench-session.sh"
bench_session_start folder_bench
FOLDERS=()
for n in "${SIZES[@]}"; do
  dir="$WINEPREFIX/drive_c/kbench/$n"
  if [ ! -f "$dir.made" ]; then
    rm -rf "$dir"
    /usr/bin/python3 - "$dir" "$n" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
words = ["報告書", "資料", "会議録", "写真", "data", "Report", "notes", "設計", "log", "画像"]
exts = [".txt", ".doc", ".jpg", ".log", ".csv", ".xls", "", ".tar.gz"]
for i in range(n):
    if i % 1000 == 999:
        os.mkdir(os.path.join(folder, "フォルダ%05d" % i))
        continue
    name = "%s_%06d%s" % (words[i % len(words)], (i * 7919) % n, exts[i % len(exts)])
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        if i % 3:
            f.truncate((i * 2654435761) % 5000000)
    t = 1500000000 + (i * 104729) % 300000000
    os.utime(path, (t, t))
open(folder + ".made", "w").close()
PY
  fi
  FOLDERS+=("C:\\kbench\\$n")
done
wine "$ROOT/x64/tests/folder_bench.exe" --runs "$RUNS" "${FOLDERS[@]}"
