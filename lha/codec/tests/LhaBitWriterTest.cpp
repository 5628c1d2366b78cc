#include "LhaBitWriter.h"

#include "LhaMemoryStreams.h"
#include "LhaResult.h"

#include <gtest/gtest.h>

namespace {

struct Written {
    LhaMemoryFile sink;
    CLhaBitWriter writer;
    explicit Written(uint64_t limit = 1000) { writer.Start(sink, limit); }
    std::vector<uint8_t> Finish()
    {
        writer.Flush();
        return sink.Bytes();
    }
};

TEST(LhaBitWriter, SixteenBitsOnAnEmptyByteMakeTwoBytes)
{
    Written w;
    w.writer.PutCode(16, 0xABCD);
    EXPECT_EQ(w.writer.PackedCount(), 2u);
    w.writer.EndStream();  // the pending byte is empty: nothing more
    EXPECT_EQ(w.Finish(), (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST(LhaBitWriter, PacksMostSignificantBitFirstAndPadsTheLastByteWithZeros)
{
    Written w;
    w.writer.PutBits(3, 0b101);
    w.writer.PutBits(7, 0b1100110);
    w.writer.PutCode(1, 0x8000);
    w.writer.EndStream();
    // 101 1100110 1, then zeros.
    EXPECT_EQ(w.Finish(), (std::vector<uint8_t>{0b10111001, 0b10100000}));
}

TEST(LhaBitWriter, EndingWithThreePendingBitsWritesOneByte)
{
    Written w;
    w.writer.PutBits(3, 0b111);
    w.writer.EndStream();
    EXPECT_EQ(w.Finish(), (std::vector<uint8_t>{0b11100000}));
}

TEST(LhaBitWriter, BitsBeyondTheCodeLengthAreIgnored)
{
    Written w;
    w.writer.PutCode(4, 0xFFFF);
    w.writer.PutCode(4, 0x0000);
    EXPECT_EQ(w.Finish(), (std::vector<uint8_t>{0xF0}));
}

TEST(LhaBitWriter, BytesPastTheSizeLimitAreDroppedAndMarkTheOutputUnpackable)
{
    Written exact(2);
    exact.writer.PutCode(16, 0x1234);
    EXPECT_FALSE(exact.writer.Unpackable());
    EXPECT_EQ(exact.Finish().size(), 2u);

    Written over(2);
    over.writer.PutCode(16, 0x1234);
    over.writer.PutCode(16, 0x5678);
    EXPECT_TRUE(over.writer.Unpackable());
    EXPECT_EQ(over.writer.PackedCount(), 2u);
    EXPECT_EQ(over.Finish(), (std::vector<uint8_t>{0x12, 0x34}));
}

class CancelAtFlush : public LhaProgress {
public:
    bool Continue(uint64_t done) override
    {
        seen = done;
        return false;
    }
    uint64_t seen = 0;
};

TEST(LhaBitWriter, AFullBufferAsksTheProgressHookWhichMayCancel)
{
    LhaMemoryFile sink;
    CLhaBitWriter writer;
    CancelAtFlush progress;
    const uint64_t consumed = 4242;
    writer.Start(sink, 1u << 30, &progress, &consumed);
    try {
        for (std::size_t i = 0; i <= CLhaBitWriter::kBufferSize; ++i)
            writer.PutBits(8, 0x55);
        FAIL() << "no cancel";
    } catch (const LhaError& e) {
        EXPECT_EQ(e.Code(), LhaResult::kCancelled);
    }
    EXPECT_EQ(progress.seen, consumed);
    EXPECT_TRUE(sink.Bytes().empty());
}

}  // namespace
