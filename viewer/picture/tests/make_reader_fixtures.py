#!/usr/bin/python3
"""Writes the fixtures of the MAG/TIFF/PNM/SUN raster/XWD reader tests into a folder. Each
picture file <name> comes with <name>.rgb: the width and height (32-bit little-endian) and
then the red, green and blue bytes of the rows from the top, of the source picture that
python3-pil made and the peer wrote the file from (or, where the file was not written from
such a source, of what netpbm's own reader decodes from it).

Peers: python3-pil (the sources, PPM/PGM/PBM and uncompressed TIFF), netpbm (plain forms,
maxvals, pnmtorast, pnmtoxwd, rasttopnm, xwdtopnm), imagemagick (SUN rasters and XWD),
tiffcp of libtiff-tools (byte orders, LZW), xwd of x11-apps on a private Xvfb screen."""
import os
import shutil
import struct
import subprocess
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
W, H = 37, 11


def path(name):
    return os.path.join(out, name)


def expect(name, image):
    im = image.convert("RGB")
    with open(path(name + ".rgb"), "wb") as f:
        f.write(struct.pack("<II", *im.size))
        f.write(im.tobytes())


def tool(name, args, src, dst, source):
    """Runs a peer reading src and writing dst, and records the source's pixels for dst."""
    exe = shutil.which(args[0])
    if not exe:
        return
    with open(path(src), "rb") as i, open(path(dst), "wb") as o:
        subprocess.run([exe] + args[1:], stdin=i, stdout=o, stderr=subprocess.DEVNULL, check=True)
    expect(dst, source)


def convert(src, dst, options, source):
    exe = shutil.which("convert")
    if not exe:
        return
    subprocess.run([exe, path(src)] + options + [path(dst)], stderr=subprocess.DEVNULL, check=True)
    expect(dst, source)


rgb = Image.new("RGB", (W, H))
rgb.putdata([((x * 19 + y * 7) & 255, (x * 3 + y * 37) & 255, (x * y * 5 + 60) & 255)
             for y in range(H) for x in range(W)])
# Flat runs of 300 colours, so that the run-length encoder has something to do.
runs = Image.new("RGB", (100, 30))
runs.putdata([((i // 10) & 255, (i // 10 * 7) & 255, (i // 2560) * 40 + 20) for i in range(3000)])
grey = rgb.convert("L")
# Levels that maxvals 15 and 65535 hold exactly.
grey16 = grey.point(lambda v: (v // 17) * 17)
mono = grey.point(lambda v: 255 if v > 100 else 0).convert("1")
pal = rgb.quantize(colors=12)

for name, im in {"rgb.ppm": rgb, "runs.ppm": runs, "grey.pgm": grey, "grey16.pgm": grey16, "mono.pbm": mono,
                 "pal.ppm": pal.convert("RGB")}.items():
    im.save(path(name))
    expect(name, im)

# Plain (text) forms and other maxvals from netpbm.
tool("plain", ["pnmtoplainpnm"], "rgb.ppm", "rgb-plain.ppm", rgb)
tool("plain", ["pnmtoplainpnm"], "grey.pgm", "grey-plain.pgm", grey)
tool("plain", ["pnmtoplainpnm"], "mono.pbm", "mono-plain.pbm", mono)
tool("depth", ["pamdepth", "15"], "grey16.pgm", "grey15.pgm", grey16)
tool("plain", ["pnmtoplainpnm"], "grey15.pgm", "grey15-plain.pgm", grey16)
tool("depth", ["pamdepth", "65535"], "grey16.pgm", "grey65535.pgm", grey16)
tool("depth", ["pamdepth", "65535"], "rgb.ppm", "rgb65535.ppm", rgb)

# Arbitrary maps: grey and RGB, and RGB with an alpha plane stacked on (shown without it).
tool("pam", ["pamtopam"], "rgb.ppm", "rgb.pam", rgb)
tool("pam", ["pamtopam"], "grey.pgm", "grey.pam", grey)
pamstack = shutil.which("pamstack")
if pamstack and os.path.exists(path("rgb.pam")) and os.path.exists(path("grey.pam")):
    with open(path("rgba.pam"), "wb") as o:
        subprocess.run([pamstack, "-tupletype", "RGB_ALPHA", path("rgb.pam"), path("grey.pam")], stdout=o,
                       stderr=subprocess.DEVNULL, check=True)
    expect("rgba.pam", rgb)

# SUN rasters: netpbm's standard and run-length forms of 1, 8 and 24 bits, imagemagick's
# colour-mapped, 24-bit and 32-bit ones.
for src, stem, source in (("rgb.ppm", "rgb", rgb), ("runs.ppm", "runs", runs), ("grey.pgm", "grey", grey),
                          ("mono.pbm", "mono", mono), ("pal.ppm", "pal", pal)):
    tool("ras", ["pnmtorast"], src, stem + ".ras", source)
    tool("ras", ["pnmtorast", "-rle"], src, stem + "-rle.ras", source)
# pnmtorast loses the pixels past the 32nd of a 1-bit row 37 wide (netpbm's own rasttopnm
# shows them white too): those files are held to what rasttopnm decodes from them.
rasttopnm = shutil.which("rasttopnm")
for name in ("mono.ras", "mono-rle.ras"):
    if rasttopnm and os.path.exists(path(name)):
        decoded = subprocess.run([rasttopnm, path(name)], capture_output=True, check=True).stdout
        with open(path(name + ".pbm"), "wb") as f:
            f.write(decoded)
        expect(name, Image.open(path(name + ".pbm")))
convert("pal.ppm", "pal-im.ras", ["-type", "Palette"], pal)
convert("rgb.ppm", "rgb-im.ras", [], rgb)
convert("rgb.ppm", "rgba-im.ras", ["-type", "TrueColorAlpha"], rgb)

# Window dumps: netpbm's and imagemagick's.
for src, stem, source in (("rgb.ppm", "rgb", rgb), ("grey.pgm", "grey", grey), ("mono.pbm", "mono", mono),
                          ("pal.ppm", "pal", pal)):
    tool("xwd", ["pnmtoxwd"], src, stem + "-pnm.xwd", source)
convert("rgb.ppm", "rgb-im.xwd", [], rgb)
convert("pal.ppm", "pal-im.xwd", ["-type", "Palette"], pal)

# Uncompressed TIFF in both byte orders, and an LZW one for the other readers.
rgb.save(path("rgb-le.tif"))
expect("rgb-le.tif", rgb)
pal.save(path("pal-le.tif"))
expect("pal-le.tif", pal)
tiffcp = shutil.which("tiffcp")
if tiffcp:
    for src, dst, options in (("rgb-le.tif", "rgb-be.tif", ["-B"]), ("pal-le.tif", "pal-be.tif", ["-B"]),
                              ("rgb-be.tif", "rgb-back.tif", ["-L"]), ("rgb-le.tif", "rgb-lzw.tif", ["-c", "lzw"]),
                              ("rgb-le.tif", "rgb-planar.tif", ["-p", "separate"])):
        subprocess.run([tiffcp] + options + [path(src), path(dst)], check=True)
        expect(dst, pal if src.startswith("pal") else rgb)

# 16-bit grey samples, which are no 5-5-5 colour words.
grey.convert("I").point(lambda v: v * 257).convert("I;16").save(path("grey16.tif"))
expect("grey16.tif", grey)

# A run-length encoded 24-bit raster, which neither writer makes: the standard file's rows
# encoded here, the pixels as netpbm's rasttopnm decodes them.
def sun_rle(data):
    encoded, i = bytearray(), 0
    while i < len(data):
        n = 1
        while i + n < len(data) and data[i + n] == data[i] and n < 256:
            n += 1
        if n > 2 or data[i] == 0x80:
            encoded += bytes([0x80, n - 1, data[i]]) if n > 1 else bytes([0x80, 0])
        else:
            encoded += bytes([data[i]]) * n
        i += n
    return bytes(encoded)


if rasttopnm and os.path.exists(path("runs.ras")):
    with open(path("runs.ras"), "rb") as f:
        standard = f.read()
    head = bytearray(standard[:32])
    encoded = sun_rle(standard[32:])
    head[16:24] = struct.pack(">II", len(encoded), 2)
    with open(path("runs-type2.ras"), "wb") as f:
        f.write(bytes(head) + encoded)
    decoded = subprocess.run([rasttopnm, path("runs-type2.ras")], capture_output=True, check=True).stdout
    with open(path("runs-type2.ppm"), "wb") as f:
        f.write(decoded)
    expect("runs-type2.ras", Image.open(path("runs-type2.ppm")))

# A TrueColor dump of a whole X screen by xwd of x11-apps (a private Xvfb with the classic
# root weave), the pixels as netpbm's xwdtopnm decodes them.
xvfb_run, xwd, xwdtopnm = shutil.which("xvfb-run"), shutil.which("xwd"), shutil.which("xwdtopnm")
if xvfb_run and xwd and xwdtopnm:
    try:
        with open(path("screen.xwd"), "wb") as f:
            subprocess.run([xvfb_run, "-a", "-s", "-screen 0 64x48x24 -retro", xwd, "-root", "-silent"], stdout=f,
                           stderr=subprocess.DEVNULL, check=True, timeout=60)
        decoded = subprocess.run([xwdtopnm, path("screen.xwd")], capture_output=True, check=True).stdout
        with open(path("screen.ppm"), "wb") as f:
            f.write(decoded)
        expect("screen.xwd", Image.open(path("screen.ppm")))
    except (subprocess.SubprocessError, OSError):
        for name in ("screen.xwd", "screen.ppm"):
            if os.path.exists(path(name)):
                os.remove(path(name))
