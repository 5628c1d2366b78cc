#!/bin/bash
# The copy benchmark: makes one big file, many small files in a hundred folders and a hundred
# middle-sized files in a Wine prefix, then times Keltox64.exe copying each set (driven by its
# keys: the cursor on the set, C, the target, OK, OK at the capacity check) and moving the
# small set to another volume (drive X:, a folder on /dev/shm, another file system), beside
# CopyFileExW in a loop, the shell's copy and xcopy, in interleaved rounds, every copy checked
# byte for byte (copy_bench.exe); prints the times, the medians, the ratios and the load.
#   tools/bench-copy.sh [--rounds N] [--big-mib M] [--small-files N] [--medium-files N]
#                       [--medium-mib M] [--sets big,medium,small,move] [--program FILE]...
# Defaults: 3 rounds, one 1024 MiB file, 10000 files of 1-16 KiB, 100 files of 10 MiB, the
# built Keltox64.exe; --program (repeated) times other builds of it beside each other (a copy
# of an earlier build's bin folder, for a before and after in one run).
# KELTO_NO_BUILD=1 uses the last build; KELTO_WINE_PREFIX keeps the prefix and its trees.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
ROOT=${KELTO_BUILD_ROOT:-$SRC/build}
ROUNDS=3 BIG=1024 SMALL=10000 MEDIUM=100 MEDIUM_MIB=10 SETS=big,medium,small,move
PROGRAMS=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) ROUNDS=$2 ;;
    --big-mib) BIG=$2 ;;
    --small-files) SMALL=$2 ;;
    --medium-files) MEDIUM=$2 ;;
    --medium-mib) MEDIUM_MIB=$2 ;;
    --sets) SETS=$2 ;;
    --program) PROGRAMS+=(--program "Z:$(realpath "$2" | tr / '\\')") ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
# Another volume: a folder on /dev/shm (another file system) as drive X:, linked into a made
# prefix before the session starts, as Wine learns of its drives when its services start.
other=/dev/shm/kelto-copy-$$
mkdir -p "$other"
own_prefix=
if [ -z "${KELTO_WINE_PREFIX:-}" ]; then
  own_prefix=$(mktemp -u /tmp/kelto-copy-prefix.XXXXXX)
  export KELTO_WINE_PREFIX=$own_prefix
fi
. "$SRC/tools/bench-session.sh"
if [ ! -f "$KELTO_WINE_PREFIX/.kelto-ready" ]; then
  . "$SRC/tools/wine-session.sh"
  wine_session_start
  wine_session_stop
fi
ln -sfn "$other" "$KELTO_WINE_PREFIX/dosdevices/x:"
bench_session_start copy_bench
trap 'wine_session_stop; rm -rf "$other" "$KELTO_WINE_PREFIX/dosdevices/x:" $own_prefix' EXIT
base="$WINEPREFIX/drive_c/kcopy"
made="$base/made-$BIG-$SMALL-$MEDIUM-$MEDIUM_MIB"
if [ ! -f "$made" ]; then
  rm -rf "$base"
  /usr/bin/python3 - "$base/src" "$BIG" "$SMALL" "$MEDIUM" "$MEDIUM_MIB" <<'PY'
import os, random, sys
root, big, small, medium, medium_mib = sys.argv[1], *map(int, sys.argv[2:])
rng = random.Random(102)
def write(path, size):
    with open(path, "wb") as f:
        while size > 0:
            n = min(size, 8 << 20)
            f.write(rng.randbytes(n))
            size -= n
os.makedirs(root + "/1big")
write(root + "/1big/big.bin", big << 20)
os.makedirs(root + "/2medium")
for i in range(medium):
    write(root + "/2medium/part%03d.bin" % i, medium_mib << 20)
folders = max(1, small // 100)
for d in range(folders):
    os.makedirs(root + "/3small/dir%03d" % d)
for i in range(small):
    write(root + "/3small/dir%03d/file%05d.txt" % (i % folders, i), rng.randint(1024, 16384))
PY
  touch "$made"
fi
if [ "$(stat -f -c %T /dev/shm)" = "$(stat -f -c %T "$base")" ]; then
  echo "note: /dev/shm is the same kind of file system as the prefix" >&2
fi
echo "machine: $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "sets: one $BIG MiB file; $SMALL files of 1-16 KiB in $(( SMALL / 100 > 0 ? SMALL / 100 : 1 )) folders;" \
  "$MEDIUM files of $MEDIUM_MIB MiB; the move of the small set from C: ($(stat -f -c %T "$base")) to X: ($(stat -f -c %T "$other"))"
rc=0
wine "$ROOT/x64/tests/copy_bench.exe" --rounds "$ROUNDS" --sets "$SETS" --source 'C:\kcopy\src' \
  --target 'C:\kcopy\dst' --other 'X:\kmove' "${PROGRAMS[@]}" || rc=$?
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $rc
