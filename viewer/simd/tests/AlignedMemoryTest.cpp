/*
 * Checks 32-byte aligned allocation by swapping the heap underneath it. The fixture points the two
 * global heap hooks at HeapLog, which forwards to the C heap and records the last size requested,
 * block handed out and pointer freed. The tests call the aligned functions and then read that
 * record before a later allocation overwrites it.
 */
#include "AlignedMemory.h"

#include <climits>
#include <cstdlib>

#include "SimdTestSupport.h"

namespace {

// Records what the heap handed out and got back.
struct HeapLog {
    // Static, because the hooks are bare functions with no object to write to.
    static inline void* lastRaw = nullptr;
    static inline void* lastFreed = nullptr;
    static inline size_t lastSize = 0;
    static inline bool fail = false;
    static void* Malloc(size_t n)
    {
        lastSize = n;
        lastRaw = fail ? nullptr : std::malloc(n);
        return lastRaw;
    }
    static void Free(void* p)
    {
        lastFreed = p;
        std::free(p);
    }
};

class AlignedMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMalloc_ = g_simdMallocHook;
        savedFree_ = g_simdFreeHook;
        g_simdMallocHook = HeapLog::Malloc;
        g_simdFreeHook = HeapLog::Free;
        HeapLog::lastRaw = HeapLog::lastFreed = nullptr;
        HeapLog::fail = false;
    }
    // The hooks are global, so the saved ones go back; otherwise later tests would still allocate
    // through this record.
    void TearDown() override
    {
        g_simdMallocHook = savedMalloc_;
        g_simdFreeHook = savedFree_;
    }
    SimdMallocHook savedMalloc_;
    SimdFreeHook savedFree_;
};

TEST_F(AlignedMemory, BlocksStartOn32BytesAndFreeTheHeapBlock)
{
    for (int32_t size : {1, 2, 7, 31, 32, 33, 100, 4096}) {
        uint8_t* p = static_cast<uint8_t*>(AlignedMalloc32(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
        // The 40 extra bytes let p start at least 8 bytes into the heap block and still reach a
        // multiple of 32: the gap is at most 8 + 31 = 39.
        EXPECT_EQ(HeapLog::lastSize, size_t(size) + 40);
        ptrdiff_t gap = p - static_cast<uint8_t*>(HeapLog::lastRaw);
        EXPECT_GE(gap, 8);
        EXPECT_LE(gap, 39);
        std::memset(p, 0x5A, size_t(size));  // the whole block is usable
        void* raw = HeapLog::lastRaw;
        AlignedFree32(p);
        EXPECT_EQ(HeapLog::lastFreed, raw);
    }
}

TEST_F(AlignedMemory, EmptyOrFailedRequestsGiveNull)
{
    for (int32_t size : {0, -1, INT_MIN}) {
        // A made-up pointer that a heap request would overwrite; finding it unchanged means the
        // heap was not asked.
        HeapLog::lastRaw = reinterpret_cast<void*>(1);
        EXPECT_EQ(AlignedMalloc32(size), nullptr);
        EXPECT_EQ(SimdMalloc(size), nullptr);
        EXPECT_EQ(HeapLog::lastRaw, reinterpret_cast<void*>(1)) << "heap asked for " << size;
    }
    HeapLog::fail = true;
    EXPECT_EQ(AlignedMalloc32(64), nullptr);
    EXPECT_EQ(SimdMalloc(64), nullptr);
    AlignedFree32(nullptr);
    SimdFree(nullptr);
    FreeImage(nullptr);
    EXPECT_EQ(HeapLog::lastFreed, nullptr);
}

TEST_F(AlignedMemory, LargestSizeIsAskedIn64Bits)
{
    // Failing the heap spares a real 2 GiB block. 2147483647 + 40 is 2147483687, more than a
    // signed 32-bit sum can hold.
    HeapLog::fail = true;
    EXPECT_EQ(AlignedMalloc32(INT_MAX), nullptr);
    EXPECT_EQ(HeapLog::lastSize, size_t(INT_MAX) + 40);
}

TEST_F(AlignedMemory, SimdMallocBlocksAreAligned)
{
    void* p = SimdMalloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    SimdFree(p);
    EXPECT_EQ(HeapLog::lastFreed, HeapLog::lastRaw);
}

TEST_F(AlignedMemory, ImageStepIsTheRowRoundedTo32Bytes)
{
    // At 4 bytes a pixel, width 8 fills 32 bytes exactly, width 9 needs 36 and takes 64, and 1000
    // gives 4000, already a multiple of 32.
    struct Case {
        int32_t width, step;
    } cases[] = {{1, 32}, {8, 32}, {9, 64}, {16, 64}, {17, 96}, {1000, 4000}};
    for (const Case& c : cases) {
        int32_t step = -1;
        uint8_t* image = AllocImage8uC4(c.width, 3, &step);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image) % 32, 0u);
        EXPECT_EQ(HeapLog::lastSize, size_t(c.step) * 3 + 40);
        FreeImage(image);
    }
}

TEST_F(AlignedMemory, ImageOfBadSize)
{
    int32_t step = -1;
    EXPECT_EQ(AllocImage8uC4(5, 0, &step), nullptr);
    EXPECT_EQ(step, 0);
    step = -1;
    EXPECT_EQ(AllocImage8uC4(0, 5, &step), nullptr);
    EXPECT_EQ(step, 0);
    HeapLog::lastRaw = nullptr;
    EXPECT_EQ(AllocImage8uC4(5, 5, nullptr), nullptr);
    EXPECT_EQ(HeapLog::lastRaw, nullptr);
    // Sizes beyond 32 bits are refused before the heap is asked.
    EXPECT_EQ(AllocImage8uC4(INT_MAX, 1, &step), nullptr);
    // Rows of 80000 bytes times 30000 make 2400000000, above INT_MAX although each side is small.
    EXPECT_EQ(AllocImage8uC4(20000, 30000, &step), nullptr);
    EXPECT_EQ(HeapLog::lastRaw, nullptr);
}

}  // namespace
