// Another program of the same user, as a client of the helper: it asks for the helper's
// object itself, or takes one that the file manager's side handed it, and tries to delete a
// file. The exit code is the HRESULT that it got.
//   ForeignClient create <file>
//   ForeignClient object <marshalled object> <file>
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

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
        return static_cast<int>(E_INVALIDARG);
    const bool handed = std::wcscmp(argv[1], L"object") == 0;
    if (handed && argc < 4)
        return static_cast<int>(E_INVALIDARG);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IKZExtApi* api = nullptr;
    HRESULT hr = handed ? Unmarshal(argv[2], &api)
                        : CoCreateInstance(CLSID_KZExtApi, nullptr, CLSCTX_LOCAL_SERVER, IID_IKZExtApi,
                                           reinterpret_cast<void**>(&api));
    if (SUCCEEDED(hr)) {
        const wchar_t* target = argv[handed ? 3 : 2];
        BSTR path = SysAllocString(target);
        hr = api->KZDeleteFile(path);
        SysFreeString(path);
        api->Release();
    }
    CoUninitialize();
    return static_cast<int>(hr);
}
