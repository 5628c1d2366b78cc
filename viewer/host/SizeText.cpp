/*
 * Turns numbers and paths into display text. FormatByteSize picks bytes, KB or MB by size, cuts
 * the fraction to four characters and adds the exact count with grouped digits. The FormatText
 * functions wrap one bounded formatter, each with its own fixed length.
 */
#include "SizeText.h"

#include "ViewerPaths.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr ULONGLONG kKilo = 1024;
constexpr ULONGLONG kMega = 1024 * 1024;

int FormatInto(LPWSTR buffer, size_t chars, LPCWSTR format, va_list args)
{
    int written = _vsnwprintf(buffer, chars, format, args);
    // _vsnwprintf returns a negative value when the text does not fit, and writes no terminator
    // when it fills the buffer exactly: eight characters into a buffer of 8 are cut to seven, and
    // 7 is returned.
    if (written < 0 || static_cast<size_t>(written) >= chars) {
        buffer[chars - 1] = L'\0';
        return static_cast<int>(wcslen(buffer));
    }
    return written;
}

// The first four characters of "%.3lf": 1.00, 100., 12.3.
CString FourCharacterFraction(double value)
{
    wchar_t text[32];
    _snwprintf(text, 32, L"%.3lf", value);
    text[31] = L'\0';
    return CString(text).Left(4);
}

}  // namespace

// The number is the room in characters that the caller's buffer must have, terminator included.
#define KELTO_FORMAT_TEXT(name, chars)                              \
    int name(LPWSTR buffer, LPCWSTR format, ...)                    \
    {                                                               \
        va_list args;                                               \
        va_start(args, format);                                     \
        int written = FormatInto(buffer, chars, format, args);      \
        va_end(args);                                               \
        return written;                                             \
    }
KELTO_FORMAT_TEXT(FormatText8, 8)
KELTO_FORMAT_TEXT(FormatText20, 20)
KELTO_FORMAT_TEXT(FormatText32, 32)
KELTO_FORMAT_TEXT(FormatText64, 64)
KELTO_FORMAT_TEXT(FormatText520, 520)
#undef KELTO_FORMAT_TEXT

CString GroupDigits(ULONGLONG value)
{
    std::wstring digits = std::to_wstring(value);
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), 1, L',');
    return digits.c_str();
}

void FormatByteSize(ULONGLONG size, LPWSTR out, int outChars)
{
    if (!out || outChars <= 0)
        return;
    const CString bytes = GroupDigits(size);
    CString text;
    // 1024 still shows as bytes, 1536 as 1.50KB, 102912 as 100.KB and 103424 as 101KB. Exactly
    // 1048576 gives 1,024KB, and one byte more gives 1.00MB.
    if (size <= kKilo)
        text.Format(L"%s バイト (%s バイト)", static_cast<LPCWSTR>(bytes), static_cast<LPCWSTR>(bytes));
    else if (size / kKilo < 101)
        text.Format(L"%-4.4sKB (%s バイト)", static_cast<LPCWSTR>(FourCharacterFraction(static_cast<double>(size) / kKilo)),
                    static_cast<LPCWSTR>(bytes));
    else if (size <= kMega)
        text.Format(L"%sKB (%s バイト)", static_cast<LPCWSTR>(GroupDigits(size / kKilo)), static_cast<LPCWSTR>(bytes));
    else if (size / kMega < 101)
        text.Format(L"%-4.4sMB (%s バイト)", static_cast<LPCWSTR>(FourCharacterFraction(static_cast<double>(size) / kMega)),
                    static_cast<LPCWSTR>(bytes));
    else
        text.Format(L"%sMB (%s バイト)", static_cast<LPCWSTR>(GroupDigits(size / kMega)), static_cast<LPCWSTR>(bytes));
    // Text that is too long is cut to outChars - 1 characters and still terminated.
    lstrcpynW(out, text, outChars);
}

LPWSTR TruncateToFolder(LPWSTR path)
{
    LPWSTR separator = FindLastPathSeparator(path);
    if (!separator)
        return path;
    // A separator this early is kept: C:\a.txt becomes C:\, while C:\dir\a.txt becomes C:\dir.
    if (separator - path < 3)
        separator[1] = L'\0';
    else
        separator[0] = L'\0';
    return path;
}
