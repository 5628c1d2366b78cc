// A common-archiver library for the helper's tests. Its command line is "<code> <record file>":
// it writes into the record file where it was loaded from, whether its cursor switch was
// called, the buffer it got and the command, and returns the code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define TA_JOIN2(a, b) a##b
#define TA_JOIN(a, b) TA_JOIN2(a, b)

namespace {
int g_cursorMode = -1;
}

#ifdef TEST_ARCHIVER_CURSOR
extern "C" __declspec(dllexport) BOOL WINAPI TA_JOIN(TEST_ARCHIVER_PREFIX, SetCursorMode)(BOOL mode)
{
    g_cursorMode = mode;
    return TRUE;
}
#endif

extern "C" __declspec(dllexport) int WINAPI TEST_ARCHIVER_PREFIX(HWND, LPCSTR command, LPSTR output, DWORD size)
{
    char* end = nullptr;
    long code = std::strtol(command, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (!end || !*end)
        return -1;
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&TEST_ARCHIVER_PREFIX), &self);
    char module[MAX_PATH] = "";
    GetModuleFileNameA(self, module, MAX_PATH);
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    bool zeroed = output && output[0] == 0 && output[size - 1] == 0;
    if (output && size)
        std::strncpy(output, "done", size);
    FILE* record = std::fopen(end, "wb");
    if (!record)
        return -2;
    std::fprintf(record, "module=%s\ncursor=%d\nsize=%lu\nzeroed=%d\nfolder=%s\ncommand=%s\n", module, g_cursorMode,
                 static_cast<unsigned long>(size), zeroed ? 1 : 0, folder, command);
    std::fclose(record);
    return static_cast<int>(code);
}
