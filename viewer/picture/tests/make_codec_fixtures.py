#!/usr/bin/python3
"""Writes the fixtures of the codec and plug-in tests into a folder, each with the pixels a
peer decodes from it: <name>.rgba holds the width and height (32-bit little-endian) and then
the red, green, blue and alpha bytes (alpha straight) of the rows from the top.

Peers: python3-pil (PNG of every colour type, TGA, the TIFF source), cjpeg and djpeg of
libjpeg-turbo-progs (JPEG baseline and progressive, the expected pixels from djpeg), tiffcp
of libtiff-tools (TIFF compression and byte order)."""
import os
import struct
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
W, H = 13, 7


def path(name):
    return os.path.join(out, name)


def expect(name, rgba, size=(W, H)):
    with open(path(name + ".rgba"), "wb") as f:
        f.write(struct.pack("<II", *size))
        f.write(bytes(v for px in rgba for v in px))


def expect_from(name, image):
    im = image.convert("RGBA")
    expect(name, list(im.getdata()), im.size)


def gradient():
    im = Image.new("RGB", (W, H))
    im.putdata([((x * 19 + y * 7) & 255, (x * 3 + y * 37) & 255, (x * y * 5 + 60) & 255)
                for y in range(H) for x in range(W)])
    return im


rgb = gradient()
rgba = rgb.copy()
rgba.putalpha(Image.frombytes("L", (W, H), bytes((x * 21 + y * 3) & 255 for y in range(H) for x in range(W))))
# The pixel the premultiplication is checked with.
rgba.putpixel((0, 0), (200, 100, 50, 128))
rgba.putpixel((1, 0), (200, 100, 50, 255))
rgba.putpixel((2, 0), (200, 100, 50, 0))
grey = rgb.convert("L")
pal = rgb.quantize(colors=12)

pictures = {
    "grey.png": grey,
    "grey-alpha.png": rgba.convert("LA"),
    "mono.png": grey.point(lambda v: 255 if v > 100 else 0).convert("1"),
    "palette.png": pal,
    "rgb.png": rgb,
    "rgba.png": rgba,
}
for name, im in pictures.items():
    im.save(path(name))
    expect_from(name, Image.open(path(name)))

# Palette with one fully transparent entry, and with partial alpha.
pal.save(path("palette-trns.png"), transparency=3)
expect_from("palette-trns.png", Image.open(path("palette-trns.png")))
alpha_table = bytes([255, 128, 0, 64] + [255] * 8)
pal.save(path("palette-alpha.png"), transparency=alpha_table)
expect_from("palette-alpha.png", Image.open(path("palette-alpha.png")))
# Truecolour with a tRNS colour: the pixels of that colour transparent.
key = rgb.getpixel((4, 2))
rgb.save(path("rgb-trns.png"), transparency=key)
expect("rgb-trns.png", [(*px, 0 if px == key else 255) for px in rgb.getdata()])
# 16-bit grey whose levels are whole multiples of 257, so that any scaling to 8 bits agrees.
levels = list(grey.getdata())
deep = Image.new("I;16", (W, H))
deep.putdata([v * 257 for v in levels])
deep.save(path("grey16.png"))
expect("grey16.png", [(v, v, v, 255) for v in levels])

# JPEG baseline and progressive, colour not subsampled (decoders upsample chroma apart); the
# expected pixels are djpeg's.
rgb.save(path("source.ppm"))
for name, options in (("baseline.jpg", []), ("progressive.jpg", ["-progressive"])):
    subprocess.run(["cjpeg", "-quality", "90", "-sample", "1x1", *options, "-outfile", path(name), path("source.ppm")], check=True)
    decoded = subprocess.run(["djpeg", "-pnm", path(name)], check=True, capture_output=True).stdout
    with open(path(name + ".ppm"), "wb") as f:
        f.write(decoded)
    expect_from(name, Image.open(path(name + ".ppm")))
    os.remove(path(name + ".ppm"))
os.remove(path("source.ppm"))

# TIFF: uncompressed, LZW and PackBits, big- and little-endian.
rgb.save(path("source.tif"))
for compression in ("none", "lzw", "packbits"):
    for order, flag in (("be", "-B"), ("le", "-L")):
        name = "%s-%s.tif" % (compression, order)
        subprocess.run(["tiffcp", "-c", compression, flag, path("source.tif"), path(name)], check=True)
        expect_from(name, Image.open(path(name)))
os.remove(path("source.tif"))

# TGA for the plug-in, also behind a 128-byte prefix.
rgb.save(path("picture.tga"))
expect_from("picture.tga", Image.open(path("picture.tga")))
with open(path("picture.tga"), "rb") as f:
    tga = f.read()
with open(path("prefixed.tga"), "wb") as f:
    f.write(bytes(128) + tga)

# Larger pictures for the program's viewer: a 32-bit PNG whose left half fades out, a JPEG,
# a TIFF and a TGA.
big = Image.new("RGB", (160, 120))
big.putdata([(x * 255 // 159, y * 255 // 119, 200) for y in range(120) for x in range(160)])
fade = big.copy()
fade.putalpha(Image.frombytes("L", (160, 120), bytes(min(255, x * 4) for y in range(120) for x in range(160))))
fade.save(path("show-alpha.png"))
big.save(path("show.ppm"))
subprocess.run(["cjpeg", "-quality", "90", "-outfile", path("show.jpg"), path("show.ppm")], check=True)
os.remove(path("show.ppm"))
big.save(path("show-source.tif"))
subprocess.run(["tiffcp", "-c", "lzw", path("show-source.tif"), path("show.tif")], check=True)
os.remove(path("show-source.tif"))
big.save(path("show.tga"))
# One colour at two alphas for the viewer's display of straight alpha: 16 x 16 of (200, 100, 50),
# the left half clear, the right half at 128.
glass = Image.new("RGBA", (16, 16))
glass.putdata([(200, 100, 50, 0 if x < 8 else 128) for y in range(16) for x in range(16)])
glass.save(path("translucent.png"))

# A tiny uncompressed video for the media window: four frames of 16 x 16 in 24 bits at ten
# frames a second (400 ms), with its index.
def chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, data):
    return chunk(b"LIST", kind + data)


vw, vh, vn = 16, 16, 4
frame_bytes = vw * vh * 3
avih = struct.pack("<14I", 100000, frame_bytes * 10, 0, 0x10, vn, 0, 1, frame_bytes, vw, vh, 0, 0, 0, 0)
strh = struct.pack("<4s4sIHH8I4h", b"vids", b"DIB ", 0, 0, 0, 0, 1, 10, 0, vn, frame_bytes, 0xFFFFFFFF, 0,
                   0, 0, vw, vh)
strf = struct.pack("<IiiHHIIiiII", 40, vw, vh, 1, 24, 0, frame_bytes, 0, 0, 0, 0)
hdrl = riff_list(b"hdrl", chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
movi_chunks, index, offset = b"", b"", 4
for i in range(vn):
    data = bytes((i * 60, 255 - i * 60, 128)) * (vw * vh)
    index += struct.pack("<4sIII", b"00db", 0x10, offset, len(data))
    movi_chunks += chunk(b"00db", data)
    offset += 8 + len(data)
body = b"AVI " + hdrl + riff_list(b"movi", movi_chunks) + chunk(b"idx1", index)
with open(path("tiny.avi"), "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
