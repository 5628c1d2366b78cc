// The picture display settings in the profile of an application object of the test.
#include "GraphicsSettings.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The profile's place for the application below: the registry key, then the application's name,
// then the section.
const std::wstring kGraphics = L"Software\\Vendrel\\PavixPictureTests\\Graphics";

TEST(GraphicsSettings, DefaultsStoredValuesAndTheProgressSwitch)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\PavixPictureTests");
    // Constructing the object makes it MFC's current application, which is how the settings find
    // this test's profile.
    CWinApp app(L"PavixPictureTests");
    app.SetRegistryKey(L"Vendrel");
    // None of the expected defaults is 0, so a value that was not filled in would be noticed.
    int scroll = 0, decrease = 0, palette = 0, system = 0;
    GetPictureDisplayDefaults(&scroll, &decrease, &palette, &system);
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(decrease, 2);
    EXPECT_EQ(palette, 2);
    EXPECT_EQ(system, 1);
    EXPECT_EQ(GetDispProgress(), 0);

    // Only these two are stored, both as the opposite of their default of 1, to show that a stored
    // 0 counts.
    WriteRegistryNumber(kGraphics, L"Scroll Type", 0);
    WriteRegistryNumber(kGraphics, L"RefSysPalette", 0);
    SetDispProgress(1);
    GetPictureDisplayDefaults(&scroll, &decrease, &palette, &system);
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(system, 0);
    EXPECT_EQ(GetDispProgress(), 1);
    EXPECT_EQ(ReadRegistryNumber(kGraphics, L"DispProgress"), 1u);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\PavixPictureTests");
}

}  // namespace
