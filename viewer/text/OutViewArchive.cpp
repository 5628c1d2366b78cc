// Archives shown as the listing of their members: LHA archives by the library's own
// reader, the other kinds by the common-archiver library of their kind.
#include "AlignedMemory.h"
#include "LhaReader.h"
#include "LibrarySearch.h"
#include "MemoryVectors.h"
#include "OutView.h"
#include "ViewerPaths.h"

#include <shlwapi.h>

#include <vector>

namespace {

using ArchiverCommand = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);

constexpr DWORD kListingBuffer = 0x20000;
constexpr wchar_t kTarPattern[] = L"*.tar;*.taz;*.tgz;*.Z;*.gz;*.bz2;*xz;*lzma";

struct ArchiveKind {
    LPCWSTR extension;
    LPCWSTR library;
    LPCSTR function;
    LPCSTR command;
};

constexpr ArchiveKind kKinds[] = {
    {L".cab", L"CAB32.DLL", "Cab", "-v"},        {L".rar", L"UNRAR32.DLL", "Unrar", "-v"},
    {L".7z", L"7-ZIP32.DLL", "SevenZip", "l"},   {L".bza", L"BGA32.DLL", "Bga", "v"},
    {L".gza", L"BGA32.DLL", "Bga", "v"},
};
constexpr ArchiveKind kTar = {nullptr, L"TAR32.DLL", "Tar", "-tv --display-dialog=0"};
constexpr ArchiveKind kQelZip = {L".zip", L"QELZIP64.DLL", "Unzip", "-v"};
constexpr ArchiveKind kUnZip = {L".zip", L"UNZIP32.DLL", "UnZip", "-v --i -q"};

bool HasExtension(LPCWSTR path, LPCWSTR extension)
{
    LPCWSTR ext = GetPathExtension(path);
    return ext && lstrcmpiW(ext, extension) == 0;
}

bool Found(LPCWSTR library)
{
    return FindOnSearchPath(library) != 0;
}

// The kind of the rows CAB to tar family whose library is found, or null.
const ArchiveKind* ListedKind(LPCWSTR path)
{
    for (const ArchiveKind& kind : kKinds)
        if (HasExtension(path, kind.extension) && Found(kind.library))
            return &kind;
    if (::PathMatchSpecW(path, kTarPattern) && Found(kTar.library))
        return &kTar;
    return nullptr;
}

// Runs the library's listing command on the path; the listing becomes a text buffer.
BOOL RunListing(HWND owner, const ArchiveKind& kind, LPCWSTR path, BYTE** text, DWORD* size)
{
    *size = 0;
    wchar_t full[MAX_PATH + 1] = {};
    if (!FindOnSearchPath(kind.library, full))
        return FALSE;
    // The library takes an ANSI line: a name that does not convert exactly could name another
    // file or add options of its own.
    std::string ansi;
    if (!ToExactAnsiPath(path, ansi)) {
        CString text;
        text.Format(L"書庫の名前をこのシステムの文字コードで正確に表せないため、一覧を表示できません。\n\n%s", path);
        ::MessageBoxW(owner, text, L"Pavix2008 エラーメッセージ", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // Only the full path that was found, and the libraries it needs from its own folder or
    // the system's, never the browsed folder.
    HMODULE library =
        ::LoadLibraryExW(full, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library)
        return FALSE;
    auto command = reinterpret_cast<ArchiverCommand>(reinterpret_cast<void*>(::GetProcAddress(library, kind.function)));
    if (!command) {
        ::FreeLibrary(library);
        return FALSE;
    }
    CWaitCursor wait;
    std::string line = std::string(kind.command) + " \"" + ansi + "\"";
    std::vector<char> output(kListingBuffer, '\0');
    BOOL result = FALSE;
    if (command(owner, line.c_str(), output.data(), kListingBuffer) == 0) {
        output.back() = '\0';
        DWORD n = 0;
        while (output[n]) {
            LPSTR next = ::CharNextExA(CP_THREAD_ACP, output.data() + n, 0);
            n = next > output.data() + n ? static_cast<DWORD>(next - output.data()) : n + 1;
        }
        // The library answers in the system's code page, the viewer shows code page 932.
        if (n && ::GetACP() != viewertext::kShiftJisPage) {
            const std::wstring wide = viewertext::WideOfBytes(CP_ACP, output.data(), static_cast<int>(n));
            const std::string shown = viewertext::BytesOfWide(viewertext::kShiftJisPage, wide.data(), static_cast<int>(wide.size()));
            n = static_cast<DWORD>(std::min(shown.size(), output.size() - 1));
            memcpy(output.data(), shown.data(), n);
        }
        *size = n;
        if (n) {
            int32_t bytes = static_cast<int32_t>((n & ~3u) + 4);
            auto* buffer = static_cast<BYTE*>(AlignedMalloc32(bytes));
            if (buffer) {
                FillBytes8u(0, buffer, bytes);
                memcpy(buffer, output.data(), n);
                *text = buffer;
            } else {
                *size = 0;
            }
        }
        result = TRUE;
    }
    ::FreeLibrary(library);
    return result;
}

}  // namespace

BOOL COutView::ListArchive(LPCWSTR path, BYTE** text, DWORD* size)
{
    *size = 0;
    const ArchiveKind* kind = ListedKind(path);
    return kind ? RunListing(m_hWnd, *kind, path, text, size) : FALSE;
}

BOOL COutView::ListZip(LPCWSTR path, BYTE** text, DWORD* size)
{
    *size = 0;
    return RunListing(m_hWnd, Found(kQelZip.library) ? kQelZip : kUnZip, path, text, size);
}

BOOL COutView::ListWhenArchive(LPCWSTR path)
{
    const bool lzh = m_bArchiveDirect && HasExtension(path, L".lzh");
    bool zip = !lzh && m_bArchiveDirect && HasExtension(path, L".zip") && (Found(kQelZip.library) || Found(kUnZip.library));
    if (!lzh && !zip && !ListedKind(path))
        return FALSE;
    StopLoader();
    FreeText();
    BYTE* text = nullptr;
    DWORD size = 0;
    if (lzh) {
        char* listing = nullptr;
        CLhaReader reader;
        reader.MakeListing(path, &listing, &size);
        text = reinterpret_cast<BYTE*>(listing);
    } else if (zip)
        ListZip(path, &text, &size);
    else
        ListArchive(path, &text, &size);
    m_pText = text;
    m_nTextSize = text ? size : 0;
    m_nLoaded = m_nTextSize.load();
    m_bLoadDone = 1;
    return TRUE;
}
