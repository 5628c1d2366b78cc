/*
 * Checks the number and size texts, the creation and counting of folder trees, and the choice of
 * thumbnail candidates. The texts are compared with fixed strings, while the other tests build
 * real files in a temporary folder of their own.
 */
#include "FileOpsServices.h"

#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(FileOpsServices, NumberAndSizeTexts)
{
    EXPECT_STREQ(fops::GroupDigits(0), L"0");
    EXPECT_STREQ(fops::GroupDigits(1234567), L"1,234,567");
    EXPECT_STREQ(fops::FormatCountWithUnit(4294967295ull), L"4,294,967,295");
    // 20,000,000,000 / 1024 is exactly 19,531,250.
    EXPECT_STREQ(fops::FormatCountWithUnit(20000000000ull), L"19,531,250 K");
    // The division by 1,048,576 gives 1,907,348.6, so the fraction is dropped, not rounded. With
    // TRUE, as in the next check, the same number stays in bytes.
    EXPECT_STREQ(fops::FormatCountWithUnit(2000000000000ull), L"1,907,348 MB");
    EXPECT_STREQ(fops::FormatCountWithUnit(2000000000000ull, TRUE), L"2,000,000,000,000");
    EXPECT_STREQ(fops::FormatSizeWithBytes(1000), L"1,000 バイト (1,000 バイト)");
    EXPECT_STREQ(fops::FormatSizeWithBytes(1536), L"1.50KB (1,536 バイト)");
    EXPECT_STREQ(fops::FormatSizeWithBytes(3 * 1048576ull), L"3.00MB (3,145,728 バイト)");
    EXPECT_STREQ(fops::FormatSizeCompact(999999), L"999,999 バイト");
    EXPECT_STREQ(fops::FormatSizeCompact(5ull << 30), L"5.00GB");
}

TEST(FileOpsServices, FolderTreesAreCreatedToAnyDepthAndCounted)
{
    TestFolder folder(L"services");
    std::wstring deep = folder.Path();
    // Goes past 260 characters, the classic path limit, by adding 15 characters a level.
    while (deep.size() < 320)
        deep += L"\\フォルダ0123456789";
    ASSERT_TRUE(fops::CreateFolderTree(deep.c_str()));
    EXPECT_EQ(fops::IsFolderAccessible(deep.c_str()), 1);
    WriteFile(deep + L"\\f.txt", "12345");
    WriteFile(folder / L"g.txt", "1");
    // Three answers are told apart: 1 for a folder, -1 for a file in its place and 0 for nothing
    // there.
    EXPECT_EQ(fops::IsFolderAccessible((folder / L"g.txt").c_str()), -1);
    EXPECT_EQ(fops::IsFolderAccessible((folder / L"nothing").c_str()), 0);
    ULONGLONG files = 0, bytes = 0;
    ASSERT_TRUE(fops::CountFolderTree(folder.Path().c_str(), files, bytes));
    EXPECT_EQ(files, 2u);
    // Five bytes in the deepest folder plus one at the top.
    EXPECT_EQ(bytes, 6u);
}

TEST(FileOpsServices, ThumbnailsOnlyForFoldersAndFilesThatAreNotClips)
{
    TestFolder folder(L"thumbs");
    WriteFile(folder / L"a.jpg", "x");
    // The capitals show that the extension is compared without regard to case.
    WriteFile(folder / L"a.MPG", "x");
    WriteFile(folder / L"b.mpeg", "x");
    EXPECT_TRUE(fops::IsThumbnailCandidate(folder.Path().c_str()));
    EXPECT_TRUE(fops::IsThumbnailCandidate((folder / L"a.jpg").c_str()));
    EXPECT_FALSE(fops::IsThumbnailCandidate((folder / L"a.MPG").c_str()));
    EXPECT_FALSE(fops::IsThumbnailCandidate((folder / L"b.mpeg").c_str()));
    EXPECT_FALSE(fops::IsThumbnailCandidate((folder / L"missing.jpg").c_str()));
}

}  // namespace
