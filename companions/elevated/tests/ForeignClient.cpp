// Another program of the same user, as a client of the helper: it asks for the helper's
// object itself, or takes one that the file manager's side handed it, and tries to delete a
// file. The exit code is the HRESULT that it got.
//   ForeignClient create <file>
//   ForeignClient object <marshalled object> <file>
// Or it plays the system's activator, as Windows activates a local server: it takes the
// class object, has it make the instance, tries the delete itself, hands the marshalled
// object on through a file and keeps it until the named event is set; the exit code is
// that of the activation when it failed, else that of its own delete.
//   ForeignClient activate <marshalled object out> <file> <event>
#include "Kelutil64.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

HRESULT Unmarshal(const wchar_t* from, IKZExtApi** api)
{
    HANDLE file = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    char bytes[4096];
    DWORD read = 0;
    BOOL ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return E_FAIL;
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(hr))
        return hr;
    ULONG written = 0;
    LARGE_INTEGER start{};
    hr = stream->Write(bytes, read, &written);
    if (SUCCEEDED(hr))
        hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr))
        hr = CoUnmarshalInterface(stream, IID_IKZExtApi, reinterpret_cast<void**>(api));
    stream->Release();
    return hr;
}

HRESULT WriteMarshalled(IKZExtApi* api, const wchar_t* to)
{
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(hr))
        return hr;
    hr = CoMarshalInterface(stream, IID_IKZExtApi, api, MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr))
        hr = GetHGlobalFromStream(stream, &memory);
    if (SUCCEEDED(hr)) {
        // Written beside and then renamed, so that the reader never sees half of it.
        std::wstring partial = std::wstring(to) + L".part";
        HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        BOOL ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, GlobalLock(memory), static_cast<DWORD>(GlobalSize(memory)), &written, nullptr);
        GlobalUnlock(memory);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (!ok || !MoveFileExW(partial.c_str(), to, MOVEFILE_REPLACE_EXISTING))
            hr = E_FAIL;
    }
    stream->Release();
    return hr;
}

HRESULT DeleteThrough(IKZExtApi* api, const wchar_t* target)
{
    BSTR path = SysAllocString(target);
    HRESULT hr = api->KZDeleteFile(path);
    SysFreeString(path);
    return hr;
}

// The activator's part: the instance is made here, then used by another process.
HRESULT Activate(const wchar_t* to, const wchar_t* target, const wchar_t* eventName)
{
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, eventName);
    if (!release)
        return HRESULT_FROM_WIN32(GetLastError());
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(CLSID_KZExtApi, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    IKZExtApi* api = nullptr;
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, IID_IKZExtApi, reinterpret_cast<void**>(&api));
        factory->Release();
    }
    HRESULT own = hr;
    if (SUCCEEDED(hr)) {
        own = DeleteThrough(api, target);
        hr = WriteMarshalled(api, to);
    }
    if (SUCCEEDED(hr))
        WaitForSingleObject(release, 60000);
    if (api)
        api->Release();
    CloseHandle(release);
    return FAILED(hr) ? hr : own;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return static_cast<int>(E_INVALIDARG);
    const bool handed = std::wcscmp(argv[1], L"object") == 0;
    if (handed && argc < 4)
        return static_cast<int>(E_INVALIDARG);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (std::wcscmp(argv[1], L"activate") == 0) {
        HRESULT hr = argc < 5 ? E_INVALIDARG : Activate(argv[2], argv[3], argv[4]);
        CoUninitialize();
        return static_cast<int>(hr);
    }
    IKZExtApi* api = nullptr;
    HRESULT hr = handed ? Unmarshal(argv[2], &api)
                        : CoCreateInstance(CLSID_KZExtApi, nullptr, CLSCTX_LOCAL_SERVER, IID_IKZExtApi,
                                           reinterpret_cast<void**>(&api));
    if (SUCCEEDED(hr)) {
        hr = DeleteThrough(api, argv[handed ? 3 : 2]);
        api->Release();
    }
    CoUninitialize();
    return static_cast<int>(hr);
}
