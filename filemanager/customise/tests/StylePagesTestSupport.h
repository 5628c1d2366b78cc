// What the design-page, display-mode-page and background-dialog tests share: a page run in
// a real sheet, control helpers that act as a user would, and a data folder of their own.
#pragma once
#include "CustomiseTestSupport.h"
#include "DataFilePaths.h"
#include "WindowPicture.h"

#include <functional>
#include <string>

namespace stylepages {

inline std::wstring TempFolder(LPCWSTR name)
{
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The list files of the tests live in a folder of their own, emptied for each test.
class TestDataFiles : public IDataFilePaths {
public:
    TestDataFiles() : m_folder(TempFolder(L"kelto-stylepages")), m_previous(SetDataFilePaths(this))
    {
        ::DeleteFileW(Path(L".BKI").c_str());
    }
    ~TestDataFiles() override { SetDataFilePaths(m_previous); }
    CString GetDataFilePath(LPCWSTR extension) override { return Path(extension).c_str(); }
    std::wstring Path(LPCWSTR extension) const { return m_folder + L"\\Kelto2kW" + extension; }
    std::wstring Folder() const { return m_folder; }

private:
    std::wstring m_folder;
    IDataFilePaths* m_previous;
};

// Runs page alone in a sheet; steps runs once it is shown and ends by pressing a button
// (or by leaving the sheet open for a later step). The sheet's result.
inline INT_PTR RunPage(CPropertyPage& page, std::function<void(CPropertySheet&)> steps)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    Later([&] { steps(sheet); }, 100);
    return sheet.DoModal();
}

inline void Click(CWnd& dialog, int id)
{
    HWND control = ::GetDlgItem(dialog.m_hWnd, id);
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

inline void Check(CWnd& dialog, int id, bool on)
{
    ::CheckDlgButton(dialog.m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, id);
}

inline void ChooseItem(CWnd& dialog, int id, int index, bool listBox = false)
{
    HWND control = ::GetDlgItem(dialog.m_hWnd, id);
    ::SendMessageW(control, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, listBox ? LBN_SELCHANGE : CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
}

inline CString Text(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

inline bool Enabled(CWnd& dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE;
}

inline bool Checked(CWnd& dialog, int id)
{
    return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED;
}

// The top-level window of this thread with the caption, or null.
inline HWND FindDialog(LPCWSTR caption)
{
    struct Search {
        LPCWSTR caption;
        HWND found;
    } search{caption, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t text[64] = {};
            ::GetWindowTextW(window, text, 64);
            if (::IsWindowVisible(window) && lstrcmpW(text, s->caption) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace stylepages
