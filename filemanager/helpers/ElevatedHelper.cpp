/*
 * Decides whether requests go through the elevated helper, translates paths for it and starts it.
 * IsUacActive caches its answer, CreateElevatedHelper activates the COM object through the
 * elevation moniker, and HelperPathForm replaces mapped drive letters by their shares. The access
 * error functions read or set the thread's last NT status to tell refusals that elevation may cure
 * from those it cannot. A switchable test mode replaces the moniker by plain activation and
 * records requests under a lock.
 */
#include "ElevatedHelper.h"

#include "ElevatedFileOps.h"
#include "HelperApp.h"
#include "VersionTests.h"

#include "Kelutil64.h"

#include <winnetwk.h>

#include <atomic>
#include <cwchar>
#include <mutex>

namespace {

// -1 until worked out, then 0 or 1.
std::atomic<LONG> g_uacActive{-1};
std::atomic<bool> g_seam{false};
std::atomic<int> g_activations{0};
std::mutex g_requestsLock;
// Entries with the same index in the two lists belong to one request; both change under
// g_requestsLock.
std::vector<std::wstring> g_requests;
std::vector<std::wstring> g_requestPaths;

constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// The seam's mapped drive.
std::mutex g_driveLock;
wchar_t g_mappedLetter = 0;
std::wstring g_mappedShare;
bool g_mappedKnown = false;

constexpr LONG kStatusAccessDenied = static_cast<LONG>(0xC0000022);
constexpr LONG kStatusCannotDelete = static_cast<LONG>(0xC0000121);
constexpr LONG kStatusDeletePending = static_cast<LONG>(0xC0000056);

template <class Proc> Proc NtdllProc(const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

wchar_t UpperLetter(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch; }

// Whether the drive of the letter is a network drive, and its share when it can be told.
bool RemoteDrive(wchar_t letter, std::wstring& share)
{
    {
        std::lock_guard<std::mutex> lock(g_driveLock);
        // While a mapping is set, real drives are not looked at: other letters count as local.
        if (g_mappedLetter) {
            if (UpperLetter(letter) != g_mappedLetter)
                return false;
            share = g_mappedKnown ? g_mappedShare : std::wstring();
            return true;
        }
    }
    // GetDriveTypeW wants the trailing backslash, WNetGetConnectionW the bare "Z:".
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    if (GetDriveTypeW(root) != DRIVE_REMOTE)
        return false;
    const wchar_t device[] = {letter, L':', L'\0'};
    wchar_t remote[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    share = WNetGetConnectionW(device, remote, &size) == NO_ERROR ? std::wstring(remote) : std::wstring();
    return true;
}

}  // namespace

DWORD DecideIncurableAccessError(LONG status)
{
    // Win32 folds several NT statuses into ERROR_ACCESS_DENIED, so the status is what separates
    // them. 0 means that more rights may help.
    switch (status) {
    case kStatusCannotDelete:
        return ERROR_ACCESS_DENIED;
    case kStatusDeletePending:
        return ERROR_DELETE_PENDING;
    default:
        return 0;
    }
}

DWORD IncurableAccessError()
{
    using GetStatus = LONG(NTAPI*)();
    static const GetStatus getStatus = NtdllProc<GetStatus>("RtlGetLastNtStatus");
    // Put back at the end, so that asking does not disturb the error being reported.
    const DWORD code = GetLastError();
    DWORD incurable = getStatus ? DecideIncurableAccessError(getStatus()) : 0;
    SetLastError(code);
    return incurable;
}

// Leaves the thread as if rights had been refused, so that IncurableAccessError then answers 0.
void NoteRightsDenied()
{
    using SetStatus = void(NTAPI*)(LONG);
    static const SetStatus setStatus = NtdllProc<SetStatus>("RtlSetLastWin32ErrorAndNtStatusFromNtStatus");
    if (setStatus)
        setStatus(kStatusAccessDenied);
    SetLastError(ERROR_ACCESS_DENIED);
}

bool HelperPathForm(LPCWSTR path, std::wstring& form)
{
    form = path ? path : L"";
    // "X:..." and "\\?\X:...", relative ones through the current folder that goes first.
    const size_t at = form.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
    const wchar_t letter = form.size() > at + 1 ? form[at] : 0;
    if (!((UpperLetter(letter) >= L'A' && UpperLetter(letter) <= L'Z') && form[at + 1] == L':'))
        return true;
    // Asked on the way to a request: the error of the call before stands.
    const DWORD lastError = GetLastError();
    std::wstring share;
    const bool remote = RemoteDrive(letter, share);
    SetLastError(lastError);
    if (!remote)
        return true;
    // A usable share starts with two backslashes and has at least one more character.
    if (share.size() < 3 || share.compare(0, 2, L"\\\\") != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const std::wstring rest = form.substr(at + 2);
    // With Z: on \\srv\pub, "Z:\a" becomes "\\srv\pub\a" and "\\?\Z:\a" becomes
    // "\\?\UNC\srv\pub\a".
    form = (at ? L"\\\\?\\UNC\\" + share.substr(2) : share) + rest;
    return true;
}

BOOL DecideUacActive(BOOL vistaOrLater, BOOL isAdministrator, const DWORD* enableLua)
{
    // A null enableLua stands for a value that could not be read and counts as inactive.
    if (!vistaOrLater || isAdministrator || !enableLua)
        return FALSE;
    return *enableLua != 0;
}

BOOL IsUacActive()
{
    // Comes before the cache, so switching the test mode leaves the cached answer untouched.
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
    // The policy is read only where it can matter: DecideUacActive says no to an old system or an
    // administrator without it.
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
    // When the text does not fit, _snwprintf may leave the buffer unterminated and return a
    // negative value or exactly chars.
    if (written < 0 || static_cast<size_t>(written) >= chars) {
        buffer[chars - 1] = L'\0';
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    return S_OK;
}

// The two ids passed in are ignored: the helper's own class and interface are always used.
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
    // cbStruct tells COM which version of the structure this is, and hwnd becomes the parent of
    // the consent prompt.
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
    // When the helper cannot be had, as after a declined prompt, the direct call is tried and its
    // result and error stand.
    if (!helper.Connect())
        return SetVolumeLabelW(root, label);
    HRESULT hr = helper.SetVolume(root, label);
    // Done before SetLastError, as releasing COM objects may change the last error; the destructor
    // then finds nothing left to do.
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

// Letter 0 ends the mapping; a null share stands for a network drive whose share is unknown, which
// HelperPathForm refuses.
void MapDrive(wchar_t letter, LPCWSTR share)
{
    std::lock_guard<std::mutex> lock(g_driveLock);
    g_mappedLetter = UpperLetter(letter);
    g_mappedKnown = share != nullptr;
    g_mappedShare = share ? share : L"";
}

void NoteRequest(LPCWSTR method, LPCWSTR path)
{
    // Nothing is recorded outside the test mode. A null path is stored as empty below to keep the
    // two lists in step.
    if (!g_seam.load())
        return;
    std::lock_guard<std::mutex> lock(g_requestsLock);
    g_requests.emplace_back(method);
    g_requestPaths.emplace_back(path ? path : L"");
}

}  // namespace ElevatedTestSeam
