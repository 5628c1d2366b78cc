// The application object against a profile of its own (Software\Vendrel\Pavix64Tests).
#include "DisplayAreas.h"
#include "PavixApp.h"
#include "PictureView.h"
#include "SendToMenu.h"
#include "ViewerLists.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// Takes application objects from InitInstance to ExitInstance and checks what they read from the
// registry and what they leave there. The name Pavix64Tests given to the constructor leads an
// object to this key, so a test stores its values here first, creates the object and looks at the
// key afterwards. The fixture deletes the whole key before and after each test, so defaults apply
// wherever a test stores nothing. The window rectangle is the one setting that InitInstance leaves
// alone: GetSavedWindowRect loads it at the first call.
const std::wstring kProfile = L"Software\\Vendrel\\Pavix64Tests";

struct PavixAppTest : ::testing::Test {
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kProfile.c_str()); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kProfile.c_str()); }
    // The registry holds unsigned numbers, so a negative edge is stored as its two's complement:
    // -20 becomes 0xFFFFFFEC and turns back into -20 when it is read as a LONG.
    void SaveRect(LONG left, LONG top, LONG right, LONG bottom)
    {
        WriteRegistryNumber(kProfile + L"\\Window", L"Left", static_cast<DWORD>(left));
        WriteRegistryNumber(kProfile + L"\\Window", L"Top", static_cast<DWORD>(top));
        WriteRegistryNumber(kProfile + L"\\Window", L"Right", static_cast<DWORD>(right));
        WriteRegistryNumber(kProfile + L"\\Window", L"Bottom", static_cast<DWORD>(bottom));
    }
};

TEST_F(PavixAppTest, InitInstanceReadsItsSettingsAndTheHistoryUpToTheFirstGap)
{
    WriteRegistryString(kProfile + L"\\Search", L"Find1", L"最新");
    WriteRegistryString(kProfile + L"\\Search", L"Find2", L"second");
    // Find3 is left out, so reading stops after two entries and this one stays out of the list.
    WriteRegistryString(kProfile + L"\\Search", L"Find4", L"after the gap");
    CPavixApp app(L"Pavix64Tests");
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.m_searchHistory.GetCount(), 2);
    EXPECT_STREQ(app.m_searchHistory.GetHead(), L"最新");
    EXPECT_STREQ(app.m_searchHistory.GetTail(), L"second");
    EXPECT_STREQ(app.m_strPrefix, L"> ");
    EXPECT_STREQ(app.m_strEditor, L"notepad.exe");
    EXPECT_EQ(app.m_eHelpType, afxHTMLHelp);
    CString help = app.m_pszHelpFilePath;
    // The 13 characters are the backslash and the file name; the folder in front of them is left
    // open.
    EXPECT_EQ(help.Right(13), L"\\Keltox64.chm") << testing::PrintToString(std::wstring(help));
    EXPECT_FALSE(app.m_bWindowLoaded);
    app.ExitInstance();
}

TEST_F(PavixAppTest, TheSavedRectangleIsOrderedAndKeptInsideTheWorkArea)
{
    RECT area;
    // Most rows are built from the real work area, so they fit the screen at hand. The two swapped
    // rows use fixed numbers and need an area that contains them.
    GetDesktopWorkArea(&area);
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    // A rectangle that sticks out is shifted and keeps its size: 160 wide and 60 beyond the right
    // edge, its left side moves from right - 100 to right - 160. One pixel wider or taller than
    // the area cannot be shifted into place and gives an empty rectangle.
    struct Case {
        const char* what;
        RECT saved, expected;
    } cases[] = {
        {"left and right swapped", {500, 100, 100, 300}, {100, 100, 500, 300}},
        {"top and bottom swapped", {100, 400, 300, 200}, {100, 200, 300, 400}},
        {"wider than the work area", {area.left, area.top, area.left + width + 1, area.top + 100}, {0, 0, 0, 0}},
        {"taller than the work area", {area.left, area.top, area.left + 100, area.top + height + 1}, {0, 0, 0, 0}},
        {"partly off the right edge", {area.right - 100, 50, area.right + 60, 250}, {area.right - 160, 50, area.right, 250}},
        {"partly above the top", {10, area.top - 30, 210, area.top + 170}, {10, area.top, 210, area.top + 200}},
        {"partly off the left edge", {area.left - 20, 50, area.left + 80, 150}, {area.left, 50, area.left + 100, 150}},
        {"nothing saved", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SaveRect(c.saved.left, c.saved.top, c.saved.right, c.saved.bottom);
        CPavixApp app(L"Pavix64Tests");
        ASSERT_TRUE(app.InitInstance());
        RECT* r = app.GetSavedWindowRect();
        EXPECT_TRUE(app.m_bWindowLoaded);
        // Zeros in expected mean "empty", which is tested as such without comparing the four
        // edges.
        if (c.expected.right == 0 && c.expected.bottom == 0)
            EXPECT_TRUE(::IsRectEmpty(r)) << c.what;
        else
            EXPECT_TRUE(::EqualRect(r, &c.expected))
                << c.what << ": " << r->left << "," << r->top << "," << r->right << "," << r->bottom;
        // Later calls give the same rectangle without reading again.
        SaveRect(1, 2, 3, 4);
        EXPECT_EQ(app.GetSavedWindowRect(), r);
        EXPECT_TRUE(::EqualRect(app.GetSavedWindowRect(), r)) << c.what;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kProfile.c_str());
        // This writes the rectangle again after the key was deleted; the next round's SaveRect
        // replaces all four edges before a new object reads them.
        app.ExitInstance();
    }
}

TEST_F(PavixAppTest, ExitInstanceDestroysTheViewersAndWritesTheRectangleAndTenHistoryEntries)
{
    CPavixApp app(L"Pavix64Tests");
    ASSERT_TRUE(app.InitInstance());
    // Two more than are stored, so Find11 must be missing at the end.
    for (int n = 1; n <= 12; ++n) {
        CString text;
        text.Format(L"text %d", n);
        app.m_searchHistory.AddTail(text);
    }
    // ExitInstance writes only a rectangle that was loaded, so it is loaded first and then
    // replaced by the test's numbers.
    app.GetSavedWindowRect();
    ::SetRect(&app.m_rcWindow, 20, 30, 620, 530);
    ASSERT_NE(app.GetSendToMenu(), nullptr);
    EXPECT_EQ(app.GetSendToMenu(), app.GetSendToMenu());

    // A text viewer that still stands and one whose window went already.
    CFrameWnd* alive = new CFrameWnd;
    ASSERT_TRUE(alive->Create(nullptr, L"viewer", WS_OVERLAPPEDWINDOW));
    // The handle is kept because a CFrameWnd deletes itself along with its window, after which
    // alive may no longer be used.
    HWND aliveWindow = alive->GetSafeHwnd();
    CFrameWnd notShown;
    TextViewerWindows() = {&notShown, alive};

    app.ExitInstance();
    EXPECT_FALSE(::IsWindow(aliveWindow));
    // The shared list must not keep the address of a deleted frame or of a local variable for
    // later tests.
    TextViewerWindows().clear();
    EXPECT_EQ(app.m_pSendToMenu, nullptr);
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Window", L"Left"), 20u);
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Window", L"Top"), 30u);
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Window", L"Right"), 620u);
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Window", L"Bottom"), 530u);
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\Search", L"Find1"), L"text 1");
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\Search", L"Find10"), L"text 10");
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\Search", L"Find11"), L"");
}

TEST_F(PavixAppTest, AnUnreadRectangleIsNotWrittenAndThePrefixIsWrittenAtOnce)
{
    CPavixApp app(L"Pavix64Tests");
    ASSERT_TRUE(app.InitInstance());
    app.SetPrefix(L"| ");
    EXPECT_STREQ(app.m_strPrefix, L"| ");
    EXPECT_EQ(ReadRegistryString(kProfile + L"\\Parameter", L"Prefix"), L"| ");
    app.SetPrefix(nullptr);
    EXPECT_STREQ(app.m_strPrefix, L"");
    app.ExitInstance();
    // GetSavedWindowRect was never called on this object, so no edge was written, and the test's
    // reader answers 0xFFFFFFFF for a missing value.
    EXPECT_EQ(ReadRegistryNumber(kProfile + L"\\Window", L"Left"), 0xFFFFFFFFu);

    CPavixApp again(L"Pavix64Tests");
    ASSERT_TRUE(again.InitInstance());
    // An empty prefix that was stored counts as a setting and is not replaced by the default "> ".
    EXPECT_STREQ(again.m_strPrefix, L"");
    again.ExitInstance();
}

}  // namespace
