#!/bin/sh
# Makes the LHA archive that the archive dialogs' process tests unpack and list: Japanese
# names in code page 932 and a member in a folder, packed with -lh5- by jlha-utils, an
# archiver independent of the project. The test knows the members' contents.
set -e
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/資料"
i=0
while [ $i -lt 300 ]; do echo "行 $i の報告"; i=$((i + 1)); done > "$work/報告.txt"
printf '中身の文書\n' > "$work/資料/中身.txt"
mkdir -p "$(dirname "$out")"
rm -f "$out" "$out.tmp.lzh"
(cd "$work" && JAVA_TOOL_OPTIONS="-Dlha.encoding=MS932 -Dsun.jnu.encoding=UTF-8 -Dfile.encoding=UTF-8" \
  LC_ALL=C.UTF-8 jlha co5 "$out.tmp.lzh" 報告.txt 資料/中身.txt >/dev/null 2>&1)
mv "$out.tmp.lzh" "$out"
