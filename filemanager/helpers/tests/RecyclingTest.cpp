/*
 * Checks deletion through the recycle bin: one file, a file too large for the bin, and several
 * paths in one shell operation. CMessageBoxAnswers stands in for the user, giving prepared answers
 * and recording which boxes appeared. That a file has left its folder does not tell whether it was
 * recycled or deleted for good, so under Wine the tests also look into the trash folder. Names
 * differ from run to run to keep that look reliable.
 */
#include "Recycling.h"

#include "FreeSpace.h"
#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using shelltest::Exists;

// Compared as a whole with the text of the box, line break included.
const wchar_t kNoRoom[] =
    L"\u3054\u307f\u7bb1\u3078\u79fb\u52d5\u3059\u308b\u305f\u3081\u306e\u5341\u5206\u306a\u7a7a\u304d\u5bb9\u91cf"
    L"\u304c\u3042\u308a\u307e\u305b\u3093\u3002\n\u5143\u30d5\u30a1\u30a4\u30eb\u3092\u524a\u9664\u3057\u307e\u3059"
    L"\u304b\uff1f";

// Wine's recycle bin: the host's trash below XDG_DATA_HOME. Empty when there is none to look at.
std::wstring TrashFiles()
{
    wchar_t data[MAX_PATH] = {};
    if (!shelltest::IsWine() || !GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH) || !data[0])
        return {};
    std::wstring path = std::wstring(L"Z:") + data + L"/Trash/files";
    for (wchar_t& ch : path) {
        if (ch == L'/')
            ch = L'\\';
    }
    return path;
}

bool InTrash(const std::wstring& name)
{
    std::wstring trash = TrashFiles();
    // Also false when there is no trash to look at. Expecting true therefore needs a check of
    // TrashFiles first, while expecting false then passes without proving anything.
    return !trash.empty() && Exists(trash + L"\\" + name);
}

// A name of this run only, so that the trash holds no older file of that name.
std::wstring UniqueName(LPCWSTR stem)
{
    return std::wstring(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) +
           L".txt";
}

class RecyclingTest : public ::testing::Test {
protected:
    // Declared before the folder, so COM is ready first and is released last.
    shelltest::ComScope com;
    PathTestFolder folder{L"recycle"};
};

TEST_F(RecyclingTest, AFileGoesIntoTheRecycleBinWithoutAQuestion)
{
    std::wstring name = UniqueName(L"\u3054\u307f");
    std::wstring file = folder / name;
    ASSERT_TRUE(PathTestFolder::MakeFile(file));
    // No answers are prepared, as a box would already be a failure; the count below must stay 0.
    CMessageBoxAnswers answers;
    EXPECT_TRUE(RecycleFile(file.c_str()));
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(answers.GetCount(), 0u);
    if (!TrashFiles().empty()) {
        EXPECT_TRUE(InTrash(name)) << shelltest::Narrow(TrashFiles());
    }

    // A relative name is recycled too, not deleted for good.
    std::wstring relative = UniqueName(L"relative");
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / relative));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // The current folder belongs to the whole process, so it is put back before any expectation is
    // checked. The test folder could also not be removed while it is current.
    SetCurrentDirectoryW(folder.Path().c_str());
    BOOL recycled = RecycleFile(relative.c_str());
    SetCurrentDirectoryW(before);
    EXPECT_TRUE(recycled);
    EXPECT_FALSE(Exists(folder / relative));
    if (!TrashFiles().empty()) {
        EXPECT_TRUE(InTrash(relative));
    }
}

TEST_F(RecyclingTest, AFileLargerThanTheFreeSpaceIsOfferedForDeletion)
{
    std::wstring name = UniqueName(L"huge");
    std::wstring file = folder / name;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // A sparse file that claims more than the volume has free.
    DWORD bytes = 0;
    // Without this, growing the file would need real space and fail. The result is not looked at,
    // since a failure shows in the growing below.
    DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &bytes, nullptr);
    LARGE_INTEGER size;
    // 1 GiB above the free space, so that small changes on the volume meanwhile do not make the
    // file fit.
    size.QuadPart = static_cast<LONGLONG>(GetFreeSpace(folder.Path().c_str()) + (1ull << 30));
    bool grown = SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    // Opened without sharing, so it must be closed before another call can delete the file.
    CloseHandle(handle);
    if (!grown)
        GTEST_SKIP() << "the volume makes no file larger than its free space";

    {
        // The block ends these answers before the next set is prepared. On No the file must still
        // be there.
        CMessageBoxAnswers answers({IDNO});
        EXPECT_FALSE(RecycleFile(file.c_str()));
        // The caller tells the user's No from a failure by it.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
        auto shown = answers.GetShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_STREQ(shown[0].text, kNoRoom);
        EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_TRUE(Exists(file));
    }
    CMessageBoxAnswers answers({IDYES});
    EXPECT_TRUE(RecycleFile(file.c_str()));
    EXPECT_FALSE(Exists(file));
    // Yes deletes for good, so the file must not turn up in the trash either.
    EXPECT_FALSE(InTrash(name));

    // A file that cannot be read is asked about too.
    CMessageBoxAnswers missing({IDNO});
    EXPECT_FALSE(RecycleFile((folder / L"missing.txt").c_str()));
    EXPECT_EQ(missing.GetCount(), 1u);
}

TEST_F(RecyclingTest, SeveralPathsGoInOneOperation)
{
    CStringArray paths;
    std::vector<std::wstring> names = {UniqueName(L"one"), UniqueName(L"two")};
    for (const auto& name : names) {
        ASSERT_TRUE(PathTestFolder::MakeFile(folder / name));
        paths.Add((folder / name).c_str());
    }
    std::wstring sub = folder.MakeFolders(L"sub-" + std::to_wstring(GetTickCount()));
    ASSERT_TRUE(PathTestFolder::MakeFile(sub + L"\\inner.txt"));
    paths.Add(sub.c_str());

    // Each path ends with a null and the list with one more, hence two at the end. The first path
    // starts at once, without anything before it.
    std::wstring list = MakeShellPathList(paths);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 1], L'\0');
    EXPECT_EQ(list[list.size() - 2], L'\0');
    EXPECT_EQ(list.compare(0, (folder / names[0]).size(), folder / names[0]), 0);

    // Two files and a folder with content go in one call, with FOF_ALLOWUNDO choosing the bin.
    EXPECT_TRUE(ShellDeletePaths(nullptr, paths, nullptr, FO_DELETE, FOF_ALLOWUNDO | FOF_NOCONFIRMATION));
    for (const auto& name : names) {
        EXPECT_FALSE(Exists(folder / name));
        if (!TrashFiles().empty()) {
            EXPECT_TRUE(InTrash(name));
        }
    }
    EXPECT_FALSE(Exists(sub));

    // For good.
    std::wstring gone = UniqueName(L"gone");
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / gone));
    CStringArray one;
    one.Add((folder / gone).c_str());
    // The same call without FOF_ALLOWUNDO bypasses the bin.
    EXPECT_TRUE(ShellDeletePaths(nullptr, one, nullptr, FO_DELETE, FOF_NOCONFIRMATION));
    EXPECT_FALSE(Exists(folder / gone));
    EXPECT_FALSE(InTrash(gone));

    CStringArray none;
    // An empty list counts as a failure, not as a deletion with nothing to do.
    EXPECT_FALSE(ShellDeletePaths(nullptr, none, nullptr, FO_DELETE, FOF_NOCONFIRMATION));
}

}  // namespace
