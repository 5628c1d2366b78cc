/*
 * Checks the text that a list row shows: how names are cut and padded to their columns, where
 * size, date, time and attributes follow, and how shell entries, tooltips and colours are chosen.
 * A typical test fills the document's list, sets fields of a Mode and passes it through Row, which
 * turns it into the integer record that FormatItemRow reads. The tooltip and re-read tests use
 * real files in a test folder instead. Mode and document keep their state from one expectation to
 * the next, so moving a line changes what the later ones see.
 */
#include "DocumentTestSupport.h"

#include "ColorTable.h"

namespace {

using RowTexts = DocumentTest;

// A display-mode record: name width kind, widths and the columns shown.
struct Mode {
    // Kind 0 uses the fixed widths given here, kind 1 shows 8.3 names in 8 and 4 columns, and kind
    // 2 takes the widths measured from the list. With the defaults, name and extension fill 16 + 4
    // = 20 characters.
    int kind = 0, nameChars = 16, separate = 1, foldersWhole = 0, extensionChars = 4;
    int size = 0, shortSize = 0, date = 0, fourDigits = 0, time = 0, seconds = 0, gap = 1, attributes = 0,
        spaced = 0;
    std::vector<int> Record() const
    {
        // The position in the record is the meaning of each value, so the indexes below must match
        // what FormatItemRow reads. Positions 0, 8 and 16 have no field here and stay 0.
        std::vector<int> record(17, 0);
        record[1] = kind;
        record[2] = nameChars;
        record[3] = separate;
        record[4] = foldersWhole;
        record[5] = extensionChars;
        record[6] = size;
        record[7] = shortSize;
        record[9] = date;
        record[10] = fourDigits;
        record[11] = time;
        record[12] = seconds;
        record[13] = gap;
        record[14] = attributes;
        record[15] = spaced;
        return record;
    }
};

// Formats one row and returns it as a string that can be compared whole. It also checks for each
// row that the returned length is the length of the text without its terminator.
std::wstring Row(CKeltoDoc& document, INT_PTR index, const Mode& mode, int dateKind, BOOL* cut = nullptr)
{
    wchar_t buffer[512];
    // Starts as FALSE, so a call that leaves the flag alone reads as a row that needs no tooltip.
    BOOL needsTooltip = FALSE;
    std::vector<int> record = mode.Record();
    int length = document.FormatItemRow(index, buffer, 512, record.data(), dateKind, &needsTooltip);
    EXPECT_EQ(length, lstrlenW(buffer));
    if (cut)
        *cut = needsTooltip;
    return buffer;
}

TEST(FitText, CutsWithAnEllipsisOrATilde)
{
    struct Case {
        int width;
        LPCWSTR text;
        LPCWSTR shown;
        BOOL fits;
    };
    // The ellipsis counts as two columns: width 16 keeps 14 letters and width 6 keeps 4. At widths
    // 4 and 1 the one-column tilde is expected instead, so ".jpeg" keeps three characters, and at
    // width 1 nothing of the name is left. A text exactly as long as the width is not cut.
    const Case cases[] = {
        {16, L"abcdefghijklmnopqrst", L"abcdefghijklmn…", FALSE},
        {4, L".jpeg", L".jp~", FALSE},
        {6, L"abcdefg", L"abcd…", FALSE},
        {5, L"abcde", L"abcde", TRUE},
        {1, L"ab", L"~", FALSE},
    };
    for (const Case& c : cases) {
        wchar_t buffer[64];
        EXPECT_EQ(FitText(c.width, c.text, buffer, 64), c.fits) << c.text;
        EXPECT_STREQ(buffer, c.shown);
    }
    // Here the buffer is the limit, not the width: four units hold three characters and the
    // terminator, and the text counts as cut.
    wchar_t small[4];
    EXPECT_FALSE(FitText(10, L"abcdefgh", small, 4));
    EXPECT_EQ(lstrlenW(small), 3);
    wchar_t padded[16] = L"ab";
    // The result points at the terminator, so that a caller can append there. A text already
    // longer than the width is not shortened: asking for 2 still returns the end at 5.
    EXPECT_EQ(PadWithBlanks(5, padded), padded + 5);
    EXPECT_STREQ(padded, L"ab   ");
    EXPECT_EQ(PadWithBlanks(2, padded), padded + 5);
}

TEST_F(RowTexts, NamesAndExtensionsInTheirColumns)
{
    CKeltoDoc& document = MakeDocument();
    WIN32_FIND_DATAW shortNamed = MakeFound(L"Long name.jpeg");
    lstrcpyW(shortNamed.cAlternateFileName, L"LONGNA~1.JPE");
    // The rows below are addressed by position in this list, which is not sorted: 3 is the folder
    // and 4 the entry with the 8.3 name.
    Populate({MakeFound(L"abcdefghijklmnopqrst.txt"), MakeFound(L"photo.jpeg"), MakeFound(L".profile"),
              Folder(L"sub.dir"), shortNamed, MakeFound(L"trailing.")});
    Mode mode;
    BOOL cut = FALSE;
    // The cut name is 14 letters and an ellipsis, which is 15 characters though it counts as 16
    // columns. One blank therefore fills it up to 16 before the extension.
    EXPECT_EQ(Row(document, 0, mode, 1, &cut), L"abcdefghijklmn… .txt");
    EXPECT_TRUE(cut);
    // The name fits, but the extension does not: a cut in either column is enough to ask for the
    // tooltip.
    EXPECT_EQ(Row(document, 1, mode, 1, &cut), L"photo           .jp~");
    EXPECT_TRUE(cut);
    // A leading or final dot splits nothing: the name takes both columns.
    EXPECT_EQ(Row(document, 2, mode, 1, &cut), L".profile            ");
    EXPECT_FALSE(cut);
    EXPECT_EQ(Row(document, 5, mode, 1), L"trailing.           ");
    EXPECT_EQ(Row(document, 3, mode, 1), L"sub             .dir");
    mode.foldersWhole = 1;
    EXPECT_EQ(Row(document, 3, mode, 1), L"sub.dir             ");
    // 8.3 names in 8 and 4 columns.
    mode.kind = 1;
    EXPECT_EQ(Row(document, 4, mode, 1), L"LONGNA~1.JPE");
    // One column for the whole name.
    mode = Mode{};
    mode.separate = 0;
    mode.nameChars = 12;
    EXPECT_EQ(Row(document, 1, mode, 1), L"photo.jpeg  ");
    // There are six entries, so index 6 is past the end. The result is 0 even with no buffer and
    // no tooltip flag to write to.
    EXPECT_EQ(document.FormatItemRow(6, nullptr, 0, mode.Record().data(), 1, nullptr), 0);
}

TEST_F(RowTexts, DetailsColumnsByDateKindAndStyle)
{
    CKeltoDoc& document = MakeDocument();
    // The third member is the day of the week, which the conversion ignores, so this is 5 March
    // 2024, 14:07:09.
    SYSTEMTIME local{2024, 3, 0, 5, 14, 7, 9, 0};
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    // Found entries carry UTC times while the row shows local ones. Starting from a local time
    // lets the expected text be written out literally.
    LocalFileTimeToFileTime(&localTime, &utc);
    WIN32_FIND_DATAW found = MakeFound(L"a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 1234567);
    // With the three times equal, a change of date kind shows up only in the letter before the
    // date: none for 1, "a" for 2, "c" for 0.
    found.ftLastWriteTime = found.ftCreationTime = found.ftLastAccessTime = utc;
    Populate({found});
    Mode mode;
    mode.size = 1;
    mode.date = 1;
    mode.time = 1;
    const std::wstring name = L"a               .txt";
    // The size takes 14 characters, right-aligned. The date follows after two more, the second of
    // which is the place for the kind's letter.
    EXPECT_EQ(Row(document, 0, mode, 1), name + L"     1,234,567  24/03/05 14:07");
    mode.fourDigits = 1;
    mode.seconds = 1;
    // The wider gap shows before the time, while the date keeps its one blank and the letter's
    // place.
    mode.gap = 2;
    EXPECT_EQ(Row(document, 0, mode, 2), name + L"     1,234,567 a2024/03/05  14:07:09");
    EXPECT_EQ(Row(document, 0, mode, 0), name + L"     1,234,567 c2024/03/05  14:07:09");
    mode = Mode{};
    mode.attributes = 1;
    wchar_t letters[32];
    CFileObject* item = document.GetItem(0);
    // The expected letters come from the item itself, so this checks where they stand and which
    // style the spaced setting asks for, not the letters.
    EXPECT_EQ(Row(document, 0, mode, 1), name + L"  " + item->GetAttributeText(letters, 32, 0));
    mode.spaced = 1;
    EXPECT_EQ(Row(document, 0, mode, 1), name + L"  " + item->GetAttributeText(letters, 32, 1));

    // The details alone start at the beginning.
    mode = Mode{};
    mode.size = 1;
    wchar_t buffer[512];
    // Unlike FormatItemRow, this count includes the terminator: 14 characters of text give 15.
    EXPECT_EQ(document.FormatItemDetails(0, buffer, mode.Record().data(), 1), 15);
    EXPECT_STREQ(buffer, L"     1,234,567");
}

TEST_F(RowTexts, ShellItemsShowTheirNameAndTypeText)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"x"), MakeFound(L"y")});
    // Pads by characters and never cuts, so a text longer than the width would show up as a
    // mismatch.
    auto pad = [](std::wstring text, size_t width) {
        text.resize(std::max(text.size(), width), L' ');
        return text;
    };
    CFileObject* typed = document.GetItem(0);
    typed->m_isShellItem = TRUE;
    typed->m_displayName = L"ローカル ディスク (C:)";
    typed->m_typeText = L"ﾛｰｶﾙ ﾃﾞｨｽｸ";
    wchar_t tip[] = L"tip";
    typed->m_infoTip = nullptr;
    CFileObject* plain = document.GetItem(1);
    plain->m_isShellItem = TRUE;
    plain->m_displayName = L"コントロール パネル";

    Mode mode;
    mode.size = 1;
    mode.date = 1;
    BOOL cut = TRUE;
    // Fixed widths: the name area takes the size column too, the type the rest.
    EXPECT_EQ(Row(document, 0, mode, 1, &cut), pad(L"ローカル ディスク (C:)", 27) + pad(L"ﾛｰｶﾙ ﾃﾞｨｽｸ", 17));
    EXPECT_FALSE(cut);
    // Without a type text the name takes everything.
    EXPECT_EQ(Row(document, 1, mode, 1), pad(L"コントロール パネル", 44));
    // Measured widths: one unit passes from the type to the name.
    mode.kind = 2;
    INT64 name = 0, extension = 0;
    document.MeasureNameWidths(&name, &extension, TRUE, TRUE, FALSE);
    const size_t names = static_cast<size_t>(name + extension);
    wchar_t fitted[64];
    // The expected name is built with FitText because the width comes from the measurement. The
    // FALSE result makes sure that this width really cuts the name, as the tooltip check below
    // relies on it.
    EXPECT_FALSE(FitText(static_cast<int>(names + 1), L"ローカル ディスク (C:)", fitted, 64));
    EXPECT_EQ(Row(document, 0, mode, 1, &cut), pad(fitted, names + 1) + pad(L"ﾛｰｶﾙ ﾃﾞｨｽｸ", 23));
    EXPECT_TRUE(cut);
    // An entry with an info tip always wants its tooltip.
    typed->m_infoTip = tip;
    Row(document, 0, mode, 1, &cut);
    EXPECT_TRUE(cut);
    typed->m_infoTip = nullptr;
    wchar_t details[512];
    // The details of a shell entry are its type text without padding: 10 characters and the
    // terminator.
    EXPECT_EQ(document.FormatItemDetails(0, details, mode.Record().data(), 1), 11);
    EXPECT_STREQ(details, L"ﾛｰｶﾙ ﾃﾞｨｽｸ");
}

TEST_F(RowTexts, MeasuredWidthsFollowTheLongestNames)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"a.jpeg"), MakeFound(L"verylongbasename.c"), Folder(L"folder.withdots")});
    INT64 name = 0, extension = 0;
    // The flags are, in order: measure anew, split off the extension, keep folder names whole.
    // Split, "verylongbasename" gives 16 and the folder's ".withdots" 9. With folders whole, the
    // longest extension is ".jpeg" with 5, and "folder.withdots" with 15 stays below 16. Unsplit,
    // "verylongbasename.c" gives 18.
    document.MeasureNameWidths(&name, &extension, TRUE, TRUE, FALSE);
    EXPECT_EQ(name, 16);
    EXPECT_EQ(extension, 9);  // ".withdots"
    document.MeasureNameWidths(&name, &extension, TRUE, TRUE, TRUE);
    EXPECT_EQ(name, 16);
    EXPECT_EQ(extension, 5);
    document.MeasureNameWidths(&name, &extension, TRUE, FALSE, FALSE);
    EXPECT_EQ(name, 18);
    EXPECT_EQ(extension, 0);
    // The cache answers until a recompute is asked for.
    Populate({MakeFound(L"x")});
    // Puts a width in the cache that the one-letter name could not give, so that a cached answer
    // can be told from a measured one.
    document.m_nameWidth = 18;
    document.MeasureNameWidths(&name, &extension, FALSE, TRUE, FALSE);
    EXPECT_EQ(name, 18);
    document.MeasureNameWidths(&name, &extension, TRUE, TRUE, FALSE);
    // Measured widths have a lower limit of 8 and 4, although "x" needs one column and has no
    // extension.
    EXPECT_EQ(name, 8);
    EXPECT_EQ(extension, 4);
}

TEST_F(RowTexts, HostileWidthsStayInsideTheRow)
{
    CKeltoDoc& document = MakeDocument();
    Populate({MakeFound(L"a.txt", 0, 5)});
    Mode mode;
    mode.nameChars = 100000;
    mode.extensionChars = -50;
    // Two such gaps already add up to 2^31, which is past the range of an int, so the width has to
    // be limited before it enters a sum. The date kind 7 passed below is likewise outside the 0 to
    // 2 used elsewhere.
    mode.gap = 1 << 30;
    mode.size = mode.date = mode.time = mode.attributes = 1;
    wchar_t buffer[512];
    std::vector<int> record = mode.Record();
    int length = document.FormatItemRow(0, buffer, 512, record.data(), 7, nullptr);
    EXPECT_GT(length, 0);
    EXPECT_LT(length, 512);
}

TEST_F(RowTexts, TooltipsAndColours)
{
    AppTestFolder folder(L"tooltip");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"movie.avi", 16));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    INT_PTR movie = document.FindItemByName(L"movie.avi", FALSE);
    ASSERT_GE(movie, 0);
    LPCWSTR text = document.GetItemInfoText(movie, TRUE, FALSE);
    ASSERT_NE(text, nullptr);
    // Searching backwards from position 0 tests for a beginning: the tip starts with the name and
    // may go on with details.
    EXPECT_EQ(std::wstring(text).rfind(L"movie.avi", 0), 0u);
    EXPECT_EQ(document.m_infoTextNesting, 0);
    EXPECT_EQ(document.GetItemInfoText(99, TRUE, TRUE), nullptr);
    // A large video is not opened for its tip unless all details are asked for.
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"large.avi", 12 * 1024 * 1024));
    // The new file enters the list only by a reload, which may also move entries, so the index is
    // looked up again.
    document.Reload();
    INT_PTR large = document.FindItemByName(L"large.avi", FALSE);
    ASSERT_GE(large, 0);
    text = document.GetItemInfoText(large, TRUE, FALSE);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, L"large.avi");
    // The tip above was nothing but the name. With the second argument FALSE not even that
    // remains, and the result is null rather than an empty text.
    EXPECT_EQ(document.GetItemInfoText(large, FALSE, FALSE), nullptr);

    struct Case {
        DWORD attributes;
        int slot;
    };
    // Cases with several attributes fix which one wins: system and reparse point over hidden,
    // encrypted and compressed over directory, hidden over read-only. Compressed entries have
    // slots of their own for hidden, read-only and folder.
    const Case cases[] = {
        {FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, kColorSlotSystemFile},
        {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN, kColorSlotReparsePoint},
        {FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_DIRECTORY, kColorSlotEncryptedDir},
        {FILE_ATTRIBUTE_ENCRYPTED, kColorSlotEncryptedFile},
        {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, kColorSlotCompressedHidden},
        {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_READONLY, kColorSlotCompressedReadOnly},
        {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_DIRECTORY, kColorSlotCompressedFolder},
        {FILE_ATTRIBUTE_COMPRESSED, kColorSlotCompressedFile},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, kColorSlotHiddenFile},
        {FILE_ATTRIBUTE_READONLY, kColorSlotReadOnlyFile},
        {FILE_ATTRIBUTE_DIRECTORY, kColorSlotDirectory},
        {FILE_ATTRIBUTE_ARCHIVE, kColorSlotArchiveFile},
    };
    ColorTable table{};
    // Gives each slot a different colour, so that an equal colour proves that the right slot was
    // used.
    for (int slot = 0; slot < kColorTableSlots; ++slot)
        table.colors[slot] = static_cast<COLORREF>(0x100 + slot);
    document.m_pColorTable = &table;
    for (const Case& c : cases) {
        Populate({MakeFound(L"x", c.attributes)});
        EXPECT_EQ(document.GetItemColor(0), table.colors[c.slot]) << std::hex << c.attributes;
    }
    // An index outside the list gets the colour of an ordinary file.
    EXPECT_EQ(document.GetItemColor(-1), table.colors[kColorSlotArchiveFile]);
    // The table is a local of this test, so the document must let go of it before the test ends.
    // Without a table the default colours apply.
    document.m_pColorTable = nullptr;
    EXPECT_EQ(document.GetItemColor(0), kDefaultEntryColors[kColorSlotArchiveFile]);
}

// The shown names and their rows (measured widths with size, date and time; fixed widths with
// the attributes) in each sort key and direction, one entry per sort.
std::vector<std::vector<std::wstring>> RowsOfEverySort(CKeltoDoc& document)
{
    // Four keys in two directions give eight lists, the first by name ascending. The document is
    // left sorted by size, descending.
    Mode measured;
    measured.kind = 2;
    measured.size = measured.date = measured.time = 1;
    Mode fixed;
    fixed.attributes = 1;
    std::vector<std::vector<std::wstring>> sorts;
    for (int key : {kSortName, kSortExtension, kSortTime, kSortSize})
        for (int direction : {0, 1}) {
            document.SortItems(key, direction, FALSE);
            std::vector<std::wstring> rows;
            for (INT_PTR i = 0; i < document.m_shownItems.GetSize(); ++i)
                rows.push_back(Row(document, i, measured, 1) + L"|" + Row(document, i, fixed, 1));
            sorts.push_back(rows);
        }
    return sorts;
}

// A re-read takes over what the entries of the same name knew (their sort keys): the order and
// the rows stay those of a first read, also with names changed, added and gone meanwhile.
TEST_F(RowTexts, AReReadShowsTheOrderAndRowsOfAFirstRead)
{
    AppTestFolder folder(L"mixedrows");
    const LPCWSTR files[] = {L"報告書_10.txt", L"報告書_9.txt", L"ほうこく.doc", L"ホウコク.DOC", L"ﾎｳｺｸ.log",
                             L"資料", L"data.tar.gz", L"Data2.TXT", L"data10.txt", L"README", L"ReadMe.md",
                             L"会議録 (1).xls", L"Ｚｅｎｋａｋｕ.csv"};
    // There are 13 files and 13 is prime, so i * 7 and i * 5 modulo 13 take each value from 0 to
    // 12 once. No two times or sizes tie: file 1 gets time step 7 and 500 bytes, file 2 step 1 and
    // 1000 bytes.
    for (int i = 0; i < static_cast<int>(std::size(files)); ++i) {
        // Sizes and times in another order than the names.
        const FILETIME time{static_cast<DWORD>(0x10000000u * ((i * 7) % 13)), 0x01D8A000u};
        ASSERT_TRUE(AppTestFolder::MakeFile(folder / files[i], static_cast<DWORD>((i * 5) % 13 * 100), &time));
    }
    folder.MakeFolders(L"フォルダ");
    folder.MakeFolders(L"folder.d");
    folder.MakeFolders(L"Zeta");
    ASSERT_TRUE(SetFileAttributesW((folder / L"README").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW((folder / L"ReadMe.md").c_str(), FILE_ATTRIBUTE_HIDDEN));
    CKeltoDoc& document = MakeDocument();
    ASSERT_TRUE(document.ChangeFolder(folder.c_str(), FALSE));
    const auto first = RowsOfEverySort(document);
    // The four entries besides the files are the three folders and the parent entry.
    ASSERT_EQ(first[0].size(), std::size(files) + 4);
    document.RereadFolder();
    EXPECT_EQ(RowsOfEverySort(document), first);

    // In the end only the case of the name has changed, so the row must show the new spelling and
    // not the one known from the first read.
    ASSERT_TRUE(MoveFileW((folder / L"Data2.TXT").c_str(), (folder / L"renaming").c_str()));
    ASSERT_TRUE(MoveFileW((folder / L"renaming").c_str(), (folder / L"data2.txt").c_str()));
    ASSERT_TRUE(DeleteFileW((folder / L"ほうこく.doc").c_str()));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"あたらしい.txt", 1));
    // Same name, other content: the file grows from 100 bytes (8 * 5 % 13 = 1) to 4000, above the
    // former largest of 1200. What is taken over by name must not bring the old size along.
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"data10.txt", 4000));
    document.RereadFolder();
    const auto reread = RowsOfEverySort(document);
    // A new document has no earlier entries to take anything from, so its rows are those of a true
    // first read.
    CKeltoDoc& fresh = MakeDocument();
    ASSERT_TRUE(fresh.ChangeFolder(folder.c_str(), FALSE));
    EXPECT_EQ(reread, RowsOfEverySort(fresh));
    // Makes sure that the changes above really altered the rows.
    EXPECT_NE(reread, first);
}

}  // namespace
