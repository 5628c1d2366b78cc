/*
 * Opens a file or folder and accepts the handle only when the path it reached equals the path
 * asked for. Both public opens go through OpenChecked: Comparable brings the request into one
 * form, CreateFileW opens that form, and SamePath sets it against what the handle reports. The
 * path is read back from the handle, not looked up by name again, so it speaks of the very item
 * that is held. Where no path can be had the answer is an empty string, which SamePath never
 * accepts, so doubt ends in ERROR_ACCESS_DENIED. An object serves one open, since its handle is
 * closed only in the destructor.
 */
#include "KelutilPathGuard.h"

#include <cwctype>
#include <vector>

namespace {

KelutilPathGuard::FinalPathQuery g_query = nullptr;

HRESULT LastError()
{
    // A code of 0 would turn into S_OK and pass a failed step off as success, so E_FAIL takes its
    // place.
    DWORD code = GetLastError();
    return code == 0 ? E_FAIL : HRESULT_FROM_WIN32(code);
}

// A call that answers its length, asked again with room when the first buffer was short.
template <class Call> std::wstring Grown(Call call)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    // A short buffer is answered with the room needed, terminator included, and a sufficient one
    // with the length alone, so n below the size means done. For a path of 300 letters the first
    // round (260) answers 301, the buffer grows to 302, and the second returns the path. The limit
    // of three ends the loop should the path keep growing meanwhile.
    for (int round = 0; round < 3; ++round) {
        DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return {};
}

std::wstring WithoutLongPrefix(const std::wstring& path)
{
    // The UNC form is tested first because it also starts with the shorter prefix:
    // "\\?\UNC\srv\share" must become "\\srv\share", not "UNC\srv\share".
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path.substr(4);
    return path;
}

std::wstring WithLongPrefix(const std::wstring& path)
{
    // A path that already has the prefix starts with two backslashes as well, so it has to be
    // caught before the share test.
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return path;
    if (path.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

// Compares ordinally and without regard to case, so the result does not hang on the user's locale.
// An empty path equals nothing, not even another empty one.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && a.size() == b.size() &&
           CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
}

// The system's final path, or where it cannot tell (Wine's stops at MAX_PATH) the handle's
// name on its volume under the root of the path asked for, once the volume is found to be
// that root's.
std::wstring Reached(HANDLE handle, const std::wstring& expected)
{
    std::wstring reached = KelutilPathGuard::SystemFinalPath(handle);
    if (!reached.empty())
        return WithoutLongPrefix(reached);
    std::wstring root;
    if (expected.size() >= 2 && expected[1] == L':') {
        root = expected.substr(0, 2);
    } else if (expected.compare(0, 2, L"\\\\") == 0) {
        size_t server = expected.find(L'\\', 2);
        size_t share = server == std::wstring::npos ? server : expected.find(L'\\', server + 1);
        root = expected.substr(0, share);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD serial = 0;
    // The root comes from the requested path, not from the handle. Without the matching serial
    // number, a handle on another volume could be given a path under this root that it does not
    // have.
    if (root.empty() || !GetFileInformationByHandle(handle, &info) ||
        !GetVolumeInformationW(WithLongPrefix(root + L"\\").c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ||
        serial != info.dwVolumeSerialNumber)
        return {};
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + 65536 * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, name, static_cast<DWORD>(buffer.size())))
        return {};
    // FileNameLength counts bytes and the name need not be terminated, hence the explicit length.
    // On a drive the name starts with a backslash: "C:" and "\dir\x" give "C:\dir\x".
    std::wstring onVolume(name->FileName, name->FileNameLength / sizeof(wchar_t));
    // A share's name comes with its server and share.
    return root[0] == L'\\' ? L"\\" + onVolume : root + onVolume;
}

}  // namespace

namespace KelutilPathGuard {

void SetFinalPathQuery(FinalPathQuery query) { g_query = query; }

std::wstring SystemFinalPath(HANDLE handle)
{
    return Grown([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(handle, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    });
}

std::wstring Comparable(const std::wstring& path)
{
    std::wstring full = Grown([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty())
        return {};
    // Short names and the letters' case as the folder has them.
    std::wstring prefixed = WithLongPrefix(full);
    // This fails for an item that does not exist yet; the full path is then used as it is, which
    // lets OpenParent pass the name of a new item.
    std::wstring longForm = Grown([&](wchar_t* buffer, DWORD size) {
        return GetLongPathNameW(prefixed.c_str(), buffer, size);
    });
    std::wstring result = WithoutLongPrefix(longForm.empty() ? full : longForm);
    // Three characters are the length of a drive root, so "C:\" keeps its separator while
    // "C:\dir\" loses it.
    while (result.size() > 3 && (result.back() == L'\\' || result.back() == L'/'))
        result.pop_back();
    return result;
}

}  // namespace KelutilPathGuard

CGuardedItem::~CGuardedItem()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
}

HRESULT CGuardedItem::OpenChecked(const std::wstring& path, DWORD access, DWORD share)
{
    const std::wstring expected = KelutilPathGuard::Comparable(path);
    if (expected.empty())
        return LastError();
    m_handle = CreateFileW(WithLongPrefix(expected).c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        return LastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(m_handle, &info))
        return LastError();
    m_attributes = info.dwFileAttributes;
    // Prefixes are taken off on either way, because expected carries none.
    const std::wstring reached = g_query ? WithoutLongPrefix(g_query(m_handle)) : Reached(m_handle, expected);
    if (!SamePath(reached, expected))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    m_path = expected;
    return S_OK;
}

HRESULT CGuardedItem::Open(LPCWSTR path, DWORD access, DWORD share)
{
    if (!path || !*path)
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    return OpenChecked(path, access, share);
}

HRESULT CGuardedItem::OpenParent(LPCWSTR path)
{
    if (!path || !*path)
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    // The new item usually does not exist, so short folder names may survive in this form.
    // OpenChecked converts the parent again by itself, and that form is the one that ends up in
    // m_path.
    const std::wstring full = KelutilPathGuard::Comparable(path);
    size_t cut = full.find_last_of(L"\\/");
    if (full.empty() || cut == std::wstring::npos)
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    // "C:\x" goes into "C:\"; "\\server\share\x" into the share.
    std::wstring parent = full.substr(0, cut == 2 ? cut + 1 : cut);
    HRESULT hr = OpenChecked(parent, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
    // CreateFileW tells a missing last folder from one missing further up; callers get the same
    // error for both.
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    if (FAILED(hr))
        return hr;
    if (!IsFolder())
        return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    m_name = full.substr(cut + 1);
    // A drive root already ends in a separator: "C:\" and "x" give "C:\x", "C:\dir" and "x" give
    // "C:\dir\x". m_path is not empty here, as OpenChecked succeeded.
    m_path += (m_path.back() == L'\\' ? L"" : L"\\") + m_name;
    return S_OK;
}
