/*
 * Checks the version helpers for Windows, the common controls, the shell library and Internet
 * Explorer. Expected values for the running system are read straight from Windows or the registry,
 * and tables of fixed inputs cover versions that the machine does not have. A pretended Windows
 * version replaces the running one until it is reset with 0, which the fixture does after each
 * test.
 */
#include "VersionTests.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty string when the key or the value cannot be read.
CString RegistryIEVersion()
{
    CString registry;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", 0, KEY_QUERY_VALUE, &key) == 0) {
        wchar_t value[64] = {};
        // Registry strings need not end in a null. Keeping the last element of the zeroed array
        // out of the size makes sure that the text does.
        DWORD bytes = sizeof value - sizeof(wchar_t);
        if (RegQueryValueExW(key, L"Version", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) == 0)
            registry = value;
        RegCloseKey(key);
    }
    return registry;
}

// Restores the running version when a test has pretended another.
class VersionTestsTest : public testing::Test {
protected:
    ~VersionTestsTest() override { PretendWindowsVersion(0); }
};

TEST_F(VersionTestsTest, WindowsVersionIsPackedAndCached)
{
    OSVERSIONINFOW info = {sizeof info};
    ASSERT_TRUE(GetVersionExW(&info));
    // Major in the high word and minor in the low one let versions be compared as plain numbers:
    // 5.1 is 0x50001 and lies below 6.0, 0x60000.
    DWORD expected = (info.dwMajorVersion << 16) | info.dwMinorVersion;
    EXPECT_EQ(GetWindowsVersion(), expected);
    EXPECT_EQ(GetWindowsVersion(), expected);
    EXPECT_TRUE(IsWindows2000OrLater());
    EXPECT_EQ(IsWindowsXPOrLater(), expected >= 0x50001);
    EXPECT_EQ(IsWindowsVistaOrLater(), expected >= 0x60000);
}

TEST_F(VersionTestsTest, PretendedVersionsDriveTheFlags)
{
    const struct {
        DWORD version;
        BOOL is2000, isXP, isVista;
    } cases[] = {
        {0x40000, FALSE, FALSE, FALSE}, {0x50000, TRUE, FALSE, FALSE}, {0x50001, TRUE, TRUE, FALSE},
        {0x50002, TRUE, TRUE, FALSE},   {0x60000, TRUE, TRUE, TRUE},   {0xA0000, TRUE, TRUE, TRUE},
    };
    // Has to be read before the first pretended version replaces it.
    DWORD running = GetWindowsVersion();
    for (const auto& c : cases) {
        PretendWindowsVersion(c.version);
        EXPECT_EQ(GetWindowsVersion(), c.version);
        EXPECT_EQ(IsWindows2000OrLater(), c.is2000) << std::hex << c.version;
        EXPECT_EQ(IsWindowsXPOrLater(), c.isXP) << std::hex << c.version;
        EXPECT_EQ(IsWindowsVistaOrLater(), c.isVista) << std::hex << c.version;
    }
    // The call returns the version in force until then, which is the last one of the table.
    EXPECT_EQ(PretendWindowsVersion(0), 0xA0000u);
    EXPECT_EQ(GetWindowsVersion(), running);
    EXPECT_EQ(IsWindowsVistaOrLater(), running >= 0x60000);
}

TEST_F(VersionTestsTest, CommonControlsVersion)
{
    DWORD major = 0, minor = 0;
    // Both pointers are required; leaving out either one is an error.
    EXPECT_EQ(GetComctl32Version(&major, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetComctl32Version(nullptr, &minor), E_INVALIDARG);
    ASSERT_EQ(GetComctl32Version(&major, &minor), S_OK);
    EXPECT_GE(major, 4u);
    // The same version in two forms: 4.71 is 471 as a number and 0x40047 packed.
    EXPECT_EQ(GetComctl32VersionNumber(), major * 100 + minor);
    EXPECT_EQ(GetComctl32VersionPacked(), (major << 16) | minor);
    EXPECT_EQ(GetComctl32VersionPacked(), (major << 16) | minor);
    EXPECT_EQ(IsComctl32AtLeast471(), IsVersionAtLeast471(major, minor));

    const struct {
        // The minor part matters only when the major is 4: 3.99 fails and 5.0 passes.
        DWORD major, minor;
        bool atLeast;
    } cases[] = {{6, 0, true}, {4, 70, false}, {4, 71, true}, {4, 72, true}, {5, 0, true}, {4, 0, false}, {3, 99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionAtLeast471(c.major, c.minor), c.atLeast) << c.major << "." << c.minor;
}

TEST_F(VersionTestsTest, ShellVersionOfTheLoadedLibrary)
{
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    ASSERT_NE(shell, nullptr);  // the helpers link it
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(shell, "DllGetVersion"));
    ASSERT_NE(getVersion, nullptr);
    // DllGetVersion requires the structure's size in its first field.
    DLLVERSIONINFO info = {sizeof info};
    ASSERT_EQ(getVersion(&info), S_OK);
    EXPECT_EQ(GetShell32VersionNumber(), info.dwMajorVersion * 100 + info.dwMinorVersion);
    EXPECT_EQ(GetShell32VersionPacked(), (info.dwMajorVersion << 16) | info.dwMinorVersion);
}

TEST_F(VersionTestsTest, BrowserMajorVersionNeedsThreeNumericParts)
{
    // Two parts are not enough, and one that is not a number spoils the text: 7.0 and 9.x.1 both
    // give 0, as do empty and null texts.
    const struct {
        const wchar_t* text;
        int major;
    } cases[] = {{L"6.0.2900.2180", 6}, {L"8.0.6001.18702", 8}, {L"11.1.19041.0", 11}, {L"7.0", 0},
                 {L"abc", 0},           {L"", 0},               {L"9.x.1", 0},           {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseIEMajorVersion(c.text), c.major) << (c.text ? c.text : L"(null)");

    CString registry = RegistryIEVersion();
    EXPECT_EQ(GetIEMajorVersion(), ParseIEMajorVersion(registry));
}

TEST_F(VersionTestsTest, AboutTextOfTheBrowser)
{
    const ModuleVersion sp2 = {6, 0, 2900};
    const ModuleVersion ie55 = {5, 50, 4807};
    const ModuleVersion unknown = {6, 0, 1234};
    // For 6.0 and 5.5 the name comes from the library's version, and without a match the registry
    // text stands alone. 8.0 is named from the registry text even though the library says 6.0. An
    // empty registry text still gets the library's name, with empty brackets.
    const struct {
        const wchar_t* registry;
        const ModuleVersion* shlwapi;
        const wchar_t* text;
    } cases[] = {
        {L"6.0.2900.2180", &sp2, L"IE6.0 SP2 (6.0.2900.2180)"},
        {L"8.0.6001.18702", &sp2, L"IE8.0 (8.0.6001.18702)"},
        {L"11.0.9600.0", nullptr, L"IE11.0 (11.0.9600.0)"},
        {L"5.50.4807.2300", &ie55, L"IE5.5 SP2 (5.50.4807.2300)"},
        {L"6.0.1234.0", &unknown, L"6.0.1234.0"},
        {L"6.0.2900.2180", nullptr, L"6.0.2900.2180"},
        {L"", &sp2, L"IE6.0 SP2 ()"},
        {nullptr, nullptr, L""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FormatIEVersionText(c.registry, c.shlwapi), c.text) << (c.registry ? c.registry : L"(null)");

    EXPECT_STREQ(FindIEReleaseName(5, 0, 2920), L"IE5.01");
    EXPECT_STREQ(FindIEReleaseName(7, 0, 6001), L"IE7.0");
    EXPECT_STREQ(FindIEReleaseName(6, 0, 3790), L"IE6.0 SP1");
    // No name is found for 8.0.6001, so the IE8.0 in the table above is made from the version
    // numbers.
    EXPECT_EQ(FindIEReleaseName(8, 0, 6001), nullptr);

    // The running system's browser (Wine reports a version from 7 on).
    CString registry = RegistryIEVersion();
    // From this version on the text does not depend on the library's version, as the 11.0 case
    // shows, so null can be passed below.
    ASSERT_GE(ParseIEMajorVersion(registry), 7) << registry.GetString();
    CString text;
    GetIEVersionText(text);
    EXPECT_STREQ(text, FormatIEVersionText(registry, nullptr));
    EXPECT_EQ(text.Left(2), L"IE");
}

}  // namespace
