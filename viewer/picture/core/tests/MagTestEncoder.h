// A small MAG writer for the reader's tests: flags A and B with their XOR of the line above,
// copy references where a unit repeats one that the table reaches, the pixel data for the
// rest.
#pragma once
#include "ReaderTestSupport.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace magtest {

using readertest::Bytes;

// The fields describe the file to write, and EncodeMag takes them as they are. The units must hold
// lines × UnitsPerLine() × 2 bytes, so a change of depth or columns after filling them needs a new
// fill.
struct MagSource {
    bool deep = false;       // 256 colours
    bool doubled = false;    // 200-line mode
    bool prefix = false;     // 128 bytes before the signature
    bool copies = true;      // use copy references
    uint16_t xStart = 0, xEnd = 15, yStart = 0;
    int lines = 1;
    std::vector<uint8_t> units;  // lines × units per line × 2 bytes
    std::array<uint8_t, 768> palette{};  // green, red, blue
    // Both columns are inclusive and are rounded outwards to the group. Columns 5 to 17 give 0 to
    // 23, or 24 pixels, with 16 colours, and 4 to 19, or 16 pixels, with 256.
    int Width() const { return deep ? (xEnd | 3) - (xStart & ~3) + 1 : (xEnd | 7) - (xStart & ~7) + 1; }
    // A unit is two bytes: two pixels at 8 bits or four at 4 bits. The rounded width makes the
    // count even, so two units always share a flag byte.
    int UnitsPerLine() const { return deep ? Width() / 2 : Width() / 4; }
};

// Works in three passes: choose a 4-bit flag for each unit and collect the pixels of those without
// a reference, pack the flags into A and B, then write the header, whose offsets need the final
// sizes of both.
inline Bytes EncodeMag(const MagSource& s)
{
    // Indexed by flag: how many units to the left and how many lines up the copy comes from. Flag
    // 7 means one unit left and two lines up; entry 0 is not a reference but stands for stored
    // pixels.
    static const int dx[16] = {0, 1, 2, 4, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    static const int dy[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 4, 4, 4, 8, 8, 8, 16};
    const int upl = s.UnitsPerLine(), fpl = upl / 2;
    auto unit = [&](int y, int u) { return (s.units[(size_t(y) * upl + u) * 2] << 8) | s.units[(size_t(y) * upl + u) * 2 + 1]; };
    std::vector<uint8_t> flags(size_t(s.lines) * fpl, 0), pixels;
    for (int y = 0; y < s.lines; ++y)
        for (int u = 0; u < upl; ++u) {
            // Zero means both that nothing has matched yet and that the unit is stored, so the
            // lowest matching flag wins. Without copies the search never runs and every unit is
            // stored.
            int flag = 0;
            for (int f = 1; s.copies && f < 16 && !flag; ++f)
                if (u - dx[f] >= 0 && y - dy[f] >= 0 && unit(y - dy[f], u - dx[f]) == unit(y, u))
                    flag = f;
            if (!flag) {
                pixels.push_back(s.units[(size_t(y) * upl + u) * 2]);
                pixels.push_back(s.units[(size_t(y) * upl + u) * 2 + 1]);
            }
            flags[size_t(y) * fpl + u / 2] |= uint8_t(flag << ((u & 1) ? 0 : 4));
        }
    std::vector<uint8_t> flagA, flagB;
    // The count runs on across line ends, so lines do not start on a byte of flag A. With two flag
    // bytes to a line, four lines share one byte of A.
    int bit = 0;
    for (int y = 0; y < s.lines; ++y)
        for (int x = 0; x < fpl; ++x) {
            uint8_t v = flags[size_t(y) * fpl + x];
            if (y > 0)
                v ^= flags[size_t(y - 1) * fpl + x];
            if (bit % 8 == 0)
                flagA.push_back(0);
            // A flag byte equal to the one above becomes zero after the XOR and costs just a clear
            // bit in A. Nothing goes to B for it.
            if (v) {
                flagA.back() |= uint8_t(0x80 >> (bit % 8));
                flagB.push_back(v);
            }
            ++bit;
        }
    Bytes file;
    if (s.prefix)
        file.assign(128, 'x');
    for (char c : std::string("MAKI02  PC98user comment"))
        file.push_back(uint8_t(c));
    file.push_back(0x1A);
    // The header starts here, and the three offsets below count from this point, not from the
    // start of the file.
    const size_t h = file.size();
    const int colors = s.deep ? 256 : 16;
    // The colour table sits between the 32-byte header and flag A, so A starts at 80 with 16
    // colours (32 + 48) and at 800 with 256 (32 + 768).
    const uint32_t aAt = 32 + colors * 3, bAt = aAt + uint32_t(flagA.size()), pAt = bAt + uint32_t(flagB.size());
    file.resize(h + 32, 0);
    file[h + 3] = uint8_t((s.deep ? 0x80 : 0) | (s.doubled ? 1 : 0));
    readertest::PutLe16(file, h + 4, s.xStart);
    readertest::PutLe16(file, h + 6, s.yStart);
    readertest::PutLe16(file, h + 8, s.xEnd);
    // The last line is stored inclusively: 12 lines from 0 give 11.
    readertest::PutLe16(file, h + 10, uint16_t(s.yStart + s.lines - 1));
    readertest::PutLe32(file, h + 12, aAt);
    readertest::PutLe32(file, h + 16, bAt);
    readertest::PutLe32(file, h + 20, uint32_t(flagB.size()));
    readertest::PutLe32(file, h + 24, pAt);
    readertest::PutLe32(file, h + 28, uint32_t(pixels.size()));
    file.insert(file.end(), s.palette.begin(), s.palette.begin() + colors * 3);
    file.insert(file.end(), flagA.begin(), flagA.end());
    file.insert(file.end(), flagB.begin(), flagB.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// A picture with repeats that every kind of copy reference can take.
inline MagSource PatternedMag(bool deep, int lines, uint16_t xEnd)
{
    MagSource s;
    s.deep = deep;
    s.xEnd = xEnd;
    s.lines = lines;
    // Depth and end column must be set before this call, because the units per line follow from
    // them.
    const int upl = s.UnitsPerLine();
    s.units.resize(size_t(lines) * upl * 2);
    for (int y = 0; y < lines; ++y)
        for (int u = 0; u < upl; ++u) {
            const int v = ((y / 3) * 5 + (u / 2) * 3 + (y % 5 == 0 ? u : 0)) % 7;
            s.units[(size_t(y) * upl + u) * 2] = uint8_t(v * 17 + 3);
            s.units[(size_t(y) * upl + u) * 2 + 1] = uint8_t(y * 13 + u);
        }
    for (size_t i = 0; i < s.palette.size(); ++i)
        s.palette[i] = uint8_t(i * 7 + 1);
    return s;
}

}  // namespace magtest
