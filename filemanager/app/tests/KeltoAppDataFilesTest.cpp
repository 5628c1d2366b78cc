/*
 * Checks where the application keeps its list files, how older files are carried over, and how it
 * remembers folders. The fixture points theTestApp at two folders under a temporary root, so real
 * files are written and read there. Older files have to be in place before the call that looks for
 * them, since the carrying over happens inside it. The application object is shared between tests,
 * so its paths and profile are cleared again after each one.
 */
#include "KeltoAppTestApp.h"

#include "Histories.h"

#include <gtest/gtest.h>

BOOL ConvertAnsiFileToUtf8(LPCWSTR target, HANDLE source);

namespace {

struct DataFiles : ::testing::Test {
    DataFiles() : root(L"data") {}
    void SetUp() override
    {
        theTestApp.ClearProfile();
        theTestApp.m_dataFolder = root / L"Local\\Vendrel\\Kelto2008";
        theTestApp.m_oldDataFolder = root / L"Roaming\\Vendrel\\Kelto2000";
        // CreateDirectoryW makes one level at a time, so the old path is built from the top down.
        // Nothing under Local is made here, which leaves that folder for the application to
        // create.
        CreateDirectoryW((root / L"Roaming").c_str(), nullptr);
        CreateDirectoryW((root / L"Roaming\\Vendrel").c_str(), nullptr);
        CreateDirectoryW(theTestApp.m_oldDataFolder.c_str(), nullptr);
    }
    void TearDown() override
    {
        theTestApp.m_dataFolder.clear();
        theTestApp.m_oldDataFolder.clear();
        theTestApp.ClearProfile();
    }
    std::wstring Data(LPCWSTR name) const { return theTestApp.m_dataFolder + L"\\" + name; }
    std::wstring Old(LPCWSTR name) const { return theTestApp.m_oldDataFolder + L"\\" + name; }
    TempFolder root;
};

TEST_F(DataFiles, PathCreatesTheFolderAndCarriesOverTheOlderFile)
{
    // Both older names are present, and the one with W wins: its bytes arrive as they are, UTF-8
    // mark included, and Kelto2k.RUN is passed over.
    ASSERT_TRUE(WriteBytes(Old(L"Kelto2kW.RUN"), "\xEF\xBB\xBFtxt,notepad\r\n"));
    ASSERT_TRUE(WriteBytes(Old(L"Kelto2k.RUN"), "ignored"));
    CString path = theTestApp.GetDataFilePath(L".RUN");
    EXPECT_STREQ(path, Data(L"Kelto2kW.RUN").c_str());
    EXPECT_EQ(ReadBytes(Data(L"Kelto2kW.RUN")), "\xEF\xBB\xBFtxt,notepad\r\n");  // copied unchanged

    // A list that exists is never replaced by the older one.
    WriteBytes(Data(L"Kelto2kW.RUN"), "mine");
    theTestApp.GetDataFilePath(L".RUN");
    EXPECT_EQ(ReadBytes(Data(L"Kelto2kW.RUN")), "mine");

    // Without any older file the name is still given and nothing is made.
    EXPECT_STREQ(theTestApp.GetDataFilePath(L".JMP"), Data(L"Kelto2kW.JMP").c_str());
    EXPECT_FALSE(FileExists(Data(L"Kelto2kW.JMP")));
}

TEST_F(DataFiles, OldestAnsiListsBecomeUtf8WithLongLinesAndDoubleBytesIntact)
{
    std::string longLine(600, 'a');
    // "フォルダ" in code page 932, then a long line; CR LF line ends.
    std::string ansi = "\x83\x74\x83\x48\x83\x8B\x83\x5F\r\n" + longLine + "\r\n";
    // Only the name without W exists, so this file is converted and not copied. Three of the four
    // characters have a second byte in the ASCII range (\x74, \x48, \x5F), so splitting a pair
    // would leave stray ASCII characters in the line.
    ASSERT_TRUE(WriteBytes(Old(L"Kelto2k.MCR"), ansi));
    theTestApp.GetDataFilePath(L".MCR");
    std::vector<std::wstring> lines;
    ASSERT_TRUE(ReadListFileLines(Data(L"Kelto2kW.MCR").c_str(), lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"\u30d5\u30a9\u30eb\u30c0");
    EXPECT_EQ(lines[1], std::wstring(600, L'a'));
    // The lines read back do not show the mark at the start or the line end at the close, so the
    // raw bytes are checked too.
    std::string utf8 = ReadBytes(Data(L"Kelto2kW.MCR"));
    EXPECT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(utf8.substr(utf8.size() - 2), "\r\n");
}

TEST_F(DataFiles, FirstRunSetUpMigratesOnceAndMarksIt)
{
    // The literal is split because a hex escape takes in every hex digit after it: without the
    // gap, \xBF and the C of the path would be read as one number.
    WriteBytes(Old(L"Kelto2kW.HIP"), "\xEF\xBB\xBF" "C:\\one\r\n");
    WriteBytes(Old(L"Kelto2kW.HIU"), "\xEF\xBB\xBF" "u\r\n");
    WriteBytes(Old(L"Kelto2kW.FND"), "not in the first-run set");
    theTestApp.SetUpUserDataFolder();
    EXPECT_TRUE(FileExists(Data(L"Kelto2kW.HIP")));
    EXPECT_TRUE(FileExists(Data(L"Kelto2kW.HIU")));
    EXPECT_FALSE(FileExists(Data(L"Kelto2kW.FND")));
    EXPECT_EQ(theTestApp.GetProfileInt(L"Parameter", L"UsersFolder", 0), 1u);

    // The older file is still there, so only the mark in the profile can keep it from being copied
    // a second time.
    DeleteFileW(Data(L"Kelto2kW.HIU").c_str());
    theTestApp.SetUpUserDataFolder();  // marked: nothing happens again
    EXPECT_FALSE(FileExists(Data(L"Kelto2kW.HIU")));
}

TEST_F(DataFiles, FolderHistoryNormalFormsLimitAndDuplicates)
{
    std::vector<std::wstring> lines{L"D:\\Work", L"D:\\work\\", L"C:", L"C:\\", L"\\\\server\\share", L"", L"D:\\Work"};
    for (int i = 0; i < 80; ++i)
        lines.push_back(L"E:\\f" + std::to_wstring(i));
    CString file = theTestApp.GetHistoryFilePath();
    EXPECT_STREQ(file, Data(L"Kelto2kW.HIP").c_str());
    ASSERT_TRUE(WriteListFileLines(file, lines));

    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 200), CWnd::FromHandle(parent), 1));
    theTestApp.LoadPathHistory(&combo);
    // The empty line and the second D:\Work are dropped, while D:\Work and D:\work both stay, as
    // case counts when loading. That leaves five paths, and 46 of the eighty E: folders fill the
    // list up to its limit of 51.
    ASSERT_EQ(combo.GetCount(), 51);
    CString text;
    const wchar_t* expected[] = {L"D:\\Work", L"D:\\work", L"C:", L"C:\\", L"\\\\server\\share\\", L"E:\\f0"};
    for (int i = 0; i < 6; ++i) {
        combo.GetLBText(i, text);
        EXPECT_STREQ(text, expected[i]) << i;
    }

    // Adding drops every spelling of the path, keeps all the others, no limit.
    theTestApp.AddPathHistory(L"d:\\work\\");
    std::vector<std::wstring> after;
    ASSERT_TRUE(ReadListFileLines(file, after));
    ASSERT_EQ(after.size(), 1u + 3u + 80u);
    EXPECT_EQ(after[0], L"d:\\work");
    EXPECT_EQ(after[1], L"C:");
    EXPECT_EQ(after[3], L"\\\\server\\share\\");

    // Saving: the chosen path first, then the list without it.
    theTestApp.SavePathHistory(L"C:\\", &combo);
    ASSERT_TRUE(ReadListFileLines(file, after));
    ASSERT_EQ(after.size(), 51u);
    EXPECT_EQ(after[0], L"C:\\");
    EXPECT_EQ(after[1], L"D:\\Work");
    EXPECT_EQ(after[3], L"C:");
    combo.DestroyWindow();
    DestroyWindow(parent);
}

TEST(KeltoAppDrives, LastFolderOfADriveIsItsRootUntilRemembered)
{
    CStringArray folders;
    // Drives are numbered 0 to 25, but slot 26 exists too, so the null expected for 26 below does
    // not come from running past the array.
    folders.SetSize(27);
    theTestApp.m_driveFolders = &folders;
    DWORD drives = GetLogicalDrives();
    ASSERT_TRUE(drives & 4);  // C:
    EXPECT_STREQ(theTestApp.GetDriveLastFolder(2), L"C:\\");
    EXPECT_STREQ(folders[2], L"C:\\");
    folders[2] = L"C:\\windows";
    EXPECT_STREQ(theTestApp.GetDriveLastFolder(2), L"C:\\windows");
    // Only the first unused letter is tried; it must give null and leave its slot empty. With all
    // 26 letters in use the loop checks nothing.
    for (int drive = 0; drive < 26; ++drive)
        if (!(drives & (1u << drive))) {
            EXPECT_EQ(theTestApp.GetDriveLastFolder(drive), nullptr);
            EXPECT_TRUE(folders[drive].IsEmpty());
            break;
        }
    EXPECT_EQ(theTestApp.GetDriveLastFolder(26), nullptr);
    // The array is local to this test, so the pointer must be cleared before it goes. Without an
    // array the root of the drive is still given.
    theTestApp.m_driveFolders = nullptr;
    EXPECT_STREQ(theTestApp.GetDriveLastFolder(2), L"C:\\");  // before the document exists
}

}  // namespace
