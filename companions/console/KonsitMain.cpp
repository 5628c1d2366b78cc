#include "ConsoleLine.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 0;
    const std::wstring line = konsit::BuildConsoleLine(std::vector<std::wstring>(argv + 1, argv + argc));
    if (line.empty())
        return 0;
    // The runtime's system call: COMSPEC with /c, or cmd.exe.
    std::fflush(stdout);
    _wsystem(line.c_str());
    std::fputs("\nHit any key...", stderr);
    std::fflush(stderr);
    WaitForKey();
    return 0;
}
