/*
 * Answers code-page questions and converts text through the Windows API, for the code page named
 * in the call. The object keeps no state, and a conversion measures first and then fills a string
 * of that length.
 */
#include "LhaWin32CodePages.h"

#include <windows.h>

uint32_t CLhaWin32CodePages::AnsiCodePage() const
{
    return GetACP();
}

bool CLhaWin32CodePages::IsKnownCodePage(uint32_t codePage) const
{
    CPINFO info;
    return GetCPInfo(codePage, &info) != FALSE;
}

bool CLhaWin32CodePages::IsLeadByte(uint32_t codePage, uint8_t byte) const
{
    // Code page 0 stands for the system's ANSI code page.
    return IsDBCSLeadByteEx(codePage ? codePage : GetACP(), byte) != FALSE;
}

std::wstring CLhaWin32CodePages::ToWide(uint32_t codePage, std::string_view bytes) const
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n);
    return out;
}

std::string CLhaWin32CodePages::FromWide(uint32_t codePage, std::wstring_view text, bool* lost) const
{
    if (lost)
        *lost = false;
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // UTF-8 and similar code pages take no default-character argument.
    const bool plain = codePage == CP_UTF8 || codePage == CP_UTF7 || codePage >= 50000;
    // For UTF-8 this flag or a usedDefault pointer would make the call fail. Without the pointer,
    // lost stays false after a successful conversion to a plain code page.
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    const int n = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        // Text that could not be converted at all counts as lost, unlike empty text.
        if (lost)
            *lost = true;
        return {};
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    BOOL usedDefault = FALSE;
    WideCharToMultiByte(codePage, flags, text.data(), size, out.data(), n, nullptr, plain ? nullptr : &usedDefault);
    if (lost)
        *lost = usedDefault != FALSE;
    return out;
}
