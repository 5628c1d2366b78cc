#!/usr/bin/python3
"""Writes the GIF fixtures of the picture tests into a folder, each with what python3-pil
reads from it: <name>.frames holds the width, height, frame count and loop count (-1 when
the file has none), then per frame its delay in milliseconds and the red, green and blue
bytes of the composed frame from the top (32-bit little-endian numbers).

Peers: python3-pil (animations with delays, loop counts, local tables, transparency,
disposal 1 and 2) and gifsicle (interlace, comments, merged local tables, loop count)."""
import os
import struct
import subprocess
import sys

from PIL import Image, ImageSequence

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def path(name):
    return os.path.join(out, name)


def picture(width, height, seed, colours):
    im = Image.new("RGB", (width, height))
    im.putdata([((x * 40 + seed * 70) & 255, (y * 60 + seed * 30) & 255, ((x + y) * 25 + seed * 90) & 255)
                for y in range(height) for x in range(width)])
    return im.quantize(colours)


def frames(seeds, width=12, height=8, colours=16):
    return [picture(width, height, s, colours) for s in seeds]


def save(name, ims, **kw):
    ims[0].save(path(name), save_all=len(ims) > 1, append_images=ims[1:], optimize=False, **kw)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def expect(name):
    im = Image.open(path(name))
    shots = []
    for frame in ImageSequence.Iterator(im):
        shots.append((frame.info.get("duration", 0), frame.convert("RGB").tobytes()))
    loop = im.info.get("loop", -1)
    with open(path(name) + ".frames", "wb") as f:
        f.write(struct.pack("<iiii", im.size[0], im.size[1], len(shots), loop))
        for duration, rgb in shots:
            f.write(struct.pack("<i", int(duration)) + rgb)


# python3-pil: a still, animations with their delays and loop counts, one local table each.
save("pil-still.gif", frames([1]))
save("pil-anim.gif", frames([1, 2, 3]), duration=[0, 70, 500], loop=2)
save("pil-loop0.gif", frames([4, 5]), duration=50, loop=0)
save("pil-loop5.gif", frames([6, 7]), duration=[70, 70], loop=5)
save("pil-noloop.gif", frames([1, 8]), duration=[500, 70])
# The viewer's animation timer: delays of 50 and 120 ms, endless, without a loop count
# (one pass) and with a loop count of 2.
save("pil-delays-loop0.gif", frames([2, 6]), duration=[50, 120], loop=0)
save("pil-delays-once.gif", frames([2, 6]), duration=[50, 120])
save("pil-delays-loop2.gif", frames([2, 6]), duration=[50, 120], loop=2)
save("pil-disposal1.gif", frames([2, 3, 4]), duration=70, disposal=1, loop=0)
save("pil-disposal2.gif", frames([3, 4]), duration=70, disposal=2, loop=0)
save("pil-anim12.gif", frames(list(range(1, 13))), duration=70, loop=0)

# A later frame with transparent pixels over an opaque first frame: PIL writes the
# transparent index into every frame's control block, so the first frame holds none of it.
base = picture(10, 6, 1, 15)
over = picture(10, 6, 5, 15)
over.putdata([15 if (x + y) % 3 == 0 else p for (x, y), p in
              zip(((x, y) for y in range(6) for x in range(10)), over.getdata())])
over.putpalette(over.getpalette()[:45] + [1, 2, 3])
save("pil-transparent.gif", [base, over], duration=70, transparency=15, disposal=1, loop=0)

# gifsicle: interlace, a comment, merged pictures with their own tables, a loop count.
run("gifsicle", "-i", path("pil-anim.gif"), "-o", path("gifsicle-interlaced.gif"))
run("gifsicle", "--comment", "made for the tests", path("pil-still.gif"), "-o", path("gifsicle-comment.gif"))
run("gifsicle", "--loopcount=5", "-d", "7", path("pil-still.gif"), path("pil-noloop.gif"), "-o",
    path("gifsicle-merged.gif"))
run("gifsicle", "-i", "--loopcount=0", path("pil-disposal1.gif"), "-o", path("gifsicle-loop0.gif"))

for name in sorted(os.listdir(out)):
    if name.endswith(".gif"):
        expect(name)
