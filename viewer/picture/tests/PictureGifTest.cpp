// The GIF reader through the load driver: the peers' animations frame by frame, the rules
// of background, transparency and disposal on small files made here, and its messages.
#include "GifTestFiles.h"
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace picturetest;
using namespace giftest;

namespace {

// Loads GIFs through CPicture and compares the decoded frames as strings of red, green and blue
// bytes, top row first. For the fixture files the expected frames, delays and loop count come from
// a ".frames" file beside each GIF, parsed into this record and set against what Frames takes from
// the picture. The other tests join screen, control and image blocks into tiny files in memory,
// using the same four colours for input and expectation, so a wrong pixel can be traced to one
// rule. A loop of -1 means that the GIF gives none.
struct PeerFrames {
    int width = 0, height = 0, loop = -1;
    std::vector<int> delays;
    std::vector<std::string> rgb;
};

// Reads a little-endian number from its highest byte down: 64 00 00 00 gives 100. The cast to
// uint8_t matters where char is signed, as a byte of 80 or more would otherwise extend its sign
// over the bytes already read. The caller ensures that four bytes exist at this position.
int32_t Read32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return static_cast<int32_t>(v);
}

// The file starts with width, height, frame count and loop count, 4 bytes each. Every frame then
// has a 4-byte delay and width x height x 3 colour bytes.
PeerFrames ReadPeerFrames(const std::string& gif)
{
    const std::string s = ReadFile(gif + ".frames");
    PeerFrames p;
    // Too short for the header: the size stays 0 x 0, and the caller's width comparison fails.
    if (s.size() < 16)
        return p;
    p.width = Read32(s, 0), p.height = Read32(s, 4);
    const int count = Read32(s, 8);
    p.loop = Read32(s, 12);
    size_t at = 16;
    // Widened before multiplying, so the product is not computed as an int.
    const size_t bytes = static_cast<size_t>(p.width) * p.height * 3;
    // Stops before an incomplete frame, so a truncated file gives fewer frames than its header
    // says and the caller's frame count check fails.
    for (int i = 0; i < count && at + 4 + bytes <= s.size(); ++i) {
        p.delays.push_back(Read32(s, at));
        p.rgb.push_back(s.substr(at + 4, bytes));
        at += 4 + bytes;
    }
    return p;
}

std::vector<std::string> PeerGifs()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = Wide(std::string(KELTO_GIF_FIXTURES) + "/*.gif");
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first name, so the body runs before the next one is
    // asked for.
    do {
        const std::wstring w = found.cFileName;
        // Narrows character by character, which is right only for ASCII file names.
        names.push_back(std::string(KELTO_GIF_FIXTURES) + "/" + std::string(w.begin(), w.end()));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

// Each frame's display bitmap as red, green, blue from the top.
std::vector<std::string> Frames(const CPicture& picture)
{
    std::vector<std::string> frames;
    // The height is negative for a picture whose rows are stored from the top.
    const int height = std::abs(picture.m_nHeight);
    // A still has no frame bitmaps. Its single bitmap is returned as one frame, so callers can
    // treat stills and animations alike.
    if (picture.m_frameBitmaps.GetSize() == 0)
        frames.push_back(DisplayPixels(picture.m_hBitmap, picture.m_nWidth, height));
    for (INT_PTR i = 0; i < picture.m_frameBitmaps.GetSize(); ++i)
        frames.push_back(DisplayPixels(picture.m_frameBitmaps[i], picture.m_nWidth, height));
    return frames;
}

TEST(PictureGif, PeerAnimationsShowTheFramesDelaysAndLoopsThePeerReads)
{
    TestApp app;
    // GCC 12 reports a copy past the end inside the string library for a concatenation of
    // PeerGifs inlined here (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    const std::vector<std::string> gifs = PeerGifs();
    #pragma GCC diagnostic pop
    // Without this, a missing or empty fixture folder would pass, as the loop would have nothing
    // to check.
    ASSERT_GE(gifs.size(), 10u);
    for (const std::string& gif : gifs) {
        SCOPED_TRACE(gif);
        const PeerFrames want = ReadPeerFrames(gif);
        CPicture picture;
        const std::wstring path = Wide(gif);
        ASSERT_TRUE(picture.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
        ASSERT_EQ(picture.m_nWidth, want.width);
        ASSERT_EQ(std::abs(picture.m_nHeight), want.height);
        const std::vector<std::string> frames = Frames(picture);
        // Must stop the test on a difference, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(frames.size(), want.rgb.size());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(frames[i], want.rgb[i]) << "frame " << i;
        if (frames.size() > 1) {
            ASSERT_EQ(picture.m_frameDelays.GetSize(), static_cast<INT_PTR>(want.delays.size()));
            for (size_t i = 0; i < want.delays.size(); ++i)
                if (want.delays[i])
                    EXPECT_EQ(static_cast<int>(picture.m_frameDelays[i]), want.delays[i]) << i;
                else  // the peer reads 0 both without a control block (0) and with delay 0 (100 ms)
                    EXPECT_TRUE(picture.m_frameDelays[i] == 0 || picture.m_frameDelays[i] == 100) << i;
            // No loop count in the file means playing once; a count of 0 is kept as 0.
            EXPECT_EQ(picture.m_nLoopCount, want.loop < 0 ? 1 : want.loop);
            EXPECT_EQ(picture.m_nLoopsLeft, picture.m_nLoopCount);
            EXPECT_TRUE(picture.m_strFormatName.Find(L" (アニメーション)") > 0);
        }
        // The interlace mark is expected from the file's name: it must contain "gifsicle-" and
        // neither "comment" nor "merged". A new fixture has to follow this naming or the
        // comparison fails. Find gives -1 when the mark is absent.
        EXPECT_EQ(picture.m_strFormatName.Find(L" (インタレース)") > 0, gif.find("gifsicle-") != std::string::npos &&
                                                                        gif.find("comment") == std::string::npos &&
                                                                        gif.find("merged") == std::string::npos);
    }
}

TEST(PictureGif, AnimationOfSeveralTablesOnAPaletteScreenSharesOnePalette)
{
    TestApp app;
    // Set before the load, as the reader chooses the depth of the frames while it decodes.
    ScreenDepth screen(8);
    CPicture picture;
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    const std::wstring path = Wide(std::string(KELTO_GIF_FIXTURES) + "/pil-anim.gif");
    #pragma GCC diagnostic pop
    ASSERT_TRUE(picture.Load(nullptr, path.c_str(), nullptr, 0, 1, 236, 1, 1, 0));
    EXPECT_EQ(picture.m_frameBitmaps.GetSize(), 3);
    // A palette screen works with one palette at a time, so frames with different colour tables
    // are brought to one common 8-bit palette, made for this picture.
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 8);
    EXPECT_EQ(std::abs(picture.m_nHeight), 8);
    EXPECT_TRUE(picture.m_bPaletteMade);
}

// Takes 0xRRGGBB and gives three bytes in the order of Frames: 0xFFFF00 becomes FF FF 00. The list
// form keeps zero bytes, which a C string would end at.
std::string Rgb(uint32_t c)
{
    return {static_cast<char>(c >> 16), static_cast<char>(c >> 8 & 255), static_cast<char>(c & 255)};
}

std::string Row(std::initializer_list<uint32_t> colors)
{
    std::string s;
    for (uint32_t c : colors)
        s += Rgb(c);
    return s;
}

// Colours 0 red, 1 green, 2 blue, 3 yellow.
uint32_t Four(int i)
{
    // The mask keeps the index within the four entries whatever i is; 5 gives entry 1.
    static const uint32_t c[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    return c[i & 3];
}

// One row of pixels starting at column left. The width must equal the number of pixels given.
Image Strip(int left, int width, std::vector<uint8_t> pixels)
{
    Image im;
    im.left = left, im.width = width, im.height = 1, im.pixels = std::move(pixels);
    return im;
}

TEST(PictureGif, DisposalTwoRestoresTheBackgroundUnderTheFrame)
{
    TestApp app;
    // Frame 1 covers columns 1 and 2 (the first transparent) and is disposed to the
    // background index 3; frame 2 is all transparent and shows what is under it.
    const std::string file = Screen(4, 1, Table(2, Four), 3) + ImageBlock(Strip(0, 4, {1, 1, 1, 1})) +
                             GraphicControl(5, 2, 0) + ImageBlock(Strip(1, 2, {0, 2})) + GraphicControl(5, 0, 0) +
                             ImageBlock(Strip(0, 4, {0, 0, 0, 0})) + ";";
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, file, 2, 0, L"anim.gif"));
    const std::vector<std::string> frames = Frames(picture);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Row({Four(1), Four(1), Four(1), Four(1)}));
    // The frame's pixels are {0, 2} with 0 transparent: column 1 keeps the green of frame 0 and
    // column 2 turns blue.
    EXPECT_EQ(frames[1], Row({Four(1), Four(1), Four(2), Four(1)}));
    // Disposal fills the whole rectangle of frame 1, columns 1 and 2, with yellow, including the
    // column where nothing was drawn. Columns 0 and 3 lie outside it and stay green.
    EXPECT_EQ(frames[2], Row({Four(1), Four(3), Four(3), Four(1)}));
    EXPECT_EQ(picture.m_strFormatName, CString(L"GIF89a (アニメーション)"));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 4);
}

TEST(PictureGif, UncoveredScreenTakesTheChosenBackground)
{
    struct Case {
        // 0 takes the file's own background, and so does 9, a value with no colour of its own.
        int setting;
        uint32_t shown;
    };
    // The file's background index 2 is blue; the host's own colour is 0x00BBGGRR.
    const Case cases[] = {{0, 0x0000FF}, {1, 0xFFFFFF}, {2, 0x000000}, {3, 0xC0C0C0}, {9, 0x0000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        TestApp app;
        // Has to be in the profile before the load, because the background is already part of the
        // decoded frames.
        app.app().WriteProfileInt(L"Graphics", L"Gif Back Color", c.setting);
        // The first image covers columns 0 and 1 and the second only column 2, so column 3 shows
        // the background in both frames.
        const std::string file = Screen(4, 1, Table(2, Four), 2) + ImageBlock(Strip(0, 2, {0, 1})) +
                                 ImageBlock(Strip(2, 1, {3})) + ";";
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, file, 2, 0, L"anim.gif"));
        const std::vector<std::string> frames = Frames(picture);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], Row({Four(0), Four(1), c.shown, c.shown}));
        EXPECT_EQ(frames[1], Row({Four(0), Four(1), Four(3), c.shown}));
        // Blue is in the table: the frames stay paletted.
        EXPECT_EQ(HeaderOf(picture)->biBitCount, c.shown == 0x0000FF ? 4 : 24);
    }
}

TEST(PictureGif, TransparentStillOfEightBitsGetsAlpha)
{
    TestApp app;
    Image im = Strip(0, 3, {5, 0, 200});
    // Index 200 needs codes that start at 8 bits.
    im.codeSize = 8;
    // The table holds the grey background, so the frame stays paletted until it gets alpha.
    const auto table = [](int i) { return i == 255 ? 0xC0C0C0u : Grey(i); };
    const std::string file = Screen(3, 1, Table(8, table)) + GraphicControl(0, 0, 0) + ImageBlock(im) + ";";
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, file, 2, 0, L"still.gif"));
    const BITMAPINFOHEADER* h = HeaderOf(picture);
    EXPECT_EQ(h->biBitCount, 32);
    const auto* px = reinterpret_cast<const uint32_t*>(picture.m_pBits);
    // Pixels are read as 0xAARRGGBB: a drawn one has full alpha, and the transparent index 0
    // becomes zero in all four bytes.
    EXPECT_EQ(px[0], 0xFF000000u | Grey(5));
    EXPECT_EQ(px[1], 0u);
    EXPECT_TRUE(picture.m_bAlpha);
    ASSERT_TRUE(picture.m_hOriginalDib);
    // The paletted 8-bit picture is kept beside the 32-bit one made from it.
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(picture.m_hOriginalDib)->biBitCount, 8);
    EXPECT_EQ(picture.m_strFormatName, CString(L"GIF89a"));
    EXPECT_EQ(picture.m_frameBitmaps.GetSize(), 0);
}

TEST(PictureGif, ErrorsAreReportedWithTheirCodeAndLeaveNoPixels)
{
    TestApp app;
    CMessageBoxAnswers boxes;
    CPicture picture;
    // The header and screen descriptor take 13 bytes, so 16 leaves 3 of the colour table's 12: the
    // file ends inside the table.
    const std::string cut = Screen(4, 1, Table(2, Four)).substr(0, 16);
    EXPECT_FALSE(LoadBytes(picture, cut, 2, 0, L"cut.gif"));
    EXPECT_FALSE(picture.m_hDib || picture.m_pBits || picture.m_hBitmap);
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].text, CString(L"エラーコード:106\n展開中にエラーが発生しました"));
    EXPECT_EQ(boxes.GetShown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

    // A file that does not open gives the system's text, then the code.
    CPicture missing;
    EXPECT_FALSE(missing.LoadGif(L"Z:\\no such folder\\none.gif"));
    // One box from the cut file and two from this one, the system's text and then the code.
    ASSERT_EQ(boxes.GetCount(), 3u);
    EXPECT_EQ(boxes.GetShown()[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(boxes.GetShown()[2].text, CString(L"エラーコード:103\n展開中にエラーが発生しました"));

    // The same file read from disk and from memory decode alike.
    const std::string still = Still();
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "pavix-gif-still.gif";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(still.data(), 1, still.size(), f);
        // Closed before the load below, so that the whole content is on disk when it is read.
        std::fclose(f);
    }
    CPicture disk, memory;
    ASSERT_TRUE(disk.Load(nullptr, Wide(path).c_str(), nullptr, 0, 2, 236, 1, 1, 0));
    ASSERT_TRUE(LoadBytes(memory, still, 2, 0, L"still.gif"));
    EXPECT_EQ(Frames(disk), Frames(memory));
    std::remove(path.c_str());
    // Still three: neither of the two good loads showed a message.
    EXPECT_EQ(boxes.GetCount(), 3u);
}

}  // namespace
