// Printing the shown picture on one page, as large as the printable area allows.
#include "PicturePrint.h"

#include "PictureView.h"

namespace {

// Process-wide hooks read by Caps, Drawn and OnFilePrint. They are consulted again at each call,
// so a change made in the middle of a job takes effect at once.
PicturePrintCalls g_printCalls;

// Null means the user cancelled or no DC could be had; OnFilePrint then stops before a document is
// started.
HDC AskPrinter(CWnd* parent)
{
    CPrintDialog dialog(FALSE,
                        PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                            PD_NOSELECTION,
                        parent);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return dialog.GetPrinterDC();
}

int Caps(HDC dc, int index)
{
    return g_printCalls.deviceCaps ? g_printCalls.deviceCaps(dc, index) : ::GetDeviceCaps(dc, index);
}

void Drawn(const char* call)
{
    if (g_printCalls.drawn)
        g_printCalls.drawn(call);
}

// The palette selected and realised on the DC for the object's life, when there is one.
class SelectedPalette {
public:
    // Nothing is selected when the picture has no made palette, and m_old then stays null, which
    // is how the destructor knows it has nothing to undo.
    SelectedPalette(HDC dc, CPicture& picture) : m_dc(dc)
    {
        if (picture.m_bPaletteMade && picture.m_palette.GetSafeHandle()) {
            m_old = ::SelectPalette(dc, static_cast<HPALETTE>(picture.m_palette.GetSafeHandle()), FALSE);
            ::RealizePalette(dc);
        }
    }
    // Runs GDI calls on the DC, so the object must go out of scope while the DC still exists.
    ~SelectedPalette()
    {
        if (m_old)
            ::SelectPalette(m_dc, m_old, FALSE);
    }
    SelectedPalette(const SelectedPalette&) = delete;
    SelectedPalette& operator=(const SelectedPalette&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old = nullptr;
};

// A packed bitmap block locked for the object's life, with its pixels found.
class LockedDib {
public:
    // Takes ownership of the block: it is unlocked and freed with the object. A null block is
    // accepted and gives a null header and null pixels.
    explicit LockedDib(HGLOBAL block) : m_block(block)
    {
        if (block)
            m_header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
    }
    ~LockedDib()
    {
        if (m_header)
            ::GlobalUnlock(m_block);
        if (m_block)
            ::GlobalFree(m_block);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
    BITMAPINFOHEADER* header() const { return m_header; }
    // The pixels follow the header and colour table directly: a 40-byte header with 256 four-byte
    // entries puts them at offset 1064.
    BYTE* pixels() const
    {
        return m_header ? reinterpret_cast<BYTE*>(m_header) + m_header->biSize + GetDibColorTableSize(m_header)
                        : nullptr;
    }

private:
    HGLOBAL m_block;
    BITMAPINFOHEADER* m_header = nullptr;
};

}  // namespace

// Swaps the whole set and hands back the old one, so a caller restores it by passing the result in
// again.
PicturePrintCalls SetPicturePrintCalls(const PicturePrintCalls& calls)
{
    const PicturePrintCalls previous = g_printCalls;
    g_printCalls = calls;
    return previous;
}

// Fits the width first, then the height if needed. At equal dpi, 800 x 600 on 2400 x 3000 gives
// 2400 x 1800; 600 x 800 would need 3200 rows, so it becomes 2250 x 3000. The products are taken
// in double because they can exceed 32 bits, and fractions are cut off.
SIZE ComputePrintSize(int w, int h, int areaWidth, int areaHeight, int dpiX, int dpiY)
{
    if (w <= 0 || h <= 0 || dpiX <= 0 || dpiY <= 0)
        return {0, 0};
    SIZE size{areaWidth, static_cast<LONG>(static_cast<double>(areaWidth) * h * dpiY / (static_cast<double>(w) * dpiX))};
    if (size.cy > areaHeight) {
        size.cy = areaHeight;
        size.cx = static_cast<LONG>(static_cast<double>(w) * areaHeight * dpiX / (static_cast<double>(h) * dpiY));
    }
    return size;
}

// Takes the first drawing method the device reports: StretchDIBits, StretchBlt, SetDIBitsToDevice,
// then BitBlt. A method that fails ends the page with a failure; the later ones are not tried.
// Only the first two scale to the computed size, the others draw one picture pixel per device
// pixel.
BOOL CPicture::PrintPage(HDC dc)
{
    const int w = m_nWidth, h = m_nHeight;
    const SIZE print =
        ComputePrintSize(w, h, Caps(dc, HORZRES), Caps(dc, VERTRES), Caps(dc, LOGPIXELSX), Caps(dc, LOGPIXELSY));
    const int raster = Caps(dc, RASTERCAPS);

    if (raster & RC_STRETCHDIB) {
        SelectedPalette palette(dc, *this);
        // A block is made only when the picture has no pixels of its own. Otherwise the object
        // stays empty and frees nothing, so the picture's own block is left alone.
        LockedDib made(m_pBits ? nullptr : MakeDibFromBitmap(m_hBitmap, BI_RGB, 0));
        const BITMAPINFOHEADER* header = m_pBits ? static_cast<const BITMAPINFOHEADER*>(m_hDib) : made.header();
        const BYTE* pixels = m_pBits ? m_pBits : made.pixels();
        if (!header || !pixels)
            return FALSE;
        const int oldMode = ::SetStretchBltMode(dc, m_nStretchMode);
        const int lines = ::StretchDIBits(dc, 0, 0, print.cx, print.cy, 0, 0, w, h, pixels,
                                          reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
        ::SetStretchBltMode(dc, oldMode);
        Drawn("StretchDIBits");
        return lines != static_cast<int>(GDI_ERROR);
    }
    if (raster & RC_STRETCHBLT) {
        CDC memory;
        if (!m_hBitmap || !memory.CreateCompatibleDC(CDC::FromHandle(dc)))
            return FALSE;
        // Declared after the memory DC, so it is destroyed first and can still put the old palette
        // back.
        SelectedPalette palette(memory.GetSafeHdc(), *this);
        // The previous bitmap is selected back before the memory DC is deleted, which leaves
        // m_hBitmap free for other DCs.
        HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_hBitmap);
        const int oldMode = ::SetStretchBltMode(dc, m_nStretchMode);
        const BOOL done = ::StretchBlt(dc, 0, 0, print.cx, print.cy, memory.GetSafeHdc(), 0, 0, w, h, SRCCOPY);
        ::SetStretchBltMode(dc, oldMode);
        ::SelectObject(memory.GetSafeHdc(), old);
        Drawn("StretchBlt");
        return done;
    }
    if (raster & RC_DIBTODEV) {
        SelectedPalette palette(dc, *this);
        // Always from the display bitmap, whose pixels are what the screen shows.
        LockedDib made(MakeDibFromBitmap(m_hBitmap, BI_RGB, 0));
        if (!made.header())
            return FALSE;
        const int lines = ::SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, made.pixels(),
                                              reinterpret_cast<const BITMAPINFO*>(made.header()), DIB_RGB_COLORS);
        Drawn("SetDIBitsToDevice");
        return lines > 0;
    }
    if (raster & RC_BITBLT) {
        CDC memory;
        if (!m_hBitmap || !memory.CreateCompatibleDC(CDC::FromHandle(dc)))
            return FALSE;
        HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_hBitmap);
        const BOOL done = ::BitBlt(dc, 0, 0, w, h, memory.GetSafeHdc(), 0, 0, SRCCOPY);
        ::SelectObject(memory.GetSafeHdc(), old);
        Drawn("BitBlt");
        return done;
    }
    return FALSE;
}

void CPictureView::OnFilePrint()
{
    HDC dc = g_printCalls.choosePrinter ? g_printCalls.choosePrinter(this) : AskPrinter(this);
    if (!dc)
        return;
    CWaitCursor wait;
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = L"PavixPrint";
    const int started = g_printCalls.startDoc ? g_printCalls.startDoc(dc, &info) : ::StartDocW(dc, &info);
    if (started <= 0) {
        CString text;
        text.Format(L"StartDC() Error Code is %ld", static_cast<long>(::GetLastError()));
        AfxMessageBox(text, MB_OK);
    }
    const int page = g_printCalls.startPage ? g_printCalls.startPage(dc) : ::StartPage(dc);
    if (page <= 0) {
        CString text;
        text.Format(L"StartPage() Error Code is %ld", static_cast<long>(::GetLastError()));
        AfxMessageBox(text, MB_OK);
    }
    // A drawn page is closed before its document; a page that failed aborts the whole job.
    if (m_picture.PrintPage(dc)) {
        g_printCalls.endPage ? g_printCalls.endPage(dc) : ::EndPage(dc);
        g_printCalls.endDoc ? g_printCalls.endDoc(dc) : ::EndDoc(dc);
    } else {
        g_printCalls.abortDoc ? g_printCalls.abortDoc(dc) : ::AbortDoc(dc);
    }
    ::DeleteDC(dc);
}
