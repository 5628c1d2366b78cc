/*
 * Pins down the byte layout of a stored page order and how its parser treats bad input. The data
 * is a four-byte version and a four-byte count, followed by strings with a length before each. The
 * parser accepts UTF-16 strings with a mark and ANSI strings without one. It fails on empty data
 * or another version, but for damage further on it succeeds with the strings read so far.
 */
#include "LaunchPageOrder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Header(std::int32_t version, std::int32_t count)
{
    std::vector<std::uint8_t> data(8);
    // Copied in the machine's byte order, low byte first on Windows, so version 100 starts with
    // the byte 100.
    memcpy(data.data(), &version, 4);
    memcpy(data.data() + 4, &count, 4);
    return data;
}

}  // namespace

TEST(LaunchPageOrder, WritesAndReadsBackShortAndLongPaths)
{
    // The 300 characters do not fit a one-byte length, so the second entry exercises a longer
    // length form. The third needs Unicode.
    std::vector<std::wstring> entries = {L"C:\\Q\\Page1\\a.lnk", std::wstring(300, L'x'), L"\u30e9\u30f3\u30c1\u30e3.lnk"};
    std::vector<std::uint8_t> data = SerializePageOrder(entries);
    // Version, count, then the UTF-16 mark and a one-byte length of the first string.
    EXPECT_EQ(data[0], 100);
    EXPECT_EQ(data[4], 3);
    EXPECT_EQ(data[8], 0xFF);
    EXPECT_EQ(data[9], 0xFE);
    EXPECT_EQ(data[10], 0xFF);
    EXPECT_EQ(data[11], entries[0].size());
    std::vector<std::wstring> back;
    ASSERT_TRUE(ParsePageOrder(data, back));
    EXPECT_EQ(back, entries);
}

TEST(LaunchPageOrder, ReadsAnsiStringsWithoutTheMark)
{
    std::vector<std::uint8_t> data = Header(100, 1);
    // Without the mark, this byte is the length and five single-byte characters follow.
    data.push_back(5);
    for (char c : std::string("a\\b.l"))
        data.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::wstring> back;
    ASSERT_TRUE(ParsePageOrder(data, back));
    EXPECT_EQ(back, std::vector<std::wstring>{L"a\\b.l"});
}

TEST(LaunchPageOrder, DamagedDataKeepsWhatWasReadAndNeverOverreads)
{
    std::vector<std::uint8_t> good = SerializePageOrder({L"x\\one.lnk", L"x\\two.lnk"});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        bool version;
        std::size_t kept;
    } cases[] = {
        {"other version", Header(99, 1), false, 0},
        {"empty", {}, false, 0},
        {"cut in the second string", std::vector<std::uint8_t>(good.begin(), good.end() - 3), true, 1},
        {"count larger than the entries", [&] {
             auto d = good;
             // Raises the low byte of the count from 2 to 200. The parser must stop where the data
             // ends and keep both entries.
             d[4] = 200;
             return d;
         }(), true, 2},
        {"huge 64-bit length", [] {
             auto d = Header(100, 1);
             // The mark FF FE FF is followed by FF, FFFF and FFFFFFFF, each saying that a wider
             // length comes next. The eight bytes added below are then the 64-bit length.
             for (std::uint8_t b : {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})
                 d.push_back(b);
             for (int i = 0; i < 8; ++i)
                 d.push_back(0x7F);
             return d;
         }(), true, 0},
        {"negative count", Header(100, -5), true, 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the size counts only what this call kept.
        std::vector<std::wstring> back;
        EXPECT_EQ(ParsePageOrder(c.data, back), c.version) << c.what;
        EXPECT_EQ(back.size(), c.kept) << c.what;
    }
}
