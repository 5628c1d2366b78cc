/*
 * Reduces the client's library path to a bare file name, checks that against a fixed list, then
 * loads the library and runs one export. Each run loads and frees the library itself, so it keeps
 * no module handle between calls. Loading reports failure through the last error, which the run
 * turns into an HRESULT.
 */
#include "KelutilArchivers.h"

#include "KelutilProtocol.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Entries must be upper case: only the name being checked is folded, so a lower-case letter here
// would never match.
constexpr std::wstring_view kKnownLibraries[] = {
    L"QELLHA64.DLL", L"UNZIP32.DLL", L"QELZIP64.DLL", L"CAB32.DLL",  L"TAR32.DLL",   L"UNARJ32.DLL",
    L"UNRAR32.DLL",  L"UNGCA32.DLL", L"BGA32.DLL",    L"YZ1.DLL",    L"7-ZIP32.DLL",
};

constexpr size_t kMaxProcName = 10;  // with "SetCursorMode" and the zero: 24 bytes
constexpr DWORD kOutputSize = 32768;

wchar_t UpperAscii(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - 32) : ch; }

std::wstring_view LastComponent(std::wstring_view path)
{
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

// HRESULT_FROM_WIN32(0) is S_OK, so a failure without an error code needs E_FAIL.
HRESULT ResultFromError(DWORD code) { return code == 0 ? E_FAIL : HRESULT_FROM_WIN32(code); }

}  // namespace

bool IsKnownArchiverLibrary(std::wstring_view name)
{
    for (std::wstring_view known : kKnownLibraries) {
        if (known.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = UpperAscii(name[i]) == known[i];
        if (same)
            return true;
    }
    return false;
}

HMODULE LoadArchiverLibrary(LPCWSTR libraryPath)
{
    std::wstring name(LastComponent(libraryPath ? libraryPath : L""));
    if (!IsKnownArchiverLibrary(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HRESULT RunArchiverCommand(LPCWSTR libraryPath, LPCSTR procName, LPCSTR command)
{
    size_t nameLength = procName ? std::strlen(procName) : 0;
    if (nameLength == 0 || nameLength > kMaxProcName)
        return E_INVALIDARG;
    HMODULE library = LoadArchiverLibrary(libraryPath);
    if (!library)
        return ResultFromError(GetLastError());

    using SetCursorModeProc = BOOL(WINAPI*)(BOOL);
    using CommandProc = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
    // An export named "Unrar" gives "UnrarSetCursorMode"; a library without it still runs the
    // command.
    std::string cursorName = std::string(procName) + "SetCursorMode";
    if (auto setCursorMode = reinterpret_cast<SetCursorModeProc>(GetProcAddress(library, cursorName.c_str())))
        setCursorMode(FALSE);

    HRESULT hr;
    if (auto run = reinterpret_cast<CommandProc>(GetProcAddress(library, procName))) {
        // The archiver's text is dropped with this buffer; only its return code reaches the
        // caller.
        std::vector<char> output(kOutputSize, '\0');
        int code = run(GetForegroundWindow(), command ? command : "", output.data(), kOutputSize);
        hr = KelutilArchiverResultToHresult(code);
    } else {
        // Read before FreeLibrary, which may change the last error.
        hr = ResultFromError(GetLastError());
    }
    FreeLibrary(library);
    return hr;
}
