/*
 * Tests where libraries and files that belong to the program are looked for. FindCompanionFile
 * turns a relative name into a full path, LoadOptionalLibrary loads a library by such a name, and
 * SearchModulePath asks the system's file search. The tests copy a probe library into a planted
 * folder or beside the test program, make the planted folder current, and see which place wins.
 * The safe search is set up once before the first test, and the fixture restores the current
 * folder and removes the copy beside the program after each.
 */
#include "ModuleSearch.h"

#include "PathTestFolder.h"
#include "Processes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The + 1 keeps the last backslash, so "C:\t\a.exe" gives "C:\t\" and a file name can be appended
// directly.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH];
    GetSystemDirectoryW(path, MAX_PATH);
    return std::wstring(path) + L"\\";
}

// The probe library as built, in the "probe" folder below the test program.
const std::wstring kProbeName = L"helpers_probe.dll";

class ModuleSearchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitSafeLibrarySearch(); }

    ModuleSearchTest() : m_planted(L"Planted")
    {
        GetCurrentDirectoryW(MAX_PATH, m_previous);
        m_probe = ktest::TestProgramFolder() + L"probe\\" + kProbeName;
    }
    ~ModuleSearchTest() override
    {
        // This body runs before m_planted is destroyed, so the process has left that folder by
        // then; Windows does not remove a folder that is some process's current one.
        SetCurrentDirectoryW(m_previous);
        // A copy left beside the program would be found by the tests that expect none there. Where
        // no copy was made the call just fails, which is ignored.
        DeleteFileW((ProgramFolder() + kProbeName).c_str());
    }

    wchar_t m_previous[MAX_PATH];
    PathTestFolder m_planted;
    std::wstring m_probe;
};

TEST_F(ModuleSearchTest, ALibraryPlantedInTheCurrentFolderIsNeverFound)
{
    ASSERT_NE(GetFileAttributesW(m_probe.c_str()), INVALID_FILE_ATTRIBUTES) << m_probe;
    ASSERT_TRUE(CopyFileW(m_probe.c_str(), (m_planted / kProbeName).c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryW(m_planted.Path().c_str()));

    CString path = L"untouched";
    EXPECT_FALSE(FindCompanionFile(kProbeName.c_str(), path));
    EXPECT_STREQ(path, L"untouched");
    EXPECT_EQ(LoadOptionalLibrary(kProbeName.c_str()), nullptr);
    // Nor by a plain load of a bare name, once the safe search is in force.
    HMODULE plain = LoadLibraryW(kProbeName.c_str());
    EXPECT_EQ(plain, nullptr);
    if (plain)
        FreeLibrary(plain);

    // The system's file search does look there: it only tells where a name resolves.
    CString searched = kProbeName.c_str();
    // The argument is both input and output: the bare name is replaced by the full path on success
    // and stays as it was on failure.
    ASSERT_TRUE(SearchModulePath(searched));
    EXPECT_EQ(CompareStringOrdinal(searched, -1, (m_planted / kProbeName).c_str(), -1, TRUE), CSTR_EQUAL) << searched.GetString();
    CString empty;
    EXPECT_FALSE(SearchModulePath(empty));
    CString missing = L"no-such-library-kh6.dll";
    EXPECT_FALSE(SearchModulePath(missing));
    EXPECT_STREQ(missing, L"no-such-library-kh6.dll");
}

TEST_F(ModuleSearchTest, TheProgramFolderComesFirstThenTheSystemFolder)
{
    ASSERT_TRUE(CopyFileW(m_probe.c_str(), (ProgramFolder() + kProbeName).c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryW(m_planted.Path().c_str()));
    CString path;
    ASSERT_TRUE(FindCompanionFile(kProbeName.c_str(), path));
    EXPECT_EQ(path.str(), ProgramFolder() + kProbeName);

    HMODULE module = LoadOptionalLibrary(kProbeName.c_str());
    ASSERT_NE(module, nullptr);
    wchar_t loaded[MAX_PATH];
    GetModuleFileNameW(module, loaded, MAX_PATH);
    EXPECT_EQ(CompareStringOrdinal(loaded, -1, path, -1, TRUE), CSTR_EQUAL) << loaded;
    using AnswerProc = int(WINAPI*)();
    auto answer = reinterpret_cast<AnswerProc>(GetProcAddress(module, "ModuleProbeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    FreeLibrary(module);

    // A folder below the program's (made where it runs from another folder than it was built
    // in), and the folder of another module.
    const std::wstring below = ProgramFolder() + L"probe\\" + kProbeName;
    CreateDirectoryW((ProgramFolder() + L"probe").c_str(), nullptr);
    // Run from its build folder, the program has the probe at this very path already, and copying
    // a file onto itself would fail.
    if (below != m_probe) {
        ASSERT_TRUE(CopyFileW(m_probe.c_str(), below.c_str(), FALSE));
    }
    // The name is given with a forward slash, yet the path comes back with backslashes only.
    ASSERT_TRUE(FindCompanionFile((L"probe/" + kProbeName).c_str(), path));
    EXPECT_EQ(path.str(), below);
    ASSERT_TRUE(FindCompanionFile(L"kernel32.dll", path));
    EXPECT_EQ(CompareStringOrdinal(path, -1, (SystemFolder() + L"kernel32.dll").c_str(), -1, TRUE), CSTR_EQUAL)
        << path.GetString();
    HMODULE kernel = LoadOptionalLibrary(L"kernel32.dll");
    // kernel32.dll is loaded in every Windows process, so the load returns the existing handle and
    // only adds a reference, which FreeLibrary takes back.
    EXPECT_EQ(kernel, GetModuleHandleW(L"kernel32.dll"));
    if (kernel)
        FreeLibrary(kernel);
}

TEST_F(ModuleSearchTest, TheFolderOfAnotherModule)
{
    // This flag needs a full path to work on, which m_probe is.
    HMODULE probe = LoadLibraryExW(m_probe.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(probe, nullptr);
    CString path;
    // The third argument moves the search to the folder of that module. Without it the same name
    // fails, as the probe lies in a folder below the program's and not beside it.
    EXPECT_TRUE(FindCompanionFile(kProbeName.c_str(), path, probe));
    EXPECT_EQ(path.str(), m_probe);
    EXPECT_FALSE(FindCompanionFile(kProbeName.c_str(), path));  // not beside the program
    FreeLibrary(probe);
}

TEST_F(ModuleSearchTest, NamesThatLeaveTheFolderAreRefused)
{
    // Each name breaks the rule in its own way: "probe\..\..\x.dll" climbs out only after a
    // harmless start, "C:kernel32.dll" is relative to the current folder of drive C, and others
    // hold a wildcard, a stream or no file name at all.
    const wchar_t* names[] = {
        L"..\\helpers_tests.exe", L"probe\\..\\..\\x.dll", L"C:\\windows\\system32\\kernel32.dll",
        L"C:kernel32.dll",       L"\\kernel32.dll",       L"/kernel32.dll",
        L"\\\\srv\\share\\x.dll", L"",                    L"probe\\",
        L"kernel*.dll",           L"kernel32.dll:stream", L".\\kernel32.dll",
    };
    for (const wchar_t* name : names) {
        CString path = L"untouched";
        // Cleared so that the error seen below comes from this call and not from an earlier one.
        // ERROR_INVALID_NAME sets a refused name apart from a file that was not found.
        SetLastError(0);
        EXPECT_FALSE(FindCompanionFile(name, path)) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << name;
        EXPECT_STREQ(path, L"untouched");
        EXPECT_EQ(LoadOptionalLibrary(name), nullptr) << name;
    }
    CString path;
    EXPECT_FALSE(FindCompanionFile(nullptr, path));
    // A folder of that name is no file.
    EXPECT_FALSE(FindCompanionFile(L"probe", path));
}

}  // namespace
