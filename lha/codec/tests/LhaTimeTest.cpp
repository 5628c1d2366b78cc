/*
 * Checks the conversions between Unix, Windows and DOS times, including their rounding and their
 * limits.
 */
#include "LhaTime.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaTime, FileTimesAndUnixTimes)
{
    EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000ULL);
    // 12345678 units of 100 ns are 1.23 seconds, and the fraction is dropped.
    EXPECT_EQ(FileTimeToUnixTime(116444736000000000ULL + 12345678), 1);
    EXPECT_EQ(FileTimeToUnixTime(UnixTimeToFileTime(1700000000)), 1700000000);
    EXPECT_EQ(FileTimeToUnixTime(0), 0) << "a year before 1900";
    // This lies before 1601, where Windows file times begin, so it becomes 0.
    EXPECT_EQ(UnixTimeToFileTime(-20000000000LL), 0u);
}

TEST(LhaTime, DosDateAndTimeAreLocalAndCountTwoSeconds)
{
    // 2024-06-15 13:45:30 local.
    const uint32_t dos = (44u << 25) | (6u << 21) | (15u << 16) | (13u << 11) | (45u << 5) | 15u;
    const int64_t unix = DosDateTimeToUnixTime(dos);
    EXPECT_EQ(UnixTimeToDosDateTime(unix), dos);
    EXPECT_EQ(UnixTimeToDosDateTime(unix + 1), dos) << "odd seconds round down";
    EXPECT_EQ(DosDateTimeToUnixTime(UnixTimeToDosDateTime(unix + 2)), unix + 2);
}

TEST(LhaTime, TimesOutsideTheDosRangeAreClamped)
{
    EXPECT_EQ(UnixTimeToDosDateTime(0) >> 16, (1u << 5) | 1u) << "1980-01-01";
    // The moment falls in 2128; the seven-bit year field ends at 127, which is 1980 + 127 = 2107.
    EXPECT_EQ(UnixTimeToDosDateTime(5000000000LL) >> 25, 127u);
}

TEST(LhaTime, BiasIsWholeMinutesWithinADay)
{
    const int bias = TimeZoneBiasMinutes();
    EXPECT_GE(bias, -14 * 60);
    EXPECT_LE(bias, 12 * 60);
}

}  // namespace
