// The picture viewer in the real program as a user meets it in a second hour: a translucent
// picture shown in its colours whatever brought it (a codec library, the bitmap reader, the
// viewer's own copy and paste, its own save read back); a width typed digit by digit into the
// resize dialog that keeps the proportion.
#include "BmpTestFiles.h"
#include "CommandIds.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace keltox_process;

// (200, 100, 50) over the black background: nothing of it at alpha 0, half at 128.
constexpr COLORREF kClear = RGB(0, 0, 0);
constexpr COLORREF kHalf = RGB(100, 50, 25);
constexpr SIZE kGlass{16, 16};

// The codec fixture translucent.png as a 32-bit bitmap of straight colours: the left half
// clear, the right half at 128.
std::string TranslucentBmp()
{
    std::string pixels;
    for (int y = 0; y < kGlass.cy; ++y)
        for (int x = 0; x < kGlass.cx; ++x)
            pixels += std::string{50, 100, static_cast<char>(200), static_cast<char>(x < 8 ? 0 : 128)};
    return bmptest::MakeBmp(kGlass.cx, kGlass.cy, 32, BI_RGB, "", pixels);
}

// 160 × 120 of 24 bits in one grey.
std::string FourByThree()
{
    return bmptest::MakeBmp(160, 120, 24, BI_RGB, "", std::string(160 * 3 * 120, '\x80'));
}

constexpr int kResizeWidth = 1017;
constexpr int kResizeHeight = 1018;

// Text on the clipboard, for the edit's own paste.
bool PutClipboardText(const std::wstring& text)
{
    if (!OpenClipboardWhenFree())
        return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    const bool put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return put;
}

// The resize dialog's two sides, once they read so.
::testing::AssertionResult Shows(HWND width, HWND height, const std::wstring& w, const std::wstring& h)
{
    if (ktest::WaitFor([&] { return ControlText(width) == w && ControlText(height) == h; }, "the two sides"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the sides read " << ktest::Narrow(ControlText(width)) << " x "
                                         << ktest::Narrow(ControlText(height));
}

struct KeltoxPictureSecondHour : KeltoxViewerProcess {
    KeltoxPictureSecondHour() : KeltoxViewerProcess(L"二時間目") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        // Black behind transparent pictures: a colour taken as premultiplied shows whole.
        const DWORD black = 2;
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"Gif Back Color",
                        REG_DWORD, &black, sizeof black);
    }
    // Both halves of the translucent picture as they should look, and the window's picture.
    static void ExpectTranslucent(HWND viewer, LPCWSTR shot)
    {
        EXPECT_TRUE(ShowsPictureColour(viewer, kGlass, POINT{3, 8}, kClear, 3)) << "the clear half";
        EXPECT_TRUE(ShowsPictureColour(viewer, kGlass, POINT{12, 8}, kHalf, 3)) << "the half at 128";
        SaveWindowPicture(viewer, shot);
    }
};

TEST_F(KeltoxPictureSecondHour, ATranslucentPictureShowsItsColoursByEveryRoad)
{
    ASSERT_TRUE(ktest::WriteBytes(root / L"a-straight.bmp", TranslucentBmp()));
    ASSERT_TRUE(CopyIn(UnixPathOnZ(KELTO_CODEC_FIXTURES "/translucent.png"), L"b-translucent.png"));
    Start();

    // The codec library's decode.
    HWND viewer = OpenAt(1, ViewerTitle(L"b-translucent.png", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the codec library");
        ExpectTranslucent(viewer, L"keltox-alpha-codec");
    }

    // Saved as a full-colour bitmap: 32 bits of straight colours.
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'S'));
    HWND dialog = WaitForProgramDialog(
        *program, [](HWND w) { return SaveDialogNameBox(w) != nullptr; }, "the save dialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(dialog));
    const std::wstring saved = root / L"c-saved.bmp";
    SendMessageW(SaveDialogNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(saved).size() == 54 + 16 * 16 * 4; }, "the saved BMP"));
    EXPECT_EQ(ktest::ReadBytes(saved), TranslucentBmp());
    ASSERT_TRUE(program->WaitUntilReady(viewer));

    // The viewer's own copy pasted back.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
    ASSERT_TRUE(ClipboardRefilled(before));
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'V'));
    EXPECT_EQ(WaitForTitle(viewer, ViewerTitle(L"untitled", kGlass)), ViewerTitle(L"untitled", kGlass));
    {
        SCOPED_TRACE("the clipboard");
        ExpectTranslucent(viewer, L"keltox-alpha-pasted");
    }
    // Esc by the system's input, behind the Ctrl release of Ctrl+V: a viewer closed by a
    // posted message can be gone before that release is taken, and the list's posted keys
    // would count as Ctrl+arrows and Ctrl+Enter.
    ASSERT_TRUE(SendKeys(viewer, {}, VK_ESCAPE));
    ASSERT_TRUE(Gone(viewer, "Esc to close the viewer"));

    // The bitmap reader, on a bitmap of another writer and on the viewer's own.
    viewer = OpenAt(0, ViewerTitle(L"a-straight.bmp", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the bitmap reader");
        ExpectTranslucent(viewer, L"keltox-alpha-bmp");
    }
    CloseViewer(viewer);
    // F5 only posts the refresh, so the arrows posted after it would move on the list as it
    // was, without the save until the folder watch looks again. Sent, it has read the folder.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(frame, WM_COMMAND, ID_VIEW_REFRESH, 0, SMTO_NORMAL, 20000, &answer));
    viewer = OpenAt(2, ViewerTitle(L"c-saved.bmp", kGlass));
    ASSERT_NE(viewer, nullptr);
    {
        SCOPED_TRACE("the viewer's own save");
        ExpectTranslucent(viewer, L"keltox-alpha-saved");
    }
    CloseViewer(viewer);
    EndProgram();
}

TEST_F(KeltoxPictureSecondHour, AWidthTypedDigitByDigitKeepsTheProportionAsAPastedOneDoes)
{
    ASSERT_TRUE(ktest::WriteBytes(root / L"four-three.bmp", FourByThree()));
    Start();
    HWND viewer = OpenAt(0, L"Pavix2008 - four-three.bmp (160x120)");
    ASSERT_NE(viewer, nullptr);
    PressOn(viewer, 'S');
    HWND resize = Dialog(L"サイズ変更");
    ASSERT_NE(resize, nullptr);
    HWND width = FindChildById(resize, kResizeWidth), height = FindChildById(resize, kResizeHeight);
    ASSERT_TRUE(width && height);
    ASSERT_TRUE(program->WaitUntilReady(resize));

    // Pasted whole.
    ASSERT_TRUE(PutClipboardText(L"120"));
    SendMessageW(width, EM_SETSEL, 0, -1);
    SendMessageW(width, WM_PASTE, 0, 0);
    EXPECT_TRUE(Shows(width, height, L"120", L"90"));

    // Typed: each digit is the edit's own, whatever the height became after the one before.
    PostMessageW(width, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"100"))
        PostMessageW(width, WM_CHAR, c, 1);
    EXPECT_TRUE(Shows(width, height, L"100", L"75"));
    SaveWindowPicture(resize, L"keltox-resize-typed");
    PostMessageW(resize, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - four-three.bmp (100x75)"), L"Pavix2008 - four-three.bmp (100x75)");

    // The height typed likewise.
    PressOn(viewer, 'S');
    resize = Dialog(L"サイズ変更");
    ASSERT_NE(resize, nullptr);
    width = FindChildById(resize, kResizeWidth), height = FindChildById(resize, kResizeHeight);
    ASSERT_TRUE(program->WaitUntilReady(resize));
    PostMessageW(height, EM_SETSEL, 0, -1);
    for (wchar_t c : std::wstring(L"60"))
        PostMessageW(height, WM_CHAR, c, 1);
    EXPECT_TRUE(Shows(width, height, L"80", L"60"));
    PostMessageW(resize, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - four-three.bmp (80x60)"), L"Pavix2008 - four-three.bmp (80x60)");
    CloseViewer(viewer);
    EndProgram();
}

TEST_F(KeltoxPictureSecondHour, GOnAPictureThatCannotBeDecodedSaysSoNamingTheFile)
{
    const std::string png = ktest::ReadBytes(UnixPathOnZ(KELTO_CODEC_FIXTURES "/translucent.png"));
    const std::string jpeg = ktest::ReadBytes(UnixPathOnZ(KELTO_CODEC_FIXTURES "/show.jpg"));
    ASSERT_TRUE(png.size() > 60 && jpeg.size() > 600);
    const struct {
        LPCWSTR name;
        std::string bytes;
    } broken[] = {
        {L"b-cut.png", png.substr(0, png.size() / 2)},
        {L"c-cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {L"d-text.png", "no picture at all\r\n"},
        {L"e-empty.jpg", ""},
    };
    // A bitmap cut short shows what it holds.
    ASSERT_TRUE(ktest::WriteBytes(root / L"a-cut.bmp", FourByThree().substr(0, 54 + 160 * 3 * 60)));
    for (const auto& b : broken)
        ASSERT_TRUE(ktest::WriteBytes(root / b.name, b.bytes));
    Start();
    CursorOnFirstEntry();
    Key('G');
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - a-cut.bmp (160x120)");
    ASSERT_TRUE(viewer && program->WaitUntilReady(viewer));
    CloseViewer(viewer);

    for (size_t i = 0; i < std::size(broken); ++i) {
        const std::wstring name = broken[i].name;
        SCOPED_TRACE(ktest::Narrow(name));
        // Up to ".." from any entry, then down to this one.
        for (size_t up = 0; up <= std::size(broken); ++up)
            Key(VK_UP);
        for (size_t down = 0; down <= i + 1; ++down)
            Key(VK_DOWN);
        Key('G');
        HWND box = WaitForProgramDialog(
            *program,
            [&](HWND w) {
                const std::wstring text = ktest::WindowText(GetDlgItem(w, 0xFFFF));
                return text.find(name + L"\nを表示できませんでした。") != std::wstring::npos;
            },
            "the message naming the picture");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(program->WaitUntilReady(box));
        EXPECT_EQ(ktest::WindowText(GetDlgItem(box, 0xFFFF)).rfind(root / name, 0), 0u) << "the full path first";
        if (i == 0)
            SaveWindowPicture(box, L"keltox-picture-not-shown");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(Gone(box, "the message to close"));
        ktest::WindowSpec spec;
        spec.process = program->Id();
        for (HWND w : ktest::FindTopWindows(spec))
            EXPECT_EQ(ktest::WindowText(w).find(L"Pavix2008 - " + name), std::wstring::npos) << "no viewer opened";
    }
    EndProgram();
}

}  // namespace
