/*
 * Checks the table that turns code lengths into a prefix decoder. Lengths are written into the
 * table first, then MakeTable accepts them only if they form a complete code, and Decode takes
 * symbols from a bit reader. MakeSingle is the other way in, for an alphabet in which one symbol
 * needs no bits.
 */
#include "LhaCodeTable.h"

#include "LhaTestSupport.h"

#include <gtest/gtest.h>

using namespace lhatest;

namespace {

bool Make(CLhaCodeTable& table, const std::vector<uint8_t>& lengths)
{
    std::copy(lengths.begin(), lengths.end(), table.Lengths());
    return table.MakeTable(static_cast<unsigned>(lengths.size()));
}

TEST(LhaCodeTable, RejectsEveryLengthSetThatIsNotExactlyComplete)
{
    // A set is complete when its codes' shares, 2^(16 - length) for a nonzero length, sum to
    // exactly 65536. {1, 2} gives 32768 + 16384 = 49152 and leaves a gap; {1, 1, 1} gives 98304
    // and overlaps.
    const struct {
        const char* what;
        std::vector<uint8_t> lengths;
    } cases[] = {
        {"incomplete", {1, 2}},
        {"over-subscribed", {1, 1, 1}},
        // Four codes of length 1 sum to 2^17: a 16-bit sum wraps to 0 and looks complete.
        {"over-subscribed by a multiple of 2^16", {1, 1, 1, 1}},
        {"wrap with long codes", {1, 1, 2, 2, 2, 2}},
        {"all zero", {0, 0, 0}},
        {"length above 16", {1, 17, 17}},
    };
    for (const auto& c : cases) {
        CLhaCodeTable table(19, 8);
        EXPECT_FALSE(Make(table, c.lengths)) << c.what;
    }
}

TEST(LhaCodeTable, OverSubscribedLongCodesNeverWriteOutsideTheTree)
{
    // 510 codes of length 16 and one of length 1: a wrap-around sum in 16 bits.
    std::vector<uint8_t> lengths(510, 16);
    lengths[0] = 1;
    CLhaCodeTable table(510, 12);
    EXPECT_FALSE(Make(table, lengths));
}

// Encodes symbols with their canonical codes (as the encoder assigns them).
std::vector<uint8_t> Canonical(const std::vector<uint8_t>& lengths, const std::vector<unsigned>& symbols)
{
    std::vector<uint32_t> codes(lengths.size());
    // The loop below writes start[k + 1] up to k = 16, hence 18 entries; 32 bits leave room for
    // the end value 0x10000.
    uint32_t start[18] = {};
    unsigned count[17] = {};
    for (uint8_t l : lengths)
        ++count[l];
    // Codes are left-aligned in 16 bits, shorter ones first. Lengths {1, 2, 2} give starts 0 and
    // 0x8000, so the codes are 0, 0x8000 and 0xC000. Unused symbols fall into count[0], which is
    // skipped.
    for (int k = 1; k <= 16; ++k)
        start[k + 1] = start[k] + (count[k] << (16 - k));
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) {
            codes[s] = start[lengths[s]];
            start[lengths[s]] += 1u << (16 - lengths[s]);
        }
    LhaMemoryFile sink;
    CLhaBitWriter out;
    out.Start(sink, 1 << 20);
    for (unsigned s : symbols)
        out.PutCode(lengths[s], static_cast<uint16_t>(codes[s]));
    out.EndStream();
    out.Flush();
    return sink.Bytes();
}

TEST(LhaCodeTable, DecodesShortAndLongCodesAlike)
{
    // Lengths 1, 2, ... 15, 16, 16: complete, with codes up to 16 bits past the 8-bit table.
    std::vector<uint8_t> lengths;
    for (uint8_t l = 1; l <= 16; ++l)
        lengths.push_back(l);
    lengths.push_back(16);
    CLhaCodeTable table(64, 8);
    ASSERT_TRUE(Make(table, lengths));
    // Symbol 7 has 8 bits and just fits the 8-bit table, symbol 8 has 9 and is the first beyond
    // it; 15 and 16 share the longest length.
    const std::vector<unsigned> symbols = {0, 16, 7, 15, 8, 1, 9, 0, 12};
    const auto bytes = Canonical(lengths, symbols);
    LhaMemorySource source(bytes);
    CLhaBitReader in;
    in.Start(source, bytes.size());
    for (unsigned s : symbols)
        EXPECT_EQ(table.Decode(in), s);
    EXPECT_FALSE(in.Overrun());
}

TEST(LhaCodeTable, SingleSymbolTakesNoBitsAndMustBeInRange)
{
    CLhaCodeTable table(510, 12);
    // Symbols run from 0 to 509, so 510 is the first one refused.
    EXPECT_FALSE(table.MakeSingle(510, 510));
    ASSERT_TRUE(table.MakeSingle(510, 65));
    const std::vector<uint8_t> bytes = {0xFF, 0xFF};
    LhaMemorySource source(bytes);
    CLhaBitReader in;
    in.Start(source, 2);
    EXPECT_EQ(table.Decode(in), 65u);
    EXPECT_EQ(in.BitBuf(), 0xFFFF);
}

}  // namespace
