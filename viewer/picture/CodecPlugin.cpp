/*
 * Finds, loads and calls the codec libraries, one shared object for each. Reading and writing both
 * go through Load, which asks Locate for a full path and does nothing more once a library is in.
 * Pictures held in memory are written to a temporary file first, because the codecs take only
 * paths. The write export is looked up apart from the read export, so a library that can only read
 * still serves for reading.
 */
#include "CodecPlugin.h"

#include "HostProfile.h"
#include "LibrarySearch.h"
#include "MemoryTempFile.h"
#include "ViewerPaths.h"

#include <algorithm>

namespace {

bool CodecIsFile(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The codec's own folder, and its dependencies only from there and the system folder: never
// the folder being browsed, which is the current directory.
constexpr DWORD kCodecLoadFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

}  // namespace

CString ViewerLibraryFolder()
{
    // The address of this very function picks out the module that contains it. The handle is taken
    // without raising the reference count, so there is nothing to free.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ViewerLibraryFolder), &module);
    return ModuleFolder(module);
}

CString CCodecPlugin::Locate() const
{
    const CString folder = ViewerLibraryFolder();
    // The library's own folder comes first; the archiver's setting is consulted only when the
    // codec is not there.
    if (!folder.IsEmpty() && CodecIsFile(folder + L"\\" + m_pszName))
        return folder + L"\\" + m_pszName;
    CString location;
    ReadArchiverProfileString(location, L"ViewMode", L"Location Pavix2k", L"");
    // The later of the two kinds of slash ends the folder part: C:\Tools\main.exe is cut after
    // C:\Tools and its backslash, and the codec's name is put there. With no slash both searches
    // give -1 and there is no folder to try.
    const int cut = std::max(location.ReverseFind(L'\\'), location.ReverseFind(L'/'));
    if (cut < 0)
        return CString();
    CString beside = location.Left(cut + 1) + m_pszName;
    // Only a full path: a relative one would name the current directory.
    wchar_t full[MAX_PATH] = {};
    if (!FindOnSearchPath(beside, full) || !CodecIsFile(full))
        return CString();
    return full;
}

int CCodecPlugin::Load()
{
    if (m_hModule)
        return 1;
    const CString path = Locate();
    if (path.IsEmpty())
        return 0;
    HMODULE module = ::LoadLibraryExW(path, nullptr, kCodecLoadFlags);
    if (!module)
        return 0;
    auto read = reinterpret_cast<PvxReadPictureFn>(::GetProcAddress(module, "ReadPictureW"));
    if (!read) {
        ::FreeLibrary(module);
        return 0;
    }
    // Both are set only after the export was found, so a handle that is not null means m_pfnRead
    // can be called.
    m_hModule = module;
    m_pfnRead = read;
    return 1;
}

int CCodecPlugin::ReadPicture(LPCWSTR path, PvxReadRequest* request, HGLOBAL block, DWORD blockSize)
{
    if (!Load())
        return -1;
    CMemoryTempFile temp;
    // A block takes the place of the caller's path. The temporary file must stay until the codec
    // has returned, so it is removed only after the call.
    if (block) {
        path = temp.WriteGlobal(block, blockSize);
        if (!path)
            return -1;
    }
    const int result = m_pfnRead(path, request);
    temp.Remove();
    return result;
}

int CCodecPlugin::ReadPictureFromMemory(PvxReadRequest* request, const void* buffer, DWORD size)
{
    if (!Load())
        return -1;
    CMemoryTempFile temp;
    LPCWSTR path = temp.Write(buffer, size);
    if (!path)
        return -1;
    const int result = m_pfnRead(path, request);
    temp.Remove();
    return result;
}

int CCodecPlugin::CheckWriter()
{
    CString text;
    if (!Load()) {
        text.Format(L"%s が見つかりません。", m_pszName);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return 0;
    }
    // Looked up at the first write and then kept; while the export is missing, each call looks
    // again.
    if (!m_pfnWrite)
        m_pfnWrite = reinterpret_cast<PvxWritePictureFn>(::GetProcAddress(m_hModule, "WritePictureW"));
    if (m_pfnWrite)
        return 1;
    auto version = reinterpret_cast<PvxGetVersionFn>(::GetProcAddress(m_hModule, "PvxGetVersion"));
    const int value = version ? version() : 0;
    // A version of 215 shows as V2.15, and a library without the version export as V0.00.
    text.Format(L"%s V%d.%02d\n\n画像の保存をサポートしていないバージョンです", m_pszName, value / 100, value % 100);
    AfxMessageBox(text, MB_ICONINFORMATION);
    return 0;
}

int CCodecPlugin::WritePicture(HWND owner, LPCWSTR path, const BITMAPINFOHEADER* header, const void* pixels,
                               const tagCodecWriteOptions* options)
{
    // The user has already seen a message when this gives 0. A 0 from the codec itself comes back
    // without one.
    if (!CheckWriter())
        return 0;
    return m_pfnWrite(owner, path, header, pixels, options);
}

void CCodecPlugin::Unload()
{
    // The function pointers lead into the library's code and are cleared with the handle; a later
    // Load then starts afresh.
    if (m_hModule)
        ::FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_pfnRead = nullptr;
    m_pfnWrite = nullptr;
}

CCodecPlugin& JpegCodecPlugin()
{
    // Built at the first call; the library itself waits for the first Load.
    static CCodecPlugin plugin(L"PvxJpeg64.dll");
    return plugin;
}

CCodecPlugin& PngCodecPlugin()
{
    static CCodecPlugin plugin(L"PvxPng64.dll");
    return plugin;
}

CCodecPlugin& TiffCodecPlugin()
{
    static CCodecPlugin plugin(L"PvxTiff64.dll");
    return plugin;
}

CCodecPlugin& Jpeg2000CodecPlugin()
{
    static CCodecPlugin plugin(L"PvxJp2k64.dll");
    return plugin;
}

CCodecPlugin& CodecPluginForFormat(int id)
{
    if (id >= 6 && id <= 8)
        return JpegCodecPlugin();
    if (id == 9 || id == 10)
        return TiffCodecPlugin();
    if (id == 15)
        return PngCodecPlugin();
    // No id is refused: 11, for example, passes all three tests and ends here.
    return Jpeg2000CodecPlugin();
}
