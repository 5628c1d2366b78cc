/*
 * Checks how the rename prompt treats names, folders and its three ways out. The callbacks run
 * while PromptRename() has not yet returned, so they talk to the open dialog by messages and leave
 * their findings in local variables. A refused name keeps the same dialog open, which lets one
 * prompt go through several attempts.
 */
#include "DialogWatcher.h"
#include "LhaPrompts.h"
#include "Readiness.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {

// Sends to a window of the dialog's thread; a failure names the message the thread never
// took.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, ktest::kReadyTimeoutMs, &result))
        ADD_FAILURE() << "timed out waiting for the dialog to take message " << message;
    return static_cast<LRESULT>(result);
}

void SetEdit(HWND dialog, int id, const wchar_t* text)
{
    Send(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Clicks OK and tells whether the dialog stayed open: a dialog that ends hides itself
// before the click returns.
bool StaysOpenAfterOk(HWND dialog)
{
    // Sent rather than posted, so that the dialog has handled the click before its visibility is
    // read.
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    return IsWindowVisible(dialog) != FALSE;
}

std::wstring EditText(HWND dialog, int id)
{
    wchar_t text[512] = {};
    Send(GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

DWORD Selection(HWND dialog, int id)
{
    // With no pointers passed, EM_GETSEL returns the start in the low word and the end in the high
    // word.
    return static_cast<DWORD>(Send(GetDlgItem(dialog, id), EM_GETSEL));
}

}  // namespace

TEST(DlgRename, NamesAreCheckedBeforeTheDialogEnds)
{
    std::vector<bool> open;
    DWORD selection = 0;
    std::wstring folder;
    std::wstring name = L"dir/a.txt";
    {
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) {
            folder = EditText(dialog, IDC_NEW_FOLDER);
            open.push_back(StaysOpenAfterOk(dialog));  // the same name again
            SetEdit(dialog, IDC_NEW_NAME, L"a?.txt");
            open.push_back(StaysOpenAfterOk(dialog));
            // Read before the next SetEdit() replaces the text and with it the selection: the "?"
            // of "a?.txt" is marked, from 1 to 2.
            selection = Selection(dialog, IDC_NEW_NAME);
            SetEdit(dialog, IDC_NEW_NAME, L"a.txt");
            SetEdit(dialog, IDC_NEW_FOLDER, L"dir2");
            open.push_back(StaysOpenAfterOk(dialog));
        });
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 1234), IDOK);
    }
    // Folder and name come back joined with '/', as in the name passed in.
    EXPECT_EQ(name, L"dir2/a.txt");
    EXPECT_EQ(folder, L"dir");
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(LOWORD(selection), 1);
    EXPECT_EQ(HIWORD(selection), 2);
}

TEST(DlgRename, FolderEntriesSkipAndCancel)
{
    bool nameEnabled = true;
    std::wstring size;
    HWND focus = nullptr;
    HWND folderEdit = nullptr;
    {
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) {
            nameEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_NEW_NAME)) != FALSE;
            size = DialogWatcher::ItemText(dialog, IDC_SIZE_TEXT);
            // The focus belongs to the dialog's thread, so it is asked for by thread id; the
            // structure must carry its size before the call.
            GUITHREADINFO info{sizeof info};
            GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
            focus = info.hwndFocus;
            folderEdit = GetDlgItem(dialog, IDC_NEW_FOLDER);
            DialogWatcher::Click(dialog, IDC_SKIP);
        });
        std::wstring name = L"docs/";
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 0), IDOK);
        // Skipping returns IDOK as well, and the empty name tells it from a rename.
        EXPECT_TRUE(name.empty());
    }
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(size, L"ファイル フォルダ");
    EXPECT_EQ(focus, folderEdit);
    {
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        std::wstring name = L"a.txt";
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 5), IDCANCEL);
        // A cancelled prompt leaves the caller's name as it was.
        EXPECT_EQ(name, L"a.txt");
    }
}
