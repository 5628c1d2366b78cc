// The own readers of MAG, TIFF, PNM, SUN raster and X window dumps through the load driver:
// files by path and held in memory, the driver's codes, the decode switches and a cancel.
#include "MagTestEncoder.h"
#include "PictureTestSupport.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace picturetest;

namespace {

// Turns a fixture name into a Windows path on drive Z: with backslashes, so /data/rgb.ras becomes
// Z:\data\rgb.ras.
std::wstring ReaderWindowsFixture(const std::string& name)
{
    std::wstring path = L"Z:" + Wide(KELTO_READER_FIXTURES "/" + name);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Binary mode keeps line-end bytes and 0x1A as they are. A file that can't be opened gives an
// empty string, which the size checks on the .rgb files catch.
std::string ReaderFixtureBytes(const std::string& name)
{
    std::ifstream in(ReaderWindowsFixture(name).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The own readers alone: no codec library loads, so TIFF takes the own reader.
PictureSupport OwnReadersOnly()
{
    // Starts from the built-in support and replaces one function, so whichever codec is asked for
    // is reported as not loading.
    PictureSupport support = BuiltInPictureSupport();
    support.codecLoads = [](PictureCodec) -> BOOL { return FALSE; };
    return support;
}

// Fixes the other arguments of Load, so the tests that use it differ in the path alone.
BOOL LoadReaderPath(CPicture& picture, const std::wstring& path)
{
    return picture.Load(nullptr, path.c_str(), nullptr, 0, 4, 256, 1, 1, 0);
}

// The file name also leads to the expected pixels, stored beside it with .rgb added.
struct ReaderLoadCase {
    const char* file;
    const wchar_t* formatName;
};

class PictureReaderLoads : public ::testing::TestWithParam<ReaderLoadCase> {};

// An .rgb file holds the width and the height as 4-byte integers, then three bytes per pixel. A 37
// x 11 picture takes 8 + 37 * 11 * 3 = 1229 bytes.
TEST_P(PictureReaderLoads, ByPathAndFromMemoryShowTheSource)
{
    const ReaderLoadCase& c = GetParam();
    TestApp app;
    ScreenDepth screen(32);
    Support support(OwnReadersOnly());
    const std::string expected = ReaderFixtureBytes(std::string(c.file) + ".rgb");
    // Both sizes are read from the first 8 bytes, so a missing or cut file must stop the test
    // here.
    ASSERT_GT(expected.size(), 8u) << c.file;
    int width = 0, height = 0;
    std::memcpy(&width, expected.data(), 4);
    std::memcpy(&height, expected.data() + 4, 4);
    // Both ways are held to the same name, size and pixels, each with a fresh picture so that
    // nothing is left over from the first load.
    for (const bool inMemory : {false, true}) {
        CPicture picture;
        const std::wstring path = ReaderWindowsFixture(c.file);
        const BOOL loaded = inMemory ? LoadBytes(picture, ReaderFixtureBytes(c.file), 4, 0, path.c_str())
                                     : LoadReaderPath(picture, path);
        ASSERT_TRUE(loaded) << c.file << (inMemory ? " in memory" : " by path");
        EXPECT_EQ(CString(c.formatName), picture.m_strFormatName);
        EXPECT_EQ(picture.m_nWidth, width);
        EXPECT_EQ(picture.m_nHeight, height);
        // Asserted, because the pixels are read back from this bitmap.
        ASSERT_TRUE(picture.m_hBitmap);
        EXPECT_EQ(DisplayPixels(picture.m_hBitmap, width, height), expected.substr(8)) << c.file;
    }
}

// The name tells the variant for PNM and XWD, as in P6 against P2, while both SUN files and both
// TIFF files share one name.
INSTANTIATE_TEST_SUITE_P(Files, PictureReaderLoads,
                         ::testing::Values(ReaderLoadCase{"rgb.ppm", L"PPM - P6(raw pixmap)"},
                                           ReaderLoadCase{"grey-plain.pgm", L"PGM - P2(ascii greymap)"},
                                           ReaderLoadCase{"mono-plain.pbm", L"PBM - P1(ascii bitmap)"},
                                           ReaderLoadCase{"rgb.ras", L"SUN Rasterfile"},
                                           ReaderLoadCase{"pal-rle.ras", L"SUN Rasterfile"},
                                           ReaderLoadCase{"rgb-pnm.xwd", L"XWD( DirectColor )"},
                                           ReaderLoadCase{"pal-im.xwd", L"XWD( PseudoColor )"},
                                           ReaderLoadCase{"rgb-le.tif", L"TIFF(Tag Image File Format)"},
                                           ReaderLoadCase{"pal-be.tif", L"TIFF(Tag Image File Format)"}));

TEST(PictureReaders, MagByPathAndItsCodes)
{
    TestApp app;
    ScreenDepth screen(32);
    ktest::TempFolder folder(L"readers-mag");
    magtest::MagSource source = magtest::PatternedMag(true, 10, 15);
    const readertest::Bytes bytes = magtest::EncodeMag(source);
    const std::wstring good = folder / L"good.mag";
    ASSERT_TRUE(ktest::WriteBytes(good, std::string(bytes.begin(), bytes.end())));
    CPicture picture;
    ASSERT_TRUE(LoadReaderPath(picture, good));
    EXPECT_EQ(picture.m_strFormatName, L"MAG");
    EXPECT_EQ(picture.m_nWidth, 16);
    EXPECT_EQ(picture.m_nHeight, 10);
    EXPECT_TRUE(picture.m_hBitmap);

    // Not a MAG file: code 105 ends the load; one cut short gives another code.
    const std::wstring other = folder / L"other.mag";
    ASSERT_TRUE(ktest::WriteBytes(other, std::string(200, 'x')));
    CPicture refused;
    EXPECT_FALSE(LoadReaderPath(refused, other));
    // The code tells the cause: 105 stands for data that isn't MAG, so it must differ from what a
    // damaged MAG file gives.
    EXPECT_EQ(refused.m_nCancelCode, 105);
    EXPECT_FALSE(refused.m_hDib);
    const std::wstring cut = folder / L"cut.mag";
    // Only the last three bytes are missing, so the start still identifies the file as MAG and the
    // failure comes later.
    ASSERT_TRUE(ktest::WriteBytes(cut, std::string(bytes.begin(), bytes.end() - 3)));
    CPicture shortFile;
    EXPECT_FALSE(LoadReaderPath(shortFile, cut));
    // Only the difference from 105 is fixed here, not the code itself.
    EXPECT_NE(shortFile.m_nCancelCode, 105);
    EXPECT_FALSE(shortFile.m_hDib);
}

TEST(PictureReaders, LzwTiffIsLeftToTheOtherReaders)
{
    TestApp app;
    Support support(OwnReadersOnly());
    CPicture picture;
    // With no codec available nothing else can take over the compressed file, so the whole load
    // fails and the own reader's code stays visible.
    EXPECT_FALSE(LoadReaderPath(picture, ReaderWindowsFixture("rgb-lzw.tif")));
    EXPECT_EQ(picture.m_nCancelCode, 2);
    EXPECT_FALSE(picture.m_hDib);
}

TEST(PictureReaders, DecodeSwitchesTurnFormatsOff)
{
    TestApp app;
    Support support(OwnReadersOnly());
    const struct {
        const char* file;
        const wchar_t* name;
    } kSwitches[] = {{"rgb-pnm.xwd", L"Decode XWD"}, {"rgb.ras", L"Decode RAS"}, {"grey.pgm", L"Decode PNM"},
                     {"rgb-le.tif", L"Decode TIFF"}};
    for (const auto& s : kSwitches) {
        // Written before the picture is made, so the load that follows meets the changed setting.
        app.app().WriteProfileInt(L"Graphics", s.name, 0);
        CPicture off;
        EXPECT_FALSE(LoadReaderPath(off, ReaderWindowsFixture(s.file))) << s.file;
        // The same file must load once the switch is back on, which shows that the switch caused
        // the refusal. It also leaves the setting on for the next row.
        app.app().WriteProfileInt(L"Graphics", s.name, 1);
        CPicture on;
        EXPECT_TRUE(LoadReaderPath(on, ReaderWindowsFixture(s.file))) << s.file;
    }
}

TEST(PictureReaders, EscDuringARowReaderLeavesNoPictureAndNoProgress)
{
    TestApp app;
    for (const char* file : {"rgb-plain.ppm", "rgb-pnm.xwd"}) {
        CPicture picture;
        // With progress on, the checks below also prove that the progress window and its pointer
        // are gone after the cancel.
        picture.m_bShowProgress = 1;
        // The key waits in the thread's queue; the pump after the first row takes it.
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_FALSE(LoadReaderPath(picture, ReaderWindowsFixture(file))) << file;
        EXPECT_FALSE(picture.m_hDib);
        EXPECT_FALSE(picture.m_pProgress);
        // The same code that Esc gives in the median cut, which tells a cancel from a format
        // error.
        EXPECT_EQ(picture.m_nCancelCode, 1);
        EXPECT_FALSE(ktest::FindTopWindow(ktest::DialogOfThisThread())) << file;
        // A new load of the same file succeeds, so the cancel leaves nothing behind that stops the
        // next one.
        CPicture again;
        EXPECT_TRUE(LoadReaderPath(again, ReaderWindowsFixture(file)));
    }
}

TEST(PictureReaders, ExtractionHandsOverTheDisplayBitmap)
{
    TestApp app;
    ScreenDepth screen(32);
    Support support(OwnReadersOnly());
    for (const char* file : {"rgb-pnm.xwd", "pal-rle.ras", "grey15.pgm", "pal-le.tif"}) {
        const std::string expected = ReaderFixtureBytes(std::string(file) + ".rgb");
        ASSERT_GT(expected.size(), 8u);
        CPicture picture;
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        SIZE size{};
        ASSERT_TRUE(picture.ExtractToDib(ReaderWindowsFixture(file).c_str(), &bitmap, &palette, &size, 0)) << file;
        ASSERT_TRUE(bitmap);
        // The picture has given the bitmap up, so the caller owns it and deletes it below.
        EXPECT_FALSE(picture.m_hBitmap);
        EXPECT_EQ(size.cx, 37);
        EXPECT_EQ(size.cy, 11);
        EXPECT_EQ(DisplayPixels(bitmap, size.cx, size.cy), expected.substr(8)) << file;
        ::DeleteObject(bitmap);
        // A palette is optional: the handle may stay null, but when there is one it is the
        // caller's to delete too.
        if (palette)
            ::DeleteObject(palette);
    }
    // Not a MAG file, and no bitmap asked for.
    ktest::TempFolder folder(L"readers-extract");
    ASSERT_TRUE(ktest::WriteBytes(folder / L"x.mag", std::string(300, 'x')));
    CPicture none;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    EXPECT_FALSE(none.ExtractToDib((folder / L"x.mag").c_str(), &bitmap, &palette, &size, 0));
    // A failed extraction leaves the output null, so there is nothing to delete.
    EXPECT_FALSE(bitmap);
    CPicture noOut;
    // The file itself is readable, as the load tests show; the missing outputs are the reason for
    // the refusal.
    EXPECT_FALSE(noOut.ExtractToDib(ReaderWindowsFixture("rgb.ras").c_str(), nullptr, nullptr, nullptr, 0));
}

}  // namespace
