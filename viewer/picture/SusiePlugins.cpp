/*
 * Finds Susie plug-ins, records the formats they announce and asks them whether they read a
 * picture. ScanSusiePlugins fills the application object's list, and the queries work from that
 * list, loading a plug-in again when it has to be called. An entry's position is its identity:
 * SusieFormatByExtension returns 29 plus the position, while SusiePluginAt and SusiePluginSupports
 * take the bare position, so reordering the list changes what earlier results mean.
 */
#include "SusiePlugins.h"

#include "CodecPlugin.h"
#include "PavixApp.h"
#include "Picture.h"
#include "SusieInterface.h"
#include "ViewerPaths.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

namespace {

// With these flags a plug-in's own DLLs are looked for in its folder and in System32, not in the
// current directory or on the PATH. The first flag needs a full path to the plug-in.
constexpr DWORD kSusieLoadFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
// Where the picture starts in files with a 128-byte prefix (MacBinary and the like).
constexpr DWORD kSusiePrefixBytes = 128;

CString SusieInfoText(SusieGetPluginInfoFn info, int number, int size)
{
    // The extra byte keeps room for the terminator: with size 256, a return of 256 or more ends
    // the text at index 256.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    const int written = info(number, buffer.data(), size);
    if (written <= 0)
        return CString();
    buffer[std::min(written, size)] = '\0';
    return AnsiPictureText(buffer.data());
}

bool SusieNameIsPlugin(LPCWSTR name)
{
    const size_t length = wcslen(name);
    // The search pattern can also match longer extensions through short 8.3 names, so the ending
    // is compared again here; a bare ".spi" is refused.
    return length > 4 && _wcsicmp(name + length - 4, L".spi") == 0;
}

void ScanSusieFile(std::vector<SusiePluginEntry*>& list, const CString& path)
{
    CSusieModule module(path);
    auto info = reinterpret_cast<SusieGetPluginInfoFn>(module.Find("GetPluginInfo"));
    if (!info)
        return;
    // One byte more than the plug-in is told of, so the text stays terminated.
    char version[13] = {};
    if (info(0, version, 12) <= 0 || _strnicmp(version, "00IN", 4) != 0)
        return;
    // Filters and names come in pairs: format 0 has numbers 2 and 3, format 1 has 4 and 5. The
    // first empty filter ends the list.
    for (int n = 0;; ++n) {
        CString filter = SusieInfoText(info, 2 * n + 2, 256);
        if (filter.IsEmpty())
            break;
        auto* entry = new SusiePluginEntry;
        entry->strFilter = filter;
        entry->strPath = path;
        entry->strName = SusieInfoText(info, 2 * n + 3, 256);
        // A format without a name takes that of the entry before it in the list, if there is one.
        if (entry->strName.IsEmpty() && !list.empty())
            entry->strName = list.back()->strName;
        list.push_back(entry);
    }
}

// The first bytes of the picture, zero-filled to the head's size: from the block when there
// is one, else from the file.
bool SusieReadHead(LPCWSTR path, HGLOBAL block, DWORD blockSize, std::vector<BYTE>& head)
{
    // 4096 + 128 bytes, so that a full head remains when the plug-in is asked from byte 128.
    head.assign(kSusieHeadBytes + kSusiePrefixBytes, 0);
    if (block) {
        const BYTE* bytes = static_cast<const BYTE*>(::GlobalLock(block));
        if (!bytes)
            return false;
        // GlobalSize can be larger than the size asked for at allocation, so the stated size
        // limits the copy as well.
        const size_t n = std::min<SIZE_T>({head.size(), blockSize, ::GlobalSize(block)});
        std::memcpy(head.data(), bytes, n);
        ::GlobalUnlock(block);
        return true;
    }
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    ::CloseHandle(file);
    return ok && read > 0;
}

}  // namespace

CSusieModule::CSusieModule(const CString& path)
{
    if (!path.IsEmpty())
        m_module = ::LoadLibraryExW(path, nullptr, kSusieLoadFlags);
}

CSusieModule::~CSusieModule()
{
    if (m_module)
        ::FreeLibrary(m_module);
}

std::vector<SusiePluginEntry*>* SusiePluginList()
{
    auto* app = dynamic_cast<CPavixApp*>(AfxGetApp());
    return app ? &app->m_plugins : nullptr;
}

const SusiePluginEntry* SusiePluginAt(int index)
{
    std::vector<SusiePluginEntry*>* list = SusiePluginList();
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return nullptr;
    return (*list)[static_cast<size_t>(index)];
}

void ScanSusiePlugins(CPavixApp* app, LPCWSTR folder)
{
    if (!app)
        return;
    CString where = folder && *folder ? CString(folder) : ViewerLibraryFolder();
    // Without this test the backslash added below would turn an empty folder into the root of the
    // current drive.
    if (where.IsEmpty())
        return;
    if (where.Right(1) != L"\\" && where.Right(1) != L"/")
        where += L"\\";
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(where + L"*.SPI", &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && SusieNameIsPlugin(found.cFileName))
            ScanSusieFile(app->m_plugins, where + found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

int SusieFormatByExtension(LPCWSTR extension)
{
    std::vector<SusiePluginEntry*>* list = SusiePluginList();
    if (!list || !extension)
        return -1;
    CString mask;
    mask.Format(L".%s", extension);
    // The extension plays the file name and the filter the pattern, which may hold several masks
    // separated by semicolons. The first match wins: position 0 gives 29, position 2 gives 31.
    for (size_t n = 0; n < list->size(); ++n)
        if (::PathMatchSpecW(mask, (*list)[n]->strFilter))
            return 29 + static_cast<int>(n);
    return -1;
}

bool SusiePluginSupports(int index, LPCWSTR path, HGLOBAL block, DWORD blockSize, DWORD* offset)
{
    const SusiePluginEntry* entry = SusiePluginAt(index);
    if (!entry)
        return false;
    CSusieModule module(entry->strPath);
    auto supported = reinterpret_cast<SusieIsSupportedFn>(module.Find("IsSupported"));
    if (!supported)
        return false;
    std::vector<BYTE> head;
    if (!SusieReadHead(path, block, blockSize, head))
        return false;
    // Exactly, or by its short name: a best-fit name could be another file's. A block in
    // memory is read whatever its name.
    std::string name;
    // The conversion stands before the block test so that it also runs for a block and can fill in
    // the name; with a block its failure is ignored.
    if (path && *path && !ToExactAnsiPath(path, name) && !block)
        return false;
    for (DWORD at : {DWORD{0}, kSusiePrefixBytes}) {
        if (supported(name.c_str(), head.data() + at)) {
            *offset = at;
            return true;
        }
    }
    return false;
}
