// The archive rewrite with the final move made to fail: the archive and the sources stay,
// the failure is reported, and no temporary file is left behind.
#include "LhaArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so a lost archive shows up as a difference from
// m_before.
std::vector<char> Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the names that begin with FLH, the prefix by which these tests recognise temporary files
// left behind.
int FlhFiles(const fs::path& folder)
{
    int count = 0;
    for (const auto& item : fs::directory_iterator(folder))
        count += item.path().filename().wstring().rfind(L"FLH", 0) == 0 ? 1 : 0;
    return count;
}

// Each line gets a new command object, so nothing carries over from one command to the next. The
// output text is dropped; the tests look at the return code and the files.
int RunLine(const std::wstring& line)
{
    CLhaArchive archive;
    std::vector<wchar_t> output(8192, L'\0');
    return archive.RunCommandW(nullptr, line.c_str(), output.data(), static_cast<DWORD>(output.size()));
}

// Makes the move that puts the new archive in place fail for a while.
class MoveFault {
public:
    // Keeps the function found in the global pointer, and the destructor puts it back. The object
    // must therefore live as long as the fault is wanted, and its scope must close before a
    // command that should succeed.
    explicit MoveFault(BOOL(WINAPI* replacement)(LPCWSTR, LPCWSTR, DWORD)) : m_saved(g_pfnLhaMoveFile)
    {
        g_pfnLhaMoveFile = replacement;
    }
    ~MoveFault() { g_pfnLhaMoveFile = m_saved; }
    MoveFault(const MoveFault&) = delete;
    MoveFault& operator=(const MoveFault&) = delete;

private:
    BOOL(WINAPI* m_saved)(LPCWSTR, LPCWSTR, DWORD);
};

BOOL WINAPI DenyMove(LPCWSTR, LPCWSTR, DWORD)
{
    // The error is set before returning, as a caller of the real function would ask GetLastError
    // for the reason.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Claims success without moving anything: the check of the result must see it.
BOOL WINAPI PretendMove(LPCWSTR, LPCWSTR, DWORD)
{
    return TRUE;
}

// Global because a plain function pointer carries no state of its own; the test must set it to 0
// before using it.
int g_crossVolumeCalls = 0;
BOOL WINAPI CrossVolumeOnce(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (g_crossVolumeCalls++ == 0) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    return MoveFileExW(from, to, flags);
}

class LhaArchiveRewrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs running at the same time apart; what an earlier
        // process with the same id left is removed first.
        m_folder = fs::path(temp) / ("lha-rewrite-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(m_folder);
        Write(m_folder / "src" / "a.txt", std::string(5000, 'a'));
        Write(m_folder / "src" / "b.txt", std::string(7000, 'b'));
        fs::create_directories(m_folder / "work");
        m_arc = (m_folder / "arc.lzh").wstring();
        // The source folder, quoted and ending in a backslash, with a blank after it: a test
        // appends the file names directly.
        m_tail = L" \"" + (m_folder / "src").wstring() + L"\\\" ";
        // The starting archive holds a.txt alone. If this fails, gtest skips the test body, so
        // m_before is never compared unset.
        ASSERT_EQ(RunLine(L"a -n -gm -w" + (m_folder / "work").wstring() + L" " + Quoted(m_arc) + m_tail + L"a.txt"), 0);
        m_before = Read(m_arc);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    static std::wstring Quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }
    std::wstring Switches() const { return L" -n -gm -w" + (m_folder / "work").wstring() + L" "; }

    fs::path m_folder;
    std::wstring m_arc;
    std::wstring m_tail;
    std::vector<char> m_before;
};

TEST_F(LhaArchiveRewrite, FailedMoveKeepsTheArchiveAndTheSources)
{
    // One fault reports an error and the other claims success, yet both must end in the same code
    // with the old archive untouched.
    for (auto fault : {&DenyMove, &PretendMove}) {
        MoveFault injected(fault);
        // The move command would delete b.txt once it is stored, so the file must survive when the
        // archive could not be put in place.
        EXPECT_EQ(RunLine(L"m" + Switches() + Quoted(m_arc) + m_tail + L"b.txt"), 0x802C);
        EXPECT_EQ(Read(m_arc), m_before);
        EXPECT_TRUE(fs::exists(m_folder / "src" / "b.txt"));
        EXPECT_EQ(FlhFiles(m_folder / "work"), 0);
        // Deleting an entry also writes a new archive and needs the same final move.
        EXPECT_EQ(RunLine(L"d" + Switches() + Quoted(m_arc) + L" a.txt"), 0x802C);
        EXPECT_EQ(Read(m_arc), m_before);
    }
    // A read-only archive that could not be replaced stays read-only.
    SetFileAttributesW(m_arc.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        MoveFault injected(&DenyMove);
        EXPECT_EQ(RunLine(L"a" + Switches() + Quoted(m_arc) + m_tail + L"b.txt"), 0x802C);
    }
    EXPECT_TRUE(GetFileAttributesW(m_arc.c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(m_arc.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Without the fault the same command goes through.
    EXPECT_EQ(RunLine(L"m" + Switches() + Quoted(m_arc) + m_tail + L"b.txt"), 0);
    EXPECT_FALSE(fs::exists(m_folder / "src" / "b.txt"));
    EXPECT_NE(Read(m_arc), m_before);
}

TEST_F(LhaArchiveRewrite, AcrossVolumesTheNewArchiveIsCopiedBesideTheOldOne)
{
    g_crossVolumeCalls = 0;
    MoveFault injected(&CrossVolumeOnce);
    EXPECT_EQ(RunLine(L"a" + Switches() + Quoted(m_arc) + m_tail + L"b.txt"), 0);
    // The first call fails as a move between volumes, the second puts the copy beside the archive
    // in place. Both folders are then searched, as each held a temporary file.
    EXPECT_EQ(g_crossVolumeCalls, 2);
    EXPECT_GT(Read(m_arc).size(), m_before.size());
    EXPECT_EQ(FlhFiles(m_folder), 0);
    EXPECT_EQ(FlhFiles(m_folder / "work"), 0);
}

}  // namespace
