#!/usr/bin/env python3
"""The files the viewer's writers made, read by python3-pil (and TIFFs by tiffinfo).

Each manifest line: name format width height depth pattern. The depth is the BMP's bit
count or the GIF's colour-table size (0: not checked); the pattern names the pixels
(quadrants: red, green over blue, white in 4 x 3 blocks; two: red top-left, green
elsewhere; range: the quadrants' pixels 3..6 x 2..4) or a property of the codec's file (interlaced)."""
import os
import subprocess
import sys

from PIL import Image

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


def quadrant(x, y):
    return [RED, GREEN, BLUE, WHITE][(y >= 3) * 2 + (x >= 4)]


def expected(pattern, w, h):
    if pattern == 'quadrants':
        return [quadrant(x, y) for y in range(h) for x in range(w)]
    if pattern == 'two':
        return [RED if x < 4 and y < 3 else GREEN for y in range(h) for x in range(w)]
    if pattern == 'range':
        return [quadrant(x + 3, y + 2) for y in range(h) for x in range(w)]
    return None


def check(folder, name, fmt, w, h, depth, pattern):
    path = os.path.join(folder, name)
    im = Image.open(path)
    if im.format != fmt:
        return 'format %s' % im.format
    if im.size != (w, h):
        return 'size %s' % (im.size,)
    data = open(path, 'rb').read()
    if fmt == 'BMP' and depth and data[28] != depth:
        return 'bit count %d' % data[28]
    if fmt == 'GIF' and depth:
        colours = len(im.palette.getdata()[1]) // 3
        if colours != depth:
            return 'colour table of %d' % colours
    if pattern.endswith('.png'):
        # The same red, green, blue and alpha as the named original, pixel by pixel.
        # python3-pil reads a 32-bit BMP without its fourth byte: its colours alone.
        mode = 'RGB' if fmt == 'BMP' else 'RGBA'
        want = list(Image.open(os.path.join(folder, pattern)).convert(mode).getdata())
        got = list(im.convert(mode).getdata())
        if got != want:
            first = next(i for i, (g, v) in enumerate(zip(got, want)) if g != v) if len(got) == len(want) else 0
            return 'pixel %d: %s, not %s' % (first, got[first:first + 1], want[first:first + 1])
        return None
    pixels = expected(pattern, w, h)
    # A reduction to a palette may round a channel by a few steps.
    if pixels is not None:
        got = list(im.convert('RGB').getdata())
        if len(got) != len(pixels) or any(abs(a - b) > 8 for g, w in zip(got, pixels) for a, b in zip(g, w)):
            return 'other pixels: %s' % got[:8]
    if pattern == 'interlaced' and not im.info.get('interlace'):
        return 'not interlaced'
    if fmt == 'TIFF':
        out = subprocess.run(['tiffinfo', path], capture_output=True, text=True).stdout
        if 'Image Width: %d Image Length: %d' % (w, h) not in out:
            return 'tiffinfo: ' + out
    return None


def main():
    folder = sys.argv[1]
    manifest = os.path.join(folder, 'manifest.txt')
    if not os.path.exists(manifest):
        print('no files were handed over in', folder)
        return 1
    failed = 0
    for line in open(manifest, encoding='utf-8'):
        parts = line.split()
        if len(parts) != 6:
            continue
        name, fmt, w, h, depth, pattern = parts
        fault = check(folder, name, fmt, int(w), int(h), int(depth), pattern)
        if fault:
            print('%s: %s' % (name, fault))
            failed = 1
        else:
            print('%s: ok' % name)
    return failed


sys.exit(main())
