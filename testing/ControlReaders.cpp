/*
 * Reads and works dialog controls by id through window messages. The actions use SendMessage,
 * which returns once the receiving window has handled the message, so the dialog's handler has run
 * by then. Setting a check or a selection by message does not tell the dialog, so CheckItem and
 * ChooseItem set the state first and then send the WM_COMMAND that reports it.
 */
#include "ControlReaders.h"

namespace ktest {

std::wstring ItemText(HWND dialog, int id)
{
    // The message, not GetWindowText: that reads only the caption of another process's
    // window, never the text typed into its edit.
    HWND control = ::GetDlgItem(dialog, id);
    if (!control)
        return std::wstring();
    // WM_GETTEXT counts the terminator in the size it is given but not in its result: for "abc"
    // the buffer holds 4, 3 comes back, and the resize drops the null.
    std::wstring text(static_cast<size_t>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        ::SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

bool IsItemEnabled(HWND dialog, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

bool IsItemChecked(HWND dialog, int id)
{
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void ClickButton(HWND dialog, int id)
{
    ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void PressButton(HWND dialog, int id)
{
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void CheckItem(HWND dialog, int id, bool on)
{
    ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    PressButton(dialog, id);
}

void ChooseItem(HWND dialog, int id, int index, bool listBox)
{
    HWND control = ::GetDlgItem(dialog, id);
    ::SendMessageW(control, listBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, listBox ? LBN_SELCHANGE : CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
}

HTREEITEM FindTreeItem(HWND tree, std::initializer_list<LPCWSTR> path)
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
        // The next label is looked for among this match's children only; with no children item is
        // null and the next round returns null.
        item = TreeView_GetChild(tree, found);
    }
    return found;
}

}  // namespace ktest
