/*
 * Checks the CPU helpers from three sides: how doubles are classified, how the x87 and SSE control
 * registers read back after being changed, and how CPUID answers are decoded. Tests that touch the
 * registers run in a fixture that saves both control words first and reloads them afterwards,
 * since this state outlives a test on the same thread. The CPUID tests describe a processor leaf
 * by leaf, install it, then query it. The last test installs no fake and asks the processor it
 * runs on.
 */
#include "CpuUtilities.h"

#include <cfloat>
#include <limits>

#include "SimdTestSupport.h"

namespace {

// Puts the calling thread's x87 and SSE state back as it was.
class FpState : public ::testing::Test {
protected:
    void SetUp() override
    {
        cw_ = GetX87ControlWord();
        mxcsr_ = GetMxcsr();
    }
    void TearDown() override
    {
        // Pending x87 exception flags go first: reloading a control word that unmasks one of them
        // would make a later x87 instruction trap. The MXCSR needs no such step, because its flags
        // are part of the value loaded.
        GetAndClearX87StatusWord();
        LoadX87ControlWord(cw_);
        LoadMxcsr(mxcsr_);
    }
    uint32_t cw_ = 0, mxcsr_ = 0;
};

TEST(CpuUtilities, DoubleTests)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    const double snan = std::numeric_limits<double>::signaling_NaN();
    // Infinity is neither NaN nor finite, so the two answers are not opposites. DBL_TRUE_MIN is
    // the smallest denormal and still counts as finite.
    struct {
        double x;
        int32_t nan, finite;
    } cases[] = {{inf, 0, 0},     {-inf, 0, 0},      {qnan, 1, 0},           {-qnan, 1, 0}, {snan, 1, 0},
                 {DBL_MAX, 0, 1}, {DBL_TRUE_MIN, 0, 1}, {-0.0, 0, 1}, {1.5, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsNanDouble(c.x), c.nan) << c.x;
        EXPECT_EQ(IsFiniteDouble(c.x), c.finite) << c.x;
    }
}

TEST_F(FpState, MxcsrRoutines)
{
    // 0x1FA0 is the default 0x1F80 plus bit 5, a sticky exception flag. The reset returns the old
    // value and drops that flag.
    LoadMxcsr(0x1FA0);
    EXPECT_EQ(GetMxcsr(), 0x1FA0u);
    EXPECT_EQ(ResetMxcsr(), 0x1FA0u);
    EXPECT_EQ(GetMxcsr(), 0x1F80u);
    EXPECT_EQ(SetMxcsrRounding(0x6000), 0x1F80u);
    EXPECT_EQ(GetMxcsr(), 0x7F80u);
    EXPECT_EQ(SetMxcsrRounding(0x6000), 0x7F80u);
    EXPECT_EQ(GetMxcsr(), 0x7F80u);
    // The rounding field is replaced, not merged: 0x7F80 without 0x6000 is 0x1F80, and adding
    // 0x2000 gives 0x3F80. A plain OR would have stayed at 0x7F80.
    EXPECT_EQ(SetMxcsrRounding(0x2000), 0x7F80u);
    EXPECT_EQ(GetMxcsr(), 0x3F80u);
    EXPECT_EQ(SetMxcsrMasked(0x0000, 0x0200), 0x3F80u);  // unmask the denormal exception
    EXPECT_EQ(GetMxcsr(), 0x3D80u);
}

TEST_F(FpState, X87ControlWordRoutines)
{
    LoadX87ControlWord(0x037F);
    EXPECT_EQ(GetX87ControlWord(), 0x037Fu);
    EXPECT_EQ(SetX87ControlWordMasked(0x0C00, 0x0C00), 0x037Fu);
    EXPECT_EQ(GetX87ControlWord(), 0x0F7Fu);
    // The first argument is the new value and the second selects the bits to change: 0x0F7F
    // without 0x0C00 is 0x037F, and with 0x0400 it becomes 0x077F. The repeated call asks for what
    // is already loaded and must still return the current word.
    EXPECT_EQ(UpdateX87ControlWord(0x0400, 0x0C00), 0x0F7Fu);
    EXPECT_EQ(GetX87ControlWord(), 0x077Fu);
    EXPECT_EQ(UpdateX87ControlWord(0x0400, 0x0C00), 0x077Fu);
    EXPECT_EQ(GetX87ControlWord(), 0x077Fu);
}

TEST_F(FpState, FpControlFlags)
{
    LoadX87ControlWord(0x037F);
    // Unlike the routines above, this one returns the flags after the change: 0x300 for rounding
    // toward zero on top of 0x8001F for the masked exceptions. In the control word the same
    // rounding mode is 0x0C00.
    EXPECT_EQ(SetFpControl(0x300, 0x300), 0x8031Fu);
    // Bit 6 is reserved: the processor may read it back as 1 whatever was loaded.
    EXPECT_EQ(GetX87ControlWord() & ~0x40u, 0x0F3Fu);

    // Toward zero and 24-bit precision survive a call with mask 0.
    LoadX87ControlWord(0x0C3F);
    uint32_t flags = SetFpControl(0, 0);
    EXPECT_EQ(flags & 0x300, 0x300u);
    EXPECT_EQ(flags & 0x30000, 0x20000u);
    EXPECT_EQ(GetX87ControlWord() & 0xF00, 0xC00u);

    // The reserved precision field reads as 64-bit; 0x30000 writes the 24-bit field.
    LoadX87ControlWord(0x017F);
    EXPECT_EQ(SetFpControl(0, 0) & 0x30000, 0u);
    SetFpControl(0x30000, 0x30000);
    EXPECT_EQ(GetX87ControlWord() & 0x300, 0u);
    SetFpControl(FpInfinityControl, FpInfinityControl);
    EXPECT_EQ(GetX87ControlWord() & 0x1000, 0x1000u);
}

TEST_F(FpState, X87StatusAfterDivisionByZero)
{
    // Flags left by earlier code would let the checks below pass without a division.
    GetAndClearFpStatus();
    // Volatile operands keep the compiler from folding the division, so it happens at run time.
    // Zero-divide must be masked on entry, as the test loads no control word itself.
    volatile long double one = 1, zero = 0;
    volatile long double quotient = one / zero;
    (void)quotient;
    EXPECT_TRUE(GetFpStatus() & FpMaskZeroDivide);
    EXPECT_TRUE(GetX87StatusWord() & 0x4);
    EXPECT_TRUE(GetAndClearFpStatus() & FpMaskZeroDivide);
    EXPECT_EQ(GetAndClearFpStatus(), 0u);
    // The low six bits are the exception flags. The rest of the word holds condition codes and the
    // stack top, which may be anything.
    EXPECT_EQ(GetAndClearX87StatusWord() & 0x3F, 0u);
}

TEST(CpuUtilities, ProcessorTestsFromFakeLeaves)
{
    FakeCpu cpu("GenuineIntel", 3);
    cpu.Set(1, 0, {0, 0x00080000, 1u | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 22),
                   (1u << 4) | (1u << 23) | (1u << 25) | (1u << 26)});
    // Read as a core count this would give 64 (bits 26 to 31 hold 63, plus one), so a wrong use of
    // leaf 4 could not go unnoticed.
    cpu.Set(4, 0, {0xFC000000, 0, 0, 0});
    cpu.Install();
    EXPECT_EQ(HasTsc(), 1);
    EXPECT_EQ(HasMmx(), 1);
    EXPECT_EQ(HasSse(), 1);
    EXPECT_EQ(HasSse2(), 1);
    EXPECT_EQ(HasSse3(), 1);
    EXPECT_EQ(HasSsse3(), 1);
    EXPECT_EQ(HasSse41(), 1);
    EXPECT_EQ(HasSse42(), 1);
    EXPECT_EQ(HasMovbe(), 1);
    EXPECT_EQ(HasMultipleLogicalCpus(), 0);  // EDX bit 28 clear, whatever EBX holds
    int calls = cpu.Calls();
    EXPECT_EQ(GetCoresPerPackage(), 1);  // largest leaf 3: leaf 4 is not asked
    EXPECT_EQ(cpu.Calls(), calls + 1);
    EXPECT_EQ(HasLongMode(), 0);
}

TEST(CpuUtilities, LogicalProcessorsAndLongMode)
{
    // Two conditions must hold: EDX bit 28 is set and the count in EBX bits 16 to 23 exceeds one.
    // The rows give 2 with the bit, 1 with the bit, and 8 without it.
    struct {
        uint32_t ebx, edx;
        int32_t multiple;
    } cases[] = {{0x00020000, 1u << 28, 1}, {0x00010000, 1u << 28, 0}, {0x00080000, 0, 0}};
    for (const auto& c : cases) {
        FakeCpu cpu("GenuineIntel", 4);
        cpu.Set(1, 0, {0, c.ebx, 0, c.edx});
        // 0x1C000000 >> 26 is 7, and the field stores the count less one, hence 8 cores.
        cpu.Set(4, 0, {0x1C000000, 0, 0, 0});
        cpu.Set(0x80000000, 0, {0x80000001, 0, 0, 0});
        cpu.Set(0x80000001, 0, {0, 0, 0, 1u << 29});
        cpu.Install();
        EXPECT_EQ(HasMultipleLogicalCpus(), c.multiple);
        EXPECT_EQ(GetCoresPerPackage(), 8);
        EXPECT_EQ(HasLongMode(), 1);
    }
}

TEST(CpuUtilities, QueryCpuInfoFillsTheRecord)
{
    FakeCpu cpu("GenuineIntel", 4);
    // The signature 0x0FF3F6A9 splits into stepping 9, model A, family 6, type 3 (two bits of the
    // nibble F), extended model 3 and extended family FF. EDX has bit 26 but not bit 25, so SSE2
    // is reported without SSE.
    cpu.Set(1, 0, {0x0FF3F6A9, 0x00100000, 0x18581201, 0x1C800010});
    cpu.Set(2, 0, {0x76036301, 0, 0, 0x00C3CC00});
    cpu.Set(4, 0, {0x0C000000, 0, 0, 0});
    cpu.Set(0x80000000, 0, {0x80000008, 0, 0, 0});
    cpu.Set(0x80000001, 0, {0, 0, 0, 1u << 29});
    cpu.Install();
    CpuInfoRecord info;
    // The fill makes skipped fields visible: a zero such as sse must really be written, while
    // reserved must keep 0xEEEEEEEE.
    std::memset(&info, 0xEE, sizeof info);
    QueryCpuInfo(&info);
    EXPECT_EQ(info.family, 6u);
    EXPECT_EQ(info.stepping, 9u);
    EXPECT_EQ(info.model, 0xAu);
    EXPECT_EQ(info.processorType, 3u);
    EXPECT_EQ(info.featureWord, 0x1C800010u);
    EXPECT_EQ(info.cacheDescriptors1, 0x76036301u);
    EXPECT_EQ(info.cacheDescriptors2, 0x00C3CC00u);
    EXPECT_EQ(info.mmx, 1u);
    EXPECT_EQ(info.reserved, 0xEEEEEEEEu);
    EXPECT_EQ(info.sse, 0u);
    EXPECT_EQ(info.sse2, 1u);
    EXPECT_EQ(info.multipleLogicalCpus, 1u);
    EXPECT_EQ(info.sse3, 1u);
    EXPECT_EQ(info.longMode, 1u);
    EXPECT_EQ(info.ssse3, 1u);
    EXPECT_EQ(info.coresPerPackage, 4u);
    EXPECT_EQ(info.sse41, 1u);
    EXPECT_EQ(info.sse42, 1u);
    // The extended parts stay separate and are not folded into family and model, which remain 6
    // and 0xA above.
    EXPECT_EQ(info.extendedFamily, 0xFFu);
    EXPECT_EQ(info.extendedModel, 3u);
    EXPECT_EQ(info.movbe, 1u);
    EXPECT_EQ(info.avx, 1u);
    EXPECT_EQ(info.osxsave, 1u);
}

TEST(CpuUtilities, ThisProcessor)
{
    EXPECT_EQ(IsDazSupported(), 1);
    EXPECT_EQ(HasSse2(), 1);
    EXPECT_EQ(HasLongMode(), 1);
    uint64_t t0 = ReadTimeStampCounter();
    uint64_t t1 = ReadTimeStampCounter();
    // Two reads may return the same count, so equality is accepted.
    EXPECT_GE(t1, t0);
}

}  // namespace
