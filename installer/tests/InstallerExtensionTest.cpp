// Plays the installer host: loads the extension by name and sends it the events
// of an installation, with the real elevated helper registering itself.
#include "Processes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Must be the key that the extension writes to, since the checks below look only here.
const wchar_t kClassKey[] = L"SOFTWARE\\Classes\\CLSID\\{EA70F5CC-7FDD-498F-A336-5DB701F911F8}";

using ExtensionFn = int (*)(void*);

// The slashes are turned because the tests compare whole paths as text and cut the folder off at
// the last backslash.
std::wstring OutputFile(const wchar_t* name)
{
    std::wstring path = L"Z:" KELTO_OUTPUT_DIR_W L"\\";
    path += name;
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::string ToAnsi(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // n includes the terminator, which std::string keeps by itself, hence n - 1.
    std::string out(n - 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// Whether the program ran to its end.
bool RunAndWait(const std::wstring& exe, const wchar_t* args)
{
    // Only -1 counts as not having run; any other exit code of the program passes.
    return ktest::RunAndWait(exe, args, 30000) != static_cast<DWORD>(-1);
}

bool ClassKeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A null subKey reads from the class key itself. An absent value comes back as "<missing>", so
// that a test can tell it from a value that is present but empty.
std::wstring ReadValue(const wchar_t* subKey, const wchar_t* name)
{
    std::wstring key = kClassKey;
    if (subKey)
        key += std::wstring(L"\\") + subKey;
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

// The consent prompt shows the icon that the reference names ("@<file>,-<id>"), so the file
// must carry an icon of that id.
bool NamesAnIconTheFileHas(const std::wstring& reference)
{
    // Searched from the end, so a ",-" inside the path does not split it. In "@C:\a.exe,-128" the
    // comma is at 9: the file is the 8 characters from 1, and the number starts at 11.
    size_t comma = reference.rfind(L",-");
    if (reference.empty() || reference[0] != L'@' || comma == std::wstring::npos)
        return false;
    const std::wstring file = reference.substr(1, comma - 1);
    const int id = _wtoi(reference.c_str() + comma + 2);
    // Mapped as data only: the program's code does not run, and just its resources can be looked
    // up.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return false;
    bool found = id > 0 && FindResourceW(module, MAKEINTRESOURCEW(id), RT_GROUP_ICON) != nullptr;
    FreeLibrary(module);
    return found;
}

// Loads the extension for each test and frees it afterwards. The references it keeps in globals go
// with it when nothing else holds the library, so that one test does not see those of another. The
// helper is unregistered before and after, because the class key is state of the whole machine.
class InstallerHost : public ::testing::Test {
protected:
    HMODULE library = nullptr;
    ExtensionFn extension = nullptr;
    const std::wstring helper = OutputFile(L"Kelutil64.exe");
    const std::wstring program = OutputFile(L"Keltox64.exe");

    void SetUp() override
    {
        library = LoadLibraryW(OutputFile(L"Tramlet.dll").c_str());
        ASSERT_NE(library, nullptr);
        extension = reinterpret_cast<ExtensionFn>(GetProcAddress(library, "EXEpressExtension"));
        ASSERT_NE(extension, nullptr);
        // A registration left by an earlier run would make the checks for the key meaningless, so
        // it is removed and its absence asserted.
        RunAndWait(helper, L"/UnregServer");
        ASSERT_FALSE(ClassKeyExists());
    }
    void TearDown() override
    {
        RunAndWait(helper, L"/UnregServer");
        // SetUp may have stopped at the failed load, and TearDown still runs then.
        if (library)
            FreeLibrary(library);
    }

    int Send(DWORD event, const std::string& ansiPath = {})
    {
        // Laid out as the extension reads it: the event at 4, the window at 8, the path pointer at
        // 40. With 8-byte pointers the last field ends at 48, inside the 64 bytes. The path is
        // only borrowed for the duration of the call.
        alignas(8) unsigned char record[64] = {};
        const char* path = ansiPath.c_str();
        HWND owner = nullptr;
        memcpy(record + 4, &event, 4);
        memcpy(record + 8, &owner, sizeof owner);
        memcpy(record + 40, &path, sizeof path);
        return extension(record);
    }
};

// The usual order of a full installation: helper, program, completion. Both references must then
// name the installed files.
TEST_F(InstallerHost, RegistersTheHelperAndNamesThePromptAfterTheProduct)
{
    EXPECT_EQ(Send(1003, ToAnsi(helper)), 0);
    // The registration has finished when the event returns.
    EXPECT_TRUE(ClassKeyExists());
    EXPECT_EQ(Send(1003, ToAnsi(program)), 0);
    EXPECT_EQ(Send(1004), 0);
    EXPECT_EQ(ReadValue(nullptr, L"LocalizedString"), L"@" + helper + L",-101");
    const std::wstring icon = ReadValue(L"Elevation", L"IconReference");
    EXPECT_EQ(icon, L"@" + program + L",-128");
    EXPECT_TRUE(NamesAnIconTheFileHas(icon)) << "the program's icon";
}

TEST_F(InstallerHost, MatchesTheHelperByItsWholeFileNameInAnyCase)
{
    std::wstring upper = helper.substr(0, helper.find_last_of(L'\\')) + L"\\KELUTIL64.EXE";
    // The tail is "\Kelutil64.exe.bak" here, so a comparison of the beginning alone would wrongly
    // start the registration.
    EXPECT_EQ(Send(1003, ToAnsi(helper + L".bak")), 0);
    EXPECT_FALSE(ClassKeyExists());
    EXPECT_EQ(Send(1003, ""), 0);
    EXPECT_EQ(Send(1003, "Kelutil64.exe"), 0); // no folder
    EXPECT_FALSE(ClassKeyExists());
    EXPECT_EQ(Send(1003, ToAnsi(upper)), 0);
    EXPECT_TRUE(ClassKeyExists());
}

// Without an icon reference the completion event returns before it opens the key, so what the
// helper wrote at its registration must read the same before and after.
TEST_F(InstallerHost, WithoutTheMainProgramTheHelpersOwnValuesStay)
{
    Send(1003, ToAnsi(helper));
    const std::wstring localized = ReadValue(nullptr, L"LocalizedString");
    const std::wstring icon = ReadValue(L"Elevation", L"IconReference");
    EXPECT_NE(localized, L"<missing>");
    Send(1004);
    EXPECT_EQ(ReadValue(nullptr, L"LocalizedString"), localized);
    EXPECT_EQ(ReadValue(L"Elevation", L"IconReference"), icon);
    EXPECT_TRUE(NamesAnIconTheFileHas(icon)) << "the helper's own icon";
}

TEST_F(InstallerHost, TheMainProgramWithoutTheHelperGetsAnEmptyDisplayName)
{
    // Run directly and not through the event, so the key exists while the extension holds no
    // helper reference.
    ASSERT_TRUE(RunAndWait(helper, L"/RegServer")); // registered by an earlier installation
    Send(1003, ToAnsi(program));
    Send(1004);
    EXPECT_EQ(ReadValue(nullptr, L"LocalizedString"), L"");
    EXPECT_EQ(ReadValue(L"Elevation", L"IconReference"), L"@" + program + L",-128");
}

// The first completion finds no key and the second one does, without the program's file event
// being sent again.
TEST_F(InstallerHost, AClassKeyThatIsNotThereYetIsTriedAgainLater)
{
    Send(1003, ToAnsi(program));
    Send(1004); // nothing registered: nothing written, the icon reference kept
    EXPECT_FALSE(ClassKeyExists());
    ASSERT_TRUE(RunAndWait(helper, L"/RegServer"));
    Send(1004);
    EXPECT_EQ(ReadValue(L"Elevation", L"IconReference"), L"@" + program + L",-128");
}

} // namespace
