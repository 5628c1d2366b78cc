/*
 * Prepares one registered helper per test program and offers the file and process utilities the
 * elevated tests share. A global gtest environment holds the run's state: the first
 * EnsureHelperRegistered call registers the helper and creates the connection, later calls return
 * the stored result, and TearDown undoes both after the last test. ElevatedSeamTest builds on
 * this, pointing its application link at that connection and resetting the seam and the refused
 * paths around each test.
 */
#include "ElevatedTestSupport.h"

#include "Processes.h"

#include <memory>

namespace {

bool WaitForNoHelper(DWORD timeoutMs)
{
    return ktest::WaitForNoProcess(elevated_test::HelperExe(), timeoutMs);
}

// Ends what the run set up: the connection, the registration, the helper's process.
class HelperEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        if (!registered)
            return;
        // The connection goes first, so that it holds nothing in the helper when that is
        // unregistered and its end awaited.
        connection.reset();
        elevated_test::RunAndWait(elevated_test::HelperExe(), L"/UnregServer");
        WaitForNoHelper(20000);
    }

    // Kept apart from registered so that a failed registration is not tried again by each later
    // test.
    bool tried = false;
    bool registered = false;
    std::unique_ptr<CElevatedFileOps> connection;
};

// gtest owns the environment and deletes it; this pointer just borrows it.
HelperEnvironment* g_environment = static_cast<HelperEnvironment*>(
    testing::AddGlobalTestEnvironment(new HelperEnvironment));

}  // namespace

namespace elevated_test {

// The helper serves the file manager only; this program stands in for it.
std::wstring HelperExe()
{
    static const std::wstring exe = ktest::HelperServingThisProgram(L"helper");
    return exe;
}

DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments)
{
    return ktest::RunAndWait(program, arguments);
}

bool EnsureHelperRegistered()
{
    if (!g_environment->tried) {
        g_environment->tried = true;
        // A helper of another program's run may still be ending.
        WaitForNoHelper(20000);
        g_environment->registered = RunAndWait(HelperExe(), L"/RegServer") == 0;
        // Created even when registration failed, because ApplicationConnection dereferences it
        // without looking at the result.
        g_environment->connection = std::make_unique<CElevatedFileOps>();
    }
    return g_environment->registered;
}

CElevatedFileOps& ApplicationConnection()
{
    EnsureHelperRegistered();
    return *g_environment->connection;
}

int HelperProcessCount()
{
    return ktest::CountProcesses(HelperExe());
}

std::vector<std::wstring> Requests() { return ElevatedTestSeam::Requests(); }

std::vector<std::wstring> RequestPaths() { return ElevatedTestSeam::RequestPaths(); }

std::wstring DeepPath(const PathTestFolder& folder, size_t length, const std::wstring& name)
{
    std::wstring relative;
    // Each level adds 42 characters, and 43 from the second on with its backslash. With a folder
    // path of 40, the name data.bin and length 300, six levels give 257, and the whole path has 40
    // + 1 + 257 + 1 + 8 = 307.
    for (int level = 0; folder.Path().size() + 1 + relative.size() + name.size() < length; ++level)
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(L"deep") + std::to_wstring(level) +
                    L"-0123456789abcdefghijklmnopqrstuvwxyz";
    return folder.MakeFolders(relative) + L"\\" + name;
}

bool WriteText(const std::wstring& path, const char* text)
{
    HANDLE file = CreateFileW(PathTestFolder::Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text, lstrlenA(text), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE;
}

std::string ReadText(const std::wstring& path)
{
    HANDLE file = CreateFileW(PathTestFolder::Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    // Any failed open gives this text, a sharing violation as well as a missing file.
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    // Reads at most 4096 bytes; longer files come back cut.
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

bool Exists(const std::wstring& path)
{
    // True for folders too, as they have attributes like files.
    return GetFileAttributesW(PathTestFolder::Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace elevated_test

void ElevatedSeamTest::SetUp()
{
    // A failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(elevated_test::EnsureHelperRegistered());
    m_app.elevated = &elevated_test::ApplicationConnection();
    ElevatedTestSeam::Enable(true);
    ElevatedTestSeam::ClearRequests();
    FsClearRefusedPaths();
}

void ElevatedSeamTest::TearDown()
{
    ElevatedTestSeam::MapDrive(0, nullptr);
    FsClearRefusedPaths();
    ElevatedTestSeam::Enable(false);
    ElevatedTestSeam::ClearRequests();
}
