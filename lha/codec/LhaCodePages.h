#pragma once
// The code-page services the header reader and writer need. The Windows side fills
// them with GetACP, GetCPInfo, IsDBCSLeadByteEx, MultiByteToWideChar and
// WideCharToMultiByte; CPortableCodePages serves native builds and tests.
// Wide strings hold UTF-16 code units, one per element, on every platform.
#include <cstdint>
#include <string>
#include <string_view>

class LhaCodePages {
public:
    virtual ~LhaCodePages() = default;
    // The thread's ANSI code page.
    virtual uint32_t AnsiCodePage() const = 0;
    virtual bool IsKnownCodePage(uint32_t codePage) const = 0;
    virtual bool IsLeadByte(uint32_t codePage, uint8_t byte) const = 0;
    virtual std::wstring ToWide(uint32_t codePage, std::string_view bytes) const = 0;
    // *lost is set when a character has no form in the code page.
    virtual std::string FromWide(uint32_t codePage, std::wstring_view text, bool* lost) const = 0;
};

// Bytes map one to one onto U+0000 to U+00FF. Code page 932 knows its lead bytes, so
// that multibyte names given as bytes are split correctly.
class CPortableCodePages : public LhaCodePages {
public:
    explicit CPortableCodePages(uint32_t ansiCodePage = 932) : m_ansi(ansiCodePage) {}
    uint32_t AnsiCodePage() const override { return m_ansi; }
    bool IsKnownCodePage(uint32_t codePage) const override;
    bool IsLeadByte(uint32_t codePage, uint8_t byte) const override;
    std::wstring ToWide(uint32_t codePage, std::string_view bytes) const override;
    std::string FromWide(uint32_t codePage, std::wstring_view text, bool* lost) const override;

private:
    uint32_t m_ansi;
};
