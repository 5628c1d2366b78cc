// Throughput of the hot pixel primitives at every CPU level this machine runs, on a
// 4096 x 4096 picture. Not a test: it prints figures.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "AlignedMemory.h"
#include "AlphaComposite.h"
#include "ColorConversion.h"
#include "CpuDispatch.h"
#include "ImageFillCopy.h"
#include "ImageMirror.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr int kRepeats = 5;

// A 32-byte-aligned 4096 x 4096 image of the given bytes per pixel.
struct Picture {
    // Members are initialised in the order of their declaration, step before data, so data can use
    // step. The largest size, 16384 * 4096 = 67108864 bytes, fits int32_t. The destructor frees
    // the buffer, so a Picture must not be copied.
    explicit Picture(int bpp) : step(kSide * bpp), data(static_cast<uint8_t*>(AlignedMalloc32(step * kSide)))
    {
        // The fixed seed gives pictures of equal size equal contents. Writing each byte also
        // touches the memory before anything is timed. The top byte is taken because the low bits
        // of such a generator repeat soonest.
        uint32_t x = 12345;
        for (int64_t i = 0; i < int64_t(step) * kSide; ++i) {
            x = x * 1664525u + 1013904223u;
            data[i] = uint8_t(x >> 24);
        }
    }
    ~Picture() { AlignedFree32(data); }
    int32_t step;
    uint8_t* data;
};

// The shortest run is the one least disturbed by other work; the first also warms the caches for
// the rest.
double BestSeconds(const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        run();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main()
{
    SimdStatus init = InitCpuDispatch();
    std::printf("CPU level %d (InitCpuDispatch %d), picture %d x %d, best of %d\n", g_cpuLevel, init, kSide, kSide,
                kRepeats);
    // c4b and c4c serve as sources and are not written. c4a and grey take results, while the
    // mirrors turn c4a, c3 and grey in place, so an operation may start from what earlier ones
    // left.
    Picture c4a(4), c4b(4), c4c(4), c3(3), grey(1);
    const ImageSize size{kSide, kSide};
    const uint8_t value[4] = {1, 2, 3, 4};
    struct Operation {
        const char* name;
        double bytes;  // bytes written per run
        std::function<void()> run;
    } operations[] = {
        {"fill C4", 4.0 * kSide * kSide, [&] { FillImage8uC4(value, c4a.data, c4a.step, size); }},
        {"copy C4", 4.0 * kSide * kSide, [&] { CopyImage8uC4(c4b.data, c4b.step, c4a.data, c4a.step, size); }},
        {"mirror C4 x", 4.0 * kSide * kSide, [&] { MirrorImage8uC4(c4a.data, c4a.step, size, 1); }},
        {"mirror C3 x", 3.0 * kSide * kSide, [&] { MirrorImage8uC3(c3.data, c3.step, size, 1); }},
        {"mirror C1 x", 1.0 * kSide * kSide, [&] { MirrorImage8uC1(grey.data, grey.step, size, 1); }},
        {"mirror C4 y", 4.0 * kSide * kSide, [&] { MirrorImage8uC4(c4a.data, c4a.step, size, 0); }},
        {"grey C4", 1.0 * kSide * kSide,
         [&] { ConvertColorToGray8uC4(c4b.data, c4b.step, grey.data, grey.step, size, nullptr); }},
        {"grey C3", 1.0 * kSide * kSide,
         [&] { ConvertColorToGray8uC3(c3.data, c3.step, grey.data, grey.step, size, nullptr); }},
        {"alpha over", 4.0 * kSide * kSide,
         [&] { AlphaCompositeImage8uC4(c4b.data, c4b.step, c4c.data, c4c.step, c4a.data, c4a.step, size, 0); }},
        {"alpha xor pm", 4.0 * kSide * kSide,
         [&] { AlphaCompositeImage8uC4(c4b.data, c4b.step, c4c.data, c4c.step, c4a.data, c4a.step, size, 10); }},
    };
    std::printf("%-14s", "operation");
    for (int level = 0; level <= 5; ++level)
        if (IsCpuLevelRunnable(level))
            std::printf("   level %d", level);
    std::printf("   (Mpixel/s)\n");
    // Kept for the end, because the loop below switches the level for every column.
    int32_t saved = g_cpuLevel;
    for (const Operation& op : operations) {
        std::printf("%-14s", op.name);
        for (int level = 0; level <= 5; ++level) {
            // The columns line up with the header as long as this call accepts the levels that
            // IsCpuLevelRunnable does.
            if (!SetCpuLevelForTesting(level))
                continue;
            double s = BestSeconds(op.run);
            // Counts pixels, not bytes, whatever the format: 16777216 pixels in 0.004 s print as
            // 4194.
            std::printf(" %9.0f", double(kSide) * kSide / s / 1e6);
        }
        std::printf("\n");
    }
    SetCpuLevelForTesting(saved);
    return 0;
}
