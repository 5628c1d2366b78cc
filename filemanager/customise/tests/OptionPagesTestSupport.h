// What the settings pages' tests share: a page in a real sheet driven from a timer, a
// read of the tests' profile, and a tree item found by its labels.
#pragma once
#include "CustomiseTestSupport.h"
#include "WindowPicture.h"

#include <functional>
#include <initializer_list>

// Runs the page alone in a sheet; step runs once the sheet shows, then the sheet runs on
// until a button ends it. The sheet's result comes back.
inline INT_PTR RunPageInSheet(CPropertyPage& page, std::function<void(CPropertySheet&)> step)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    Later([&] { step(sheet); }, 50);
    return sheet.DoModal();
}

inline int StoredInt(LPCWSTR section, LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, entry, 12345));
}

inline void Click(CWnd& page, int id)
{
    ::SendMessageW(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0);
}

inline bool Checked(CWnd& page, int id)
{
    return page.IsDlgButtonChecked(id) == BST_CHECKED;
}

inline bool Enabled(CWnd& page, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE;
}

inline HTREEITEM FindTreeItem(HWND tree, std::initializer_list<LPCWSTR> path)
{
    HTREEITEM item = TreeView_GetRoot(tree);
    HTREEITEM found = nullptr;
    for (LPCWSTR label : path) {
        found = nullptr;
        for (; item; item = TreeView_GetNextSibling(tree, item)) {
            wchar_t text[260] = {};
            TVITEMW info{};
            info.mask = TVIF_TEXT;
            info.hItem = item;
            info.pszText = text;
            info.cchTextMax = 260;
            TreeView_GetItem(tree, &info);
            if (lstrcmpW(text, label) == 0) {
                found = item;
                break;
            }
        }
        if (!found)
            return nullptr;
        item = TreeView_GetChild(tree, found);
    }
    return found;
}
