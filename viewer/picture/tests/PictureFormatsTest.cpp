// Format detection and the load driver, with fake readers and codec libraries where the
// real ones are not built yet, and the progress shared by long decodes.
#include "DlgProgressMsg.h"
#include "PictureLoad.h"
#include "PictureTestSupport.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;
using namespace viewertest;

namespace {

// Checks how a format id is chosen from a picture's name and content, how CPicture::Load turns
// that id into reader calls, and how progress reports reach the dialog and stop a decode. Where
// FakeReaders is installed through a Support object, readers record the call and decode nothing,
// so a test can use names of files that do not exist. The fakes' state is static: All() resets it,
// and a test changes result, code or codecs only after that call. Detection also depends on
// registry settings, which must be written before the call they are meant to influence.
const std::wstring kGraphics = std::wstring(kTestKey) + L"\\Graphics";
const std::wstring kMci = std::wstring(kTestKey) + L"\\MCI Extensions";

// Every reader a fake that records its calls and gives the result (and code) set here.
struct FakeReaders {
    // Static because the support table holds plain functions, which have no object to carry state.
    static inline std::vector<std::pair<PictureReader, int>> calls;
    static inline BOOL result = FALSE;
    static inline int code = 0;
    static inline bool codecs = true;

    // One instantiation exists per table slot. The template argument is how the function knows
    // which reader it was called as, since the driver passes only the picture, the path and the
    // format id.
    template <PictureReader R>
    static BOOL Read(CPicture& picture, LPCWSTR, int id)
    {
        calls.emplace_back(R, id);
        // Set before returning, so that the driver finds the code on the picture together with the
        // result.
        picture.m_nCancelCode = code;
        return result;
    }

    static PictureSupport All()
    {
        // The statics outlive a test. Without this reset, calls and settings of an earlier test
        // would leak into the next one.
        calls.clear();
        result = FALSE, code = 0, codecs = true;
        PictureSupport s{};
        // R cannot be deduced because the lambda takes no arguments, so the calls below name
        // operator() explicitly. Taking the address of Read<R> needs R at compile time, which
        // rules out an ordinary loop over the readers.
        auto set = [&]<PictureReader R>() { s.readers[static_cast<int>(R)] = &Read<R>; };
        set.operator()<PictureReader::Bmp>();
        set.operator()<PictureReader::Icon>();
        set.operator()<PictureReader::Gif>();
        set.operator()<PictureReader::Codec>();
        set.operator()<PictureReader::Tiff>();
        set.operator()<PictureReader::Xbm>();
        set.operator()<PictureReader::Xpm>();
        set.operator()<PictureReader::Xwd>();
        set.operator()<PictureReader::Ras>();
        set.operator()<PictureReader::Mag>();
        set.operator()<PictureReader::J6i>();
        set.operator()<PictureReader::Cam>();
        set.operator()<PictureReader::Pcd>();
        set.operator()<PictureReader::Pnm>();
        set.operator()<PictureReader::Susie>();
        // Reads the flag at the time of the call, so a test can take the libraries away after the
        // table is installed. The codec asked for is ignored: they are present or absent together.
        s.codecLoads = [](PictureCodec) -> BOOL { return codecs; };
        return s;
    }
};

// The length is given because the fifth byte is zero; without it the string would end after FF D8
// FF E0.
const std::string kJpegHead("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
// The 8-byte signature, then the length 13 and the type of the first chunk. The zero bytes of that
// length make the explicit 16 necessary.
const std::string kPngHead("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);

TEST(PictureFormats, DetectionByNameAndContent)
{
    TestApp app;
    TempFolder folder(L"pict-detect");
    // Writes the file and returns its path. Two cases below share the name picture.dat; that works
    // because each is written just before it is detected.
    auto file = [&](const std::wstring& name, const std::string& bytes) {
        const std::wstring path = folder.Path() + L"\\" + name;
        WriteFileBytes(path, bytes);
        return path;
    };
    // A BMP file header of 14 bytes and an info header of 40 make 54, so 40 bytes end inside the
    // headers and the content is not accepted as a BMP.
    const std::string bmp40 = bmptest::Rgb24(2, 2).substr(0, 40);
    // Compression 3 is BI_BITFIELDS: 12 bytes hold the three masks, and 8 bytes hold two rows of
    // two 16-bit pixels.
    const std::string bmp16 = bmptest::MakeBmp(2, 2, 16, 3, std::string(12, '\0'), std::string(8, '\0'));
    Support fakes(FakeReaders::All());
    const std::wstring photo = file(L"photo.JpEg", kJpegHead);

    // The extension is matched whatever its case.
    EXPECT_EQ(DetectPictureFormat(photo.c_str(), TRUE), 8);
    FakeReaders::codecs = false;  // no JPEG library: neither the name nor the content
    EXPECT_EQ(DetectPictureFormat(photo.c_str(), TRUE), -1);
    FakeReaders::codecs = true;

    // An id of -1 means no format. The same PNG bytes give 15 as picture.dat but -1 with no
    // extension or a bare dot, so the content alone is not enough. An empty clip.wmv still counts
    // as media here, unlike in the record's detection further down.
    const struct {
        const wchar_t* name;
        std::string bytes;
        int id;
    } cases[] = {
        {L"noextension", kPngHead, -1},
        {L"dot.", kPngHead, -1},
        {L"picture.dat", kPngHead, 15},
        {L"picture.dat", bmp40, -1},
        {L"picture16.dat", bmp16, 1},
        {L"picture.ppm", "P6\n1 1\n255\n\0\0\0", 23},
        {L"picture.pgm", "P5\n1 1\n255\n\0", -1},
        {L"anim.gif", "GIF89a", -1},
        {L"clip.avi", "RIFF", 28},
        {L"clip.ogv", "OggS", -1},
        {L"clip.wmv", "", 28},
    };
    // "Decode PNM" governs PBM, PGM and PNM, never PPM; a switched-off format is not a
    // media file even when the media list names it.
    WriteRegistryNumber(kGraphics, L"Decode PNM", 0);
    WriteRegistryNumber(kGraphics, L"Decode GIF", 0);
    WriteRegistryNumber(kMci, L"gif", 1);
    for (const auto& c : cases)
        EXPECT_EQ(DetectPictureFormat(file(c.name, c.bytes).c_str(), TRUE), c.id) << ktest::Narrow(c.name);

    // Added only after the loop, whose table expects -1 for clip.ogv. The entry is in capitals and
    // the file's extension is not, yet they match.
    WriteRegistryNumber(kMci, L"OGV", 1);
    EXPECT_EQ(DetectPictureFormat(file(L"clip.ogv", "OggS").c_str(), TRUE), 28);
    // The record's detection takes an empty media file for none.
    CPicture picture;
    // A null block of size 0 makes the detection look at the file on disk.
    EXPECT_EQ(picture.DetectFormat(file(L"clip.avi", "RIFF").c_str(), nullptr, 0, TRUE), 28);
    EXPECT_EQ(picture.DetectFormat(file(L"empty.avi", "").c_str(), nullptr, 0, TRUE), -1);
    // Without the table only plug-ins are left.
    EXPECT_EQ(picture.DetectFormat(file(L"picture.dat", kPngHead).c_str(), nullptr, 0, FALSE), -1);
}

// No Support is installed here, so the program's own reader table answers: GIF is claimed, JPEG is
// not.
TEST(PictureFormats, BuiltInReadersClaimOnlyWhatTheyDecode)
{
    TestApp app;
    TempFolder folder(L"pict-builtin");
    const std::wstring gif = folder.Path() + L"\\anim.gif", jpg = folder.Path() + L"\\photo.jpg";
    WriteFileBytes(gif, "GIF89a");
    WriteFileBytes(jpg, kJpegHead);
    EXPECT_EQ(DetectPictureFormat(gif.c_str(), TRUE), 5);
    EXPECT_EQ(DetectPictureFormat(jpg.c_str(), TRUE), -1);
    // Neither of these two files exists, so the name alone decides. A BMP known by its extension
    // gets 0, while one recognised by content gets 1.
    EXPECT_EQ(DetectPictureFormat(L"any.bmp", TRUE), 0);
    EXPECT_EQ(DetectPictureFormat(L"any.RLE", TRUE), 2);
}

TEST(PictureFormats, BlockIsSniffedNotTheFileOfItsName)
{
    TestApp app;
    TempFolder folder(L"pict-block");
    // The name is that of an archive member; a file of that name elsewhere says otherwise.
    const std::wstring path = folder.Path() + L"\\member.dat";
    WriteFileBytes(path, kPngHead);
    const std::string rgb = bmptest::Rgb24(2, 2);
    Block bmp(rgb), junk(std::string(64, 'x'));
    CPicture picture;
    // The block holds a BMP and the file on disk a PNG head. Id 1 can only come from the block.
    EXPECT_EQ(picture.DetectFormat(path.c_str(), bmp.handle(), bmp.size(), TRUE), 1);
    EXPECT_EQ(picture.DetectFormat(path.c_str(), junk.handle(), junk.size(), TRUE), -1);
    // Load has to follow the same rule as detection: the width of 2 comes from the block, as the
    // file on disk has no pixels.
    EXPECT_TRUE(picture.Load(nullptr, path.c_str(), bmp.handle(), bmp.size(), 2, 236, 1, 1, 0));
    EXPECT_EQ(picture.m_nWidth, 2);
}

TEST(PictureFormats, LoadHandsEachFormatToItsReader)
{
    TestApp app;
    Support fakes(FakeReaders::All());
    // The expected readers are in order of call. As the fakes fail, a fallback shows up as a
    // second entry: an icon is tried as Icon, then as Bmp. A TIFF goes to the codec library if
    // that loads, and to the Tiff reader only if it does not.
    const struct {
        const wchar_t* name;
        bool codecs;
        std::vector<PictureReader> readers;
    } cases[] = {
        {L"a.bmp", true, {PictureReader::Bmp}},
        {L"a.ico", true, {PictureReader::Icon, PictureReader::Bmp}},
        {L"a.gif", true, {PictureReader::Gif}},
        {L"a.jpe", true, {PictureReader::Codec}},
        {L"a.tif", true, {PictureReader::Codec}},
        {L"a.tif", false, {PictureReader::Tiff}},
        {L"a.png", true, {PictureReader::Codec}},
        {L"a.xwd", true, {PictureReader::Xwd}},
        {L"a.mag", true, {PictureReader::Mag}},
        {L"a.cam", true, {PictureReader::Cam}},
        {L"a.pgm", true, {PictureReader::Pnm}},
        {L"a.j2k", true, {PictureReader::Codec}},
    };
    for (const auto& c : cases) {
        // Leaves only this case's calls to compare.
        FakeReaders::calls.clear();
        FakeReaders::codecs = c.codecs;
        CPicture picture;
        EXPECT_FALSE(picture.Load(nullptr, c.name, nullptr, 0, 2, 236, 1, 1, 0)) << ktest::Narrow(c.name);
        std::vector<PictureReader> called;
        for (const auto& [reader, id] : FakeReaders::calls)
            called.push_back(reader);
        EXPECT_EQ(called, c.readers) << ktest::Narrow(c.name);
    }
    // A reader's success is the load's; the MAG reader's code 105 ends the load at once.
    FakeReaders::codecs = true;
    FakeReaders::result = TRUE;
    CPicture loaded;
    EXPECT_TRUE(loaded.Load(nullptr, L"a.mag", nullptr, 0, 2, 236, 1, 1, 0));
    FakeReaders::result = FALSE;
    FakeReaders::code = 105;
    FakeReaders::calls.clear();
    CPicture refused;
    EXPECT_FALSE(refused.Load(nullptr, L"a.mag", nullptr, 0, 2, 236, 1, 1, 0));
    // The code stops the driver after the one call, so no further reader is tried.
    EXPECT_EQ(FakeReaders::calls.size(), 1u);
}

TEST(PictureFormats, MediaFileLoadsWithoutAReader)
{
    TestApp app;
    TempFolder folder(L"pict-media");
    const std::wstring path = folder.Path() + L"\\clip.mpg";
    // The file must have content, because the record's detection takes an empty media file for
    // none.
    WriteFileBytes(path, "not empty");
    Support fakes(FakeReaders::All());
    CPicture picture;
    // The fakes are set to fail, so this success cannot have come from a reader.
    EXPECT_TRUE(picture.Load(nullptr, path.c_str(), nullptr, 0, 2, 236, 1, 1, 0));
    EXPECT_EQ(picture.m_nWidth, 0);
    EXPECT_EQ(picture.m_nHeight, 0);
    EXPECT_TRUE(FakeReaders::calls.empty());
}

TEST(PictureProgress, NoneWithoutTheSettingOrACaptionFrame)
{
    TestApp app;
    CPicture picture;
    CWnd* desktop = CWnd::GetDesktopWindow();
    // The setting is still off at this point, which is enough for no dialog whatever the window.
    EXPECT_EQ(picture.OpenProgressDialog(desktop->GetSafeHwnd()), nullptr);
    picture.m_bShowProgress = 1;
    // A popup without a caption: with the setting now on, only the missing caption can be the
    // reason for no dialog.
    HWND bare = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(picture.OpenProgressDialog(bare), nullptr);
    HWND framed = ::CreateWindowExW(0, L"STATIC", L"viewer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                    nullptr, nullptr);
    CDlgProgressMsg* progress = picture.OpenProgressDialog(framed);
    ASSERT_TRUE(progress);
    progress->Finish();
    ::DestroyWindow(framed);
    ::DestroyWindow(bare);
}

TEST(PictureProgress, EscapeCancelsTheDecode)
{
    TestApp app;
    CPicture picture;
    auto* progress = new CDlgProgressMsg(nullptr);
    // Ties the dialog to the picture for PumpMessages. The codec callback gets the same dialog
    // through its last argument instead.
    picture.m_pProgress = progress;
    // A total of 0 gets no step: the dialog stays hidden.
    EXPECT_EQ(CodecProgressCallback(3, 0, reinterpret_cast<LONG_PTR>(progress)), 0);
    EXPECT_FALSE(::IsWindowVisible(progress->GetSafeHwnd()));
    // A return of 0 lets the library go on. This first report with a real total is what shows the
    // dialog.
    EXPECT_EQ(CodecProgressCallback(3, 10, reinterpret_cast<LONG_PTR>(progress)), 0);
    EXPECT_TRUE(::IsWindowVisible(progress->GetSafeHwnd()));
    // 1 means that the decode may continue; after Escape the same call returns 0.
    EXPECT_EQ(picture.PumpMessages(), 1);

    ::PostMessageW(progress->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    // The key was only posted, so it takes effect when this call empties the queue.
    EXPECT_EQ(picture.PumpMessages(), 0);
    EXPECT_EQ(picture.m_nCancelCode, 1);
    // The next report asks the library to stop.
    EXPECT_EQ(CodecProgressCallback(4, 10, reinterpret_cast<LONG_PTR>(progress)), 1);
    progress->Finish();
    // The dialog has been finished, so the picture must not keep its pointer.
    picture.m_pProgress = nullptr;
    EXPECT_EQ(NoProgressCallback(1, 2, 0), 0);
}

}  // namespace
