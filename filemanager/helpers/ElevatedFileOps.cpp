/*
 * Forwards file operations to a COM object that runs elevated. A proxy first calls Begin, which
 * checks the path, connects if needed and may pass on the current folder; it then calls the
 * helper's method with BSTR arguments, and the HRESULT is turned into the proxy's own kind of
 * result. The helper is a separate process with its own current folder, which is why relative
 * paths need that extra step. The interface pointer and the COM initialisation are kept between
 * requests and given up together in Release.
 */
#include "ElevatedFileOps.h"

#include "ElevatedHelper.h"

#include "Kelutil64.h"
#include "KelutilProtocol.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <vector>

namespace {

// The helper's form of a path (HelperPathForm); a text that is no path stays as it is.
std::wstring HelperForm(LPCWSTR text)
{
    std::wstring form;
    HelperPathForm(text, form);
    return form;
}

// The helper takes its texts as BSTRs, paths in the form it can reach.
class CBstr {
public:
    // A null text becomes an empty BSTR, not a null one.
    explicit CBstr(LPCWSTR text) : m_text(SysAllocString(HelperForm(text).c_str())) {}
    // The bytes of an 8-bit text.
    explicit CBstr(LPCSTR bytes)
        : m_text(SysAllocStringByteLen(bytes ? bytes : "", static_cast<UINT>(bytes ? std::strlen(bytes) : 0)))
    {
    }
    // Wiped before it is freed: the archiver's command line may carry a password.
    ~CBstr()
    {
        // SysStringByteLen counts bytes, so it fits both the wide texts and the 8-bit ones.
        if (m_text)
            SecureZeroMemory(m_text, SysStringByteLen(m_text));
        SysFreeString(m_text);
    }
    // A copy would free the same string twice.
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    operator BSTR() const { return m_text; }

private:
    BSTR m_text;
};

bool IsRelative(LPCWSTR path) { return path && PathIsRelativeW(path); }

// A time the helper leaves alone travels as zero.
FILETIME TimeOrNone(const FILETIME* time) { return time ? *time : FILETIME{}; }

}  // namespace

CElevatedFileOps::~CElevatedFileOps() { Release(); }

BOOL CElevatedFileOps::Connect()
{
    if (m_pApi)
        return TRUE;
    if (!IsUacActive())
        return FALSE;
    if (!m_hWndOwner)
        m_hWndOwner = fw::MainWindowHandle();
    // S_FALSE, for a thread already initialised, counts as success and must be balanced too.
    // RPC_E_CHANGED_MODE is a failure that must not be balanced, and the connection is tried all
    // the same.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool initialized = SUCCEEDED(init);
    HRESULT hr = CreateElevatedHelper(m_hWndOwner, CLSID_KZExtApi, IID_IKZExtApi, reinterpret_cast<void**>(&m_pApi));
    if (FAILED(hr)) {
        m_pApi = nullptr;
        if (initialized)
            CoUninitialize();
        // Set last, since CoUninitialize may change the last error. The whole HRESULT is stored
        // here, while Report keeps the low word.
        SetLastError(static_cast<DWORD>(hr));
        return FALSE;
    }
    m_comInitialized = initialized;
    return TRUE;
}

void CElevatedFileOps::Release()
{
    // The interface has to go before CoUninitialize, which can unload what it relies on. With the
    // members cleared, a second call does nothing, such as the destructor's after an explicit
    // Release.
    if (m_pApi) {
        m_pApi->Release();
        m_pApi = nullptr;
    }
    if (m_comInitialized) {
        m_comInitialized = false;
        CoUninitialize();
    }
}

bool CElevatedFileOps::Begin(LPCWSTR method, LPCWSTR path, bool sendFolder, DWORD folderChars)
{
    // A network drive whose share cannot be told is out of the elevated logon's sight.
    std::wstring form;
    // Checked before Connect, so a path the helper could not reach fails without a consent prompt.
    if (!HelperPathForm(path, form))
        return false;
    if (!Connect())
        return false;
    if (sendFolder) {
        std::vector<wchar_t> folder(folderChars, L'\0');
        DWORD n = GetCurrentDirectoryW(folderChars, folder.data());
        if (n > 0 && n < folderChars) {
            ElevatedTestSeam::NoteRequest(L"KZSetCurrentDirectory", HelperForm(folder.data()).c_str());
            m_pApi->KZSetCurrentDirectory(CBstr(folder.data()));
        }
    }
    ElevatedTestSeam::NoteRequest(method, path ? form.c_str() : nullptr);
    return true;
}

BOOL CElevatedFileOps::Report(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return TRUE;
    // For example, 0x80070005 becomes 5, ERROR_ACCESS_DENIED.
    SetLastError(HRESULT_CODE(hr));
    return FALSE;
}

BOOL CElevatedFileOps::SetFileAttributes(LPCWSTR path, DWORD attributes)
{
    if (!Begin(L"KZSetFileAttributes", path, IsRelative(path), 264))
        return FALSE;
    return Report(m_pApi->KZSetFileAttributes(CBstr(path), attributes));
}

BOOL CElevatedFileOps::CopyFile(LPCWSTR existing, LPCWSTR target, BOOL failIfExists)
{
    if (!Begin(L"KZCopyFile", existing, false, 0))
        return FALSE;
    return Report(m_pApi->KZCopyFile(CBstr(existing), CBstr(target), failIfExists));
}

BOOL CElevatedFileOps::CopyWithProgress(LPCWSTR source, LPCWSTR target, LPVOID, LPVOID, ULONGLONG* size)
{
    if (!Begin(L"KZCopyProgress", source, false, 0))
        return FALSE;
    if (!Report(m_pApi->KZCopyProgress(CBstr(source), CBstr(target), FO_COPY)))
        return FALSE;
    // Read by this process after the copy. If that fails, *size keeps the caller's value and the
    // copy still counts as done.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Widened before the shift, which a 32-bit value could not hold: a high word of 1 and a low
    // word of 5 give 4294967301 bytes.
    if (size && GetFileAttributesExW(target, GetFileExInfoStandard, &data))
        *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) + data.nFileSizeLow;
    return TRUE;
}

BOOL CElevatedFileOps::MoveFile(LPCWSTR existing, LPCWSTR target)
{
    if (!Begin(L"KZMoveFile", existing, false, 0))
        return FALSE;
    return Report(m_pApi->KZMoveFile(CBstr(existing), CBstr(target)));
}

BOOL CElevatedFileOps::MoveFileEx(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    if (!Begin(L"KZMoveFileEx", existing, false, 0))
        return FALSE;
    return Report(m_pApi->KZMoveFileEx(CBstr(existing), CBstr(target), flags));
}

BOOL CElevatedFileOps::DeleteFile(LPCWSTR path)
{
    if (!Begin(L"KZDeleteFile", path, IsRelative(path), 512))
        return FALSE;
    return Report(m_pApi->KZDeleteFile(CBstr(path)));
}

BOOL CElevatedFileOps::CreateDirectory(LPCWSTR path)
{
    if (!Begin(L"KZCreateDirectory", path, IsRelative(path), 512))
        return FALSE;
    return Report(m_pApi->KZCreateDirectory(CBstr(path)));
}

BOOL CElevatedFileOps::RemoveDirectory(LPCWSTR path)
{
    if (!Begin(L"KZRemoveDirectory", path, IsRelative(path), 264))
        return FALSE;
    return Report(m_pApi->KZRemoveDirectory(CBstr(path)));
}

BOOL CElevatedFileOps::SetCurrentDirectory(LPCWSTR path)
{
    if (!Begin(L"KZSetCurrentDirectory", path, false, 0))
        return FALSE;
    return Report(m_pApi->KZSetCurrentDirectory(CBstr(path)));
}

BOOL CElevatedFileOps::SetFileTime(LPCWSTR path, const FILETIME* creation, const FILETIME* lastAccess,
                                   const FILETIME* lastWrite)
{
    if (!Begin(L"KZSetFileTime", path, IsRelative(path), 512))
        return FALSE;
    // The helper writes every time it gets: a missing one goes back as the file has it.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The pointers may now refer to data, which therefore has to live until the call. If the
    // attributes cannot be read, the missing times go as zero.
    if ((!creation || !lastAccess || !lastWrite) && GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        creation = creation ? creation : &data.ftCreationTime;
        lastAccess = lastAccess ? lastAccess : &data.ftLastAccessTime;
        lastWrite = lastWrite ? lastWrite : &data.ftLastWriteTime;
    }
    FILETIME c = TimeOrNone(creation), a = TimeOrNone(lastAccess), w = TimeOrNone(lastWrite);
    return Report(m_pApi->KZSetFileTime(CBstr(path), &c, &a, &w));
}

DWORD CElevatedFileOps::CreateHardLink(LPCWSTR newLink, LPCWSTR existing)
{
    // One relative name of the two is enough to need the current folder.
    if (!Begin(L"KZCreateHardLink", newLink, IsRelative(newLink) || IsRelative(existing), 512)) {
        DWORD code = GetLastError();
        // 0 would mean success to the caller, so an unset last error becomes a refusal.
        return code ? code : ERROR_ACCESS_DENIED;
    }
    HRESULT hr = m_pApi->KZCreateHardLink(CBstr(newLink), CBstr(existing));
    return SUCCEEDED(hr) ? 0 : HRESULT_CODE(hr);
}

BOOL CElevatedFileOps::ExtractFile(LPCWSTR libraryPath, LPCSTR procName, LPCSTR command, int* archiverResult)
{
    // Cleared first, so that an early return leaves 0 too.
    if (archiverResult)
        *archiverResult = 0;
    // The folder always goes along, since names inside the command are passed on as they are and
    // may be relative.
    if (!Begin(L"KZExtractFile", libraryPath, true, 264))
        return FALSE;
    HRESULT hr = m_pApi->KZExtractFile(CBstr(libraryPath), CBstr(procName), CBstr(command));
    // Taken from the full HRESULT, before Report reduces it to its low word.
    if (archiverResult && KelutilIsArchiverResult(hr))
        *archiverResult = KelutilArchiverResultFromHresult(hr);
    return Report(hr);
}

BOOL CElevatedFileOps::NtfsCompress(LPCWSTR path, BOOL isFolder, BOOL compress)
{
    if (!Begin(L"KZNtfsCompress", path, IsRelative(path), 512))
        return FALSE;
    return Report(m_pApi->KZNtfsCompress(CBstr(path), isFolder, compress));
}

BOOL CElevatedFileOps::NtfsEncrypt(LPCWSTR path, BOOL encrypt)
{
    if (!Begin(L"KZNtfsEncrypt", path, IsRelative(path), 512))
        return FALSE;
    return Report(m_pApi->KZNtfsEncrypt(CBstr(path), encrypt));
}

BOOL CElevatedFileOps::CreateEmptyFile(LPCWSTR path, LPVOID)
{
    if (!Begin(L"KZCreateEmptyFile", path, IsRelative(path), 512))
        return FALSE;
    // The values are those of CreateFile: write access, no sharing, and CREATE_NEW, which there
    // fails on an existing file.
    return Report(m_pApi->KZCreateEmptyFile(CBstr(path), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_ARCHIVE));
}

HRESULT CElevatedFileOps::SetVolume(LPCWSTR root, LPCWSTR label)
{
    if (!Begin(L"SetVolume", root, IsRelative(root), 264)) {
        DWORD code = GetLastError();
        // HRESULT_FROM_WIN32(0) is S_OK, so without the fallback a failed Begin could look like
        // success.
        return code ? HRESULT_FROM_WIN32(code) : E_ACCESSDENIED;
    }
    return m_pApi->SetVolume(CBstr(root), CBstr(label));
}
