/*
 * Checks the default application link, which answers when no application has installed one, and
 * its replacement by a fake for as long as the fake lives. HelperApp returns whichever link is
 * current, so callers see the change at their next call.
 */
#include "HelperApp.h"

#include "FakeHelperApp.h"

#include <gtest/gtest.h>

namespace {

TEST(HelperAppTest, DefaultsAnswerWithoutAnApplication)
{
    IHelperApp& app = HelperApp();
    DWORD drives = GetLogicalDrives();
    for (int drive = 0; drive < 26; ++drive) {
        LPCWSTR folder = app.GetDriveLastFolder(drive);
        // Bit n stands for the nth letter: drive 2 tests the value 4 and expects C:\, while a
        // letter without a drive gives null.
        if (drives & (1u << drive)) {
            ASSERT_NE(folder, nullptr);
            EXPECT_EQ(folder[0], L'A' + drive);
            EXPECT_STREQ(folder + 1, L":\\");
        } else {
            EXPECT_EQ(folder, nullptr);
        }
    }
    EXPECT_EQ(app.GetDriveLastFolder(-1), nullptr);
    EXPECT_EQ(app.GetDriveLastFolder(26), nullptr);

    CString listed = L"junk";
    EXPECT_STREQ(app.NormalizeUncRoot(listed, L"\\\\srv\\share"), L"\\\\srv\\share\\");
    EXPECT_STREQ(app.NormalizeUncRoot(listed, L"\\\\srv\\share\\"), L"\\\\srv\\share\\");
    // Only a bare server and share count as a root, so a deeper folder gives an empty text.
    EXPECT_STREQ(app.NormalizeUncRoot(listed, L"\\\\srv\\share\\dir"), L"");
    EXPECT_STREQ(app.NormalizeUncRoot(listed, L"C:\\"), L"");
    EXPECT_EQ(app.GetElevatedFileOps(), nullptr);
    EXPECT_EQ(app.GetProfileInt(L"Parameter", L"NoSuchValue", 17), 17);
}

TEST(HelperAppTest, AnInstalledLinkAnswersWhileItLives)
{
    IHelperApp* defaults = &HelperApp();
    {
        FakeHelperApp fake;
        fake.lastFolders[2] = L"C:\\Remembered";
        EXPECT_EQ(&HelperApp(), &fake);
        EXPECT_STREQ(HelperApp().GetDriveLastFolder(2), L"C:\\Remembered");
    }
    EXPECT_EQ(&HelperApp(), defaults);
}

}  // namespace
