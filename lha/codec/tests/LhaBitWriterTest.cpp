/*
 * Checks the bit writer against fixed byte patterns and against a slow model that handles one bit
 * at a time. Codes go in through PutCode, PutBits or PutLongBits, whole bytes collect in a buffer,
 * and a full buffer goes to the sink after the progress hook agrees. EndStream completes the last
 * byte and Flush then empties the buffer, so they are called in that order. The random calls are
 * replayed on writer and model in step, which ties a mismatch to the call that caused it.
 */
#include "LhaBitWriter.h"

#include "LhaMemoryStreams.h"
#include "LhaResult.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Written {
    LhaMemoryFile sink;
    CLhaBitWriter writer;
    explicit Written(uint64_t limit = 1000) { writer.Start(sink, limit); }
    // Bits still pending do not appear in the result, so a test that leaves a partial byte calls
    // EndStream first.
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
    // PutCode takes its code from the top of the 16 bits, PutBits from the bottom, so 0x8000 is a
    // single one bit here.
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
    // Stray low bits of the first code would show here: merged into the byte, they would turn F0
    // into FF.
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
    // Going over the limit raises no error; the flag is the only sign, since the count stays at
    // the limit.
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
    // With a counter given to Start, the hook is told its value and not the number of packed
    // bytes.
    const uint64_t consumed = 4242;
    writer.Start(sink, 1u << 30, &progress, &consumed);
    try {
        // The bound is inclusive: kBufferSize bytes only fill the buffer, and one more forces the
        // flush.
        for (std::size_t i = 0; i <= CLhaBitWriter::kBufferSize; ++i)
            writer.PutBits(8, 0x55);
        FAIL() << "no cancel";
    } catch (const LhaError& e) {
        EXPECT_EQ(e.Code(), LhaResult::kCancelled);
    }
    EXPECT_EQ(progress.seen, consumed);
    // The hook is asked before the write, so a cancelled buffer does not reach the sink.
    EXPECT_TRUE(sink.Bytes().empty());
}

// Codes as the writer takes them, and the bits they stand for, most significant first.
struct Call {
    int kind;  // 0: PutCode, 1: PutBits, 2: PutLongBits
    unsigned n;
    // Left-aligned in 16 bits for PutCode, right-aligned for the other two kinds.
    uint64_t x;
};

std::vector<Call> RandomCalls(std::size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Call> calls;
    for (std::size_t i = 0; i < count; ++i) {
        const int kind = static_cast<int>(random() % 3);
        // Length 0 is drawn as well, so calls that must add no bit are covered.
        const unsigned n = static_cast<unsigned>(random() % (kind == 2 ? CLhaBitWriter::kMaxLongBits + 1 : 17));
        const uint64_t x = (uint64_t{random()} << 32) | random();  // stray bits beside the code
        calls.push_back({kind, n, kind == 2 ? x : (x & 0xFFFF)});
    }
    return calls;
}

void Apply(CLhaBitWriter& writer, const Call& call)
{
    if (call.kind == 0)
        writer.PutCode(call.n, static_cast<uint16_t>(call.x));
    else if (call.kind == 1)
        writer.PutBits(call.n, static_cast<uint16_t>(call.x));
    else
        writer.PutLongBits(call.n, call.x);
}

// One bit at a time: the bytes completed so far, of which the first limit are kept.
struct ModelWriter {
    std::vector<uint8_t> bytes;
    // Holds the bits of the unfinished byte; count stays within 0 to 7 between calls.
    unsigned pending = 0;
    unsigned count = 0;
    void Bit(unsigned b)
    {
        pending = (pending << 1) | b;
        if (++count == 8) {
            bytes.push_back(static_cast<uint8_t>(pending));
            pending = count = 0;
        }
    }
    void Apply(const Call& call)
    {
        // For n = 4, PutCode sends bits 15 down to 12 of x and the other kinds send bits 3 down to
        // 0.
        for (unsigned i = call.n; i-- > 0;)
            Bit(call.kind == 0 ? (call.x >> (15 - (call.n - 1 - i))) & 1 : (call.x >> i) & 1);
    }
};

// At every size limit the packed bytes, their count, the unpackable flag and what reached
// the sink agree with the model after each call, whether the limit falls between codes or
// inside one.
TEST(LhaBitWriter, AgreesWithABitByBitModelAtEverySizeLimit)
{
    const std::vector<Call> calls = RandomCalls(120, 5);
    ModelWriter all;
    for (const Call& call : calls)
        all.Apply(call);
    ASSERT_GT(all.bytes.size(), 200u);
    // Runs from a limit that admits nothing to one that is not reached even with the padding byte.
    for (uint64_t limit = 0; limit <= all.bytes.size() + 1; ++limit) {
        SCOPED_TRACE(limit);
        Written w(limit);
        ModelWriter model;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            Apply(w.writer, calls[i]);
            model.Apply(calls[i]);
            ASSERT_EQ(w.writer.Unpackable(), model.bytes.size() > limit) << "call " << i;
            ASSERT_EQ(w.writer.PackedCount(), std::min<uint64_t>(model.bytes.size(), limit)) << "call " << i;
        }
        w.writer.EndStream();
        // Seven zero bits act as EndStream: 3 pending bits become 10 and complete one byte, while
        // an empty byte gets only 7 and completes none.
        model.Apply({0, 7, 0});
        const std::size_t kept = static_cast<std::size_t>(std::min<uint64_t>(model.bytes.size(), limit));
        EXPECT_EQ(w.Finish(), std::vector<uint8_t>(model.bytes.begin(), model.bytes.begin() + kept));
    }
}

class CountFlushes : public LhaProgress {
public:
    bool Continue(uint64_t done) override
    {
        seen.push_back(done);
        return true;
    }
    std::vector<uint64_t> seen;
};

// The buffer goes to the sink whole, only when a byte beyond it comes, in the very call
// that brings that byte; the hook is told the bytes packed so far.
TEST(LhaBitWriter, FullBuffersReachTheSinkInTheCallThatOverflowsThem)
{
    LhaMemoryFile sink;
    CLhaBitWriter writer;
    CountFlushes progress;
    writer.Start(sink, 1u << 30, &progress);
    ModelWriter model;
    const std::vector<Call> calls = RandomCalls(320000, 9);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Apply(writer, calls[i]);
        model.Apply(calls[i]);
        // Subtracting one keeps an exactly full buffer unwritten: kBufferSize bytes give 0,
        // kBufferSize + 1 give 1. The test for empty keeps the unsigned subtraction from wrapping.
        const std::size_t full = model.bytes.empty() ? 0 : (model.bytes.size() - 1) / CLhaBitWriter::kBufferSize;
        const std::size_t written = full * CLhaBitWriter::kBufferSize;
        ASSERT_EQ(sink.Bytes().size(), written) << "call " << i;
    }
    ASSERT_GT(model.bytes.size(), 2 * CLhaBitWriter::kBufferSize);
    EXPECT_EQ(progress.seen, (std::vector<uint64_t>{CLhaBitWriter::kBufferSize, 2 * CLhaBitWriter::kBufferSize}));
    // Without EndStream the partial last byte stays out of the sink, just as the model leaves it
    // out of its bytes.
    writer.Flush();
    EXPECT_EQ(sink.Bytes(), model.bytes);
}

}  // namespace
