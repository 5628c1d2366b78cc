/*
 * Joins the runner's arguments into one line, lists the command processors that may run it and
 * wraps the line for the one being started. The functions share no state; RunsElevated supplies
 * the flag that CommandProcessors takes.
 */
#include "ConsoleLine.h"

#include <windows.h>

namespace konsit {

namespace {

bool NamesExistingPath(const std::wstring& arg)
{
    // A relative name is looked up from the current folder, and a failed query counts as no path.
    return GetFileAttributesW(arg.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::wstring BuildConsoleLine(const std::vector<std::wstring>& args)
{
    std::wstring line;
    for (const auto& arg : args) {
        if (arg.empty())
            continue;
        if (!line.empty())
            line += L' ';
        // The blank is tested first, so the disk is asked only about arguments that hold one.
        const bool quote = arg.find(L' ') != std::wstring::npos && NamesExistingPath(arg);
        if (quote)
            line += L'"';
        line += arg;
        if (quote)
            line += L'"';
    }
    return line;
}

} // namespace konsit

namespace konsit {

std::wstring BuildProcessorCommandLine(const std::wstring& processor, const std::wstring& line)
{
    return L"\"" + processor + L"\" /D /V:OFF /S /C \"" + line + L"\"";
}

std::vector<std::wstring> CommandProcessors(bool elevated, const std::wstring& comspec,
                                            const std::wstring& systemFolder)
{
    std::vector<std::wstring> processors;
    // A COMSPEC equal to the system's cmd.exe is listed twice.
    if (!elevated && !comspec.empty())
        processors.push_back(comspec);
    if (!systemFolder.empty())
        processors.push_back(systemFolder + L"\\cmd.exe");
    return processors;
}

bool RunsElevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    // A failed query counts as not elevated.
    const bool elevated =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
    CloseHandle(token);
    return elevated;
}

} // namespace konsit
