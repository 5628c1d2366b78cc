// The picture viewer's picture commands in the real program, on viewers opened by Enter in
// the file list: turns, mirrors, grey, the negative and the colour depths by their keys;
// copy and paste with the clipboard read and filled by this process (hostile blocks among
// them); the selection size and the About box of the menu; opening in the host's graphics
// viewer with the picture's name as one argument.
#include "BmpTestFiles.h"
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// The tests pick the zoom by command id, and the viewer's title confirms it by showing (50%) in
// place of the picture's size.
constexpr UINT kCommandsZoom50 = PictureViewIds::kFixedZoomFirst + 1;  // 50 %
// Ids of the two edit fields in the selection size dialog, by which the test finds them to fill in
// a width and a height.
constexpr int kCommandsWidth = 1017;
constexpr int kCommandsHeight = 1018;

// The three colours differ by at least 160 in two or more channels, so a small deviation on the
// screen cannot turn one into another.
constexpr COLORREF kRed = RGB(0xE0, 0x20, 0x20);
constexpr COLORREF kBlue = RGB(0x20, 0x20, 0xE0);
constexpr COLORREF kGreen = RGB(0x20, 0xC0, 0x20);

// 120 × 60 of 24 bits: the left half red, the right half blue above and green below.
std::string QuarterPicture()
{
    const int width = 120, height = 60;
    // A BMP row is padded to a multiple of four bytes. Here 120 × 3 = 360 is one already, and (360
    // + 3) & ~3 stays 360; the rounding matters once the width changes.
    const size_t stride = (width * 3 + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)  // stored bottom-up
        for (int x = 0; x < width; ++x) {
            // Row 0 is the lowest on the screen, so y >= 30 is the upper half: stored row 59 is
            // the top line and holds red, then blue.
            const COLORREF c = x < 60 ? kRed : y >= 30 ? kBlue : kGreen;
            char* p = &pixels[y * stride + 3 * x];
            // BMP stores a pixel of 24 bits as blue, green, red, the reverse of the order in which
            // RGB() takes them.
            p[0] = static_cast<char>(GetBValue(c)), p[1] = static_cast<char>(GetGValue(c)),
            p[2] = static_cast<char>(GetRValue(c));
        }
    return bmptest::MakeBmp(width, height, 24, 0, "", pixels);
}

// 40 × 30 of 8 bits with a table of four colours, in stripes.
std::string StripePicture()
{
    // A table entry is four bytes: blue, green, red and a zero. The order fixes the indices the
    // tests rely on: 0 red, 1 blue, 2 green, 3 white.
    std::string table;
    for (COLORREF c : {kRed, kBlue, kGreen, RGB(255, 255, 255)})
        table += std::string{static_cast<char>(GetBValue(c)), static_cast<char>(GetGValue(c)),
                             static_cast<char>(GetRValue(c)), 0};
    std::string pixels;
    // Each pixel is a table index, x / 10: columns 0 to 9 give 0, columns 30 to 39 give 3. A row
    // of 40 bytes needs no padding.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pixels += static_cast<char>(x / 10);
    std::string bmp = bmptest::MakeBmp(40, 30, 8, 0, table, pixels);
    // Offset 46 is biClrUsed: 14 bytes of file header and 32 into the info header. Zero there
    // would mean 256 entries for 8 bits, while the table holds four.
    bmptest::Put32(bmp, 46, 4);
    return bmp;
}

// The formats in the order they were put on the clipboard; those the system derives from them come
// after. The tests therefore read places 0 and 1 as the viewer's own. An empty list means an empty
// clipboard or one that could not be opened.
std::vector<UINT> ClipboardFormatList()
{
    std::vector<UINT> formats;
    if (!OpenClipboardWhenFree())
        return formats;
    // Passing 0 asks for the first format, passing a format asks for the one after it, and 0 comes
    // back at the end. The clipboard has to stay open throughout.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        formats.push_back(f);
    CloseClipboard();
    return formats;
}

// The clipboard's CF_DIB header, or a zero one.
BITMAPINFOHEADER ClipboardDibHeader()
{
    // Zeroed first, so that a clipboard without a DIB yields width 0 and depth 0, which fail the
    // callers' comparisons.
    BITMAPINFOHEADER h{};
    if (!OpenClipboardWhenFree())
        return h;
    if (HANDLE data = GetClipboardData(CF_DIB))
        if (const void* p = GlobalLock(data)) {
            // The header is copied out while the block is locked and the clipboard open. The
            // handle belongs to the clipboard, so it is unlocked but not freed.
            std::memcpy(&h, p, sizeof h);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return h;
}

// Puts the bytes on the clipboard as its CF_DIB, once the system has let go of the clipboard
// (it reads a large bitmap put there before for the display's own clipboard).
bool PutClipboardDib(const std::string& packed)
{
    if (!OpenClipboardWhenFree())
        return false;
    EmptyClipboard();
    // SetClipboardData needs memory from GlobalAlloc with GMEM_MOVEABLE. Once it succeeds the
    // system owns the block, so it is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
    std::memcpy(GlobalLock(block), packed.data(), packed.size());
    GlobalUnlock(block);
    const bool put = SetClipboardData(CF_DIB, block) != nullptr;
    CloseClipboard();
    return put;
}

// Builds the 40 bytes of a BITMAPINFOHEADER field by field at their offsets; what is not set stays
// zero. The size argument changes only the size field, not the bytes produced, so a header can
// claim a length it does not have. A negative height, for rows stored top-down, passes through the
// cast with its bits unchanged.
std::string CommandsDibHeader(int width, int height, int bits, uint32_t compression, uint32_t colors = 0,
                     uint32_t size = 40)
{
    std::string h(40, '\0');
    bmptest::Put32(h, 0, size);
    bmptest::Put32(h, 4, static_cast<uint32_t>(width));
    bmptest::Put32(h, 8, static_cast<uint32_t>(height));
    bmptest::Put16(h, 12, 1);
    bmptest::Put16(h, 14, static_cast<uint16_t>(bits));
    bmptest::Put32(h, 16, compression);
    bmptest::Put32(h, 32, colors);
    return h;
}

// A folder of one picture, opened by Enter on it.
struct KeltoxPictureCommands : KeltoxViewerProcess {
    KeltoxPictureCommands() : KeltoxViewerProcess(L"画像コマンド") {}
    void SetUp() override
    {
        // The clipboard is emptied before each test, so that a DIB found later was put there
        // during that test.
        KeltoxViewerProcess::SetUp();
        EmptyTheClipboard();
    }
    void TearDown() override
    {
        // Emptied again once the base has finished, so that no bitmap of this test is left behind.
        KeltoxViewerProcess::TearDown();
        EmptyTheClipboard();
    }
    // Writes the picture before the program starts, then opens entry 0 of the list. Other files in
    // the folder therefore need names that come after the picture's, as wide.bmp comes after
    // stripes.bmp. EXPECT is used because ASSERT cannot return from a function with a result;
    // callers check the window for null.
    HWND StartOn(const std::wstring& name, const std::string& bytes, const std::wstring& title)
    {
        EXPECT_TRUE(ktest::WriteBytes(root / name, bytes));
        Start();
        return OpenAt(0, title);
    }
    // A character key to the viewer, handled once the viewer is idle again.
    void Char(HWND viewer, wchar_t c)
    {
        // The character is posted straight to the window, without a key press before it. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        PostMessageW(viewer, WM_CHAR, c, 1);
        ASSERT_TRUE(program->WaitUntilReady(viewer));
    }
    // Posts a menu command and returns when the viewer is idle again. The commands that open a
    // dialog are posted directly by the tests, which then wait for the dialog instead.
    void ViewerCommand(HWND viewer, UINT id)
    {
        PostMessageW(viewer, WM_COMMAND, id, 0);
        ASSERT_TRUE(program->WaitUntilReady(viewer));
    }
};

// Follows the coloured areas through a chain of changes, each starting from the result of the one
// before, so the order of the keys matters for every later expectation.
TEST_F(KeltoxPictureCommands, TurnsMirrorsGreyNegativeAndDepthsByTheirKeys)
{
    HWND viewer = StartOn(L"quarters.bmp", QuarterPicture(), L"Pavix2008 - quarters.bmp (120x60)");
    ASSERT_NE(viewer, nullptr);
    const SIZE wide{120, 60}, tall{60, 120};
    ASSERT_TRUE(ShowsPictureColour(viewer, wide, POINT{90, 10}, kBlue, 8));

    // Clockwise: red on top, green below on the left and blue below on the right.
    Char(viewer, L'r');
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - quarters.bmp (60x120)"), L"Pavix2008 - quarters.bmp (60x120)");
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{30, 30}, kRed, 8));
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{15, 100}, kGreen, 8));
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{45, 100}, kBlue, 8));
    SaveWindowPicture(viewer, L"keltox-picture-turned");

    // On the turned picture this mirror swaps left and right: the blue at (45, 100) comes to (15,
    // 100), where green was.
    Char(viewer, L'x');
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{15, 100}, kBlue, 8));
    // This one swaps top and bottom: blue goes from y = 100 to about y = 20, and red from the
    // upper half to the lower.
    Char(viewer, L'y');
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{15, 20}, kBlue, 8));
    EXPECT_TRUE(ShowsPictureColour(viewer, tall, POINT{30, 90}, kRed, 8));
    // Back to the picture as it was: left, then both mirrors again.
    Char(viewer, L'L');
    // After the left turn red is on the right, with green above blue on the left. X brings them to
    // the right half and Y puts blue above green, which is the first picture again. The capitals
    // act like the small letters.
    Char(viewer, L'X');
    Char(viewer, L'Y');
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - quarters.bmp (120x60)"), L"Pavix2008 - quarters.bmp (120x60)");
    EXPECT_TRUE(ShowsPictureColour(viewer, wide, POINT{90, 10}, kBlue, 8)) << "turned back, mirrored twice";
    EXPECT_TRUE(ShowsPictureColour(viewer, wide, POINT{90, 50}, kGreen, 8));

    // Grey: red as its luminance.
    Char(viewer, L'g');
    // 0.299 × 224 + 0.587 × 32 + 0.114 × 32 is 89.4, so the grey is 89 and its negative 166.
    const int red = static_cast<int>(0.299 * 0xE0 + 0.587 * 0x20 + 0.114 * 0x20 + 0.5);
    EXPECT_TRUE(ShowsPictureColour(viewer, wide, POINT{20, 20}, RGB(red, red, red), 2));
    SaveWindowPicture(viewer, L"keltox-picture-grey");
    Char(viewer, L'n');
    EXPECT_TRUE(ShowsPictureColour(viewer, wide, POINT{20, 20}, RGB(255 - red, 255 - red, 255 - red), 2));

    // Eight bits already: nothing changes; one bit: black and white only.
    Char(viewer, L'8');
    Char(viewer, L'4');
    // Sixteen colours can only come near the grey of 166, hence the wider margin than for the
    // exact greys above.
    EXPECT_TRUE(ShowsPictureColour(viewer, wide, POINT{20, 20}, RGB(255 - red, 255 - red, 255 - red), 24));
    Char(viewer, L'1');
    RECT client{};
    GetClientRect(viewer, &client);
    COLORREF c = 0;
    // Either colour is accepted, since a grey of 166 may come out as a black or a white dot. The
    // pixel is read until the repaint has happened, and c keeps the last reading for the failure
    // text.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            c = ScreenPixelAt(viewer, POINT{client.right / 2 - 40, client.bottom / 2});
            return c == RGB(0, 0, 0) || c == RGB(255, 255, 255);
        },
        "the picture in black and white"))
        << std::hex << c;
}

TEST_F(KeltoxPictureCommands, CopyGivesTheDibWithAPaletteOnlyForPalettedPictures)
{
    // Written before the program starts, so that it is already entry 1 of the list when the second
    // half opens it.
    ASSERT_TRUE(ktest::WriteBytes(root / L"wide.bmp", QuarterPicture()));
    HWND viewer = StartOn(L"stripes.bmp", StripePicture(), L"Pavix2008 - stripes.bmp (40x30)");
    ASSERT_NE(viewer, nullptr);
    // The sequence number is taken before the keys are sent; a change in it shows that the
    // clipboard was filled anew, whatever was on it.
    DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
    ASSERT_TRUE(ClipboardRefilled(before));
    std::vector<UINT> formats = ClipboardFormatList();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats[0], static_cast<UINT>(CF_DIB));
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[1], static_cast<UINT>(CF_PALETTE)) << "the viewer's own palette, put second";
    BITMAPINFOHEADER h = ClipboardDibHeader();
    EXPECT_EQ(h.biWidth, 40);
    EXPECT_EQ(h.biBitCount, 8);
    // The palette handle belongs to the clipboard, so its entries are read while the clipboard is
    // open, and the palette is not deleted. A missing palette counts as 0 entries and fails the
    // check.
    ASSERT_TRUE(OpenClipboardWhenFree());
    auto palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    PALETTEENTRY entries[4] = {};
    EXPECT_EQ(palette ? GetPaletteEntries(palette, 0, 4, entries) : 0u, 4u);
    CloseClipboard();
    // Entry 1 is blue in the table of StripePicture, so this also checks that the order of the
    // colours was kept.
    EXPECT_EQ(RGB(entries[1].peRed, entries[1].peGreen, entries[1].peBlue), kBlue);
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));

    HWND deep = OpenAt(1, L"Pavix2008 - wide.bmp (120x60)");
    ASSERT_NE(deep, nullptr);
    before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SendKeys(deep, {VK_CONTROL}, 'C'));
    ASSERT_TRUE(ClipboardRefilled(before));
    formats = ClipboardFormatList();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats[0], static_cast<UINT>(CF_DIB));
    // What the system makes of the DIB may follow, but nothing the viewer put.
    EXPECT_TRUE(formats.size() == 1 || formats[1] != CF_PALETTE);
    EXPECT_EQ(ClipboardDibHeader().biBitCount, 24);
}

TEST_F(KeltoxPictureCommands, ASelectionAtHalfSizeIsCopiedAtItsPictureSize)
{
    HWND viewer = StartOn(L"quarters.bmp", QuarterPicture(), L"Pavix2008 - quarters.bmp (120x60)");
    ASSERT_NE(viewer, nullptr);
    ViewerCommand(viewer, kCommandsZoom50);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - quarters.bmp (50%)"), L"Pavix2008 - quarters.bmp (50%)");
    ViewerCommand(viewer, PictureViewIds::kDragSelectCommand);
    // Posted without waiting for the viewer to be idle, as the dialog it opens is what the test
    // waits for next.
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kSelectionSizeCommand, 0);
    HWND dialog = Dialog(L"選択範囲のサイズ");
    ASSERT_NE(dialog, nullptr);
    // WM_SETTEXT is sent, not posted: the call returns only when the text is in the field, so both
    // numbers are there before OK is posted.
    SendMessageW(FindChildById(dialog, kCommandsWidth), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"40"));
    SendMessageW(FindChildById(dialog, kCommandsHeight), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"20"));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the selection size dialog to close"));
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    // Stays 0 if the value cannot be read, which the comparison below then reports.
    DWORD size1 = 0, bytes = sizeof size1;
    RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Recent List").c_str(), L"Size1", RRF_RT_REG_DWORD,
                 nullptr, &size1, &bytes);
    // Width in the high word and height in the low one: 40 × 65536 + 20 = 2621460.
    EXPECT_EQ(size1, 40u * 65536 + 20);

    // 20 × 10 on the screen, 40 × 20 of the picture.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
    ASSERT_TRUE(ClipboardRefilled(before));
    const BITMAPINFOHEADER h = ClipboardDibHeader();
    EXPECT_EQ(h.biWidth, 40);
    EXPECT_EQ(h.biHeight, 20);

    // The menu's About item opens the library's About box over the viewer.
    PostMessageW(viewer, WM_COMMAND, PictureViewIds::kAboutCommand, 0);
    HWND about = Dialog(L"About Pavix2008");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(GetWindow(about, GW_OWNER), viewer);
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(about); }, "the About box to close"));
}

TEST_F(KeltoxPictureCommands, PasteAtHalfSizeAndAViewerOpenedOnTheClipboard)
{
    HWND viewer = StartOn(L"quarters.bmp", QuarterPicture(), L"Pavix2008 - quarters.bmp (120x60)");
    ASSERT_NE(viewer, nullptr);
    ViewerCommand(viewer, kCommandsZoom50);
    // Without the 14 bytes of the file header, a BMP file is the packed DIB that CF_DIB calls for:
    // info header, colour table, pixels.
    ASSERT_TRUE(PutClipboardDib(QuarterPicture().substr(14)));
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'V'));
    // The pasted picture has no name, but the zoom of the viewer stays at 50 %.
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - untitled (50%)"), L"Pavix2008 - untitled (50%)");
    RECT client{};
    GetClientRect(viewer, &client);
    // Half of the 60 rows. The point (50, 5) tested next is (100, 10) in the picture, within its
    // blue quarter.
    EXPECT_EQ(client.bottom, 30);
    EXPECT_TRUE(ShowsPictureColour(viewer, SIZE{60, 30}, POINT{50, 5}, kBlue, 8));
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));

    // Paste in the file list opens a viewer on the clipboard's bitmap.
    ASSERT_TRUE(PutClipboardDib(StripePicture().substr(14)));
    // The keys go to the program's main window this time, so a new viewer has to appear; its title
    // is looked for among the program's windows.
    ASSERT_TRUE(SendKeys(frame, {VK_CONTROL}, 'V'));
    HWND pasted = WaitForWindowTitled(*program, L"Pavix2008 - untitled (40x30)");
    ASSERT_NE(pasted, nullptr);
    // x = 15 lies in the second stripe, columns 10 to 19, which is blue.
    EXPECT_TRUE(ShowsPictureColour(pasted, SIZE{40, 30}, POINT{15, 15}, kBlue, 8));
}

TEST_F(KeltoxPictureCommands, HostileClipboardBitmapsAreRefusedOrPadded)
{
    HWND viewer = StartOn(L"quarters.bmp", QuarterPicture(), L"Pavix2008 - quarters.bmp (120x60)");
    ASSERT_NE(viewer, nullptr);
    // The length is given because the bytes contain zeros: without it the string would end at the
    // first one and be empty.
    const std::string masks("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
    struct Case {
        const char* what;
        std::string block;
        LPCWSTR title;  // null: refused, the window keeps its title
    };
    // The refused blocks come first, while the window still shows its own picture. The first has
    // the 16 bytes its pixels need, so only its header size is wrong. The second claims 256
    // colours, 1024 bytes, with 64 following. The fourth brings one row of 8 bytes for a million
    // rows, the fifth 10 bytes where 20 rows of 60 need 1200.
    const Case cases[] = {
        {"header size 2^31", CommandsDibHeader(2, 2, 24, BI_RGB, 0, 0x80000000u) + std::string(16, '\0'), nullptr},
        {"colour table past the block", CommandsDibHeader(2, 2, 8, BI_RGB, 256) + std::string(64, '\0'), nullptr},
        {"16-bit bit fields without masks", CommandsDibHeader(2, 2, 16, BI_BITFIELDS), nullptr},
        {"height -10^6", CommandsDibHeader(2, -1000000, 24, BI_RGB) + std::string(8, '\x7F'),
         L"Pavix2008 - untitled (2x1000000)"},
        {"bit fields with masks, short rows", CommandsDibHeader(30, 20, 16, BI_BITFIELDS) + masks + std::string(10, '\xFF'),
         L"Pavix2008 - untitled (30x20)"},
    };
    // Carries the expected title from case to case: an accepted block replaces it, a refused one
    // leaves it as it was.
    std::wstring title = L"Pavix2008 - quarters.bmp (120x60)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutClipboardDib(c.block));
        ViewerCommand(viewer, PictureViewIds::kPasteCommand);
        ASSERT_TRUE(IsWindow(viewer)) << "the viewer survived";
        if (c.title)
            title = c.title;
        EXPECT_EQ(WaitForTitle(viewer, title), title);
        // The colours can be compared only while the first picture is still shown, that is, until
        // a block has been accepted.
        if (!c.title && title == L"Pavix2008 - quarters.bmp (120x60)") {
            EXPECT_TRUE(ShowsPictureColour(viewer, SIZE{120, 60}, POINT{90, 10}, kBlue, 8)) << "the picture stays";
        }
    }
    // No message stays: a load's progress window may still be closing when the title shows.
    std::vector<std::wstring> dialogs;
    // The list is assigned inside the condition, so that on a timeout the failure text can name
    // the first dialog still open.
    EXPECT_TRUE(ktest::WaitFor([&] { return (dialogs = ProcessDialogs(program->Id())).empty(); },
                               "no dialog of the program left"))
        << (dialogs.empty() ? std::string() : ktest::Narrow(dialogs.front()));
}

// The host's graphics viewer: a copy of the recording tool, which writes its command line
// and folder into "<its path>.log".
struct KeltoxPictureOpenWith : KeltoxPictureCommands {
    bool ToolRan(std::vector<std::wstring>& arguments, std::wstring& folder)
    {
        // The qualified name is needed: inside the class, plain ToolRan finds this member, which
        // hides the function of the namespace and takes no path.
        return keltox_process::ToolRan(tool, arguments, folder);
    }
    // Full path of the copy expected to run. A test sets it before calling ToolRan, which looks
    // for the record of that copy.
    std::wstring tool;
};

TEST_F(KeltoxPictureOpenWith, TheGraphicsViewerGetsTheNameAsOneArgumentShortOrLong)
{
    ktest::TempFolder tools{L"graph-viewer"};
    tool = tools.Path() + L"\\viewer.exe";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), tool.c_str(), FALSE));
    // The size of a REG_SZ value is in bytes and includes the closing zero, hence size() + 1 times
    // the width of a character.
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameGraphViewer", REG_SZ,
                    tool.c_str(), static_cast<DWORD>((tool.size() + 1) * sizeof(wchar_t)));
    // Blanks and an ampersand would split or cut a command line that is not quoted properly, and
    // the count of arguments would show it.
    const std::wstring name = L"名前 with blanks & x.bmp";
    HWND viewer = StartOn(name, QuarterPicture(), L"Pavix2008 - " + name + L" (120x60)");
    ASSERT_NE(viewer, nullptr);
    const std::wstring path = root.Path() + L"\\" + name;
    wchar_t shortPath[MAX_PATH] = {}, shortFolder[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    GetShortPathNameW(root.Path().c_str(), shortFolder, MAX_PATH);
    // GetShortPathNameW gives back the long name where the volume keeps no short ones. This line
    // tells that case apart from a mistake of the viewer.
    EXPECT_EQ(std::wstring(shortPath).find(L' '), std::wstring::npos) << "an 8.3 form";

    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    std::vector<std::wstring> arguments;
    std::wstring folder;
    ASSERT_TRUE(ToolRan(arguments, folder));
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0], shortPath);
    EXPECT_EQ(_wcsicmp(folder.c_str(), shortFolder), 0) << ktest::Narrow(folder);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));

    // With the short names off, Shift+Q: the long name, still one argument.
    DWORD off = 0;
    // Set while the program is running, so it has to take effect for the next viewer without a
    // restart.
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"Argment ShortName",
                    REG_DWORD, &off, sizeof off);
    viewer = OpenAt(0, L"Pavix2008 - " + name + L" (120x60)");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, 'Q'));
    ASSERT_TRUE(ToolRan(arguments, folder));
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0], path);
    EXPECT_EQ(_wcsicmp(folder.c_str(), root.Path().c_str()), 0) << ktest::Narrow(folder);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
}

// A graphics viewer set by its bare name runs from PATH, never the copy planted beside the
// picture, in the browsed folder.
TEST_F(KeltoxPictureOpenWith, ABareGraphicsViewerComesFromPathNotThePicturesFolder)
{
    ktest::TempFolder tools{L"graph-viewer-path"};
    tool = tools.Path() + L"\\kzgview.exe";
    // The decoy lies in the browsed folder under the same name. It starts with k, after bare.bmp,
    // so the picture stays entry 0 of the list.
    const std::wstring planted = root.Path() + L"\\kzgview.exe";
    for (const std::wstring& copy : {tool, planted})
        ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), copy.c_str(), FALSE));
    // 32767 characters is the limit Windows sets for an environment variable, so any PATH fits.
    std::vector<wchar_t> path(32767);
    GetEnvironmentVariableW(L"PATH", path.data(), 32767);
    const std::wstring savedPath = path.data();
    // A new process inherits its parent's environment, so PATH must be changed before StartOn
    // starts the program. It is put back right after, ahead of the first ASSERT that could leave
    // the test early.
    SetEnvironmentVariableW(L"PATH", (tools.Path() + L";" + savedPath).c_str());
    const std::wstring name = L"kzgview.exe";
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameGraphViewer", REG_SZ,
                    name.c_str(), static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
    HWND viewer = StartOn(L"bare.bmp", QuarterPicture(), L"Pavix2008 - bare.bmp (120x60)");
    SetEnvironmentVariableW(L"PATH", savedPath.c_str());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    std::vector<std::wstring> arguments;
    std::wstring folder;
    ASSERT_TRUE(ToolRan(arguments, folder));
    ASSERT_EQ(arguments.size(), 1u);
    wchar_t longPath[MAX_PATH] = {};
    // The argument may be in its 8.3 form, so it is expanded before it is compared with the long
    // path.
    GetLongPathNameW(arguments[0].c_str(), longPath, MAX_PATH);
    EXPECT_EQ(_wcsicmp(longPath, (root.Path() + L"\\bare.bmp").c_str()), 0) << ktest::Narrow(arguments[0]);
    // Each copy writes its record beside itself, so the lack of one here shows that the planted
    // copy did not run.
    EXPECT_FALSE(ktest::Exists(planted + L".log")) << "the planted copy ran";
}

// A batch file as the graphics viewer is not handed a name with %, which its command
// processor would expand even inside quotes: the viewer says so and stays, and nothing in
// the folder changes.
TEST_F(KeltoxPictureOpenWith, ABatchGraphicsViewerIsNotHandedANameWithPercent)
{
    ktest::TempFolder tools{L"graph-viewer-batch"};
    const std::wstring batch = tools.Path() + L"\\viewer.bat", ran = tools.Path() + L"\\ran.txt";
    // If it ran, the batch file would leave two traces: ran.txt, and the loss of whatever file its
    // argument names.
    ASSERT_TRUE(ktest::WriteBytes(batch, "@echo ran> \"" + ktest::Narrow(ran) + "\"\r\n@del /q %1\r\n"));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameGraphViewer", REG_SZ,
                    batch.c_str(), static_cast<DWORD>((batch.size() + 1) * sizeof(wchar_t)));
    // Bystanders in the picture's folder: a wrongly expanded name could make the deletion reach
    // them, which the last loop would show.
    for (const wchar_t* other : {L"a.txt", L"b.txt"})
        ASSERT_TRUE(ktest::WriteBytes(root / other, "x"));
    HWND viewer = StartOn(L"%CD%.bmp", QuarterPicture(), L"Pavix2008 - %CD%.bmp (120x60)");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    HWND box = MessageBoxStarting(*program, L"ファイル名に「%」が含まれているため");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(box));
    SaveWindowPicture(box, L"graph-viewer-percent-refused");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(box); }, "the message closed"));
    EXPECT_TRUE(IsWindow(viewer)) << "the viewer stays";
    // Checked after the message has been answered, so a start that only followed the OK in the
    // same step would count as well.
    EXPECT_FALSE(ktest::Exists(ran)) << "the batch file ran";
    for (const wchar_t* kept : {L"%CD%.bmp", L"a.txt", L"b.txt"})
        EXPECT_TRUE(ktest::Exists(root / kept)) << ktest::Narrow(kept);
}

}  // namespace
