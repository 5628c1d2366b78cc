/*
 * Checks the shell's icon settings, its icon overrides and the resources taken from its library.
 * Decisions that depend on the Windows version are tested with fixed inputs or a pretended
 * version, the rest against the running system. The icons received are destroyed by the test.
 */
#include "ShellResources.h"

#include "VersionTests.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

TEST(ShellResources, IconDepthFollowsTheStoredTextAndTheVersion)
{
    // A stored "16" counts as 32 on 5.1 but stays 16 on 5.0. "24 bits" is read up to its digits.
    // Without a usable value 5.1 gives 0, while 6.0 and later give 32.
    struct Case {
        LPCWSTR stored;
        DWORD version;
        int bpp;
    } cases[] = {
        {L"16", 0x50001, 32}, {L"16", 0x50000, 16}, {L"8", 0x50001, 8}, {L"24 bits", 0x50000, 24},
        {L"x", 0x50001, 0},   {nullptr, 0x50001, 0}, {nullptr, 0x60000, 32}, {L"0", 0x60001, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideShellIconBpp(c.stored, c.version), c.bpp) << (c.stored ? c.stored : L"(none)") << c.version;
    EXPECT_EQ(ImageListColorFlagOf(0), UINT(ILC_COLOR4));  // XP without the value
    EXPECT_EQ(ImageListColorFlagOf(4), UINT(ILC_COLOR4));
    EXPECT_EQ(ImageListColorFlagOf(24), UINT(ILC_COLOR24));
    EXPECT_EQ(ImageListColorFlagOf(32), UINT(ILC_COLOR32));
    int bpp = GetShellIconBpp();
    EXPECT_GT(bpp, 0);
    EXPECT_EQ(GetImageListColorFlag(), ImageListColorFlagOf(bpp));
}

TEST(ShellResources, OverrideValuesParseLikeTheShellsOwn)
{
    SetEnvironmentVariableW(L"KH9_DIR", L"C:\\icons");
    CString file;
    long number = 0;
    ASSERT_TRUE(ParseShellIconOverride(L"%KH9_DIR%\\set.dll,12", file, &number));
    EXPECT_STREQ(file, L"C:\\icons\\set.dll");
    EXPECT_EQ(number, 12);
    // The split is at the last comma, so a file name may hold commas itself: the file is a,b.dll
    // and the number -204.
    ASSERT_TRUE(ParseShellIconOverride(L"a,b.dll,-204", file, &number));
    EXPECT_STREQ(file, L"a,b.dll");
    EXPECT_EQ(number, -204);
    EXPECT_FALSE(ParseShellIconOverride(L"set.dll", file, &number));
    EXPECT_FALSE(ParseShellIconOverride(L"set.dll,x", file, &number));
}

TEST(ShellResources, ShellIconsAndComputerIconsCome)
{
    OleInitialize(nullptr);
    HICON large = nullptr, small = nullptr;
    ASSERT_TRUE(GetShellIconOverride(4, &large, &small));  // a folder, the library's own
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    DestroyIcon(large);
    DestroyIcon(small);

    IShellFolder* desktop = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&desktop)));
    // GetMyComputerIcons takes over one reference, so a second is added for the Release at the
    // end.
    desktop->AddRef();
    ASSERT_TRUE(GetMyComputerIcons(nullptr, &large, &small, desktop));
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    DestroyIcon(large);
    DestroyIcon(small);
    desktop->Release();
    EXPECT_FALSE(GetMyComputerIcons(nullptr, &large, &small, nullptr));
    OleUninitialize();
}

TEST(ShellResources, StockIconsOnlyFromVistaOn)
{
    SHSTOCKICONINFO info = {sizeof info};
    PretendWindowsVersion(0x50001);
    EXPECT_EQ(GetStockIconInfo(SIID_FOLDER, SHGSI_SYSICONINDEX, &info), S_FALSE);
    // Ends the pretence before anything else is tested, since it would outlast this test.
    PretendWindowsVersion(0);
    // Filled beforehand, so the check shows that an id without a string empties the output.
    CString missing = L"x";
    LoadShell32String(missing, 65000);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(LoadShellResourceIcon(65000, 16, 16), nullptr);
}

}  // namespace
