#!/bin/sh
# Makes the LHA archives that the leftover tests extract, with LHa for UNIX, an archiver
# independent of the project: one whose members carry device names (CON, aux.txt), and one
# cut in the middle of its second member, whose first member is whole.
set -e
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
i=0
while [ $i -lt 200 ]; do echo "line $i of the first member"; i=$((i + 1)); done > "$work/first.txt"
# Bytes that do not pack, so that the cut falls inside the second member's data.
head -c 20000 /dev/urandom > "$work/second.bin"
printf 'console\n' > "$work/CON"
printf 'auxiliary\n' > "$work/aux.txt"
rm -f "$out/devices.lzh" "$out/cut.lzh" "$out/first.txt"
(cd "$work" && lha aq "$out/devices.lzh" CON aux.txt)
(cd "$work" && lha aq "$work/whole.lzh" first.txt second.bin)
size=$(wc -c < "$work/whole.lzh")
head -c $((size - 10000)) "$work/whole.lzh" > "$out/cut.lzh"
cp "$work/first.txt" "$out/first.txt"
