/*
 * Finds console programs on disk and builds the command lines that start them. A lookup yields a
 * full path to an existing file, or an empty string, which callers must test for. The program's
 * own folder comes from ProgramFolderPath and is passed to the two runner searches; only the
 * user's runner is also looked for along PATH. Quoting is separate: one function escapes a single
 * argument, the other joins a program with finished parameters.
 */
#include "ConsolePrograms.h"

#include <windows.h>

#include <vector>

namespace {

bool ConsoleProgramExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Accepts "C:\x" and "\\server\x". "C:x" and "\x" are refused because their meaning depends on the
// current folder or drive.
bool IsAbsoluteFolder(const std::wstring& folder)
{
    return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

std::wstring JoinConsoleFolder(std::wstring folder, const wchar_t* name)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder + name;
}

}  // namespace

std::wstring ProgramFolderPath()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and reported with the full buffer size, so that length
    // counts as failure.
    if (!length || length >= path.size())
        return {};
    std::wstring folder(path.data(), length);
    const std::size_t separator = folder.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : folder.substr(0, separator);
}

std::wstring FindConsoleRunner(const std::wstring& programFolder)
{
    if (programFolder.empty())
        return {};
    std::wstring path = JoinConsoleFolder(programFolder, kConsoleRunnerName);
    return ConsoleProgramExists(path) ? path : std::wstring();
}

std::wstring FindUserConsoleRunner(const std::wstring& programFolder, const wchar_t* name)
{
    std::vector<std::wstring> folders;
    if (!programFolder.empty())
        folders.push_back(programFolder);
    // Without a buffer the call returns the size needed, including the closing null.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size) {
        std::vector<wchar_t> value(size);
        GetEnvironmentVariableW(L"PATH", value.data(), size);
        std::wstring list(value.data());
        std::size_t start = 0;
        // For "a;b" the pieces end at 1 and 3; start then becomes 4, past the size of 3, and the
        // loop ends.
        while (start <= list.size()) {
            std::size_t end = list.find(L';', start);
            if (end == std::wstring::npos)
                end = list.size();
            std::wstring folder = list.substr(start, end - start);
            if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
                folder = folder.substr(1, folder.size() - 2);
            if (IsAbsoluteFolder(folder))
                folders.push_back(folder);
            start = end + 1;
        }
    }
    // The program's folder was pushed first, so it wins over PATH.
    for (const std::wstring& folder : folders) {
        std::wstring path = JoinConsoleFolder(folder, name);
        if (ConsoleProgramExists(path))
            return path;
    }
    return {};
}

std::wstring SystemCommandProcessor()
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return {};
    return JoinConsoleFolder(system, L"cmd.exe");
}

std::wstring QuoteProcessArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring BuildConsoleCommand(const std::wstring& program, const std::wstring& parameters)
{
    const bool quoted = program.size() >= 2 && program.front() == L'"' && program.back() == L'"';
    // Besides blanks, these are characters the command processor treats specially. A program
    // already in quotes is not quoted twice.
    const bool needsQuotes = !quoted && program.find_first_of(L" \t&|<>^()%;,=!") != std::wstring::npos;
    std::wstring line = needsQuotes ? L"\"" + program + L"\"" : program;
    if (!parameters.empty())
        line += L" " + parameters;
    return line;
}
