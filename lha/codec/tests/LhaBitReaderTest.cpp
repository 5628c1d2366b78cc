/*
 * Pins down how the bit reader feeds a decoder: Start sets the member's size and loads the first
 * bits, BitBuf shows the next 16 without taking them, GetBits takes and returns bits, and FillBuf
 * discards them. Past the end the reader hands out zeros instead of failing, so a caller learns of
 * trouble only from Overrun, ShortRead and Error.
 */
#include "LhaBitReader.h"

#include "LhaResult.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

using namespace lhatest;

namespace {

TEST(LhaBitReader, DeliversTheMemberThenZerosAndReadsTheSourceOnce)
{
    // The two 0xFF bytes lie behind the five-byte member; seeing either would mean the reader ran
    // into what follows it.
    ScriptedSource source({0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0xFF});
    CLhaBitReader in;
    in.Start(source, 5);
    EXPECT_EQ(in.BitBuf(), 0x1234);
    EXPECT_EQ(in.GetBits(4), 0x1);
    EXPECT_EQ(in.GetBits(12), 0x234);
    EXPECT_EQ(in.GetBits(16), 0x5678);
    EXPECT_EQ(in.GetBits(8), 0x9A);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(in.GetBits(16), 0) << "bits past the member must be zero";
    EXPECT_EQ(source.reads, 1);
    EXPECT_EQ(in.Error(), 0u);
    EXPECT_FALSE(in.ShortRead());
}

TEST(LhaBitReader, InputBufferHoldsTheMemberOrThirtyTwoKilobytesPlusOne)
{
    ScriptedSource small(std::vector<uint8_t>(100, 1));
    CLhaBitReader in;
    in.Start(small, 100);
    EXPECT_EQ(in.BufferSize(), 101u);

    ScriptedSource large(std::vector<uint8_t>(1 << 20, 1));
    in.Start(large, 1 << 20);
    EXPECT_EQ(in.BufferSize(), 32769u);
}

TEST(LhaBitReader, OverrunIsCountedInBitsTakenBeyondTheMember)
{
    ScriptedSource source({0xAA, 0xBB});
    CLhaBitReader in;
    in.Start(source, 2);
    in.FillBuf(16);
    EXPECT_FALSE(in.Overrun());
    in.FillBuf(1);
    EXPECT_TRUE(in.Overrun());
}

TEST(LhaBitReader, AReadFailureEndsTheInputOnceWithItsCode)
{
    ScriptedSource source(std::vector<uint8_t>(100000, 0x55), 40000, LhaResult::kReadError);
    CLhaBitReader in;
    in.Start(source, 100000);
    // 50000 * 16 bits are the 100000 declared bytes, so the next GetBits lies past the member's
    // end.
    for (int i = 0; i < 50000; ++i)
        in.FillBuf(16);
    EXPECT_EQ(in.Error(), LhaResult::kReadError);
    EXPECT_EQ(in.GetBits(16), 0);
    EXPECT_TRUE(in.Overrun());
    EXPECT_LE(source.reads, 3) << "a failed source is not asked again and again";
}

TEST(LhaBitReader, AShortSourceIsReported)
{
    ScriptedSource source({1, 2, 3});
    CLhaBitReader in;
    in.Start(source, 10);
    EXPECT_TRUE(in.ShortRead());
    // Overrun counts from the 3 bytes that arrived, not the 10 declared: 16 + 8 bits are fine, the
    // 25th is not.
    in.FillBuf(16);
    in.FillBuf(8);
    EXPECT_FALSE(in.Overrun());
    in.FillBuf(1);
    EXPECT_TRUE(in.Overrun());
}

}  // namespace
