#!/bin/sh
# Makes the LHA archive the picture viewer's tests open: a text member, then two bitmap
# members (40 x 30 red, 20 x 50 blue), packed with -lh5- by jlha-utils, an archiver
# independent of the project.
set -e
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import struct, sys
def bmp(path, w, h, bgr):
    stride = (w * 3 + 3) & ~3
    row = bytes(bgr) * w + b"\0" * (stride - w * 3)
    pixels = row * h
    head = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    open(path, "wb").write(head + info + pixels)
bmp(sys.argv[1] + "/one.bmp", 40, 30, (0, 0, 255))
bmp(sys.argv[1] + "/two.bmp", 20, 50, (255, 0, 0))
open(sys.argv[1] + "/notes.txt", "w").write("the pictures of the archive\n")
PY
mkdir -p "$(dirname "$out")"
rm -f "$out"
(cd "$work" && jlha co5 "$out.tmp.lzh" notes.txt one.bmp two.bmp >/dev/null 2>&1)
mv "$out.tmp.lzh" "$out"
