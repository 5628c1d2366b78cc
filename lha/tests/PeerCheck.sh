#!/bin/sh
# Every archive that the library made in the test run must test clean in an independent
# tester and list the number of entries the test expected.
dir=$1
[ -s "$dir/manifest.txt" ] || { echo "no archives were handed over in $dir"; exit 1; }
command -v lhasa >/dev/null || { echo "lhasa is missing"; exit 1; }
failed=0
checked=0
while read -r name count; do
  count=$(printf '%s' "$count" | tr -d '\r')
  archive="$dir/$name"
  if ! out=$(lhasa t "$archive" 2>&1); then
    echo "$name: lhasa t failed"; echo "$out"; failed=1; continue
  fi
  if printf '%s\n' "$out" | grep -q -e 'CRC error' -e 'Error'; then
    echo "$name: lhasa t reported an error"; echo "$out"; failed=1; continue
  fi
  total=$(lhasa l "$archive" 2>&1 | sed -n 's/^ Total *\([0-9]*\) files.*/\1/p')
  if [ "$total" != "$count" ]; then
    echo "$name: $total entries, expected $count"; failed=1; continue
  fi
  checked=$((checked + 1))
done < "$dir/manifest.txt"
echo "$checked archives tested clean"
exit $failed
