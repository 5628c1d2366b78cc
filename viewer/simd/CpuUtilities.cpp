// Processor utility routines. cpuid goes through ExecuteCpuid, so that the test seam of
// CpuFeatures.h reaches these answers too.
#include "CpuUtilities.h"

#include <immintrin.h>
#include <x86intrin.h>

#include <cstring>

#include "CpuFeatures.h"

namespace {

CpuidRecord Leaf(uint32_t leaf, uint32_t subleaf = 0)
{
    CpuidRecord r;
    ExecuteCpuid(&r, int32_t(leaf), int32_t(subleaf));
    return r;
}

// The result is 0 or 1 whatever else the register holds, so the feature answers and the record's
// flag fields can take it unchanged.
int32_t Bit(uint32_t reg, int bit)
{
    return int32_t((reg >> bit) & 1);
}

uint16_t StoreControlWord()
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// Raised exception flags stay in the status word, so loading a word that unmasks one of them makes
// the next waiting x87 instruction trap.
void LoadControlWord(uint16_t cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

uint16_t StoreStatusWord()
{
    uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

void WaitForX87()
{
    __asm__ volatile("fwait");
}

void ClearX87Exceptions()
{
    __asm__ volatile("fnclex");
}

// The exception bits shared by the control word (masks) and the status word (flags).
uint32_t ExceptionFlags(uint32_t word)
{
    return ((word >> 5) & 1) * FpMaskInexact | ((word >> 4) & 1) * FpMaskUnderflow |
           ((word >> 3) & 1) * FpMaskOverflow | ((word >> 2) & 1) * FpMaskZeroDivide | (word & 1) * FpMaskInvalid |
           ((word >> 1) & 1) * FpMaskDenormal;
}

uint32_t ExceptionBits(uint32_t flags)
{
    return (flags & FpMaskInexact ? 0x20u : 0) | (flags & FpMaskUnderflow ? 0x10u : 0) |
           (flags & FpMaskOverflow ? 0x08u : 0) | (flags & FpMaskZeroDivide ? 0x04u : 0) |
           (flags & FpMaskInvalid ? 0x01u : 0) | (flags & FpMaskDenormal ? 0x02u : 0);
}

// The word 0x027F becomes 0x9001F: the six set masks give 0x8001F, rounding field 0 adds nothing
// and precision field 2 adds 0x10000.
uint32_t ControlWordToFlags(uint32_t cw)
{
    static const uint32_t precision[4] = {0x20000, 0, 0x10000, 0};  // field 0 24-bit, 1 reserved, 2 53-bit, 3 64-bit
    return ExceptionFlags(cw) | (((cw >> 10) & 3) << 8) | precision[(cw >> 8) & 3] | ((cw >> 12) & 1) * FpInfinityControl;
}

// Undoes ControlWordToFlags for the fields it decodes: 0x9001F gives 0x3F | 2 << 8 = 0x023F. Bit 6
// of 0x027F does not come back, since no flag carries it.
uint32_t FlagsToControlWord(uint32_t flags)
{
    static const uint32_t field[4] = {3, 2, 0, 0};  // 64-bit, 53-bit, 24-bit, 24-bit
    return ExceptionBits(flags) | ((flags >> 8) & 3) << 10 | field[(flags >> 16) & 3] << 8 |
           (flags & FpInfinityControl ? 0x1000u : 0);
}

}  // namespace

int32_t HasTsc()
{
    return Bit(Leaf(1).edx, 4);
}
int32_t HasMmx()
{
    return Bit(Leaf(1).edx, 23);
}
int32_t HasSse()
{
    return Bit(Leaf(1).edx, 25);
}
int32_t HasSse2()
{
    return Bit(Leaf(1).edx, 26);
}
int32_t HasSse3()
{
    return Bit(Leaf(1).ecx, 0);
}
int32_t HasSsse3()
{
    return Bit(Leaf(1).ecx, 9);
}
int32_t HasSse41()
{
    return Bit(Leaf(1).ecx, 19);
}
int32_t HasSse42()
{
    return Bit(Leaf(1).ecx, 20);
}
int32_t HasMovbe()
{
    return Bit(Leaf(1).ecx, 22);
}

int32_t HasMultipleLogicalCpus()
{
    CpuidRecord r = Leaf(1);
    return Bit(r.edx, 28) && ((r.ebx >> 16) & 0xFF) > 1 ? 1 : 0;
}

int32_t HasLongMode()
{
    // The highest extended leaf has to be asked first, because the answer to a leaf beyond the
    // supported range says nothing about long mode.
    if (Leaf(0x80000000).eax < 0x80000001)
        return 0;
    return Bit(Leaf(0x80000001).edx, 29);
}

int32_t GetCoresPerPackage()
{
    if (int32_t(Leaf(0).eax) < 4)
        return 1;
    // Bits 26 to 31 hold the number less one: a field of 7 gives 8, and a field of 0 gives 1.
    return int32_t((Leaf(4).eax >> 26) & 0x3F) + 1;
}

// Family and model are stored as raw fields, not combined with their extended parts. A signature
// of 0x000906EA gives family 6, model 0xE, stepping 0xA and extended model 9.
void QueryCpuInfo(CpuInfoRecord* info)
{
    CpuidRecord r = Leaf(1);
    info->family = (r.eax >> 8) & 0xF;
    info->stepping = r.eax & 0xF;
    info->model = (r.eax >> 4) & 0xF;
    info->processorType = (r.eax >> 12) & 3;
    info->featureWord = r.edx;
    info->mmx = uint32_t(Bit(r.edx, 23));
    info->sse = uint32_t(Bit(r.edx, 25));
    info->sse2 = uint32_t(Bit(r.edx, 26));
    info->multipleLogicalCpus = Bit(r.edx, 28) && ((r.ebx >> 16) & 0xFF) > 1 ? 1 : 0;
    info->sse3 = uint32_t(Bit(r.ecx, 0));
    info->ssse3 = uint32_t(Bit(r.ecx, 9));
    info->sse41 = uint32_t(Bit(r.ecx, 19));
    info->sse42 = uint32_t(Bit(r.ecx, 20));
    info->extendedFamily = (r.eax >> 20) & 0xFF;
    info->extendedModel = (r.eax >> 16) & 0xF;
    info->movbe = uint32_t(Bit(r.ecx, 22));
    info->avx = uint32_t(Bit(r.ecx, 28));
    info->osxsave = uint32_t(Bit(r.ecx, 27));
    info->longMode = uint32_t(HasLongMode());
    info->coresPerPackage = uint32_t(GetCoresPerPackage());
    CpuidRecord l2 = Leaf(2);
    info->cacheDescriptors1 = l2.eax;
    info->cacheDescriptors2 = l2.edx;
}

// The read does not wait for earlier instructions to finish, so timing a short stretch of code
// needs fences at the caller.
uint64_t ReadTimeStampCounter()
{
    return __rdtsc();
}

uint32_t GetMxcsr()
{
    return _mm_getcsr();
}

void LoadMxcsr(uint32_t value)
{
    _mm_setcsr(value);
}

uint32_t ResetMxcsr()
{
    uint32_t previous = _mm_getcsr();
    // All six exceptions masked, rounding to nearest, sticky flags clear, flush-to-zero and
    // denormals-are-zero off.
    _mm_setcsr(0x1F80);
    return previous;
}

uint32_t SetMxcsrMasked(uint32_t value, uint32_t mask)
{
    uint32_t previous = _mm_getcsr();
    // With 0x1F80 loaded, value 0x8040 and mask 0x8000 give 0x9F80; bit 0x40 of value is dropped
    // because the mask lacks it.
    _mm_setcsr((previous & ~mask) | (value & mask));
    return previous;
}

// field is already in register position, such as 0x6000 for toward zero, and must have no bit
// outside 0x6000, since it is ORed in unmasked. An equal mode skips the register write.
uint32_t SetMxcsrRounding(uint32_t field)
{
    uint32_t previous = _mm_getcsr();
    if ((previous & 0x6000) != field)
        _mm_setcsr((previous & ~0x6000u) | field);
    return previous;
}

uint32_t GetX87ControlWord()
{
    return StoreControlWord();
}

void LoadX87ControlWord(uint32_t value)
{
    LoadControlWord(uint16_t(value));
}

uint32_t SetX87ControlWordMasked(uint32_t value, uint32_t mask)
{
    uint32_t previous = StoreControlWord();
    LoadControlWord(uint16_t((previous & ~mask) | (value & mask)));
    return previous;
}

// Unlike SetX87ControlWordMasked, value is not masked here, so it must lie within mask. The wait
// lets a pending unmasked exception trap under the old control word.
uint32_t UpdateX87ControlWord(uint32_t value, uint32_t mask)
{
    WaitForX87();
    uint32_t previous = StoreControlWord();
    if ((previous & mask) != value)
        LoadControlWord(uint16_t((previous & ~mask) | value));
    return previous;
}

uint32_t GetX87StatusWord()
{
    return StoreStatusWord();
}

uint32_t GetAndClearX87StatusWord()
{
    // The status has to be read before the clear, which wipes the exception flags.
    uint32_t status = StoreStatusWord();
    ClearX87Exceptions();
    return status;
}

// Returns the new flags, not the previous ones as the raw control word setters do.
uint32_t SetFpControl(uint32_t flags, uint32_t mask)
{
    WaitForX87();
    uint32_t current = ControlWordToFlags(StoreControlWord());
    uint32_t next = (flags & mask) | (current & ~mask);
    LoadControlWord(uint16_t(FlagsToControlWord(next)));
    return next;
}

uint32_t GetFpStatus()
{
    WaitForX87();
    return ExceptionFlags(StoreStatusWord());
}

// Does not wait first, so a pending unmasked exception is reported and cleared here instead of
// trapping, as it would in GetFpStatus.
uint32_t GetAndClearFpStatus()
{
    uint32_t status = StoreStatusWord();
    ClearX87Exceptions();
    return ExceptionFlags(status);
}

// Works on the bits, so no floating-point comparison is involved: 0x7FF8000000000000 gives 1,
// while infinity, 0x7FF0000000000000, has a zero fraction and gives 0.
int32_t IsNanDouble(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFull) != 0 ? 1 : 0;
}

int32_t IsFiniteDouble(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return ((bits >> 52) & 0x7FF) == 0x7FF ? 0 : 1;
}

int32_t IsDazSupported()
{
    // fxsave writes 512 bytes and faults unless the area is on a 16-byte boundary.
    alignas(16) uint8_t area[512];
    std::memset(area, 0, sizeof area);
    __asm__ volatile("fxsave %0" : "=m"(area));
    uint32_t mxcsrMask;
    std::memcpy(&mxcsrMask, area + 28, 4);
    // A mask of 0 stands for the processor's default mask, in which the denormals-are-zero bit,
    // 0x40, is not available.
    return mxcsrMask != 0 && (mxcsrMask & 0x40) ? 1 : 0;
}
