/*
 * Checks that the theme helpers act only on Windows versions from which the feature is expected,
 * and that the theme library is loaded and released cleanly. The fixture makes a real list view
 * and subclasses it to count WM_THEMECHANGED, which shows whether a theme was really applied. The
 * tests switch the version by pretending one.
 */
#include "ThemeTests.h"

#include "VersionTests.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// Global because the window procedure is a plain callback; the fixture sets it to 0 for each test.
int g_themeChanges = 0;

LRESULT CALLBACK CountThemeChanges(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_THEMECHANGED)
        ++g_themeChanges;
    // The message is only counted, and the control still has to handle it.
    return DefSubclassProc(window, message, wParam, lParam);
}

class ThemeTestsTest : public testing::Test {
protected:
    ThemeTestsTest()
    {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        m_list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_OVERLAPPEDWINDOW | LVS_REPORT, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowSubclass(m_list, CountThemeChanges, 1, 0);
        g_themeChanges = 0;
    }
    ~ThemeTestsTest() override
    {
        // A subclass is identified by procedure and id together, so the 1 must match the one given
        // to SetWindowSubclass.
        RemoveWindowSubclass(m_list, CountThemeChanges, 1);
        DestroyWindow(m_list);
        PretendWindowsVersion(0);
    }
    HWND m_list;
};

TEST_F(ThemeTestsTest, ExplorerThemeOnlyFromVistaOn)
{
    ASSERT_NE(m_list, nullptr);
    PretendWindowsVersion(0x50001);
    SetExplorerTheme(m_list);
    // 5.1 has themes but not this one, so the control must be left alone.
    EXPECT_EQ(g_themeChanges, 0);
    PretendWindowsVersion(0x60000);
    SetExplorerTheme(m_list);
    EXPECT_GT(g_themeChanges, 0);  // the control was told of its new theme
}

TEST_F(ThemeTestsTest, HolderLoadsTheLibraryOnceFromXPOn)
{
    {
        PretendWindowsVersion(0x50000);
        UxThemeHolder holder;
        EXPECT_FALSE(LoadUxTheme(&holder));
        EXPECT_EQ(holder.module, nullptr);
    }
    PretendWindowsVersion(0x50001);
    UxThemeHolder holder;
    ASSERT_TRUE(LoadUxTheme(&holder));
    HMODULE first = holder.module;
    EXPECT_EQ(first, GetModuleHandleW(L"uxtheme.dll"));
    // A second load succeeds and keeps the module that the holder already has.
    EXPECT_TRUE(LoadUxTheme(&holder));
    EXPECT_EQ(holder.module, first);
    EXPECT_FALSE(LoadUxTheme(nullptr));

    // The open theme is left in the holder, so that FreeUxTheme has to deal with it as well as
    // with the module.
    holder.theme = OpenThemeData(m_list, L"LISTVIEW");  // null when no theme is active
    FreeUxTheme(&holder);
    EXPECT_EQ(holder.theme, nullptr);
    EXPECT_EQ(holder.module, nullptr);
    EXPECT_EQ(holder.closeThemeData, nullptr);
    FreeUxTheme(&holder);  // a second time does nothing
    FreeUxTheme(nullptr);
}

}  // namespace
