// The picture's colour count, and the information dialog of viewers in this process: the
// picture's texts by kind of picture and the file part the dialog reads itself.
#include "DisplayAreas.h"
#include "DlgPictInfo.h"
#include "PictureInfoIds.h"
#include "PictureViewInputSupport.h"
#include "Readiness.h"
#include "SizeText.h"
#include "WindowPicture.h"
#include "WindowSearch.h"
#include "ControlReaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

// A bottom-up picture's header and rows, each row's bytes as given (padding included).
struct CountCase {
    const char* what;
    int width, height, bits;
    DWORD compression;
    // Left empty, it stands for a picture without pixels: Count then passes a null pointer.
    std::vector<BYTE> pixels;
    // -1 stands for data that cannot be counted because it is compressed or uses bit fields, 0 for
    // no pixels or a depth that is not counted.
    int expected;
};

int Count(const CountCase& c)
{
    // The remaining header fields are zero, among them the image size and the number of palette
    // entries, so the count has to work from width, height and depth alone.
    BITMAPINFOHEADER header{sizeof header, c.width, c.height, 1, static_cast<WORD>(c.bits), c.compression};
    CPicture picture;
    // The picture itself stays empty; header and pixels come in as arguments.
    return picture.CountColors(&header, c.pixels.empty() ? nullptr : c.pixels.data());
}

TEST(PictureCountColors, CountsDistinctPixelValuesByDepth)
{
    // In the nibble case the bytes 12 1F hold the pixels 1, 2, 1 and a padding F, which gives 2
    // colours. In the 24-bit case each row has 6 pixel bytes and 2 of padding: 1 2 3 twice, then 3
    // 2 1 and 1 2 4, which gives 3. The 1-bit case gives 2 although its pixels are all 0.
    const std::vector<CountCase> cases = {
        {"32 bits of one colour", 3, 2, 32, BI_RGB, std::vector<BYTE>(24, 0x5A), 1},
        {"one 32-bit pixel", 1, 1, 32, BI_RGB, {1, 2, 3, 4}, 1},
        // All four bytes count: two pixels that differ only in their fourth byte.
        {"32 bits, fourth byte differs", 2, 1, 32, BI_RGB, {1, 2, 3, 0, 1, 2, 3, 9}, 2},
        // High nibble first; the row's padding nibble and bytes are not pixels.
        {"4-bit nibbles", 3, 1, 4, BI_RGB, {0x12, 0x1F, 0xEE, 0xEE}, 2},
        {"4 bits over two rows", 2, 2, 4, BI_RGB, {0x12, 0, 0, 0, 0x34, 0, 0, 0}, 4},
        {"8 bits without the padding", 3, 1, 8, BI_RGB, {5, 5, 7, 9}, 2},
        {"24 bits", 2, 2, 24, BI_RGB, {1, 2, 3, 1, 2, 3, 0, 0, 3, 2, 1, 1, 2, 4, 0, 0}, 3},
        {"1 bit without looking", 8, 1, 1, BI_RGB, {0, 0, 0, 0}, 2},
        {"run-length data", 2, 1, 8, BI_RLE8, {2, 5, 0, 1}, -1},
        {"bit fields", 1, 1, 32, BI_BITFIELDS, {0, 0, 0, 0}, -1},
        {"no pixels", 2, 2, 24, BI_RGB, {}, 0},
        {"16 bits", 1, 1, 16, BI_RGB, {1, 2, 0, 0}, 0},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(Count(c), c.expected) << c.what;
    CPicture empty;
    EXPECT_EQ(empty.CountColors(nullptr, nullptr), 0) << "a picture without pixels";
}

TEST(PictureCountColors, Counts12345ColoursOf24Bits)
{
    // 125 x 99 is 12375 pixels, 30 more than the 12345 values, so every value occurs and the first
    // 30 occur twice.
    const int width = 125, height = 99;
    // Rows are padded to a multiple of 4 bytes: 375 bytes of pixels become 376.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> pixels(static_cast<size_t>(stride) * height);
    for (int i = 0; i < width * height; ++i) {
        // The largest value, 12344 x 1000 = 12,344,000, is below 2 to the power 24, so no two
        // values become equal when cut to three bytes.
        const int value = i % 12345 * 1000;  // spread over all three bytes
        BYTE* p = &pixels[static_cast<size_t>(i / width) * stride + 3 * (i % width)];
        p[0] = static_cast<BYTE>(value), p[1] = static_cast<BYTE>(value >> 8), p[2] = static_cast<BYTE>(value >> 16);
    }
    EXPECT_EQ(Count({"photograph", width, height, 24, BI_RGB, pixels, 0}), 12345);
}

// Show fills this by position, so the order of the members must match its list of control ids.
struct ShownInfo {
    std::wstring name, location, type, size, format, imageSize, label, colours, palette;
};

struct PictureInfo : ViewerInput {
    void TearDown() override
    {
        // Done here rather than in the tests, so that a test which stops early at a failed
        // assertion does not pass its screen depth or its counting setting on to the next.
        SetScreenDepthOverride(0);
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(L"Graphics", L"Display NumColors", 1);
        ViewerInput::TearDown();
    }
    CPictureView* OpenFile(const std::wstring& name, const std::string& bytes)
    {
        // Kept in the member because tests delete or reload the same file later.
        path = folder.Path() + L"\\" + name;
        return OpenFileIn(path, bytes);
    }
    // The information command's dialog, read once it shows, then closed.
    static ShownInfo Show(CPictureView* view, LPCWSTR picture = nullptr)
    {
        ShownInfo info;
        // The dialog has to be read while ShowPictureInfo is still running it, so the reading is
        // handed over as a callback. That callback ends by posting OK, which closes the dialog
        // after the texts are copied and lets the command return.
        ktest::RunWhenShown(
            ktest::DialogOfThisThread(L"画像情報"),
            [&](HWND d) {
                info = {ktest::ItemText(d, IDC_PINFO_NAME),       ktest::ItemText(d, IDC_PINFO_LOCATION),
                        ktest::ItemText(d, IDC_PINFO_TYPE),       ktest::ItemText(d, IDC_PINFO_SIZE),
                        ktest::ItemText(d, IDC_PINFO_FORMAT),     ktest::ItemText(d, IDC_PINFO_IMAGE_SIZE),
                        ktest::ItemText(d, IDC_PINFO_COUNT_LABEL), ktest::ItemText(d, IDC_PINFO_COLORS),
                        ktest::ItemText(d, IDC_PINFO_PALETTE)};
                // The forced redraw makes sure that the controls are painted before the window is
                // saved as a picture.
                if (picture) {
                    ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    SaveWindowPicture(d, picture);
                }
                ::PostMessageW(d, WM_COMMAND, IDOK, 0);
            },
            [&] { view->ShowPictureInfo(); });
        return info;
    }
    viewertest::TempFolder folder{L"画像情報"};
    std::wstring path;
};

TEST_F(PictureInfo, APhotographShowsItsColoursOfAllItsDepthAndItsFile)
{
    CPictureView* view = OpenFile(L"写真.bmp", bmptest::Photograph());
    ASSERT_NE(view, nullptr);
    const ShownInfo info = Show(view, L"picture-info-photograph");
    // The first number is what the depth allows, 2 to the power 24; the second is the count over
    // the pixels.
    EXPECT_EQ(info.colours, L"16,777,216 色中 12,345 色");
    EXPECT_EQ(info.label, L"使用色数 :");
    EXPECT_EQ(info.palette, L"なし");
    EXPECT_EQ(info.imageSize, L"125 x 99 x 24 bits");
    EXPECT_EQ(info.format, std::wstring(view->m_picture.m_strFormatName));
    EXPECT_FALSE(info.format.empty());
    EXPECT_EQ(info.location, folder.Path());
    wchar_t size[48];
    // The expected text comes from the same formatter, so this checks which size is shown and not
    // how it is written.
    FormatByteSize(bmptest::Photograph().size(), size, 48);
    EXPECT_EQ(info.size, size);
    // The shell's names are generic here: only that there are some.
    EXPECT_FALSE(info.name.empty());
    EXPECT_FALSE(info.type.empty());
}

TEST_F(PictureInfo, AReducedPictureCountsItsKeptOriginalOrNamesTheDepthItCameWith)
{
    // Must be set before the file is opened, because the reduction to 8 bits happens during the
    // load.
    SetScreenDepthOverride(8);
    CPictureView* view = OpenFile(L"写真.bmp", bmptest::Photograph());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_picture.m_hOriginalDib, nullptr);
    ShownInfo info = Show(view);
    // The screen has 8 bits, but size and colours are those of the kept 24-bit original.
    EXPECT_EQ(info.imageSize, L"125 x 99 x 24 bits");
    EXPECT_EQ(info.colours, L"16,777,216 色中 12,345 色");

    // The same reduction without the original kept.
    CPicture& picture = view->m_picture;
    // The view's own picture is emptied and loaded again in place, so the dialog opened from the
    // view shows the new state.
    picture.Clear();
    ASSERT_TRUE(picture.Load(view->m_hWnd, path.c_str(), nullptr, 0, view->m_nDecreaseColor, 256, 1, 0, 0));
    // Confirms the situation to be tested, reduced and with no original, before the dialog is
    // read.
    ASSERT_EQ(picture.m_hOriginalDib, nullptr);
    ASSERT_TRUE(picture.m_bReduced);
    info = Show(view);
    // Without the original only its depth is known: the picture's present 8 bits come first, the
    // 24 it came with in brackets.
    EXPECT_EQ(info.imageSize, L"125 x 99 x 8 bits ( <- 24bits )");
    EXPECT_NE(info.palette, L"なし");
}

TEST_F(PictureInfo, TextsByKindOfPicture)
{
    // RLE8: two rows of two pixels.
    const std::string rle = bmptest::MakeBmp(2, 2, 8, BI_RLE8, std::string(1024, '\0'),
                                             std::string("\x02\x05\x00\x00\x02\x06\x00\x01", 8));
    CPictureView* view = OpenFile(L"圧縮.bmp", rle);
    ASSERT_NE(view, nullptr);
    // CountColors gives -1 for run-length data, and the dialog shows this text in place of a
    // number.
    EXPECT_EQ(Show(view).colours, L"未対応フォーマット(RLE or BITFIELDS)");
    view->DestroyWindow();

    // The palette is black and white, and the pixel byte 0F is four pixels of each. The lengths
    // are given because both strings contain zero bytes.
    const std::string mono = bmptest::MakeBmp(8, 1, 1, 0, std::string("\0\0\0\0\xff\xff\xff\0", 8),
                                              std::string("\x0F\0\0\0", 4));
    view = OpenFile(L"白黒.bmp", mono);
    ASSERT_NE(view, nullptr);
    ShownInfo info = Show(view);
    EXPECT_EQ(info.colours, L"2 色中 2 色");
    EXPECT_EQ(info.imageSize, L"8 x 1 x 1 bits");

    // Without counting.
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Display NumColors", 0);
    // The same open view gives another text, so the setting is read each time the dialog is shown.
    EXPECT_EQ(Show(view).colours, L"オプションが選択されていません");
    AfxGetApp()->WriteProfileInt(L"Graphics", L"Display NumColors", 1);

    // The file gone since: its path, no folder, type or size.
    view->DestroyWindow();
    view = OpenFile(L"消える.bmp", mono);
    ASSERT_NE(view, nullptr);
    // Deleted only after the view has loaded it: the picture stays in memory while the dialog
    // finds no file.
    ASSERT_TRUE(::DeleteFileW(path.c_str()));
    info = Show(view);
    EXPECT_EQ(info.name, path);
    EXPECT_EQ(info.location, L"");
    EXPECT_EQ(info.type, L"なし");
    EXPECT_EQ(info.size, L"なし");
}

TEST_F(PictureInfo, AnAnimationCountsItsFrames)
{
    CPictureView* view = new CPictureView;
    const std::string narrow = std::string(KELTO_GIF_FIXTURES) + "/pil-anim12.gif";
    // Widens byte by byte, which is right only for an ASCII path.
    const std::wstring gif(narrow.begin(), narrow.end());
    ASSERT_NE(view->OpenPicture(nullptr, gif.c_str(), nullptr, 0, 0), nullptr);
    Settle(view->m_hWnd);
    ASSERT_EQ(view->m_picture.m_frameBitmaps.GetSize(), 12);
    const ShownInfo info = Show(view);
    // For an animation the count field changes its meaning: the label says number of images, and
    // the value is the 12 frames, not colours.
    EXPECT_EQ(info.label, L"画像数 ：");
    EXPECT_EQ(info.colours, L"12");
}

bool PutPictureOnClipboard(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    // The clipboard needs movable memory. The zero fill leaves every pixel black, so the picture
    // has exactly one colour.
    HGLOBAL dib = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    *h = {sizeof *h, width, height, 1, 24, BI_RGB};
    ::GlobalUnlock(dib);
    return picturetest::PutDibOnClipboard(dib);
}

TEST_F(PictureInfo, APastedPictureIsUntitledAndUnsaved)
{
    ASSERT_TRUE(PutPictureOnClipboard(6, 4));
    auto* view = new CPictureView;
    // With neither a path nor a block, the view takes its picture from the clipboard.
    ASSERT_NE(view->OpenPicture(nullptr, nullptr, nullptr, 0, 0), nullptr);
    Settle(view->m_hWnd);
    const ShownInfo info = Show(view);
    EXPECT_EQ(info.name, L"無題の画像");
    EXPECT_EQ(info.location, L"画像は保存されていません。");
    EXPECT_EQ(info.type, L"なし");
    EXPECT_EQ(info.size, L"なし");
    // One colour, because the pixels were never written after the zero fill.
    EXPECT_EQ(info.colours, L"16,777,216 色中 1 色");
}

}  // namespace
