/*
 * Pins the exact text of three size formats: the full count with commas, the short progress
 * figure, and a size followed by its byte count. The values sit at or just past the points where
 * the form changes.
 */
#include "LhaFormat.h"

#include <gtest/gtest.h>

TEST(LhaFormat, Thousands)
{
    EXPECT_EQ(FormatThousands(0), L"0");
    EXPECT_EQ(FormatThousands(999), L"999");
    EXPECT_EQ(FormatThousands(1000), L"1,000");
    EXPECT_EQ(FormatThousands(1234567), L"1,234,567");
    EXPECT_EQ(FormatThousands(18446744073709551615ULL), L"18,446,744,073,709,551,615");
}

TEST(LhaFormat, ProgressSizes)
{
    EXPECT_EQ(FormatProgressSize(999999), L"999,999");
    // Up to 999,999 the count is written out; here 1000000 / 1024 = 976.56 is cut to 976, not
    // rounded up.
    EXPECT_EQ(FormatProgressSize(1000000), L"976KB");
    EXPECT_EQ(FormatProgressSize(1048577), L"1.00MB");
    EXPECT_EQ(FormatProgressSize(101ULL * 1048576 + 1), L"101MB");
    EXPECT_EQ(FormatProgressSize(5ULL << 30), L"5.00GB");
    EXPECT_EQ(FormatProgressSize(200ULL << 30), L"200GB");
    EXPECT_EQ(FormatProgressSize((3ULL << 40) + 1), L"3.00TB");
    EXPECT_LE(FormatProgressSize(UINT64_MAX).size(), 23u);
}

TEST(LhaFormat, SizesWithTheirByteCount)
{
    EXPECT_EQ(FormatSizeAndByteCount(512), L"512 バイト (512 バイト)");
    EXPECT_EQ(FormatSizeAndByteCount(1025), L"1.00KB (1,025 バイト)");
    // Just over 100 units the decimals go, where 1025 still shows 1.00KB.
    EXPECT_EQ(FormatSizeAndByteCount(102401), L"100KB (102,401 バイト)");
    EXPECT_EQ(FormatSizeAndByteCount(3ULL << 20), L"3.00MB (3,145,728 バイト)");
    EXPECT_EQ(FormatSizeAndByteCount((2ULL << 30) + 1), L"2.00GB (2,147,483,649 バイト)");
}
