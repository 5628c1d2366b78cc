// GIF files for the tests, made here byte by byte: the image data as literal codes of one
// width (a clear code before the width would grow), so that every code is known.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace giftest {

inline std::string Le16(int v)
{
    return std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255)};
}

// Codes packed from the least significant bit.
struct CodeBits {
    std::string bytes;
    uint32_t acc = 0;
    int pending = 0;
    void Put(int code, int width)
    {
        acc |= static_cast<uint32_t>(code) << pending;
        pending += width;
        while (pending >= 8) {
            bytes += static_cast<char>(acc & 255);
            acc >>= 8;
            pending -= 8;
        }
    }
    std::string Finish()
    {
        if (pending)
            bytes += static_cast<char>(acc & 255);
        acc = 0;
        pending = 0;
        return bytes;
    }
};

// The codes as they are, at one width.
inline std::string PackCodes(const std::vector<int>& codes, int width)
{
    CodeBits bits;
    for (int c : codes)
        bits.Put(c, width);
    return bits.Finish();
}

// Every pixel a literal code, with the end code or without.
inline std::string LiteralCodes(const std::vector<uint8_t>& pixels, int codeSize, bool endCode = true)
{
    const int clear = 1 << codeSize, width = codeSize + 1, top = (1 << width) - 1;
    CodeBits bits;
    bits.Put(clear, width);
    int counter = clear + 2;
    for (uint8_t p : pixels) {
        bits.Put(p, width);
        if (counter == top) {
            bits.Put(clear, width);
            counter = clear + 2;
        } else {
            ++counter;
        }
    }
    if (endCode)
        bits.Put(clear + 1, width);
    return bits.Finish();
}

// Data in sub-blocks of at most `chunk` bytes and the terminator.
inline std::string SubBlocks(const std::string& data, size_t chunk = 255)
{
    std::string s;
    for (size_t at = 0; at < data.size(); at += chunk) {
        const std::string part = data.substr(at, chunk);
        s += static_cast<char>(part.size());
        s += part;
    }
    return s + '\0';
}

inline std::string GraphicControl(int delay, int disposal = 0, int transparent = -1)
{
    std::string s = "\x21\xF9\x04";
    s += static_cast<char>(disposal << 2 | (transparent >= 0 ? 1 : 0));
    s += Le16(delay);
    s += static_cast<char>(transparent >= 0 ? transparent : 0);
    return s + '\0';
}

inline std::string Loops(const std::string& name, int loops)
{
    return "\x21\xFF\x0B" + name + "2.0" + std::string("\x03\x01", 2) + Le16(loops) + '\0';
}

// A colour table of 2^bits entries, entry i from the function.
template <class F>
std::string Table(int bits, F color)
{
    std::string s;
    for (int i = 0; i < (1 << bits); ++i) {
        const uint32_t c = color(i);  // 0xRRGGBB
        s += {static_cast<char>(c >> 16), static_cast<char>(c >> 8 & 255), static_cast<char>(c & 255)};
    }
    return s;
}

inline int TableBits(const std::string& table)
{
    int bits = 1;
    while ((3u << bits) < table.size())
        ++bits;
    return bits;
}

inline std::string Screen(int width, int height, const std::string& global, int background = 0,
                          const char* signature = "GIF89a")
{
    std::string s = std::string(signature) + Le16(width) + Le16(height);
    s += static_cast<char>(global.empty() ? 0 : 0x80 | 0x70 | (TableBits(global) - 1));
    s += static_cast<char>(background);
    s += '\0';
    return s + global;
}

struct Image {
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<uint8_t> pixels;  // in stream order
    std::string local;            // colour table, or empty
    bool interlaced = false;
    int codeSize = 2;
    std::string data;             // the sub-blocks; empty: the pixels as literal codes
};

inline std::string Descriptor(const Image& im)
{
    std::string s = "\x2C" + Le16(im.left) + Le16(im.top) + Le16(im.width) + Le16(im.height);
    int flags = im.interlaced ? 0x40 : 0;
    if (!im.local.empty())
        flags |= 0x80 | (TableBits(im.local) - 1);
    s += static_cast<char>(flags);
    return s + im.local;
}

inline std::string ImageBlock(const Image& im)
{
    return Descriptor(im) + static_cast<char>(im.codeSize) +
           (im.data.empty() ? SubBlocks(LiteralCodes(im.pixels, im.codeSize)) : im.data);
}

inline uint32_t Grey(int i)
{
    return static_cast<uint32_t>(i * 0x111111 & 0xFFFFFF);
}

// A 4 × 3 screen with a 4-entry global table and one image of pixels 0..3 cycling.
inline Image Plain(int width = 4, int height = 3)
{
    Image im;
    im.width = width, im.height = height;
    for (int i = 0; i < width * height; ++i)
        im.pixels.push_back(static_cast<uint8_t>(i % 4));
    return im;
}

inline std::string Still(const Image& im = Plain())
{
    return Screen(im.width, im.height, Table(2, Grey)) + ImageBlock(im) + ";";
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace giftest
