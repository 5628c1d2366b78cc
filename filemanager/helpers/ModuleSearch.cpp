/*
 * Turns the names of libraries and companion programs into full paths taken from two fixed
 * folders, so that the file chosen does not depend on the current folder. A name is first checked
 * for staying below its folder, then tried beside a given module and after that in the system
 * folder. Loading goes through the same lookup and hands the system a full path. The start-up call
 * changes search settings of the whole process, so it has to run before the library loads it is
 * meant to govern. The plain system search at the end shares nothing with that route.
 */
#include "ModuleSearch.h"

#include "PathForms.h"

#include <string>

namespace {

// Search flags of systems with the safe library search; spelt out for older headers.
constexpr DWORD kSearchDllLoadDir = 0x00000100;     // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR
constexpr DWORD kSearchSystem32 = 0x00000800;       // LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr DWORD kSearchDefaultDirs = 0x00001000;    // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
constexpr DWORD kSafeSearchMode = 0x00000001;       // BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE
constexpr DWORD kSearchModePermanent = 0x00008000;  // BASE_SEARCH_PATH_PERMANENT

// A name that stays below the folder it is looked for in.
bool IsConfinedName(LPCWSTR name)
{
    // A leading separator would make the name rooted, and a colon would allow forms such as
    // "C:tool.exe" that leave the folder.
    if (!name || !name[0] || name[0] == L'\\' || name[0] == L'/' || wcschr(name, L':'))
        return false;
    if (wcspbrk(name, L"*?\"<>|"))
        return false;
    std::wstring text = name;
    size_t start = 0;
    // The bound is inclusive so that a trailing separator is caught: "sub\" gives "sub" and then,
    // with start at 4, an empty part that is refused.
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring part = text.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        start = end + 1;
    }
    return true;
}

std::wstring ModuleFolder(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A truncated path returns the full buffer size as its length, so the buffer doubles (260,
        // 520, 1040) until the length is smaller.
        DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t cut = path.find_last_of(L"\\/");
    // The separator stays on the result, so a name can be appended directly.
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, not a path; the empty result makes the
    // lookup skip this folder.
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring result(folder, length);
    if (result.back() != L'\\')
        result += L'\\';
    return result;
}

bool IsExistingFile(const std::wstring& path)
{
    CString lookup = path.c_str();
    // If no long form can be made, lookup still holds the plain path and the query goes ahead with
    // that.
    if (NeedsLongPath(lookup))
        MakeLongPath(path.c_str(), lookup);
    DWORD attributes = GetFileAttributesW(lookup);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

BOOL InitSafeLibrarySearch()
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryProc = BOOL(WINAPI*)(LPCWSTR);
    using SetSearchPathModeProc = BOOL(WINAPI*)(DWORD);
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesProc>(GetProcAddress(kernel, "SetDefaultDllDirectories"));
    auto setDllDirectory = reinterpret_cast<SetDllDirectoryProc>(GetProcAddress(kernel, "SetDllDirectoryW"));
    auto setSearchMode = reinterpret_cast<SetSearchPathModeProc>(GetProcAddress(kernel, "SetSearchPathMode"));
    // An empty DLL folder takes the current folder out of the older search order too.
    if (setDllDirectory)
        setDllDirectory(L"");
    // The permanent flag keeps later calls in this process from switching the mode back.
    if (setSearchMode)
        setSearchMode(kSafeSearchMode | kSearchModePermanent);
    // Only this call decides the result; the two settings above are applied where they exist and
    // their outcome is not reported.
    return setDefault && setDefault(kSearchDefaultDirs);
}

BOOL FindCompanionFile(LPCWSTR name, CString& path, HMODULE beside)
{
    if (!IsConfinedName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::wstring relative = name;
    // LoadLibraryExW and the "\\?\" form expect backslashes, so '/' is converted before the folder
    // is put in front.
    for (wchar_t& ch : relative) {
        if (ch == L'/')
            ch = L'\\';
    }
    // The order is the precedence: a file beside the module wins over one of the same name in the
    // system folder.
    for (const std::wstring& folder : {ModuleFolder(beside), SystemFolder()}) {
        if (folder.empty())
            continue;
        std::wstring candidate = folder + relative;
        if (IsExistingFile(candidate)) {
            path = CString(candidate);
            return TRUE;
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

HMODULE LoadOptionalLibrary(LPCWSTR name, HMODULE beside)
{
    CString path;
    if (!FindCompanionFile(name, path, beside))
        return nullptr;
    // The load-folder flag is valid only with a full path, which the lookup above supplies.
    HMODULE module = LoadLibraryExW(path, nullptr, kSearchDllLoadDir | kSearchSystem32);
    // This error means that the flags were refused. Any other failure, such as a missing
    // dependency, is final and does not fall back to the older search.
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
        // A system without the safe search flags: the library's own folder first.
        module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return module;
}

BOOL SearchModulePath(CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    wchar_t found[kShortPathChars];
    DWORD length = SearchPathW(nullptr, name, nullptr, kShortPathChars, found, nullptr);
    // A length that reaches the buffer size is the size needed, so a path too long for the buffer
    // counts as not found.
    if (length == 0 || length >= static_cast<DWORD>(kShortPathChars))
        return FALSE;
    name = found;
    return TRUE;
}
