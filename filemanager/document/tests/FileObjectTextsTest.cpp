/*
 * Checks the texts an entry produces for the columns of a list: sizes, attributes, dates, names,
 * sort extensions and types. Most tests build an entry from MakeFound and compare the filled
 * buffer with a literal, so padding and cut-off characters count as much as the digits. Some then
 * set fields of the entry directly to reach states that find data alone can't give.
 */
#include "FileObject.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FileObjectTexts, ShortSizesSwitchUnitsAtTheirBounds)
{
    // Below 1,000,000 the digits are printed in full, then come KB and MB, cut and not rounded:
    // 1,000,000 / 1024 is 976.56 and gives 976KB, 10,000,000 / 1,048,576 is 9.536 and gives
    // 9.53MB. Small MB values keep two decimals, 100MB has none. The largest value would need 20
    // characters and a terminator, so its last B is lost.
    const std::pair<ULONGLONG, LPCWSTR> cases[] = {
        {0, L"0"},
        {999999, L"999,999"},
        {1000000, L"976KB"},
        {1000448, L"977KB"},
        {1048576, L"1,024KB"},
        {1572864, L"1.50MB"},
        {10000000, L"9.53MB"},
        {104857600, L"100MB"},
        {12345678901ull, L"11,773MB"},
        {~0ull, L"17,592,186,044,415M"},  // cut to the 20-unit buffer
    };
    for (const auto& [size, text] : cases) {
        wchar_t buffer[kShortSizeChars];
        EXPECT_STREQ(FormatShortSize(size, buffer), text) << size;
    }
}

TEST(FileObjectTexts, SizeColumnPrintsFullOrShortSizesByWidth)
{
    struct Case {
        ULONGLONG size;
        BOOL narrow;
        int width;
        LPCWSTR text;
    };
    // The full digits are used while they fit, otherwise the short form, padded on the left. At
    // width 14, 12,345,678,901 fits exactly, while 123,456,789,012 needs 15 characters and becomes
    // 117,737MB. The narrow column comes out at ten characters for widths 0 and 9. Width 0 without
    // the narrow flag prints the full digits and cuts them after 14 characters.
    const Case cases[] = {
        {1000000, TRUE, 0, L" 1,000,000"},
        {10000000, TRUE, 0, L"    9.53MB"},
        {104857600, TRUE, 0, L"     100MB"},
        {12345678901ull, FALSE, 14, L"12,345,678,901"},
        {12345678901ull, TRUE, 9, L"  11,773MB"},
        {123456789012ull, FALSE, 14, L"     117,737MB"},
        {123456789012ull, FALSE, 0, L"123,456,789,01"},
        {42, FALSE, 20, L"                  42"},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW found = MakeFound(L"f.bin", FILE_ATTRIBUTE_ARCHIVE, c.size);
        CFileObject item(0, &found, nullptr, nullptr, nullptr);
        wchar_t buffer[32];
        // The return value is the number of characters without the terminator, padding included.
        int written = item.FormatSize(buffer, c.narrow, c.width);
        EXPECT_STREQ(buffer, c.text) << c.size << " " << c.width;
        EXPECT_EQ(written, lstrlenW(c.text));
    }
}

TEST(FileObjectTexts, FoldersShowTheFolderMarkUntilTheirSizeIsKnown)
{
    WIN32_FIND_DATAW found = MakeFound(L"dir", FILE_ATTRIBUTE_DIRECTORY, 999);
    CFileObject folder(0, &found, nullptr, nullptr, nullptr);
    wchar_t buffer[32];
    folder.FormatSize(buffer, FALSE, 14);
    EXPECT_STREQ(buffer, L"       < DIR >");
    // An override of 0 means that the size isn't known; another value replaces the folder mark by
    // a number.
    folder.m_sizeOverride = 2048;
    folder.FormatSize(buffer, FALSE, 14);
    EXPECT_STREQ(buffer, L"         2,048");

    // The mark is a global, so it is put back below for the tests that follow. The check in
    // between is an EXPECT, which doesn't leave the test and so can't skip that.
    CString saved = g_folderMark;
    g_folderMark = L"<FOLDER>";
    folder.m_sizeOverride = 0;
    folder.FormatSize(buffer, TRUE, 0);
    EXPECT_STREQ(buffer, L"  <FOLDER>");
    g_folderMark = saved;

    char ansi[32];
    WIN32_FIND_DATAW file = MakeFound(L"f", FILE_ATTRIBUTE_ARCHIVE, 1234567);
    CFileObject item(0, &file, nullptr, nullptr, nullptr);
    // The ANSI form has the 14-character layout: five spaces and the nine characters of
    // "1,234,567".
    EXPECT_EQ(item.GetSizeTextAnsi(ansi), 14);
    EXPECT_STREQ(ansi, "     1,234,567");
}

TEST(FileObjectTexts, AttributeLettersInBothStyles)
{
    struct Case {
        DWORD attributes;
        LPCWSTR spaced;
        LPCWSTR columns;
    };
    // The spaced style has five places in the order R H S A D with "_" for a missing one, and
    // shows neither compression nor encryption. The column style has six fixed places, R H S, then
    // C or E, then D and A. When both C and E apply, C takes the place.
    const Case cases[] = {
        {0, L"_ _ _ _ _", L"      "},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, L"R _ _ A _", L"R    A"},
        {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY, L"_ H S _ D", L" HS D "},
        {FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED, L"_ _ _ _ _", L"   C  "},
        {FILE_ATTRIBUTE_ENCRYPTED | FILE_ATTRIBUTE_ARCHIVE, L"_ _ _ A _", L"   E A"},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAW found = MakeFound(L"x", c.attributes);
        CFileObject item(0, &found, nullptr, nullptr, nullptr);
        wchar_t buffer[16];
        EXPECT_STREQ(item.GetAttributeText(buffer, 16, 1), c.spaced);
        EXPECT_STREQ(item.GetAttributeText(buffer, 16, 0), c.columns);
    }
}

TEST(FileObjectTexts, DatesAndTimesAreLocalOfTheChosenKind)
{
    // The wanted local time is converted to UTC for the find data, so the expected texts hold in
    // whatever time zone the test runs.
    SYSTEMTIME local{2021, 3, 0, 4, 5, 6, 7, 0};
    FILETIME localTime, utc;
    ASSERT_TRUE(SystemTimeToFileTime(&local, &localTime));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
    WIN32_FIND_DATAW found = MakeFound(L"t.txt");
    found.ftLastWriteTime = utc;
    // Kind 1 has to read the last write time; the creation time is left far off so that a mix-up
    // would show. Kind 2 below reads the last access time.
    found.ftCreationTime = FILETIME{};  // 1601
    CFileObject item(0, &found, nullptr, nullptr, nullptr);

    // The sizes are exact: ten characters for the date and eight for the time, each with its
    // terminator.
    wchar_t date[11], time[9];
    EXPECT_STREQ(item.GetDateText(date, 1), L"2021/03/04");
    EXPECT_STREQ(item.GetTimeText(time, 1), L"05:06:07");
    char ansiDate[11], ansiTime[9];
    EXPECT_STREQ(item.GetDateTextAnsi(ansiDate), "2021/03/04");
    EXPECT_STREQ(item.GetTimeTextAnsi(ansiTime), "05:06:07");

    // A time that cannot be converted gives the zero date and leaves the time as it stood.
    item.m_findData.ftLastAccessTime = FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_STREQ(item.GetDateText(date, 2), L"0000/00/00");
    EXPECT_STREQ(item.GetTimeText(time, 2), L"05:06:07");

    // For a shell item the dashes come out although the find data still holds a valid write time.
    item.m_isShellItem = TRUE;
    EXPECT_STREQ(item.GetDateTextAnsi(ansiDate), "----/--/--");
    EXPECT_STREQ(item.GetTimeTextAnsi(ansiTime), "--:--:--");
}

TEST(FileObjectTexts, FoldedNamesAreCachedAndSwitchCase)
{
    WIN32_FIND_DATAW found = MakeFound(L"MiXed.Txt");
    CFileObject item(0, &found, nullptr, nullptr, nullptr);
    // m_foldState tells which case the cached name holds: 0 for none yet, 1 for upper, 2 for
    // lower. Asking for the other case folds the name again, and GetName keeps the original
    // spelling throughout.
    EXPECT_EQ(item.m_foldState, 0);
    EXPECT_STREQ(item.GetUpperName(), L"MIXED.TXT");
    EXPECT_EQ(item.m_foldState, 1);
    LPCWSTR cached = item.GetUpperName();
    // The pointers are compared, not the texts: a second request for the same case must return the
    // cached buffer.
    EXPECT_EQ(cached, item.GetUpperName());
    EXPECT_STREQ(item.GetLowerName(), L"mixed.txt");
    EXPECT_EQ(item.m_foldState, 2);
    EXPECT_STREQ(item.GetUpperName(), L"MIXED.TXT");
    EXPECT_STREQ(item.GetName(), L"MiXed.Txt");
}

TEST(FileObjectTexts, SortExtensionOfFoldersDependsOnTheFlag)
{
    WIN32_FIND_DATAW found = MakeFound(L"archive.old", FILE_ATTRIBUTE_DIRECTORY);
    CFileObject folder(0, &found, nullptr, nullptr, nullptr);
    // FALSE gives a folder an empty sort extension, TRUE gives null; in neither case does ".old"
    // count as one.
    EXPECT_STREQ(folder.GetSortExtension(FALSE), L"");
    EXPECT_EQ(folder.GetSortExtension(TRUE), nullptr);
    found = MakeFound(L"photo.jpeg");
    CFileObject file(0, &found, nullptr, nullptr, nullptr);
    EXPECT_STREQ(file.GetSortExtension(TRUE), L".jpeg");
}

TEST(FileObjectTexts, AnsiNamesUseTheThreadCodePage)
{
    WIN32_FIND_DATAW found = MakeFound(L"日本語.txt");
    CFileObject item(0, &found, nullptr, nullptr, nullptr);
    char expected[kAnsiNameBytes];
    // The expected bytes are made with the same code page, so the test holds on any system. The
    // count includes the terminator because the length passed is -1, hence bytes - 1 below.
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, L"日本語.txt", -1, expected, kAnsiNameBytes, nullptr, nullptr);
    char buffer[kAnsiNameBytes];
    EXPECT_EQ(item.GetNameAnsi(buffer), bytes - 1);
    EXPECT_STREQ(buffer, expected);
    EXPECT_STREQ(item.GetNameAnsiString(), expected);
    // In code page 932 the three Japanese characters take two bytes each and ".txt" four, which
    // makes 10.
    if (GetACP() == 932) {
        EXPECT_EQ(bytes - 1, 10);
    }
}

TEST(FileObjectTexts, TypeTextsOfShellItemsByDriveType)
{
    // The entry is built empty and its fields are set by hand, each step adding one that changes
    // the answer: no folder attribute gives nothing, the attribute alone the system folder text, a
    // drive type its own text. A type text that is already set beats them all.
    CFileObject item(0, nullptr, nullptr, nullptr, nullptr);
    item.m_isShellItem = TRUE;
    CString text;
    EXPECT_STREQ(item.GetTypeText(text), L"");
    item.m_shellAttributes = SFGAO_FOLDER;
    EXPECT_STREQ(item.GetTypeText(text), kSystemFolderType);
    const std::pair<UINT, LPCWSTR> cases[] = {
        {DRIVE_REMOVABLE, L"ﾘﾑｰﾊﾞﾌﾞﾙ ﾃﾞｨｽｸ"}, {DRIVE_REMOTE, L"ﾈｯﾄﾜｰｸ接続"}, {DRIVE_CDROM, L"CD-ROM"},
        {DRIVE_RAMDISK, L"RAMﾃﾞｨｽｸ"},       {DRIVE_NO_ROOT_DIR, L""},
    };
    for (const auto& [type, expected] : cases) {
        item.m_driveType = type;
        EXPECT_STREQ(item.GetTypeText(text), expected) << type;
    }
    // For a removable drive the display name is looked at too: one that names a 3.5 inch floppy
    // gives the floppy text instead of the general one.
    item.m_driveType = DRIVE_REMOVABLE;
    item.m_displayName = L"3.5 インチ FD (A:)";
    EXPECT_STREQ(item.GetTypeText(text), L"3.5 ｲﾝﾁ ﾌﾛｯﾋﾟｰﾃﾞｨｽｸ");
    item.m_typeText = kFileFolderType;
    EXPECT_STREQ(item.GetTypeText(text), kFileFolderType);

    // Disk entries have none.
    WIN32_FIND_DATAW found = MakeFound(L"a.txt");
    CFileObject disk(0, &found, nullptr, nullptr, nullptr);
    // The drive type is ignored here because the entry isn't a shell item.
    disk.m_driveType = DRIVE_CDROM;
    EXPECT_STREQ(disk.GetTypeText(text), L"");
}

}  // namespace
