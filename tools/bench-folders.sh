#!/bin/bash
# The big-folder benchmark: makes folders of 25,000, 50,000 and 100,000 entries in a Wine
# prefix (names Japanese and ASCII, sizes and times spread, a sub-folder per thousand
# files, and four small pictures newer than the rest), then times Keltox64.exe on each beside
# the folder's own read (folder_bench.exe), and beside its start on an empty folder. Each
# --program (the Keltox64.exe of another build, e.g. build-main/x64/bin/Keltox64.exe) is timed
# in the same run, in turn with this build's, which comes first.
#   tools/bench-folders.sh [--runs N] [--program exe]... [entries...]
# KELTO_NO_BUILD=1 uses the last build; KELTO_WINE_PREFIX keeps the prefix and its folders.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
RUNS=1
PROGRAMS=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) RUNS=$2; shift 2 ;;
    --program) PROGRAMS+=(--program "Z:$(realpath "$2" | tr / '\\')"); shift 2 ;;
    *) break ;;
  esac
done
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(25000 50000 100000)
. "$SRC/tools/bench-session.sh"
bench_session_start folder_bench
mkdir -p "$WINEPREFIX/drive_c/kbench/empty"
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
  # The pictures the viewer's step goes through, in an order of their times that is not that of
  # their names (folder_bench.exe names them too).
  /usr/bin/python3 - "$dir" <<'PY'
import os, struct, sys
folder = sys.argv[1]
for k, name in enumerate(["画像見本_c.bmp", "画像見本_a.bmp", "画像見本_d.bmp", "画像見本_b.bmp"]):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        width, height = 8, 6
        row = bytes([40 * k, 120, 200 - 40 * k] * width)
        pixels = row * height
        header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + pixels)
    t = 1900000000 + 60 * k
    os.utime(path, (t, t))
PY
  FOLDERS+=("C:\\kbench\\$n")
done
[ ${#PROGRAMS[@]} -eq 0 ] || PROGRAMS=(--program "Z:$(realpath "$ROOT/x64/bin/Keltox64.exe" | tr / '\\')" "${PROGRAMS[@]}")
wine "$ROOT/x64/tests/folder_bench.exe" --runs "$RUNS" --empty 'C:\kbench\empty' "${PROGRAMS[@]}" "${FOLDERS[@]}"
