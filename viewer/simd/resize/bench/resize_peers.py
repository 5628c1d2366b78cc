#!/usr/bin/python3
"""The resize engine beside OpenCV, Pillow, libvips and ImageMagick, case by case.

Every case resizes a 1920 x 1080 picture of random 8-bit samples (3 and 4 channels) on one
thread. The rounds are interleaved: each round times every case once in every engine, and a
figure is the minimum over the rounds of each sample's minimum, so that a burst of load hits all
engines alike. Our engine runs in resize_bench (`resize_bench time ...`, its highest build); the
peers are called in this process. The ratio is the fastest peer's time over ours: above 1 means
ours is faster. Pin the run to one core: taskset -c 6 resize_peers.py --bench PATH

  resize_peers.py [--bench PATH] [--rounds N] [--seconds S] [--only CODE ...] [--channels CH ...]
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

# One thread for every peer; ImageMagick reads its limit when it starts.
os.environ["MAGICK_THREAD_LIMIT"] = "1"
os.environ["OMP_NUM_THREADS"] = "1"

import numpy

WIDTH, HEIGHT = 1920, 1080
# (code, name, factors)
CASES = [
    (2, "linear", [2.0, 0.5, 2.0 / 3, 1.5]),
    (6, "cubic", [2.0, 1.5]),
    (16, "Lanczos", [2.0, 1.5]),
    (8, "area", [0.5, 2.0 / 3, 0.75, 1.0 / 3, 0.25]),
]


def load_peers():
    peers = {}
    try:
        import cv2

        cv2.setNumThreads(1)
        flags = {2: cv2.INTER_LINEAR, 6: cv2.INTER_CUBIC, 16: cv2.INTER_LANCZOS4, 8: cv2.INTER_AREA}

        def opencv(picture, code, dw, dh):
            array = picture["array"]
            flag = flags[code]
            return lambda: cv2.resize(array, (dw, dh), interpolation=flag)

        peers["OpenCV"] = opencv
    except ImportError:
        pass
    try:
        import PIL.Image as Image

        pil_filters = {2: Image.BILINEAR, 6: Image.BICUBIC, 16: Image.LANCZOS, 8: Image.BOX}

        def pillow(picture, code, dw, dh):
            if "pil" not in picture:
                mode = "RGB" if picture["channels"] == 3 else "RGBA"
                picture["pil"] = Image.frombytes(mode, (WIDTH, HEIGHT), picture["bytes"])
            im = picture["pil"]
            f = pil_filters[code]
            return lambda: im.resize((dw, dh), f)

        peers["Pillow"] = pillow
    except ImportError:
        pass
    try:
        import gi

        gi.require_version("Vips", "8.0")
        from gi.repository import GObject, Vips

        Vips.init(sys.argv[0])
        Vips.concurrency_set(1)
        Vips.cache_set_max(0)
        kernels = {2: Vips.Kernel.LINEAR, 6: Vips.Kernel.CUBIC, 16: Vips.Kernel.LANCZOS3}

        def vips(picture, code, dw, dh):
            if "vips" not in picture:
                picture["vips"] = Vips.Image.new_from_memory_copy(
                    picture["bytes"], WIDTH, HEIGHT, picture["channels"], Vips.BandFormat.UCHAR)
            im = picture["vips"]

            def run():
                op = Vips.Operation.new("shrink" if code == 8 else "resize")
                if code == 8:
                    props = {"hshrink": WIDTH / dw, "vshrink": HEIGHT / dh}
                else:
                    props = {"scale": dw / WIDTH, "vscale": dh / HEIGHT, "kernel": kernels[code]}
                props["in"] = im
                for key, value in props.items():
                    GObject.Object.set_property(op, key, value)
                built = Vips.cache_operation_build(op)
                # The pipeline runs when its result is copied into memory.
                memory = GObject.Object.get_property(built, "out").copy_memory()
                built.unref_outputs()
                return memory

            return run

        peers["libvips"] = vips
    except (ImportError, ValueError):
        pass
    try:
        import wand.image

        magick_filters = {2: "triangle", 6: "catrom", 16: "lanczos", 8: "box"}

        def magick(picture, code, dw, dh):
            if "magick" not in picture:
                picture["magick"] = wand.image.Image(blob=picture["bytes"], format="rgb" if picture["channels"] == 3
                                                     else "rgba", width=WIDTH, height=HEIGHT, depth=8)
            im = picture["magick"]
            f = magick_filters[code]

            def run():
                # Resizing works in place: each call resizes a copy (the copy is timed too).
                with im.clone() as c:
                    c.resize(dw, dh, filter=f)

            return run

        peers["ImageMagick"] = magick
    except ImportError:
        pass
    return peers


def best_of(call, seconds):
    best = float("inf")
    runs = 0
    start = time.perf_counter()
    while runs < 2 or time.perf_counter() - start < seconds:
        t = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - t)
        runs += 1
    return best * 1000


def ours(bench, code, channels, dw, dh, seconds):
    out = subprocess.run([bench, "time", str(code), str(channels), str(dw), str(dh), str(seconds)],
                         capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), out[1]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "..", "..", "build", "native", "viewer", "simd", "resize", "bench",
                           "resize_bench")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.normpath(default))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=0.2, help="time of one sample of one engine")
    parser.add_argument("--only", type=int, nargs="*", help="codes to run (2 linear, 6 cubic, 16 Lanczos, 8 area)")
    parser.add_argument("--channels", type=int, nargs="*", default=[3, 4])
    args = parser.parse_args()

    peers = load_peers()
    rng = numpy.random.default_rng(1)
    pictures = {}
    for ch in args.channels:
        array = rng.integers(0, 256, size=(HEIGHT, WIDTH, ch), dtype=numpy.uint8)
        pictures[ch] = {"channels": ch, "array": array, "bytes": array.tobytes()}

    cases = []
    for code, name, factors in CASES:
        if args.only and code not in args.only:
            continue
        for factor in factors:
            for ch in args.channels:
                dw, dh = round(WIDTH * factor), round(HEIGHT * factor)
                calls = {p: make(pictures[ch], code, dw, dh) for p, make in peers.items()}
                cases.append({"code": code, "name": name, "factor": factor, "ch": ch, "dw": dw, "dh": dh,
                              "calls": calls, "best": {}})

    load0 = os.getloadavg()
    level = "?"
    for r in range(args.rounds):
        for case in cases:
            engines = ["ours"] + list(case["calls"])
            # Rotate the order each round so that no engine always runs first.
            shift = r % len(engines)
            for engine in engines[shift:] + engines[:shift]:
                if engine == "ours":
                    ms, level = ours(args.bench, case["code"], case["ch"], case["dw"], case["dh"], args.seconds)
                else:
                    ms = best_of(case["calls"][engine], args.seconds)
                if ms > 0:
                    case["best"][engine] = min(case["best"].get(engine, float("inf")), ms)
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)
    load1 = os.getloadavg()

    names = list(peers)
    print(f"ms per call (minimum of {args.rounds} interleaved rounds of {args.seconds} s), source {WIDTH} x {HEIGHT}, "
          f"one thread; ours = {level} build; ratio = fastest peer / ours")
    print(f"load average {load0[0]:.1f} at the start, {load1[0]:.1f} at the end, {os.cpu_count()} cores")
    print(f"{'case':<22} {'dest':<10} {'ours':>8}" + "".join(f" {n:>11}" for n in names) + f" {'fastest':>11} {'ratio':>6}")
    ratios = []
    for case in cases:
        best = case["best"]
        peer_times = {n: best[n] for n in names if n in best}
        fastest = min(peer_times, key=peer_times.get) if peer_times else None
        mine = best.get("ours")
        ratio = peer_times[fastest] / mine if fastest and mine else 0.0
        ratios.append(ratio)
        label = f"{case['ch']}ch {case['name']} x{case['factor']:.3g}"
        print(f"{label:<22} {case['dw']:>4}x{case['dh']:<5} {mine or 0:8.3f}" +
              "".join(f" {best.get(n, 0):11.3f}" for n in names) + f" {fastest or '-':>11} {ratio:6.2f}")
    if ratios:
        print(f"ratio: median {statistics.median(ratios):.2f}, lowest {min(ratios):.2f}")


if __name__ == "__main__":
    main()
