/*
 * Runs the member decoder on hand-built bit streams and on encoder output. A packed block starts
 * with its symbol count and the T, C and P tables, where T codes the C lengths, C holds literals
 * and match lengths, and P holds distances. The decoder checks these tables before it decodes the
 * block's symbols, writes to a file sink or to memory, and compares the CRC at the end. Results
 * come back as codes, with separate ones for bad data, read errors, CRC mismatch, a full
 * destination and cancelling.
 */
#include "LhaDecoder.h"

#include "LhaBitWriter.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lhatest;

namespace {

// Lays out packed streams bit by bit.
class Stream {
public:
    Stream() { m_out.Start(m_sink, 1 << 20); }
    // The value is right-aligned; returning the stream lets a block be written as one chain of
    // fields.
    Stream& Bits(unsigned n, unsigned value)
    {
        m_out.PutBits(n, static_cast<uint16_t>(value));
        return *this;
    }
    // Call it once, after the last field: EndStream pads the partial byte, and Flush moves the
    // buffer into the sink that is read here.
    std::vector<uint8_t> Bytes()
    {
        m_out.EndStream();
        m_out.Flush();
        return m_sink.Bytes();
    }

private:
    LhaMemoryFile m_sink;
    CLhaBitWriter m_out;
};

uint16_t Crc(const std::string& text)
{
    return UpdateCrc16(0, text.data(), text.size());
}

TEST(LhaDecoder, SingleSymbolBlockDecodesWithoutBitsPerSymbol)
{
    // Block of 10; T: single symbol 0; C: single symbol 65; P: single symbol 0.
    const auto packed = Stream().Bits(16, 10).Bits(5, 0).Bits(5, 0).Bits(9, 0).Bits(9, 65).Bits(4, 0).Bits(4, 0).Bytes();
    // The fields take 16 + 5 + 5 + 9 + 9 + 4 + 4 = 52 bits, which fill seven bytes with nothing
    // spent on the ten symbols.
    EXPECT_EQ(packed.size(), 7u);
    const Unpacked out = Decode(5, packed, 10, Crc("AAAAAAAAAA"));
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(out.data, Bytes("AAAAAAAAAA"));
}

// C codes for symbols 65 ('A') and 256 (a match of 3), one bit each.
Stream& TwoSymbolTables(Stream& s, unsigned blockSize)
{
    // The block size counts symbols, not bytes. In the T table built next, code 0 is T2, a run of
    // 20 zeros plus a 9-bit value, and code 1 is T3, the length 1; so a 0 bit followed by 45
    // stands for 65 zeros. The resulting C codes are 0 for symbol 65 and 1 for symbol 256, and the
    // callers append data in those codes.
    s.Bits(16, blockSize);
    // T lengths: T2 and T3 of length 1 (count 4; the 2-bit zero count after index 2 is 0).
    s.Bits(5, 4).Bits(3, 0).Bits(3, 0).Bits(3, 1).Bits(2, 0).Bits(3, 1);
    // C lengths: 65 zeros, length 1 (for 65), 190 zeros, length 1 (for 256).
    s.Bits(9, 257).Bits(1, 0).Bits(9, 65 - 20).Bits(1, 1).Bits(1, 0).Bits(9, 190 - 20).Bits(1, 1);
    // P: single symbol 0, the distance 0.
    return s.Bits(4, 0).Bits(4, 0);
}

TEST(LhaDecoder, MatchesBeforeTheFirstByteCopySpacesAndDistanceZeroRepeats)
{
    Stream s;
    // The data is match, 'A', match. The first match copies three bytes from before the start,
    // which read as spaces; the second repeats the 'A' just written. Distances take no bits, since
    // P has a single symbol.
    TwoSymbolTables(s, 3).Bits(1, 1).Bits(1, 0).Bits(1, 1);
    const std::string expected = "   AAAA";
    const Unpacked out = Decode(5, s.Bytes(), expected.size(), Crc(expected));
    EXPECT_EQ(out.result, 0u);
    EXPECT_EQ(out.data, Bytes(expected));
}

TEST(LhaDecoder, DamagedTablesStopTheMemberBeforeAnyByte)
{
    // The streams are valid up to the named damage, so each reaches the check it is meant for. For
    // the T length above 16, the 3-bit value 7 is extended by one for every following one bit: 7 +
    // 13 = 20. For the zero run, T has the single symbol 2, so the value 500 means 520 zeros where
    // only 510 lengths exist.
    const struct {
        const char* what;
        std::function<void(Stream&)> write;
    } cases[] = {
        {"over-subscribed T lengths",
         [](Stream& s) { s.Bits(16, 5).Bits(5, 4).Bits(3, 1).Bits(3, 1).Bits(3, 1).Bits(2, 0).Bits(3, 1); }},
        {"T count above 19", [](Stream& s) { s.Bits(16, 5).Bits(5, 20); }},
        {"single T symbol outside the alphabet", [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 25); }},
        {"T length above 16",
         [](Stream& s) { s.Bits(16, 5).Bits(5, 2).Bits(3, 7).Bits(13, 0x1FFF).Bits(3, 1); }},
        {"C count above 510", [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 3).Bits(9, 511); }},
        {"single C symbol outside the alphabet",
         [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 0).Bits(9, 0).Bits(9, 510); }},
        {"zero run past the 510th length",
         [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 2).Bits(9, 510).Bits(9, 500); }},
        {"P count above 14", [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 0).Bits(9, 0).Bits(9, 65).Bits(4, 15); }},
        {"incomplete P lengths",
         [](Stream& s) { s.Bits(16, 5).Bits(5, 0).Bits(5, 0).Bits(9, 0).Bits(9, 65).Bits(4, 2).Bits(3, 1).Bits(3, 2); }},
    };
    for (const auto& c : cases) {
        Stream s;
        c.write(s);
        const auto packed = s.Bytes();
        // The CRC of 0 is not what fails here: the tables must be refused first, with kBadData and
        // no output.
        const Unpacked out = Decode(5, packed, 5, 0);
        EXPECT_EQ(out.result, LhaResult::kBadData) << c.what;
        EXPECT_TRUE(out.data.empty()) << c.what;
    }
}

TEST(LhaDecoder, OriginalSizeZeroProducesNothing)
{
    // No block header is read for an empty member, so an empty source is not an error, and the CRC
    // over no bytes is 0.
    const Unpacked out = Decode(5, {}, 0, 0);
    EXPECT_EQ(out.result, 0u);
    EXPECT_TRUE(out.data.empty());
}

TEST(LhaDecoder, TruncatedOrOverlongMembersEndWithAnError)
{
    const auto text = TextBytes(50000);
    const Packed packed = Encode(5, text);
    ASSERT_EQ(packed.result, 0u);
    const std::vector<uint8_t> half(packed.data.begin(), packed.data.begin() + packed.data.size() / 2);

    // The archive ends inside the member.
    {
        // The parameters still declare the full packed size, so running dry is the source's
        // failure and gives kReadError. With the size declared as the half itself, the same bytes
        // give kBadData.
        LhaMemorySource source(half);
        CLhaDecoder decoder;
        EXPECT_EQ(decoder.DecodeToFile(nullptr, source, nullptr,
                                       DecodeParams(5, text.size(), packed.data.size(), packed.params.wCrc)),
                  LhaResult::kReadError);
    }
    // The stream needs more than its packed size.
    EXPECT_EQ(Decode(5, half, text.size(), packed.params.wCrc).result, LhaResult::kBadData);
    // A tiny member that claims 4 GB stops at once instead of writing them.
    LhaMemorySource source(std::span<const uint8_t>(half.data(), 100));
    LhaMemoryFile sink;
    CLhaDecoder decoder;
    // The reader supplies zeros past the 100 bytes, and these could go on decoding into output, so
    // the decoder has to notice the overrun rather than wait for the claimed size.
    EXPECT_NE(decoder.DecodeToFile(nullptr, source, &sink, DecodeParams(5, 4000000000u, 100, 0)), 0u);
    EXPECT_LT(sink.Bytes().size(), 1u << 20);
}

TEST(LhaDecoder, AReadErrorEndsTheMemberWithTheReadErrorCode)
{
    const auto text = TextBytes(200000);
    const Packed packed = Encode(6, text);
    // After the failure the reader goes on with zeros, which may look like damaged data or a wrong
    // CRC; the read error must win over both.
    ScriptedSource source(packed.data, packed.data.size() / 2, LhaResult::kReadError);
    CLhaDecoder decoder;
    EXPECT_EQ(decoder.DecodeToFile(nullptr, source, nullptr,
                                   DecodeParams(6, text.size(), packed.data.size(), packed.params.wCrc)),
              LhaResult::kReadError);
    EXPECT_LE(source.reads, 3);
}

TEST(LhaDecoder, CrcMismatchIsReportedForEveryMethodIncludingStored)
{
    const auto text = TextBytes(3000);
    // Flipping one bit guarantees a value that differs from the real CRC.
    const uint16_t wrong = static_cast<uint16_t>(UpdateCrc16(0, text.data(), text.size()) ^ 1);
    EXPECT_EQ(Decode(0, text, text.size(), wrong).result, LhaResult::kCrcMismatch);
    for (int method : {1, 5, 7}) {
        const Packed packed = Encode(method, text);
        EXPECT_EQ(Decode(method, packed.data, text.size(), wrong).result, LhaResult::kCrcMismatch) << method;
    }
}

TEST(LhaDecoder, StoredMemberShorterThanItsSizeIsAReadError)
{
    // Only 3 of 10 bytes exist; the missing bytes are reported ahead of any CRC comparison.
    EXPECT_EQ(Decode(0, Bytes("abc"), 10, 0).result, LhaResult::kReadError);
}

TEST(LhaDecoder, MemoryDestinationIsFullOnlyWhenBytesWereLeftOver)
{
    const auto text = TextBytes(40000);
    const uint16_t crc = UpdateCrc16(0, text.data(), text.size());
    const Packed packed = Encode(5, text);
    for (int method : {0, 5}) {
        const std::vector<uint8_t>& data = method == 0 ? text : packed.data;
        // A destination of exactly the text's size succeeds, and one byte less is full. The short
        // cases expect kMemoryFull and not kCrcMismatch, although the CRC given covers the whole
        // text. 8192 is the window size of method 5, so it ends on a window's edge, and 1000 ends
        // inside the first window.
        const struct {
            uint64_t destSize;
            uint32_t result;
            uint64_t bytes;
        } cases[] = {
            {text.size(), 0, text.size()},
            {text.size() + 100, 0, text.size()},
            {text.size() - 1, LhaResult::kMemoryFull, text.size() - 1},
            {8192, LhaResult::kMemoryFull, 8192},
            {1000, LhaResult::kMemoryFull, 1000},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "method " << method << " destination " << c.destSize);
            std::vector<uint8_t> dest(c.destSize, 0xEE);
            // A value that matches no case, so the check below fails if the call leaves it unset.
            uint64_t written = 12345;
            LhaMemorySource source(data);
            CLhaDecoder decoder;
            EXPECT_EQ(decoder.DecodeToMemory(source, dest.data(), dest.size(), &written,
                                             DecodeParams(method, text.size(), data.size(), crc)),
                      c.result);
            EXPECT_EQ(written, c.bytes);
            EXPECT_TRUE(std::equal(dest.begin(), dest.begin() + written, text.begin()));
        }
    }
    // A complete member in memory has its CRC checked.
    std::vector<uint8_t> dest(text.size());
    LhaMemorySource source(packed.data);
    CLhaDecoder decoder;
    EXPECT_EQ(decoder.DecodeToMemory(source, dest.data(), dest.size(), nullptr,
                                     DecodeParams(5, text.size(), packed.data.size(), crc ^ 1)),
              LhaResult::kCrcMismatch);
}

// Notes the progress points and can cancel from either hook. The limits count calls: with cancelAt
// = 2 the first Continue returns true and the second returns false.
class Recorder : public LhaProgress {
public:
    bool Continue(uint64_t done) override
    {
        points.push_back(done);
        return points.size() < cancelAt;
    }
    bool TakeInput() override
    {
        ++inputTaken;
        return inputTaken < inputCancelAt;
    }
    std::vector<uint64_t> points;
    // SIZE_MAX is out of reach for these tests, so by default neither hook cancels.
    std::size_t cancelAt = SIZE_MAX;
    std::size_t inputTaken = 0;
    std::size_t inputCancelAt = SIZE_MAX;
};

TEST(LhaDecoder, ProgressComesAfterEightWindowsThenEveryFourAndCanCancel)
{
    const auto text = TextBytes(600 * 1024);
    const Packed packed = Encode(7, text);
    Recorder progress;
    LhaMemorySource source(packed.data);
    CLhaDecoder decoder;
    const auto params = DecodeParams(7, text.size(), packed.data.size(), packed.params.wCrc);
    EXPECT_EQ(decoder.DecodeToFile(&progress, source, nullptr, params), 0u);
    ASSERT_EQ(progress.points.size(), 1u);
    // 600 KB is a little over nine windows of 65536 bytes. The first report names seven windows,
    // and the next, at eleven, is not reached.
    EXPECT_EQ(progress.points[0], 7u * 65536);

    const auto small = TextBytes(200 * 1024);
    const Packed lh5 = Encode(5, small);
    Recorder cancel;
    // 200 KB is 25 windows of 8192 bytes, enough for several reports, so the run ends through the
    // second one and not for lack of data.
    cancel.cancelAt = 2;
    LhaMemorySource source5(lh5.data);
    EXPECT_EQ(decoder.DecodeToFile(&cancel, source5, nullptr,
                                   DecodeParams(5, small.size(), lh5.data.size(), lh5.params.wCrc)),
              LhaResult::kCancelled);
    EXPECT_EQ(cancel.points, (std::vector<uint64_t>{7 * 8192, 11 * 8192}));
    // A cancelled dialog stops before the input is looked at.
    EXPECT_EQ(cancel.inputTaken, 1u);
}

TEST(LhaDecoder, InputTakenAtEachPumpPointCancelsFileAndMemoryDecoding)
{
    const auto text = TextBytes(200 * 1024);
    const Packed lh5 = Encode(5, text);
    const auto params = DecodeParams(5, text.size(), lh5.data.size(), lh5.params.wCrc);
    // One decoder serves all three runs, so a cancelled run must leave no state behind that
    // changes the next.
    CLhaDecoder decoder;

    Recorder all;
    LhaMemorySource whole(lh5.data);
    EXPECT_EQ(decoder.DecodeToFile(&all, whole, nullptr, params), 0u);
    // Every Continue that returns true is followed by one TakeInput.
    EXPECT_EQ(all.inputTaken, all.points.size());

    Recorder file;
    file.inputCancelAt = 2;
    LhaMemorySource source(lh5.data);
    EXPECT_EQ(decoder.DecodeToFile(&file, source, nullptr, params), LhaResult::kCancelled);
    // The second point is already recorded when TakeInput stops the run, because Continue is asked
    // first.
    EXPECT_EQ(file.points.size(), 2u);

    // Extraction to memory pumps after sixteen windows.
    Recorder memory;
    // The first TakeInput cancels, so the single recorded point shows where the first pump falls:
    // 15 windows here, against 7 when decoding to a file.
    memory.inputCancelAt = 1;
    std::vector<uint8_t> dest(text.size());
    LhaMemorySource source2(lh5.data);
    EXPECT_EQ(decoder.DecodeToMemory(source2, dest.data(), dest.size(), nullptr, params, &memory),
              LhaResult::kCancelled);
    EXPECT_EQ(memory.points, (std::vector<uint64_t>{15 * 8192}));
}

}  // namespace
