/*
 * Runs shell commands of the host from a Windows test under Wine and brings back their output and
 * exit code through temporary files. RunHostCommand turns two temporary paths into Unix paths,
 * wraps the command in a script that writes to them, quotes it first for the shell and then for
 * the Windows command line, and polls until the exit code shows up. Outside Wine nothing is
 * started and the result is -1.
 */
#include "ShellTestSupport.h"

#include <cstdio>
#include <vector>

namespace shelltest {

namespace {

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
    // A successful read of 0 bytes is the end of the file, so the byte count has to be tested
    // along with the result.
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
        // Backslashes count as escapes only before a quote, so they are held back until the next
        // character is known. One backslash and a quote become 1 * 2 + 1 = 3 backslashes and the
        // quote.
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
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // copied first.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text) {
        // Nothing can be escaped inside single quotes: the quote is closed, an escaped one added
        // and a new one opened, so it's becomes 'it'\''s'.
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
    // A file left under this name would be taken for the end of the command at the first poll.
    DeleteFileW(doneFile.c_str());
    std::string unixOut = UnixPath(outFile);
    std::string unixDone = UnixPath(doneFile);
    if (unixOut.empty() || unixDone.empty())
        return -1;
    // The exit code goes to a .tmp file that is then renamed, so the poll cannot meet a file that
    // exists but is still being written. The parentheses run the command in a subshell: an exit in
    // it ends only the subshell, and the code is still reported.
    std::string script = "( " + command + " ) >" + ShellQuote(unixOut) + " 2>&1; echo $? >" + ShellQuote(unixDone) +
                         ".tmp; mv " + ShellQuote(unixDone + ".tmp") + " " + ShellQuote(unixDone);
    // Wine splits the command line by the Windows rules before the host program sees it.
    std::string line = "Z:\\bin\\sh -c " + WindowsQuote(script);
    std::wstring wide(line.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    // The length counts the terminator and is 0 on failure.
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    int code = -1;
    // The unsigned difference stays right when the tick count wraps around to 0. After a timeout
    // the code stays -1, and the output written so far is still handed over.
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

}  // namespace shelltest
