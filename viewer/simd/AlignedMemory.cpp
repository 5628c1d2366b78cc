// Aligned blocks: the heap's address sits in the 8 bytes below the aligned start.
#include "AlignedMemory.h"

#include <cstdlib>
#include <cstring>

// Replace both hooks together and while no block is alive: a block is released by whatever
// g_simdFreeHook holds at that time.
SimdMallocHook g_simdMallocHook = std::malloc;
SimdFreeHook g_simdFreeHook = std::free;

void* AlignedMalloc32(int32_t size)
{
    if (size < 1)
        return nullptr;
    // 40 covers the 8 bytes of the saved address and up to 31 lost to alignment. The sum is made
    // in 64 bits because size may be close to INT32_MAX.
    void* raw = g_simdMallocHook(size_t(int64_t(size) + 40));
    if (!raw)
        return nullptr;
    // Rounds raw + 8 up to a multiple of 32: raw 0x1010 gives 0x1037, masked to 0x1020, and raw is
    // saved at 0x1018.
    uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + 39) & ~uintptr_t(31);
    void* block = reinterpret_cast<void*>(start);
    std::memcpy(static_cast<char*>(block) - 8, &raw, sizeof raw);
    return block;
}

void AlignedFree32(void* block)
{
    if (!block)
        return;
    void* raw;
    std::memcpy(&raw, static_cast<char*>(block) - 8, sizeof raw);
    g_simdFreeHook(raw);
}

// Every CPU level shares these bodies.
void* SimdMalloc(int32_t length)
{
    return AlignedMalloc32(length);
}

void SimdFree(void* block)
{
    AlignedFree32(block);
}

uint8_t* AllocImage8uC4(int32_t width, int32_t height, int32_t* step)
{
    if (!step)
        return nullptr;
    if (width < 1 || height < 1) {
        *step = 0;
        return nullptr;
    }
    int64_t rowStep = (int64_t(width) * 4 + 31) & ~int64_t(31);
    // The row test comes first: once rowStep is within INT32_MAX, its product with height cannot
    // overflow 64 bits.
    if (rowStep > INT32_MAX || rowStep * height > INT32_MAX) {
        *step = 0;
        return nullptr;
    }
    *step = int32_t(rowStep);
    return static_cast<uint8_t*>(AlignedMalloc32(int32_t(rowStep * height)));
}

void FreeImage(void* image)
{
    AlignedFree32(image);
}
