#include "KZExtApi.h"

#include "KelutilArchivers.h"
#include "KelutilCaller.h"
#include "KelutilClientFolder.h"
#include "KelutilPathGuard.h"
#include "KelutilServer.h"

#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What KZCreateEmptyFile accepts: the one open the program's client asks for.
constexpr ULONG kEmptyFileAccess = GENERIC_WRITE;
constexpr ULONG kEmptyFileShare = 0;
constexpr ULONG kEmptyFileDisposition = CREATE_NEW;
constexpr ULONG kEmptyFileFlags = FILE_ATTRIBUTE_ARCHIVE;

// Calls arrive on the transport's threads; they run one after another, as the client
// folder and the process's current folder are the whole process's.
std::mutex g_serial;

HRESULT Result(BOOL ok) { return ok ? S_OK : KelutilLastErrorResult(); }

// Attributes set through the item's handle, as SetFileAttributesW sets them: none is normal.
HRESULT SetAttributesThrough(const CGuardedItem& item, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    DWORD settable = attributes & kSettableAttributes;
    basic.FileAttributes = settable ? settable : FILE_ATTRIBUTE_NORMAL;
    return Result(SetFileInformationByHandle(item.Get(), FileBasicInfo, &basic, sizeof basic));
}

// The item goes when its handle closes.
HRESULT DeleteThrough(const CGuardedItem& item)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return Result(SetFileInformationByHandle(item.Get(), FileDispositionInfo, &disposition, sizeof disposition));
}

template <class Proc> Proc NtdllProc(const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// The HRESULT of the system's error for a status of the system's own calls.
HRESULT StatusResult(LONG status)
{
    static const auto toError = NtdllProc<ULONG(NTAPI*)(LONG)>("RtlNtStatusToDosError");
    if (status >= 0)
        return S_OK;
    return toError ? HRESULT_FROM_WIN32(toError(status)) : E_FAIL;
}

// The information classes of a new name: the item renamed, or a hard link made.
constexpr int kFileRenameInformation = 10;
constexpr int kFileLinkInformation = 11;

// The item renamed, or linked, through its own handle into the checked folder, named relative
// to that folder's handle: a folder above it that is swapped meanwhile changes nothing.
HRESULT NameThrough(const CGuardedItem& item, const CGuardedItem& folder, bool replace, int informationClass)
{
    const std::wstring& name = folder.Name();
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = folder.Get();
    rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, name.data(), rename->FileNameLength);
    // The system's own call: the Win32 one of some systems (Wine's) takes the name for a path
    // of the current folder.
    static const auto setInformation = NtdllProc<LONG(NTAPI*)(HANDLE, void*, void*, ULONG, int)>("NtSetInformationFile");
    if (!setInformation)
        return E_NOTIMPL;
    ULONG_PTR status[2] = {};
    return StatusResult(setInformation(item.Get(), status, rename, static_cast<ULONG>(buffer.size()), informationClass));
}

// A new item of the checked folder, made relative to its handle as a new name only (a link
// there included), with the system's create options; CreateFileW's and CreateDirectoryW's
// answers, an existing name ERROR_ALREADY_EXISTS.
HRESULT CreateIn(const CGuardedItem& folder, ACCESS_MASK access, ULONG attributes, ULONG share, ULONG options)
{
    struct CountedName {
        USHORT length;
        USHORT maximum;
        PWSTR buffer;
    };
    struct ObjectAttributes {
        ULONG length;
        HANDLE root;
        CountedName* name;
        ULONG attributes;
        void* descriptor;
        void* quality;
    };
    using CreateFile = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, ObjectAttributes*, void*, LARGE_INTEGER*, ULONG, ULONG, ULONG,
                                    ULONG, void*, ULONG);
    static const auto create = NtdllProc<CreateFile>("NtCreateFile");
    if (!create)
        return E_NOTIMPL;
    std::wstring name = folder.Name();
    CountedName counted{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                        static_cast<USHORT>(name.size() * sizeof(wchar_t)), name.data()};
    constexpr ULONG kCaseInsensitive = 0x40;
    ObjectAttributes object{sizeof object, folder.Get(), &counted, kCaseInsensitive, nullptr, nullptr};
    constexpr ULONG kCreateNew = 2;
    constexpr ULONG kSynchronous = 0x20, kOpenReparsePoint = 0x00200000;
    HANDLE created = nullptr;
    ULONG_PTR status[2] = {};
    HRESULT hr = StatusResult(create(&created, access | SYNCHRONIZE, &object, status, nullptr, attributes, share,
                                     kCreateNew, options | kSynchronous | kOpenReparsePoint, nullptr, 0));
    if (SUCCEEDED(hr))
        CloseHandle(created);
    return hr;
}

// An existing target must lie where it was named too; a missing one is made in a checked folder.
HRESULT CheckTarget(LPCWSTR target, CGuardedItem& folder)
{
    HRESULT hr = folder.OpenParent(target);
    if (FAILED(hr))
        return hr;
    CGuardedItem existing;
    hr = existing.Open(target, FILE_READ_ATTRIBUTES);
    return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : hr;
}

// A source, opened with the access given, and a target, both where they were named.
HRESULT CheckSourceAndTarget(LPCWSTR existing, DWORD access, CGuardedItem& source, LPCWSTR target,
                             CGuardedItem& folder)
{
    HRESULT hr = source.Open(existing, access);
    return FAILED(hr) ? hr : CheckTarget(target, folder);
}

// The move of KZMoveFile and KZMoveFileEx: through the source's handle, or, for what a
// rename cannot do (another volume, the system's other move flags), by the checked paths.
HRESULT MoveChecked(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    std::wstring from, to;
    {
        CGuardedItem source, folder;
        HRESULT hr = CheckSourceAndTarget(existing, DELETE | FILE_READ_ATTRIBUTES, source, target, folder);
        if (FAILED(hr))
            return hr;
        constexpr DWORD kRenameFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
        if ((flags & ~kRenameFlags) == 0) {
            hr = NameThrough(source, folder, (flags & MOVEFILE_REPLACE_EXISTING) != 0, kFileRenameInformation);
            if (hr != HRESULT_FROM_WIN32(ERROR_NOT_SAME_DEVICE) || !(flags & MOVEFILE_COPY_ALLOWED))
                return hr;
        }
        from = source.Path();
        to = folder.Path();
    }
    return Result(MoveFileExW(from.c_str(), to.c_str(), flags));
}

// The time change that KZSetFileTime and KZNtfsEncrypt share: opened for reading and writing,
// sharing reading (a read-only file refuses it), the attributes set again afterwards.
HRESULT SetTimes(LPCWSTR path, const FILETIME* creation, const FILETIME* access, const FILETIME* write)
{
    CGuardedItem item;
    HRESULT hr = item.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
    if (FAILED(hr))
        return hr;
    if (!SetFileTime(item.Get(), creation, access, write))
        return KelutilLastErrorResult();
    SetAttributesThrough(item, item.Attributes());
    return S_OK;
}

// A link as source is copied as a link, not the file that it points to.
BOOL CopyAsHanded(LPCWSTR existing, LPCWSTR target, bool failIfExists)
{
    DWORD flags = COPY_FILE_COPY_SYMLINK | (failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0);
    return CopyFileExW(existing, target, nullptr, nullptr, nullptr, flags);
}

// A time of zero leaves that time unchanged, as a null pointer does.
const FILETIME* GivenTime(const FILETIME* time)
{
    return (time && (time->dwLowDateTime != 0 || time->dwHighDateTime != 0)) ? time : nullptr;
}

// A double-zero-terminated list of one path for the shell's file operation.
std::vector<wchar_t> ShellList(LPCWSTR path)
{
    size_t length = std::wcslen(path);
    std::vector<wchar_t> list(length + 2, L'\0');
    std::wmemcpy(list.data(), path, length);
    return list;
}

// The bytes of an 8-bit text that travelled in a BSTR, up to its first zero, wiped when it
// goes: an archiver's command line may carry a password.
class CNarrowText {
public:
    explicit CNarrowText(BSTR text)
    {
        if (!text)
            return;
        const char* bytes = reinterpret_cast<const char*>(text);
        m_text.assign(bytes, strnlen(bytes, SysStringByteLen(text)));
    }
    ~CNarrowText() { SecureZeroMemory(m_text.data(), m_text.size()); }
    CNarrowText(const CNarrowText&) = delete;
    CNarrowText& operator=(const CNarrowText&) = delete;
    const char* c_str() const { return m_text.c_str(); }

private:
    std::string m_text;
};

}  // namespace

HRESULT KelutilLastErrorResult()
{
    DWORD code = GetLastError();
    if (code == 0)
        return E_FAIL;
    return HRESULT_FROM_WIN32(code);
}

// One call's admission: the calls in turn, the caller, the paths, the client's folder.
class CKZExtApi::Call {
public:
    Call(const CKZExtApi& api, std::initializer_list<LPCWSTR> paths) : m_lock(g_serial)
    {
        if (api.m_callers == Callers::OwnClient)
            m_result = KelutilCheckCaller();
        for (LPCWSTR path : paths)
            if (SUCCEEDED(m_result) && KelutilIsDevicePath(path))
                m_result = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (SUCCEEDED(m_result)) {
            m_folder.emplace(paths);
            m_result = m_folder->Result();
        }
    }
    HRESULT Result() const { return m_result; }

private:
    std::lock_guard<std::mutex> m_lock;
    HRESULT m_result = S_OK;
    std::optional<CClientFolderScope> m_folder;
};

CKZExtApi::CKZExtApi(Callers callers) : m_callers(callers) { KelutilServer::ObjectCreated(); }

CKZExtApi::~CKZExtApi()
{
    if (m_typeInfo)
        m_typeInfo->Release();
    KelutilServer::ObjectReleased();
}

HRESULT STDMETHODCALLTYPE CKZExtApi::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IKZExtApi)) {
        *object = static_cast<IKZExtApi*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CKZExtApi::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG STDMETHODCALLTYPE CKZExtApi::Release()
{
    LONG refs = InterlockedDecrement(&m_refs);
    if (refs == 0)
        delete this;
    return static_cast<ULONG>(refs);
}

HRESULT CKZExtApi::LoadTypeInfo()
{
    if (m_typeInfo)
        return S_OK;
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(LIBID_Kelutil64Lib, 1, 0, LOCALE_NEUTRAL, &library);
    if (FAILED(hr)) {
        wchar_t module[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return hr;
        hr = LoadTypeLibEx(module, REGKIND_NONE, &library);
        if (FAILED(hr))
            return hr;
    }
    hr = library->GetTypeInfoOfGuid(IID_IKZExtApi, &m_typeInfo);
    library->Release();
    return hr;
}

HRESULT STDMETHODCALLTYPE CKZExtApi::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CKZExtApi::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    HRESULT hr = LoadTypeInfo();
    if (FAILED(hr))
        return hr;
    m_typeInfo->AddRef();
    *info = m_typeInfo;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CKZExtApi::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!IsEqualIID(riid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    HRESULT hr = LoadTypeInfo();
    if (FAILED(hr))
        return hr;
    return DispGetIDsOfNames(m_typeInfo, names, count, ids);
}

HRESULT STDMETHODCALLTYPE CKZExtApi::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                            VARIANT* result, EXCEPINFO* exception, UINT* argError)
{
    if (!IsEqualIID(riid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    HRESULT hr = LoadTypeInfo();
    if (FAILED(hr))
        return hr;
    return DispInvoke(static_cast<IKZExtApi*>(this), m_typeInfo, id, flags, params, result, exception, argError);
}

HRESULT STDMETHODCALLTYPE CKZExtApi::SetVolume(BSTR root, BSTR name)
{
    Call call{*this, {root}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        return Result(SetVolumeLabelW(root, name));
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZDeleteFile(BSTR path)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem item;
        HRESULT hr = item.Open(path, DELETE | FILE_READ_ATTRIBUTES);
        if (FAILED(hr))
            return hr;
        // A folder is no file, as the system's delete answers.
        return item.IsFolder() ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : DeleteThrough(item);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZCopyFile(BSTR existing, BSTR target, LONG failIfExists)
{
    Call call{*this, {existing, target}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem source, folder;
        HRESULT hr = CheckSourceAndTarget(existing, FILE_READ_ATTRIBUTES, source, target, folder);
        if (FAILED(hr))
            return hr;
        return Result(CopyAsHanded(source.Path().c_str(), folder.Path().c_str(), failIfExists != 0));
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZMoveFile(BSTR existing, BSTR target)
{
    Call call{*this, {existing, target}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        return MoveChecked(existing, target, 0);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZMoveFileEx(BSTR existing, BSTR target, ULONG flags)
{
    Call call{*this, {existing, target}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        return MoveChecked(existing, target, flags);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZSetFileAttributes(BSTR path, ULONG attributes)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem item;
        HRESULT hr = item.Open(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
        return FAILED(hr) ? hr : SetAttributesThrough(item, attributes);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZCreateDirectory(BSTR path)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem folder;
        HRESULT hr = folder.OpenParent(path);
        constexpr ULONG kDirectory = 0x1, kBackupIntent = 0x4000;
        return FAILED(hr) ? hr
                          : CreateIn(folder, FILE_LIST_DIRECTORY, FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     kDirectory | kBackupIntent);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZRemoveDirectory(BSTR path)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem item;
        HRESULT hr = item.Open(path, DELETE | FILE_READ_ATTRIBUTES);
        if (FAILED(hr))
            return hr;
        return item.IsFolder() ? DeleteThrough(item) : HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZSetFileTime(BSTR path, FILETIME* creation, FILETIME* access, FILETIME* write)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        return SetTimes(path, GivenTime(creation), GivenTime(access), GivenTime(write));
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZCopyProgress(BSTR existing, BSTR target, UINT operation)
{
    Call call{*this, {existing, target}};
    if (FAILED(call.Result()))
        return call.Result();
    if (!existing || !target || (operation != FO_COPY && operation != FO_MOVE))
        return E_INVALIDARG;
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem checkedSource, checkedFolder;
        HRESULT hr = CheckSourceAndTarget(existing, FILE_READ_ATTRIBUTES, checkedSource, target, checkedFolder);
        if (FAILED(hr))
            return hr;
        // Small files and paths that the shell cannot take get the plain call.
        WIN32_FILE_ATTRIBUTE_DATA source{};
        bool plain = !GetFileAttributesExW(existing, GetFileExInfoStandard, &source) ||
                     (source.nFileSizeHigh == 0 && source.nFileSizeLow <= kPlainCopyLimit) ||
                     std::wcslen(existing) >= MAX_PATH || std::wcslen(target) >= MAX_PATH;
        if (plain) {
            if (operation == FO_MOVE)
                return MoveChecked(existing, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
            return Result(CopyAsHanded(checkedSource.Path().c_str(), checkedFolder.Path().c_str(), false));
        }

        // The shell would copy into a folder of the target's name; the plain copy refuses it.
        DWORD targetAttributes = GetFileAttributesW(target);
        if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);

        // The full target name, so that a copy under another name lands under that name.
        std::vector<wchar_t> from = ShellList(existing);
        std::vector<wchar_t> to = ShellList(target);
        SHFILEOPSTRUCTW op{};
        op.hwnd = GetForegroundWindow();
        op.wFunc = operation;
        op.pFrom = from.data();
        op.pTo = to.data();
        op.fFlags = FOF_NOCONFIRMATION;
        if (SHFileOperationW(&op) != 0)
            return static_cast<HRESULT>(0xFFFFFFFF);
        if (op.fAnyOperationsAborted)
            return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZExtractFile(BSTR library, BSTR procName, BSTR command)
{
    // The archiver works on relative names in the client's folder.
    Call call{*this, {L"."}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CNarrowText name{procName}, line{command};
        return RunArchiverCommand(library, name.c_str(), line.c_str());
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZCreateHardLink(BSTR link, BSTR existing)
{
    Call call{*this, {link, existing}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem source, folder;
        HRESULT hr = source.Open(existing, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
        if (SUCCEEDED(hr))
            hr = folder.OpenParent(link);
        if (FAILED(hr))
            return hr;
        // A folder takes no hard link, as the system's call answers.
        if (source.IsFolder())
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        return NameThrough(source, folder, false, kFileLinkInformation);
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZSetCurrentDirectory(BSTR path)
{
    Call call{*this, {}};
    if (FAILED(call.Result()))
        return call.Result();
    if (KelutilIsDevicePath(path))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    return KelutilClientFolder::Set(path);
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZNtfsCompress(BSTR path, LONG directory, LONG compress)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        CGuardedItem item;
        HRESULT hr = item.Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
        if (FAILED(hr))
            return hr;
        // A file named as a folder or a folder as a file is refused, as the open would be.
        if (item.IsFolder() != (directory != 0))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        USHORT state = compress ? COMPRESSION_FORMAT_DEFAULT : COMPRESSION_FORMAT_NONE;
        DWORD returned = 0;
        return Result(DeviceIoControl(item.Get(), FSCTL_SET_COMPRESSION, &state, sizeof state, nullptr, 0, &returned,
                                      nullptr));
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZNtfsEncrypt(BSTR path, LONG encrypt)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        {
            CGuardedItem item;
            HRESULT hr = item.Open(path, FILE_READ_ATTRIBUTES);
            if (FAILED(hr))
                return hr;
        }
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(path, &found);
        if (find == INVALID_HANDLE_VALUE)
            return KelutilLastErrorResult();
        FindClose(find);
        if (!(encrypt ? EncryptFileW(path) : DecryptFileW(path, 0)))
            return KelutilLastErrorResult();
        // The change counts as a write; a file keeps its times, a folder keeps what it got.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            SetTimes(path, &found.ftCreationTime, &found.ftLastAccessTime, &found.ftLastWriteTime);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CKZExtApi::KZCreateEmptyFile(BSTR path, ULONG access, ULONG share, ULONG disposition,
                                                       ULONG flagsAndAttributes)
{
    Call call{*this, {path}};
    if (FAILED(call.Result()))
        return call.Result();
    return KelutilServer::Serve([&]() -> HRESULT {
        if (access != kEmptyFileAccess || share != kEmptyFileShare || disposition != kEmptyFileDisposition ||
            flagsAndAttributes != kEmptyFileFlags)
            return E_INVALIDARG;
        CGuardedItem folder;
        HRESULT hr = folder.OpenParent(path);
        if (FAILED(hr))
            return hr;
        // A new name only: the open fails on anything that is already there, a link included,
        // with the error that CreateFileW gives for it.
        constexpr ULONG kNonDirectory = 0x40;
        hr = CreateIn(folder, FILE_GENERIC_WRITE, flagsAndAttributes, share, kNonDirectory);
        return hr == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) ? HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) : hr;
    });
}
