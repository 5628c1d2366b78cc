/*
 * Pins the exact wording of the progress texts for remaining time, sizes, the transfer line and
 * percentages. Remaining and Size wrap the formatters that fill a buffer, so that table rows can
 * be compared as strings. The rows sit on both sides of each change of unit, which is where an
 * edit to the rounding shows first.
 */
#include "CopyProgressTexts.h"

#include <gtest/gtest.h>

namespace {

CString Remaining(ULONGLONG seconds)
{
    wchar_t text[64];
    FormatRemainingTime(text, 64, seconds);
    return text;
}

CString Size(ULONGLONG bytes)
{
    wchar_t text[64];
    FormatTransferSize(bytes, text, 64);
    return text;
}

TEST(CopyProgressTexts, RemainingTimeRoundsUpToFiveSecondsAndDropsSmallerParts)
{
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds: once hours are shown the seconds go. 90061
    // is 1 day, 1 hour, 1 minute and 1 second: once days are shown the minutes go too.
    struct Case {
        ULONGLONG seconds;
        LPCWSTR text;
    } cases[] = {
        {5, L"残り 5 秒"},
        {6, L"残り 10 秒"},
        {60, L"残り 1 分"},
        {125, L"残り 2 分 5 秒"},
        {3600, L"残り 1 時間"},
        {3725, L"残り 1 時間 2 分"},
        {3601, L"残り 1 時間"},
        {86400, L"残り 1 日"},
        {90000, L"残り 1 日 1 時間"},
        {90061, L"残り 1 日 1 時間"},
        {172800 + 59, L"残り 2 日"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Remaining(c.seconds), c.text) << c.seconds;
}

TEST(CopyProgressTexts, TransferSizesStepFromBytesToKilobytesToMegabytes)
{
    // Kilobytes are cut, not rounded: 1000000 / 1024 is 976.56 and gives 976KB. Exactly 1048576
    // bytes still count as kilobytes, and one byte more switches to megabytes with three
    // significant digits.
    struct Case {
        ULONGLONG bytes;
        LPCWSTR text;
    } cases[] = {
        {0, L"0"},
        {999, L"999"},
        {999999, L"999,999"},
        {1000000, L"976KB"},
        {1048576, L"1,024KB"},
        {1048577, L"1.00MB"},
        {1572864, L"1.50MB"},
        {52953088, L"50.5MB"},
        {100 * 1048576ull, L"100MB"},
        {5000 * 1048576ull, L"5,000MB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Size(c.bytes), c.text) << c.bytes;
}

TEST(CopyProgressTexts, TransferLineSwitchesToMegabytesAbove999Kilobytes)
{
    EXPECT_STREQ(FormatTransferLine(L"1.00MB", L"2.00MB", 999.0, L"残り 5 秒"),
                 L"   1.00MB/2.00MB (999.00 KB/秒)  残り 5 秒");
    // 999.1 / 1024 is 0.976, shown as 0.98. The sizes are padded on the left to nine and six
    // columns.
    EXPECT_STREQ(FormatTransferLine(L"1.00MB", L"2.00MB", 999.1, L""), L"   1.00MB/2.00MB ( 0.98 MB/秒)  ");
    EXPECT_STREQ(FormatTransferLine(L"512", L"1,024", 12.5, L""), L"      512/ 1,024 (12.50 KB/秒)  ");
}

TEST(CopyProgressTexts, TransferLineWithAnUnprintableSpeedKeepsOnlyTheSizes)
{
    // The speed is an ordinary 1.0; it is the # within the first size that makes the line end
    // after the sizes.
    CString line = FormatTransferLine(L"1#", L"2", 1.0, L"");
    EXPECT_STREQ(line, L"       1#/     2 ");
}

TEST(CopyProgressTexts, PercentagesRoundToTheNearestAndStayInRange)
{
    // A total of zero gives 0 instead of a division by zero. 1 of 201 is 0.498 percent and rounds
    // down, and 300 of 100 is held at 100.
    EXPECT_EQ(PercentOf(0, 0), 0);
    EXPECT_EQ(PercentOf(1, 200), 1);  // 0.5 rounds up
    EXPECT_EQ(PercentOf(1, 201), 0);
    EXPECT_EQ(PercentOf(50, 100), 50);
    EXPECT_EQ(PercentOf(100, 100), 100);
    EXPECT_EQ(PercentOf(300, 100), 100);
}

}  // namespace
