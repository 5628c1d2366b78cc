// Destination megapixels per second of the 8-bit resize bodies of every build this machine
// runs, single-threaded, for a 1920 x 1080 source.
//
//   resize_bench [code ...]      codes: 1 nearest, 2 linear, 4 to 7 cubic, 8 super, 16 Lanczos
//   resize_bench general         the general separable path (codes 2, 6, 16 under its flag)
//                                beside Pillow's resize of the same picture, when installed
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ResizeBufferSize.h"
#include "ResizeImage.h"

namespace {

using Body = decltype(&simd_ref::ResizeImage8uC3Impl);

struct Build {
    const char* name;
    bool runnable;
    Body c1, c3, c4;
};

struct Case {
    int32_t code;
    std::vector<double> factors;
};

double MegapixelsPerSecond(Body body, int channels, int32_t code, double factor, const std::vector<uint8_t>& src,
                           int width, int height)
{
    const int dw = static_cast<int>(width * factor);
    const int dh = static_cast<int>(height * factor);
    const int dstStep = (dw * channels + 3) & ~3;
    std::vector<uint8_t> dst(static_cast<size_t>(dstStep) * dh);
    const ImageRect srcRoi{0, 0, width, height};
    const ImageRect dstRoi{0, 0, dw, dh};
    int32_t size = 0;
    if (GetResizeBufferSizeImpl(srcRoi, dstRoi, channels, code, &size) != SimdOk) {
        return 0;
    }
    std::vector<uint8_t> work(static_cast<size_t>(size));
    const int srcStep = (width * channels + 3) & ~3;
    auto once = [&] {
        return body(src.data(), {width, height}, srcStep, srcRoi, dst.data(), dstStep, dstRoi,
                    static_cast<double>(dw) / width, static_cast<double>(dh) / height, 0, 0, code, work.data());
    };
    if (once() != SimdOk) {
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int runs = 0;
    double seconds = 0;
    do {
        once();
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.4 || runs < 3);
    return static_cast<double>(dw) * dh * runs / seconds / 1e6;
}

// Milliseconds per call of Pillow's resize of the same picture, or 0 without Pillow.
double PillowMilliseconds(const std::vector<uint8_t>& src, int width, int height, int channels, int dw, int dh,
                          const char* filter)
{
    const char* raw = "/tmp/resize_bench_source.raw";
    FILE* f = std::fopen(raw, "wb");
    if (f == nullptr) {
        return 0;
    }
    std::fwrite(src.data(), 1, static_cast<size_t>(width) * height * channels, f);
    std::fclose(f);
    const std::string script =
        std::string("/usr/bin/python3 -c \"import time, PIL.Image as I; "
                    "im=I.frombytes('") + (channels == 3 ? "RGB" : "RGBA") + "',(" + std::to_string(width) + "," +
        std::to_string(height) + "),open('" + raw + "','rb').read()); n=0; t=time.perf_counter()\n"
        "while True:\n im.resize((" + std::to_string(dw) + "," + std::to_string(dh) + "),I." + filter +
        "); n+=1; e=time.perf_counter()-t\n if e>0.4 and n>=3: break\nprint(e/n*1000)\" 2>/dev/null";
    FILE* p = popen(script.c_str(), "r");
    if (p == nullptr) {
        return 0;
    }
    double ms = 0;
    if (std::fscanf(p, "%lf", &ms) != 1) {
        ms = 0;
    }
    pclose(p);
    std::remove(raw);
    return ms;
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
                const int32_t word = static_cast<int32_t>(g.code | ResizeGeneralPathFlag);
                std::vector<uint8_t> packed(static_cast<size_t>(width) * height * channels);
                const int srcStep = (width * channels + 3) & ~3;
                for (int y = 0; y < height; ++y) {
                    std::copy_n(&src[static_cast<size_t>(y) * srcStep], width * channels,
                                &packed[static_cast<size_t>(y) * width * channels]);
                }
                const double mps = MegapixelsPerSecond(body, channels, word, factor, src, width, height);
                const double ms = mps > 0 ? static_cast<double>(dw) * dh / (mps * 1e6) * 1000 : 0;
                const double pillow = PillowMilliseconds(packed, width, height, channels, dw, dh, g.filter);
                std::printf("%-5d %-3d %4dx%-5d %9.1f %9.1f %7.2f\n", g.code, channels, dw, dh, ms, pillow,
                            pillow > 0 ? ms / pillow : 0.0);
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
    const Build builds[] = {
        {"ref", true, simd_ref::ResizeImage8uC1Impl, simd_ref::ResizeImage8uC3Impl, simd_ref::ResizeImage8uC4Impl},
        {"ssse3", __builtin_cpu_supports("ssse3") != 0, simd_ssse3::ResizeImage8uC1Impl,
         simd_ssse3::ResizeImage8uC3Impl, simd_ssse3::ResizeImage8uC4Impl},
        {"sse41", __builtin_cpu_supports("sse4.1") != 0, simd_sse41::ResizeImage8uC1Impl,
         simd_sse41::ResizeImage8uC3Impl, simd_sse41::ResizeImage8uC4Impl},
        {"avx2", __builtin_cpu_supports("avx2") != 0, simd_avx2::ResizeImage8uC1Impl, simd_avx2::ResizeImage8uC3Impl,
         simd_avx2::ResizeImage8uC4Impl},
    };
    std::vector<Case> cases = {{1, {2.0, 0.5, 1.5}}, {2, {2.0, 0.5, 1.5}}, {4, {2.0, 1.5}}, {5, {2.0, 1.5}},
                               {6, {2.0, 1.5}},      {7, {2.0, 1.5}},      {16, {2.0, 1.5}}, {8, {0.5, 0.25, 0.1}}};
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
    std::vector<uint8_t> src(static_cast<size_t>((width * 4 + 3) & ~3) * height);
    std::mt19937 rng(1);
    for (uint8_t& b : src) {
        b = static_cast<uint8_t>(rng());
    }
    if (argc > 1 && std::string(argv[1]) == "general") {
        return GeneralBench(src, width, height);
    }
    std::printf("destination Mpixel/s, source 1920 x 1080, one thread\n%-6s %-3s %-6s", "code", "ch", "factor");
    for (const Build& b : builds) {
        if (b.runnable) {
            std::printf(" %9s", b.name);
        }
    }
    std::printf("\n");
    for (const Case& c : cases) {
        for (double factor : c.factors) {
            for (int channels : {1, 3, 4}) {
                std::printf("%-6d %-3d x%-5g", c.code, channels, factor);
                for (const Build& b : builds) {
                    if (!b.runnable) {
                        continue;
                    }
                    const Body body = channels == 1 ? b.c1 : (channels == 3 ? b.c3 : b.c4);
                    std::printf(" %9.1f", MegapixelsPerSecond(body, channels, c.code, factor, src, width, height));
                    std::fflush(stdout);
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}
