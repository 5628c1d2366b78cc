#!/bin/sh
# Every LHA archive that the document's tests made must test clean in an independent tester,
# hold the number of entries the test expected, and unpack to the tree beside it.
dir=$1
[ -s "$dir/manifest.txt" ] || { echo "no archives were handed over in $dir"; exit 1; }
command -v lhasa >/dev/null || { echo "lhasa is missing"; exit 1; }
failed=0
while read -r name count expected; do
  expected=$(printf '%s' "$expected" | tr -d '\r')
  archive="$(cd "$dir" && pwd)/$name"
  if ! out=$(lhasa t "$archive" 2>&1) || printf '%s\n' "$out" | grep -q -e 'CRC error' -e 'Error'; then
    echo "$name: lhasa t failed"; echo "$out"; failed=1; continue
  fi
  total=$(lhasa l "$archive" 2>&1 | sed -n 's/^ Total *\([0-9]*\) files\{0,1\} .*/\1/p')
  if [ "$total" != "$count" ]; then
    echo "$name: $total entries, expected $count"; failed=1; continue
  fi
  work=$(mktemp -d)
  (cd "$work" && lhasa xq "$archive") || { echo "$name: lhasa x failed"; failed=1; rm -rf "$work"; continue; }
  # The archive keeps its names in code page 932; the tree beside it is named in UTF-8.
  python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1].encode()
for top, dirs, files in os.walk(root, topdown=False):
    for name in dirs + files:
        fixed = name.decode('cp932').encode('utf-8')
        if fixed != name:
            os.rename(os.path.join(top, name), os.path.join(top, fixed))
PY
  if ! diff -r "$work" "$dir/$expected"; then
    echo "$name: unpacks to another tree"; failed=1
  fi
  rm -rf "$work"
done < "$dir/manifest.txt"
exit $failed
