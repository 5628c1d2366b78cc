// Destination megapixels per second of the 8-bit resize bodies of every build this machine
// runs, single-threaded, for a 1920 x 1080 source.
//
//   resize_bench [code ...]      codes: 1 nearest, 2 linear, 4 to 7 cubic, 8 super, 16 Lanczos
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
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
