// The code-page services of the header reader and writer on the system's conversions.
#pragma once
#include "LhaCodePages.h"

class CLhaWin32CodePages : public LhaCodePages {
public:
    uint32_t AnsiCodePage() const override;
    bool IsKnownCodePage(uint32_t codePage) const override;
    bool IsLeadByte(uint32_t codePage, uint8_t byte) const override;
    std::wstring ToWide(uint32_t codePage, std::string_view bytes) const override;
    // Without best-fit characters, so that a name the code page cannot hold is seen as lost.
    std::string FromWide(uint32_t codePage, std::wstring_view text, bool* lost) const override;
};
