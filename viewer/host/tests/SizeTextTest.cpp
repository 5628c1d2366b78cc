// Size texts at the bounds of each row, digit grouping, folder cuts and bounded formats.
#include "SizeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the size, path and bounded format functions with tables of exact results.
// FormatByteSize is tried just at and beside the sizes where the unit or the number of digits
// changes, and the other functions at their shortest, longest and separator cases. Wherever a
// buffer length matters, it includes the terminator.
TEST(SizeText, EachRowOfTheSizeTableAtItsBounds)
{
    // Up to 1,024 the size stays in bytes, up to 1,048,576 in KB, and above that in MB. Below 101
    // the number is cut to four characters: 103,423 / 1024 = 100.999 gives "100.", while 103,424 /
    // 1024 is exactly 101 and appears whole.
    struct Case {
        ULONGLONG size;
        LPCWSTR text;
    } cases[] = {
        {0, L"0 バイト (0 バイト)"},
        {1024, L"1,024 バイト (1,024 バイト)"},
        {1025, L"1.00KB (1,025 バイト)"},
        {102400, L"100.KB (102,400 バイト)"},
        {103423, L"100.KB (103,423 バイト)"},
        {103424, L"101KB (103,424 バイト)"},
        {200000, L"195KB (200,000 バイト)"},
        {1048576, L"1,024KB (1,048,576 バイト)"},
        {1048577, L"1.00MB (1,048,577 バイト)"},
        {105906175, L"101.MB (105,906,175 バイト)"},  // "%.3lf" rounds 100.99999 up
        {105906176, L"101MB (105,906,176 バイト)"},
        {157286400, L"150MB (157,286,400 バイト)"},
        {5ULL << 40, L"5,242,880MB (5,497,558,138,880 バイト)"},
    };
    for (const Case& c : cases) {
        wchar_t text[520];
        FormatByteSize(c.size, text, 520);
        EXPECT_STREQ(text, c.text) << c.size;
    }
    // A small buffer gets the start of the text, terminated.
    wchar_t small[6];
    FormatByteSize(1048576, small, 6);
    EXPECT_STREQ(small, L"1,024");
}

TEST(SizeText, GroupingAndFolderCuts)
{
    EXPECT_STREQ(GroupDigits(0), L"0");
    EXPECT_STREQ(GroupDigits(999), L"999");
    EXPECT_STREQ(GroupDigits(1000), L"1,000");
    EXPECT_STREQ(GroupDigits(18446744073709551615ULL), L"18,446,744,073,709,551,615");
    // The root keeps its backslash, since "C:" alone means the drive's current folder. A name
    // without a separator stays as it is.
    struct Case {
        LPCWSTR path, folder;
    } cases[] = {
        {L"C:\\file", L"C:\\"},
        {L"C:\\dir\\file", L"C:\\dir"},
        {L"file", L"file"},
        {L"\\\\server\\share\\file", L"\\\\server\\share"},
        {L"C:/dir/sub/file", L"C:/dir/sub"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64];
        // The cut is made in the caller's buffer, so the literal is copied to writable memory
        // first.
        lstrcpyW(buffer, c.path);
        EXPECT_STREQ(TruncateToFolder(buffer), c.folder);
    }
}

TEST(SizeText, BoundedFormatsCutInsteadOfFailing)
{
    wchar_t eight[8];
    // The result counts the seven characters stored, not the ten that were wanted.
    EXPECT_EQ(FormatText8(eight, L"%s", L"0123456789"), 7);
    EXPECT_STREQ(eight, L"0123456");
    wchar_t twenty[20];
    FormatText20(twenty, L" (Build %s)", L"135");
    EXPECT_STREQ(twenty, L" (Build 135)");
    wchar_t sixtyFour[64];
    FormatText64(sixtyFour, L"[%d%%] %s", 40, std::wstring(100, L'x').c_str());
    // 64 places less the terminator and the six characters of "[40%] " leave 57 for the x's.
    EXPECT_EQ(std::wstring(sixtyFour), L"[40%] " + std::wstring(57, L'x'));
}

}  // namespace
