// The helper's COM object: each method makes one file-system call with the helper's rights
// and answers S_OK or the HRESULT of the system's error. It holds no state of its own.
// Every method first admits the call (KelutilCaller.h): the wrong caller or a device path
// gets E_ACCESSDENIED or the HRESULT of ERROR_ACCESS_DENIED, and nothing is done.
#pragma once
#include "Kelutil64.h"

class CKZExtApi final : public IKZExtApi {
public:
    // Who may call: the program's own client across the process boundary (what the class
    // object hands out), or code of this process that made the object itself.
    enum class Callers { OwnClient, ThisProcess };

    // Starts with one reference, held by the caller.
    explicit CKZExtApi(Callers callers);
    CKZExtApi(const CKZExtApi&) = delete;
    CKZExtApi& operator=(const CKZExtApi&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch, from the type library
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // IKZExtApi
    HRESULT STDMETHODCALLTYPE SetVolume(BSTR lpszDriveRoot, BSTR lpszVolumeName) override;
    HRESULT STDMETHODCALLTYPE KZDeleteFile(BSTR lpFileName) override;
    HRESULT STDMETHODCALLTYPE KZCopyFile(BSTR lpExistingFileName, BSTR pNewFileName, LONG bFailIfExists) override;
    HRESULT STDMETHODCALLTYPE KZMoveFile(BSTR lpExistingFileName, BSTR lpNewFileName) override;
    HRESULT STDMETHODCALLTYPE KZMoveFileEx(BSTR lpExistingFileName, BSTR lpNewFileName, ULONG dwFlags) override;
    HRESULT STDMETHODCALLTYPE KZSetFileAttributes(BSTR lpFileName, ULONG dwFileAttributes) override;
    HRESULT STDMETHODCALLTYPE KZCreateDirectory(BSTR lpPathName) override;
    HRESULT STDMETHODCALLTYPE KZRemoveDirectory(BSTR lpPathName) override;
    HRESULT STDMETHODCALLTYPE KZSetFileTime(BSTR lpszFileName, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime,
                                            FILETIME* lpLastWriteTime) override;
    HRESULT STDMETHODCALLTYPE KZCopyProgress(BSTR lpExistingFileName, BSTR lpNewFileName, UINT wFunc) override;
    HRESULT STDMETHODCALLTYPE KZExtractFile(BSTR lpLibFileName, BSTR lpProcName, BSTR lpCommand) override;
    HRESULT STDMETHODCALLTYPE KZCreateHardLink(BSTR lpFileName, BSTR lpExistingFileName) override;
    HRESULT STDMETHODCALLTYPE KZSetCurrentDirectory(BSTR lpPathName) override;
    HRESULT STDMETHODCALLTYPE KZNtfsCompress(BSTR lpszFileName, LONG bDirectory, LONG bCompress) override;
    HRESULT STDMETHODCALLTYPE KZNtfsEncrypt(BSTR lpszFileName, LONG bEncrypt) override;
    HRESULT STDMETHODCALLTYPE KZCreateEmptyFile(BSTR lpszFileName, ULONG dwDesiredAccess, ULONG dwShareMode,
                                                ULONG dwCreationDisposition, ULONG dwFlagsAndAttributes) override;

    // Files above this size go to the shell's own copy with its progress.
    static constexpr ULONGLONG kPlainCopyLimit = 0x500000;

private:
    class Call;

    ~CKZExtApi();
    HRESULT LoadTypeInfo();

    const Callers m_callers;
    LONG m_refs = 1;
    ITypeInfo* m_typeInfo = nullptr;
};

// The HRESULT for a failed call: that of the thread's last error (E_FAIL when the system
// left none, so that a failure never reads as success).
HRESULT KelutilLastErrorResult();
