#include "ShellTestSupport.h"

#include <cstdio>
#include <map>
#include <vector>

namespace shelltest {

namespace {

std::map<UINT_PTR, DialogStep*>& Steps()
{
    static std::map<UINT_PTR, DialogStep*> steps;
    return steps;
}

struct FindState {
    const std::wstring* caption;
    bool any;
    HWND found;
};

BOOL CALLBACK FindWindowOfThread(HWND window, LPARAM data)
{
    auto state = reinterpret_cast<FindState*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    if (state->any || *state->caption == text) {
        state->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring TempFileName(LPCWSTR prefix)
{
    wchar_t folder[MAX_PATH] = {}, file[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, prefix, 0, file);
    return file;
}

std::string ReadWholeFile(const std::wstring& path)
{
    std::string data;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read)
        data.append(chunk, read);
    CloseHandle(file);
    return data;
}

// One argument in the form that the Windows command-line rules read back unchanged.
std::string WindowsQuote(const std::string& text)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char ch : text) {
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        if (ch == '"')
            quoted.append(backslashes * 2 + 1, '\\');
        else
            quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += ch;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

}  // namespace

DialogStep::DialogStep(LPCWSTR caption, std::function<void(HWND)> step, DWORD timeoutMs)
    : m_caption(caption ? caption : L""), m_anyCaption(caption == nullptr), m_step(std::move(step)),
      m_deadline(GetTickCount() + timeoutMs)
{
    m_timer = SetTimer(nullptr, 0, 50, &DialogStep::OnTimer);
    Steps()[m_timer] = this;
}

DialogStep::~DialogStep()
{
    if (m_timer) {
        KillTimer(nullptr, m_timer);
        Steps().erase(m_timer);
    }
}

void CALLBACK DialogStep::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    auto found = Steps().find(id);
    if (found != Steps().end())
        found->second->Poll();
}

void DialogStep::Poll()
{
    if (m_ran || !m_timer)
        return;
    FindState state{&m_caption, m_anyCaption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWindowOfThread, reinterpret_cast<LPARAM>(&state));
    if (!state.found) {
        if (static_cast<LONG>(GetTickCount() - m_deadline) > 0) {
            KillTimer(nullptr, m_timer);
            Steps().erase(m_timer);
            m_timer = 0;
        }
        return;
    }
    // Once only, also when the step runs a loop of its own.
    m_ran = true;
    KillTimer(nullptr, m_timer);
    Steps().erase(m_timer);
    m_timer = 0;
    m_step(state.found);
}

void PressButton(HWND dialog, int id)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::wstring ControlText(HWND dialog, int id)
{
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

bool IsWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string UnixPath(const std::wstring& path)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!toUnix)
        return {};
    char* name = toUnix(path.c_str());
    if (!name)
        return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

int RunHostCommand(const std::string& command, std::string* output, DWORD timeoutMs)
{
    if (!IsWine())
        return -1;
    // Wine starts host programs without a handle to wait on: the command reports its end
    // through a file of its own.
    std::wstring outFile = TempFileName(L"hco");
    std::wstring doneFile = outFile + L".done";
    DeleteFileW(doneFile.c_str());
    std::string unixOut = UnixPath(outFile);
    std::string unixDone = UnixPath(doneFile);
    if (unixOut.empty() || unixDone.empty())
        return -1;
    std::string script = "( " + command + " ) >" + ShellQuote(unixOut) + " 2>&1; echo $? >" + ShellQuote(unixDone) +
                         ".tmp; mv " + ShellQuote(unixDone + ".tmp") + " " + ShellQuote(unixDone);
    // Wine splits the command line by the Windows rules before the host program sees it.
    std::string line = "Z:\\bin\\sh -c " + WindowsQuote(script);
    std::wstring wide(line.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    int code = -1;
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
        std::string done = ReadWholeFile(doneFile);
        if (!done.empty()) {
            code = atoi(done.c_str());
            break;
        }
    }
    if (output)
        *output = ReadWholeFile(outFile);
    DeleteFileW(outFile.c_str());
    DeleteFileW(doneFile.c_str());
    return code;
}

FolderLink::FolderLink(const std::wstring& link, const std::wstring& target) : m_link(link)
{
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged)) {
        DWORD attributes = GetFileAttributesW(link.c_str());
        m_made = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    if (!m_made && IsWine()) {
        std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
        if (!unixLink.empty() && !unixTarget.empty() &&
            RunHostCommand("ln -s " + ShellQuote(unixTarget) + " " + ShellQuote(unixLink)) == 0) {
            DWORD attributes = GetFileAttributesW(link.c_str());
            m_made = m_byHost = attributes != INVALID_FILE_ATTRIBUTES;
        }
    }
}

FolderLink::~FolderLink()
{
    if (!m_made)
        return;
    // Only the link goes, whatever the test left of it.
    if (m_byHost) {
        std::string unixLink = UnixPath(m_link);
        if (!unixLink.empty())
            RunHostCommand("[ -L " + ShellQuote(unixLink) + " ] && rm -f " + ShellQuote(unixLink) + "; true");
    } else {
        RemoveDirectoryW(m_link.c_str());
    }
}

std::string Narrow(const std::wstring& text)
{
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), length, nullptr, nullptr);
    result.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return result;
}

}  // namespace shelltest
