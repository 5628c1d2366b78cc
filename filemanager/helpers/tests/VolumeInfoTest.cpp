/*
 * Runs the volume helpers against real folders, the real system drive and a drive letter that is
 * not in use. Expected values that depend on the machine are worked out at run time, so no test
 * relies on a fixed drive or file system. Tests that count message boxes keep a CMessageBoxAnswers
 * object alive around the calls and read the count from it afterwards.
 */
#include "VolumeInfo.h"

#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A drive letter that this machine does not have, as "Q:\".
std::wstring MissingDrive()
{
    DWORD drives = GetLogicalDrives();
    // The search starts at Q and wraps round: 16 to 25 give Q to Z, then 26 to 41 give A to P.
    // With all 26 letters in use the result is empty, which a caller has to check.
    for (int drive = 16; drive < 42; ++drive) {
        int letter = drive % 26;
        if (!(drives & (1u << letter)))
            return std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\";
    }
    return {};
}

std::wstring SystemRoot()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // Three characters are the drive root, so "C:\Windows" becomes "C:\".
    return std::wstring(windows, 3);
}

TEST(VolumeInfoTest, FoldersFilesAndMissingPathsAreTold)
{
    PathTestFolder folder(L"access");
    std::wstring file = folder / L"\u6587\u66f8.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(file));
    std::wstring slashed = folder.Path();
    for (wchar_t& ch : slashed) {
        if (ch == L'\\')
            ch = L'/';
    }
    // Past 260 characters, where only the long forms reach.
    std::wstring deep = folder.Path();
    // Each round adds 10 characters, so the path ends up between 301 and 310 long.
    while (deep.size() <= 300)
        deep += L"\\\u6df1\u3044\u968e\u5c64\u306e\u30d5\u30a9\u30eb\u30c0";
    ASSERT_TRUE(ktest::MakeFolders(deep));
    ASSERT_TRUE(PathTestFolder::MakeFile(deep + L"\\deep.txt"));
    struct Case {
        std::wstring path;
        int expected;
    };
    // 1 stands for a folder, -1 for a file even with a backslash after it, and 0 for a path that
    // is missing or empty.
    const Case cases[] = {
        {deep, 1},
        {deep + L"\\deep.txt", -1},
        {deep + L"\\deep.txt\\", -1},
        {deep + L"\\missing", 0},
        {folder.Path(), 1},
        {folder.Path() + L"\\", 1},
        {slashed, 1},
        {file, -1},
        {file + L"\\", -1},
        {folder / L"missing", 0},
        {SystemRoot(), 1},
        {L"", 0},
    };
    CMessageBoxAnswers answers;
    for (const auto& c : cases)
        EXPECT_EQ(IsFolderAccessible(c.path.c_str(), TRUE), c.expected) << shelltest::Narrow(c.path);
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST(VolumeInfoTest, AMissingDriveIsRefusedWithoutABox)
{
    std::wstring missing = MissingDrive();
    ASSERT_FALSE(missing.empty());
    CMessageBoxAnswers answers;
    EXPECT_EQ(IsFolderAccessible(missing.c_str(), TRUE), 0);
    EXPECT_EQ(IsFolderAccessible((missing + L"dir").c_str(), TRUE), 0);
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST(VolumeInfoTest, AVolumeThatDoesNotAnswerIsOfferedForRetry)
{
    EXPECT_TRUE(CheckVolumeReady(SystemRoot().c_str(), TRUE));
    PathTestFolder folder(L"ready");
    EXPECT_TRUE(CheckVolumeReady(folder.Path().c_str(), FALSE));

    std::wstring missing = MissingDrive();
    {
        CMessageBoxAnswers answers;
        EXPECT_FALSE(CheckVolumeReady(missing.c_str(), FALSE));
        EXPECT_EQ(answers.GetCount(), 0u);
    }
    // Retry must lead to a second check and so a second box, which Cancel ends with FALSE; hence
    // two boxes are expected.
    CMessageBoxAnswers answers({IDRETRY, IDCANCEL});
    EXPECT_FALSE(CheckVolumeReady((missing + L"dir").c_str(), TRUE));
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].text.IsEmpty());
    // The second button is Cancel, so pressing Enter at once does not retry.
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2));
}

TEST(VolumeInfoTest, TheFileSystemIsReadAtTheRootOrTheMountPoint)
{
    PathTestFolder folder(L"ntfs");
    wchar_t fileSystem[MAX_PATH] = {};
    std::wstring root = folder.Path().substr(0, 3);
    ASSERT_TRUE(GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH));
    // The expected answer comes from Windows itself, so the test also holds where the temporary
    // folder is not on NTFS.
    BOOL ntfs = _wcsicmp(fileSystem, L"NTFS") == 0;
    EXPECT_EQ(IsNtfsVolume(folder.Path().c_str()), ntfs);
    EXPECT_EQ(IsNtfsVolumeOfPath(folder.Path().c_str()), ntfs);
    // None of these subfolders exist, so the answer has to come from a part of the path that does.
    EXPECT_EQ(IsNtfsVolumeOfPath((folder / L"not\\yet\\made").c_str()), ntfs);
    EXPECT_FALSE(IsNtfsVolume(MissingDrive().c_str()));
    EXPECT_FALSE(IsNtfsVolumeOfPath(L""));
}

}  // namespace
