/*
 * Converts text one to one by value, whatever code page is passed, so bytes survive a round trip;
 * only the two queries look at the code page.
 */
#include "LhaCodePages.h"

bool CPortableCodePages::IsKnownCodePage(uint32_t codePage) const
{
    return codePage == 932 || codePage == 1252 || codePage == 28591 || codePage == 437;
}

bool CPortableCodePages::IsLeadByte(uint32_t codePage, uint8_t byte) const
{
    if (codePage == 0)
        codePage = m_ansi;
    return codePage == 932 && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

std::wstring CPortableCodePages::ToWide(uint32_t, std::string_view bytes) const
{
    std::wstring out;
    out.reserve(bytes.size());
    // Going through uint8_t keeps bytes from 0x80 up from being sign-extended where char is
    // signed.
    for (char c : bytes)
        out.push_back(static_cast<wchar_t>(static_cast<uint8_t>(c)));
    return out;
}

std::string CPortableCodePages::FromWide(uint32_t, std::wstring_view text, bool* lost) const
{
    std::string out;
    out.reserve(text.size());
    if (lost)
        *lost = false;
    // Replacement works per unit, so a surrogate pair gives two question marks.
    for (wchar_t c : text) {
        if (static_cast<uint32_t>(c) <= 0xFF) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('?');
            if (lost)
                *lost = true;
        }
    }
    return out;
}
