#pragma once
// Blocks on a 32-byte boundary, with the heap's own address kept in the 8 bytes below.
#include <cstddef>
#include <cstdint>

using SimdMallocHook = void* (*)(size_t);
using SimdFreeHook = void (*)(void*);
extern SimdMallocHook g_simdMallocHook;
extern SimdFreeHook g_simdFreeHook;

// Null when size is below 1 or the heap has no memory; the content is not initialised.
void* AlignedMalloc32(int32_t size);
// Releases a block of AlignedMalloc32, SimdMalloc or AllocImage8uC4; null is ignored.
void AlignedFree32(void* block);

// Public primitives with the contract of AlignedMalloc32 and AlignedFree32.
void* SimdMalloc(int32_t length);
void SimdFree(void* block);

// A 4-channel image of height rows, each starting on a 32-byte boundary; stores the step
// (0 for an empty size). Null when step is null, the size is empty or too large.
uint8_t* AllocImage8uC4(int32_t width, int32_t height, int32_t* step);
void FreeImage(void* image);
