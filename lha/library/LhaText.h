// Text helpers of the library: conversions with the calling thread's ANSI code page and
// the separator helpers that every command uses.
#pragma once
#include <string>
#include <string_view>

// From and to the calling thread's ANSI code page; *lost is set when a character had no form.
std::wstring AnsiToWide(std::string_view text);
std::wstring AnsiToWide(const char* text);
std::string WideToAnsi(std::wstring_view text, bool* lost = nullptr);

inline bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}
// The position of the last '\' or '/', or npos.
std::size_t FindLastSlash(std::wstring_view path);
// Appends '\' unless the path already ends in '\' or '/' (or is empty).
void AppendBackslash(std::wstring& path);
bool EndsWithSeparator(std::wstring_view path);
void ToBackslashes(std::wstring& text);
// Turns every '\' into '/' and returns how many were turned.
int BackslashesToSlashes(std::wstring& text);
// ASCII letters folded, as the shell's wildcard matcher folds them.
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
