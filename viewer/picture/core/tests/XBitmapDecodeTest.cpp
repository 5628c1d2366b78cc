// X bitmaps and pixmaps of netpbm and imagemagick against their sources, the colour lines'
// keywords and texts, the depth by colour count, keys, the limits, and the line reader.
#include "MoreReadersTestSupport.h"
#include "XBitmapDecode.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace picture;
using namespace readertest;
using namespace moretest;

namespace {

// The reader works on the buffer of f, so f is declared first and is destroyed after it.
XStatus DecodeXText(const std::string& text, ReaderPicture& out, bool pixmap)
{
    const ExactFile f(TextBytes(text));
    MemoryTextReader reader(f.data.get(), f.size);
    return pixmap ? DecodeXpm(reader, out) : DecodeXbm(reader, out);
}

class XPeerFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(XPeerFiles, ShowTheSource)
{
    const std::string name = GetParam();
    const Bytes bytes = MoreFixture(name);
    // An empty file counts as one the build could not make, so the case is skipped instead of
    // failing.
    if (bytes.empty())
        GTEST_SKIP() << name << " was not written (peer missing)";
    const SourcePixels source = ReadSourcePixels(MoreFixturePath(name + ".rgb"));
    ReaderPicture p;
    // Both extensions end in 'm'; the letter before it, 'p' or 'b', picks the pixmap or the bitmap
    // reader.
    ASSERT_EQ(DecodeXText(std::string(bytes.begin(), bytes.end()), p, name.back() == 'm' && name[name.size() - 2] == 'p'),
              XStatus::Ok);
    // The sizes must agree before pixels are compared, because SourcePixels::At does not check its
    // coordinates. An unreadable source file has size 0 x 0 and stops here.
    ASSERT_EQ(uint32_t(p.width), source.width);
    ASSERT_EQ(uint32_t(p.height), source.height);
    ExpectPixelsOfSource(p, source, name);
}

INSTANTIATE_TEST_SUITE_P(Peers, XPeerFiles,
                         ::testing::Values("mono-pbm.xbm", "mono-x10.xbm", "mono-im.xbm", "pal-pnm.xpm", "pal-im.xpm", "wide-pnm.xpm",
                                           "wide-im.xpm"));

TEST(XBitmapDecode, TenPixelsWideTakesTwoValuesPerRowAndLimitsHold)
{
    ReaderPicture p;
    ASSERT_EQ(DecodeXText("#define a_width 10\n#define a_height 2\nstatic char a_bits[] = {\n"
                          " 0x01, 0xFF, 0x80, 0x02 };\n",
                          p, false),
              XStatus::Ok);
    EXPECT_EQ(p.formatName, "XBM");
    EXPECT_EQ(p.bits, 1);
    // Row 0: pixel 0, then pixels 8 and 9 (bits 2 to 7 of 0xFF dropped); row 1: pixels 7 and 9.
    const uint8_t* top = p.TopRow(0);
    EXPECT_EQ(top[0], 0x80);
    EXPECT_EQ(top[1], 0xC0);
    EXPECT_EQ(p.TopRow(1)[0], 0x01);
    EXPECT_EQ(p.TopRow(1)[1], 0x40);
    // A set bit is black and a clear one white, through the picture's colour table.
    EXPECT_TRUE(PixelAt(p, 0, 0) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(PixelAt(p, 1, 0) == (Rgb{255, 255, 255}));
    // Values running short leave the rest white; one digit alone is its value.
    ASSERT_EQ(DecodeXText("#define a_width 8\n#define a_height 3\n{ 0x3", p, false), XStatus::Ok);
    // The lowest bit is the leftmost pixel, so 0x3 sets the first two pixels: 0xC0.
    EXPECT_EQ(p.TopRow(0)[0], 0xC0);
    EXPECT_EQ(p.TopRow(1)[0], 0x00);
    // In turn: a width over the limit, a zero width, the height given before the width, and braces
    // without a value.
    for (const char* refused : {"#define a_width 10001\n#define a_height 2\n{0x00}", "#define a_width 0\n#define a_height 2\n{0x00}",
                                "#define a_height 2\n#define a_width 2\n{0x00}", "#define a_width 2\n#define a_height 2\n{}"}) {
        EXPECT_EQ(DecodeXText(refused, p, false), XStatus::Refused) << refused;
        // On the first pass p still holds the 8 x 3 picture decoded above, so a refusal must also
        // clear what an earlier call left.
        EXPECT_TRUE(p.pixels.empty());
    }
}

// The header string gives width, height, number of colours and characters per pixel; the lines are
// the colours, then the pixel rows. Nothing is escaped, so a line must not contain a double quote.
std::string Pixmap(const std::string& header, const std::vector<std::string>& lines)
{
    std::string text = "/* XPM */\nstatic char *x[] = {\n\"" + header + "\",\n";
    for (const std::string& l : lines)
        text += "\"" + l + "\",\n";
    return text + "};\n";
}

TEST(XPixmapDecode, ColourLines)
{
    // Only the colour of key "a" varies. Where several keys stand in a line, c beats m, and g4
    // beats m whatever their order. One hex digit per channel is the high half, so F gives 240,
    // not 255; of three or four digits the top two count. A digit count that three does not
    // divide, or a wrong digit, gives black, while a line with no colour at all gives grey 190.
    const struct {
        const char* line;
        Rgb color;
    } cases[] = {
        {"a c #FF0000", {255, 0, 0}},
        {"a s mask c red m black", {255, 0, 0}},
        {"a", {190, 190, 190}},
        {"a c #F00", {240, 0, 0}},
        {"a c #FFF000000", {255, 0, 0}},
        {"a c #00000000FFFF", {0, 0, 255}},
        {"a c #12345", {0, 0, 0}},
        {"a c #GG0000", {0, 0, 0}},
        {"a c None", {0, 0, 0}},
        {"a c NAVY", {0, 0, 128}},
        {"a c Navy", {0, 0, 128}},
        {"a c navy", {0, 0, 128}},
        {"a c light gray", {211, 211, 211}},
        {"a m white g4 black", {0, 0, 0}},
        {"a  c   Crimson  ", {220, 20, 60}},
        {"a b blue", {0, 0, 255}},
    };
    for (const auto& c : cases) {
        ReaderPicture p;
        ASSERT_EQ(DecodeXText(Pixmap("2 1 2 1", {c.line, "b c white", "ab"}), p, true), XStatus::Ok) << c.line;
        EXPECT_TRUE(PixelAt(p, 0, 0) == c.color) << c.line << ": " << int(PixelAt(p, 0, 0).r) << " "
                                                 << int(PixelAt(p, 0, 0).g) << " " << int(PixelAt(p, 0, 0).b);
    }
    // The result is the position of the key itself, here the 'c' after "mask ".
    EXPECT_EQ(FindXpmColorKey(" s mask c red"), 8u);
    // The 'c' that ends "magic" and the 'm' that starts it are not words of their own, so neither
    // is a key.
    EXPECT_EQ(FindXpmColorKey(" magic red"), std::string::npos);
    EXPECT_EQ(FindXpmColorKey(" x g4 #000"), 3u);
}

TEST(XPixmapDecode, DepthKeysAndLimits)
{
    ReaderPicture p;
    std::vector<std::string> colors;
    std::string row;
    // Keys run from 'A' to 'Q' and colour i has blue i, except the last: index 16 has blue 0x11,
    // so an index mistaken for a colour would show. The row uses each key once, in order.
    for (int i = 0; i < 17; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%c c #0000%02X", 'A' + i, i < 16 ? i : 0x11);
        colors.push_back(line);
        row += char('A' + i);
    }
    std::vector<std::string> sixteen(colors.begin(), colors.begin() + 16);
    sixteen.push_back(row.substr(0, 16));
    ASSERT_EQ(DecodeXText(Pixmap("16 1 16 1", sixteen), p, true), XStatus::Ok);
    // Sixteen colours still fit in 4 bits; the seventeenth below forces 8.
    EXPECT_EQ(p.bits, 4);
    EXPECT_EQ(p.formatName, "XPM");
    EXPECT_EQ(PixelAt(p, 15, 0).b, 15);
    std::vector<std::string> seventeen = colors;
    seventeen.push_back(row);
    ASSERT_EQ(DecodeXText(Pixmap("17 1 17 1", seventeen), p, true), XStatus::Ok);
    EXPECT_EQ(p.bits, 8);
    EXPECT_EQ(PixelAt(p, 16, 0).b, 0x11);

    // Undefined keys: the last colour with one character, colour 0 with two; a short row
    // stops at its end, a missing one leaves zeros.
    ASSERT_EQ(DecodeXText(Pixmap("3 2 3 1", {"a c red", "b c green", "c c blue", "z"}), p, true), XStatus::Ok);
    // The unknown "z" takes the last of the three colours, blue. The two pixels after it and the
    // whole second row stay at index 0, red.
    EXPECT_TRUE(PixelAt(p, 0, 0) == (Rgb{0, 0, 255}));
    EXPECT_TRUE(PixelAt(p, 1, 0) == (Rgb{255, 0, 0}));
    EXPECT_TRUE(PixelAt(p, 0, 1) == (Rgb{255, 0, 0}));
    ASSERT_EQ(DecodeXText(Pixmap("2 1 3 2", {"aa c red", "bb c green", "aa c blue", "zzbb"}), p, true), XStatus::Ok);
    // The unknown "zz" takes entry 0, which stays red although "aa" is defined again as blue
    // further on.
    EXPECT_TRUE(PixelAt(p, 0, 0) == (Rgb{255, 0, 0}));
    EXPECT_TRUE(PixelAt(p, 1, 0) == (Rgb{0, 255, 0}));
    ASSERT_EQ(DecodeXText(Pixmap("1 1 2 2", {"aa c red", "aa c blue", "aa"}), p, true), XStatus::Ok);
    // When a key is defined twice, the later colour wins.
    EXPECT_TRUE(PixelAt(p, 0, 0) == (Rgb{0, 0, 255}));

    // The two characters are i % 64 and i / 64 counted from '0', so the 257 keys all differ, the
    // last being "04". The count alone is out of range: an 8-bit index reaches 256 colours.
    std::vector<std::string> many;
    for (int i = 0; i < 257; ++i)
        many.push_back(std::string(1, char('0' + i % 64)) + char('0' + i / 64) + " c #000000");
    many.push_back("00");
    // Most cases break one rule each. "Missing colour lines" announces three colours but holds
    // two, and "three numbers" lacks the characters per pixel.
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"3 characters", Pixmap("1 1 1 3", {"abc c red", "abc"})},
        {"257 colours", Pixmap("1 1 257 2", many)},
        {"no colours", Pixmap("1 1 0 1", {"a"})},
        {"missing colour lines", Pixmap("1 1 3 1", {"a c red", "b c red"})},
        {"control character", Pixmap("1 1 1 1", {"a c red\x01", "a"})},
        {"no header", "static char *x[] = { };"},
        {"three numbers", Pixmap("1 1 1", {"a c red", "a"})},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(DecodeXText(r.text, p, true), XStatus::Refused) << r.name;
        EXPECT_TRUE(p.pixels.empty()) << r.name;
    }
}

TEST(XPixmapDecode, AClaimedHeightCostsTheLinesTheFileHolds)
{
    ReaderPicture p;
    ASSERT_EQ(DecodeXText(Pixmap("8 50331648 2 1", {"a c #000000", "b c #FFFFFF", "abababab", "babababa"}), p, true),
              XStatus::Ok);
    EXPECT_EQ(p.width, 8);
    // The height shrinks to the two rows present, so memory need not follow the header's claim. In
    // the 3 x 2 picture of the test above, by contrast, a missing row reads as zeros.
    EXPECT_EQ(p.height, 2);
    // Row 1 is "babababa", so its second pixel is the black "a"; the rows keep their order from
    // the top after the height is cut.
    EXPECT_TRUE(PixelAt(p, 1, 1) == (Rgb{0, 0, 0}));
    // No pixel line at all.
    EXPECT_EQ(DecodeXText(Pixmap("8 50331648 2 1", {"a c #000000", "b c #FFFFFF"}), p, true), XStatus::Refused);
}

TEST(XPixmapDecode, CommentsAndQuotesOutsideTheStringsAreDropped)
{
    ReaderPicture p;
    // Were the comment not removed, "9 9 9 9" would be taken as the header. The single-quoted x
    // must not count as a string, and the string after the closing brace must change nothing.
    const std::string text = "/* XPM */\n#define nothing\nstatic char *x[] = {\n/* \"9 9 9 9\" */ \"1 1 1 1\", 'x',\n"
                             "\"a c #0000FF\", /* comment */\n\"a\"\n};\n\"2 2 2 2\"\n";
    ASSERT_EQ(DecodeXText(text, p, true), XStatus::Ok);
    EXPECT_EQ(p.width, 1);
    EXPECT_TRUE(PixelAt(p, 0, 0) == (Rgb{0, 0, 255}));
}

TEST(XTextLineReader, LinesDropCarriageReturnsAndKeepTheLimit)
{
    std::string text = "ab\r\ncd\n";
    text += std::string(3000, 'x');
    const ExactFile f(TextBytes(text));
    MemoryTextReader reader(f.data.get(), f.size);
    char buffer[8];
    // Three characters: the carriage return is dropped, the line feed is kept and counted.
    EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "ab\n");
    // A size of 3 leaves room for two characters and the terminating zero. The line feed stays
    // unread, and the next call gets it.
    EXPECT_EQ(reader.ReadLine(buffer, 3), 2u);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(reader.ReadChar(), '\n');
    std::string rest;
    // The string form has no such limit, and the end of the data closes a line that has no line
    // feed.
    EXPECT_EQ(reader.ReadLine(rest), 3000u);
    // At the end the count is 0 and the buffer becomes an empty string, so text from the previous
    // line cannot be taken for a new one.
    EXPECT_EQ(reader.ReadLine(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
