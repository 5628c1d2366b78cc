#pragma once
// Single questions about the processor, the time-stamp counter, the x87 and SSE control and
// status state of the calling thread, and tests of doubles.
#include "SimdTypes.h"

// Filled by QueryCpuInfo; flags are 0 or 1. `reserved` keeps what the caller put there.
struct CpuInfoRecord {
    uint32_t family;
    uint32_t stepping;
    uint32_t model;
    uint32_t processorType;
    uint32_t featureWord;
    uint32_t cacheDescriptors1;
    uint32_t cacheDescriptors2;
    uint32_t mmx;
    uint32_t reserved;
    uint32_t sse;
    uint32_t sse2;
    uint32_t multipleLogicalCpus;
    uint32_t sse3;
    uint32_t longMode;
    uint32_t ssse3;
    uint32_t coresPerPackage;
    uint32_t sse41;
    uint32_t sse42;
    uint32_t extendedFamily;
    uint32_t extendedModel;
    uint32_t movbe;
    uint32_t avx;
    uint32_t osxsave;
};

int32_t HasTsc();
int32_t HasMmx();
int32_t HasSse();
int32_t HasSse2();
int32_t HasMultipleLogicalCpus();
int32_t HasSse3();
int32_t HasLongMode();
int32_t HasSsse3();
int32_t HasSse41();
int32_t HasSse42();
int32_t HasMovbe();
int32_t GetCoresPerPackage();
void QueryCpuInfo(CpuInfoRecord* info);
uint64_t ReadTimeStampCounter();

// FpControlFlags: the x87 control word in processor-neutral bits.
inline constexpr uint32_t FpMaskInexact = 0x1;
inline constexpr uint32_t FpMaskUnderflow = 0x2;
inline constexpr uint32_t FpMaskOverflow = 0x4;
inline constexpr uint32_t FpMaskZeroDivide = 0x8;
inline constexpr uint32_t FpMaskInvalid = 0x10;
inline constexpr uint32_t FpRoundingMask = 0x300;  // 0 nearest, 0x100 down, 0x200 up, 0x300 toward zero
inline constexpr uint32_t FpPrecisionMask = 0x30000;  // 0 64-bit, 0x10000 53-bit, 0x20000 24-bit
inline constexpr uint32_t FpInfinityControl = 0x40000;
inline constexpr uint32_t FpMaskDenormal = 0x80000;

uint32_t GetMxcsr();
void LoadMxcsr(uint32_t value);
uint32_t ResetMxcsr();
uint32_t SetMxcsrMasked(uint32_t value, uint32_t mask);
uint32_t SetMxcsrRounding(uint32_t field);

uint32_t GetX87ControlWord();
void LoadX87ControlWord(uint32_t value);
uint32_t SetX87ControlWordMasked(uint32_t value, uint32_t mask);
uint32_t UpdateX87ControlWord(uint32_t value, uint32_t mask);
uint32_t GetX87StatusWord();
uint32_t GetAndClearX87StatusWord();
uint32_t SetFpControl(uint32_t flags, uint32_t mask);
uint32_t GetFpStatus();
uint32_t GetAndClearFpStatus();

int32_t IsNanDouble(double x);
int32_t IsFiniteDouble(double x);
int32_t IsDazSupported();
