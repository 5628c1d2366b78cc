/*
 * Tests how a picture's format is told from its first bytes, with a numeric id for a known head
 * and -1 for none. Short magic numbers are checked at and just below the length they need. Bitmaps
 * get stricter tests: a good file is built, then one header field at a time is changed to a value
 * that must turn it down.
 */
#include "PictureSignature.h"

#include "BmpTestFiles.h"

#include <gtest/gtest.h>

using namespace picture;

namespace {

int Detect(const std::string& s)
{
    return DetectSignature(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(PictureSignature, KnownHeads)
{
    // Heads with zero bytes inside are given an explicit length, since a plain literal would end
    // at the first zero.
    const struct {
        std::string head;
        int id;
    } cases[] = {
        {std::string("\xFF\xD8\xFF\xE0", 4), 6},
        {std::string("\xFF\xD8", 2), -1},
        {std::string("\x89PNG\r\n\x1A\n", 8), 15},
        {std::string("\x89PNG\r\n\x1A", 7), -1},
        {std::string("MM\0\x2A", 4), 9},
        {std::string("II\x2A\0", 4), 9},
        {std::string("II\x2B\0\x08\0\0\0", 8), 9},
        {"GIF89a", 5},
        {"GIF87", 5},
        {"GIF8", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Detect(c.head), c.id) << c.head;
}

TEST(PictureSignature, BitmapNeedsAPlausibleHeaderOf54Bytes)
{
    using bmptest::Put16;
    using bmptest::Put32;
    const std::string rgb = bmptest::Rgb24(2, 2);
    // 54 bytes are the 14-byte file header plus the 40-byte info header; no pixel data is needed.
    EXPECT_EQ(Detect(rgb), 1);
    EXPECT_EQ(Detect(rgb.substr(0, 54)), 1);
    EXPECT_EQ(Detect(rgb.substr(0, 40)), -1);
    std::string bitfields = bmptest::MakeBmp(2, 2, 16, 3, std::string(12, '\0'), std::string(8, '\0'));
    EXPECT_EQ(Detect(bitfields), 1);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int width;  // 2 or 4 bytes
    } changes[] = {{"reserved word", 6, 1, 2}, {"header size 12", 14, 12, 4}, {"planes 2", 26, 2, 2},
                   {"24 bits with RLE8", 30, 1, 4}};
    for (const auto& c : changes) {
        std::string s = rgb;
        c.width == 2 ? Put16(s, c.at, static_cast<uint16_t>(c.value)) : Put32(s, c.at, c.value);
        EXPECT_EQ(Detect(s), -1) << c.what;
    }
    std::string four = bmptest::MakeBmp(2, 2, 4, 2, std::string(64, '\0'), "");
    // Offset 46 holds the count of used colours. Four bits can index 16 entries, so 16 passes and
    // 17 does not.
    Put32(four, 46, 16);
    EXPECT_EQ(Detect(four), 1);
    Put32(four, 46, 17);
    EXPECT_EQ(Detect(four), -1);
}

}  // namespace
