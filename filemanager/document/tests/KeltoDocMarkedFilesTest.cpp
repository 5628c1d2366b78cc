// The selection's summary texts, the folder test and the details lines of the clipboard.
#include "DocumentTestSupport.h"

#include "SizeTexts.h"
#include "WindowSearch.h"

namespace {

using MarkedFiles = DocumentTest;

// Marks by shown index, so the name must be in the shown list. The assertion leaves only this
// helper, and the calling test runs on without the mark.
void MarkNamed(CKeltoDoc& document, LPCWSTR name)
{
    const INT_PTR index = document.FindItemByName(name, FALSE);
    ASSERT_GE(index, 0) << ktest::Narrow(name);
    document.SetItemMark(index, TRUE);
}

// Expected sizes come from FormatSizeShort itself, so the cases pin down how the summary is put
// together and not how a size is written.
std::wstring MarkedFilesSize(ULONGLONG bytes)
{
    wchar_t text[64] = {};
    FormatSizeShort(bytes, text, 64);
    return text;
}

std::wstring Summary(CKeltoDoc& document, BOOL withSize, int* files = nullptr, ULONGLONG* bytes = nullptr)
{
    CString text;
    document.GetMarkedSummaryText(text, withSize, files, bytes);
    return text.GetString();
}

TEST_F(MarkedFiles, TheSummaryWithoutSizesCountsTheMarkedEntriesThemselves)
{
    CKeltoDoc& document = MakeDocument();
    // These entries exist only in the document, so this summary has to come from the marks alone,
    // without a look at the disk.
    Populate({Folder(L".."), Folder(L"d1"), Folder(L"d2"), MakeFound(L"a.txt", 0, 3), MakeFound(L"b.txt", 0, 4)});
    struct Case {
        std::vector<LPCWSTR> marked;
        std::wstring text;
        BOOL hasFolder;
    } cases[] = {
        {{L"a.txt", L"b.txt"}, L"2 個の選択されたファイル", FALSE},
        {{L"d1", L"d2"}, L"2 個の選択されたフォルダ", TRUE},
        {{L"d1", L"a.txt", L"b.txt"}, L"1 個のフォルダ、2 個のファイル", TRUE},
    };
    for (const Case& c : cases) {
        // One document serves all the cases, so marks left by the previous case have to go first.
        for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
            document.SetItemMark(i, FALSE);
        for (LPCWSTR name : c.marked)
            MarkNamed(document, name);
        EXPECT_EQ(Summary(document, FALSE), c.text);
        EXPECT_EQ(document.HasMarkedFolder(), c.hasFolder) << ktest::Narrow(c.text);
    }
    // Nothing marked: the cursor entry decides whether a folder is among the selection.
    for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
        document.SetItemMark(i, FALSE);
    document.m_cursor = document.FindItemByName(L"d1", FALSE);
    EXPECT_TRUE(document.HasMarkedFolder());
    document.m_cursor = document.FindItemByName(L"a.txt", FALSE);
    EXPECT_FALSE(document.HasMarkedFolder());
}

// With sizes, marked folders are walked on disk. Marking full counts full and inner as 2 folders,
// x and y as 2 files, and 10 + 20 = 30 bytes; adding a.txt gives 3 files and 33 bytes. A single
// file or an empty folder is shown by name instead, the folder without a size.
TEST_F(MarkedFiles, TheSummaryWithSizesCountsWhatLiesBelowTheSelection)
{
    AppTestFolder folder(L"summary");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"a.txt", 3));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"b.txt", 5));
    folder.MakeFolders(L"empty");
    folder.MakeFolders(L"full\\inner");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"full\\x", 10));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"full\\inner\\y", 20));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    struct Case {
        std::vector<LPCWSTR> marked;
        LPCWSTR cursor;
        std::wstring text;
        int files;
        ULONGLONG bytes;
    } cases[] = {
        {{L"a.txt"}, nullptr, L"a.txt (" + MarkedFilesSize(3) + L")", 1, 3},
        {{}, L"b.txt", L"b.txt (" + MarkedFilesSize(5) + L")", 1, 5},
        {{L"a.txt", L"b.txt"}, nullptr, L"2 個 のファイル (" + MarkedFilesSize(8) + L")", 2, 8},
        {{L"empty"}, nullptr, L"empty", 0, 0},
        {{}, L"empty", L"empty", 0, 0},
        {{L"full"}, nullptr, L"2 個 のフォルダ、2 個 のファイル (" + MarkedFilesSize(30) + L")", 2, 30},
        {{L"full", L"a.txt"}, nullptr, L"2 個 のフォルダ、3 個 のファイル (" + MarkedFilesSize(33) + L")", 3, 33},
    };
    for (const Case& c : cases) {
        for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
            document.SetItemMark(i, FALSE);
        for (LPCWSTR name : c.marked)
            MarkNamed(document, name);
        // The cursor entry counts only when nothing is marked. A case without a cursor name leaves
        // the cursor where the previous case put it, so the full case also shows that marks win
        // over a cursor resting on empty.
        if (c.cursor)
            document.m_cursor = document.FindItemByName(c.cursor, FALSE);
        // No case expects -1 or 99, so the function has to write both results, even when they are
        // 0.
        int files = -1;
        ULONGLONG bytes = 99;
        EXPECT_EQ(Summary(document, TRUE, &files, &bytes), c.text);
        EXPECT_EQ(files, c.files) << ktest::Narrow(c.text);
        EXPECT_EQ(bytes, c.bytes) << ktest::Narrow(c.text);
    }
    // Two empty folders name no single entry.
    folder.MakeFolders(L"empty2");
    // The new folder is not in the shown list until a reload, and MarkNamed needs it there. Marks
    // can outlast a reload, so those of the last case are cleared afterwards.
    document.Reload();
    for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
        document.SetItemMark(i, FALSE);
    MarkNamed(document, L"empty");
    MarkNamed(document, L"empty2");
    EXPECT_EQ(Summary(document, TRUE), L"2 個 のフォルダ");
}

// The name column is as wide as the longest name plus two. longer.txt has 10 bytes, so the column
// has 12, and a.txt with 5 bytes gets 7 spaces.
TEST_F(MarkedFiles, DetailsPadTheNamesToTheLongestPlusTwoBytes)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), MakeFound(L"a.txt", 0, 3), MakeFound(L"longer.txt", 0, 1234), MakeFound(L"日本.txt", 0, 1)});
    CArray<INT64, INT64> indices;
    indices.Add(document.FindItemByName(L"a.txt", FALSE));
    indices.Add(document.FindItemByName(L"longer.txt", FALSE));
    const std::string two = document.FormatMarkedDetailsAnsi(indices);
    // Each entry ends with its own line break. The first one found therefore splits the two lines,
    // and second keeps its break, which explains the - 2 in the width check.
    const size_t lineEnd = two.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    const std::string first = two.substr(0, lineEnd), second = two.substr(lineEnd + 2);
    EXPECT_EQ(first.substr(0, 12), "a.txt       ");
    EXPECT_EQ(second.substr(0, 12), "longer.txt  ");
    EXPECT_NE(first[12], '\r');  // the 14-character size column starts right after
    EXPECT_EQ(first.size(), second.size() - 2);  // both lines as wide, the second with its line end
    EXPECT_EQ(second.substr(second.size() - 2), "\r\n");

    // The width is in bytes of the thread's code page: two Japanese characters take four.
    indices.Add(document.FindItemByName(L"日本.txt", FALSE));
    // The third name takes 8 bytes, fewer than the 10 of longer.txt, so the column stays 12 wide.
    const std::string three = document.FormatMarkedDetailsAnsi(indices);
    EXPECT_EQ(three.substr(0, 12), "a.txt       ");
    // Starting the search at size - 3 passes over the line break at the very end and finds the one
    // before the last line. Adding 2 steps over it to the line's first byte.
    const size_t last = three.rfind("\r\n", three.size() - 3) + 2;
    // Four bytes for the two characters and four for ".txt" make 8, which leaves 4 spaces. Padding
    // counted in characters would give 6.
    EXPECT_EQ(three.substr(last, 12), "\x93\xfa\x96\x7b.txt    ");
}

}  // namespace
