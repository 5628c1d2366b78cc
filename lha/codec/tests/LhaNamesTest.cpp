/*
 * Checks how paths are split and converted under a code page. The separator functions return the
 * index just past the last separator, or 0 without one, which is where the file name starts.
 */
#include "LhaNames.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaNames, EverySeparatorFormBecomesTheGivenOneButNeverATrailByte)
{
    const CPortableCodePages codePages(932);
    // The literal is split because a hex escape would otherwise take the following d or e as a
    // further digit.
    std::string path = "a\\b/c\xFF" "d\x95\x5C" "e";
    // The last separator, 0xFF, is at index 5.
    EXPECT_EQ(ReplaceSeparatorsA(path, '/', 932, codePages), 6u);
    EXPECT_EQ(path, "a/b/c/d\x95\x5C" "e");
    // Under a single-byte code page 0x95 leads nothing: the 0x5C separates.
    std::string western = "d\x95\x5C" "e";
    EXPECT_EQ(ReplaceSeparatorsA(western, '/', 1252, codePages), 3u);
    // A lead byte at the very end takes nothing with it.
    std::string cut = "x/\x95";
    EXPECT_EQ(ReplaceSeparatorsA(cut, '/', 932, codePages), 2u);

    std::wstring wide = L"a\\b/c\xFFFF" L"d";
    EXPECT_EQ(ReplaceSeparatorsW(wide, L'/'), 6u);
    EXPECT_EQ(wide, L"a/b/c/d");
}

TEST(LhaNames, FilePartOfAWriterPath)
{
    const CPortableCodePages codePages(932);
    EXPECT_EQ(FilePartA("dir\\sub/f.txt", 932, codePages), 8u);
    EXPECT_EQ(FilePartA("\x95\x5C.txt", 932, codePages), 0u);
    EXPECT_EQ(FilePartA("top/", 932, codePages), 4u);
    EXPECT_EQ(FilePartW(L"a\\b/c"), 4u);
    EXPECT_EQ(FilePartW(L"c"), 0u);
}

TEST(LhaNames, ConversionWithoutCodePageUsesTheAnsiOne)
{
    const CPortableCodePages codePages(1252);
    EXPECT_EQ(MultiByteToCString(0, "ab\xE9", codePages), L"ab\u00E9");
}

}  // namespace
