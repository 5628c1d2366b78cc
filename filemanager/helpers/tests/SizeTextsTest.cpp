/*
 * Pins down the exact texts of the size and count formatters, mostly with pairs of values on both
 * sides of a change of unit. Each table pairs an input with its text, and a loop formats the input
 * into a local buffer and compares. The last test covers bare fractions and buffers too small for
 * the whole text.
 */
#include "SizeTexts.h"

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    ULONGLONG bytes;
    const wchar_t* text;
};

// Adjacent literals are joined by the compiler, so L"0" BYTES is one string, with the space coming
// from the macro.
#define BYTES L" \u30d0\u30a4\u30c8"

TEST(SizeTexts, ShortTextsAtTheirBoundaries)
{
    // Bytes are written out up to 999,999, KB follows up to exactly 1,048,576 and MB is the
    // largest unit. Fractions are cut, not rounded: 1000000 / 1024 = 976.56 gives 976KB, and one
    // byte less than 100 MB gives 99.9MB.
    const SizeCase cases[] = {
        {0, L"0" BYTES},
        {999999, L"999,999" BYTES},
        {1000000, L"976KB"},
        {1048576, L"1,024KB"},
        {1048577, L"1.00MB"},
        {1572864, L"1.50MB"},
        {104857599, L"99.9MB"},
        {104857600, L"100MB"},
        {1099511627776ull, L"1,048,576MB"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[64];
        // The function returns the caller's buffer, so a call can stand directly in an expression.
        EXPECT_EQ(FormatSizeShort(c.bytes, buffer, 64), buffer);
        EXPECT_STREQ(buffer, c.text) << c.bytes;
    }
}

TEST(SizeTexts, CompactTextsAtTheirBoundaries)
{
    // An exact power of 1024 keeps the smaller unit and one byte more moves on: 1048576 is
    // 1,024KB, 1048577 is 1.00MB. The largest value is just under 16,777,216 TB and is cut to
    // 16,777,215.
    const SizeCase cases[] = {
        {500, L"500"},
        {999999, L"999,999"},
        {1000000, L"976KB"},
        {1048576, L"1,024KB"},
        {1048577, L"1.00MB"},
        {1073741824ull, L"1,024MB"},
        {1073741825ull, L"1.00GB"},
        {1610612736ull, L"1.50GB"},
        {107374182400ull, L"100GB"},
        {1099511627776ull, L"1,024GB"},
        {1099511627777ull, L"1.00TB"},
        {109951162777600ull, L"100TB"},
        {~0ull, L"16,777,215TB"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[64];
        FormatSizeCompact(c.bytes, buffer, 64);
        EXPECT_STREQ(buffer, c.text) << c.bytes;
    }
}

TEST(SizeTexts, TextsWithTheByteCountAtTheirBoundaries)
{
    // Here the scaled part starts one byte past 1,024. From 10 GB on the fraction is gone, while
    // one byte less still shows 9.99GB.
    const SizeCase cases[] = {
        {1024, L"1,024" BYTES L" (1,024" BYTES L")"},
        {1025, L"1.00KB (1,025" BYTES L")"},
        {1536, L"1.50KB (1,536" BYTES L")"},
        {102400, L"100KB (102,400" BYTES L")"},
        {1048576, L"1,024KB (1,048,576" BYTES L")"},
        {1048577, L"1.00MB (1,048,577" BYTES L")"},
        // 99.99999 MB rounds to "100.000": shown without a bare point.
        {104857599, L"100MB (104,857,599" BYTES L")"},
        {1073741824ull, L"1,024MB (1,073,741,824" BYTES L")"},
        {1073741825ull, L"1.00GB (1,073,741,825" BYTES L")"},
        {10737418239ull, L"9.99GB (10,737,418,239" BYTES L")"},
        {10737418240ull, L"10GB (10,737,418,240" BYTES L")"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[64];
        FormatSizeWithBytes(c.bytes, buffer, 64);
        EXPECT_STREQ(buffer, c.text) << c.bytes;
    }
}

TEST(SizeTexts, CountsWithAndWithoutScaling)
{
    struct CountCase {
        ULONGLONG value;
        const wchar_t* scaled;
        const wchar_t* full;
    };
    // Scaling starts at ten digits' end: 9,999,999,999 is written in full, and 10,000,000,000 /
    // 1024 gives 9,765,625 K. From 1,000,000,000,000 on the divisor is 1,048,576, which gives
    // 953,674 MB.
    const CountCase cases[] = {
        {0, L"0", L"0"},
        {4294967295ull, L"4,294,967,295", L"4,294,967,295"},
        {9999999999ull, L"9,999,999,999", L"9,999,999,999"},
        {10000000000ull, L"9,765,625 K", L"10,000,000,000"},
        {999999999999ull, L"976,562,499 K", L"999,999,999,999"},
        {1000000000000ull, L"953,674 MB", L"1,000,000,000,000"},
        {~0ull, L"17,592,186,044,415 MB", L"18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[kGroupedNumberChars];
        EXPECT_STREQ(FormatCountWithUnit(c.value, buffer, FALSE), c.scaled) << c.value;
        EXPECT_STREQ(FormatCountWithUnit(c.value, buffer, TRUE), c.full) << c.value;
    }
    wchar_t buffer[kGroupedNumberChars];
    EXPECT_STREQ(FormatUInt32(4294967295u, buffer), L"4,294,967,295");
    EXPECT_STREQ(FormatUInt32(999, buffer), L"999");
    EXPECT_STREQ(FormatUInt64(1234567, buffer), L"1,234,567");
    EXPECT_STREQ(FormatUInt64(~0ull, buffer), L"18,446,744,073,709,551,615");
}

TEST(SizeTexts, FractionsAndSmallBuffers)
{
    // Three digits are kept in all and the rest is cut, so 99.999 gives 99.9 and not 100.
    EXPECT_STREQ(FormatUnitFraction(1.5), L"1.50");
    EXPECT_STREQ(FormatUnitFraction(12.345), L"12.3");
    EXPECT_STREQ(FormatUnitFraction(99.999), L"99.9");

    // No element is a terminator at the start, so the function has to write one: four places hold
    // three characters and the null.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    FormatSizeShort(999999, buffer, 4);
    EXPECT_STREQ(buffer, L"999");
    // A size of 1 has room for the terminator alone.
    FormatSizeCompact(1610612736ull, buffer, 1);
    EXPECT_STREQ(buffer, L"");
}

}  // namespace
