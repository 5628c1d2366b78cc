// The camera, icon, Photo CD and X picture readers through the load driver: the names,
// sizes and display sizes they set, the icon's mask, the Photo CD settings, files held in
// memory, and no temporary file left behind on any way out.
#include "CodecTestSupport.h"
#include "MoreReadersTestSupport.h"
#include "PictureTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace picturetest;
using moretest::Bytes;

namespace {

std::wstring MoreWindowsFixture(const std::string& name)
{
    return Wide(moretest::MoreFixturePath(name));
}

// The whole fixture as a string for LoadBytes. Built from the two iterators, it keeps zero bytes
// inside the file, where a C string would end at the first one.
std::string MoreFixtureString(const std::string& name)
{
    const Bytes b = moretest::MoreFixture(name);
    return std::string(b.begin(), b.end());
}

// The load by path that the tests here share, so they differ only in the file and in what they
// have set on the picture beforehand. The result is that of Load itself.
BOOL LoadMorePath(CPicture& picture, const std::wstring& path)
{
    return picture.Load(nullptr, path.c_str(), nullptr, 0, 4, 256, 1, 1, 0);
}

// The camera readers' temporary files in the temporary folder.
int CameraTempFiles()
{
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // Both patterns add to one count. A pattern without a match gives no search handle, so it is
    // skipped before the loop, which counts the entry already found and only then asks for the
    // next.
    int count = 0;
    for (const wchar_t* pattern : {L"PXW*.tmp", L"PXD*.tmp"}) {
        WIN32_FIND_DATAW data;
        HANDLE find = ::FindFirstFileW((std::wstring(folder) + pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do
            ++count;
        while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    return count;
}

// Each file is loaded by path and again from memory, and both ways must give the same name, size
// and mask. The second half then compares one mask bit by bit with a reference picture.
TEST(PictureMoreReaders, IconsAndCursorsShowTheChosenImageWithItsMask)
{
    TestApp app;
    ScreenDepth screen(32);
    CodecLocation codecs;
    // One width serves for both directions because the chosen images are square. The mask column
    // says whether the record must hold a mask bitmap at all: both outcomes occur under the same
    // format name, "Windows Icon".
    const struct {
        const char* file;
        const wchar_t* name;
        int width;
        bool mask;
    } cases[] = {{"depths.ico", L"Windows Icon", 32, false},
                 {"widths.ico", L"Windows Icon", 48, true},
                 {"pointer.cur", L"Windows Cursor", 32, true},
                 {"png.ico", L"Windows Icon (Vista PNG Format)", 256, false}};
    for (const auto& c : cases) {
        for (const bool inMemory : {false, true}) {
            CPicture picture;
            const std::wstring path = MoreWindowsFixture(c.file);
            ASSERT_TRUE(inMemory ? LoadBytes(picture, MoreFixtureString(c.file), 4, 0, path.c_str())
                                 : LoadMorePath(picture, path))
                << c.file;
            EXPECT_EQ(CString(c.name), picture.m_strFormatName);
            EXPECT_EQ(picture.m_nWidth, c.width);
            EXPECT_EQ(picture.m_nHeight, c.width);
            EXPECT_EQ(picture.m_bIcon, 1);
            EXPECT_EQ(picture.m_hMaskBitmap != nullptr, c.mask) << c.file;
            EXPECT_TRUE(picture.m_hBitmap);
        }
    }
    // The mask: a set bit where python3-pil reads an opaque pixel.
    const Bytes expected = moretest::MoreFixture("widths.ico.rgba");
    // The reference is a 12-byte head followed by four bytes a pixel, opacity last. The check
    // keeps the indexing below from starting on an empty or missing fixture.
    ASSERT_GT(expected.size(), 12u);
    CPicture picture;
    ASSERT_TRUE(LoadMorePath(picture, MoreWindowsFixture("widths.ico")));
    BITMAP bm{};
    ASSERT_TRUE(::GetObjectW(picture.m_hMaskBitmap, sizeof bm, &bm));
    // GetBitmapBits hands out whole rows of bmWidthBytes, so the buffer and the index below use
    // that stride and not the width divided by eight.
    std::vector<BYTE> bits(size_t(bm.bmWidthBytes) * bm.bmHeight);
    ASSERT_EQ(::GetBitmapBits(picture.m_hMaskBitmap, LONG(bits.size()), bits.data()), LONG(bits.size()));
    // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 10 / 8 = 1 and the
    // shift 7 - 2 = 5; the opacity it is compared with is at 12 + (y * 48 + 10) * 4 + 3.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ((bits[y * bm.bmWidthBytes + x / 8] >> (7 - x % 8) & 1) != 0,
                      expected[12 + (y * 48 + x) * 4 + 3] != 0)
                << x << "," << y;
}

// With the first byte changed the data no longer has an icon's head, whose reserved word is zero.
// The load must fail and leave neither a DIB nor the icon flag in the record, although the rest of
// the file is a good icon.
TEST(PictureMoreReaders, AnIconWithReservedOneGoesToTheBitmapReader)
{
    TestApp app;
    std::string bytes = MoreFixtureString("depths.ico");
    ASSERT_FALSE(bytes.empty());
    bytes[0] = 1;
    CPicture picture;
    EXPECT_FALSE(LoadBytes(picture, bytes, 4, 0, L"broken.ico"));
    EXPECT_FALSE(picture.m_hDib);
    EXPECT_EQ(picture.m_bIcon, 0);
}

// The camera files are built here from JPEG and header blocks, written to a folder of their own,
// and loaded both ways. The temporary files are counted before the first load and after the last,
// refused files included.
TEST(PictureMoreReaders, CameraFilesGetTheirDisplaySizeAndLeaveNoTemporaryFile)
{
    TestApp app;
    ScreenDepth screen(32);
    CodecLocation codecs;
    const Bytes jpeg = moretest::MoreFixture("cam.jpg"), type3 = moretest::MoreFixture("cam-type3.bin"),
                j6iJpeg = moretest::MoreFixture("j6i.jpg");
    ASSERT_FALSE(jpeg.empty());
    ktest::TempFolder folder(L"more-readers-camera");
    // Taken before any load, so files already lying in the temporary folder do not fail the test;
    // only a difference does.
    const int before = CameraTempFiles();
    // The display height makes the shown picture 4:3 while the stored height stays as decoded: 480
    // * 3 / 4 = 360 for a stored height of 240, and 768 * 3 / 4 = 576 for 480. The second file has
    // no JPEG block of its own and must still give the same sizes.
    const struct {
        const wchar_t* file;
        Bytes bytes;
        const wchar_t* name;
        int width, height, displayHeight;
    } cases[] = {
        {L"a.cam", moretest::CamFile({{3, type3}, {4, jpeg}}), L"Casio QV Series.", 480, 240, 360},
        {L"b.cam", moretest::CamFile({{3, type3}}), L"Casio QV Series.", 480, 240, 360},
        {L"c.j6i", moretest::J6iFile(j6iJpeg, "dscim", "video1"), L"RICOH DC-1/2", 768, 480, 576},
    };
    for (const auto& c : cases) {
        const std::wstring path = folder / c.file;
        ASSERT_TRUE(ktest::WriteBytes(path, std::string(c.bytes.begin(), c.bytes.end())));
        for (const bool inMemory : {false, true}) {
            CPicture picture;
            ASSERT_TRUE(inMemory ? LoadBytes(picture, std::string(c.bytes.begin(), c.bytes.end()), 4, 0, path.c_str())
                                 : LoadMorePath(picture, path))
                << c.file;
            EXPECT_EQ(CString(c.name), picture.m_strFormatName);
            EXPECT_EQ(picture.m_nWidth, c.width);
            EXPECT_EQ(picture.m_nHeight, c.height);
            EXPECT_EQ(picture.m_nDisplayWidth, c.width);
            EXPECT_EQ(picture.m_nDisplayHeight, c.displayHeight);
            // The block is back in the record after the decode.
            EXPECT_EQ(picture.m_hFileBlock != nullptr, inMemory);
        }
    }
    // The J6I picture's four columns at each edge are white.
    CPicture j6i;
    ASSERT_TRUE(LoadMorePath(j6i, folder / L"c.j6i"));
    // The pixels come as three bytes each, row after row, 768 to a row. Column 3 of row 100
    // therefore starts at (100 * 768 + 3) * 3 = 230409. Column 4, checked last, shows that the
    // white edge ends there.
    const std::string shown = DisplayPixels(j6i.m_hBitmap, 768, 480);
    for (const int x : {0, 3, 764, 767})
        EXPECT_EQ(shown.substr(size_t(100 * 768 + x) * 3, 3), std::string(3, '\xFF')) << x;
    EXPECT_NE(shown.substr(size_t(100 * 768 + 4) * 3, 3), std::string(3, '\xFF'));

    // Refused files: a block past the end, a prefix without its mark.
    Bytes pastEnd = moretest::CamFile({{4, jpeg}});
    readertest::PutBe32(pastEnd, 8, 0x7FFFFFFF);
    // Each refused file goes in from memory and must leave no DIB. They are inside the span of the
    // count below, so a temporary file left on a failed load shows up as well.
    for (const Bytes& bad : {pastEnd, moretest::CamFile({{4, jpeg}}, "CAMfQVTx")}) {
        CPicture picture;
        EXPECT_FALSE(LoadBytes(picture, std::string(bad.begin(), bad.end()), 4, 0, L"bad.cam"));
        EXPECT_FALSE(picture.m_hDib);
    }
    EXPECT_EQ(CameraTempFiles(), before);
}

// The reader takes its two settings from the profile at each load, so they are written before
// every case. The same pack is used throughout, with one byte changed for the turned copy.
TEST(PictureMoreReaders, PhotoCdFollowsImageSizeAndAutoRotate)
{
    TestApp app;
    ScreenDepth screen(32);
    const std::string pack = MoreFixtureString("base.pcd");
    ASSERT_FALSE(pack.empty());
    std::string turned = pack;
    // This byte alone makes the pack a turned one; the image data stays the same, which lets the
    // end of the test compare the two pictures pixel for pixel.
    turned[3586] = 1;
    // Sizes 0, 1 and 2 give 192x128, 384x256 and 768x512, and the out-of-range 9 gives the same as
    // 2. Width and height change places only when the pack is turned and the switch is on, so {1,
    // 1, true} expects 256x384 and {2, 0, true} stays 768x512.
    const struct {
        int imageSize, autoRotate;
        bool turnedPack;
        int width, height;
    } cases[] = {{0, 1, false, 192, 128}, {2, 1, false, 768, 512}, {2, 1, true, 512, 768}, {2, 0, true, 768, 512},
                 {1, 1, true, 256, 384}, {9, 1, false, 768, 512}};
    for (const auto& c : cases) {
        app.app().WriteProfileInt(L"PCD", L"Image Size", c.imageSize);
        app.app().WriteProfileInt(L"PCD", L"Auto Rotate", c.autoRotate);
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, c.turnedPack ? turned : pack, 4, 0, L"x.pcd")) << c.imageSize;
        EXPECT_EQ(picture.m_strFormatName, L"Photo CD");
        EXPECT_EQ(picture.m_nWidth, c.width) << c.imageSize << " " << c.autoRotate;
        EXPECT_EQ(picture.m_nHeight, c.height);
        EXPECT_EQ(HeaderOf(picture)->biWidth, c.width);
    }
    // Turned counter-clockwise, the pack's top-left corner is at the bottom left.
    app.app().WriteProfileInt(L"PCD", L"Image Size", 0);
    // Auto Rotate is still 1 from the last case of the table, so the turned pack does come out on
    // its side here.
    CPicture upright, side;
    ASSERT_TRUE(LoadBytes(upright, pack, 4, 0, L"x.pcd"));
    ASSERT_TRUE(LoadBytes(side, turned, 4, 0, L"x.pcd"));
    const std::string a = DisplayPixels(upright.m_hBitmap, 192, 128), b = DisplayPixels(side.m_hBitmap, 128, 192);
    // A point (x, y) of the upright picture lands at column y, row 191 - x. Here (150, 5) goes to
    // column 5, row 41, in rows of 128 pixels.
    EXPECT_EQ(a.substr((5 * 192 + 150) * 3, 3), b.substr(((191 - 150) * 128 + 5) * 3, 3));
    std::string overview = pack;
    // The length 8 is given so that the closing zero belongs to the string; without it the
    // replacement would be seven bytes and shift the rest of the pack by one.
    overview.replace(0, 8, std::string("PCD_OPA\0", 8));
    CPicture refused;
    EXPECT_FALSE(LoadBytes(refused, overview, 4, 0, L"x.pcd"));
}

// The reference files hold width and height as two 4-byte integers and then the RGB bytes, so the
// expected pixels start at byte 8. The last part takes a pixmap through ExtractToDib instead of a
// load.
TEST(PictureMoreReaders, XBitmapsAndPixmapsByPathAndFromMemory)
{
    TestApp app;
    ScreenDepth screen(32);
    for (const char* file : {"mono-pbm.xbm", "pal-pnm.xpm", "wide-im.xpm"}) {
        const Bytes expected = moretest::MoreFixture(std::string(file) + ".rgb");
        ASSERT_GT(expected.size(), 8u) << file;
        int width = 0, height = 0;
        std::memcpy(&width, expected.data(), 4);
        std::memcpy(&height, expected.data() + 4, 4);
        for (const bool inMemory : {false, true}) {
            CPicture picture;
            const std::wstring path = MoreWindowsFixture(file);
            ASSERT_TRUE(inMemory ? LoadBytes(picture, MoreFixtureString(file), 4, 0, path.c_str())
                                 : LoadMorePath(picture, path))
                << file;
            EXPECT_EQ(picture.m_nWidth, width);
            EXPECT_EQ(DisplayPixels(picture.m_hBitmap, width, height), std::string(expected.begin() + 8, expected.end()))
                << file;
        }
    }
    CPicture extracted;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    ASSERT_TRUE(extracted.ExtractToDib(MoreWindowsFixture("pal-im.xpm").c_str(), &bitmap, &palette, &size, 0));
    EXPECT_EQ(size.cx, 37);
    ::DeleteObject(bitmap);
    // The bitmap and the palette are the caller's to delete, and a picture may come without a
    // palette.
    if (palette)
        ::DeleteObject(palette);
}

// A key posted before the load must stop it halfway: no DIB, no progress window left, and the
// cancel code set. Progress is switched on for the first picture.
TEST(PictureMoreReaders, EscWhileAPixmapLoadsLeavesNoPictureAndNoProgress)
{
    TestApp app;
    CPicture picture;
    picture.m_bShowProgress = 1;
    // The key waits in the thread's queue; the pump after the first colour line takes it.
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(LoadMorePath(picture, MoreWindowsFixture("wide-pnm.xpm")));
    EXPECT_FALSE(picture.m_hDib);
    EXPECT_FALSE(picture.m_pProgress);
    EXPECT_EQ(picture.m_nCancelCode, 1);
    // The same file loads into a fresh record, which shows that the refusal came from the key and
    // not from the fixture.
    CPicture again;
    EXPECT_TRUE(LoadMorePath(again, MoreWindowsFixture("wide-pnm.xpm")));
}

}  // namespace
