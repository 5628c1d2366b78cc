// Icons and cursors of icotool: the image the reader chooses and its pixels and mask as
// python3-pil reads them, the directory's special values and what is refused or dropped.
#include "IconDecode.h"
#include "MoreReadersTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace picture;
using namespace readertest;
using namespace moretest;

namespace {

IconStatus ReadIconBytes(const Bytes& bytes, IconFile& out)
{
    const ExactFile f(bytes);
    return ReadIconFile(f.data.get(), f.size, out);
}

// Colour of pixel (x, y) from the top of a bitmap image, through its colour table.
Rgb IconPixel(const IconImage& image, int x, int y)
{
    DibHeader h;
    std::memcpy(&h, image.header.data(), sizeof h);
    const uint8_t* row = image.pixels.data() + (h.height - 1 - y) * DibRowStride(h.width, h.bitCount);
    uint32_t index = 0;
    switch (h.bitCount) {
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15; break;
    case 8: index = row[x]; break;
    default: return Rgb{row[x * (h.bitCount / 8) + 2], row[x * (h.bitCount / 8) + 1], row[x * (h.bitCount / 8)]};
    }
    const uint8_t* e = image.header.data() + 40 + index * 4;
    return Rgb{e[2], e[1], e[0]};
}

struct IconPeerCase {
    const char* file;
    int type;
    size_t images;
    int bits;
};

class IconPeerFiles : public ::testing::TestWithParam<IconPeerCase> {};

TEST_P(IconPeerFiles, ChooseTheImageAndMaskPythonReads)
{
    const IconPeerCase& c = GetParam();
    const Bytes bytes = MoreFixture(c.file), expected = MoreFixture(std::string(c.file) + ".rgba");
    if (bytes.empty() || expected.size() < 12)
        GTEST_SKIP() << "icotool missing";
    uint32_t chosen = 0, width = 0, height = 0;
    std::memcpy(&chosen, expected.data(), 4);
    std::memcpy(&width, expected.data() + 4, 4);
    std::memcpy(&height, expected.data() + 8, 4);
    IconFile icon;
    ASSERT_EQ(ReadIconBytes(bytes, icon), IconStatus::Ok);
    EXPECT_EQ(icon.type, c.type);
    ASSERT_EQ(icon.images.size(), c.images);
    ASSERT_EQ(ChooseIconImage(icon.images), int(chosen));
    const IconImage& image = icon.images[chosen];
    ASSERT_EQ(image.BitCount(), c.bits);
    ASSERT_EQ(uint32_t(image.width), width);
    ASSERT_EQ(uint32_t(image.height), height);
    // A 32-bit image carries its own alpha and gets no mask.
    EXPECT_EQ(image.mask.empty(), c.bits == 32);
    int wrong = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* e = expected.data() + 12 + (y * width + x) * 4;
            const Rgb got = IconPixel(image, int(x), int(y));
            const bool opaque = c.bits == 32
                                    ? image.pixels[(height - 1 - y) * width * 4 + x * 4 + 3] != 0
                                    : (image.mask[y * image.maskRowBytes + x / 8] >> (7 - x % 8) & 1) != 0;
            if ((!(got == Rgb{e[0], e[1], e[2]}) || opaque != (e[3] != 0)) && wrong++ < 3)
                ADD_FAILURE() << c.file << " at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, IconPeerFiles,
                         ::testing::Values(IconPeerCase{"depths.ico", 1, 3, 32}, IconPeerCase{"widths.ico", 1, 2, 8},
                                           IconPeerCase{"equals.ico", 1, 3, 8}, IconPeerCase{"big.ico", 1, 2, 32},
                                           IconPeerCase{"mono.ico", 1, 1, 1}, IconPeerCase{"pointer.cur", 2, 1, 4}));

TEST(IconDecodeDirectory, WidthZeroIsTwoHundredFiftySixAndPngStaysAStream)
{
    const Bytes big = MoreFixture("big.ico"), png = MoreFixture("png.ico");
    if (big.empty() || png.empty())
        GTEST_SKIP() << "icotool missing";
    EXPECT_EQ(big[6], 0);
    IconFile icon;
    ASSERT_EQ(ReadIconBytes(big, icon), IconStatus::Ok);
    EXPECT_EQ(icon.images[0].HeaderWidth(), 256);
    EXPECT_EQ(icon.images[0].width, 256);
    ASSERT_EQ(ReadIconBytes(png, icon), IconStatus::Ok);
    ASSERT_EQ(icon.images.size(), 2u);
    EXPECT_TRUE(icon.images[1].png);
    // Until the codec decodes it, the PNG image has no header and is not chosen.
    EXPECT_EQ(icon.images[1].BitCount(), 0);
    EXPECT_EQ(ChooseIconImage(icon.images), 0);
    EXPECT_EQ(Bytes(icon.images[1].pngStream.begin(), icon.images[1].pngStream.begin() + 4),
              (Bytes{0x89, 'P', 'N', 'G'}));
}

TEST(IconDecodeDirectory, BrokenEntriesAndHeads)
{
    const Bytes good = MoreFixture("depths.ico");
    if (good.empty())
        GTEST_SKIP() << "icotool missing";
    IconFile icon;
    // A third offset past the end: the first two stay, the 8-bit one is chosen.
    Bytes third = good;
    PutLe32(third, 6 + 2 * 16 + 12, uint32_t(good.size() - 10));
    ASSERT_EQ(ReadIconBytes(third, icon), IconStatus::Ok);
    ASSERT_EQ(icon.images.size(), 2u);
    EXPECT_EQ(icon.images[ChooseIconImage(icon.images)].BitCount(), 8);
    // Pixels past the end drop that image only (the last one's mask is not read: 32 bits).
    Bytes cut(good.begin(), good.end() - 32 * 4 - 1);
    ASSERT_EQ(ReadIconBytes(cut, icon), IconStatus::Ok);
    EXPECT_EQ(icon.images.size(), 2u);
    uint32_t first = 0;
    std::memcpy(&first, good.data() + 6 + 12, 4);
    Bytes hugeTable = good;
    PutLe32(hugeTable, first + 32, 0xFFFFFFFF);  // the first image's colours used
    ASSERT_EQ(ReadIconBytes(hugeTable, icon), IconStatus::Ok);
    EXPECT_EQ(icon.images.size(), 2u);
    struct {
        const char* name;
        size_t at;
        uint32_t value;
        int bytes;
    } refused[] = {{"reserved 1", 0, 1, 2}, {"no images", 4, 0, 2}, {"257 images", 4, 257, 2},
                   {"compression 6", 0, 6, 4}};
    for (const auto& r : refused) {
        Bytes broken = good;
        size_t at = r.at;
        if (std::string(r.name) == "compression 6")
            at = first + 16;
        if (r.bytes == 2)
            PutLe16(broken, at, r.value);
        else
            PutLe32(broken, at, r.value);
        EXPECT_EQ(ReadIconBytes(broken, icon), IconStatus::Refused) << r.name;
        EXPECT_TRUE(icon.images.empty()) << r.name;
    }
}

}  // namespace
