// "/RegServer" and its relatives, run on a copy of the helper.
#include "KelutilRegistration.h"

#include "KelutilAccess.h"
#include "KelutilTestSupport.h"

#include <gtest/gtest.h>

#include <sddl.h>

using namespace kelutil_test;

namespace {

// The keys are relative to a classes root, so the same names serve the machine's classes, the
// user's classes and HKEY_CLASSES_ROOT. They are spelled out here and not taken from the helper,
// so a changed identifier fails the tests.
const std::wstring kClsidKey = L"CLSID\\{EA70F5CC-7FDD-498F-A336-5DB701F911F8}";
const std::wstring kAppIdKey = L"AppID\\{6E8FA326-7645-4761-9028-598827D135CC}";
const std::wstring kInterfaceKey = L"Interface\\{82AAD1B6-EA10-4DBE-A5B0-617D7377880B}";
const std::wstring kTypeLibKey = L"TypeLib\\{CDD25257-6DA9-43E9-BC18-D2ED59F30990}";

// A descriptor in words: owner, group and every entry of its access list as
// "allow <rights> <SID>", with the SIDs in their string form.
std::vector<std::string> DescribeDescriptor(const BYTE* bytes, size_t size)
{
    // The system allocates the text, which is why LocalFree releases it. A SID in string form is
    // plain ASCII, so narrowing each character loses nothing.
    auto sid = [](PSID id) {
        LPWSTR text = nullptr;
        if (!id || !ConvertSidToStringSidW(id, &text))
            return std::string("<none>");
        std::string result;
        for (LPCWSTR p = text; *p; ++p)
            result += static_cast<char>(*p);
        LocalFree(text);
        return result;
    };
    std::vector<std::string> words;
    auto* descriptor = const_cast<BYTE*>(bytes);
    // The size is tested first, because the later checks read the header. The descriptor's own
    // length must match the byte count exactly, so cut or padded registry data is reported as
    // invalid.
    if (size < SECURITY_DESCRIPTOR_MIN_LENGTH || !IsValidSecurityDescriptor(descriptor) ||
        GetSecurityDescriptorLength(descriptor) != size)
        return {"<invalid>"};
    PSID owner = nullptr, group = nullptr;
    BOOL defaulted = FALSE, present = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    GetSecurityDescriptorGroup(descriptor, &group, &defaulted);
    words.push_back("owner " + sid(owner));
    words.push_back("group " + sid(group));
    // A missing or null access list yields only the owner and group words. It therefore cannot
    // equal the expected list, which matters because a null list would admit everyone.
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || !dacl)
        return words;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            continue;
        auto* header = static_cast<ACE_HEADER*>(entry);
        // The entry's layout depends on its type, so it may be read as an allowed entry only after
        // this check. Other types still add a word and so break the comparison.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            words.push_back("other entry");
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // The SID is stored inside the entry and begins at SidStart, so its address serves as the
        // SID. Mask 3 for interactive users becomes "allow 3 S-1-5-4".
        words.push_back("allow " + std::to_string(allowed->Mask) + " " + sid(&allowed->SidStart));
    }
    return words;
}

// Interactive users and the system may call, on this machine only; nobody else.
const std::vector<std::string> kHelperAccess = {"owner S-1-5-32-544", "group S-1-5-32-544", "allow 3 S-1-5-4",
                                                "allow 3 S-1-5-18"};

// Mask 3 joins COM_RIGHTS_EXECUTE (1) and COM_RIGHTS_EXECUTE_LOCAL (2); the right for remote calls
// is a separate bit and must be absent. Comparing the whole list also catches an extra entry.
TEST(KelutilAccess, AdmitsInteractiveUsersAndTheSystemForLocalCallsOnly)
{
    const std::vector<BYTE> descriptor = KelutilAccessDescriptor();
    EXPECT_EQ(DescribeDescriptor(descriptor.data(), descriptor.size()), kHelperAccess);
}

// Runs a copied helper as its own process and then reads the real registry. The copy's path is
// unique to the test, so the registered paths show that the helper wrote its own location and not
// a fixed one.
class KelutilRegistrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryW(m_folder.Path().c_str(), nullptr);
        m_exe = m_folder / L"Kelutil64.exe";
        ASSERT_TRUE(CopyFileW((OutputFolder() + L"\\Kelutil64.exe").c_str(), m_exe.c_str(), FALSE));
    }
    void TearDown() override
    {
        // Both removals run after each test, also a failed one, because a leftover entry would
        // upset tests that expect a key to be absent. Removing what is not there is harmless, so
        // the test need not say which kind it registered.
        RunAndWait(m_exe, L"/UnregServer");
        RunAndWait(m_exe, L"/UnregServerPerUser");
    }

    // Every entry of a registration under the given classes root.
    void ExpectRegistered(HKEY root, const std::wstring& classes)
    {
        auto key = [&](const std::wstring& k) { return classes + L"\\" + k; };
        EXPECT_EQ(ReadText(root, key(kClsidKey), nullptr), L"KZExtApi Class");
        EXPECT_EQ(ReadText(root, key(kClsidKey + L"\\ProgID"), nullptr), L"Kelutil64.KZExtApi.1");
        EXPECT_EQ(ReadText(root, key(kClsidKey + L"\\VersionIndependentProgID"), nullptr), L"Kelutil64.KZExtApi");
        EXPECT_TRUE(KeyExists(root, key(kClsidKey + L"\\Programmable")));
        // The command is quoted, because a path with blanks would otherwise be split into program
        // and arguments when the server is started.
        EXPECT_EQ(ReadText(root, key(kClsidKey + L"\\LocalServer32"), nullptr), L"\"" + m_exe + L"\"");
        EXPECT_EQ(ReadText(root, key(kClsidKey + L"\\TypeLib"), nullptr), L"{CDD25257-6DA9-43E9-BC18-D2ED59F30990}");
        // "@file,-101" is the form for a string resource in a file: the minus sign marks an
        // identifier, not a position.
        EXPECT_EQ(ReadText(root, key(kClsidKey), L"LocalizedString"), L"@" + m_exe + L",-101");
        EXPECT_EQ(ReadText(root, key(kClsidKey + L"\\Elevation"), L"IconReference"), L"@" + m_exe + L",-1");
        // COM's elevation needs Enabled to be 1 besides the key itself. The zero start value keeps
        // a failed read from passing the next check.
        DWORD enabled = 0;
        EXPECT_TRUE(ReadDword(root, key(kClsidKey + L"\\Elevation"), L"Enabled", enabled));
        EXPECT_EQ(enabled, 1u);
        EXPECT_EQ(ReadText(root, key(kAppIdKey), nullptr), L"Kelutil64");
        EXPECT_EQ(ReadText(root, key(kClsidKey), L"AppID"), L"{6E8FA326-7645-4761-9028-598827D135CC}")
            << "the class's own access comes from its AppID";
        BYTE access[1024];
        // On entry this is the room in the buffer, on return the number of bytes read, which
        // DescribeDescriptor then compares with the descriptor's length.
        DWORD size = sizeof access;
        // A fatal assertion in a helper method leaves only this method; the calling test goes on
        // with its next line.
        ASSERT_EQ(RegGetValueW(root, key(kAppIdKey).c_str(), L"AccessPermission", RRF_RT_REG_BINARY, nullptr, access,
                               &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(DescribeDescriptor(access, size), kHelperAccess);
        EXPECT_EQ(ReadText(root, key(L"AppID\\Kelutil64.EXE"), L"AppID"), L"{6E8FA326-7645-4761-9028-598827D135CC}");
        EXPECT_EQ(ReadText(root, key(L"AppID\\Kelutil64.EXE"), L"DllSurrogate"), L"");
        EXPECT_EQ(ReadText(root, key(L"Kelutil64.KZExtApi.1"), nullptr), L"KZExtApi Class");
        EXPECT_EQ(ReadText(root, key(L"Kelutil64.KZExtApi.1\\CLSID"), nullptr), L"{EA70F5CC-7FDD-498F-A336-5DB701F911F8}");
        EXPECT_EQ(ReadText(root, key(L"Kelutil64.KZExtApi"), nullptr), L"KZExtApi Class");
        EXPECT_EQ(ReadText(root, key(L"Kelutil64.KZExtApi\\CLSID"), nullptr), L"{EA70F5CC-7FDD-498F-A336-5DB701F911F8}");
        EXPECT_EQ(ReadText(root, key(L"Kelutil64.KZExtApi\\CurVer"), nullptr), L"Kelutil64.KZExtApi.1");
    }

    void ExpectUnregistered(HKEY root, const std::wstring& classes)
    {
        for (const std::wstring& k : {kClsidKey, kAppIdKey, std::wstring(L"AppID\\Kelutil64.EXE"),
                                      std::wstring(L"Kelutil64.KZExtApi.1"), std::wstring(L"Kelutil64.KZExtApi")})
            EXPECT_FALSE(KeyExists(root, classes + L"\\" + k)) << testing::PrintToString(k);
        // CLSID is shared with other software, so a removal that took the parent key along would
        // unregister unrelated classes.
        EXPECT_TRUE(KeyExists(root, classes + L"\\CLSID")) << "the parents stay";
    }

    TempFolder m_folder{L"registration"};
    std::wstring m_exe;
};

TEST_F(KelutilRegistrationTest, RegServerWritesTheMachinesClassesAndTheTypeLibrary)
{
    ASSERT_EQ(RunAndWait(m_exe, L"/RegServer"), 0u);
    ExpectRegistered(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes");
    // HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, and it is where
    // clients look the class up.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClsidKey)) << "the machine's classes are HKEY_CLASSES_ROOT";
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, kInterfaceKey + L"\\TypeLib", nullptr), L"{CDD25257-6DA9-43E9-BC18-D2ED59F30990}");
    // The type library is filed under version 1.0, language 0 and platform win64. Its path is not
    // quoted, unlike the server's command, because it names a file and is not a command line.
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, kTypeLibKey + L"\\1.0\\0\\win64", nullptr), m_exe);

    // The installer extension opens the class key and adds its values after us.
    HKEY classKey = nullptr;
    // The rights asked for are those needed to read the key, set values and add subkeys, so a key
    // that was missing or closed to such changes would fail here.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\Classes\\" + kClsidKey).c_str(), 0,
                            KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &classKey),
              ERROR_SUCCESS);
    RegCloseKey(classKey);
}

TEST_F(KelutilRegistrationTest, RegServerReplacesTheClassKeyWhole)
{
    HKEY stale = nullptr;
    // This creates the missing parent keys too, so the helper meets a class key that already
    // exists and holds a subkey it does not write itself. Writing over the key value by value
    // would leave that subkey behind.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (L"SOFTWARE\\Classes\\" + kClsidKey + L"\\InprocServer32").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &stale, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(stale);
    ASSERT_EQ(RunAndWait(m_exe, L"-REGSERVER"), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\" + kClsidKey + L"\\InprocServer32"));
    ExpectRegistered(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes");
}

TEST_F(KelutilRegistrationTest, UnregServerRemovesTheEntriesAndIsRepeatable)
{
    ASSERT_EQ(RunAndWait(m_exe, L"/RegServer"), 0u);
    ASSERT_EQ(RunAndWait(m_exe, L"/UnregServer"), 0u);
    ExpectUnregistered(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kInterfaceKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey));
    // An uninstaller may run twice or after a partial removal, so missing entries must not turn
    // into a failing exit code.
    EXPECT_EQ(RunAndWait(m_exe, L"/UnregServer"), 0u) << "what is gone counts as removed";
}

TEST_F(KelutilRegistrationTest, PerUserSwitchesWriteTheUsersClasses)
{
    ASSERT_EQ(RunAndWait(m_exe, L"/RegServerPerUser"), 0u);
    ExpectRegistered(HKEY_CURRENT_USER, L"Software\\Classes");
    // The user's registration must not touch the machine's classes. This relies on earlier tests
    // having cleaned up after themselves in TearDown.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\" + kClsidKey));
    ASSERT_EQ(RunAndWait(m_exe, L"/UnregServerPerUser"), 0u);
    ExpectUnregistered(HKEY_CURRENT_USER, L"Software\\Classes");
}

}  // namespace
