// What the tests of the own readers share: files as exact buffers, pixels as colours, and the
// source pixels that the fixture script records beside each peer's file.
#pragma once
#include "ReaderPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace readertest {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A heap copy exactly as long as the file, so that the sanitizers see a read past its end.
struct ExactFile {
    explicit ExactFile(const Bytes& bytes) : size(bytes.size()), data(new uint8_t[bytes.size() ? bytes.size() : 1])
    {
        if (size)
            std::memcpy(data.get(), bytes.data(), size);
    }
    size_t size;
    std::unique_ptr<uint8_t[]> data;
};

// A file of a fixture folder the build wrote, in the form this program's file functions take.
inline std::string FixtureIn(const char* folder, const std::string& name)
{
#ifdef _WIN32
    std::string path = std::string("Z:") + folder;
#else
    std::string path = folder;
#endif
    path += '/';
    path += name;
#ifdef _WIN32
    for (char& c : path)
        if (c == '/')
            c = '\\';
#endif
    return path;
}

// Where the build wrote the peers' fixtures.
inline std::string ReaderFixturePath(const std::string& name)
{
    return FixtureIn(KELTO_READER_FIXTURES, name);
}

inline Bytes ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The colour of pixel (x, y) from the top, through the colour table of paletted pictures.
inline Rgb PixelAt(const picture::ReaderPicture& p, int x, int y)
{
    const uint8_t* row = p.pixels.data() + (uint64_t(p.height) - 1 - y) * p.stride;
    uint32_t index = 0;
    switch (p.bits) {
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15; break;
    case 8: index = row[x]; break;
    default: return Rgb{row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    }
    if (index >= p.TableEntries())
        return Rgb{1, 2, 3};
    const uint8_t* e = p.header.data() + 40 + index * 4;
    return Rgb{e[2], e[1], e[0]};
}

// Width, height and the rows from the top of a ".rgb" file.
struct SourcePixels {
    uint32_t width = 0, height = 0;
    Bytes rgb;
    Rgb At(int x, int y) const
    {
        const size_t i = (size_t(y) * width + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

inline SourcePixels ReadSourcePixels(const std::string& path)
{
    SourcePixels s;
    const Bytes b = ReadWholeFile(path);
    if (b.size() < 8)
        return s;
    std::memcpy(&s.width, b.data(), 4);
    std::memcpy(&s.height, b.data() + 4, 4);
    s.rgb.assign(b.begin() + 8, b.end());
    return s;
}

// Every pixel of the picture equals the source's; the first few that do not are reported.
inline void ExpectPixelsOfSource(const picture::ReaderPicture& p, const SourcePixels& source, const std::string& name)
{
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (!(PixelAt(p, x, y) == source.At(x, y)) && wrong++ < 3)
                ADD_FAILURE() << name << " pixel " << x << "," << y << ": " << int(PixelAt(p, x, y).r) << " "
                              << int(PixelAt(p, x, y).g) << " " << int(PixelAt(p, x, y).b) << " instead of "
                              << int(source.At(x, y).r) << " " << int(source.At(x, y).g) << " "
                              << int(source.At(x, y).b);
    EXPECT_EQ(wrong, 0) << name;
}

inline void PutBe32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}
inline void PutLe32(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4)
        b.resize(at + 4);
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8), b[at + 2] = uint8_t(v >> 16), b[at + 3] = uint8_t(v >> 24);
}
inline void PutLe16(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
inline void PutBe16(Bytes& b, size_t at, uint32_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v);
}
inline Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace readertest
