/*
 * Checks the portable code page object, which knows lead bytes but converts byte by byte, so 0xFF
 * becomes U+00FF.
 */
#include "LhaCodePages.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaCodePages, PortableFormMapsBytesOneToOne)
{
    const CPortableCodePages codePages(932);
    EXPECT_EQ(codePages.AnsiCodePage(), 932u);
    EXPECT_TRUE(codePages.IsKnownCodePage(932));
    EXPECT_FALSE(codePages.IsKnownCodePage(12345));
    EXPECT_TRUE(codePages.IsLeadByte(932, 0x81));
    EXPECT_TRUE(codePages.IsLeadByte(0, 0xE0));
    EXPECT_FALSE(codePages.IsLeadByte(932, 0xA0));
    EXPECT_FALSE(codePages.IsLeadByte(1252, 0x81));
    EXPECT_EQ(codePages.ToWide(932, "a\xFF"), L"a\u00FF");
    // Starts as true so that the later false proves the call itself cleared it.
    bool lost = true;
    EXPECT_EQ(codePages.FromWide(932, L"ab", &lost), "ab");
    EXPECT_FALSE(lost);
    EXPECT_EQ(codePages.FromWide(932, L"a\u65E5", &lost), "a?");
    EXPECT_TRUE(lost);
}

}  // namespace
