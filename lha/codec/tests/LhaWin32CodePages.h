/*
 * Implements the code-page interface directly on the Windows conversion calls. Both conversions
 * call the system twice, first for the length and then for the text.
 */
#pragma once
// The code-page services on the system's own conversions, as the Windows side fills them:
// lets the tests under Wine check real code-page 932 names.
#ifdef _WIN32
#include "LhaCodePages.h"

#include <windows.h>

namespace lhatest {

class Win32CodePages : public LhaCodePages {
public:
    uint32_t AnsiCodePage() const override { return GetACP(); }
    bool IsKnownCodePage(uint32_t codePage) const override
    {
        CPINFO info;
        return GetCPInfo(codePage, &info) != FALSE;
    }
    bool IsLeadByte(uint32_t codePage, uint8_t byte) const override
    {
        // Code page 0 means the ANSI one here and is replaced by its real number before the
        // lookup.
        return IsDBCSLeadByteEx(codePage ? codePage : GetACP(), byte) != FALSE;
    }
    std::wstring ToWide(uint32_t codePage, std::string_view bytes) const override
    {
        // The system call treats a length of 0 as an error, so empty input is answered here.
        if (bytes.empty())
            return {};
        // Passing the length explicitly keeps a terminating zero out of the count and the result.
        const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring out(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
        return out;
    }
    std::string FromWide(uint32_t codePage, std::wstring_view text, bool* lost) const override
    {
        BOOL usedDefault = FALSE;
        // Cleared before the early return, so the caller gets a defined value for empty text too.
        if (lost)
            *lost = false;
        if (text.empty())
            return {};
        // Without this flag a character missing from the code page could turn into a lookalike and
        // the loss would go unreported.
        const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                            nullptr, &usedDefault);
        if (lost)
            *lost = usedDefault != FALSE;
        return out;
    }
};

}  // namespace lhatest
#endif
