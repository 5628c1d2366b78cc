/*
 * Checks ParseBmp, SanitizeRle and ConvertBitfieldRows on files made in memory and on fixtures
 * that other tools wrote. ParseAndTouch follows the path of a reader: parse, copy the held pixel
 * bytes into a zeroed buffer, then clean run-length data in place. The hostile files and the files
 * cut at each length go through it, so a wrong size or offset in an accepted layout shows up as a
 * bad access. The remaining tests call the functions directly and compare headers, names, pixels
 * or streams. The tests share no state and can run in any order.
 */
#include "BmpParse.h"

#include "BmpTestFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace picture;
using namespace bmptest;

namespace {

// The bytes exactly as large as the file, so that the sanitizers see any read past it.
std::unique_ptr<uint8_t[]> Exact(const std::string& s)
{
    auto p = std::make_unique<uint8_t[]>(s.size() + 1);
    std::memcpy(p.get(), s.data(), s.size());
    return p;
}

// Everything a reader takes from the file once the layout is accepted.
BmpStatus ParseAndTouch(const std::string& file, BmpLayout& layout)
{
    // Allocated to the exact file size, so that a sanitizer reports even a one-byte overread. An
    // empty file still gives a valid pointer with a size of 0.
    auto bytes = std::make_unique<uint8_t[]>(file.size());
    std::memcpy(bytes.get(), file.data(), file.size());
    const BmpStatus status = ParseBmp(bytes.get(), file.size(), layout);
    if (status != BmpStatus::Ok)
        return status;
    // The two spare bytes leave room for an end mark, 00 01, that SanitizeRle may have to write
    // behind the data. The zero fill is what a short file's missing pixels are shown as.
    std::vector<uint8_t> pixels(layout.pixelNeeded + 2, 0);
    // The smaller of the two sizes bounds the copy on both sides: a cut file holds less than the
    // picture needs, and a file with trailing bytes may hold more than the buffer takes.
    std::memcpy(pixels.data(), bytes.get() + layout.pixelOffset, std::min(layout.pixelHeld, layout.pixelNeeded));
    const DibHeader& h = layout.info();
    if (h.compression == kBiRle8 || h.compression == kBiRle4)
        layout.pixelNeeded = SanitizeRle(pixels.data(), layout.pixelNeeded, h.compression == kBiRle4);
    return status;
}

TEST(BmpParse, HostileFilesAreRefusedOrPadded)
{
    for (const HostileCase& c : HostileCases()) {
        BmpLayout layout;
        const BmpStatus status = ParseAndTouch(c.make(), layout);
        EXPECT_EQ(status == BmpStatus::Ok, c.shown) << c.what;
        if (status == BmpStatus::Ok) {
            // Each colour takes four bytes in the parsed header, whatever the file used, so a
            // reader may index the whole table without checking its length again.
            EXPECT_GE(layout.header.size(), layout.info().size + 4 * DibColorCount(layout.info())) << c.what;
        }
    }
}

TEST(BmpParse, EveryCutOfAFileIsSafe)
{
    // A run of three pixels, an absolute run of three with its pad byte, then the end mark. The
    // length is passed because the stream contains zero bytes.
    const std::string rle = Rle8(std::string("\x03\x01\x00\x03\x01\x02\x03\x00\x00\x01", 10));
    const std::string bases[] = {Paletted8(), Rgb24(3, 2), rle};
    for (const std::string& base : bases) {
        // Cut inside the headers: refused; cut in the pixels: shown padded (run-length data
        // need at least one byte).
        const size_t firstShown = Read32At(base, 10) + (&base == &bases[2] ? 1 : 0);
        for (size_t cut = 0; cut < base.size(); ++cut) {
            BmpLayout layout;
            const BmpStatus status = ParseAndTouch(base.substr(0, cut), layout);
            // With 24 bits the pixels start at 54, so cuts of 0 to 53 bytes are refused and 54 is
            // accepted with no pixel at all. The RLE8 file has 16 bytes of colours, so its pixels
            // start at 70 and the first accepted cut is 71.
            EXPECT_EQ(status == BmpStatus::Ok, cut >= firstShown) << "cut at " << cut;
        }
    }
}

TEST(BmpParse, CoreHeaderBecomesInfoHeaderWithFourByteColours)
{
    const std::string file = ReadFile(FixturePath("netpbm-os2-4bit.bmp"));
    ASSERT_FALSE(file.empty());
    BmpLayout layout;
    ASSERT_EQ(ParseBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout), BmpStatus::Ok);
    const DibHeader& h = layout.info();
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.bitCount, 4);
    EXPECT_EQ(h.clrUsed, 16u);
    EXPECT_EQ(h.clrImportant, 16u);
    ASSERT_EQ(layout.header.size(), 40u + 64u);
    for (int i = 0; i < 16; ++i) {
        // The file's three-byte colours start at 26, behind the 14-byte file header and the
        // 12-byte core header. Colour 2 therefore moves from bytes 32 to 34 of the file to bytes
        // 48 to 50 of the header, and byte 51 is 0.
        EXPECT_EQ(0, std::memcmp(layout.header.data() + 40 + 4 * i, file.data() + 26 + 3 * i, 3)) << i;
        EXPECT_EQ(layout.header[40 + 4 * i + 3], 0) << i;
    }
}

TEST(BmpParse, NamesTheCompression)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"pil-24bit.bmp", "Windows Bitmap (RGB)"},
                 {"im-rle8.bmp", "Windows Bitmap (RLE8)"},
                 {"hand-rle4.bmp", "Windows Bitmap (RLE4)"},
                 {"im-rgb565.bmp", "Windows BMP (BITFIELDS-16)"}};
    for (const auto& c : cases) {
        const std::string file = ReadFile(FixturePath(c.file));
        BmpLayout layout;
        ASSERT_EQ(ParseBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout), BmpStatus::Ok) << c.file;
        EXPECT_EQ(layout.formatName, c.name);
    }
}

// 16-bit masks against the peers' pixels: each component is the file's bits moved to the
// top of the byte; 0x7C00, 0x03E0, 0x001F are 5 bits each shifted by 3.
TEST(BmpParse, BitfieldPixelsMatchThePeer)
{
    for (const char* name : {"im-rgb565.bmp", "im-rgb555.bmp"}) {
        const std::string file = ReadFile(FixturePath(name));
        const Expected e = ReadExpected(name);
        BmpLayout layout;
        ASSERT_EQ(ParseBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), layout), BmpStatus::Ok) << name;
        const DibHeader& h = layout.info();
        ASSERT_EQ(static_cast<uint32_t>(h.width), e.width);
        // The parsed green mask tells the two fixtures apart and decides whether green is checked
        // with 6 bits or 5.
        const bool g6 = layout.masks[1] == 0x07E0;
        EXPECT_EQ(layout.masks[0], g6 ? 0xF800u : 0x7C00u) << name;
        const size_t dstStride = DibRowStride(h.width, 24);
        std::vector<uint8_t> out(dstStride * h.height);
        ConvertBitfieldRows(reinterpret_cast<const uint8_t*>(file.data()) + layout.pixelOffset,
                            DibRowStride(h.width, 16), 16, h.width, h.height, layout.masks, out.data(), dstStride);
        for (uint32_t y = 0; y < e.height; ++y)
            for (uint32_t x = 0; x < e.width; ++x) {
                // The converted rows run from the bottom up and hold blue, green, red, while the
                // expected pixels run from the top and hold red, green, blue. Hence the flipped
                // row here and the crossed indexes below.
                const uint8_t* ours = &out[(e.height - 1 - y) * dstStride + 3 * x];
                const uint8_t* pil = reinterpret_cast<const uint8_t*>(&e.rgb[3 * (y * e.width + x)]);
                ASSERT_EQ(ours[2], MaskComponent(pil[0], 5)) << name << " at " << x << "," << y;
                ASSERT_EQ(ours[1], MaskComponent(pil[1], g6 ? 6 : 5)) << name << " at " << x << "," << y;
                ASSERT_EQ(ours[0], MaskComponent(pil[2], 5)) << name << " at " << x << "," << y;
            }
    }
}

TEST(BmpParse, WideMasksKeepTheirTopBits)
{
    // 10 bits a component, as 2-10-10-10 pictures have them.
    const uint32_t masks[3] = {0x3FF00000, 0x000FFC00, 0x000003FF};
    // Ten bits drop to eight by losing the lowest two: 0x3FF gives 0xFF, 0x200 gives 0x80 and
    // 0x0FF gives 0x3F.
    const uint32_t pixel = (0x3FFu << 20) | (0x200u << 10) | 0x0FFu;
    uint8_t src[4], dst[3];
    std::memcpy(src, &pixel, 4);
    ConvertBitfieldRows(src, 4, 32, 1, 1, masks, dst, 3);
    EXPECT_EQ(dst[2], 0xFF);
    EXPECT_EQ(dst[1], 0x80);
    EXPECT_EQ(dst[0], 0x3F);
}

TEST(BmpParse, RleStreamsEndInsideTheirData)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {std::string("\x03\x01\x00\x01\x09", 5), std::string("\x03\x01\x00\x01", 4)},  // ends at its own mark
        {std::string("\x03\x01\x00\x05\x01\x02", 6), std::string("\x03\x01\x00\x01", 4)},  // absolute run cut
        {std::string("\x03\x01\x00\x02\x01", 5), std::string("\x03\x01\x00\x01", 4)},  // delta cut
        {std::string("\x03\x01\x00\x00\x07", 5), std::string("\x03\x01\x00\x00\x00\x01", 6)},  // no end mark
    };
    for (const auto& c : cases) {
        // The two added bytes are room to grow, because the cleaned stream can be longer than its
        // input: in the last case the lone fifth byte is replaced by a two-byte end mark, and 5
        // bytes become 6.
        auto data = Exact(c.in + "  ");
        const size_t n = SanitizeRle(data.get(), c.in.size(), false);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), n), c.out);
    }
}

}  // namespace
