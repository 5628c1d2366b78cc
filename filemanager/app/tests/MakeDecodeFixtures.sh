#!/bin/sh
# Makes the files that the decode commands' process tests read, with Debian's encoders:
# mpack's pieces of a split message and a whole message, a uuencoded file, and a text
# without attachments; the originals beside them.
set -e
out=$1
rm -rf "$out"
mkdir -p "$out/originals"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 12000 /dev/urandom > "$work/data.bin"
head -c 5000 /dev/urandom > "$work/photo.jpg"
head -c 3000 /dev/urandom > "$work/report.bin"
(cd "$work" && mpack -s data -m 6000 -o piece data.bin && mpack -s report -o mail.eml report.bin &&
  uuencode photo.jpg photo.jpg > uu.txt) >/dev/null 2>&1
cp "$work"/piece.* "$work/mail.eml" "$work/uu.txt" "$out/"
cp "$work/data.bin" "$work/photo.jpg" "$work/report.bin" "$out/originals/"
echo "A note without attachments." > "$out/note.txt"
