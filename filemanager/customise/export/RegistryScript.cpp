/*
 * Turns a registry key and the keys below it into script text, appended to one string that the
 * caller owns. AppendRegistryKeyScript opens a key, writes its section, passes its values to
 * FormatRegistryValueLine and then calls itself for the subkeys, so a parent's section stands
 * before those of its children. The formatter uses a readable form where that carries the data
 * exactly and hex bytes otherwise. Read errors are shown at once and also travel up the recursion
 * as a FALSE result.
 */
#include "RegistryScript.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

namespace {

constexpr size_t kWrapColumn = 80;
constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

// A string value that the quoted form reproduces exactly.
bool IsQuotableString(const BYTE* data, DWORD size)
{
    // Empty data and an odd byte count cannot be quoted. Two zero bytes can: they are the empty
    // string with its terminator.
    if (size < sizeof(wchar_t) || size % sizeof(wchar_t) != 0)
        return false;
    const size_t count = size / sizeof(wchar_t);
    for (size_t i = 0; i < count; ++i) {
        wchar_t c;
        // Copying avoids reading a wchar_t through a byte pointer that may not be aligned for it.
        std::memcpy(&c, data + i * sizeof(wchar_t), sizeof c);
        if (i + 1 == count)
            return c == L'\0';
        if (c == L'\0' || c == L'\r' || c == L'\n')
            return false;
    }
    return false;
}

// After IsQuotableString has agreed there is exactly one zero at the end, and it is dropped here.
std::wstring StringData(const BYTE* data, DWORD size)
{
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

void AppendHex(std::wstring& line, const wchar_t* prefix, const BYTE* data, DWORD size)
{
    line += prefix;
    // The name and the prefix count towards the width, so a long name can force a break even
    // before the first byte.
    size_t running = line.size();
    for (DWORD i = 0; i < size; ++i) {
        if (i > 0)
            line += L',';
        // The comma is already written, so it stays before the backslash. After the 8 characters
        // of "a"=hex: the first line takes 23 bytes, since 8 + 23 * 3 + 3 reaches 80; a
        // continuation starts at 2 and takes 25.
        if (running + 3 >= kWrapColumn) {
            line += L"\\\n  ";
            running = 2;
        }
        line += kHexDigits[data[i] >> 4];
        line += kHexDigits[data[i] & 0x0F];
        running += 3;
    }
}

void ShowRegistryError(LONG error)
{
    LPWSTR text = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    CString message;
    if (length && text)
        message = text;
    else
        message.Format(L"%ld", error);
    // The system allocated this buffer, and message holds its own copy by now. When no text was
    // found, message holds the error number.
    if (text)
        ::LocalFree(text);
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

// Closes the key on each way out of the recursive walk. Copying is forbidden because two owners
// would close the same handle twice.
class RegKey {
public:
    RegKey() = default;
    ~RegKey()
    {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

// C:\a becomes C:\\a, and a quote gets a backslash in front.
std::wstring EscapeRegistryText(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size() + 8);
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"')
            escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

// A DWORD value "Size" of 255 gives "Size"=dword:000000ff. A REG_DWORD whose size is not four
// bytes falls through to the last branch and becomes hex(4):, just as an unquotable string becomes
// hex(1):.
std::wstring FormatRegistryValueLine(const std::wstring& name, DWORD type, const BYTE* data, DWORD size)
{
    std::wstring line = name.empty() ? std::wstring(L"@") : L"\"" + EscapeRegistryText(name) + L"\"";
    line += L'=';
    if (type == REG_SZ && IsQuotableString(data, size)) {
        line += L'"';
        line += EscapeRegistryText(StringData(data, size));
        line += L'"';
    } else if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD value;
        std::memcpy(&value, data, sizeof value);
        wchar_t text[16];
        std::swprintf(text, 16, L"dword:%08lx", static_cast<unsigned long>(value));
        line += text;
    } else if (type == REG_BINARY) {
        AppendHex(line, L"hex:", data, size);
    } else {
        wchar_t prefix[24];
        std::swprintf(prefix, 24, L"hex(%lx):", static_cast<unsigned long>(type));
        AppendHex(line, prefix, data, size);
    }
    return line;
}

BOOL AppendRegistryKeyScript(HKEY root, const std::wstring& subKey, const std::wstring& displayPath,
                             std::wstring& script)
{
    RegKey key;
    if (::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
        return TRUE;
    // The section header is written after the key has been opened, so a skipped key leaves no
    // empty section behind.
    script += L"\n[";
    script += displayPath;
    script += L"]\n";

    DWORD valueCount = 0, subKeyCount = 0, longestName = 0, longestData = 0;
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeyCount, nullptr, nullptr, &valueCount,
                           &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return TRUE;

    BOOL ok = TRUE;
    // The reported name length excludes the terminating zero, hence the + 1. The extra bytes keep
    // the data buffer from being empty when the key has no values.
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + sizeof(wchar_t));
    for (DWORD index = 0;; ++index) {
        // The call overwrites both sizes with the actual lengths, so they are set to the full
        // buffer sizes before each attempt.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        LONG result = ::RegEnumValueW(key.Get(), index, name.data(), &nameLength, nullptr, &type, data.data(),
                                      &dataSize);
        if (result == ERROR_MORE_DATA) {
            // The value grew since the query: ask again with room for it.
            DWORD needName = 0, needData = 0;
            ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &needName,
                               &needData, nullptr, nullptr);
            // The fixed extra makes both buffers grow on every retry, even if the second query
            // fails and leaves the needed sizes at 0.
            name.resize(std::max<size_t>(name.size(), needName + 1) + 256);
            data.resize(std::max<size_t>(data.size(), needData) + 4096);
            // Cancels the increment of the loop so that the same value is read again. At index 0
            // the unsigned number wraps and the increment brings it back to 0.
            --index;
            continue;
        }
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            ShowRegistryError(result);
            ok = FALSE;
            // Ends the values of this key, but its subkeys are still walked.
            break;
        }
        script += FormatRegistryValueLine(std::wstring(name.data(), nameLength), type, data.data(), dataSize);
        script += L'\n';
    }

    if (subKeyCount == 0)
        return ok;
    // Key names are at most 255 characters.
    wchar_t child[256];
    for (DWORD index = 0;; ++index) {
        // Goes in as the buffer size and comes back as the name length, so it is set anew each
        // round.
        DWORD childLength = static_cast<DWORD>(std::size(child));
        LONG result = ::RegEnumKeyExW(key.Get(), index, child, &childLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS) {
            ShowRegistryError(result);
            ok = FALSE;
            continue;
        }
        std::wstring childName(child, childLength);
        // The child is opened relative to this key, which stays open meanwhile; displayPath
        // carries the full path for the header. A failure below is noted and the next sibling
        // still follows.
        if (!AppendRegistryKeyScript(key.Get(), childName, displayPath + L"\\" + childName, script))
            ok = FALSE;
    }
    return ok;
}
