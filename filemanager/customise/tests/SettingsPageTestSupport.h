// Runs one settings page in a real sheet: the steps run once the sheet is up, then the
// sheet is ended with OK or Cancel.
#pragma once
#include "CustomiseTestSupport.h"
#include "FrameworkSupport.h"
#include "WindowPicture.h"

#include <functional>

inline INT_PTR RunPageInSheet(CPropertyPage& page, const std::function<void()>& steps, int button,
                              const wchar_t* picture = nullptr)
{
    CPropertySheet sheet(L"カスタマイズ");
    sheet.AddPage(&page);
    auto run = [&](HWND) {
        if (picture)
            SaveWindowPicture(sheet.m_hWnd, picture);
        HoldForLook();
        steps();
        sheet.PressButton(button);
    };
    return ktest::RunWhenShown(ktest::DialogOfThisThread(), run, [&] { return sheet.DoModal(); });
}

using ktest::ClickButton;
using ktest::IsItemChecked;
using ktest::IsItemEnabled;
using ktest::ItemText;
