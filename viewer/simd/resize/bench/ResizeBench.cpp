// Milliseconds per call (the minimum of many calls) of the 8-bit resize bodies of every
// build this machine runs, single-threaded, for a 1920 x 1080 source, beside OpenCV's
// cv2.resize and Pillow's Image.resize of the same picture in the same run, when installed.
// The ratio is the fastest peer's time over the time of the highest build: above 1 means
// ours is faster.
//
//   resize_bench [code ...]      codes: 1 nearest, 2 linear, 4 to 7 cubic, 8 super, 16 Lanczos
//   resize_bench general         the general separable path (codes 2, 6, 16 under its flag)
//                                beside Pillow's resize of the same picture, when installed
//   resize_bench time CODE CH DW DH [SECONDS]
//                                one case, the highest build alone: its milliseconds (the
//                                minimum over SECONDS, default 0.3), for resize_peers.py
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "ResizeBufferSize.h"
#include "ResizeImage.h"

namespace {

using Body = decltype(&simd_ref::ResizeImage8uC3Impl);

// One build of the resize bodies, with its entries for 1, 3 and 4 channels. The table in main
// lists builds from the lowest level to the highest, and both the ratio and the "time" mode take
// the last runnable one as the highest.
struct Build {
    const char* name;
    bool runnable;
    Body c1, c3, c4;
};

// The factors are destination size over source size, used on both axes: 0.5 turns 1920 x 1080 into
// 960 x 540.
struct Case {
    int32_t code;
    std::vector<double> factors;
};

// The peers' filters of each code, for cv2.resize and Image.resize.
struct PeerFilters {
    int32_t code;
    const char* cv2;
    const char* pil;
};
// main looks a row up by code and uses it directly, so a code added to its cases needs a row here
// too. The four cubic codes share one filter per peer, so their ratios compare speed and not equal
// output.
const PeerFilters kPeerFilters[] = {{1, "INTER_NEAREST", "NEAREST"}, {2, "INTER_LINEAR", "BILINEAR"},
                                    {4, "INTER_CUBIC", "BICUBIC"},   {5, "INTER_CUBIC", "BICUBIC"},
                                    {6, "INTER_CUBIC", "BICUBIC"},   {7, "INTER_CUBIC", "BICUBIC"},
                                    {8, "INTER_AREA", "BOX"},        {16, "INTER_LANCZOS4", "LANCZOS"}};

// Milliseconds of one call, the minimum over the calls of about `span` seconds; 0 when it fails.
double CallMilliseconds(Body body, int channels, int32_t code, int dw, int dh, const std::vector<uint8_t>& src,
                        int width, int height, double span = 0.3)
{
    // Rows are padded to a multiple of 4 bytes: 641 pixels of 3 channels take 1923 bytes and get a
    // step of 1924.
    const int dstStep = (dw * channels + 3) & ~3;
    std::vector<uint8_t> dst(static_cast<size_t>(dstStep) * dh);
    const ImageRect srcRoi{0, 0, width, height};
    const ImageRect dstRoi{0, 0, dw, dh};
    int32_t size = 0;
    // The code goes in with its flag bits, as it does to the body below, so the work buffer is
    // sized for the path that will run. All buffers are allocated here, outside the timed calls.
    if (GetResizeBufferSizeImpl(srcRoi, dstRoi, channels, code, &size) != SimdOk) {
        return 0;
    }
    std::vector<uint8_t> work(static_cast<size_t>(size));
    const int srcStep = (width * channels + 3) & ~3;
    auto once = [&] {
        return body(src.data(), {width, height}, srcStep, srcRoi, dst.data(), dstStep, dstRoi,
                    static_cast<double>(dw) / width, static_cast<double>(dh) / height, 0, 0, code, work.data());
    };
    // An untimed first call shows whether the body accepts the arguments and warms the caches. The
    // timed calls repeat the same arguments, so their status is not looked at again.
    if (once() != SimdOk) {
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int runs = 0;
    double best = 1e30;
    double seconds = 0;
    // Runs until the span has passed and at least five calls are done: with a span of 0.3, a 1 ms
    // call repeats about 300 times, while a 200 ms call still gets its five and takes about a
    // second.
    do {
        const auto t = Clock::now();
        once();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t).count());
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < span || runs < 5);
    return best * 1000;
}

// Milliseconds per call (the minimum of many) of a peer's resize of the same picture, or 0
// when the peer is not installed. lib is "cv2" (one thread) or "PIL".
double PeerMilliseconds(const std::vector<uint8_t>& packed, int width, int height, int channels, int dw, int dh,
                        const char* lib, const char* filter)
{
    // A file of this run's own: two runs at once must not read each other's picture.
    char raw[] = "/tmp/resize_bench_XXXXXX";
    // mkstemp creates the file and writes its final name over the X's in raw, which is why raw is
    // a writable array. The scripts below open the file by that name.
    const int fd = mkstemp(raw);
    if (fd < 0) {
        return 0;
    }
    FILE* f = fdopen(fd, "wb");
    // Until fdopen succeeds the descriptor is still ours to close; afterwards fclose closes it
    // together with the stream.
    if (f == nullptr) {
        close(fd);
        std::remove(raw);
        return 0;
    }
    std::fwrite(packed.data(), 1, static_cast<size_t>(width) * height * channels, f);
    // Closing flushes the buffered bytes, so the script started below finds the whole picture on
    // disk.
    std::fclose(f);
    const std::string size = std::to_string(dw) + "," + std::to_string(dh);
    std::string setup;
    std::string call;
    // The two libraries take the picture's shape in opposite orders: the numpy array is (height,
    // width, channels), while Pillow wants (width, height) and a mode string for the channels. The
    // destination size is (width, height) for both.
    if (std::string(lib) == "cv2") {
        setup = "import numpy as N, cv2; cv2.setNumThreads(1); im=N.fromfile('" + std::string(raw) +
                "',dtype=N.uint8).reshape(" + std::to_string(height) + "," + std::to_string(width) + "," +
                std::to_string(channels) + ")";
        call = "cv2.resize(im,(" + size + "),interpolation=cv2." + filter + ")";
    } else {
        setup = std::string("import PIL.Image as I; im=I.frombytes('") +
                (channels == 1 ? "L" : (channels == 3 ? "RGB" : "RGBA")) + "',(" + std::to_string(width) + "," +
                std::to_string(height) + "),open('" + raw + "','rb').read())";
        call = "im.resize((" + size + "),I." + filter + ")";
    }
    // The Python source stands inside double quotes for the shell, so setup and call may use only
    // single quotes. Its loop mirrors CallMilliseconds: the minimum over at least 0.3 s and five
    // calls, with start-up and loading left out. Errors go to /dev/null, so a failed import prints
    // no number.
    const std::string script = "/usr/bin/python3 -c \"import time\n" + setup +
                               "\nb=1e9; n=0; s=time.perf_counter()\nwhile True:\n t=time.perf_counter(); " + call +
                               "; b=min(b,time.perf_counter()-t); n+=1\n if time.perf_counter()-s>0.3 and n>=5: "
                               "break\nprint(b*1000)\" 2>/dev/null";
    FILE* p = popen(script.c_str(), "r");
    if (p == nullptr) {
        return 0;
    }
    double ms = 0;
    // No number means that the peer is missing or its script failed; callers read 0 as "no time".
    if (std::fscanf(p, "%lf", &ms) != 1) {
        ms = 0;
    }
    // pclose waits for the script to end, so the picture is removed only after its last use.
    pclose(p);
    std::remove(raw);
    return ms;
}

std::vector<uint8_t> PackedRows(const std::vector<uint8_t>& src, int width, int height, int channels)
{
    // The peers read rows without padding. The source step must be computed as in
    // CallMilliseconds, so that both sides resize the same pixels.
    std::vector<uint8_t> packed(static_cast<size_t>(width) * height * channels);
    const int srcStep = (width * channels + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&src[static_cast<size_t>(y) * srcStep], width * channels,
                    &packed[static_cast<size_t>(y) * width * channels]);
    }
    return packed;
}

// The general path's reductions of 1920 x 1080 to 960 x 540 and 480 x 270 beside Pillow's
// filters of the same shape. The path is one portable body for every level.
int GeneralBench(const std::vector<uint8_t>& src, int width, int height)
{
    struct General {
        int32_t code;
        const char* filter;
    };
    const General codes[] = {{2, "BILINEAR"}, {6, "BICUBIC"}, {16, "LANCZOS"}};
    std::printf("general path, source 1920 x 1080 packed, one thread: ms per call\n");
    std::printf("%-5s %-3s %-10s %9s %9s %7s\n", "code", "ch", "dest", "general", "Pillow", "ratio");
    for (const General& g : codes) {
        for (int channels : {3, 4}) {
            for (double factor : {0.5, 0.25}) {
                const int dw = static_cast<int>(width * factor);
                const int dh = static_cast<int>(height * factor);
                const Body body = channels == 3 ? simd_ref::ResizeImage8uC3Impl : simd_ref::ResizeImage8uC4Impl;
                // The flag shares the word with the code: code 2 becomes 0x20000002.
                const int32_t word = static_cast<int32_t>(g.code | ResizeGeneralPathFlag);
                const double ms = CallMilliseconds(body, channels, word, dw, dh, src, width, height);
                const double pillow =
                    PeerMilliseconds(PackedRows(src, width, height, channels), width, height, channels, dw, dh, "PIL",
                                     g.filter);
                // A failed call gives 0 ms, and the test keeps it from being a divisor; the ratio
                // then prints as 0.00.
                std::printf("%-5d %-3d %4dx%-5d %9.1f %9.1f %7.2f\n", g.code, channels, dw, dh, ms, pillow,
                            ms > 0 ? pillow / ms : 0.0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    __builtin_cpu_init();
    // The reference build is always runnable, so every search for the highest build finds one.
    const Build builds[] = {
        {"ref", true, simd_ref::ResizeImage8uC1Impl, simd_ref::ResizeImage8uC3Impl, simd_ref::ResizeImage8uC4Impl},
        {"ssse3", __builtin_cpu_supports("ssse3") != 0, simd_ssse3::ResizeImage8uC1Impl,
         simd_ssse3::ResizeImage8uC3Impl, simd_ssse3::ResizeImage8uC4Impl},
        {"sse41", __builtin_cpu_supports("sse4.1") != 0, simd_sse41::ResizeImage8uC1Impl,
         simd_sse41::ResizeImage8uC3Impl, simd_sse41::ResizeImage8uC4Impl},
        {"avx2", __builtin_cpu_supports("avx2") != 0, simd_avx2::ResizeImage8uC1Impl, simd_avx2::ResizeImage8uC3Impl,
         simd_avx2::ResizeImage8uC4Impl},
    };
    std::vector<Case> cases = {{1, {2.0, 0.5, 2.0 / 3, 1.5}}, {2, {2.0, 0.5, 2.0 / 3, 1.5}}, {4, {2.0, 1.5}},
                               {5, {2.0, 1.5}}, {6, {2.0, 1.5}}, {7, {2.0, 1.5}}, {16, {2.0, 1.5}},
                               {8, {0.5, 2.0 / 3, 0.75, 1.0 / 3, 0.25, 0.1}}};
    // Each argument picks its case, in the order given, and a repeated code runs twice. The words
    // "general" and "time" become 0 in atoi and match no case; those modes return before the cases
    // are used.
    if (argc > 1) {
        std::vector<Case> chosen;
        for (int i = 1; i < argc; ++i) {
            for (const Case& c : cases) {
                if (c.code == std::atoi(argv[i])) {
                    chosen.push_back(c);
                }
            }
        }
        cases = chosen;
    }
    const int width = 1920;
    const int height = 1080;
    // Sized for four channels, so one buffer serves every channel count; the narrower pictures use
    // only its beginning.
    std::vector<uint8_t> src(static_cast<size_t>((width * 4 + 3) & ~3) * height);
    // A fixed seed gives the same picture in every run, which keeps the times of separate runs
    // comparable.
    std::mt19937 rng(1);
    for (uint8_t& b : src) {
        b = static_cast<uint8_t>(rng());
    }
    if (argc > 1 && std::string(argv[1]) == "general") {
        return GeneralBench(src, width, height);
    }
    // Six arguments are the program, "time", CODE, CH, DW and DH; SECONDS is the optional seventh.
    if (argc >= 6 && std::string(argv[1]) == "time") {
        const Build* top = &builds[0];
        for (const Build& b : builds) {
            top = b.runnable ? &b : top;
        }
        const int channels = std::atoi(argv[3]);
        const Body body = channels == 1 ? top->c1 : (channels == 3 ? top->c3 : top->c4);
        const double span = argc > 6 ? std::atof(argv[6]) : 0.3;
        std::printf("%.4f %s\n",
                    CallMilliseconds(body, channels, std::atoi(argv[2]), std::atoi(argv[4]), std::atoi(argv[5]), src,
                                     width, height, span),
                    top->name);
        return 0;
    }
    std::printf("ms per call (minimum), source 1920 x 1080, one thread; ratio = fastest peer / %s\n",
                builds[std::size(builds) - 1].runnable ? "avx2" : "highest build");
    std::printf("%-5s %-3s %-10s", "code", "ch", "dest");
    for (const Build& b : builds) {
        if (b.runnable) {
            std::printf(" %8s", b.name);
        }
    }
    std::printf(" %8s %8s %7s\n", "OpenCV", "Pillow", "ratio");
    for (const Case& c : cases) {
        const PeerFilters* peer = nullptr;
        for (const PeerFilters& f : kPeerFilters) {
            if (f.code == c.code) {
                peer = &f;
            }
        }
        for (double factor : c.factors) {
            for (int channels : {1, 3, 4}) {
                // Rounding, not truncation: a product such as 1920 * (2.0 / 3) may land just below
                // 1280 and would otherwise lose a pixel.
                const int dw = static_cast<int>(std::lround(width * factor));
                const int dh = static_cast<int>(std::lround(height * factor));
                std::printf("%-5d %-3d %4dx%-5d", c.code, channels, dw, dh);
                double ours = 0;
                for (const Build& b : builds) {
                    if (!b.runnable) {
                        continue;
                    }
                    const Body body = channels == 1 ? b.c1 : (channels == 3 ? b.c3 : b.c4);
                    // Each runnable build overwrites ours, so after the loop it holds the time of
                    // the highest one, which the ratio uses.
                    ours = CallMilliseconds(body, channels, c.code, dw, dh, src, width, height);
                    std::printf(" %8.3f", ours);
                    std::fflush(stdout);
                }
                const std::vector<uint8_t> packed = PackedRows(src, width, height, channels);
                const double cv = PeerMilliseconds(packed, width, height, channels, dw, dh, "cv2", peer->cv2);
                const double pil = PeerMilliseconds(packed, width, height, channels, dw, dh, "PIL", peer->pil);
                // With both peers timed the smaller time wins; with one missing its 0 must not
                // win, so the larger is taken. Times of 3 and 4 give 3, 0 and 4 give 4, and 0 and
                // 0 leave the ratio at 0.00.
                double fastest = cv > 0 && pil > 0 ? std::min(cv, pil) : std::max(cv, pil);
                std::printf(" %8.3f %8.3f %7.2f\n", cv, pil, ours > 0 && fastest > 0 ? fastest / ours : 0.0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
