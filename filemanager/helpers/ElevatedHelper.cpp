#include "ElevatedHelper.h"

#include "ElevatedFileOps.h"
#include "HelperApp.h"
#include "VersionTests.h"

#include "Kelutil64.h"

#include <atomic>
#include <cwchar>
#include <mutex>

namespace {

std::atomic<LONG> g_uacActive{-1};
std::atomic<bool> g_seam{false};
std::atomic<int> g_activations{0};
std::mutex g_requestsLock;
std::vector<std::wstring> g_requests;
std::vector<std::wstring> g_requestPaths;

constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

}  // namespace

BOOL DecideUacActive(BOOL vistaOrLater, BOOL isAdministrator, const DWORD* enableLua)
{
    if (!vistaOrLater || isAdministrator || !enableLua)
        return FALSE;
    return *enableLua != 0;
}

BOOL IsUacActive()
{
    if (g_seam.load())
        return TRUE;
    LONG cached = g_uacActive.load();
    if (cached != -1)
        return cached != 0;
    // Asked between a failed call and the report of its error: leave that error alone.
    const DWORD lastError = GetLastError();
    g_uacActive.store(0);
    BOOL vista = IsWindowsVistaOrLater();
    BOOL admin = vista ? IsUserAnAdmin() : FALSE;
    DWORD value = 0;
    bool read = false;
    HKEY key = nullptr;
    if (vista && !admin && RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = sizeof value;
        read = RegQueryValueExW(key, L"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
               ERROR_SUCCESS;
        RegCloseKey(key);
    }
    BOOL active = DecideUacActive(vista, admin, read ? &value : nullptr);
    g_uacActive.store(active ? 1 : 0);
    SetLastError(lastError);
    return active;
}

HRESULT FormatElevationMoniker(LPWSTR buffer, size_t chars)
{
    if (!buffer || chars == 0)
        return E_INVALIDARG;
    buffer[0] = L'\0';
    wchar_t clsid[50];
    if (StringFromGUID2(CLSID_KZExtApi, clsid, 50) == 0)
        return E_FAIL;
    int written = _snwprintf(buffer, chars, L"Elevation:Administrator!new:%s", clsid);
    if (written < 0 || static_cast<size_t>(written) >= chars) {
        buffer[chars - 1] = L'\0';
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    return S_OK;
}

HRESULT CreateElevatedHelper(HWND owner, REFCLSID, REFIID, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (ElevatedTestSeam::IsEnabled()) {
        ++g_activations;
        return CoCreateInstance(CLSID_KZExtApi, nullptr, CLSCTX_LOCAL_SERVER, IID_IKZExtApi, object);
    }
    wchar_t moniker[kElevationMonikerChars];
    HRESULT hr = FormatElevationMoniker(moniker, kElevationMonikerChars);
    if (FAILED(hr))
        return hr;
    BIND_OPTS3 options{};
    options.cbStruct = sizeof options;
    options.hwnd = owner;
    options.dwClassContext = CLSCTX_LOCAL_SERVER;
    return CoGetObject(moniker, &options, IID_IKZExtApi, object);
}

CElevatedFileOps* GetElevatedFileOpsIfUac() { return IsUacActive() ? HelperApp().GetElevatedFileOps() : nullptr; }

BOOL SetVolumeLabelElevated(LPCWSTR root, LPCWSTR label)
{
    if (!IsUacActive())
        return SetVolumeLabelW(root, label);
    CElevatedFileOps helper;
    if (!helper.Connect())
        return SetVolumeLabelW(root, label);
    HRESULT hr = helper.SetVolume(root, label);
    helper.Release();
    if (FAILED(hr)) {
        SetLastError(HRESULT_CODE(hr));
        return FALSE;
    }
    return TRUE;
}

namespace ElevatedTestSeam {

void Enable(bool on) { g_seam.store(on); }

bool IsEnabled() { return g_seam.load(); }

std::vector<std::wstring> Requests()
{
    std::lock_guard<std::mutex> lock(g_requestsLock);
    return g_requests;
}

std::vector<std::wstring> RequestPaths()
{
    std::lock_guard<std::mutex> lock(g_requestsLock);
    return g_requestPaths;
}

void ClearRequests()
{
    std::lock_guard<std::mutex> lock(g_requestsLock);
    g_requests.clear();
    g_requestPaths.clear();
}

int Activations() { return g_activations.load(); }

void NoteRequest(LPCWSTR method, LPCWSTR path)
{
    if (!g_seam.load())
        return;
    std::lock_guard<std::mutex> lock(g_requestsLock);
    g_requests.emplace_back(method);
    g_requestPaths.emplace_back(path ? path : L"");
}

}  // namespace ElevatedTestSeam
