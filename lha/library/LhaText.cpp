/*
 * Converts between UTF-16 and the calling thread's ANSI code page and handles path separators. A
 * conversion calls the system twice, first for the length and then for the text, and gives an
 * empty string for empty input or when no length comes back. The separator helpers look at their
 * argument or change it in place.
 */
#include "LhaText.h"

#include <windows.h>

#include <algorithm>

std::wstring AnsiToWide(std::string_view text)
{
    if (text.empty())
        return {};
    // A view need not end in a zero, so its length is passed, and n then counts no terminator.
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, out.data(), n);
    return out;
}

std::wstring AnsiToWide(const char* text)
{
    return text ? AnsiToWide(std::string_view(text)) : std::wstring();
}

std::string WideToAnsi(std::wstring_view text, bool* lost)
{
    if (lost)
        *lost = false;
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // With this flag a character that has no exact form becomes the default character, which
    // usedDefault reports, instead of a similar-looking one.
    const int n = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, out.data(), n, nullptr,
                        &usedDefault);
    if (lost)
        *lost = usedDefault != FALSE;
    return out;
}

std::size_t FindLastSlash(std::wstring_view path)
{
    return path.find_last_of(L"\\/");
}

bool EndsWithSeparator(std::wstring_view path)
{
    return !path.empty() && IsSeparator(path.back());
}

void AppendBackslash(std::wstring& path)
{
    // An empty path stays empty, because a backslash alone would mean the root of the drive.
    if (!path.empty() && !EndsWithSeparator(path))
        path += L'\\';
}

void ToBackslashes(std::wstring& text)
{
    std::replace(text.begin(), text.end(), L'/', L'\\');
}

int BackslashesToSlashes(std::wstring& text)
{
    int count = 0;
    for (wchar_t& c : text) {
        if (c == L'\\') {
            c = L'/';
            ++count;
        }
    }
    return count;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
