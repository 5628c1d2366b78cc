// The file information dialog on a file with a Japanese name.
#include "DlgFileInfo.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The test plays the viewer: it sets the path and figures, runs the dialog modally, copies the
// control texts while it is open and compares them after it has closed. The sizes need not match
// the lines, as the dialog is only given them.
TEST(DlgFileInfo, ShowsTheFileAndTheValuesTheViewerGives)
{
    TempFolder folder(L"情報");
    const std::wstring path = folder / L"日本語の名前.txt";
    ASSERT_TRUE(WriteFileBytes(path, std::string(200000, 'a')));
    CDlgFileInfo dialog;
    dialog.m_pszPath = path.c_str();
    dialog.m_pszCodeSet = L"日本語-Shift JIS";
    dialog.m_pszLineBreak = L"CR+LF";
    dialog.m_strCreated = L"2021/06/15  12:00:00";
    dialog.m_strWritten = L"2021/06/16  08:30:05";
    dialog.m_strAccessed = L"2021/06/17";
    dialog.m_nFileSize = 200000;
    dialog.m_nBytesRead = 75000;
    dialog.m_nPhysicalLines = 1234;
    dialog.m_nLogicalLines = 1234567;
    dialog.m_nColumns = 80;
    dialog.m_nRows = 25;
    std::wstring name, type, location, size, read, lines, logical, page, created, codeSet;
    HWND icon = nullptr;
    WhenShown(dialog, [&](HWND d) {
        name = ItemText(d, IDC_INFO_NAME);
        type = ItemText(d, IDC_INFO_TYPE);
        location = ItemText(d, IDC_INFO_LOCATION);
        size = ItemText(d, IDC_INFO_SIZE);
        read = ItemText(d, IDC_INFO_READ);
        lines = ItemText(d, IDC_INFO_PHYSICAL_LINES);
        logical = ItemText(d, IDC_INFO_LOGICAL_LINES);
        page = ItemText(d, IDC_INFO_PAGE);
        created = ItemText(d, IDC_INFO_CREATED);
        codeSet = ItemText(d, IDC_INFO_CODE_SET);
        icon = reinterpret_cast<HWND>(::SendDlgItemMessageW(d, IDC_INFO_ICON, STM_GETICON, 0, 0));
        // The display shows what was painted once the window surface has reached it.
        Later([&] {
            // Asks dialog for its window because d, a parameter of the outer lambda, is gone when
            // this runs. The dialog itself is still there, as DoModal cannot return before the
            // EndDialog below.
            SaveWindowPicture(dialog.GetSafeHwnd(), L"viewer-file-info");
            dialog.EndDialog(IDOK);
        }, 300);
    }, "the file information dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NE(name.find(L"日本語の名前"), std::wstring::npos) << testing::PrintToString(name);
    EXPECT_FALSE(type.empty());
    EXPECT_NE(location.find(L"情報"), std::wstring::npos) << testing::PrintToString(location);
    // 200,000 / 1024 is 195.3, shown with three digits as 195; below, 75,000 / 1024 is 73.24,
    // shown as 73.2, and 75,000 of 200,000 is 37.5 %.
    EXPECT_EQ(size, L"195KB (200,000 バイト)");
    EXPECT_EQ(read, L"73.2KB (75,000 バイト)  (37.5 %)");
    EXPECT_EQ(lines, L"1,234 行");
    EXPECT_EQ(logical, L"1,234,567 行");
    EXPECT_EQ(page, L"80 列 x 25 行");
    EXPECT_EQ(created, L"2021/06/15  12:00:00");
    EXPECT_EQ(codeSet, L"日本語-Shift JIS");
    EXPECT_NE(icon, nullptr);
    // The test never sets the short name, so the dialog must have found it from the path.
    EXPECT_FALSE(dialog.m_strShortName.IsEmpty());
}

// The share is a percentage with at most two decimals and no trailing zeros: 1 of 3 gives 33.33,
// 75 of 200 gives 37.5. A size of 0 must not lead to a division.
TEST(DlgFileInfo, TheShareOfTheFileRead)
{
    struct Case {
        ULONGLONG read, size;
        LPCWSTR text;
    } cases[] = {
        {100, 100, L"100"},
        {75, 200, L"37.5"},
        {1, 3, L"33.33"},
        {0, 50, L"0"},
        {0, 0, L"100"},  // nothing to read: all of it was read
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormatReadShare(c.read, c.size), c.text) << c.read << " of " << c.size;
}

}  // namespace
