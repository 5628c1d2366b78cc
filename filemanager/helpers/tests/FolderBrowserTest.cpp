#include "FolderBrowser.h"

#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

BOOL CALLBACK FindEdit(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (_wcsicmp(name, L"Edit") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The text of the dialog's edit box once it reads expected, or what it reads after a while.
std::wstring WaitForEditText(HWND dialog, const std::wstring& expected)
{
    HWND edit = nullptr;
    std::wstring text;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000;) {
        if (!edit)
            EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
        if (edit) {
            wchar_t buffer[MAX_PATH] = {};
            GetWindowTextW(edit, buffer, MAX_PATH);
            text = buffer;
            if (text == expected)
                break;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
    return text;
}

class FolderBrowserTest : public ::testing::Test {
protected:
    shelltest::ComScope com;
    PathTestFolder folder{L"browse"};
};

TEST_F(FolderBrowserTest, TheDialogStartsAtTheGivenFolderAndGivesThePick)
{
    std::wstring start = folder.MakeFolders(L"\u958b\u59cb");
    std::wstring before = CurrentFolder();
    std::wstring shownAt;
    std::wstring edited;
    shelltest::DialogStep step(nullptr, [&](HWND dialog) {
        shownAt = CurrentFolder();
        // The dialog selects the start folder as it fills its tree; its edit box names the
        // selection once it is there.
        edited = WaitForEditText(dialog, L"\u958b\u59cb");
        SaveWindowPicture(dialog, L"folder-browser");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    CString chosen = start.c_str();
    EXPECT_TRUE(BrowseForFolder(nullptr, chosen, L"\u30d5\u30a9\u30eb\u30c0\u306e\u9078\u629e"));
    EXPECT_TRUE(step.Ran());
    EXPECT_EQ(edited, L"\u958b\u59cb");
    EXPECT_EQ(_wcsicmp(chosen, start.c_str()), 0) << shelltest::Narrow(chosen.str());
    // The start folder was current while the dialog ran, and the old one is current again.
    EXPECT_EQ(_wcsicmp(shownAt.c_str(), start.c_str()), 0) << shelltest::Narrow(shownAt);
    EXPECT_EQ(CurrentFolder(), before);
}

TEST_F(FolderBrowserTest, CancellingLeavesTheFolderAsItWas)
{
    std::wstring before = CurrentFolder();
    shelltest::DialogStep step(nullptr, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    CString chosen = folder.Path().c_str();
    EXPECT_FALSE(BrowseForFolder(nullptr, chosen, L"title"));
    EXPECT_TRUE(step.Ran());
    EXPECT_STREQ(chosen, folder.Path().c_str());
    EXPECT_EQ(CurrentFolder(), before);
}

}  // namespace
