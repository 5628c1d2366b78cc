#include "DialogWatcher.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {

void SetEdit(HWND dialog, int id, const wchar_t* text)
{
    DWORD_PTR ignored;
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000,
                        &ignored);
}

// Clicks OK and tells whether the dialog stayed open.
bool StaysOpenAfterOk(HWND dialog)
{
    DWORD_PTR ignored;
    SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, SMTO_NORMAL, 2000, &ignored);
    Sleep(50);
    return IsWindowVisible(dialog) != FALSE;
}

std::wstring EditText(HWND dialog, int id)
{
    wchar_t text[512] = {};
    DWORD_PTR ignored;
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000,
                        &ignored);
    return text;
}

DWORD Selection(HWND dialog, int id)
{
    DWORD_PTR selection = 0;
    SendMessageTimeoutW(GetDlgItem(dialog, id), EM_GETSEL, 0, 0, SMTO_NORMAL, 2000, &selection);
    return static_cast<DWORD>(selection);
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
            selection = Selection(dialog, IDC_NEW_NAME);
            SetEdit(dialog, IDC_NEW_NAME, L"a.txt");
            SetEdit(dialog, IDC_NEW_FOLDER, L"dir2");
            open.push_back(StaysOpenAfterOk(dialog));
        });
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 1234), IDOK);
    }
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
            GUITHREADINFO info{sizeof info};
            GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
            focus = info.hwndFocus;
            folderEdit = GetDlgItem(dialog, IDC_NEW_FOLDER);
            DialogWatcher::Click(dialog, IDC_SKIP);
        });
        std::wstring name = L"docs/";
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 0), IDOK);
        EXPECT_TRUE(name.empty());
    }
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(size, L"ファイル フォルダ");
    EXPECT_EQ(focus, folderEdit);
    {
        DialogWatcher watcher(L"名前の変更", [&](HWND dialog) { DialogWatcher::Click(dialog, IDCANCEL); });
        std::wstring name = L"a.txt";
        EXPECT_EQ(PromptRename(nullptr, name, 1600000000, 5), IDCANCEL);
        EXPECT_EQ(name, L"a.txt");
    }
}
