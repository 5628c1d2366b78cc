/*
 * Searches a folder of small files by pattern. FindNextFile makes a match current and returns
 * whether another follows, so the getters are read after it, and the match that comes with FALSE
 * must still be handled.
 */
#include "Framework.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CFileFind, WalksEveryMatchIncludingTheLast)
{
    TestFolder folder(L"find");
    // The capital extension must match L"*.spi" too, and c.txt must not.
    for (LPCTSTR name : {L"a.spi", L"\u30d7\u30e9\u30b0.SPI", L"c.txt"}) {
        CFile file(folder / name, CFile::modeCreate | CFile::modeWrite);
        file.Write("12345", 5);
    }
    CFileFind find;
    std::set<std::wstring> found;
    BOOL more = find.FindFile(folder / L"*.spi");
    ASSERT_TRUE(more);
    while (more) {
        more = find.FindNextFile();
        found.insert(find.GetFileName().str());
        EXPECT_EQ(find.GetLength(), 5u);
        EXPECT_EQ(find.GetFilePath().CompareNoCase(folder / find.GetFileName()), 0);
        EXPECT_FALSE(find.IsDirectory());
        CTime written;
        EXPECT_TRUE(find.GetLastWriteTime(written));
    }
    EXPECT_EQ(found, (std::set<std::wstring>{L"a.spi", L"\u30d7\u30e9\u30b0.SPI"}));

    EXPECT_FALSE(find.FindFile(folder / L"*.none"));
    ASSERT_TRUE(find.FindFile(folder / L"*"));
    bool dots = false;
    // The flag is tested after the body, so the last entry is also looked at.
    for (BOOL go = TRUE; go;) {
        go = find.FindNextFile();
        dots = dots || find.IsDots();
    }
    EXPECT_TRUE(dots);
}

}  // namespace
