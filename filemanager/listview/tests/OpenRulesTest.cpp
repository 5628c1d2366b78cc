/*
 * Checks how a file's extension is found, matched against a list and judged executable, and how a
 * tool's parameters are put together. Comparisons ignore case, and a name without an extension is
 * reported as null.
 */
#include "OpenRules.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenRules, ExtensionsComeFromTheLastDotOfTheLastComponent)
{
    EXPECT_STREQ(FindNameExtension(L"archive.tar.gz"), L".gz");
    EXPECT_STREQ(FindNameExtension(L"C:\\a.b\\file.TXT"), L".TXT");
    // The only dot belongs to the folder, so it must not be taken for the file's extension.
    EXPECT_EQ(FindNameExtension(L"C:\\a.b\\file"), nullptr);
    EXPECT_EQ(FindNameExtension(L"noext"), nullptr);
    EXPECT_EQ(FindNameExtension(nullptr), nullptr);
}

TEST(OpenRules, ListTokensCountOnlyWhenTheyBeginWithADot)
{
    EXPECT_TRUE(IsExtensionInList(L"a.lzh", L"zip .LZH"));
    // "zip" lacks the dot and is passed over, although its letters match the extension.
    EXPECT_FALSE(IsExtensionInList(L"a.zip", L"zip .LZH"));
    EXPECT_TRUE(IsExtensionInList(L"photo.JPG", L".bmp;.gif;.jpg"));
    EXPECT_TRUE(IsExtensionInList(L"x.Z", L".gz, .Z;.bz2"));
    // Tokens are compared whole: ".gz" is not accepted as the beginning of ".gzip".
    EXPECT_FALSE(IsExtensionInList(L"x.gzip", L".gz"));
    EXPECT_FALSE(IsExtensionInList(L"plain", L".gz"));
}

TEST(OpenRules, ExecutablesAreTheElevenExtensionsAndBatchOnlyWhenAsked)
{
    EXPECT_TRUE(IsExecutableExtension(L".exe", false));
    EXPECT_TRUE(IsExecutableExtension(L".Js", false));
    EXPECT_TRUE(IsExecutableExtension(L".MSI", false));
    EXPECT_FALSE(IsExecutableExtension(L".BAT", false));
    EXPECT_TRUE(IsExecutableExtension(L".bat", true));
    EXPECT_FALSE(IsExecutableExtension(L".txt", false));
    EXPECT_FALSE(IsExecutableExtension(L".exes", false));
    EXPECT_FALSE(IsExecutableExtension(L"", false));
    EXPECT_FALSE(IsExecutableExtension(nullptr, true));
}

TEST(OpenRules, FileArgumentsStayOneArgument)
{
    EXPECT_EQ(QuoteArgument(L"C:\\a b\\x&y.txt"), L"\"C:\\a b\\x&y.txt\"");
    EXPECT_EQ(QuoteArgument(L"C:\\plain.txt"), L"\"C:\\plain.txt\"");
    // Empty options add no leading blank; otherwise one blank separates them from the file.
    EXPECT_EQ(BuildToolParameters(L"", L"\"f\""), L"\"f\"");
    EXPECT_EQ(BuildToolParameters(L"/r -x", L"\"f\""), L"/r -x \"f\"");
}

}  // namespace
