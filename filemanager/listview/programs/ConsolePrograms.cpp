/*
 * Finds the programs a typed command needs and builds the command text for them. The searches work
 * on full paths: they collect candidate folders, join the name to each and return the first that
 * is an existing file, with an empty string meaning that nothing was found. PATH is reduced to its
 * absolute folders before use, so the current folder does not enter through a relative entry. The
 * quoting functions are separate text steps without state, each for a different reader of the
 * line.
 */
#include "ConsolePrograms.h"

#include <windows.h>

#include <vector>

namespace {

bool ConsoleProgramExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A folder that bears the program's name does not count as a program.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\Tools" and "\\server\share" pass; "C:Tools" and "\Tools" do not, since both depend on the
// current drive or folder.
bool IsAbsoluteFolder(const std::wstring& folder)
{
    return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

// A drive root such as "C:\" already ends in a separator and gets no second one.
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
    // counts as failure, not as a usable path.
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

// The absolute folders of PATH in their order; relative entries would name the current folder.
static std::vector<std::wstring> AbsolutePathFolders()
{
    std::vector<std::wstring> folders;
    // With no buffer the call returns the size needed including the closing null; zero means that
    // PATH is missing, which gives an empty list.
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (!size)
        return folders;
    std::vector<wchar_t> value(size);
    GetEnvironmentVariableW(L"PATH", value.data(), size);
    std::wstring list(value.data());
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring folder = list.substr(start, end - start);
        // PATH entries may stand in quotes; they must come off first, or the test for an absolute
        // folder would see the quote as the first character.
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        if (IsAbsoluteFolder(folder))
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::wstring FindUserConsoleRunner(const std::wstring& programFolder, const wchar_t* name)
{
    std::vector<std::wstring> folders;
    // The program's own folder goes first, so a runner there wins over one of the same name on
    // PATH.
    if (!programFolder.empty())
        folders.push_back(programFolder);
    for (std::wstring& folder : AbsolutePathFolders())
        folders.push_back(std::move(folder));
    for (const std::wstring& folder : folders) {
        std::wstring path = JoinConsoleFolder(folder, name);
        if (ConsoleProgramExists(path))
            return path;
    }
    return {};
}

namespace {

// The program that App Paths registers for the name, when it exists.
std::wstring AppPathsProgram(const std::wstring& name)
{
    const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
    // The user's registration is asked before the machine's; one that is missing, too long for the
    // buffer, relative or without its file falls through to the next root.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof value;
        // Allowing both types lets RegGetValueW expand variables in a REG_EXPAND_SZ value before
        // it returns the text.
        if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            continue;
        std::wstring path = value;
        if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
            path = path.substr(1, path.size() - 2);
        if (IsAbsoluteFolder(path) && ConsoleProgramExists(path))
            return path;
    }
    return {};
}

std::wstring WindowsFolder(bool system)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = system ? GetSystemDirectoryW(folder, MAX_PATH) : GetWindowsDirectoryW(folder, MAX_PATH);
    // On a buffer that is too small the system returns the size it needs, so a length of MAX_PATH
    // or more means there is no usable text.
    return length && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

}  // namespace

bool IsBareProgramName(const std::wstring& name)
{
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos;
}

std::wstring ResolveBareProgram(const std::wstring& name, const std::wstring& programFolder)
{
    // Quotes, wildcards and redirection characters cannot be part of a file name, so such input
    // ends here before any folder or registry key is tried.
    if (!IsBareProgramName(name) || name.find_first_of(L"\"*?<>|") != std::wstring::npos)
        return {};
    std::vector<std::wstring> names;
    // A dot anywhere in the name counts as an extension, so "tool.v2" is tried only as it stands,
    // while "tool" becomes "tool.COM", "tool.EXE" and so on in PATHEXT order.
    if (name.find(L'.') == std::wstring::npos) {
        wchar_t extensions[512] = {};
        const DWORD length = GetEnvironmentVariableW(L"PATHEXT", extensions, 512);
        // A PATHEXT that is missing, empty or too long for the buffer is replaced by the four
        // classic extensions.
        std::wstring list = length && length < 512 ? extensions : L".COM;.EXE;.BAT;.CMD";
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t end = list.find(L';', start);
            if (end == std::wstring::npos)
                end = list.size();
            if (end > start && list[start] == L'.')
                names.push_back(name + list.substr(start, end - start));
            start = end + 1;
        }
    } else {
        names.push_back(name);
    }
    auto inFolder = [&](const std::wstring& folder) -> std::wstring {
        if (folder.empty())
            return {};
        // All extensions are tried in one folder before the next folder is looked at, so
        // "tool.BAT" in an earlier folder wins over "tool.EXE" in a later one.
        for (const std::wstring& candidate : names) {
            std::wstring path = JoinConsoleFolder(folder, candidate.c_str());
            if (ConsoleProgramExists(path))
                return path;
        }
        return {};
    };
    if (std::wstring path = inFolder(programFolder); !path.empty())
        return path;
    // App Paths comes after the program's folder but before the system folders and PATH, so a
    // registration there overrides those.
    for (const std::wstring& candidate : names)
        if (std::wstring path = AppPathsProgram(candidate); !path.empty())
            return path;
    // A Windows folder that could not be read is an empty string here, which inFolder skips.
    std::vector<std::wstring> folders{WindowsFolder(true), WindowsFolder(false)};
    for (std::wstring& folder : AbsolutePathFolders())
        folders.push_back(std::move(folder));
    for (const std::wstring& folder : folders)
        if (std::wstring path = inFolder(folder); !path.empty())
            return path;
    return {};
}

std::wstring QuoteCommandName(const std::wstring& name)
{
    // The $ is in this set because the text may still pass through macro expansion;
    // BuildConsoleCommand does not quote for it.
    if (name.empty() || name.find_first_of(L" \t&|<>^()%!;,=$") == std::wstring::npos)
        return name;
    return L"\"" + name + L"\"";
}

std::wstring SystemCommandProcessor()
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // Empty on failure; otherwise the path is formed without checking that the file exists.
    if (!length || length >= MAX_PATH)
        return {};
    return JoinConsoleFolder(system, L"cmd.exe");
}

std::wstring ElevatedProcessorSwitches(bool elevated)
{
    return elevated ? L"/D /V:OFF " : L"";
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
        // Backslashes matter only before a quote: there each is doubled and one more escapes the
        // quote, so \" becomes \\\". Before any other character the counted ones are written back
        // unchanged.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring BuildConsoleCommand(const std::wstring& program, const std::wstring& parameters)
{
    // A program that already has its quotes is left alone, as a second pair would break the name
    // apart for the command processor.
    const bool quoted = program.size() >= 2 && program.front() == L'"' && program.back() == L'"';
    const bool needsQuotes = !quoted && program.find_first_of(L" \t&|<>^()%;,=!") != std::wstring::npos;
    std::wstring line = needsQuotes ? L"\"" + program + L"\"" : program;
    if (!parameters.empty())
        line += L" " + parameters;
    return line;
}
