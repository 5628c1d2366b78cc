#include "ConsoleLine.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One key press without echo. From a console: the next key-down event. When the
// input is redirected there is no key to press, so one byte (or its end) will do.
void WaitForKey()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return;
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) {
        char byte;
        DWORD got;
        ReadFile(input, &byte, 1, &got, nullptr);
        return;
    }
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

// Runs the line through the command processor and waits for it: COMSPEC when it names a
// program that starts, else cmd.exe from the system folder (never one found elsewhere);
// elevated, the system folder's alone.
void RunLine(const std::wstring& line)
{
    wchar_t comspec[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"COMSPEC", comspec, MAX_PATH);
    if (!length || length >= MAX_PATH)
        comspec[0] = L'\0';
    wchar_t system[MAX_PATH] = {};
    length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH - 10)
        system[0] = L'\0';
    const std::vector<std::wstring> processors = konsit::CommandProcessors(konsit::RunsElevated(), comspec, system);
    for (const std::wstring& processor : processors) {
        std::wstring commandLine = konsit::BuildProcessorCommandLine(processor, line);
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(processor.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &process))
            continue;
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 0;
    const std::wstring line = konsit::BuildConsoleLine(std::vector<std::wstring>(argv + 1, argv + argc));
    if (line.empty())
        return 0;
    std::fflush(stdout);
    RunLine(line);
    std::fputs("\nHit any key...", stderr);
    std::fflush(stderr);
    WaitForKey();
    return 0;
}
