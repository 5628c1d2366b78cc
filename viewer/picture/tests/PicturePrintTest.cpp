// Printing without a printer: the page's size by the printable area and pixels per inch,
// the drawing call by the raster capabilities (through stand-in caps, drawing into a
// memory bitmap), and the print job of the viewer's command with a stand-in dialog.
#include "PicturePrint.h"
#include "PictureViewInputSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

// Both axes keep the same scale in inches, so the height that goes with a full width is areaW * h
// * dpiY / (w * dpiX). When that is taller than the area, the height is filled and the width
// derived from it.
TEST(PicturePrintSize, FillsTheWidthOrTheHeightKeepingInches)
{
    struct Case {
        const char* what;
        int w, h, areaW, areaH, dpiX, dpiY;
        SIZE expected;
    };
    // In the tall case, filling the width would need 2000 rows of 1200, so the height is filled
    // and the width is 1200 * 200 / 400 = 600. At 600 x 300 per inch, 6000 columns are 10 inches,
    // which take 3000 rows. For 3 x 7 the height 233.33 is cut to 233.
    const Case cases[] = {
        {"landscape on portrait", 400, 200, 1000, 1500, 100, 100, {1000, 500}},
        {"tall picture", 200, 400, 1000, 1200, 100, 100, {600, 1200}},
        {"600 x 300 pixels per inch", 100, 100, 6000, 3000, 600, 300, {6000, 3000}},
        {"600 x 300, too tall", 100, 200, 6000, 3000, 600, 300, {3000, 3000}},
        {"truncated height", 3, 7, 100, 1000, 100, 100, {100, 233}},
        {"exactly the area", 10, 20, 100, 200, 72, 72, {100, 200}},
    };
    for (const Case& c : cases) {
        const SIZE s = ComputePrintSize(c.w, c.h, c.areaW, c.areaH, c.dpiX, c.dpiY);
        EXPECT_EQ(s.cx, c.expected.cx) << c.what;
        EXPECT_EQ(s.cy, c.expected.cy) << c.what;
    }
}

// The stand-in printer: its caps, the calls of the job and the drawing call, recorded.
struct FakePrinter {
    // FakeCaps reads these by position. A 4 x 2 picture on this area fills the width of 100 and
    // gets 100 * 2 / 4 = 50 rows.
    int caps[5] = {100, 300, 100, 100, 0};  // HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, RASTERCAPS
    std::vector<std::string> calls;
    std::wstring docName;
    // GDI reports success of both calls with a value above zero, so 0 and -1 serve as refusals.
    int startDocResult = 1, startPageResult = 1;
    bool cancel = false;
    HBITMAP page = nullptr;
    // Points into the memory of the page bitmap, so it is valid just as long as that bitmap
    // exists.
    DWORD* pixels = nullptr;
    // Larger than the printable 100 x 300, so that the pixels right beside and below a print can
    // be read and shown to be still white.
    static constexpr int kWidth = 200, kHeight = 320;
};
// The hooks are plain functions and lambdas without captures, so they reach the fixture's printer
// through this pointer. It is set in SetUp and cleared in TearDown.
FakePrinter* g_printer = nullptr;

int FakeCaps(HDC, int index)
{
    switch (index) {
    case HORZRES: return g_printer->caps[0];
    case VERTRES: return g_printer->caps[1];
    case LOGPIXELSX: return g_printer->caps[2];
    case LOGPIXELSY: return g_printer->caps[3];
    case RASTERCAPS: return g_printer->caps[4];
    default: return 0;
    }
}

// A null result means that the dialog was cancelled. Otherwise the job gets a memory DC with the
// page selected, so what it draws lands in the pixels that PageAt reads.
HDC FakeChoose(CWnd*)
{
    g_printer->calls.push_back("dialog");
    if (g_printer->cancel)
        return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SelectObject(dc, g_printer->page);
    return dc;
}

// Installs the hooks around each test and puts the former ones back. Every hook logs its name in
// printer.calls, so a test compares a whole job with one list of names in order.
struct PicturePrint : ViewerInput {
    void SetUp() override
    {
        g_printer = &printer;
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down: row 0 is the top of the page. Rows of
        // 32-bit pixels need no padding, which PageAt relies on.
        info.bmiHeader = {sizeof info.bmiHeader, FakePrinter::kWidth, -FakePrinter::kHeight, 1, 32, BI_RGB};
        void* bits = nullptr;
        printer.page = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        printer.pixels = static_cast<DWORD*>(bits);
        ClearPage();
        PicturePrintCalls calls;
        calls.choosePrinter = FakeChoose;
        calls.deviceCaps = FakeCaps;
        calls.startDoc = [](HDC, const DOCINFOW* doc) {
            g_printer->calls.push_back("StartDoc");
            g_printer->docName = doc->lpszDocName ? doc->lpszDocName : L"";
            ::SetLastError(1234);
            // The error code is set as the last step before the return, so that the recording
            // above can't overwrite it before the caller asks for it.
            return g_printer->startDocResult;
        };
        calls.startPage = [](HDC) {
            g_printer->calls.push_back("StartPage");
            ::SetLastError(5678);
            return g_printer->startPageResult;
        };
        // The comma operator logs the call and then yields 1, the success value.
        calls.endPage = [](HDC) { return g_printer->calls.push_back("EndPage"), 1; };
        calls.endDoc = [](HDC) { return g_printer->calls.push_back("EndDoc"), 1; };
        calls.abortDoc = [](HDC) { return g_printer->calls.push_back("AbortDoc"), 1; };
        calls.drawn = [](const char* call) { g_printer->calls.push_back(call); };
        previous = SetPicturePrintCalls(calls);
    }
    void TearDown() override
    {
        // The hooks go first, because they use g_printer, which is cleared below.
        SetPicturePrintCalls(previous);
        ::DeleteObject(printer.page);
        g_printer = nullptr;
        ViewerInput::TearDown();
    }
    void ClearPage()
    {
        for (int i = 0; i < FakePrinter::kWidth * FakePrinter::kHeight; ++i)
            printer.pixels[i] = 0xFFFFFF;
    }
    // A pixel is stored as 0x00RRGGBB while a COLORREF holds red in its low byte, so the channels
    // are taken apart: 0xFF0000 becomes RGB(255, 0, 0).
    COLORREF PageAt(int x, int y) const
    {
        const DWORD p = printer.pixels[y * FakePrinter::kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // A 4 × 2 picture: red on the left half, blue on the right.
    CPictureView* OpenHalves()
    {
        std::string pixels;
        // The bytes are blue, green, red. Four pixels take 12 bytes, already a multiple of four,
        // so no padding follows. The length is given because the text contains zero bytes.
        for (int y = 0; y < 2; ++y)
            pixels += std::string("\0\0\xff\0\0\xff\xff\0\0\xff\0\0", 12);
        picturetest::Block block(bmptest::MakeBmp(4, 2, 24, 0, "", pixels));
        auto* view = new CPictureView;
        if (!view->OpenPicture(nullptr, L"半分.bmp", block.handle(), block.size(), 0))
            return nullptr;
        Settle(view->m_hWnd);
        return view;
    }
    FakePrinter printer;
    PicturePrintCalls previous;
};

TEST_F(PicturePrint, TheRasterCapsChooseTheDrawingCallInOrder)
{
    CPictureView* view = OpenHalves();
    ASSERT_NE(view, nullptr);
    struct Case {
        int caps;
        const char* call;
        SIZE drawn;  // the picture's size on the page
    };
    // Each row drops the capability that won in the row before. The first two calls scale to the
    // printable width; the other two copy the picture pixel for pixel.
    const Case cases[] = {
        {RC_STRETCHDIB | RC_STRETCHBLT | RC_DIBTODEV | RC_BITBLT, "StretchDIBits", {100, 50}},
        {RC_STRETCHBLT | RC_DIBTODEV | RC_BITBLT, "StretchBlt", {100, 50}},
        {RC_DIBTODEV | RC_BITBLT, "SetDIBitsToDevice", {4, 2}},
        {RC_BITBLT, "BitBlt", {4, 2}},
    };
    for (const Case& c : cases) {
        ClearPage();
        printer.calls.clear();
        printer.caps[4] = c.caps;
        HDC dc = ::CreateCompatibleDC(nullptr);
        // A bitmap can be selected into one DC at a time, so the old one is selected back before
        // the next round takes the page.
        HGDIOBJ old = ::SelectObject(dc, printer.page);
        EXPECT_TRUE(view->m_picture.PrintPage(dc)) << c.call;
        ::GdiFlush();
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        EXPECT_EQ(printer.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(PageAt(0, 0), RGB(255, 0, 0)) << c.call;
        // For 100 x 50 this is (49, 49), the last red column. The checks after it take (99, 49) as
        // the blue corner and (100, 0) and (0, 50) as the first white pixels outside.
        EXPECT_EQ(PageAt(c.drawn.cx / 2 - 1, c.drawn.cy - 1), RGB(255, 0, 0)) << c.call;
        EXPECT_EQ(PageAt(c.drawn.cx - 1, c.drawn.cy - 1), RGB(0, 0, 255)) << c.call;
        EXPECT_EQ(PageAt(c.drawn.cx, 0), RGB(255, 255, 255)) << c.call;
        EXPECT_EQ(PageAt(0, c.drawn.cy), RGB(255, 255, 255)) << c.call;
    }
    // None of them: nothing drawn.
    ClearPage();
    printer.calls.clear();
    // A capability that is set but allows none of the four drawing calls.
    printer.caps[4] = RC_PALETTE;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, printer.page);
    EXPECT_FALSE(view->m_picture.PrintPage(dc));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_EQ(PageAt(0, 0), RGB(255, 255, 255));
}

TEST_F(PicturePrint, ThePrintCommandDrivesTheJobOnThePagesOfThePrinter)
{
    CPictureView* view = OpenHalves();
    ASSERT_NE(view, nullptr);
    printer.caps[4] = RC_STRETCHDIB | RC_BITBLT;
    // Ctrl+P posts the command that the message map routes.
    {
        // The braces end the life of the held key before the results are checked.
        HeldKeys ctrl({VK_CONTROL});
        Key(view->m_hWnd, 'P');
    }
    EXPECT_EQ(printer.calls,
              (std::vector<std::string>{"dialog", "StartDoc", "StartPage", "StretchDIBits", "EndPage", "EndDoc"}));
    EXPECT_EQ(printer.docName, L"PavixPrint");
    // The bottom right pixel of the 100 x 50 print, so the command's job reached the page at full
    // size.
    EXPECT_EQ(PageAt(99, 49), RGB(0, 0, 255));

    // A cancelled dialog prints nothing.
    printer.calls.clear();
    printer.cancel = true;
    Post(view->m_hWnd, WM_COMMAND, CPictureView::kPrintCommand, 0);
    // No document was started, so there is nothing to end or abort either.
    EXPECT_EQ(printer.calls, std::vector<std::string>{"dialog"});
}

TEST_F(PicturePrint, ARefusedDocumentOrPageIsShownAndTheJobGoesOn)
{
    CPictureView* view = OpenHalves();
    ASSERT_NE(view, nullptr);
    printer.caps[4] = RC_BITBLT;
    printer.startDocResult = 0;
    printer.startPageResult = -1;
    CMessageBoxAnswers boxes;
    view->OnFilePrint();
    const auto shown = boxes.GetShown();
    // Asserted, since the next lines index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[0].text, L"StartDC() Error Code is 1234");
    EXPECT_STREQ(shown[1].text, L"StartPage() Error Code is 5678");
    // The mask leaves the button bits alone, so an icon flag would not matter here.
    EXPECT_EQ(shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    // After both refusals the page is still drawn and the document ended in the normal order.
    EXPECT_EQ(printer.calls,
              (std::vector<std::string>{"dialog", "StartDoc", "StartPage", "BitBlt", "EndPage", "EndDoc"}));

    // A printer that can draw nothing: the job is aborted, no message.
    printer.calls.clear();
    printer.startDocResult = printer.startPageResult = 1;
    printer.caps[4] = 0;
    view->OnFilePrint();
    EXPECT_EQ(boxes.GetCount(), 2u);
    // The failed drawing is found only after the page has started; AbortDoc then takes the place
    // of both EndPage and EndDoc.
    EXPECT_EQ(printer.calls, (std::vector<std::string>{"dialog", "StartDoc", "StartPage", "AbortDoc"}));
}

}  // namespace
