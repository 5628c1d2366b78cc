// The painting of the text viewer: the rows of the text or the dump with the selection and
// the line-end marks, the title line with its clock and position field, the key guide and
// the message row. Everything is drawn into a picture of the client area that is then
// copied to the window: text drawn straight on the class's shared device context does not
// show under Wine.
#include "OutView.h"
#include "OutViewIds.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

using namespace outview;

namespace {


// The first index is the language and the second the key, in the order in which the guide draws
// them. Each entry holds the key's name, its label and the character cells where the two start: in
// the first row "Esc" starts at cell 17, takes three cells, and its label follows at 20. A longer
// name or label therefore needs the columns after it moved as well.
const KeyGuideEntry kKeyGuide[2][6] = {
    {{L"Esc", L":終了  ", 17, 20},
     {L"PgUp", L":前頁  ", 27, 31},
     {L"PgDn", L":次頁  ", 38, 42},
     {L"Home", L":先頭  ", 49, 53},
     {L"End", L":最後  ", 60, 63},
     {L"F1", L":ﾍﾙﾌﾟ ", 70, 72}},
    {{L"Esc", L":End  ", 17, 20},
     {L"PgUp", L":Prev  ", 26, 30},
     {L"PgDn", L":Next  ", 37, 41},
     {L"Home", L":Top  ", 48, 52},
     {L"End", L":Bottom  ", 58, 61},
     {L"F1", L":Help ", 70, 72}},
};

// The five characters that name the detected code set in the title line.
LPCWSTR CodeSetTag(int detected)
{
    static const wchar_t* const kTags[8] = {L" SJS ", L" JIS ", L" EUC ", L" SJS ",
                                            L" ASC ", L" uni ", L" UT8 ", L" UT7 "};
    // A value outside 0 to 7 falls back to the first tag. The callers always draw five characters,
    // so each tag must keep that length.
    return kTags[detected >= 0 && detected < 8 ? detected : 0];
}

// A null area stands for the whole client area and meets every rectangle.
bool Intersects(const RECT* area, const RECT& rect)
{
    RECT common;
    return !area || ::IntersectRect(&common, area, &rect);
}

// Cells a character of the cell map takes at column c.
int CellWidth(const char* map, int length, int c)
{
    BYTE code = static_cast<BYTE>(map[c]);
    // A tab is stored as a 9 in its first cell, with a byte below 9 after it that holds the tab's
    // width less two: 9 followed by 6 is a tab of eight cells. A 9 without such a byte is a tab of
    // one cell.
    if (code == 9)
        return c + 1 < length && static_cast<BYTE>(map[c + 1]) < 9 ? static_cast<BYTE>(map[c + 1]) + 2 : 1;
    // The code 30 starts a character of two cells, and any other code takes one.
    return code == 30 ? 2 : 1;
}

// True for the first cell of a tab and for its filler cells, whose bytes are below 9 and no
// greater than the tab width.
bool IsTabCell(const char* map, int c, int tab)
{
    BYTE code = static_cast<BYTE>(map[c]);
    return code == 9 || (code < 9 && code <= tab);
}

// The first cell of the tab whose cells hold column c.
int TabStart(const char* map, int c)
{
    // Walks left to the 9 that opens the tab, stopping at cell 0 at the latest. The answer has
    // meaning only for a column that IsTabCell has accepted.
    while (c > 0 && map[c] != 9)
        --c;
    return c;
}

}  // namespace

const KeyGuideEntry& KeyGuide(int language, int index)
{
    // A language other than 1 uses the first row. The index is not checked and must be 0 to 5.
    return kKeyGuide[language == 1 ? 1 : 0][index];
}

// The buffer must hold 24 units, the terminator included, so 23 characters are the most that fit.
// The result is the number of characters to draw.
int FormatText24(wchar_t* buffer, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = std::vswprintf(buffer, 24, format, args);
    va_end(args);
    // A negative result means that the text did not fit. The last unit is then forced to zero, so
    // that measuring the length cannot run past the buffer.
    if (written < 0) {
        buffer[23] = L'\0';
        written = static_cast<int>(wcslen(buffer));
    }
    return written;
}

// Brackets one piece of drawing outside the normal paint: the constructor puts the view's colours
// and font on the shared picture, and the destructor undoes them and copies the picture to the
// window. The object must therefore live until the last drawing call is done.
ClientDraw::ClientDraw(COutView* view) : m_view(view)
{
    dc = view->BackBuffer();
    // The state is saved before the first change, so that the destructor can also take back
    // whatever the user of the object sets on the context.
    m_saved = ::SaveDC(dc);
    ::SetBkColor(dc, view->m_crBack);
    ::SetTextColor(dc, view->m_crText);
    ::SetBkMode(dc, OPAQUE);
    view->SelectViewFont(dc);
}

ClientDraw::~ClientDraw()
{
    ::RestoreDC(dc, m_saved);
    // While OnPaint is drawing the rows this copy does nothing, so a nested ClientDraw then only
    // adds to the picture.
    m_view->PresentBackBuffer();
}

textline::LineRules COutView::LineRules() const
{
    textline::LineRules rules;
    rules.columns = m_nColumns;
    rules.tabColumn = m_nTabColumn;
    rules.western = m_nCodeSet == 4;
    return rules;
}

// Gives the bytes of one text line without copying them. A line outside the text yields a default
// LineBytes, so callers need no range check of their own.
textline::LineBytes COutView::LineAt(LONGLONG line) const
{
    textline::LineBytes bytes;
    // The line count and the size of the start array are both tested, because the index must be
    // good for the array even if the two differ.
    if (line < 0 || line >= m_nTextLines || line >= m_arLineStart.GetSize())
        return bytes;
    INT_PTR i = static_cast<INT_PTR>(line);
    bytes.bytes = static_cast<const uint8_t*>(m_arLineStart[i]);
    bytes.length = m_arLineLength[i];
    // The column array may be shorter than the others; a line without an entry starts at column 0.
    bytes.startColumn = i < m_arLineColumn.GetSize() ? m_arLineColumn[i] : 0;
    return bytes;
}

CString COutView::TitleLineText() const
{
    // Read once, so that the test and the formatted number use the same value even if the atomic
    // changes in between.
    const DWORD cut = m_nReadCut.load(std::memory_order_relaxed);
    if (!cut)
        return m_strTitleLine;
    CString part;
    part.Format(m_nLanguage == 1 ? L"first %u MB " : L"先頭 %u MB ", cut);
    return m_strTitleLine + part;
}

// Returns the object that was selected before. The chosen font counts only when it is enabled and
// really exists; otherwise the fixed font is used, and the system's stock font if that is missing
// too.
HGDIOBJ COutView::SelectViewFont(HDC dc)
{
    if (m_bFontEnable && m_font.m_hObject)
        return ::SelectObject(dc, static_cast<HFONT>(m_font));
    return ::SelectObject(dc, m_fixedFont.m_hObject ? static_cast<HGDIOBJ>(static_cast<HFONT>(m_fixedFont))
                                                    : ::GetStockObject(SYSTEM_FIXED_FONT));
}

// Returns the memory context that holds the picture of the client area, and rebuilds its bitmap
// when the client size has changed. The context itself is kept, but what had been drawn in the old
// bitmap is lost.
HDC COutView::BackBuffer()
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // At least one pixel each way, so that a minimised or missing window still gives a usable
    // bitmap.
    SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    if (m_hBackDC && size.cx == m_sizeBackBuffer.cx && size.cy == m_sizeBackBuffer.cy)
        return m_hBackDC;
    HDC window = ::GetDC(m_hWnd);
    if (!m_hBackDC)
        m_hBackDC = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, size.cx, size.cy);
    ::ReleaseDC(m_hWnd, window);
    // The new bitmap goes in before the old one is deleted, because GDI does not delete a bitmap
    // that is still selected into a context.
    HGDIOBJ old = ::SelectObject(m_hBackDC, bitmap);
    // Only the first swap returns the context's own original bitmap; it is kept, and later swaps
    // must not overwrite it.
    if (!m_hBackOld)
        m_hBackOld = old;
    if (m_hBackBitmap)
        ::DeleteObject(m_hBackBitmap);
    m_hBackBitmap = bitmap;
    m_sizeBackBuffer = size;
    // A new bitmap has no defined content, so it is filled with the background, and the whole
    // window is invalidated to have everything drawn again.
    RECT all{0, 0, size.cx, size.cy};
    HBRUSH brush = ::CreateSolidBrush(m_crBack);
    ::FillRect(m_hBackDC, &all, brush);
    ::DeleteObject(brush);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return m_hBackDC;
}

// Copies the picture, or just the given part of it, to the window. Nothing is copied while
// m_bPainting is set, since OnPaint makes its own copy at the end.
void COutView::PresentBackBuffer(const RECT* rect)
{
    if (!m_hBackDC || !m_hWnd || !::IsWindow(m_hWnd) || m_bPainting)
        return;
    RECT all{0, 0, m_sizeBackBuffer.cx, m_sizeBackBuffer.cy};
    const RECT& r = rect ? *rect : all;
    HDC window = ::GetDC(m_hWnd);
    ::BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, m_hBackDC, r.left, r.top, SRCCOPY);
    ::ReleaseDC(m_hWnd, window);
}

// Drops both buffers and the line numbers they were cached under. The caches compare only the line
// number and the buffer size, so new text or changed line rules need such a reset, or old content
// would be drawn.
void COutView::FreeLineBuffers()
{
    delete[] m_pLineBuf;
    m_pLineBuf = nullptr;
    m_nLineBufSize = 0;
    m_nCachedLine = -1;
    delete[] m_pCellMap;
    m_pCellMap = nullptr;
    m_nCellMapSize = 0;
    m_nCachedCellLine = -1;
}

// Returns the cells of one text line and fills marks for the caller. The pointer belongs to the
// view and holds good only until the next text or dump line is built, since both use the same
// buffer.
const char* COutView::BuildDisplayLine(LONGLONG line, int* length, int marks[3])
{
    // Room for the columns and four more, with 84 as the least: 80 columns need 84 bytes and 120
    // columns need 124.
    int need = std::max(m_nColumns + 4, 84);
    if (m_pLineBuf && line == m_nCachedLine && m_nLineBufSize >= need) {
        if (length)
            *length = m_nCachedLength;
        if (marks)
            std::copy(m_cachedMarks, m_cachedMarks + 3, marks);
        return m_pLineBuf;
    }
    if (!m_pLineBuf || m_nLineBufSize < need) {
        delete[] m_pLineBuf;
        m_pLineBuf = new char[need];
        m_nLineBufSize = need;
    }
    int found[3];
    m_nCachedLength = textline::BuildDisplayLine(LineAt(line), LineRules(), m_pLineBuf, found);
    std::copy(found, found + 3, m_cachedMarks);
    m_nCachedLine = line;
    if (length)
        *length = m_nCachedLength;
    if (marks)
        std::copy(found, found + 3, marks);
    return m_pLineBuf;
}

// Builds a row of the dump in the buffer that the text lines use. Dump rows are not cached, so
// each call formats the row again.
const char* COutView::BuildDumpLine(LONGLONG row, int* length)
{
    int need = std::max(m_nColumns + 4, 84);
    if (!m_pLineBuf || m_nLineBufSize < need) {
        delete[] m_pLineBuf;
        m_pLineBuf = new char[need];
        m_nLineBufSize = need;
    }
    // The buffer no longer holds the cached text line; without this, BuildDisplayLine could hand
    // out dump characters as that line.
    m_nCachedLine = -1;
    int n = textline::BuildDumpLine(m_pText.load(), LoadedBytes(), static_cast<uint64_t>(std::max<LONGLONG>(row, 0)),
                                    LineRules(), m_pLineBuf);
    if (length)
        *length = n;
    return m_pLineBuf;
}

// The map has a buffer and a cache of its own, so that a line's text and its map can be used side
// by side, as DrawSelectedLine does.
const char* COutView::BuildCellMap(LONGLONG line, int* length)
{
    int need = std::max(m_nColumns + 4, 84);
    if (!m_pCellMap || m_nCellMapSize < need || line != m_nCachedCellLine) {
        if (!m_pCellMap || m_nCellMapSize < need) {
            delete[] m_pCellMap;
            m_pCellMap = new char[need];
            m_nCellMapSize = need;
        }
        m_nCachedCellLength = textline::BuildCellMap(LineAt(line), LineRules(), m_pCellMap);
        m_nCachedCellLine = line;
    }
    if (length)
        *length = m_nCachedCellLength;
    return m_pCellMap;
}

void COutView::FillBackground(HDC dc, const RECT& rect, COLORREF colour)
{
    // The picture replaces only the normal background colour. Selected cells and key names, filled
    // with other colours, stay solid and readable over it.
    if (m_bBackImage && m_bmpBack && colour == m_crBack) {
        DrawBackImage(dc, &rect);
        return;
    }
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// Fills the title band and the bottom row with the plain colour and tiles the picture over the
// text area between them, limited to the given rectangle. A null rectangle means the whole client
// area.
void COutView::DrawBackImage(HDC dc, const RECT* rect)
{
    RECT area = rect ? *rect : m_rcClient;
    int W = m_rcClient.right, bottom = m_rcClient.bottom;
    RECT bands[2] = {{0, 0, W, m_cyLine2}, {0, bottom - m_cyLine, W, bottom}};
    HBRUSH brush = ::CreateSolidBrush(m_crBack);
    for (const RECT& band : bands) {
        RECT part;
        if (::IntersectRect(&part, &band, &area))
            ::FillRect(dc, &part, brush);
    }
    ::DeleteObject(brush);
    RECT text{0, m_cyLine2, W, bottom - m_cyLine}, part;
    if (!m_bmpBack || m_sizeBack.cx <= 0 || m_sizeBack.cy <= 0 || !::IntersectRect(&part, &text, &area))
        return;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, m_bmpBack);
    HPALETTE oldPalette = nullptr;
    if (m_palBack) {
        // The palette is selected as a background palette unless this window has the focus, so an
        // unfocused view does not take over the system colours.
        oldPalette = ::SelectPalette(dc, m_palBack, ::GetFocus() != m_hWnd);
        ::RealizePalette(dc);
    }
    // Tiles are counted from the top left of the text area, not from the part to be painted, so
    // that partial repaints join up. With m_cyLine2 at 20, a picture 100 high and a part starting
    // at 250, the first tile starts at 20 + (230 / 100) * 100 = 220.
    for (int y = m_cyLine2 + ((part.top - m_cyLine2) / m_sizeBack.cy) * m_sizeBack.cy; y < part.bottom; y += m_sizeBack.cy)
        for (int x = (part.left / m_sizeBack.cx) * m_sizeBack.cx; x < part.right; x += m_sizeBack.cx) {
            RECT tile{x, y, x + m_sizeBack.cx, y + m_sizeBack.cy}, piece;
            // Only the overlap of tile and part is copied, with the source offset moved by the
            // same amount.
            if (::IntersectRect(&piece, &tile, &part))
                ::BitBlt(dc, piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top, source,
                         piece.left - x, piece.top - y, SRCCOPY);
        }
    if (oldPalette)
        ::SelectPalette(dc, oldPalette, TRUE);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

// Draws a downward arrow between a quarter and three quarters of the character height. LineTo
// leaves out its end point, hence the extra 1 on the stem: for a height of 16 the stem runs from y
// + 4 to y + 12, and both strokes of the head meet at its foot.
void COutView::DrawReturnArrow(HDC dc, int x, int y, COLORREF colour)
{
    int h = m_sizeChar.cy, q = h / 4;
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x + 4, y + q, nullptr);
    ::LineTo(dc, x + 4, y + h - q + 1);
    ::MoveToEx(dc, x + 2, y + h - q - 2, nullptr);
    ::LineTo(dc, x + 4, y + h - q);
    ::MoveToEx(dc, x + 6, y + h - q - 2, nullptr);
    ::LineTo(dc, x + 4, y + h - q);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// The bytes of the text in its code page painted by the wide call, each character as wide
// as the cells of its bytes (widths: one a byte; none: the font's own advances).
void COutView::PaintBytes(HDC dc, int x, int y, UINT options, const RECT* rect, const char* bytes, int count,
                          const int* widths)
{
    if (count <= 0)
        return;
    const UINT codePage = BufferCodePage();
    std::wstring& wide = m_paintUnits;
    std::vector<int>& dx = m_paintWidths;
    // One unit for each byte is always enough here, since a character of one or two bytes gives
    // one unit. The two buffers are members, so that painting a row need not allocate afresh each
    // time.
    wide.assign(static_cast<size_t>(count), L'\0');
    int n = ::MultiByteToWideChar(codePage, 0, bytes, count, wide.data(), count);
    // Each character gives one unit: the widths of its bytes go to it.
    int characters = 0;
    // Counts a lead byte together with the byte after it as one character: four bytes that begin
    // with a lead byte give three characters. A lead byte at the very end of the run counts alone.
    for (int i = 0; i < count; ++i, ++characters)
        i += viewertext::IsBufferLead(codePage, static_cast<uint8_t>(bytes[i])) && i + 1 < count;
    // When the conversion gives a different number of units, the widths would slip against the
    // characters. The run is then converted one character at a time, and one that gives no unit is
    // shown as a question mark.
    if (n != characters) {
        n = 0;
        for (int i = 0; i < count; ++i) {
            const int size = viewertext::IsBufferLead(codePage, static_cast<uint8_t>(bytes[i])) && i + 1 < count ? 2 : 1;
            wchar_t unit = L'?';
            ::MultiByteToWideChar(codePage, 0, bytes + i, size, &unit, 1);
            wide[n++] = unit;
            i += size - 1;
        }
    }
    if (widths) {
        dx.assign(static_cast<size_t>(n), 0);
        for (int i = 0, k = 0; i < count && k < n; ++k) {
            const int size = viewertext::IsBufferLead(codePage, static_cast<uint8_t>(bytes[i])) && i + 1 < count ? 2 : 1;
            // A character of two bytes gets the sum of both widths, so two cells of 8 pixels make
            // an advance of 16.
            for (int j = 0; j < size; ++j)
                dx[k] += widths[i + j];
            i += size;
        }
    }
    ::ExtTextOutW(dc, x, y, options, rect, wide.data(), static_cast<UINT>(n), widths ? dx.data() : nullptr);
}

// Draws text of the frame on the cell grid, whatever the font's own advances are. A length of zero
// or less means up to the terminator, and the background is the one set on the context.
void COutView::DrawTextRun(HDC dc, int x, int y, LPCWSTR text, int length)
{
    if (length <= 0)
        length = lstrlenW(text);
    if (!m_bFontEnable && !m_bTransParency) {
        ::TextOutW(dc, x, y, text, length);
        return;
    }
    // A cell for each byte that the text would take in the viewer's code page.
    std::vector<int> widths(static_cast<size_t>(length));
    int cells = 0;
    for (int i = 0; i < length; ++i) {
        char bytes[4];
        const int n = ::WideCharToMultiByte(viewertext::kShiftJisPage, 0, text + i, 1, bytes, sizeof bytes, nullptr, nullptr);
        // A unit that takes two bytes in Shift-JIS gets two cells and one that takes a single byte
        // gets one: ":終了  " fills 1 + 2 + 2 + 1 + 1 = 7 cells. A failed conversion returns 0 and
        // still gets one cell.
        widths[i] = std::max(n, 1) * m_cxChar;
        cells += std::max(n, 1);
    }
    RECT rect{x, y, x + cells * m_cxChar, y + m_cyLine};
    if (m_bTransParency)
        FillBackground(dc, rect, ::GetBkColor(dc));
    ::ExtTextOutW(dc, x, y + m_nLineGap / 2, m_bTransParency ? 0 : ETO_OPAQUE, &rect, text, length, widths.data());
}

// Draws count bytes from the given column, one cell to a byte. The colours stay set on the context
// afterwards, so the caller has to put its own back.
void COutView::DrawCells(HDC dc, int column, int y, const char* text, int count, COLORREF fore, COLORREF back)
{
    if (count <= 0)
        return;
    ::SetTextColor(dc, fore);
    ::SetBkColor(dc, back);
    int x = column * m_cxChar;
    if (!m_bFontEnable && !m_bTransParency) {
        PaintBytes(dc, x, y, 0, nullptr, text, count, nullptr);
        return;
    }
    std::vector<int> widths(count, m_cxChar);
    RECT rect{x, y, x + count * m_cxChar, y + m_cyLine};
    if (m_bTransParency)
        FillBackground(dc, rect, back);
    PaintBytes(dc, x, y, m_bTransParency ? 0 : ETO_OPAQUE, &rect, text, count, widths.data());
}

// Draws one line in the given row of the page, with its selection and its line-end mark. Row 0
// starts one line height below the top, under the title. A line that does not exist leaves the row
// as it was.
void COutView::DrawLine(HDC dc, LONGLONG row, LONGLONG line, BOOL update)
{
    if (!LineExists(line))
        return;
    const int y = static_cast<int>(row + 1) * m_cyLine, h = m_sizeChar.cy;
    int length = 0, marks[3] = {-1, -1, -1};
    const char* text = m_bTextMode ? BuildDisplayLine(line, &length, marks) : BuildDumpLine(line, &length);
    if (!m_bTextMode)
        marks[0] = marks[1] = -1;
    // The calls below that draw without a selection cover only the character height in most modes,
    // so the gap under it is cleared separately.
    if (m_nLineGap)
        FillBackground(dc, RECT{0, y + h, m_rcText.right, y + h + m_nLineGap}, m_crBack);
    int oldMode = m_bTransParency ? ::SetBkMode(dc, TRANSPARENT) : 0;
    // Most modes paint the full width of the row, not just the line's length, to cover what stood
    // there before. The bytes up to this count must therefore be set even past the end of the
    // text.
    const int count = std::min(m_nColumns + 1, m_nLineBufSize - 1);
    bool drawn = false;
    if (marks[1] == -1) {
        if (m_bSelection && line >= m_selStart.line && line <= m_selEnd.line) {
            DrawSelectedLine(dc, 0, y, line, text, length, marks);
            drawn = true;
        } else if (m_bFontEnable) {
            RECT rect{0, y, m_rcClient.right, y + h};
            if (!m_bTransParency) {
                PaintBytes(dc, 0, y, ETO_OPAQUE, &rect, text, count, m_pColWidths);
            } else {
                FillBackground(dc, RECT{0, y, m_rcClient.right, y + m_cyLine}, m_crBack);
                PaintBytes(dc, 0, y, 0, nullptr, text, count, m_pColWidths);
            }
        } else if (!m_bTransParency) {
            PaintBytes(dc, 0, y, 0, nullptr, text, count, nullptr);
        } else {
            PaintBytes(dc, 0, y, 0, nullptr, text, length, nullptr);
        }
    } else if (marks[1] == 0) {
        // A zero in marks[1] is a row with nothing but the end mark, which is drawn here from
        // column 0 and never shown as selected.
        COLORREF old = ::SetTextColor(dc, m_crReturn);
        int widths[5] = {m_cxChar, m_cxChar, m_cxChar, m_cxChar, m_cxChar};
        RECT rect{0, y, m_rcClient.right, y + h};
        ::ExtTextOutW(dc, 0, y, m_bTransParency ? 0 : ETO_OPAQUE, &rect, L"[EOF]", 5, widths);
        ::SetTextColor(dc, old);
    }
    // DrawSelectedLine keeps this flag for the rows it draws; any other row is noted as not
    // selected. The row is checked because the vector gets its size in OnPaint.
    if (!drawn && row >= 0 && row < static_cast<LONGLONG>(m_arRowSelected.size()))
        m_arRowSelected[static_cast<size_t>(row)] = 0;
    // marks[0] is the column of the line-end mark plus one, so 11 puts the mark at column 10.
    // DrawSelectedLine sets it to -1 when it has drawn the mark itself, which keeps it from being
    // drawn twice.
    if (m_bDispCrCode && marks[0] > 0) {
        int x = (marks[0] - 1) * m_cxChar;
        if (!m_bTransParency && m_bmpCrMark) {
            HDC source = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(source, m_bmpCrMark);
            BITMAP info{};
            ::GetObjectW(m_bmpCrMark, sizeof info, &info);
            // The text colour matters to the copy only if the bitmap is monochrome: GDI then gives
            // its 0 bits the text colour and its 1 bits the background colour.
            COLORREF oldText = ::SetTextColor(dc, m_crReturn);
            ::StretchBlt(dc, x, y, 2 * m_cxChar, h, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            ::SetTextColor(dc, oldText);
            ::SelectObject(source, old);
            ::DeleteDC(source);
        } else {
            DrawReturnArrow(dc, x, y, m_crReturn);
        }
    }
    if (m_bTransParency)
        ::SetBkMode(dc, oldMode);
    if (update)
        DrawPosition(dc);
}

// Draws a line that the selection touches in three runs: before, inside and after it, with the two
// colours of the context exchanged inside. The selected cells are a to b, both included, and are
// widened or moved so that no tab or double-width character is split.
void COutView::DrawSelectedLine(HDC dc, int, int y, LONGLONG line, const char* text, int length, int marks[3])
{
    const COLORREF fore = ::GetTextColor(dc), back = ::GetBkColor(dc);
    int mapLength = length;
    const char* map = m_bTextMode ? BuildCellMap(line, &mapLength) : text;
    const bool isStart = line == m_selStart.line, isEnd = line == m_selEnd.line;
    int a = 0;
    if (isStart) {
        int c = std::max(m_selStart.column, 0);
        // A selection that starts anywhere inside a tab takes in the whole tab.
        if (m_bTextMode && c < mapLength && IsTabCell(map, c, m_nTabColumn)) {
            a = TabStart(map, c);
        } else {
            // Steps over whole characters until column c is reached or passed. With a double-width
            // character in cells 2 and 3, a start at 3 moves on to 4. A start beyond the text
            // keeps its own column.
            int k = 0;
            while (k < c && k < mapLength)
                k += m_bTextMode ? CellWidth(map, mapLength, k) : 1;
            a = std::max(k, c > mapLength ? c : k);
        }
    }
    int b;
    if (isEnd) {
        int c = m_selEnd.column;
        if (c < 0) {
            // An end before column 0 selects nothing here: the inside run is then empty.
            b = -1;
        } else if (m_bTextMode && c < mapLength && IsTabCell(map, c, m_nTabColumn)) {
            int s = TabStart(map, c);
            b = s + CellWidth(map, mapLength, s) - 1;
        } else if (c >= mapLength) {
            b = c;
        } else {
            int k = 0, w = 1;
            while (k < mapLength) {
                w = m_bTextMode ? CellWidth(map, mapLength, k) : 1;
                // Stops at the character that holds column c and includes all of it: for a
                // double-width character in cells 2 and 3, an end at 2 gives b = 3.
                if (k + w > c)
                    break;
                k += w;
            }
            b = k + w - 1;
        }
    } else {
        // The selection goes on to the next line, so everything up to the cell before the line-end
        // mark is selected. The mark stands at marks[0] - 1, so that cell is marks[0] - 2.
        b = marks[0] > 0 ? marks[0] - 2 : length - 1;
    }
    const int textEnd = std::min(length, m_nLineBufSize - 1);
    int right = 0;
    // Takes a half-open range, cuts it to the text and draws it. The furthest cell drawn is kept
    // in right, from which the rest of the row is cleared at the end.
    auto part = [&](int from, int to, bool selected) {
        from = std::max(from, 0);
        to = std::min(to, textEnd);
        if (to <= from)
            return;
        DrawCells(dc, from, y, text + from, to - from, selected ? back : fore, selected ? fore : back);
        right = std::max(right, to);
    };
    part(0, a, false);
    part(a, b + 1, true);
    if (b >= a && b + 1 > textEnd) {
        // The selection reaches past the text: its cells are shown selected too.
        int cells = std::min(b + 1, m_nColumns + 1) - std::max(textEnd, a);
        if (cells > 0) {
            std::string blanks(cells, ' ');
            DrawCells(dc, std::max(textEnd, a), y, blanks.c_str(), cells, back, fore);
            right = std::max(right, std::max(textEnd, a) + cells);
        }
    }
    part(b + 1, textEnd, false);
    ::SetTextColor(dc, fore);
    ::SetBkColor(dc, back);
    // The row is worked back from y, the reverse of the calculation in DrawLine. Only a row
    // between the first and last selected lines is flagged, as it is selected from end to end.
    int row = y / m_cyLine - 1;
    if (row >= 0 && row < static_cast<int>(m_arRowSelected.size()))
        m_arRowSelected[row] = !isStart && !isEnd ? 1 : 0;
    // The mark is shown selected when the selection runs on to the next line or its end column
    // reaches the mark.
    if (m_bDispCrCode && marks[0] > 0 && (!isEnd || m_selEnd.column >= marks[0] - 1)) {
        int x = (marks[0] - 1) * m_cxChar, h = m_sizeChar.cy;
        if (!m_bTransParency && m_bmpCrMark) {
            HDC source = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(source, m_bmpCrMark);
            BITMAP info{};
            ::GetObjectW(m_bmpCrMark, sizeof info, &info);
            ::SetTextColor(dc, back);
            ::SetBkColor(dc, fore);
            ::StretchBlt(dc, x, y, 2 * m_cxChar, h, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            ::SetTextColor(dc, fore);
            ::SetBkColor(dc, back);
            ::SelectObject(source, old);
            ::DeleteDC(source);
        } else {
            FillBackground(dc, RECT{x, y, x + 2 * m_cxChar, y + h}, m_crText);
            DrawReturnArrow(dc, x, y, m_crBack);
        }
        // The mark is two cells wide, from marks[0] - 1 to marks[0], so clearing must start after
        // both.
        right = std::max(right, marks[0] + 1);
        marks[0] = -1;
    }
    FillBackground(dc, RECT{right * m_cxChar, y, m_rcText.right, y + m_cyLine}, m_crBack);
}

// Draws the title line and the key guide as far as they meet the area, then the clock. With code
// set 3 the title is drawn on every call.
void COutView::DrawFrame(HDC dc, const RECT* area)
{
    const int W = m_rcClient.right, Y = m_rcClient.bottom - m_cyLine;
    const int columns = W / std::max(m_cxChar, 1);
    const bool plain = !m_bFontEnable && !m_bTransParency && m_nLineGap == 0;
    const bool title = m_nCodeSet == 3 || Intersects(area, RECT{0, 0, W, m_cyLine2});
    const bool guide = Intersects(area, RECT{0, Y, W, m_rcClient.bottom});
    if (!title && !guide)
        return;
    int saved = ::SaveDC(dc);
    if (m_bTransParency)
        ::SetBkMode(dc, TRANSPARENT);
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_crFrame);
    ::SelectObject(dc, pen);
    const int x0 = m_cxChar / 2, x1 = W - m_cxChar / 2;
    // Above 78 columns the line of the title stops at the position field and goes on 19 cells
    // later, which is the width of the text DrawPosition writes there.
    auto rule = [&](int y, bool inTitle) {
        if (inTitle && columns > 78) {
            ::MoveToEx(dc, x0, y, nullptr);
            ::LineTo(dc, m_xPosition, y);
            ::MoveToEx(dc, m_xPosition + 19 * m_cxChar, y, nullptr);
            ::LineTo(dc, x1, y);
        } else {
            ::MoveToEx(dc, x0, y, nullptr);
            ::LineTo(dc, x1, y);
        }
    };
    const int mid = m_cyLine / 2;
    if (m_bDoubleLine) {
        // The two lines lie a sixth of a cell either side of the middle: a cell of 12 pixels puts
        // them 4 apart.
        int d = m_cxChar / 6;
        rule(mid - d, true);
        rule(mid + d, true);
        if (guide) {
            rule(Y + mid - d, false);
            rule(Y + mid + d, false);
        }
    } else {
        rule(mid, true);
        if (guide)
            rule(Y + mid, false);
    }
    ::SetTextColor(dc, m_crTitle);
    if (title) {
        // Together with the left margin of two cells, this ends the title two cells before the
        // clock.
        const int avail = m_xClock - 4 * m_cxChar;
        const CString line = TitleLineText();
        // The part read of a cut file stays whole after the name's closing bracket.
        const CString close = L"] " + line.Mid(m_strTitleLine.GetLength());
        SIZE extent{}, closeExtent{};
        ::GetTextExtentPoint32W(dc, line, line.GetLength(), &extent);
        ::GetTextExtentPoint32W(dc, close, close.GetLength(), &closeExtent);
        RECT rect{2 * m_cxChar, 0, 2 * m_cxChar + std::max(avail, 0), m_cyLine};
        if (m_bTransParency)
            FillBackground(dc, RECT{rect.left, 0, rect.left + std::min<int>(extent.cx, avail), m_cyLine}, ::GetBkColor(dc));
        // A title that is too long loses its last two characters, the rest is shortened with an
        // ellipsis, and the closing text is drawn separately at the right, so that it is never cut
        // off.
        if (extent.cx > avail && m_strTitleLine.GetLength() > 2) {
            CString head = m_strTitleLine.Left(m_strTitleLine.GetLength() - 2);
            RECT measure = rect;
            ::DrawTextW(dc, head, head.GetLength(), &measure,
                        DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS | DT_CALCRECT | DT_MODIFYSTRING);
            RECT drawn = rect;
            // With a cut of 8 the English closing text is "] first 8 MB " and gets its measured
            // width; without a cut it is just "] " and gets two cells.
            const LONG room = close.GetLength() > 2 ? closeExtent.cx : 2 * m_cxChar;
            drawn.right = std::min(rect.right - room, static_cast<LONG>(rect.right));
            ::DrawTextW(dc, head, head.GetLength(), &drawn, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
            ::TextOutW(dc, drawn.right, 0, close, close.GetLength());
        } else {
            ::DrawTextW(dc, line, line.GetLength(), &rect, DT_SINGLELINE | DT_NOPREFIX);
        }
        if (m_nCodeSet == 3) {
            LPCWSTR tag = CodeSetTag(m_nDetectedCodeSet);
            if (plain || (!m_bFontEnable && !m_bTransParency))
                ::TextOutW(dc, m_xPosition - 4 * m_cxChar, 0, tag, 5);
            else
                DrawTextRun(dc, m_xPosition - 4 * m_cxChar, 0, tag, 5);
        }
    }
    if (guide) {
        const int language = m_nLanguage == 1 ? 1 : 0;
        const KeyGuideEntry& last = KeyGuide(language, 5);
        // Runs from one cell before the first key to the end of the last label: cells 16 to 78 in
        // both languages. Counting units as cells works because the last label holds only
        // half-width characters.
        RECT band{(KeyGuide(language, 0).keyColumn - 1) * m_cxChar, Y,
                  (last.labelColumn + lstrlenW(last.label)) * m_cxChar + 1, Y + m_cyLine};
        FillBackground(dc, band, m_crBack);
        ::SetTextColor(dc, m_crFuncCodeFG);
        ::SetBkColor(dc, m_crFuncCodeBG);
        for (int i = 0; i < 6; ++i) {
            const KeyGuideEntry& entry = KeyGuide(language, i);
            int x = entry.keyColumn * m_cxChar, n = lstrlenW(entry.name);
            if (plain) {
                ::TextOutW(dc, x, Y, entry.name, n);
            } else {
                FillBackground(dc, RECT{x, Y, x + n * m_cxChar + 1, Y + m_cyLine}, m_crFuncCodeBG);
                DrawTextRun(dc, x, Y, entry.name, n);
            }
        }
        if (m_bScrollLock && plain)
            ::TextOutW(dc, 3 * m_cxChar, Y, L"ScrollLock", 10);
        ::SetBkColor(dc, m_crBack);
        ::SetTextColor(dc, m_crFuncText);
        for (int i = 0; i < 6; ++i) {
            const KeyGuideEntry& entry = KeyGuide(language, i);
            int x = entry.labelColumn * m_cxChar;
            if (plain)
                ::TextOutW(dc, x, Y, entry.label, lstrlenW(entry.label));
            else
                DrawTextRun(dc, x, Y, entry.label);
        }
        if (m_bScrollLock) {
            ::SetTextColor(dc, m_crFuncCodeFG);
            ::SetBkColor(dc, m_crFuncCodeBG);
            if (!m_bFontEnable && !m_bTransParency) {
                ::SetBkColor(dc, m_crBack);
                ::TextOutW(dc, 2 * m_cxChar, Y, L" ", 1);
                ::TextOutW(dc, 13 * m_cxChar, Y, L" ", 1);
                if (!plain) {
                    ::SetBkColor(dc, m_crFuncCodeBG);
                    ::TextOutW(dc, 3 * m_cxChar, Y, L"ScrollLock", 10);
                }
            } else {
                // Cells 2 to 13 are cleared, then the rectangle shrinks by a cell at each side,
                // which leaves the ten cells the word needs and a blank margin around it.
                RECT rect{2 * m_cxChar, Y, 14 * m_cxChar, Y + m_cyLine};
                FillBackground(dc, rect, m_crBack);
                ::InflateRect(&rect, -m_cxChar, 0);
                if (m_bTransParency)
                    FillBackground(dc, rect, m_crFuncCodeBG);
                ::DrawTextW(dc, L"ScrollLock", 10, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
    }
    ::RestoreDC(dc, saved);
    ::DeleteObject(pen);
    // The clock saves and sets its own state, so it comes after the restore. During a paint
    // m_bPainting is already 0 at this point, so the clock's ClientDraw also copies the whole
    // picture to the window.
    DrawClock();
}

// Without a context it opens a ClientDraw of its own, and the result reaches the window on return.
// With one, the caller is responsible for showing the picture.
void COutView::DrawPosition(HDC dc)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    wchar_t text[24];
    // The text is 1 + 2 + 7 + 1 + 7 + 1 = 19 characters while the numbers fit their fields,
    // matching the gap in the title's line. The current line is counted from 1.
    int n = FormatText24(text, L" %-2d%7d/%7d ", m_nTabColumn, static_cast<int>(m_nTopLine + m_nCursorRow + 1),
                         static_cast<int>(m_nLineCount));
    std::unique_ptr<ClientDraw> own;
    if (!dc) {
        own = std::make_unique<ClientDraw>(this);
        dc = own->dc;
    }
    int saved = ::SaveDC(dc);
    ::SetTextColor(dc, m_crTitle);
    if (m_bTransParency || m_nLineGap)
        FillBackground(dc, RECT{m_xPosition, 0, m_xPosition + 19 * m_cxChar, m_cyLine}, m_crBack);
    if (m_bTransParency)
        ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, m_xPosition, m_nLineGap / 2, text, n);
    // The tag ends one cell inside the position field, where both texts have a blank. It is drawn
    // here only for a separate update, since DrawFrame draws it in a full paint.
    if (own && m_nCodeSet == 3) {
        LPCWSTR tag = CodeSetTag(m_nDetectedCodeSet);
        if (!m_bFontEnable && !m_bTransParency)
            ::TextOutW(dc, m_xPosition - 4 * m_cxChar, m_nLineGap / 2, tag, 5);
        else
            DrawTextRun(dc, m_xPosition - 4 * m_cxChar, 0, tag, 5);
    }
    ::RestoreDC(dc, saved);
}

void COutView::DrawClock()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    wchar_t text[24];
    // Code set 3 leaves out the seconds and one blank, 18 characters instead of 22; the tag it
    // shows begins four cells before the position field.
    int n = m_nCodeSet == 3 ? FormatText24(text, L" %d-%02d-%02d %02d:%02d ", now.wYear, now.wMonth, now.wDay,
                                           now.wHour, now.wMinute)
                            : FormatText24(text, L" %d-%02d-%02d  %02d:%02d:%02d ", now.wYear, now.wMonth, now.wDay,
                                           now.wHour, now.wMinute, now.wSecond);
    ClientDraw draw(this);
    ::SetTextColor(draw.dc, m_crClock);
    if (m_bTransParency || m_nLineGap)
        FillBackground(draw.dc, RECT{m_xClock, 0, m_xClock + n * m_cxChar, m_cyLine}, m_crBack);
    if (m_bTransParency)
        ::SetBkMode(draw.dc, TRANSPARENT);
    ::TextOutW(draw.dc, m_xClock, m_nLineGap / 2, text, n);
}

void COutView::OnTimer(UINT_PTR id)
{
    // The message timer removes the message; any other timer moves the clock on.
    if (id == kMessageTimer) {
        ClearMessageRow();
        return;
    }
    DrawClock();
}

void COutView::ClearMessageRow()
{
    if (!m_bMessageRow)
        return;
    KillTimer(kMessageTimer);
    // The message covers the row just below the last full one of the page, which has the index
    // m_nLinesPerPage.
    RECT band{m_rcText.left, m_cyLine2 + static_cast<int>(m_nLinesPerPage) * m_cyLine, m_rcText.right, m_rcText.bottom};
    // Opaque drawing can replace the message directly with the line under it, or with background
    // past the end of the text. Transparent text would leave the message visible, so there the
    // band goes through a normal paint.
    if (!m_bTransParency) {
        ClientDraw draw(this);
        if (LineExists(m_nTopLine + m_nLinesPerPage))
            DrawLine(draw.dc, m_nLinesPerPage, m_nTopLine + m_nLinesPerPage, FALSE);
        else
            FillBackground(draw.dc, band, ::GetNearestColor(draw.dc, m_crBack));
    } else {
        ::InvalidateRect(m_hWnd, &band, TRUE);
    }
    m_bMessageRow = 0;
}

void COutView::RedrawAllRows(HDC dc)
{
    // The row after the last full one is included, so that a line partly in view is drawn too.
    for (LONGLONG r = 0; r <= m_nLinesPerPage && LineExists(m_nTopLine + r); ++r) {
        int y = static_cast<int>(r + 1) * m_cyLine;
        if (m_bTransParency)
            FillBackground(dc, RECT{m_rcText.left, y, m_rcText.right, y + m_cyLine}, m_crBack);
        DrawLine(dc, r, m_nTopLine + r, TRUE);
    }
}

void COutView::RedrawText(HDC dc, const RECT* area)
{
    DrawUnderline(dc, FALSE);
    for (LONGLONG r = 0; r <= m_nLinesPerPage && LineExists(m_nTopLine + r); ++r) {
        RECT row{0, static_cast<int>(r + 1) * m_cyLine, m_rcClient.right, static_cast<int>(r + 2) * m_cyLine};
        if (Intersects(area, row))
            DrawLine(dc, r, m_nTopLine + r, FALSE);
    }
    DrawUnderline(dc, TRUE);
    // The found text is inverted once, after the rows are drawn, and the rectangle is then
    // emptied: a second inversion would turn it back.
    if (!::IsRectEmpty(&m_rcFound)) {
        ::InvertRect(dc, &m_rcFound);
        ::SetRectEmpty(&m_rcFound);
    }
    DrawPosition(dc);
    m_bPainted = 1;
}

void COutView::OnPaint()
{
    CPaintDC paint(this);
    RECT area = paint.m_ps.rcPaint;
    // If the size has changed, this call also invalidates the window, so parts outside the present
    // area get a paint of their own.
    HDC dc = BackBuffer();
    ::GetClientRect(m_hWnd, &m_rcClient);
    // A size taken while the text was laid out left the geometry as it was: the key-guide
    // buttons follow the line painted now, so that a press lands where a button is shown.
    if (m_rcKeys[0].top != m_rcClient.bottom - m_cyLine)
        ComputeKeyRects();
    // From here until the rows are done, nested drawing stays in the picture and no half-finished
    // rows reach the window.
    m_bPainting = 1;
    int saved = ::SaveDC(dc);
    ::SetBkColor(dc, m_crBack);
    ::SetTextColor(dc, m_crText);
    SelectViewFont(dc);
    // The erase of the window happens here, in the picture.
    FillBackground(dc, area, m_crBack);
    m_nLineCount = GetModeLineCount();
    // One entry more than the full rows, matching the loops that draw rows 0 to m_nLinesPerPage. A
    // changed page size clears all the flags.
    if (m_arRowSelected.size() != static_cast<size_t>(m_nLinesPerPage + 1))
        m_arRowSelected.assign(static_cast<size_t>(m_nLinesPerPage + 1), 0);
    if (m_nLineCount == 0) {
        DrawPosition(dc);
    } else {
        RedrawText(dc, &area);
    }
    // Cleared before the frame is drawn, so that the clock's copy to the window is no longer held
    // back.
    m_bPainting = 0;
    DrawFrame(dc, &area);
    ::RestoreDC(dc, saved);
    ::BitBlt(paint.m_hDC, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left, area.top,
             SRCCOPY);
}
