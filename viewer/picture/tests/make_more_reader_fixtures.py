#!/usr/bin/python3
"""Writes the fixtures of the camera, icon, Photo CD and X bitmap/pixmap reader tests into a
folder. A picture file <name> comes with <name>.rgb (width and height as 32-bit little-endian
numbers, then the red, green and blue bytes of the rows from the top) of the source picture
python3-pil made, and an icon <name> with <name>.rgba: the pixels and alpha python3-pil reads
from the image the reader is to choose, and that image's index.

Peers: python3-pil (sources; icons read back), icotool of icoutils (icons and cursors of 4,
8 and 32 bits, raw PNG images), cjpeg and djpeg of libjpeg-turbo-progs (the JPEGs inside the
camera files, and what they decode to), imagemagick (Photo CD packs, X bitmaps and pixmaps),
netpbm (pbmtoxbm, ppmtoxpm)."""
import io
import os
import shutil
import struct
import subprocess
import sys

from PIL import Image, IcoImagePlugin

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def expect(name, image):
    im = image.convert("RGB")
    with open(path(name + ".rgb"), "wb") as f:
        f.write(struct.pack("<II", *im.size))
        f.write(im.tobytes())


def run(args, stdin=None, stdout=None):
    exe = shutil.which(args[0])
    if not exe:
        return False
    subprocess.run([exe] + args[1:], stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    return True


def pattern(w, h, seed=0):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 7 + y * 3 + seed) & 255, (x * 2 + y * 11 + seed * 5) & 255, ((x ^ y) * 5 + 40) & 255)
                for y in range(h) for x in range(w)])
    return im


# Icons and cursors from icotool, the chosen image as python3-pil reads it.
def icon_source(size, colors):
    im = pattern(size, size, size).convert("RGBA")
    # A transparent corner, so that the mask has something to say.
    px = im.load()
    for y in range(size // 3):
        for x in range(size // 3):
            px[x, y] = (0, 0, 0, 0)
    if colors:
        rgb = im.convert("RGB").quantize(colors=colors).convert("RGB").convert("RGBA")
        rgb.putalpha(im.getchannel("A"))
        im = rgb
    return im


def make_icon(name, images, chosen, cursor=False):
    """images: (size, bits, raw png) triples in directory order."""
    args = ["icotool", "-c", "-o", path(name)] + (["--cursor", "-X", "1", "-Y", "2"] if cursor else [])
    for i, (size, bits, raw) in enumerate(images):
        src = path("%s-%d.png" % (name, i))
        icon_source(size, 0 if bits == 32 else (1 << bits) - 1).save(src)
        args += ["-r", src] if raw else ["-b", str(bits), src]
    if not run(args):
        return
    data = open(path(name), "rb").read()
    # python3-pil reads icons only: the cursor is read as the icon it would be.
    ico = IcoImagePlugin.IcoFile(io.BytesIO(data[:2] + b"\x01\x00" + data[4:]))
    size, bits, _ = images[chosen]
    frame = ico.getimage((size, size), bits).convert("RGBA")
    with open(path(name + ".rgba"), "wb") as f:
        f.write(struct.pack("<III", chosen, *frame.size))
        f.write(frame.tobytes())


make_icon("depths.ico", [(16, 4, False), (32, 8, False), (32, 32, False)], 2)
make_icon("widths.ico", [(16, 8, False), (48, 8, False)], 1)
make_icon("equals.ico", [(32, 8, False), (32, 8, False), (16, 8, False)], 0)
make_icon("big.ico", [(256, 32, False), (16, 4, False)], 0)
make_icon("png.ico", [(32, 8, False), (256, 32, True)], 1)
make_icon("mono.ico", [(32, 1, False)], 0)
make_icon("pointer.cur", [(32, 4, False)], 0, cursor=True)

# Camera files: the JPEGs that cjpeg writes and what djpeg decodes from them. The Casio one
# has the luminance sampled 3 × 2 and a scan per component, as a type-3 block carries them.
cam = pattern(480, 240, 3)
cam.save(path("cam.ppm"))
with open(path("scans.txt"), "w") as f:
    f.write("0;\n1;\n2;\n")
with open(path("cam.ppm"), "rb") as i, open(path("cam.jpg"), "wb") as o:
    have_cjpeg = run(["cjpeg", "-sample", "3x2,1x1,1x1", "-scans", path("scans.txt")], i, o)
j6i = pattern(768, 480, 9)
j6i.save(path("j6i.ppm"))
if have_cjpeg:
    with open(path("j6i.ppm"), "rb") as i, open(path("j6i.jpg"), "wb") as o:
        run(["cjpeg"], i, o)
    for name in ("cam.jpg", "j6i.jpg"):
        with open(path(name), "rb") as i, open(path(name + ".ppm"), "wb") as o:
            run(["djpeg", "-ppm"], i, o)
        expect(name, Image.open(path(name + ".ppm")))

    # The type-3 block: the head, the two quantisation tables and the three scans' data.
    data = open(path("cam.jpg"), "rb").read()
    tables, scans, i = {}, [], 2
    while i < len(data):
        marker = data[i + 1]
        if marker == 0xD9:
            break
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker == 0xDB:
            tables[data[i + 4]] = data[i + 5:i + 69]
        if marker == 0xDA:
            start = j = i + 2 + length
            while not (data[j] == 0xFF and data[j + 1] != 0 and not 0xD0 <= data[j + 1] <= 0xD7):
                j += 1
            scans.append(data[start:j])
            i = j
            continue
        i += 2 + length
    with open(path("cam-type3.bin"), "wb") as f:
        f.write(struct.pack(">HHHH", 3, *(len(s) for s in scans)))
        f.write(tables[0] + tables[1] + b"".join(scans))

# A Photo CD pack from imagemagick of a smooth grey source, whose levels it stores as the
# luminance with neutral chroma.
pcd = Image.new("L", (768, 512))
pcd.putdata([x // 6 + y // 8 for y in range(512) for x in range(768)])
pcd = pcd.convert("RGB")
pcd.save(path("pcd.ppm"))
expect("base.pcd", pcd)
if run(["convert", path("pcd.ppm"), "pcd:" + path("base.pcd")]):
    pass

# X bitmaps and pixmaps from netpbm and imagemagick.
mono = pattern(37, 11).convert("L").point(lambda v: 255 if v > 110 else 0).convert("1")
mono.save(path("mono.pbm"))
with open(path("mono.pbm"), "rb") as i, open(path("mono-pbm.xbm"), "wb") as o:
    if run(["pbmtoxbm"], i, o):
        expect("mono-pbm.xbm", mono)
# The older form of 16-bit values.
with open(path("mono.pbm"), "rb") as i, open(path("mono-x10.xbm"), "wb") as o:
    if run(["pbmtoxbm", "-x10"], i, o):
        expect("mono-x10.xbm", mono)
if run(["convert", path("mono.pbm"), path("mono-im.xbm")]):
    expect("mono-im.xbm", mono)

pal = pattern(37, 11).quantize(colors=12).convert("RGB")
# Pure colours that the writers name.
px = pal.load()
px[0, 0], px[1, 0], px[2, 0] = (255, 0, 0), (0, 0, 0), (255, 255, 255)
pal.save(path("pal.ppm"))
wide = pattern(40, 20).quantize(colors=200).convert("RGB")
wide.save(path("wide.ppm"))
for src, stem, image in (("pal.ppm", "pal", pal), ("wide.ppm", "wide", wide)):
    with open(path(src), "rb") as i, open(path(stem + "-pnm.xpm"), "wb") as o:
        if run(["ppmtoxpm"], i, o):
            expect(stem + "-pnm.xpm", image)
    if run(["convert", path(src), path(stem + "-im.xpm")]):
        expect(stem + "-im.xpm", image)
