// Reading and working the controls of a dialog or a settings page as a user would, in this
// process or another.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <string>

namespace ktest {

std::wstring ItemText(HWND dialog, int id);
bool IsItemEnabled(HWND dialog, int id);
bool IsItemChecked(HWND dialog, int id);

// A click on a button by the control itself (BM_CLICK): its state flips as for the user.
void ClickButton(HWND dialog, int id);
// The button's notification alone (BN_CLICKED to the dialog), its state as it is.
void PressButton(HWND dialog, int id);
// Sets the check box and tells the dialog, as a click would.
void CheckItem(HWND dialog, int id, bool on);
// Selects an entry of a combo box (or a list box) and tells the dialog.
void ChooseItem(HWND dialog, int id, int index, bool listBox = false);

// The tree item reached by following the labels from the root, or null.
HTREEITEM FindTreeItem(HWND tree, std::initializer_list<LPCWSTR> path);

}  // namespace ktest
