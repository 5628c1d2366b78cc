// The file list's painting: background, rows with cursor bar, marks and text columns, the
// tooltip of shortened rows, and the tiled background picture.
#include "KeltoView.h"

#include "AppProfile.h"
#include "FsWrappers.h"
#include "ListViewResource.h"
#include "ListViewServices.h"

#include <algorithm>

namespace {

// SetBackImage writes PathName, Brightness and Enable under this section, and EnableBackImage
// reads them back from it, so both sides must keep using the same names.
constexpr wchar_t kDrawingBackImageSection[] = L"ListView\\BackImage";
// COLORREF stores blue in the high byte, so 0xC56A31 is red 0x31, green 0x6A, blue 0xC5, which is
// RGB(49, 106, 197).
constexpr COLORREF kCursorBlue = 0xC56A31;
constexpr int kDetailChars = 512;
constexpr int kToolTipBufferChars = 2048;

using ExtractPictureFn = BOOL(WINAPI*)(LPCWSTR, HBITMAP*, HPALETTE*, SIZE*);
using ExtractPicture2Fn = BOOL(WINAPI*)(LPCWSTR, HBITMAP*, HPALETTE*, SIZE*, int);

}  // namespace

// The bar takes the entry's own colour, and DrawEntry writes its text in the background colour.
// Black entries on a white background get a blue bar instead of a black one.
COLORREF CKeltoView::CursorBarColor(INT64 index) const
{
    COLORREF entry = GetDocument()->GetItemColor(static_cast<INT_PTR>(index));
    if (entry == 0 && Color(kColorBackground) == 0xFFFFFF)
        return kCursorBlue;
    return entry;
}

// A null rect means the whole client area. Tiles are laid out from the client origin, not from the
// rect, so a partial repaint lines up with the picture already around it.
void CKeltoView::FillBackground(CDC* dc, LPCRECT rect)
{
    CRect area;
    if (rect)
        area = *rect;
    else
        GetClientRect(&area);
    // The size test also protects the tiling loops below: a step of zero would never reach the end
    // of the area.
    if (!m_backImageOn || !m_backBitmap || m_backSize.cx <= 0 || m_backSize.cy <= 0) {
        dc->FillSolidRect(&area, Color(kColorBackground));
        return;
    }
    HDC memory = ::CreateCompatibleDC(*dc);
    // The bitmap has to be selected out again before returning, because GDI will not delete a
    // bitmap that is still selected into a device context, and FreeBackImage deletes it later.
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_backBitmap);
    HPALETTE oldPalette = nullptr;
    if (m_backPalette) {
        // The last argument asks for a background palette while another window has the focus, so
        // the picture does not take palette entries from that window.
        oldPalette = ::SelectPalette(*dc, m_backPalette, ::GetFocus() != m_hWnd);
        ::RealizePalette(*dc);
    }
    for (int y = 0; y < area.bottom; y += m_backSize.cy)
        for (int x = 0; x < area.right; x += m_backSize.cx) {
            CRect tile(x, y, x + m_backSize.cx, y + m_backSize.cy);
            CRect part;
            // Only the overlap is copied, with the source offset measured from the tile's corner.
            // With a picture 100 wide and an area from x = 250 to 320, the tile at 200 gives 50
            // pixels from source column 50, and the tile at 300 gives 20 from column 0.
            if (part.IntersectRect(&tile, &area))
                ::BitBlt(*dc, part.left, part.top, part.Width(), part.Height(), memory, part.left - x, part.top - y,
                         SRCCOPY);
        }
    if (oldPalette)
        ::SelectPalette(*dc, oldPalette, TRUE);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
}

// Returning TRUE tells Windows that the background is already painted, so the window class brush
// is not used over the picture.
BOOL CKeltoView::OnEraseBkgnd(CDC* dc)
{
    CRect clip;
    dc->GetClipBox(&clip);
    FillBackground(dc, &clip);
    return TRUE;
}

// Paints from the page's first entry until the range ends or an entry no longer fits. stoppedAt
// receives the first entry not drawn, or the last entry of the range if all were drawn: with 25
// entries, 10 per page and page 2, the range is 20 to 24 and a full run reports 24. DrawPage
// clears the space around that cell.
void CKeltoView::DrawEntries(CDC* dc, INT64* stoppedAt)
{
    INT64 count = ShownCount();
    INT64 first = m_page * m_entriesPerPage;
    // With m_drawBeyondPage set, the range runs to the end of the list, and the result of
    // DrawEntry is what stops the loop.
    INT64 last = m_drawBeyondPage ? count : std::min(count, first + m_entriesPerPage);
    INT64 k = first;
    if (m_iconsVisible)
        k = PaintEntriesWithIcons(dc, first, last);
    else
        for (; k < last; ++k)
            if (!DrawEntry(dc, k, FALSE))
                break;
    if (stoppedAt)
        *stoppedAt = k < last ? k : std::max<INT64>(last - 1, 0);
}

void CKeltoView::OnDraw(CDC* dc)
{
    // While a media window exists the list shows only its position line.
    if (m_mediaWindow) {
        if (::IsWindowVisible(m_mediaWindow))
            DrawMediaPosition(dc);
        return;
    }
    if (m_charsPerLine < 11)
        return;
    CRect client;
    GetClientRect(&client);
    // A folder being read has no entries to show yet, nor is it empty.
    if (CKeltoDoc* doc = GetDocument(); doc && doc->m_reading) {
        FillBackground(dc, &client);
        return;
    }
    if (ShownCount() == 0) {
        CString text;
        text.LoadString(IDS_LIST_EMPTY_FOLDER);
        int saved = dc->SaveDC();
        dc->SelectStockObject(SYSTEM_FONT);
        // The two colours are swapped on purpose: the message is written in the background colour
        // on a strip of the archive colour, which needs the opaque mode to show.
        dc->SetTextColor(Color(kColorBackground));
        dc->SetBkColor(Color(kColorArchive));
        dc->SetBkMode(OPAQUE);
        dc->DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->RestoreDC(saved);
        UpdateScrollBar();
        return;
    }
    int saved = dc->SaveDC();
    SelectListFont(dc);
    if (m_hasFocus && dc->GetDeviceCaps(BITSPIXEL) > 8 && !m_backImageOn) {
        dc->SetBkColor(Color(kColorBackground));
        dc->SetBkMode(OPAQUE);
    } else {
        dc->SetBkMode(TRANSPARENT);
    }
    DrawEntries(dc, nullptr);
    dc->RestoreDC(saved);
    UpdateScrollBar();
}

// Draws straight to the window without waiting for a paint message. Nothing erases the previous
// page first, so the areas below and to the right of the new entries must be cleared here.
void CKeltoView::DrawPage(INT64 page)
{
    // Tool numbers are relative to the page, so a tip left open would describe an entry of the
    // page being left.
    if (m_toolTip)
        ::SendMessageW(m_toolTip, TTM_POP, 0, 0);
    m_page = page;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (ShownCount() == 0 || m_charsPerLine < 11) {
        FillBackground(&dc, &client);
        // The message for an empty list is written by OnDraw, so a full repaint is requested to
        // bring it up.
        if (ShownCount() == 0)
            Invalidate(TRUE);
        return;
    }
    int saved = dc.SaveDC();
    SelectListFont(&dc);
    dc.SetBkMode(TRANSPARENT);
    INT64 stopped = 0;
    DrawEntries(&dc, &stopped);
    dc.RestoreDC(saved);
    CRect cell = GetCellRect(stopped);
    // Clears the column from the stopping cell down to the client edge, including the strip under
    // the last full row. With 20 rows of 16 pixels the limit is 320, so a cell ending exactly at
    // 320 still has the remainder below it cleared.
    if (cell.bottom <= m_rowsPerColumn * m_lineHeight) {
        CRect below(cell.left, cell.bottom, cell.right, client.bottom);
        FillBackground(&dc, &below);
    }
    if (cell.right < client.right) {
        CRect right(cell.right, 0, client.right + 1, client.bottom);
        FillBackground(&dc, &right);
    }
}

void CKeltoView::RedrawEntry(INT64 index)
{
    if (index < 0 || index >= ShownCount())
        return;
    CClientDC dc(this);
    int saved = dc.SaveDC();
    SelectListFont(&dc);
    dc.SetBkMode(TRANSPARENT);
    DrawEntry(&dc, index, FALSE);
    dc.RestoreDC(saved);
}

// Repaints the whole cell, then adds icon, texts and mark, and finally updates the tooltip tool.
// FALSE means that the entry lies outside the visible area and nothing was drawn; DrawEntries ends
// its loop on it.
BOOL CKeltoView::DrawEntry(CDC* dc, INT64 k, BOOL flag)
{
    CKeltoDoc* doc = GetDocument();
    CRect cell = GetCellRect(k);
    int textStart = TextStart(cell);
    // Only the top left corner of the text is tested, so a row cut off at the right or bottom is
    // still drawn.
    if (!m_innerClient.PtInRect(CPoint(textStart, cell.top)))
        return FALSE;
    bool cursorRow = k == m_cursor;
    // The bar begins to the right of the mark column, which keeps the normal background.
    // DrawMarkArea relies on this to repaint a mark without touching the bar.
    int barStart = cell.left + m_markColumnWidth + m_charWidth;
    if (m_hasFocus && cursorRow) {
        CRect lead(cell.left, cell.top, barStart, cell.bottom);
        FillBackground(dc, &lead);
        CRect bar(barStart, cell.top, cell.right, cell.bottom);
        dc->FillSolidRect(&bar, CursorBarColor(k));
    } else {
        FillBackground(dc, &cell);
    }
    BOOL shortened = FALSE;
    COLORREF entryColor = doc->GetItemColor(static_cast<INT_PTR>(k));
    if (k >= 0 && m_iconsVisible)
        DrawIcon(dc, k, CPoint(barStart + Scaled(2), cell.top + (m_lineHeight - IconPixels()) / 2));
    if (k >= 0) {
        int oldMode = dc->SetBkMode(TRANSPARENT);
        if (cursorRow && m_hasFocus) {
            dc->SetTextColor(Color(kColorBackground));
            dc->SetBkColor(CursorBarColor(k));
        } else {
            dc->SetTextColor(entryColor);
        }
        DrawRowTexts(dc, k, cell, shortened);
        // DrawFocusRect inverts pixels, so drawing it twice would remove it. The background fill
        // above makes sure that it starts from a fresh cell.
        if (cursorRow && !m_hasFocus) {
            CRect focus(textStart, cell.top, cell.right, cell.bottom);
            dc->DrawFocusRect(&focus);
        }
        if (doc->IsItemMarked(static_cast<INT_PTR>(k)))
            DrawMark(dc, cell.left + m_charWidth, cell.top, entryColor);
        dc->SetBkMode(oldMode);
    }
    // Rows that fit are registered too, since the tool of the same number may still hold the
    // rectangle and shortened flag of another entry.
    RegisterTool(k, cell, shortened);
    return TRUE;
}

// Column 0 holds the name, column 1 the extension if it is shown separately, and the rest the
// details. shortened is only ever set to TRUE here, so the caller must start it at FALSE.
void CKeltoView::DrawRowTexts(CDC* dc, INT64 k, const CRect& cell, BOOL& shortened)
{
    CKeltoDoc* doc = GetDocument();
    const INT_PTR index = static_cast<INT_PTR>(k);
    const DisplayModeRecord& r = *m_currentRecord;
    const int textStart = TextStart(cell);
    const bool separate = r.v[kModeSeparateExt] && m_columnCount > 1;
    LPCWSTR name = r.v[kModeNameKind] == 1 ? doc->GetItemShortName(index) : doc->GetItemDisplayName(index);
    if (r.v[kModeNameKind] == 1 && (!name || !*name))
        name = doc->GetItemDisplayName(index);
    if (!name)
        name = L"";
    // A name without a split may run on across the extension column, which would otherwise stay
    // empty.
    const int nameEnd = separate ? m_columnSpans[1].y : m_columnSpans[0].y;
    const UINT nameFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING;

    auto drawPart = [&](const wchar_t* text, int length, int from, int to) {
        std::vector<wchar_t> copy(text, text + length);
        // With DT_MODIFYSTRING and DT_END_ELLIPSIS, DrawText writes the shortened text back and
        // may add up to four characters. The copy leaves room for them and a terminator, and
        // comparing it with the original shows whether the text was cut.
        copy.resize(length + 5, L'\0');
        CRect box(textStart + from, cell.top, textStart + to, cell.bottom);
        dc->DrawText(copy.data(), length, &box, nameFormat);
        if (wcsncmp(copy.data(), text, length) != 0)
            shortened = TRUE;
    };

    const CFileObject* item = doc->GetItem(index);
    const wchar_t* dot = item ? LayoutNameSplit(*item, name, separate, r.v[kModeFoldersWhole] != 0,
                                                doc->m_isShellFolder != FALSE, m_maxExtensionLength)
                              : nullptr;
    // The split position points into the name itself: if it lies six characters in, six characters
    // go to the name column and everything from there on to the extension column.
    if (dot) {
        drawPart(name, static_cast<int>(dot - name), m_columnSpans[0].x, m_columnSpans[0].y);
        drawPart(dot, lstrlenW(dot), m_columnSpans[1].x, m_columnSpans[1].y);
    } else {
        drawPart(name, lstrlenW(name), m_columnSpans[0].x, nameEnd);
    }

    int firstDetail = separate ? 2 : 1;
    if (firstDetail >= m_columnCount)
        return;
    wchar_t details[kDetailChars] = {};
    if (doc->FormatItemDetails(index, details, r.v, m_dateKind) <= 0)
        return;
    // Details of a virtual item are drawn as one text across all detail columns, not cut into
    // fixed widths.
    if (doc->IsItemVirtual(index)) {
        CRect box(textStart + m_columnSpans[firstDetail].x + m_charWidth, cell.top,
                  textStart + m_columnSpans[m_columnCount - 1].y, cell.bottom);
        dc->DrawText(details, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        return;
    }
    const wchar_t* p = details;
    int remaining = lstrlenW(details);
    for (int column = firstDetail; column < m_columnCount && remaining > 0; ++column) {
        // The details form one string without separators, sliced by the character count of each
        // column: widths of 10 and 8 take characters 0 to 9 and 10 to 17. The minimum keeps a
        // short string from being read past its end.
        int chars = static_cast<int>(std::min<INT64>(m_columnChars[column], remaining));
        if (column == m_attributeColumn) {
            int y = cell.top + (cell.Height() - m_textHeight) / 2;
            std::vector<int> widths(m_attributeLetterWidths);
            // ExtTextOut reads one width per character, so the list is padded to at least that
            // many.
            widths.resize(std::max<size_t>(widths.size(), chars), m_charWidth);
            dc->ExtTextOut(textStart + m_columnSpans[column].x, y, 0, nullptr, p, chars, widths.data());
        } else {
            CRect box(textStart + m_columnSpans[column].x, cell.top, textStart + m_columnSpans[column].y,
                      cell.bottom);
            dc->DrawText(p, chars, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        p += chars;
        remaining -= chars;
    }
}

void CKeltoView::DrawMark(CDC* dc, int x, int y, COLORREF color)
{
    if (m_markType == 0) {
        POINT points[8];
        for (int i = 0; i < 8; ++i)
            points[i] = {x + m_markArrow[i].x, y + m_markArrow[i].y};
        // Pen and brush can be deleted only after the old objects are selected back in.
        HPEN pen = ::CreatePen(PS_SOLID, 1, color);
        HBRUSH brush = ::CreateSolidBrush(color);
        HGDIOBJ oldPen = ::SelectObject(*dc, pen);
        HGDIOBJ oldBrush = ::SelectObject(*dc, brush);
        int oldFill = ::SetPolyFillMode(*dc, ALTERNATE);
        ::Polygon(*dc, points, 8);
        ::SetPolyFillMode(*dc, oldFill);
        ::SelectObject(*dc, oldBrush);
        ::SelectObject(*dc, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    } else {
        CRect box(x, y, x + m_markColumnWidth, y + m_lineHeight);
        COLORREF oldColor = dc->SetTextColor(color);
        int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->DrawText(L"*", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldColor);
    }
}

// The background is restored first, so that this also removes the mark of an entry no longer
// marked.
void CKeltoView::DrawMarkArea(CDC* dc, INT64 index)
{
    CRect cell = GetCellRect(index);
    CRect mark(cell.left + m_charWidth, cell.top, cell.left + m_charWidth + m_markColumnWidth, cell.bottom);
    FillBackground(dc, &mark);
    if (GetDocument()->IsItemMarked(static_cast<INT_PTR>(index)))
        DrawMark(dc, mark.left, mark.top, GetDocument()->GetItemColor(static_cast<INT_PTR>(index)));
}

void CKeltoView::DrawPageMarks()
{
    CClientDC dc(this);
    INT64 count = ShownCount();
    INT64 first = m_page * m_entriesPerPage;
    // The range and the visibility test must match those of DrawEntries and DrawEntry, or marks
    // would appear where no row is drawn.
    INT64 last = m_drawBeyondPage ? count : std::min(count, first + m_entriesPerPage);
    for (INT64 k = first; k < last; ++k) {
        CRect cell = GetCellRect(k);
        if (!m_innerClient.PtInRect(CPoint(TextStart(cell), cell.top)))
            break;
        DrawMarkArea(&dc, k);
    }
}

void CKeltoView::RemoveTools()
{
    if (m_toolTip) {
        for (int number = 1; number <= m_toolCount; ++number) {
            TOOLINFOW tool{sizeof(tool)};
            tool.hwnd = m_hWnd;
            tool.uId = number;
            ::SendMessageW(m_toolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        m_toolCount = 0;
    }
    m_toolShortened.clear();
}

// Tools are numbered from 1 within the page: with 50 entries per page, index 103 on page 2 becomes
// tool 4. OnToolTipNeedText reverses this as 2 * 50 + 4 - 1.
void CKeltoView::RegisterTool(INT64 index, const CRect& cell, BOOL shortened)
{
    if (!m_toolTip || m_entriesPerPage < 1)
        return;
    int number = static_cast<int>(index - m_page * m_entriesPerPage) + 1;
    if (number < 1)
        return;
    CRect client;
    GetClientRect(&client);
    int start = TextStart(cell);
    CRect area(start, cell.top, static_cast<int>(start + (m_nameChars + m_extensionChars) * m_charWidth),
               cell.bottom);
    area.IntersectRect(&area, &client);
    TOOLINFOW tool{sizeof(tool)};
    tool.hwnd = m_hWnd;
    tool.uId = number;
    bool known = number <= m_toolCount &&
                 ::SendMessageW(m_toolTip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    if (known) {
        if (!::EqualRect(&tool.rect, &area)) {
            tool.rect = area;
            ::SendMessageW(m_toolTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    } else {
        tool = TOOLINFOW{sizeof(tool)};
        // The view hands every message to the tooltip itself (PreTranslateMessage).
        tool.uFlags = 0;
        tool.hwnd = m_hWnd;
        tool.uId = number;
        tool.rect = area;
        // The text is requested only when a tip is about to show, so a tool can be reused for
        // another page by changing just its rectangle.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        m_toolCount = std::max(m_toolCount, number);
    }
    if (static_cast<int>(m_toolShortened.size()) <= number)
        m_toolShortened.resize(number + 1, 0);
    m_toolShortened[number] = shortened;
}

void CKeltoView::OnToolTipNeedText(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    *result = 0;
    if ((info->uFlags & TTF_IDISHWND) || header->idFrom == 0)
        return;
    int number = static_cast<int>(header->idFrom);
    CKeltoDoc* doc = GetDocument();
    INT64 index = m_page * m_entriesPerPage + number - 1;
    // The last page may have fewer entries than there are tools left from a fuller page.
    if (!doc || index >= ShownCount() || doc->IsParentEntry(static_cast<INT_PTR>(index)))
        return;
    BOOL shortened = number < static_cast<int>(m_toolShortened.size()) && m_toolShortened[number];
    LPCWSTR text = nullptr;
    // Type 0 shows nothing, type 1 the name of shortened rows only, and other types the item's
    // information text.
    switch (m_toolTipType) {
    case 0:
        return;
    case 1:
        if (!shortened)
            return;
        text = doc->GetItemName(static_cast<INT_PTR>(index));
        break;
    default:
        text = doc->GetItemInfoText(static_cast<INT_PTR>(index), shortened, m_toolTipType == 3);
        break;
    }
    if (!text || !*text)
        return;
    // szText holds 80 characters with the terminator, so 79 still fit. Longer texts go to a member
    // buffer, because the tooltip reads the pointer after this handler has returned.
    if (lstrlenW(text) <= 79) {
        lstrcpynW(info->szText, text, 80);
        info->lpszText = info->szText;
    } else {
        if (!m_toolTipBuffer)
            m_toolTipBuffer = std::make_unique<wchar_t[]>(kToolTipBufferChars);
        lstrcpynW(m_toolTipBuffer.get(), text, kToolTipBufferChars);
        info->lpszText = m_toolTipBuffer.get();
    }
}

// Clearing the handles makes a repeated call harmless and sends FillBackground back to the plain
// colour.
void CKeltoView::FreeBackImage()
{
    if (m_backBitmap)
        ::DeleteObject(m_backBitmap);
    if (m_backPalette)
        ::DeleteObject(m_backPalette);
    m_backBitmap = nullptr;
    m_backPalette = nullptr;
}

BOOL CKeltoView::LoadBackImage(LPCWSTR path, int brightness)
{
    if (!m_viewerLibrary)
        return FALSE;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    SIZE size{};
    BOOL loaded = FALSE;
    // The brightness takes effect only through ExtractPicture2; the other export has no parameter
    // for it.
    if (auto extract2 = reinterpret_cast<ExtractPicture2Fn>(::GetProcAddress(m_viewerLibrary, "ExtractPicture2")))
        loaded = extract2(path, &bitmap, &palette, &size, brightness);
    else if (auto extract = reinterpret_cast<ExtractPictureFn>(::GetProcAddress(m_viewerLibrary, "ExtractPicture")))
        loaded = extract(path, &bitmap, &palette, &size);
    if (!loaded || !bitmap) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (palette)
            ::DeleteObject(palette);
        return FALSE;
    }
    // The old picture is released only once the new one is loaded, so a failed load leaves the
    // current background as it was.
    FreeBackImage();
    m_backBitmap = bitmap;
    m_backPalette = palette;
    m_backSize = size;
    return TRUE;
}

// The result tells whether a picture is showing now, not what the profile's Enable value says.
BOOL CKeltoView::ReadBackImageSettings(CString& path, int& brightness)
{
    path = ProfileString(kDrawingBackImageSection, L"PathName", L"");
    brightness = path.IsEmpty() ? 0 : ProfileInt(kDrawingBackImageSection, L"Brightness", 0);
    return m_backImageOn;
}

// Changes the stored setting as well as the display. Path and brightness are saved only after a
// successful load, and Enable records the resulting state, so a failed load keeps the earlier
// picture and its settings.
void CKeltoView::SetBackImage(BOOL enable, LPCWSTR path, int brightness)
{
    if (!enable) {
        m_backImageOn = FALSE;
        FreeBackImage();
        Invalidate(TRUE);
    } else if (path && FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        CWaitCursor wait;
        if (LoadBackImage(path, brightness)) {
            m_backImageOn = TRUE;
            WriteProfileText(kDrawingBackImageSection, L"PathName", path);
            WriteProfileInt(kDrawingBackImageSection, L"Brightness", brightness);
            Invalidate(TRUE);
        }
    }
    WriteProfileInt(kDrawingBackImageSection, L"Enable", m_backImageOn);
}

// Switches the picture for the moment without writing the profile. Switching on again reloads the
// stored picture, unless Enable is stored as 0; a missing value counts as 1.
void CKeltoView::EnableBackImage(BOOL on)
{
    if (on) {
        if (m_backImageOn || !ProfileInt(kDrawingBackImageSection, L"Enable", 1))
            return;
        CString path;
        int brightness = 0;
        ReadBackImageSettings(path, brightness);
        if (!path.IsEmpty() && FsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES && LoadBackImage(path, brightness)) {
            m_backImageOn = TRUE;
            Invalidate(TRUE);
        }
    } else if (m_backImageOn) {
        m_backImageOn = FALSE;
        FreeBackImage();
        Invalidate(TRUE);
    }
}
