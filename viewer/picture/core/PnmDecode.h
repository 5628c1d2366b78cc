// Portable bitmap, greymap and pixmap files (P1 to P6, P7 of 3-3-2 colours, and P7 arbitrary
// maps of grey or RGB samples with or without alpha) to a 1-, 8- or 24-bit bitmap, row by row
// with progress and cancel.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

// A cursor over the text of a file image.
struct PnmText {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

// The header's numbers, a character at a time: non-digits skipped, "#" to the end of the
// line a comment, the digits ended by one consumed non-digit. 0 when the text ends before a
// digit or right after the digits.
uint32_t ReadPnmNumber(PnmText& text);

// The samples of the text forms.
class PnmReader {
public:
    explicit PnmReader(PnmText& text) : m_text(text) {}
    // The next number; the digits read so far when the text ends inside it, 0 when it ends
    // before a digit.
    uint32_t ReadNumber();
    // The next character, or -1 at the end.
    int ReadChar();

private:
    PnmText& m_text;
};

enum class PnmStatus { Ok, NotPnm, Refused, NoMemory, Cancelled };

PnmStatus DecodePnm(const uint8_t* bytes, size_t size, ReaderPicture& out, PixelProgress* progress = nullptr);

}  // namespace picture
