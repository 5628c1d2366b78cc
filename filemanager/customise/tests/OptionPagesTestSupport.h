// What the settings pages' tests share: a page in a real sheet driven from a timer, a
// read of the tests' profile, and a tree item found by its labels.
#pragma once
#include "CustomiseTestSupport.h"
#include "FrameworkSupport.h"
#include "WindowPicture.h"

#include <functional>

// Runs the page alone in a sheet; step runs once the sheet shows, then the sheet runs on
// until a button ends it. The sheet's result comes back.
inline INT_PTR RunPageInSheet(CPropertyPage& page, std::function<void(CPropertySheet&)> step)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    return ktest::RunWhenShown(ktest::DialogOfThisThread(), [&](HWND) { step(sheet); },
                               [&] { return sheet.DoModal(); });
}

inline int StoredInt(LPCWSTR section, LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(section, entry, 12345));
}

inline void Click(CWnd& page, int id) { ktest::ClickButton(page, id); }
inline bool Checked(CWnd& page, int id) { return ktest::IsItemChecked(page, id); }
inline bool Enabled(CWnd& page, int id) { return ktest::IsItemEnabled(page, id); }
using ktest::FindTreeItem;
