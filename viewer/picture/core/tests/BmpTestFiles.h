// Bitmap files for the tests: small ones made here, the fixtures the peer tools wrote at
// build time, and the table of hostile variants that every bitmap reader must survive.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace bmptest {

// Writes little-endian, as bitmap headers are stored. The string must already reach past the
// field, since indexing does not extend it.
inline void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v), s[at + 1] = static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

inline uint32_t Read32At(const std::string& s, size_t at)
{
    uint32_t v = 0;
    // Goes from the highest byte down, so that each shift makes room for the next lower one. The
    // cast to unsigned keeps a byte of 0x80 or more from being sign-extended over the bytes
    // already gathered.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// A file with a 40-byte header; the table (colours or masks) and pixels as given.
inline std::string MakeBmp(int width, int height, int bits, uint32_t compression, const std::string& table,
                           const std::string& pixels)
{
    // 14 bytes of file header and 40 of info header. Fields not set below stay 0, among them the
    // colours used at 46, which for a paletted picture means the full table.
    std::string s(54, '\0');
    s[0] = 'B', s[1] = 'M';
    // The pixels follow the table directly, so a table of the wrong length moves them along with
    // it. Tests that need a false offset overwrite the field at 10 afterwards.
    const uint32_t offset = static_cast<uint32_t>(54 + table.size());
    Put32(s, 2, static_cast<uint32_t>(offset + pixels.size()));
    Put32(s, 10, offset);
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<uint32_t>(width));
    Put32(s, 22, static_cast<uint32_t>(height));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<uint16_t>(bits));
    Put32(s, 30, compression);
    Put32(s, 34, static_cast<uint32_t>(pixels.size()));
    return s + table + pixels;
}

// A grey ramp of 256 colours and a 5 × 3 picture of 8 bits.
inline std::string Paletted8()
{
    std::string table;
    // Four bytes a colour make a table of 1024 bytes, which puts the pixels at 1078.
    for (int i = 0; i < 256; ++i)
        table += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
    // Five pixels and three bytes of padding make each stored row 8 bytes. The first pixel is 0,
    // 10 or 20, so the rows can be told apart.
    std::string pixels;
    for (int y = 0; y < 3; ++y)
        pixels += std::string{static_cast<char>(10 * y), 20, 30, 40, static_cast<char>(250), 0, 0, 0};
    return MakeBmp(5, 3, 8, 0, table, pixels);
}

inline std::string Rgb24(int width, int height)
{
    // Rounds a row up to a multiple of four bytes: 3 pixels are 9 bytes and take 12, 2 pixels are
    // 6 and take 8.
    const size_t stride = (width * 3 + 3) & ~3;
    std::string pixels(stride * height, '\0');
    // The pattern runs through the padding too, so padding bytes taken for pixels would not pass
    // as zeros.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>(i * 7);
    return MakeBmp(width, height, 24, 0, "", pixels);
}

// An 8 × 2 RLE8 picture with 4 colours, its stream given.
// 125 x 99 of 24 bits with 12345 distinct colours: a photograph's count, more than any
// palette holds.
inline std::string Photograph()
{
    const int width = 125, height = 99;
    const size_t stride = (width * 3 + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int i = 0; i < width * height; ++i) {
        // The 12375 pixels count through 12345 values, and the last 30 repeat the first ones. The
        // largest value, 12344000, is below 2^24, so the three bytes hold each value whole and no
        // two of them become the same colour.
        const int value = i % 12345 * 1000;
        // Rows are 376 bytes apart, one more than the 375 that their pixels take, so the position
        // has to come from row and column and not from 3 * i.
        const size_t at = (i / width) * stride + 3 * (i % width);
        pixels[at] = static_cast<char>(value), pixels[at + 1] = static_cast<char>(value >> 8);
        pixels[at + 2] = static_cast<char>(value >> 16);
    }
    return MakeBmp(width, height, 24, 0, "", pixels);
}

inline std::string Rle8(const std::string& stream)
{
    std::string table;
    for (int i = 0; i < 4; ++i)
        table += std::string{static_cast<char>(60 * i), 0, 0, 0};
    std::string s = MakeBmp(8, 2, 8, 1, table, stream);
    // The count must match the four colours written. Left at 0 it would mean 256 colours for 8
    // bits, and their 1024 bytes would run far past the pixel offset of 70.
    Put32(s, 46, 4);
    return s;
}

// One row of the table: the text names the case when a check fails, and the function builds a
// fresh file at each call, so no test sees another's changes.
struct HostileCase {
    const char* what;
    std::function<std::string()> make;
    bool shown;  // shown (padded) rather than refused
};

inline std::vector<HostileCase> HostileCases()
{
    // Joins a base file with one change to it. Both functions are captured by value, because the
    // returned function is called long after these parameters are gone.
    auto with = [](std::function<std::string()> base, std::function<void(std::string&)> change) {
        return [base, change] {
            std::string s = base();
            change(s);
            return s;
        };
    };
    const auto kRgb = [] { return Rgb24(4, 3); };
    const auto kPal = [] { return Paletted8(); };
    // The rule behind the last column is that broken headers are refused and missing pixels are
    // padded. With a height of 40 the picture needs 480 bytes and the file holds 36, yet it is
    // shown. A header size of 41 ends at 55, past the pixel offset of 54, and is refused. An
    // offset of 54 + 512 leaves room for 128 colours where 256 are implied, and is refused as
    // well.
    return {
        {"BA array", with(kRgb, [](std::string& s) { s[1] = 'A'; }), false},
        {"bfOffBits 0", with(kRgb, [](std::string& s) { Put32(s, 10, 0); }), false},
        {"bfOffBits inside the header", with(kRgb, [](std::string& s) { Put32(s, 10, 30); }), false},
        {"bfOffBits past the end", with(kRgb, [](std::string& s) { Put32(s, 10, static_cast<uint32_t>(s.size() + 9)); }), false},
        {"bfOffBits at the end", with(kRgb, [](std::string& s) { Put32(s, 10, static_cast<uint32_t>(s.size())); }), true},
        {"header size 39", with(kRgb, [](std::string& s) { Put32(s, 14, 39); }), false},
        {"header size 41, past bfOffBits", with(kRgb, [](std::string& s) { Put32(s, 14, 41); }), false},
        {"header size 2^31", with(kRgb, [](std::string& s) { Put32(s, 14, 0x80000000u); }), false},
        {"width 0", with(kRgb, [](std::string& s) { Put32(s, 18, 0); }), false},
        {"height 0", with(kRgb, [](std::string& s) { Put32(s, 22, 0); }), false},
        {"width negative", with(kRgb, [](std::string& s) { Put32(s, 18, static_cast<uint32_t>(-4)); }), false},
        {"height negative (top-down)", with(kRgb, [](std::string& s) { Put32(s, 22, static_cast<uint32_t>(-3)); }), true},
        {"height -2^31", with(kRgb, [](std::string& s) { Put32(s, 22, 0x80000000u); }), false},
        {"65535 x 65535", with(kRgb, [](std::string& s) { Put32(s, 18, 65535), Put32(s, 22, 65535); }), false},
        {"rows missing", with(kRgb, [](std::string& s) { Put32(s, 22, 40); }), true},
        {"bits per pixel 7", with(kRgb, [](std::string& s) { Put16(s, 28, 7); }), false},
        {"compression 9", with(kRgb, [](std::string& s) { Put32(s, 30, 9); }), false},
        {"24 bits with bit fields", with(kRgb, [](std::string& s) { Put32(s, 30, 3); }), false},
        {"colours used 2^31", with(kPal, [](std::string& s) { Put32(s, 46, 0x80000000u); }), false},
        {"colours used past bfOffBits", with(kPal, [](std::string& s) { Put32(s, 10, 54 + 512); }), false},
        {"deep picture with colours used", with(kRgb, [](std::string& s) { Put32(s, 46, 1000); }), false},
        {"32-bit bit fields, bare 40-byte header",
         [] { return MakeBmp(2, 2, 32, 3, "", std::string(16, '\x7f')); }, false},
        {"16-bit bit fields, bare 40-byte header",
         [] { return MakeBmp(2, 2, 16, 3, "", std::string(8, '\x7f')); }, true},
        {"RLE8 absolute run past the end", [] { return Rle8(std::string("\x00\xC8\x01\x02", 4)); }, true},
        {"RLE8 without an end", [] { return Rle8(std::string("\x08\x01\x00\x00\x08", 5)); }, true},
        {"RLE8 delta cut short", [] { return Rle8(std::string("\x02\x01\x00\x02\x05", 5)); }, true},
        {"RLE8 runs past the picture", [] { return Rle8(std::string("\xFF\x01\xFF\x02\x00\x02\xFF\xFF\x00\x01", 10)); }, true},
        {"RLE8 from the top", with([] { return Rle8(std::string("\x02\x01\x00\x01", 4)); },
                                   [](std::string& s) { Put32(s, 22, static_cast<uint32_t>(-2)); }), false},
        {"RLE4 with 8 bits", with([] { return Rle8(std::string("\x02\x01\x00\x01", 4)); },
                                  [](std::string& s) { Put32(s, 30, 2); }), false},
        {"RLE without data", [] { return Rle8(""); }, false},
        {"core header cut", [] {
             // The 12-byte header would end at 26, but the pixel offset says 22, so the header
             // overlaps the pixels.
             std::string s = Rgb24(2, 2);
             Put32(s, 14, 12);
             Put32(s, 10, 14 + 8);
             return s;
         }, false},
    };
}

// Where the build wrote the peers' fixtures, in the form this program's file functions take.
inline std::string FixturePath(const std::string& name)
{
#ifdef _WIN32
    // The fixture folder is a macro that must expand to a string literal, as it is joined to its
    // neighbours at compile time. It is a path with forward slashes, reached here through drive Z:
    // and turned to backslashes.
    std::string path = "Z:" KELTO_PICTURE_FIXTURES "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
#else
    return KELTO_PICTURE_FIXTURES "/" + name;
#endif
}

inline std::string ReadFile(const std::string& path)
{
    // Binary mode keeps Windows from changing line ends inside the data. A file that cannot be
    // opened gives an empty string and no error, so callers have to check for that.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pixels python3-pil decoded from a fixture: red, green, blue from the top row.
struct Expected {
    uint32_t width = 0, height = 0;
    std::string rgb;
};
inline Expected ReadExpected(const std::string& name)
{
    // The layout is four bytes of width, four of height, then three bytes a pixel. A missing or
    // short file returns a size of 0 x 0, which a comparison with a parsed width then catches.
    const std::string s = ReadFile(FixturePath(name + ".rgb"));
    Expected e;
    if (s.size() < 8)
        return e;
    std::memcpy(&e.width, s.data(), 4);
    std::memcpy(&e.height, s.data() + 4, 4);
    e.rgb = s.substr(8);
    return e;
}

inline const std::vector<std::string>& FixtureNames()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = {
        "pil-1bit.bmp", "pil-8bit.bmp", "pil-24bit.bmp", "pil-32bit.bmp", "netpbm-4bit.bmp", "netpbm-os2-4bit.bmp",
        "im-rle8.bmp", "im-rgb565.bmp", "im-rgb555.bmp", "hand-topdown.bmp", "hand-rle4.bmp"};
    return names;
}

// A component of python3-pil's value as a mask of `bits` bits gives it: the file's own
// bits shifted to the top of the byte (python3-pil scales them to 0..255 instead).
inline uint8_t MaskComponent(uint8_t pilValue, int bits)
{
    const int levels = (1 << bits) - 1;
    // Undoes the scaling with rounding, then shifts. With 5 bits a level of 16 is about 132 in
    // 0..255; (132 * 31 + 127) / 255 gives 16 again, and 16 << 3 is 128. Full 255 becomes 31 and
    // then 248, not 255.
    return static_cast<uint8_t>(((pilValue * levels + 127) / 255) << (8 - bits));
}

}  // namespace bmptest
