/*
 * Reads single values from two programs' keys under HKEY_CURRENT_USER. The public functions pick
 * the program key and pass through ReadValue, which opens and closes the keys on each call, so
 * nothing is cached. A failed read ends in the caller's fallback.
 */
#include "HostProfile.h"

namespace {

constexpr wchar_t kHostKey[] = L"Software\\Vendrel\\Keltox64";
constexpr wchar_t kArchiverKey[] = L"Software\\Quentor\\Zefra32";
constexpr DWORD kMaxStringChars = 260;  // with the terminating zero

// The value's bytes, whatever its registry type, when it fits the buffer.
bool ReadValue(LPCWSTR program, LPCWSTR subkey, LPCWSTR name, void* buffer, DWORD& bytes)
{
    HKEY programKey = nullptr, key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, program, 0, KEY_READ, &programKey) != ERROR_SUCCESS)
        return false;
    bool read = false;
    // An empty subkey opens the program key a second time, so both handles are closed separately.
    if (::RegOpenKeyExW(programKey, subkey ? subkey : L"", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // bytes goes in as the buffer size and comes back as the stored size; a larger value makes
        // the query fail.
        read = ::RegQueryValueExW(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes) == ERROR_SUCCESS;
        ::RegCloseKey(key);
    }
    ::RegCloseKey(programKey);
    return read;
}

void ReadString(LPCWSTR program, CString& out, LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback)
{
    // A full read of 520 bytes puts the terminator at index 260, the extra element.
    wchar_t text[kMaxStringChars + 1] = {};
    DWORD bytes = kMaxStringChars * sizeof(wchar_t);
    if (!ReadValue(program, subkey, name, text, bytes)) {
        out = fallback ? fallback : L"";
        return;
    }
    // The stored text may lack its terminator; the buffer keeps one beyond what was read.
    text[bytes / sizeof(wchar_t)] = L'\0';
    out = text;
}

}  // namespace

int ReadHostProfileInt(LPCWSTR subkey, LPCWSTR name, int fallback)
{
    DWORD value = 0, bytes = sizeof value;
    // Data shorter than four bytes is refused here, longer data already by ReadValue.
    if (!ReadValue(kHostKey, subkey, name, &value, bytes) || bytes != sizeof value)
        return fallback;
    return static_cast<int>(value);
}

void ReadHostProfileString(CString& out, LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback)
{
    ReadString(kHostKey, out, subkey, name, fallback);
}

void ReadArchiverProfileString(CString& out, LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback)
{
    ReadString(kArchiverKey, out, subkey, name, fallback);
}
