// The text picture formats of the X Window System: X bitmaps (XBM) to a 1-bit picture and
// X pixmaps (XPM) of one or two characters per pixel to a 4- or 8-bit one.
#pragma once
#include "PixelProgress.h"
#include "ReaderPicture.h"
#include "TextLineReader.h"

#include <cstddef>

namespace picture {

enum class XStatus { Ok, Refused, NoMemory, Cancelled };

XStatus DecodeXbm(TextLineReader& text, ReaderPicture& out);
// Reports the text line just used after each colour line and row; a cancel there stops it.
XStatus DecodeXpm(TextLineReader& text, ReaderPicture& out, PixelProgress* progress = nullptr);

// Where the first colour keyword ("c ", "g ", "g4 ", "m ", "b ", "s ", tried in this order,
// each only after white space or at the start) stands in the text, or npos.
size_t FindXpmColorKey(const std::string& text);

// Red, green and blue of an XPM colour text: "#" and 3, 6, 9 or 12 hex digits, or a name of
// the table in any case; black otherwise.
void ParseXpmColor(const std::string& text, uint8_t& red, uint8_t& green, uint8_t& blue);

}  // namespace picture
