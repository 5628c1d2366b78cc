#include "Processes.h"

#include "Readiness.h"

#include <tlhelp32.h>

#include <algorithm>

namespace ktest {

std::wstring Deliverable(const std::wstring& file)
{
    std::wstring path = L"Z:" + std::wstring(KELTO_OUTPUT_DIR_W) + L"\\" + file;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

namespace {

// Set in the run beside the helper: the folder the program was built in.
constexpr wchar_t kBesideHelperVariable[] = L"KELTO_BESIDE_HELPER";

std::wstring BuiltFolder()
{
    wchar_t folder[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableW(kBesideHelperVariable, folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

std::wstring TestProgramFolder()
{
    if (RunsBesideHelper())
        return BuiltFolder();
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

namespace {

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const std::wstring* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        HANDLE file = ::CreateFileW(paths[i]->c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        BOOL ok = ::GetFileInformationByHandle(file, &info[i]);
        ::CloseHandle(file);
        if (!ok)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// A copy made earlier of the same build: the same size and last write (a copy keeps it).
bool SameContent(const std::wstring& copy, const std::wstring& original)
{
    WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
    return ::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &a) &&
           ::GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &b) && a.nFileSizeLow == b.nFileSizeLow &&
           a.nFileSizeHigh == b.nFileSizeHigh && ::CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

}  // namespace

bool RunsBesideHelper() { return !BuiltFolder().empty(); }

bool RunBesideHelper()
{
    if (RunsBesideHelper())
        return true;
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring self(path, length);
    const std::wstring built = self.substr(0, self.find_last_of(L'\\') + 1);
    std::wstring base = self.substr(built.size());
    base = base.substr(0, base.find_last_of(L'.'));
    // A copy, not a link: Wine names a process by the first running image of its file, which
    // would be this one's.
    const std::wstring folder = built + base + L"-client", client = folder + L"\\Keltox64.exe";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!SameContent(client, self) && !::CopyFileW(self.c_str(), client.c_str(), FALSE))
        return false;
    // The same arguments after the program's own name.
    LPCWSTR rest = ::GetCommandLineW();
    if (*rest == L'"') {
        for (++rest; *rest && *rest != L'"'; ++rest) {
        }
        if (*rest)
            ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t')
            ++rest;
    }
    std::wstring line = L"\"" + client + L"\"" + rest;
    ::SetEnvironmentVariableW(kBesideHelperVariable, built.c_str());
    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = ::GetStdHandle(which);
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // The run ends with this process, should the test run end it; what the run starts does not
    // belong to the job.
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(client.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                          &startup, &info)) {
        ::SetEnvironmentVariableW(kBesideHelperVariable, nullptr);
        if (job)
            ::CloseHandle(job);
        return false;
    }
    if (job)
        ::AssignProcessToJobObject(job, info.hProcess);
    ::ResumeThread(info.hThread);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::ExitProcess(code);
}

std::wstring HelperServingThisProgram(const std::wstring& name)
{
    wchar_t path[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const std::wstring self(path, length);
    if (RunsBesideHelper()) {
        const std::wstring helper = self.substr(0, self.find_last_of(L'\\')) + L"\\Kelutil64.exe";
        return ::CopyFileW(Deliverable(L"Kelutil64.exe").c_str(), helper.c_str(), FALSE) ? helper : std::wstring();
    }
    std::wstring base = self.substr(self.find_last_of(L'\\') + 1);
    base = base.substr(0, base.find_last_of(L'.'));
    // Beside the program: a hard link cannot leave its volume.
    const std::wstring folder = TestProgramFolder() + base + L"-" + name;
    const std::wstring helper = folder + L"\\Kelutil64.exe", client = folder + L"\\Keltox64.exe";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // A link of an earlier run to this very file stays (the running program cannot lose a name).
    if (!SameFile(client, self)) {
        ::DeleteFileW(client.c_str());
        if (!::CreateHardLinkW(client.c_str(), self.c_str(), nullptr))
            return {};
    }
    if (!::CopyFileW(Deliverable(L"Kelutil64.exe").c_str(), helper.c_str(), FALSE))
        return {};
    return helper;
}

bool Runs32BitPrograms()
{
    // Unset, empty or "0": they run. Any other value, however long, says they do not.
    wchar_t value[2] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"KELTO_NO_32BIT", value, 2);
    return length == 0 || (length == 1 && value[0] == L'0');
}

DWORD RunAndWait(const std::wstring& program, const std::wstring& arguments, DWORD timeoutMs)
{
    Process process(program, L"\"" + program + L"\" " + arguments);
    return process.Ended(timeoutMs) ? process.ExitCode() : static_cast<DWORD>(-1);
}

namespace {

// Each process whose image is exactly this file; false when there is no process list.
template <class Visit>
bool ForEachProcessOf(const std::wstring& image, Visit visit)
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t name[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (::QueryFullProcessImageNameW(process, 0, name, &size) && lstrcmpiW(name, image.c_str()) == 0)
            visit(entry.th32ProcessID);
        ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return true;
}

}  // namespace

std::vector<DWORD> ProcessIds(const std::wstring& image)
{
    std::vector<DWORD> ids;
    ForEachProcessOf(image, [&](DWORD id) { ids.push_back(id); });
    return ids;
}

int CountProcesses(const std::wstring& image)
{
    int count = 0;
    return ForEachProcessOf(image, [&](DWORD) { ++count; }) ? count : -1;
}

bool WaitForNoProcess(const std::wstring& image, DWORD timeoutMs)
{
    return static_cast<bool>(WaitFor([&] { return CountProcesses(image) <= 0; }, Narrow(image) + " to end", timeoutMs));
}

namespace {

// When the process began, or 0 when it cannot be asked.
ULONGLONG CreationTime(DWORD id)
{
    ULONGLONG time = 0;
    if (HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {
        FILETIME created{}, exited{}, kernel{}, user{};
        if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
            time = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        ::CloseHandle(process);
    }
    return time;
}

}  // namespace

void EndProcessTree(DWORD root)
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    struct Entry {
        DWORD id, parent;
        std::wstring name;
    };
    std::vector<Entry> entries;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    ::CloseHandle(snapshot);
    // The whole tree is found before anything is ended, each child after its parent. Ids
    // are soon used again (Wine's at once), so a process names as its parent the id of one
    // that may have ended long ago: the system's services started by the session's first
    // command carry such an id. A child counts only if it began after its parent did.
    struct Member {
        DWORD id;
        ULONGLONG created;
    };
    std::vector<Member> tree{{root, CreationTime(root)}};
    for (std::size_t at = 0; at < tree.size(); ++at) {
        const Member parent = tree[at];
        if (parent.created == 0)
            continue;
        for (const Entry& e : entries) {
            if (e.parent != parent.id || e.id == root || lstrcmpiW(e.name.c_str(), L"explorer.exe") == 0 ||
                std::any_of(tree.begin(), tree.end(), [&](const Member& m) { return m.id == e.id; }))
                continue;
            const ULONGLONG created = CreationTime(e.id);
            if (created >= parent.created)
                tree.push_back({e.id, created});
        }
    }
    // The root first, as a test that ends one program expects, then what it left.
    for (const Member& member : tree)
        if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, member.id)) {
            if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process, 1);
                ::WaitForSingleObject(process, 10000);
            }
            ::CloseHandle(process);
        }
}

Process::Process(const std::wstring& program, const std::wstring& commandLine, LPCWSTR folder)
{
    std::wstring line = commandLine;
    STARTUPINFOW startup{sizeof startup};
    if (!::CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, folder, &startup, &m_info)) {
        m_startError = ::GetLastError();
        m_info = {};
    }
}

Process::~Process()
{
    if (!Started())
        return;
    // The handle keeps the id from being reused, so the tree is found by it even once the
    // program has ended.
    ::WaitForSingleObject(m_info.hProcess, 10000);
    EndProcessTree(m_info.dwProcessId);
    ::CloseHandle(m_info.hProcess);
    ::CloseHandle(m_info.hThread);
}

::testing::AssertionResult Process::WaitForWindow(const WindowSpec& spec, HWND& window, DWORD timeoutMs) const
{
    if (!Started())
        return ::testing::AssertionFailure() << "the program did not start (error " << m_startError << "), so no "
                                             << spec.Describe();
    return WaitForProcessWindow(m_info.hProcess, spec, window, timeoutMs);
}

::testing::AssertionResult Process::WaitUntilReady(HWND window, DWORD timeoutMs) const
{
    return ktest::WaitUntilReady(m_info.hProcess, window, timeoutMs);
}

bool Process::Ended(DWORD ms) const
{
    return Started() && ::WaitForSingleObject(m_info.hProcess, ScaledWait(ms)) == WAIT_OBJECT_0;
}

DWORD Process::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (Started())
        ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

}  // namespace ktest
