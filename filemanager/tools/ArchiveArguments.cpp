/*
 * Builds the text pieces that archiver command lines are put together from and asks the zip
 * library for its version. The text functions keep no state and replace null or out-of-range input
 * instead of failing. The version is cached in one process-wide atomic, where -1 means not asked
 * yet.
 */
#include "ArchiveArguments.h"

#include "ArchiverDll.h"

#include <atomic>

namespace {

std::atomic<int> g_qelZipVersion{-1};

}  // namespace

// Level 0 takes the whole text from the table; any other level is formatted with the method
// number, so type 5 at level 1 gives "h1 -jm4".
CString GetLhaMethodSwitch(int archType, int headerLevel)
{
    static const LPCWSTR kByMethod[] = {L"h2 -jm2 -i4 -ji0", L"h2 -jm3 -i4 -ji0", L"h2 -jm2 -i0 -ji1",
                                        L"h0 -jm1 -i0 -ji1", L"z1",               L"h2 -jm4"};
    static const int kMethodNumber[] = {2, 3, 2, 1, 0, 4};
    if (archType < 0 || archType > 5)
        archType = 0;
    if (headerLevel == 0)
        return kByMethod[archType];
    CString text;
    text.Format(L"h%d -jm%d", headerLevel, kMethodNumber[archType]);
    return text;
}

CString& MakePathArgument(CString& out, LPCWSTR path, BOOL trailingBackslash)
{
    out = path ? path : L"";
    // The cut comes before the backslash and the quotes, so the result can reach 267 characters.
    if (out.GetLength() > 264)
        out = out.Left(264);
    if (trailingBackslash && out.Right(1) != L"\\")
        out += L'\\';
    if (out.Find(L' ') >= 0)
        out = L"\"" + out + L"\"";
    return out;
}

CString MakeEntryArgument(LPCWSTR name)
{
    CString text = name ? name : L"";
    if (!text.IsEmpty() && (text[0] == L'-' || text[0] == L'@'))
        text = L".\\" + text;
    return text;
}

BOOL MakeArchiveListFileName(CString& path)
{
    wchar_t folder[MAX_PATH + 1] = {};
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH)
        return FALSE;
    wchar_t file[MAX_PATH + 1] = {};
    // A unique number of 0 makes Windows create the file, so the caller has a file on disk to
    // delete.
    if (GetTempFileNameW(folder, L"KZQ", 0, file) == 0)
        return FALSE;
    path = file;
    return TRUE;
}

int GetQelZipVersion()
{
    int cached = g_qelZipVersion.load();
    if (cached != -1)
        return cached;
    // Stored first so that a missing library or export is remembered as 0 and not looked up again.
    g_qelZipVersion.store(0);
    if (HMODULE library = LoadArchiverLibrary(L"QelZip64.dll")) {
        using GetVersionFn = WORD(WINAPI*)();
        if (auto getVersion = reinterpret_cast<GetVersionFn>(
                reinterpret_cast<void*>(GetProcAddress(library, "UnzipGetVersion"))))
            g_qelZipVersion.store(getVersion() & 0xFFFF);
        FreeLibrary(library);
    }
    return g_qelZipVersion.load();
}

void ResetQelZipVersion()
{
    g_qelZipVersion.store(-1);
}
