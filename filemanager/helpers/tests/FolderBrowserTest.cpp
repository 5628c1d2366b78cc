#include "FolderBrowser.h"

#include "MessagePump.h"
#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using shelltest::CurrentFolder;

BOOL CALLBACK FindEdit(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (_wcsicmp(name, L"Edit") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Waits until the dialog's edit box reads expected, pumping; a failure tells what it read.
::testing::AssertionResult EditReads(HWND dialog, const std::wstring& expected)
{
    HWND edit = nullptr;
    std::wstring text;
    auto reads = [&] {
        if (!edit)
            EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
        text = edit ? ktest::WindowText(edit) : L"";
        return text == expected;
    };
    if (ktest::PumpUntil(reads, ktest::kReadyTimeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "timed out after " << ktest::kReadyTimeoutMs
                                         << " ms waiting for the edit box to read \"" << shelltest::Narrow(expected)
                                         << "\"; it reads \"" << shelltest::Narrow(text) << "\"";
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
    shelltest::DialogStep step(nullptr, [&](HWND dialog) {
        shownAt = CurrentFolder();
        // The dialog selects the start folder as it fills its tree; its edit box names the
        // selection once it is there.
        EXPECT_TRUE(EditReads(dialog, L"\u958b\u59cb"));
        SaveWindowPicture(dialog, L"folder-browser");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    CString chosen = start.c_str();
    EXPECT_TRUE(BrowseForFolder(nullptr, chosen, L"\u30d5\u30a9\u30eb\u30c0\u306e\u9078\u629e"));
    EXPECT_TRUE(step.Ran());
    EXPECT_EQ(_wcsicmp(chosen, start.c_str()), 0) << shelltest::Narrow(chosen.str());
    // The start folder was current while the dialog ran, and the old one is current again.
    EXPECT_EQ(_wcsicmp(shownAt.c_str(), start.c_str()), 0) << shelltest::Narrow(shownAt);
    EXPECT_EQ(CurrentFolder(), before);
}

// A start folder past MAX_PATH where the volume has no short names cannot be made current:
// the dialog starts at it, or where the shell takes no path that long at the nearest folder
// above, never at the process's current folder; the pick is that folder's whole path.
TEST_F(FolderBrowserTest, ADeepStartFolderWithoutShortNamesIsSelectedByItsPath)
{
    std::wstring relative;
    for (wchar_t level = L'a'; level < L'e'; ++level)
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(70, level);
    std::wstring start = folder.MakeFolders(relative + L"\\\u6df1\u3044\u958b\u59cb");
    ASSERT_GT(start.size(), static_cast<size_t>(MAX_PATH));
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    std::wstring shown;
    shelltest::DialogStep step(nullptr, [&](HWND dialog) {
        // Filled once the selection is there: the start folder or a level of it.
        HWND edit = nullptr;
        ktest::PumpUntil(
            [&] {
                if (!edit)
                    EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&edit));
                shown = edit ? ktest::WindowText(edit) : L"";
                return !shown.empty() && start.find(L"\\" + shown) != std::wstring::npos;
            },
            ktest::kReadyTimeoutMs);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    CString chosen = start.c_str();
    const BOOL picked = BrowseForFolder(nullptr, chosen, L"title");
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    EXPECT_TRUE(picked);
    EXPECT_TRUE(step.Ran());
    const std::wstring pick = chosen.str();
    EXPECT_GT(pick.size(), folder.Path().size()) << shelltest::Narrow(pick);
    EXPECT_EQ(start.rfind(pick, 0), 0u) << shelltest::Narrow(pick);
    EXPECT_EQ(pick.substr(pick.rfind(L'\\') + 1), shown);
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
