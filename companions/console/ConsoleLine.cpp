#include "ConsoleLine.h"

#include <windows.h>

namespace konsit {

namespace {

bool NamesExistingPath(const std::wstring& arg)
{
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
    return L"\"" + processor + L"\" /S /C \"" + line + L"\"";
}

} // namespace konsit
