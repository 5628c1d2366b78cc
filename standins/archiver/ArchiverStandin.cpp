// A common-archiver library as a recorder: its command function appends
// "<library> <command line>\n" to the file that KELTO_ARCHIVER_LOG names and answers with a
// listing that repeats the command line; a command line that names a "broken" archive fails.
#include "../StandinLog.h"

#include <windows.h>

#include <cstring>
#include <string>

#ifndef STANDIN_FUNCTION
#error STANDIN_FUNCTION names the command function
#endif


extern "C" __declspec(dllexport) int WINAPI STANDIN_FUNCTION(HWND, LPCSTR commandLine, LPSTR output, DWORD size)
{
    AppendStandinLog(L"KELTO_ARCHIVER_LOG", std::string(STANDIN_LIBRARY) + " " + (commandLine ? commandLine : "") + "\n");
    if (!commandLine || std::strstr(commandLine, "broken"))
        return 0x8000;
    std::string listing = std::string("Listing by " STANDIN_LIBRARY "\r\n") + commandLine + "\r\n";
    if (output && size) {
        size_t n = listing.size() < size - 1 ? listing.size() : size - 1;
        std::memcpy(output, listing.data(), n);
        output[n] = '\0';
    }
    return 0;
}
