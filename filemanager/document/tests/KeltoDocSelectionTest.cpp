/*
 * Checks what counts as the selection in a document's list: the marked entries if there are any,
 * otherwise the entry under the cursor. The tests fill the list in memory, set cursor and marks,
 * and read the result back as indices, paths, and long or short names. Indices and Paths copy the
 * document's arrays into vectors that can be compared whole. The last test follows the running
 * totals of the marks, where each step builds on the marks left by the one before.
 */
#include "DocumentTestSupport.h"

namespace {

using Selection = DocumentTest;

std::vector<INT64> Indices(CKeltoDoc& document)
{
    CArray<INT64, INT64> indices;
    document.GetSelectedIndices(indices);
    return std::vector<INT64>(indices.GetData(), indices.GetData() + indices.GetSize());
}

// Names and attributes are parallel arrays, one attribute value for each name, so their sizes must
// agree.
std::vector<std::wstring> Paths(CKeltoDoc& document, BOOL fullPath)
{
    CStringArray names;
    CDWordArray attributes;
    document.GetSelectedPaths(names, attributes, fullPath);
    EXPECT_EQ(names.GetSize(), attributes.GetSize());
    std::vector<std::wstring> paths;
    for (const CString& name : names)
        paths.emplace_back(name.GetString());
    return paths;
}

TEST_F(Selection, WithoutMarksItIsTheCursorEntryButNeverTheParentEntry)
{
    CKeltoDoc& document = MakeDocument();
    document.m_cursor = 0;
    // The index list repeats the cursor without checking that an entry is there, while the paths
    // below come out empty.
    EXPECT_EQ(Indices(document), (std::vector<INT64>{0}));  // an empty list too
    EXPECT_TRUE(Paths(document, FALSE).empty());

    Populate({Folder(L".."), Folder(L"sub"), MakeFound(L"a.txt")});
    document.m_strPathName = L"C:\\dir";
    EXPECT_TRUE(Paths(document, FALSE).empty());
    CStringArray names;
    EXPECT_EQ(document.GetSelectedNames(names, TRUE, FALSE), 0);
    document.m_cursor = 2;
    EXPECT_EQ(Indices(document), (std::vector<INT64>{2}));
    EXPECT_EQ(Paths(document, TRUE), (std::vector<std::wstring>{L"C:\\dir\\a.txt"}));
    // The root already ends in a backslash, so none is added between folder and name.
    document.m_strPathName = L"C:\\";
    EXPECT_EQ(Paths(document, TRUE), (std::vector<std::wstring>{L"C:\\a.txt"}));
}

TEST_F(Selection, MarksMakeTheSelectionInShownOrder)
{
    CKeltoDoc& document = MakeDocument();
    WIN32_FIND_DATAW shortNamed = MakeFound(L"Long name.text", FILE_ATTRIBUTE_READONLY, 7);
    lstrcpyW(shortNamed.cAlternateFileName, L"LONGNA~1.TEX");
    Populate({Folder(L".."), Folder(L"sub"), MakeFound(L"a.txt", 0, 3), shortNamed});
    document.m_cursor = 1;
    // Marked in reverse on purpose: the selection comes back as 1, 3, by position and not by the
    // time of marking.
    document.SetItemMark(3, TRUE);
    document.SetItemMark(1, TRUE);
    EXPECT_EQ(Indices(document), (std::vector<INT64>{1, 3}));
    EXPECT_EQ(Paths(document, FALSE), (std::vector<std::wstring>{L"sub", L"Long name.text"}));
    CStringArray longNames, shortNames, names;
    CDWordArray attributes;
    document.GetSelectedLongShortNames(longNames, shortNames, attributes);
    ASSERT_EQ(shortNames.GetSize(), 2);
    // The folder has no 8.3 name, so its long name stands in and the two lists stay parallel.
    EXPECT_STREQ(shortNames[0], L"sub");
    EXPECT_STREQ(shortNames[1], L"LONGNA~1.TEX");
    EXPECT_EQ(attributes[1], static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // With the first flag FALSE the marked folder is left out, and with the second TRUE the file
    // comes by its short name.
    EXPECT_EQ(document.GetSelectedNames(names, FALSE, TRUE), 1);
    EXPECT_STREQ(names[0], L"LONGNA~1.TEX");
    EXPECT_EQ(document.GetFirstMarkedIndex(), 1);
    EXPECT_STREQ(document.GetFirstMarkedName(), L"sub");
    CString base;
    // Leaves the file as the only marked entry. The base name then comes from it, although the
    // cursor was put on the folder.
    document.SetItemMark(1, FALSE);
    EXPECT_STREQ(document.GetSelectionBaseName(base), L"Long name");
    CStringArray shown;
    // Three of the four entries: the parent entry is not among the shown names.
    EXPECT_EQ(document.GetShownNames(shown), 3);
}

TEST_F(Selection, MarkOperationsKeepTheTotals)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), Folder(L"sub"), MakeFound(L"a", 0, 10), MakeFound(L"b", 0, 20)});
    struct Totals {
        int count, files, folders;
        ULONGLONG bytes;
        bool operator==(const Totals&) const = default;
    };
    auto totals = [&] {
        return Totals{document.m_markedCount, document.m_markedFiles, document.m_markedFolders, document.m_markedBytes};
    };
    document.SetItemMark(2, TRUE);
    document.SetItemMark(2, TRUE);  // already marked: no change
    EXPECT_EQ(totals(), (Totals{1, 1, 0, 10}));
    document.SetItemMark(0, TRUE);  // ".." is never marked
    document.ToggleItemMark(0);
    // Index 9 is past the four entries and is ignored, as the unchanged totals show.
    document.SetItemMark(9, TRUE);
    EXPECT_EQ(totals(), (Totals{1, 1, 0, 10}));
    document.ToggleItemMark(1);
    EXPECT_EQ(totals(), (Totals{2, 1, 1, 10}));
    // The folder and "a" were marked, so only "b" with its 20 bytes is marked afterwards.
    document.InvertMarks();
    EXPECT_FALSE(document.IsItemMarked(0));
    EXPECT_EQ(totals(), (Totals{1, 1, 0, 20}));
    document.MarkAll(TRUE);  // something was marked: all cleared
    EXPECT_EQ(totals(), (Totals{0, 0, 0, 0}));
    // With nothing marked, FALSE marks just the files (10 + 20 = 30 bytes), while TRUE takes the
    // folder too. The second FALSE finds marks and clears them, which the TRUE after it needs in
    // order to mark.
    document.MarkAll(FALSE);
    EXPECT_EQ(totals(), (Totals{2, 2, 0, 30}));
    document.MarkAll(FALSE);
    document.MarkAll(TRUE);
    EXPECT_EQ(totals(), (Totals{3, 2, 1, 30}));
    EXPECT_FALSE(document.IsItemMarked(0));
    EXPECT_GT(host.markInfoUpdates, 0);
}

}  // namespace
