/*
 * Runs the settings sheet modal and checks the order of its pages, the page it opens on and which
 * edits reach CustomizeValues. RunSheet does the shared work: it builds the sheet on the caller's
 * record, lets the test act once the window is up and then presses the closing button. The page
 * index goes in and out through last, so one run decides where the next one opens.
 */
#include "CustomizeSheet.h"

#include "CustomiseSettingsPagesResource.h"
#include "SettingsPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The property sheet's Apply button.
constexpr int kApplyButton = 0x3021;

std::vector<CString> TabTexts(HWND sheet)
{
    std::vector<CString> texts;
    HWND tabs = PropSheet_GetTabControl(sheet);
    int count = TabCtrl_GetItemCount(tabs);
    for (int i = 0; i < count; ++i) {
        // Cleared for each tab, so a failed query gives an empty text and not the one before. The
        // 64 includes the ending zero.
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        TabCtrl_GetItem(tabs, i, &item);
        texts.emplace_back(text);
    }
    return texts;
}

// Runs the sheet with steps once it is up, then ends it with button.
INT_PTR RunSheet(CustomizeValues& values, int* last, const std::function<void(CCustomizeSheet&)>& steps, int button,
                 const wchar_t* picture = nullptr)
{
    CCustomizeSheet sheet(nullptr, values, last);
    // Runs inside DoModal. The picture is taken before the steps change anything. An ASSERT that
    // fails in steps leaves only steps, so the button is still pressed and the sheet still ends.
    auto run = [&](HWND) {
        if (picture)
            SaveWindowPicture(sheet.m_hWnd, picture);
        steps(sheet);
        sheet.PressButton(button);
    };
    return ktest::RunWhenShown(ktest::DialogOfThisThread(), run, [&] { return sheet.DoModal(); });
}

TEST(CustomizeSheet, NinePagesInOrderOpeningOnTheLastShownOne)
{
    CustomizeValues values;
    int last = 0;
    std::vector<CString> tabs;
    CString title;
    int shown = -1;
    EXPECT_EQ(RunSheet(values, &last, [&](CCustomizeSheet& sheet) {
        tabs = TabTexts(sheet.m_hWnd);
        sheet.GetWindowText(title);
        shown = sheet.GetActiveIndex();
        HWND apply = ::GetDlgItem(sheet.m_hWnd, kApplyButton);
        // Passes when the button is missing and when it is merely hidden.
        EXPECT_TRUE(!apply || !::IsWindowVisible(apply));
        sheet.SetActivePage(3);
        PumpMessages(20);
    }, PSBTN_CANCEL, L"customize-sheet"), IDCANCEL);
    EXPECT_EQ(title, L"カスタマイズ");
    const wchar_t* expected[] = {L"リスト", L"ツール", L"デザイン", L"起動", L"操作", L"設定1", L"設定2", L"詳細", L"ツールバー"};
    ASSERT_EQ(tabs.size(), std::size(expected));
    for (size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(tabs[i], expected[i]) << i;
    EXPECT_EQ(shown, 0);
    // The page is remembered even though the sheet was cancelled; Cancel holds back only the
    // edits.
    EXPECT_EQ(last, 3);

    // The second run opens where the first ended.
    EXPECT_EQ(RunSheet(values, &last, [&](CCustomizeSheet& sheet) { shown = sheet.GetActiveIndex(); }, PSBTN_CANCEL),
              IDCANCEL);
    EXPECT_EQ(shown, 3);
}

TEST(CustomizeSheet, OkHandsBackTheEditsOfTheShownPagesOnly)
{
    CustomizeValues values;
    values.bar.commandBar = TRUE;
    values.init.splashScreen = TRUE;
    values.tool.textEditor = L"C:\\tools\\edit.exe";
    // Opens directly on the toolbar page, so the pages between are not shown on the way.
    int last = 8;
    EXPECT_EQ(RunSheet(values, &last, [&](CCustomizeSheet& sheet) {
        ASSERT_EQ(sheet.GetActiveIndex(), 8);
        CPropertyPage* page = sheet.GetActivePage();
        ::SendMessageW(::GetDlgItem(page->m_hWnd, IDC_BAR_COMMAND), BM_CLICK, 0, 0);
        // The edit on the page left here has to last until OK is pressed on another page.
        sheet.SetActivePage(3);
        PumpMessages(20);
        page = sheet.GetActivePage();
        ::SendMessageW(::GetDlgItem(page->m_hWnd, IDC_INIT_SPLASH), BM_CLICK, 0, 0);
    }, PSBTN_OK), IDOK);
    EXPECT_FALSE(values.bar.commandBar);
    EXPECT_FALSE(values.init.splashScreen);
    // The tools page was not shown in this run, so its value has to come through OK as it went in.
    EXPECT_EQ(values.tool.textEditor, L"C:\\tools\\edit.exe");
    EXPECT_EQ(last, 3);

    // Cancel leaves the record as it was, whatever the pages showed.
    CustomizeValues untouched = values;
    // Page 3 was the last one shown, so the sheet opens on the page with this check box without a
    // page change.
    RunSheet(values, &last, [&](CCustomizeSheet& sheet) {
        ::SendMessageW(::GetDlgItem(sheet.GetActivePage()->m_hWnd, IDC_INIT_SPLASH), BM_CLICK, 0, 0);
    }, PSBTN_CANCEL);
    EXPECT_EQ(values.init.splashScreen, untouched.init.splashScreen);
}

}  // namespace
