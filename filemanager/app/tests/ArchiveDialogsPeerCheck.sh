#!/bin/sh
# The archives that the archive dialogs' process tests packed through the program must list
# every file member with the method the option dialog chose (methods.txt: archive, method),
# and then pass the document's peer check (manifest.txt): test clean in an independent
# tester, hold the expected entries, unpack to the tree beside them.
dir=$1
peer_check=$2
[ -s "$dir/methods.txt" ] || { echo "no archives were handed over in $dir"; exit 1; }
command -v lhasa >/dev/null || { echo "lhasa is missing"; exit 1; }
failed=0
while read -r name method; do
  method=$(printf '%s' "$method" | tr -d '\r')
  members=$(lhasa v "$dir/$name" | sed -n '/^----/,/^----/p' | grep -v '^----' | grep -v -e '-lhd-')
  if [ -z "$members" ] || printf '%s\n' "$members" | grep -v -q -e "$method"; then
    echo "$name: members not all $method"; lhasa v "$dir/$name"; failed=1
  fi
done < "$dir/methods.txt"
sh "$peer_check" "$dir" || failed=1
exit $failed
