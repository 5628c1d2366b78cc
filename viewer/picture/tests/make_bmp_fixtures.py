#!/usr/bin/python3
"""Writes the bitmap fixtures of the picture tests into a folder, each with the pixels that
python3-pil decodes from it: <name>.rgb holds the width and height (32-bit little-endian)
and then the red, green and blue bytes of the rows from the top.

Peers: python3-pil (1, 8, 24 and 32 bits), netpbm's ppmtobmp (4 bits, the OS/2 core
header), ImageMagick (RLE8, 16-bit RGB565 and X1R5G5B5 masks); a top-down and an RLE4 file
are written here by hand."""
import os
import struct
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def gradient(width, height):
    im = Image.new("RGB", (width, height))
    im.putdata([((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y * 7 + 90) & 255)
                for y in range(height) for x in range(width)])
    return im


def few_colours(width, height, colours):
    palette = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 128, 0), (0, 0, 255), (200, 200, 0),
               (0, 200, 200), (128, 0, 128), (64, 64, 64), (250, 128, 10), (10, 250, 128), (90, 30, 200)]
    im = Image.new("RGB", (width, height))
    im.putdata([palette[(x // 2 + y) % colours] for y in range(height) for x in range(width)])
    return im


def expect(name):
    im = Image.open(path(name)).convert("RGB")
    with open(path(name) + ".rgb", "wb") as f:
        f.write(struct.pack("<II", *im.size) + im.tobytes())


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


# python3-pil
gradient(13, 7).convert("1").save(path("pil-1bit.bmp"))
gradient(11, 6).convert("P", palette=Image.ADAPTIVE, colors=200).save(path("pil-8bit.bmp"))
gradient(9, 5).save(path("pil-24bit.bmp"))
rgba = gradient(7, 4).convert("RGBA")
rgba.putalpha(200)
rgba.save(path("pil-32bit.bmp"))

# netpbm
few_colours(9, 5, 12).save(path("source-16.ppm"))
with open(path("netpbm-4bit.bmp"), "wb") as f:
    subprocess.run(["ppmtobmp", "-windows", "-bpp=4", path("source-16.ppm")], check=True, stdout=f,
                   stderr=subprocess.PIPE)
with open(path("netpbm-os2-4bit.bmp"), "wb") as f:
    subprocess.run(["ppmtobmp", "-os2", "-bpp=4", path("source-16.ppm")], check=True, stdout=f,
                   stderr=subprocess.PIPE)
os.remove(path("source-16.ppm"))

# ImageMagick
few_colours(21, 9, 6).save(path("source.png"))
run("convert", path("source.png"), "-type", "palette", "-compress", "RLE", "BMP3:" + path("im-rle8.bmp"))
gradient(10, 6).save(path("source-deep.png"))
run("convert", path("source-deep.png"), "-define", "bmp:subtype=RGB565", "BMP:" + path("im-rgb565.bmp"))
run("convert", path("source-deep.png"), "-define", "bmp:subtype=RGB555", "BMP:" + path("im-rgb555.bmp"))
os.remove(path("source.png"))
os.remove(path("source-deep.png"))


# By hand: a 24-bit picture stored from the top, and a 4-bit run-length one.
def bmp(info, table, pixels):
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def info(width, height, bits, compression, size, used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size, 2835, 2835, used, used)


top = gradient(6, 4)
rows = b""
for y in range(4):
    row = b"".join(bytes((b, g, r)) for r, g, b in (top.getpixel((x, y)) for x in range(6)))
    rows += row + b"\0" * (-len(row) % 4)
with open(path("hand-topdown.bmp"), "wb") as f:
    f.write(bmp(info(6, -4, 24, 0, len(rows), 0), b"", rows))

table = b"".join(bytes((b, g, r, 0)) for r, g, b in
                 [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 255, 255)] + [(9, 9, 9)] * 10)
# Bottom row first: an encoded run of two alternating colours and an absolute run, each
# row ended by its mark, an unfinished row, and the end of the bitmap.
rle = bytes([5, 0x12, 0, 4, 0x34, 0x51, 0, 0,
             7, 0x55, 0, 0,
             4, 0x21, 0, 0,
             9, 0x33, 0, 1])
with open(path("hand-rle4.bmp"), "wb") as f:
    f.write(bmp(info(9, 4, 4, 2, len(rle), 16), table, rle))

for name in sorted(os.listdir(out)):
    if name.endswith(".bmp"):
        expect(name)
