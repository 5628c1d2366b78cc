// Pictures through the codec libraries and the Susie plug-ins: the stand-ins decoding the
// peers' files, how the libraries and plug-ins are found and what they may not be.
#include "CodecPlugin.h"
#include "CodecTestSupport.h"
#include "PavixApp.h"
#include "PavixExports.h"
#include "PictureTestSupport.h"
#include "SusiePlugins.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace picturetest;
using namespace viewertest;

namespace {

// Turns an absolute Unix path into one that Windows calls accept: "/a/b.png" becomes "Z:\a\b.png".
// The result is right only where drive Z: stands for the Unix root, and a relative path would end
// up relative to the current folder of that drive.
std::wstring CodecWindowsPath(const std::string& unix)
{
    std::wstring path = L"Z:" + Wide(unix);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring CodecFixture(const std::string& name)
{
    // The folder macro has to be a string literal: it merges with "/" before the name is appended.
    return CodecWindowsPath(KELTO_CODEC_FIXTURES "/" + name);
}

std::string CodecFixtureBytes(const std::string& name)
{
    // Binary mode keeps line ends and a 0x1A byte as they are. A file that cannot be opened gives
    // an empty string rather than an error, so the caller's comparison has to catch it.
    std::ifstream in(CodecFixture(name).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reference picture a fixture is compared with. It stays 0 by 0 without pixels when its file
// is missing or too short, so a comparison with a picture that has pixels fails.
struct CodecExpected {
    int width = 0, height = 0;
    std::vector<BYTE> rgba;
};

// Reads the reference beside the fixture: "rgb.png" has its pixels in "rgb.png.rgba". The layout
// is a 4-byte width and a 4-byte height in the machine's own byte order, then red, green, blue and
// alpha for each pixel.
CodecExpected CodecExpectedPixels(const std::string& name)
{
    const std::string s = CodecFixtureBytes(name + ".rgba");
    CodecExpected e;
    // Without this check the two copies below would read past the end of a missing or cut file.
    if (s.size() < 8)
        return e;
    std::memcpy(&e.width, s.data(), 4);
    std::memcpy(&e.height, s.data() + 4, 4);
    e.rgba.assign(s.begin() + 8, s.end());
    return e;
}

// The record's pixels as red, green, blue, alpha from the top row (alpha 255 below 32 bits).
std::vector<BYTE> CodecPicturePixels(const CPicture& picture)
{
    const BITMAPINFOHEADER* h = HeaderOf(picture);
    std::vector<BYTE> out;
    // A record that was never filled gives an empty vector, which CodecLargestDifference reports
    // as 256 against real pixels.
    if (!h || !picture.m_pBits)
        return out;
    const int width = h->biWidth, rows = std::abs(h->biHeight), bits = h->biBitCount;
    // Rows of a device-independent bitmap are padded to four bytes. At 13 pixels of 24 bits, 312
    // bits plus 31, divided by 32, is 10, so a row takes 40 bytes of which 39 hold pixels.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The colour table starts right after the header, whose length comes from biSize so that
    // longer header versions work too. It is read for 8-bit pictures alone.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
    for (int y = 0; y < rows; ++y) {
        // A positive height means the rows are stored from the bottom up. Of 120 such rows, the
        // top one (y = 0) is stored row 119; with a negative height it is row 0.
        const BYTE* row = picture.m_pBits + stride * (h->biHeight > 0 ? rows - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                const RGBQUAD& c = table[row[x]];
                out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, 255});
            } else {
                // Depths other than 8 are taken as whole bytes per pixel: 3 at 24 bits, 4 at 32. A
                // 1-bit or 4-bit record would be read wrongly here.
                const BYTE* p = row + static_cast<size_t>(x) * (bits / 8);
                // The bitmap stores blue first, so the order is turned round to match the
                // reference files.
                out.insert(out.end(), {p[2], p[1], p[0], bits == 32 ? p[3] : BYTE{255}});
            }
        }
    }
    return out;
}

// The peer's straight pixels as the display's alpha blend takes them: premultiplied.
std::vector<BYTE> CodecPremultiplied(const std::vector<BYTE>& rgba)
{
    std::vector<BYTE> out(rgba);
    // Each colour is multiplied by its alpha and divided by 255; the alpha byte stays as it was
    // copied. Colour 200 at alpha 128 gives (25600 + 127) / 255 = 100, colour 100 gives 50 and
    // colour 50 gives 25.
    for (size_t i = 0; i + 3 < out.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out[i + c] = static_cast<BYTE>((rgba[i + c] * rgba[i + 3] + 127) / 255);
    return out;
}

// The display bitmap's pixels as red, green, blue, alpha from the top row.
std::vector<BYTE> CodecShownPixels(const CPicture& picture)
{
    // The negative height asks for rows from the top. At 32 bits no row needs padding and no
    // colour table is written, so the plain header is enough where the call wants a BITMAPINFO.
    BITMAPINFOHEADER info{sizeof info, picture.m_nWidth, -picture.m_nHeight, 1, 32, BI_RGB};
    std::vector<BYTE> bgra(static_cast<size_t>(picture.m_nWidth) * picture.m_nHeight * 4), out;
    HDC dc = ::GetDC(nullptr);
    // GetDIBits returns the number of rows it copied, and 0 when it fails, for instance because
    // there is no bitmap.
    const int rows = ::GetDIBits(dc, picture.m_hBitmap, 0, picture.m_nHeight, bgra.data(),
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    // A failed or partial copy gives an empty vector instead of a half-filled one, so the caller's
    // size check fails.
    if (rows != picture.m_nHeight)
        return out;
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
        out.insert(out.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
    return out;
}

int CodecLargestDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    // 256 is more than two bytes can differ by, so pictures of unequal size fail whatever the
    // tolerance. Two empty vectors, however, count as equal with a difference of 0.
    if (a.size() != b.size())
        return 256;
    int most = 0;
    // The bytes widen to int before the subtraction, so 3 - 5 is -2 and not 254.
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Counts the files named PXD*.tmp in the user's temporary folder. Other processes share that
// folder, so the tests compare the count before and after a load instead of expecting zero.
int CodecTempFileCount()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((std::wstring(folder) + L"PXD*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    // The first match came with FindFirstFileW, so it is counted before the next one is asked for.
    do
        ++count;
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// Loads a picture from disk by its path. The tests that already hold the bytes go through
// LoadBytes instead.
BOOL CodecLoadFile(CPicture& picture, const std::wstring& path)
{
    return picture.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0);
}

TEST(PictureCodec, PngJpegAndTiffShowThePixelsThePeersRead)
{
    TestApp app;
    CodecLocation location;
    const struct {
        const char* name;
        const char* format;
        int bits;  // what the library hands over
        // The largest difference allowed in one channel of one pixel; 0 demands equal bytes.
        int tolerance;
    } cases[] = {
        {"grey.png", "PNG", 8, 0},
        {"grey16.png", "PNG", 8, 0},
        {"mono.png", "PNG", 8, 0},
        {"palette.png", "PNG", 8, 0},
        {"rgb.png", "PNG", 24, 0},
        {"grey-alpha.png", "PNG", 32, 1},
        {"rgba.png", "PNG", 32, 1},
        {"palette-trns.png", "PNG", 32, 1},
        {"palette-alpha.png", "PNG", 32, 1},
        {"rgb-trns.png", "PNG", 32, 1},
        // Within a few levels of djpeg: the decoders may round their inverse transforms apart.
        {"baseline.jpg", "JPEG", 24, 4},
        {"progressive.jpg", "JPEG", 24, 4},
        {"none-be.tif", "TIFF", 24, 0},
        {"none-le.tif", "TIFF", 24, 0},
        {"lzw-be.tif", "TIFF", 24, 0},
        {"lzw-le.tif", "TIFF", 24, 0},
        {"packbits-be.tif", "TIFF", 24, 0},
        {"packbits-le.tif", "TIFF", 24, 0},
    };
    for (const auto& c : cases) {
        CPicture picture;
        // The assertion ends the whole test at the first file that does not load, since the checks
        // below use the header without testing it for null.
        ASSERT_TRUE(CodecLoadFile(picture, CodecFixture(c.name))) << c.name;
        const CodecExpected e = CodecExpectedPixels(c.name);
        EXPECT_EQ(picture.m_nWidth, e.width) << c.name;
        EXPECT_EQ(picture.m_nHeight, e.height) << c.name;
        EXPECT_EQ(HeaderOf(picture)->biBitCount, c.bits) << c.name;
        EXPECT_STREQ(picture.m_strFormatName, Wide(c.format).c_str()) << c.name;
        EXPECT_TRUE(picture.m_hBitmap) << c.name;
        // Covers the size of the pixel data as well: a differing byte count yields 256, above each
        // tolerance in the table.
        EXPECT_LE(CodecLargestDifference(CodecPicturePixels(picture), e.rgba), c.tolerance) << c.name;
    }
}

TEST(PictureCodec, AlphaPicturesKeepStraightColoursAndArePremultipliedForTheDisplayOnly)
{
    TestApp app;
    CodecLocation location;
    CPicture picture;
    // The first three pixels of this fixture share the colour 200, 100, 50 and differ in alpha
    // alone: 128, 255 and 0. That shows what each alpha does to the same colour.
    ASSERT_TRUE(CodecLoadFile(picture, CodecFixture("rgba.png")));
    const std::vector<BYTE> px = CodecPicturePixels(picture);
    // Twelve bytes are three pixels of four; with fewer, the iterators below would run past the
    // end.
    ASSERT_GE(px.size(), 12u);
    EXPECT_EQ(std::vector<BYTE>(px.begin(), px.begin() + 4), (std::vector<BYTE>{200, 100, 50, 128}));
    EXPECT_EQ(std::vector<BYTE>(px.begin() + 4, px.begin() + 8), (std::vector<BYTE>{200, 100, 50, 255}));
    EXPECT_EQ(std::vector<BYTE>(px.begin() + 8, px.begin() + 12), (std::vector<BYTE>{200, 100, 50, 0}));
    EXPECT_TRUE(picture.m_bAlpha);
    const std::vector<BYTE> shown = CodecShownPixels(picture);
    ASSERT_GE(shown.size(), 12u);
    // At alpha 128 the colours are about halved: 200 * 128 / 255 is 100, and the other two come to
    // 50 and 25.
    EXPECT_EQ(std::vector<BYTE>(shown.begin(), shown.begin() + 4), (std::vector<BYTE>{100, 50, 25, 128}));
    // At alpha 0 premultiplying wipes the colour out, while the record above still holds 200, 100,
    // 50.
    EXPECT_EQ(std::vector<BYTE>(shown.begin() + 8, shown.begin() + 12), (std::vector<BYTE>{0, 0, 0, 0}));
    // The whole picture is compared too. One level is allowed because the display code may round
    // its division another way than CodecPremultiplied does.
    EXPECT_LE(CodecLargestDifference(shown, CodecPremultiplied(CodecExpectedPixels("rgba.png").rgba)), 1);

    // The same file named as a JPEG 2000 picture goes to that library, which is not there.
    EXPECT_FALSE(Jpeg2000CodecPlugin().Load());
    CPicture jp2;
    EXPECT_EQ(jp2.DetectFormat(CodecFixture("rgba.png").c_str(), nullptr, 0, TRUE), 15);
}

TEST(PictureCodec, APictureInMemoryLeavesNoTemporaryFileAlsoWhenItFails)
{
    TestApp app;
    CodecLocation location;
    // Taken before the first load, as the number each later count must return to.
    const int before = CodecTempFileCount();
    {
        // The block destroys the picture before the files are counted, so a file kept until the
        // record goes away would not be mistaken for a leftover.
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, CodecFixtureBytes("rgb.png"), 2, 0, L"member.png"));
        EXPECT_EQ(picture.m_nWidth, 13);
        EXPECT_EQ(CodecLargestDifference(CodecPicturePixels(picture), CodecExpectedPixels("rgb.png").rgba), 0);
    }
    EXPECT_EQ(CodecTempFileCount(), before);
    {
        std::string broken = CodecFixtureBytes("rgb.png");
        // Sixty bytes keep the 8-byte PNG signature and the 25-byte IHDR chunk whole, so the start
        // still looks like a PNG and the damage comes later.
        broken.resize(60);
        CPicture picture;
        EXPECT_FALSE(LoadBytes(picture, broken, 2, 0, L"broken.png"));
        // A failed load must not leave a half-filled record behind: neither the block nor the
        // pixel pointer may be set.
        EXPECT_FALSE(picture.m_hDib);
        EXPECT_FALSE(picture.m_pBits);
    }
    EXPECT_EQ(CodecTempFileCount(), before);
    // The icon reader's route: a buffer rather than a block.
    const std::string bytes = CodecFixtureBytes("palette.png");
    PvxReadRequest request{};
    // The size tells the library which layout the caller uses, so it is set on the otherwise
    // zeroed request.
    request.size = kPvxReadRequestSize;
    // The braces leave both colours at 0, so -1 has to be set by hand.
    request.transparent = request.secondColor = -1;
    // Success is 0 here, unlike the plug-in's Load and WritePicture, which return 1. The header
    // and the pixels then belong to the caller, who releases both with GlobalFree.
    ASSERT_EQ(PngCodecPlugin().ReadPictureFromMemory(&request, bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    ASSERT_TRUE(request.header);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(request.header)->biBitCount, 8);
    ::GlobalFree(request.header);
    ::GlobalFree(request.pixels);
    EXPECT_EQ(CodecTempFileCount(), before);
}

TEST(PictureCodec, EscWhileTheLibraryDecodesStopsTheLoad)
{
    TestApp app;
    CodecLocation location;
    CPicture picture;
    // Progress has to be on, since the waiting key is taken by a progress report.
    picture.m_bShowProgress = 1;
    // The key waits in the thread's queue; the first progress report takes it.
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
    // The fixture is valid, as the second load shows, so this failure comes from the key and not
    // from the file.
    EXPECT_FALSE(CodecLoadFile(picture, CodecFixture("rgb.png")));
    EXPECT_FALSE(picture.m_hDib);
    // The progress object must be gone too, or the record would keep a pointer to it after the
    // stop.
    EXPECT_FALSE(picture.m_pProgress);
    // A fresh record loads the same file, so a stopped decode does not spoil the library for the
    // next one.
    CPicture again;
    EXPECT_TRUE(CodecLoadFile(again, CodecFixture("rgb.png")));
}

TEST(PictureCodec, ALibraryPlantedInTheCurrentFolderNeverLoads)
{
    TestApp app;
    CodecLocation location;
    TempFolder planted(L"codec-planted");
    const std::wstring copy = planted.Path() + L"\\PvxPng64.dll";
    // The planted file is a copy of the working library. If it stays out, that is due to where the
    // search looks and not to a broken file.
    ASSERT_TRUE(::CopyFileW((OutputFolder() + L"\\PvxPng64.dll").c_str(), copy.c_str(), FALSE));
    // The test takes the absence of this log as proof that no copy of the library ran.
    const std::wstring log = planted.Path() + L"\\loads.txt";
    ::SetEnvironmentVariableW(L"KELTO_CODEC_LOG", log.c_str());
    // The current folder belongs to the whole process. It is put back at the end, since later
    // tests would otherwise run in a temporary folder, and Windows does not remove a folder that
    // is some process's current one.
    wchar_t saved[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ::SetCurrentDirectoryW(planted.Path().c_str());

    location.Clear();
    // An instance of its own, because the shared PngCodecPlugin() may already hold a library that
    // an earlier test loaded.
    CCodecPlugin png(L"PvxPng64.dll");
    EXPECT_EQ(png.Load(), 0);
    // The second call must fail as well: a failed search may not fall back to the current folder
    // on a retry.
    EXPECT_EQ(png.Load(), 0);
    // A relative location would name the current folder too.
    location.Point(L"sub\\Pavix64.dll");
    EXPECT_EQ(png.Load(), 0);
    std::ifstream none(log.c_str());
    EXPECT_FALSE(none.good()) << "a planted library ran";
    none.close();

    // Looked for again at the next call: the archiver product's folder now names it.
    location.Point(planted.Path() + L"\\Pavix2k.exe");
    // The same object that failed before now succeeds, so a failure is not remembered. Pavix2k.exe
    // was never created in the folder: the folder part of the location is what counts.
    EXPECT_EQ(png.Load(), 1);
    // Find gives -1 when the text does not occur, so this says that the located path lies in the
    // planted folder.
    EXPECT_NE(png.Locate().Find(planted.Path().c_str()), -1);
    // Unloaded before the test ends, as Windows does not delete the file of a library that is
    // still loaded, and the temporary folder could not be cleared.
    png.Unload();
    EXPECT_FALSE(png.m_hModule);
    ::SetCurrentDirectoryW(saved);
    ::SetEnvironmentVariableW(L"KELTO_CODEC_LOG", nullptr);
}

TEST(PictureCodec, TheWriterIsRefusedWithAMessageWhenTheLibraryIsMissing)
{
    TestApp app;
    CodecLocation location;
    location.Clear();
    CCodecPlugin missing(L"PvxJp2k64.dll");
    // Has to exist before the calls below, which would otherwise show real boxes and wait for a
    // click.
    CMessageBoxAnswers boxes;
    EXPECT_EQ(missing.CheckWriter(), 0);
    // The null arguments do no harm because the missing library is noticed before they are used.
    // This call shows its own message, which makes the second of the two boxes counted below.
    EXPECT_EQ(missing.WritePicture(nullptr, L"x.jp2", nullptr, nullptr, nullptr), 0);
    const auto shown = boxes.GetShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].text, L"PvxJp2k64.dll が見つかりません。");
    // The mask leaves the icon bits alone, so the choice of buttons plays no part.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// The plug-in folder of the stand-ins, as the settings name it.
std::wstring SusieFolder()
{
    return CodecWindowsPath(KELTO_SUSIE_FOLDER);
}

// An application with a settings key of its own. The key is deleted before use as well as after,
// so settings left by a run that broke off cannot reach the next test.
struct SusieApp {
    SusieApp() : app(L"PavixPictureTests")
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        // In MFC this sends the application's settings to the registry instead of an INI file. It
        // follows the deletion, so the application starts with an empty key.
        app.SetRegistryKey(L"Vendrel");
    }
    // The body runs before the app member is destroyed, so the key goes while the application
    // still exists.
    ~SusieApp() { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
    CPavixApp app;
};

TEST(PictureSusie, TheScanListsEachImportFormatByFullPathAndKeepsTheCurrentFolder)
{
    SusieApp s;
    TempFolder elsewhere(L"susie-elsewhere");
    // A plug-in planted in the current folder is no part of the plug-in folder.
    ASSERT_TRUE(::CopyFileW((SusieFolder() + L"\\TgaSusie.spi").c_str(), (elsewhere.Path() + L"\\Planted.spi").c_str(),
                            FALSE));
    wchar_t saved[MAX_PATH] = {}, after[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ::SetCurrentDirectoryW(elsewhere.Path().c_str());
    ScanSusiePlugins(&s.app, SusieFolder().c_str());
    ::GetCurrentDirectoryW(MAX_PATH, after);
    ::SetCurrentDirectoryW(saved);
    // The scan may change the current folder while it works, but it has to put it back.
    EXPECT_EQ(std::wstring(after), elsewhere.Path());
    // Two formats, the second nameless and so named as the one before; the plug-in of
    // another kind is not listed.
    ASSERT_EQ(s.app.m_plugins.size(), 2u);
    const std::wstring path = SusieFolder() + L"\\TgaSusie.spi";
    EXPECT_STREQ(s.app.m_plugins[0]->strFilter, L"*.tga");
    EXPECT_STREQ(s.app.m_plugins[0]->strName, L"Truevision TGA");
    EXPECT_STREQ(s.app.m_plugins[1]->strFilter, L"*.vda;*.icb");
    EXPECT_STREQ(s.app.m_plugins[1]->strName, L"Truevision TGA");
    // Paths are compared without regard to case, as Windows file names are. Both formats come from
    // the one plug-in file.
    for (const SusiePluginEntry* e : s.app.m_plugins)
        EXPECT_EQ(CString(e->strPath).CompareNoCase(path.c_str()), 0) << ktest::Narrow(std::wstring(e->strPath));
    ScanSusiePlugins(&s.app, SusieFolder().c_str());
    // A scan adds to the list without clearing it, so two scans give 2 + 2 = 4 entries. Whoever
    // wants a fresh list calls FreeSusiePlugins first.
    EXPECT_EQ(s.app.m_plugins.size(), 4u);
    s.app.FreeSusiePlugins();
    EXPECT_TRUE(s.app.m_plugins.empty());
}

TEST(PictureSusie, ATgaOpensThroughThePluginFromFileAndMemoryWithAndWithoutAPrefix)
{
    SusieApp s;
    ScanSusiePlugins(&s.app, SusieFolder().c_str());
    // One reference serves the five cases, because the same picture lies behind each of the paths.
    const CodecExpected e = CodecExpectedPixels("picture.tga");
    TempFolder folder(L"susie-pictures");
    const std::string tga = CodecFixtureBytes("picture.tga");
    // The TGA bytes under a name that neither filter of the plug-in matches.
    ASSERT_TRUE(WriteFileBytes(folder.Path() + L"\\picture.pic", tga));
    const struct {
        const char* what;
        std::wstring path;
        bool memory;
        // Where the picture starts in the file: 0, or 128 when that many bytes precede the TGA.
        DWORD offset;
    } cases[] = {
        {"file", CodecFixture("picture.tga"), false, 0},
        {"file with a prefix", CodecFixture("prefixed.tga"), false, 128},
        {"memory", CodecFixture("picture.tga"), true, 0},
        {"memory with a prefix", CodecFixture("prefixed.tga"), true, 128},
        {"PIC, every plug-in asked", folder.Path() + L"\\picture.pic", false, 0},
    };
    for (const auto& c : cases) {
        CPicture picture;
        BOOL loaded = FALSE;
        if (c.memory) {
            std::ifstream in(c.path.c_str(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The path is passed along with the bytes, so the name is still there to choose a
            // plug-in by.
            loaded = LoadBytes(picture, bytes, 2, 0, c.path.c_str());
        } else {
            loaded = CodecLoadFile(picture, c.path);
        }
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(picture.m_dwSusieOffset, c.offset) << c.what;
        EXPECT_STREQ(picture.m_strFormatName, L"Truevision TGA") << c.what;
        EXPECT_EQ(CodecLargestDifference(CodecPicturePixels(picture), e.rgba), 0) << c.what;
        EXPECT_TRUE(picture.m_hBitmap) << c.what;
    }
    // By name alone the plug-in is matched, but it says the bytes are no TGA.
    ASSERT_TRUE(WriteFileBytes(folder.Path() + L"\\text.tga", std::string(300, 'x')));
    CPicture text;
    // With the file's bytes at hand the plug-in refuses the 300 letters x, so no format is found.
    EXPECT_EQ(text.DetectFormat((folder.Path() + L"\\text.tga").c_str(), nullptr, 0, TRUE), -1);
    // By name alone the first list entry, *.tga, matches. The plug-in formats count from 29 in
    // list order, so entry 0 is 29 and entry 1, with *.icb, is 30.
    EXPECT_EQ(DetectPictureFormat((folder.Path() + L"\\text.tga").c_str(), TRUE), 29);
    // This file was never written, which shows that matching by name does not open it.
    EXPECT_EQ(DetectPictureFormat((folder.Path() + L"\\other.icb").c_str(), TRUE), 30);
    s.app.FreeSusiePlugins();
}

}  // namespace

namespace {

// The options the write tests start from; the braces set each field not named here to zero. A test
// changes its own copy.
tagCodecWriteOptions CodecWriteDefaults()
{
    tagCodecWriteOptions options{};
    // Has to be the size the library knows: a request with another size, such as 50, is refused in
    // AFailedWriteKeepsTheOldFile.
    options.size = kCodecWriteOptionsSize;
    options.jpegQuality = 95;
    options.jpegComment = "File written by Kelto2008";
    options.tiffCompression = 1;
    options.pngCompression = 6;
    options.pngInterlace = 1;
    options.transparent = options.secondColor = -1;
    return options;
}

// The TIFF's Compression tag (259) in its first directory, either byte order; 0 when absent.
int CodecTiffCompression(const std::string& file)
{
    // A TIFF header is eight bytes long: the byte order mark, the number 42 and the offset of the
    // first directory.
    if (file.size() < 8)
        return 0;
    // "MM" marks the high byte first and "II" the low byte first.
    const bool big = file[0] == 'M';
    // Reads n bytes as one number in the file's byte order. Bytes past the end add nothing, so a
    // cut file gives small or zero values instead of a read outside the string.
    auto get = [&](size_t at, int n) {
        uint32_t v = 0;
        // Tag 259 is stored as 01 03 in a big-endian file, giving 1 << 8 | 3, and as 03 01 in a
        // little-endian one, giving 3 | 1 << 8.
        for (int i = 0; i < n && at + i < file.size(); ++i)
            v = big ? v << 8 | static_cast<BYTE>(file[at + i]) : v | uint32_t{static_cast<BYTE>(file[at + i])} << (8 * i);
        return v;
    };
    const uint32_t ifd = get(4, 4);
    const uint32_t count = get(ifd, 2);
    for (uint32_t i = 0; i < count; ++i) {
        // The entries follow the two-byte count and take 12 bytes each, so entry 0 starts at ifd +
        // 2 and entry 1 at ifd + 14.
        const size_t entry = ifd + 2 + 12 * i;
        // The value field starts at byte 8 of the entry. A 16-bit value sits at its front in both
        // byte orders, so two bytes are read and not four.
        if (get(entry, 2) == 259)
            return static_cast<int>(get(entry + 8, 2));
    }
    return 0;
}

std::string CodecFileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tells whether a folder holds exactly this many files, which shows up temporary copies left
// beside a written picture. Subfolders, "." and ".." are not counted, and a folder that cannot be
// listed counts as empty.
bool CodecFolderHoldsOnly(const std::wstring& folder, size_t files)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    size_t count = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do
            count += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    return count == files;
}

TEST(PictureCodec, TheWritersEncodeWithTheirOptionsAndTheFilesReadBack)
{
    TestApp app;
    CodecLocation location;
    TempFolder folder(L"codec-write");
    const struct {
        const char* source;
        // A function and not an object, so the table can name the shared plug-in and the checks
        // below can compare which one it is.
        CCodecPlugin& (*codec)();
        LPCWSTR name;
        // The Compression value expected in the file; 0 marks a row that writes no TIFF and leaves
        // the option at its default.
        uint16_t tiffCompression;
        int tolerance;
    } cases[] = {
        {"rgb.png", PngCodecPlugin, L"rgb.png", 0, 0},
        {"palette.png", PngCodecPlugin, L"palette.png", 0, 0},
        // A smooth picture, since the encoder subsamples the colour.
        {"show.tif", JpegCodecPlugin, L"show.jpg", 0, 8},
        {"rgb.png", TiffCodecPlugin, L"none.tif", 1, 0},
        {"palette.png", TiffCodecPlugin, L"palette.tif", 1, 0},
    };
    for (const auto& c : cases) {
        CPicture source;
        ASSERT_TRUE(CodecLoadFile(source, CodecFixture(c.source))) << c.source;
        tagCodecWriteOptions options = CodecWriteDefaults();
        if (c.tiffCompression)
            options.tiffCompression = c.tiffCompression;
        const std::wstring path = folder.Path() + L"\\" + c.name;
        // The record's own header and pixels go to the writer, and 1 means that the file was
        // written.
        ASSERT_EQ(c.codec().WritePicture(nullptr, path.c_str(), HeaderOf(source), source.m_pBits, &options), 1)
            << ktest::Narrow(c.name);
        CPicture back;
        ASSERT_TRUE(CodecLoadFile(back, path)) << ktest::Narrow(c.name);
        EXPECT_EQ(HeaderOf(back)->biBitCount, HeaderOf(source)->biBitCount) << ktest::Narrow(c.name);
        // The file is judged by reading it back and comparing it with the source, not with the
        // reference files.
        EXPECT_LE(CodecLargestDifference(CodecPicturePixels(back), CodecPicturePixels(source)), c.tolerance)
            << ktest::Narrow(c.name);
        const std::string bytes = CodecFileBytes(path);
        if (c.tiffCompression) {
            EXPECT_EQ(CodecTiffCompression(bytes), c.tiffCompression) << ktest::Narrow(c.name);
        }
        if (c.codec == PngCodecPlugin) {
            // Byte 28 of a PNG is the interlace method: 8 for the signature, 8 for the chunk's
            // length and type, 8 for width and height, then four single bytes. A file too short
            // for it gives -1 and fails.
            EXPECT_EQ(bytes.size() > 28 ? bytes[28] : -1, 1) << "interlaced";
        }
    }
    // Each row writes a different name, so five files are expected; a sixth would be a leftover of
    // a writer.
    EXPECT_TRUE(CodecFolderHoldsOnly(folder.Path(), std::size(cases)));
}

TEST(PictureCodec, AFailedWriteKeepsTheOldFile)
{
    TestApp app;
    CodecLocation location;
    TempFolder folder(L"codec-keep");
    const std::wstring path = folder.Path() + L"\\old.png";
    // Plain text and not a picture, so a single changed byte shows in the comparison below.
    ASSERT_TRUE(WriteFileBytes(path, "the old picture"));
    CPicture source;
    ASSERT_TRUE(CodecLoadFile(source, CodecFixture("rgb.png")));
    tagCodecWriteOptions options = CodecWriteDefaults();
    // A file held open by another cannot be replaced: the finished copy goes again.
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading but neither writing nor deletion, so the file cannot be replaced
    // while it is open. Had the open failed, the refusal below would test nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(PngCodecPlugin().WritePicture(nullptr, path.c_str(), HeaderOf(source), source.m_pBits, &options), 0);
    ::CloseHandle(held);
    EXPECT_EQ(CodecFileBytes(path), "the old picture");
    // The old file alone remains, so the new copy was removed after the failed replacement.
    EXPECT_TRUE(CodecFolderHoldsOnly(folder.Path(), 1));
    // A request of an unknown size is refused before anything is written.
    options.size = 50;
    // The handle is closed by now, so the unknown size is the one thing left that can cause this
    // refusal.
    EXPECT_EQ(PngCodecPlugin().WritePicture(nullptr, path.c_str(), HeaderOf(source), source.m_pBits, &options), 0);
    EXPECT_EQ(CodecFileBytes(path), "the old picture");
}

std::wstring GifFixturePath(const std::string& name)
{
    return CodecWindowsPath(KELTO_GIF_FIXTURES "/" + name);
}

// The brightness of the middle pixel of a bitmap.
int MiddleLightness(HBITMAP bitmap, SIZE size)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The earlier object is selected back before the DC is deleted; otherwise the bitmap would
    // still be in use when the caller deletes it.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF c = ::GetPixel(dc, size.cx / 2, size.cy / 2);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The sum of the three channels, from 0 for black to 765 for white. A pixel that cannot be
    // read comes back as CLR_INVALID and would also give 765.
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

// What the host gets for its list's background: a bitmap of the picture's size for still
// pictures, nothing for animations and media files; a JPEG the codec cannot read goes to the
// plug-ins by its content; a negative brightness darkens.
TEST(PictureExtract, StillPicturesGiveABitmapAndAnUnreadableJpegGoesToThePlugins)
{
    SusieApp s;
    ScanSusiePlugins(&s.app, SusieFolder().c_str());
    CodecLocation codecs;
    ScreenDepth screen(32);
    TempFolder folder(L"extract");
    // At 21 pixels of 3 bytes a row has 63 bytes, padded to 64, for 9 rows. The middle grey 0x80
    // leaves room to darken, which the last part of the test needs.
    ASSERT_TRUE(WriteFileBytes(folder.Path() + L"\\still.bmp", bmptest::MakeBmp(21, 9, 24, 0, "", std::string(64 * 9, '\x80'))));
    ASSERT_TRUE(WriteFileBytes(folder.Path() + L"\\targa.jpg", CodecFixtureBytes("picture.tga")));
    ASSERT_TRUE(WriteFileBytes(folder.Path() + L"\\clip.avi", CodecFixtureBytes("tiny.avi")));
    const struct {
        std::wstring path;
        bool extracted;
        LONG width, height;
    } cases[] = {
        {folder.Path() + L"\\still.bmp", true, 21, 9},
        {GifFixturePath("pil-still.gif"), true, 12, 8},
        {CodecFixture("show-alpha.png"), true, 160, 120},
        {GifFixturePath("pil-delays-loop0.gif"), false, 0, 0},
        {folder.Path() + L"\\clip.avi", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.path));
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        SIZE size{};
        // Comparing with FALSE first makes a bool of the result, so a true value other than 1
        // matches as well.
        EXPECT_EQ(ExtractPicture2(c.path.c_str(), &bitmap, &palette, &size, 0) != FALSE, c.extracted);
        EXPECT_EQ(bitmap != nullptr, c.extracted);
        if (!bitmap)
            continue;
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, c.height);
        ::DeleteObject(bitmap);
        // The palette may be null even on success. The bitmap and the palette both belong to the
        // caller.
        if (palette)
            ::DeleteObject(palette);
    }

    // A JPEG name the codec refuses is retried by content: a plug-in that also claims JPEG
    // names reads the TGA inside.
    ASSERT_FALSE(s.app.m_plugins.empty());
    // The scan gave this entry *.tga alone. The wider filter lets it match targa.jpg as well.
    s.app.m_plugins[0]->strFilter = L"*.tga;*.jpg";
    // Static, so that the reader below can count without capturing: a lambda without captures
    // converts to a plain function pointer.
    static int codecCalls = 0;
    // Set again on each run, because a static keeps its value when the test is repeated in one
    // process.
    codecCalls = 0;
    // A copy of the built-in readers in which the codec's alone is replaced.
    PictureSupport refusing = BuiltInPictureSupport();
    refusing.readers[static_cast<int>(PictureReader::Codec)] = [](CPicture&, LPCWSTR, int) -> BOOL {
        ++codecCalls;
        return FALSE;
    };
    Support refusingCodec(refusing);
    CPicture targa;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    ASSERT_TRUE(targa.ExtractToDib((folder.Path() + L"\\targa.jpg").c_str(), &bitmap, &palette, &size, 0));
    // The path left in the record tells which plug-in read the file.
    EXPECT_NE(std::wstring(targa.m_strPluginPath).find(L"TgaSusie.spi"), std::wstring::npos)
        << ktest::Narrow(std::wstring(targa.m_strPluginPath));
    // Exactly one call shows that the codec was asked first and not again once the content had
    // been looked at.
    EXPECT_EQ(codecCalls, 1);
    EXPECT_EQ(size.cx, 13);
    ::DeleteObject(bitmap);
    if (palette)
        ::DeleteObject(palette);

    const std::wstring still = folder.Path() + L"\\still.bmp";
    int lightness[2] = {};
    const int levels[2] = {0, -16};
    // The same file is extracted twice and the level alone changes, so a difference in lightness
    // comes from the level.
    for (int i = 0; i < 2; ++i) {
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        SIZE size{};
        ASSERT_TRUE(ExtractPicture2(still.c_str(), &bitmap, &palette, &size, levels[i]));
        lightness[i] = MiddleLightness(bitmap, size);
        ::DeleteObject(bitmap);
        if (palette)
            ::DeleteObject(palette);
    }
    EXPECT_LT(lightness[1], lightness[0]) << "brightness -16 darkens";
    s.app.FreeSusiePlugins();
}

}  // namespace
