/*
 * Checks helpers around system services: environment expansion, folder and volume paths, the
 * shutdown privilege, the power-off default, running a program as another user and short numbers.
 * Where the right answer depends on the machine, the test asks Windows itself and compares. The
 * fixture supplies a fake application whose profile entries stand for stored settings, and ends
 * any pretended Windows version after each test.
 */
#include "SystemServices.h"

#include "FakeHelperApp.h"
#include "VersionTests.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

namespace {

class SystemServicesTest : public testing::Test {
protected:
    // The pretended version outlives a test, so it has to be reset here; 0 brings back the running
    // one.
    ~SystemServicesTest() override { PretendWindowsVersion(0); }
    FakeHelperApp m_app;
};

TEST_F(SystemServicesTest, EnvironmentExpansionOfAnyLength)
{
    // 400 characters are more than MAX_PATH, and the case that uses the variable twice needs 800,
    // so a buffer of fixed path size would not do.
    std::wstring longValue(400, L'v');
    ASSERT_TRUE(SetEnvironmentVariableW(L"KH6_LONG", longValue.c_str()));
    wchar_t root[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH), 0u);
    // An unknown variable stays in the text with its percent signs.
    const struct {
        std::wstring text, expanded;
    } cases[] = {
        {L"%SystemRoot%\\system32", std::wstring(root) + L"\\system32"},
        {L"%KH6_LONG%\\tail", longValue + L"\\tail"},
        {L"%KH6_LONG%%KH6_LONG%", longValue + longValue},
        {L"plain", L"plain"},
        {L"%KH6_UNSET_VARIABLE%", L"%KH6_UNSET_VARIABLE%"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        // The old content must be replaced, even when the text to expand is empty.
        CString expanded = L"junk";
        ExpandEnvironmentPath(expanded, c.text.c_str());
        EXPECT_EQ(expanded.str(), c.expanded) << c.text;
    }
    // The variable belongs to the whole process and would be visible to later tests.
    SetEnvironmentVariableW(L"KH6_LONG", nullptr);
}

TEST_F(SystemServicesTest, AppDataFolderIsTheProgramsFolderBelowLocalAppData)
{
    wchar_t local[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local), S_OK);
    std::wstring expected = local;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected += L"Vendrel\\Kelto2008";
    wchar_t buffer[MAX_PATH];
    ASSERT_TRUE(GetAppDataFolder(buffer, MAX_PATH));
    EXPECT_EQ(std::wstring(buffer), expected);
    // One more than the length, for the terminator: this size just succeeds, and one less fails
    // and empties the buffer.
    DWORD exact = static_cast<DWORD>(expected.size() + 1);
    EXPECT_TRUE(GetAppDataFolder(buffer, exact));
    EXPECT_FALSE(GetAppDataFolder(buffer, exact - 1));
    EXPECT_STREQ(buffer, L"");
    EXPECT_FALSE(GetAppDataFolder(buffer, 0));
}

TEST_F(SystemServicesTest, VolumePathsFallBackToTheRoot)
{
    // 523 characters in all, well above MAX_PATH, yet the root must still be found.
    std::wstring longPath = L"C:\\" + std::wstring(520, L'x');
    // Version 0 uses the running system. 0x40000 pretends Windows NT 4.0, which came before
    // GetVolumePathNameW, so the root has to be found without it; a relative path then gives an
    // empty text.
    const struct {
        DWORD version;
        std::wstring path, volume;
    } cases[] = {
        {0, L"C:\\windows\\system32", L"C:\\"},
        {0, L"c:\\windows", L"C:\\"},
        {0, longPath, L"C:\\"},
        {0x40000, L"C:\\windows\\system32", L"C:\\"},
        {0x40000, L"\\\\srv\\share\\dir", L"\\\\srv\\share\\"},
        {0x40000, L"relative", L""},
    };
    for (const auto& c : cases) {
        PretendWindowsVersion(c.version);
        wchar_t buffer[MAX_PATH] = L"junk";
        GetVolumePathBuf(c.path.c_str(), buffer);
        EXPECT_EQ(CompareStringOrdinal(buffer, -1, c.volume.c_str(), -1, TRUE), CSTR_EQUAL) << c.path << L" " << buffer;
        if (c.path.size() < MAX_PATH) {
            CString volume;
            GetVolumePath(volume, c.path.c_str());
            EXPECT_EQ(CompareStringOrdinal(volume, -1, c.volume.c_str(), -1, TRUE), CSTR_EQUAL) << c.path;
        }
    }
    PretendWindowsVersion(0x40000);
    wchar_t buffer[MAX_PATH] = L"junk";
    EXPECT_STREQ(GetVolumePathBuf(nullptr, buffer), L"");
    // A root that does not fit the buffer leaves it empty.
    wchar_t small[8] = L"junk";
    EXPECT_STREQ(GetVolumePathBuf(L"\\\\server\\share\\x", small, 8), L"");
}

TEST_F(SystemServicesTest, ShutdownPrivilegeIsEnabled)
{
    ASSERT_TRUE(EnableShutdownPrivilege());
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    LUID shutdown;
    ASSERT_TRUE(LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &shutdown));
    // PrivilegeCheck reports whether the privilege is enabled in the token, not just present. Its
    // return value tells only that the check ran, so the answer in held is tested separately.
    PRIVILEGE_SET set = {1, PRIVILEGE_SET_ALL_NECESSARY, {{shutdown, 0}}};
    BOOL held = FALSE;
    EXPECT_TRUE(PrivilegeCheck(token, &set, &held));
    EXPECT_TRUE(held);
    CloseHandle(token);
}

TEST_F(SystemServicesTest, ExitPowerOffDefaultsByProductType)
{
    // A stored -1 means no setting: the default is then 1 for a workstation on 5.1 and 0 for
    // servers and for 4.0. Other stored values win over version and product type and come back
    // unchanged, even 5.
    const struct {
        int stored;
        DWORD version;
        BYTE productType;
        int result;
    } cases[] = {
        {-1, 0x50001, VER_NT_WORKSTATION, 1},
        {-1, 0x60000, VER_NT_SERVER, 0},
        {-1, 0x50000, VER_NT_DOMAIN_CONTROLLER, 0},
        {-1, 0x40000, VER_NT_WORKSTATION, 0},
        {-1, 0x50001, 0, 1},  // the version could not be read
        {1, 0x60000, VER_NT_SERVER, 1},
        {1, 0x40000, VER_NT_WORKSTATION, 1},
        {0, 0x60000, VER_NT_WORKSTATION, 0},
        {5, 0x60000, VER_NT_WORKSTATION, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideExitPowerOff(c.stored, c.version, c.productType), c.result) << c.stored << " " << std::hex << c.version;

    OSVERSIONINFOEXW info = {sizeof info};
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
    // The profile has no entry yet, so this is the default for the running system's product type.
    EXPECT_EQ(GetExitPowerOffSetting(), info.wProductType == VER_NT_WORKSTATION ? 1 : 0);
    m_app.profile[L"Parameter\\ExitPowerOff"] = 0;
    EXPECT_EQ(GetExitPowerOffSetting(), 0);
    m_app.profile[L"Parameter\\ExitPowerOff"] = 1;
    // Under 4.0 the default would be 0, so the 1 can only come from the stored entry.
    PretendWindowsVersion(0x40000);
    EXPECT_EQ(GetExitPowerOffSetting(), 1);
}

TEST_F(SystemServicesTest, RunAsUserShowsTheSystemsTextOnFailure)
{
    CMessageBoxAnswers answers;
    // The 300 extra characters make the command line longer than MAX_PATH.
    std::wstring commandLine = L"\"C:\\no such folder kh6\\missing.exe\" " + std::wstring(300, L'a');
    EXPECT_FALSE(RunAsUser(L"nobody-kh6", L".", L"secret", nullptr, commandLine.c_str(), nullptr));
    // Read before the other checks, which could overwrite the thread's last error.
    DWORD error = GetLastError();
    EXPECT_NE(error, 0u);
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(shown[0].text.IsEmpty());
    // The password must not turn up in the message.
    EXPECT_EQ(shown[0].text.Find(L"secret"), -1);
}

TEST_F(SystemServicesTest, ShortNumbersKeepAtMostThreeCharacters)
{
    const struct {
        const wchar_t* format;
        int value;
        const wchar_t* text;
    } cases[] = {
        {L"%02d", 5, L"05"}, {L"%02d", 99, L"99"}, {L"%d", 999, L"999"}, {L"%d", 0, L"0"},
        {L"%d", 12345, L"123"}, {L"%d", -7, L"-7"},
    };
    for (const auto& c : cases) {
        // The '!' stands one place behind the part that the function may fill. Three characters
        // and the terminator fit, so 12345 is cut to 123.
        wchar_t buffer[kShortNumberChars + 1] = {L'#', L'#', L'#', L'#', L'!'};
        EXPECT_STREQ(FormatWideString(buffer, c.format, c.value), c.text) << c.value;
        EXPECT_EQ(buffer[kShortNumberChars], L'!');  // nothing written past the buffer
    }
}

}  // namespace
