/*
 * Tests the fill, zero and copy primitives for exact results, untouched surroundings and error
 * codes. The byte functions and ZeroWords32s are called by their plain names under
 * ForEachCpuLevel, which forces one dispatch level after another. The vector functions are reached
 * through the kBuilds table, where ForEachBuild skips builds that the processor cannot run. Most
 * buffers are GuardedBuffers, so a write outside the run shows up as a changed guard byte.
 */
#include "MemoryVectors.h"

#include "SimdTestSupport.h"

namespace {

// The vector functions that each build calls directly.
struct MemoryBuild {
    // Passed to IsCpuLevelRunnable before any of the pointers is called, and shown in the trace.
    int level;
    SimdStatus (*setVector32s)(int32_t, int32_t*, int32_t);
    SimdStatus (*setVector32f)(float, float*, int32_t);
    SimdStatus (*setVector64f)(double, double*, int32_t);
    SimdStatus (*copyVector32s)(const int32_t*, int32_t*, int32_t);
    SimdStatus (*copyVector16s)(const int16_t*, int16_t*, int32_t);
    SimdStatus (*copyVector32f)(const float*, float*, int32_t);
    SimdStatus (*copyVector32sPlain)(const int32_t*, int32_t*, int32_t);
};

// The initializer is positional, so the functions must stay in the order of MemoryBuild's fields.
// Several fields have the same pointer type, and the compiler would accept those swapped.
#define MEMORY_BUILD(ns, level)                                                                     \
    MemoryBuild                                                                                     \
    {                                                                                               \
        level, ns::SetVector32s, ns::SetVector32f, ns::SetVector64f, ns::CopyVector32s,             \
            ns::CopyVector16s, ns::CopyVector32f, ns::CopyVector32sPlain                            \
    }

const MemoryBuild kBuilds[] = {MEMORY_BUILD(simd_ref, 0), MEMORY_BUILD(simd_ssse3, 2), MEMORY_BUILD(simd_movbe, 3),
                               MEMORY_BUILD(simd_sse41, 4), MEMORY_BUILD(simd_avx2, 5)};

// Calls body with one build at a time and does not force a CPU level, since the table's pointers
// already name the build. The level check must come first, because a build may use instructions
// that this processor lacks.
template <class F>
void ForEachBuild(F body)
{
    for (const MemoryBuild& b : kBuilds) {
        if (!IsCpuLevelRunnable(b.level))
            continue;
        SCOPED_TRACE("build of level " + std::to_string(b.level));
        body(b);
    }
}

// Many lengths sit just below, at and just above 16, 32, 64 and 128, where a vector loop hands
// over to its tail. 4099 is 4096 plus a tail of 3.
const size_t kLengths[] = {1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 1000, 4099};

TEST(MemoryVectors, FillAndZeroWriteExactlyTheRun)
{
    ForEachCpuLevel([](int) {
        for (size_t len : kLengths)
            for (size_t offset = 0; offset < 16; ++offset) {
                // A new buffer holds 0xA5 throughout, so a byte that the fill misses differs from
                // 0x3C. The zeroing then runs over the 0x3C bytes, and a missed one shows up in
                // the same way.
                GuardedBuffer buf(len, offset);
                ASSERT_EQ(FillBytes8u(0x3C, buf.Data(), int32_t(len)), SimdOk);
                EXPECT_EQ(buf.Bytes(), std::vector<uint8_t>(len, 0x3C)) << len << " at " << offset;
                EXPECT_TRUE(buf.GuardsIntact()) << len << " at " << offset;
                ASSERT_EQ(ZeroBytes8u(buf.Data(), int32_t(len)), SimdOk);
                EXPECT_EQ(buf.Bytes(), std::vector<uint8_t>(len, 0));
                EXPECT_TRUE(buf.GuardsIntact());
            }
    });
}

TEST(MemoryVectors, CopyAtEveryAlignment)
{
    ForEachCpuLevel([](int) {
        // Five source offsets meet the destination offsets 0, 3, 6, 9, 12 and 15, which gives 30
        // alignment pairs for each length.
        for (size_t len : kLengths)
            for (size_t so : {0, 1, 5, 8, 15})
                for (size_t d = 0; d < 16; d += 3) {
                    GuardedBuffer src(len, so), dst(len, d);
                    src.Set(RandomBytes(len, uint32_t(len)));
                    ASSERT_EQ(CopyBytes8u(src.Data(), dst.Data(), int32_t(len)), SimdOk);
                    EXPECT_EQ(dst.Bytes(), src.Bytes()) << len << " " << so << " " << d;
                    EXPECT_TRUE(dst.GuardsIntact());
                }
    });
}

TEST(MemoryVectors, ZeroWordsClearsFourBytesEach)
{
    ForEachCpuLevel([](int) {
        for (int32_t n : {1, 2, 5, 17, 300}) {
            // The count is in words but the buffer is sized in bytes: 17 words need 68. Offset 4
            // keeps the words aligned for int32_t while the start is off a 16-byte boundary.
            GuardedBuffer buf(size_t(n) * 4, 4);
            // Size() covers the run alone, so the guards keep 0xA5 while the run gets a value that
            // is neither zero nor the guard.
            std::memset(buf.Data(), 0xEE, buf.Size());
            ASSERT_EQ(ZeroWords32s(reinterpret_cast<int32_t*>(buf.Data()), n), SimdOk);
            EXPECT_EQ(buf.Bytes(), std::vector<uint8_t>(buf.Size(), 0));
            EXPECT_TRUE(buf.GuardsIntact());
        }
    });
}

TEST(MemoryVectors, BadArgumentsWriteNothing)
{
    ForEachCpuLevel([](int) {
        uint8_t b[4] = {1, 2, 3, 4};
        int32_t w[1] = {7};
        EXPECT_EQ(FillBytes8u(0, nullptr, 4), SimdErrNullPointer);
        // A null pointer together with a zero length must report the pointer, so the null check
        // comes before the size check.
        EXPECT_EQ(FillBytes8u(0, nullptr, 0), SimdErrNullPointer);
        EXPECT_EQ(FillBytes8u(0, b, 0), SimdErrSize);
        EXPECT_EQ(FillBytes8u(0, b, -3), SimdErrSize);
        EXPECT_EQ(ZeroBytes8u(nullptr, 4), SimdErrNullPointer);
        EXPECT_EQ(ZeroBytes8u(b, 0), SimdErrSize);
        EXPECT_EQ(CopyBytes8u(nullptr, b, 4), SimdErrNullPointer);
        EXPECT_EQ(CopyBytes8u(b, nullptr, 4), SimdErrNullPointer);
        EXPECT_EQ(CopyBytes8u(b, b + 2, 0), SimdErrSize);
        EXPECT_EQ(ZeroWords32s(nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(ZeroWords32s(w, 0), SimdErrSize);
        // 10 is 1 + 2 + 3 + 4, the sum of the bytes before the rejected calls.
        EXPECT_EQ(b[0] + b[1] + b[2] + b[3], 10);
        EXPECT_EQ(w[0], 7);
    });
    ForEachBuild([](const MemoryBuild& b) {
        int32_t w[2] = {1, 2};
        float f[1] = {1};
        double d[1] = {1};
        int16_t h[1] = {1};
        EXPECT_EQ(b.setVector32s(0, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.setVector32s(0, w, 0), SimdErrSize);
        EXPECT_EQ(b.setVector32f(0, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.setVector32f(0, f, -1), SimdErrSize);
        EXPECT_EQ(b.setVector64f(0, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.setVector64f(0, d, 0), SimdErrSize);
        EXPECT_EQ(b.copyVector32s(nullptr, w, 1), SimdErrNullPointer);
        EXPECT_EQ(b.copyVector32s(w, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.copyVector32s(w, w + 1, 0), SimdErrSize);
        EXPECT_EQ(b.copyVector16s(h, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.copyVector16s(h, h, 0), SimdErrSize);
        EXPECT_EQ(b.copyVector32f(nullptr, f, 1), SimdErrNullPointer);
        EXPECT_EQ(b.copyVector32f(f, f, 0), SimdErrSize);
        EXPECT_EQ(b.copyVector32sPlain(w, nullptr, 1), SimdErrNullPointer);
        EXPECT_EQ(b.copyVector32sPlain(w, w, 0), SimdErrSize);
        EXPECT_EQ(w[0] + w[1], 3);
    });
}

// Fills one buffer with ints, floats and doubles in turn, each over the last. The odd offsets put
// elements off their natural alignment, so results are read back with memcpy and not through a
// typed pointer.
TEST(MemoryVectors, SetVectorsAtAnyAlignment)
{
    ForEachBuild([](const MemoryBuild& b) {
        for (int32_t n : {1, 2, 3, 4, 5, 15, 16, 17, 33, 100})
            for (size_t offset : {0, 1, 2, 3, 4, 6, 8, 12}) {
                // Eight bytes per element leave room for the doubles. The 32-bit fills use the
                // first half, so the guard byte at 4 * n must be checked before setVector64f
                // writes over it.
                GuardedBuffer buf(size_t(n) * 8, offset);
                // The four bytes all differ, so a pattern stored at the wrong rotation would not
                // compare equal.
                int32_t iv = int32_t(0x80402010);
                ASSERT_EQ(b.setVector32s(iv, reinterpret_cast<int32_t*>(buf.Data()), n), SimdOk);
                for (int32_t i = 0; i < n; ++i) {
                    int32_t got;
                    std::memcpy(&got, buf.Data() + 4 * i, 4);
                    ASSERT_EQ(got, iv) << n << " at " << offset << " element " << i;
                }
                // The second half of the buffer was not touched.
                EXPECT_EQ(buf.Data()[4 * n], GuardedBuffer::kGuardByte);

                ASSERT_EQ(b.setVector32f(-1.5f, reinterpret_cast<float*>(buf.Data()), n), SimdOk);
                for (int32_t i = 0; i < n; ++i) {
                    float got;
                    std::memcpy(&got, buf.Data() + 4 * i, 4);
                    ASSERT_EQ(got, -1.5f);
                }
                ASSERT_EQ(b.setVector64f(3.25, reinterpret_cast<double*>(buf.Data()), n), SimdOk);
                for (int32_t i = 0; i < n; ++i) {
                    double got;
                    std::memcpy(&got, buf.Data() + 8 * i, 8);
                    ASSERT_EQ(got, 3.25);
                }
                EXPECT_TRUE(buf.GuardsIntact());
            }
    });
}

TEST(MemoryVectors, OverlappingVectorCopiesMove)
{
    ForEachBuild([](const MemoryBuild& b) {
        for (int32_t n : {1, 3, 4, 5, 8, 17, 64, 257})
            for (int32_t shift : {-9, -4, -1, 1, 4, 9}) {
                // Ten spare elements on each side leave room for shifts of up to 9: the
                // destination starts at element 1 at the lowest and ends at n + 19 of n + 20.
                std::vector<int32_t> v(size_t(n) + 20), want;
                // The multiplier is odd, so the values stay distinct after being cut to 32 bits
                // and a misplaced element is seen. The same holds for the 16-bit values below.
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] = int32_t(i * 2654435761u);
                want = v;
                int32_t* src = v.data() + 10;
                // memmove gives the reference, as it is defined for overlapping ranges. With n =
                // 17 and a shift of 4, 13 elements are both source and destination, and a plain
                // forward copy would read some already overwritten.
                std::memmove(want.data() + 10 + shift, want.data() + 10, size_t(n) * 4);
                ASSERT_EQ(b.copyVector32s(src, src + shift, n), SimdOk);
                // Comparing the whole vector also catches writes to the spare elements.
                EXPECT_EQ(v, want) << n << " by " << shift;

                std::vector<int16_t> h(size_t(n) + 20), hw;
                for (size_t i = 0; i < h.size(); ++i)
                    h[i] = int16_t(i * 40503u);
                hw = h;
                std::memmove(hw.data() + 10 + shift, hw.data() + 10, size_t(n) * 2);
                ASSERT_EQ(b.copyVector16s(h.data() + 10, h.data() + 10 + shift, n), SimdOk);
                EXPECT_EQ(h, hw) << n << " by " << shift;
            }
    });
}

TEST(MemoryVectors, PlainVectorCopies)
{
    ForEachBuild([](const MemoryBuild& b) {
        for (int32_t n : {1, 3, 4, 5, 8, 17, 64, 257})
            for (size_t d : {0, 4, 8, 12}) {
                // Random bytes can form NaN patterns when seen as floats. The results are
                // therefore compared as bytes, which demands that the bit patterns survive.
                std::vector<uint8_t> bytes = RandomBytes(size_t(n) * 4, uint32_t(n));
                // Each copy has its own destination, so the second cannot hide a failure of the
                // first.
                GuardedBuffer src(bytes.size(), 4), dst(bytes.size(), d), dst2(bytes.size(), d);
                src.Set(bytes);
                ASSERT_EQ(b.copyVector32f(reinterpret_cast<const float*>(src.Data()),
                                          reinterpret_cast<float*>(dst.Data()), n),
                          SimdOk);
                ASSERT_EQ(b.copyVector32sPlain(reinterpret_cast<const int32_t*>(src.Data()),
                                               reinterpret_cast<int32_t*>(dst2.Data()), n),
                          SimdOk);
                EXPECT_EQ(dst.Bytes(), bytes);
                EXPECT_EQ(dst2.Bytes(), bytes);
                EXPECT_TRUE(dst.GuardsIntact());
                EXPECT_TRUE(dst2.GuardsIntact());
            }
    });
}

// Runs larger than the big cache go around it on a processor from Intel; the bytes are the same.
TEST(MemoryVectors, LargeRunsAroundTheCache)
{
    FakeCpu intel("GenuineIntel", 4);
    intel.Set(2, 0, {0x00004301, 0, 0, 0});  // 512 KiB
    intel.Set(4, 0, {0, 0, 0, 0});
    // 600 << 10 is 614400 bytes, more than the 524288 of the faked cache.
    const size_t len = 600 << 10;
    std::vector<uint8_t> bytes = RandomBytes(len, 7);
    // The first pass runs before the fake is installed and expects a large cache size of 0. The
    // fake then stays in place until intel is destroyed at the end of the test.
    for (bool fake : {false, true}) {
        if (fake)
            intel.Install();
        ASSERT_EQ(GetLargeCacheSize() > 0, fake && IsGenuineIntelCpu());
        ForEachCpuLevel([&](int) {
            GuardedBuffer buf(len, 3), dst(len, 9);
            ASSERT_EQ(FillBytes8u(0x71, buf.Data(), int32_t(len)), SimdOk);
            EXPECT_EQ(buf.Bytes(), std::vector<uint8_t>(len, 0x71));
            buf.Set(bytes);
            ASSERT_EQ(CopyBytes8u(buf.Data(), dst.Data(), int32_t(len)), SimdOk);
            EXPECT_TRUE(dst.Bytes() == bytes);
            EXPECT_TRUE(buf.GuardsIntact());
            EXPECT_TRUE(dst.GuardsIntact());
        });
        ForEachBuild([&](const MemoryBuild& b) {
            // 0x40001 is 262145 elements: 1048580 bytes as ints and 2097160 as doubles, both above
            // 512 KiB. The odd count leaves one element over after any even-sized block.
            const int32_t n = 0x40001;
            GuardedBuffer buf(size_t(n) * 8, 2);
            ASSERT_EQ(b.setVector32s(0x01020304, reinterpret_cast<int32_t*>(buf.Data()), n), SimdOk);
            // On a little-endian machine 0x01020304 is stored as 4, 3, 2, 1. Samples 997 elements
            // apart therefore start with 4, and the last byte of the run is 1.
            for (int32_t i = 0; i < n; i += 997)
                ASSERT_EQ(buf.Data()[4 * i], 4);
            ASSERT_EQ(buf.Data()[4 * n - 1], 1);
            ASSERT_EQ(b.setVector64f(1.0, reinterpret_cast<double*>(buf.Data()), n), SimdOk);
            double last;
            std::memcpy(&last, buf.Data() + 8 * (n - 1), 8);
            EXPECT_EQ(last, 1.0);
            EXPECT_TRUE(buf.GuardsIntact());
        });
    }
}

}  // namespace
