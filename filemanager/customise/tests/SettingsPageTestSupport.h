// Runs one settings page in a real sheet: the steps run once the sheet is up, then the
// sheet is ended with OK or Cancel.
#pragma once
#include "CustomiseTestSupport.h"
#include "WindowPicture.h"

#include <functional>

inline INT_PTR RunPageInSheet(CPropertyPage& page, const std::function<void()>& steps, int button,
                              const wchar_t* picture = nullptr)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    Later([&] {
        PumpMessages(20);
        if (picture)
            SaveWindowPicture(sheet.m_hWnd, picture);
        HoldForLook();
        steps();
        sheet.PressButton(button);
    }, 30);
    return sheet.DoModal();
}

inline void ClickButton(CWnd& page, int id)
{
    ::SendMessageW(::GetDlgItem(page.m_hWnd, id), BM_CLICK, 0, 0);
}

inline CString ItemText(CWnd& page, int id)
{
    CString text;
    page.GetDlgItemText(id, text);
    return text;
}

inline bool IsItemEnabled(CWnd& page, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE;
}

inline bool IsItemChecked(CWnd& page, int id)
{
    return page.IsDlgButtonChecked(id) == BST_CHECKED;
}
