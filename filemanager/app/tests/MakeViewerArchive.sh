#!/bin/sh
# Makes the LHA archive the viewer's process tests open: two members at header level 2,
# packed with -lh5- by jlha-utils, an archiver independent of the project.
set -e
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs"
i=0
while [ $i -lt 200 ]; do echo "line $i of the readme"; i=$((i + 1)); done > "$work/readme.txt"
echo "the guide" > "$work/docs/guide.txt"
mkdir -p "$(dirname "$out")"
rm -f "$out"
(cd "$work" && jlha co5 "$out.tmp.lzh" readme.txt docs/guide.txt >/dev/null 2>&1)
mv "$out.tmp.lzh" "$out"
