/*
 * Turns an uncompressed TIFF of 8-bit palette, 16-bit or 24-bit colour into a bitmap. DecodeTiff
 * settles the byte order, walks the first directory to collect sizes and offsets, and checks the
 * combination before it allocates anything. One of three copy functions then takes the pixels as
 * one unbroken run from the first strip's offset, with no padding between rows. Because the output
 * is released at the start and nothing can fail after Allocate, a result other than kTiffOk leaves
 * no bitmap behind.
 */
#include "TiffDecode.h"

#include "LittleEndian.h"

#include <algorithm>

namespace picture {

namespace {

// The file image with its byte order. U16 and U32 do not check their offset, so the caller must
// first know that the bytes lie inside the file.
struct TiffFile {
    const uint8_t* bytes;
    size_t size;
    bool big;
    uint16_t U16(uint64_t at) const { return big ? ReadBe16(bytes + at) : Read16(bytes + at); }
    uint32_t U32(uint64_t at) const { return big ? ReadBe32(bytes + at) : Read32(bytes + at); }
};

struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;   // the low 16 bits of the file's count
    uint64_t field = 0;   // where the value field stands
    uint32_t value = 0;   // the value, or the offset of the values
};

// Bytes in one element of a field type; types above 5 also land on 8, but DecodeTiff turns them
// away.
uint32_t TiffTypeBytes(uint16_t type)
{
    switch (type) {
    case 1:
    case 2: return 1;
    case 3: return 2;
    case 4: return 4;
    default: return 8;
    }
}

// Reads one 12-byte entry, which must lie wholly inside the file. Values of one or two bytes in
// all are read at their own width, because they stand at the front of the 4-byte field: a
// big-endian 16-bit 1 is stored as 00 01 00 00, which U32 would read as 65536.
TiffEntry ReadTiffEntry(const TiffFile& f, uint64_t at)
{
    TiffEntry e;
    e.tag = f.U16(at);
    e.type = f.U16(at + 2);
    e.count = f.U32(at + 4) & 0xFFFF;
    e.field = at + 8;
    const uint64_t bytes = uint64_t{e.count} * TiffTypeBytes(e.type);
    if (bytes == 1)
        e.value = f.bytes[e.field];
    else if (bytes == 2)
        e.value = f.U16(e.field);
    else
        e.value = f.U32(e.field);
    return e;
}

// 5-5-5 words, least significant byte first whatever the file's order.
void CopyTiff16(const TiffFile& f, uint64_t at, ReaderPicture& out)
{
    // The offset runs on from row to row and stops when less than a whole word is left, so the
    // remaining pixels keep their zero fill. Each shift moves a 5-bit field to the top of a byte
    // and the cast drops the fields above it: 0x7C00 gives 248 for red and 0 for green and blue.
    for (uint64_t y = 0; y < uint64_t(out.height); ++y) {
        const uint64_t left = f.size - std::min<uint64_t>(at, f.size);
        const uint64_t words = std::min<uint64_t>(uint64_t(out.width), left / 2);
        uint8_t* row = out.TopRow(y);
        for (uint64_t x = 0; x < words; ++x, at += 2) {
            const uint32_t word = Read16(f.bytes + at);
            row[x * 3] = static_cast<uint8_t>(word * 8);
            row[x * 3 + 1] = static_cast<uint8_t>(word / 4);
            row[x * 3 + 2] = static_cast<uint8_t>(word / 128);
        }
    }
}

// Red, green, blue to blue, green, red; what the file does not hold stays black.
void CopyTiff24(const TiffFile& f, uint64_t at, ReaderPicture& out)
{
    for (uint64_t y = 0; y < uint64_t(out.height); ++y) {
        uint8_t* row = out.TopRow(y);
        for (uint64_t x = 0; x < uint64_t(out.width); ++x, at += 3) {
            // The offset only grows, so once a pixel does not fit, no later one can.
            if (!ReaderSpanInside(at, 3, f.size))
                return;
            row[x * 3] = f.bytes[at + 2];
            row[x * 3 + 1] = f.bytes[at + 1];
            row[x * 3 + 2] = f.bytes[at];
        }
    }
}

// Needs an offset no greater than the file size, or the subtraction would wrap. The last row
// copied may be a partial one: with 250 bytes left for 3 rows of 100, the copies are 100, 100 and
// 50.
void CopyTiff8(const TiffFile& f, uint64_t at, ReaderPicture& out)
{
    const uint64_t total = std::min<uint64_t>(uint64_t(out.width) * uint64_t(out.height), f.size - at);
    for (uint64_t done = 0, y = 0; done < total; ++y) {
        const uint64_t n = std::min<uint64_t>(uint64_t(out.width), total - done);
        std::copy_n(f.bytes + at + done, n, out.TopRow(y));
        done += n;
    }
}

}  // namespace

int DecodeTiff(const uint8_t* bytes, size_t size, ReaderPicture& out)
{
    out.Release();
    if (!bytes || size < 8)
        return kTiffRefused;
    TiffFile f{bytes, size, false};
    if (bytes[0] == 'I' && bytes[1] == 'I')
        f.big = false;
    else if (bytes[0] == 'M' && bytes[1] == 'M')
        f.big = true;
    else
        return kTiffRefused;
    uint64_t ifd = f.U32(4);
    // An offset beyond the file falls back to the place right after the 8-byte header.
    if (ifd > size)
        ifd = 8;
    if (!ReaderSpanInside(ifd, 2, size))
        return kTiffOtherReader;
    const uint32_t entries = f.U16(ifd);

    // Sizes that no entry sets stay 0 and are turned down later: height 0 gives no rows to hold,
    // and Allocate refuses width 0.
    uint64_t width = 0, height = 0;
    int depth = 0;
    // -1 means that the entry is absent, which 24-bit files are allowed.
    int photometric = -1;
    // Presence is kept apart from the values, since 0 can also be read from an entry. When a tag
    // is repeated, the later entry wins.
    bool haveDepth = false, haveStrip = false, haveMap = false;
    TiffEntry strip;
    uint64_t mapOffset = 0;
    // A directory cut short ends with its last whole entry.
    for (uint32_t i = 0; i < entries && ReaderSpanInside(ifd + 2 + 12 * uint64_t{i}, 12, size); ++i) {
        const TiffEntry e = ReadTiffEntry(f, ifd + 2 + 12 * uint64_t{i});
        if (e.type < 1 || e.type > 5)
            return kTiffOtherReader;
        switch (e.tag) {
        case 255:
            if (e.value != 1)
                return kTiffOtherReader;
            break;
        case 256: width = e.value; break;
        case 257: height = e.value; break;
        case 258:
            // A single depth stands in the entry itself; three depths take 6 bytes, so the entry
            // holds their offset instead.
            if (e.count == 1) {
                depth = static_cast<int>(e.value);
            } else if (e.count == 3) {
                if (!ReaderSpanInside(e.value, 6, size))
                    return kTiffOtherReader;
                for (int k = 0; k < 3; ++k)
                    if (f.U16(uint64_t{e.value} + 2 * k) != 8)
                        return kTiffRefused;
                depth = 24;
            } else {
                return kTiffRefused;
            }
            haveDepth = true;
            break;
        // Compression: the copy functions read samples straight from the file, so only the
        // uncompressed form goes on.
        case 259:
            if (e.value != 1)
                return kTiffOtherReader;
            break;
        case 266:
            if (e.value != 1)
                return kTiffRefused;
            break;
        case 273:
            strip = e;
            haveStrip = true;
            break;
        // Orientation: the copy functions take the first stored row as the top one and go from
        // left to right.
        case 274:
            if (e.value != 1)
                return kTiffRefused;
            break;
        case 262: photometric = static_cast<int>(e.value); break;
        case 277:
            if (e.value != 1 && e.value != 3)
                return kTiffRefused;
            break;
        case 284:
            // Colour planes one after the other are not pixels side by side.
            if (e.value != 1)
                return kTiffOtherReader;
            break;
        case 320:
            mapOffset = e.value;
            haveMap = true;
            break;
        default: break;
        }
    }
    if (!haveDepth || !haveStrip)
        return kTiffOtherReader;
    if (depth == 8 && !haveMap)
        return kTiffNoColorMap;
    if (depth != 8 && depth != 16 && depth != 24)
        return kTiffOtherReader;
    // 16-bit grey samples are no 5-5-5 colour words, and three samples other than RGB
    // (YCbCr, CIE L*a*b*) no red, green and blue.
    if (depth == 16 && (photometric == 0 || photometric == 1))
        return kTiffOtherReader;
    if (depth == 24 && photometric != -1 && photometric != 2)
        return kTiffOtherReader;
    // The map is 256 reds, then 256 greens, then 256 blues of 16 bits each, 1536 bytes in all.
    // Checking it here lets the palette loop read without further checks.
    if (depth == 8 && !ReaderSpanInside(mapOffset, 768 * 2, size))
        return kTiffOtherReader;

    // The first strip offset: in the entry itself for one strip, else the first element of
    // its array, in the element size of its type.
    uint64_t stripAt = strip.value;
    if (strip.count != 1) {
        const uint32_t element = strip.type == 3 ? 2 : 4;
        if (!ReaderSpanInside(strip.value, element, size))
            return kTiffOtherReader;
        stripAt = element == 2 ? f.U16(strip.value) : f.U32(strip.value);
    }
    // Keeps the size left after the strip offset, used below and in CopyTiff8, from wrapping below
    // zero.
    if (stripAt > size)
        return kTiffOtherReader;

    const bool paletted = depth == 8;
    // The shown and stored row sizes differ for 16-bit files, which take 2 bytes a pixel in the
    // file and 3 in the bitmap.
    const uint64_t rows = ReaderRowsHeld(height, DibRowStride(static_cast<int64_t>(width), paletted ? 8 : 24),
                                         width * static_cast<uint64_t>(depth / 8), size - stripAt);
    if (rows == 0 || !out.Allocate(width, rows, paletted ? 8 : 24, paletted ? 256 : 1, 0))
        return kTiffOtherReader;
    if (paletted) {
        // The high byte of each 16-bit value.
        for (uint32_t k = 0; k < 256; ++k)
            out.SetColor(k, static_cast<uint8_t>(f.U16(mapOffset + 2 * k) >> 8),
                         static_cast<uint8_t>(f.U16(mapOffset + 512 + 2 * k) >> 8),
                         static_cast<uint8_t>(f.U16(mapOffset + 1024 + 2 * k) >> 8));
        CopyTiff8(f, stripAt, out);
    } else if (depth == 16) {
        CopyTiff16(f, stripAt, out);
    } else {
        CopyTiff24(f, stripAt, out);
    }
    out.formatName = "TIFF(Tag Image File Format)";
    return kTiffOk;
}

}  // namespace picture
