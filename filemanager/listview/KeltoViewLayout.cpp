// The file list's display modes, font metrics, column table, page grid and scroll bar.
#include "KeltoView.h"

#include "AppProfile.h"

#include <algorithm>

namespace {

// The order is fixed: LayoutColumns picks the measured widths by index, for short and long size,
// four-digit and two-digit year, and time with and without seconds. The leading spaces of the
// dates are the gap to the column before.
constexpr const wchar_t* kSampleTexts[6] = {L"99,999,999", L"99,999,999,999", L"  1999/99/99",
                                            L"  99/99/99", L"12:00:00", L"12:00"};

// A negative length measures up to the terminator. A single character that has no terminator needs
// its length passed, as the letter loop in MeasureFont does.
int TextWidth(CDC& dc, const wchar_t* text, int length = -1)
{
    return dc.GetTextExtent(text, length < 0 ? lstrlenW(text) : length).cx;
}

}  // namespace

void CKeltoView::SelectListFont(CDC* dc)
{
    // The font object is created on first use; SetListFont deletes it, so the next call here
    // builds it from the new description.
    if (m_ownFont) {
        if (!m_font.GetSafeHandle())
            m_font.CreateFontIndirect(&m_listFont);
        dc->SelectObject(&m_font);
    } else {
        dc->SelectStockObject(kListStockFont);
    }
}

void CKeltoView::MeasureFont()
{
    CClientDC dc(this);
    SelectListFont(&dc);
    m_metricsMeasured = TRUE;
    FollowFontGeneration();
    // The widest capital letter becomes the character width, so widths computed from character
    // counts leave room in proportional fonts.
    m_charWidth = TextWidth(dc, L"W");
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter)
        m_charWidth = std::max(m_charWidth, TextWidth(dc, &letter, 1));
    m_textHeight = dc.GetTextExtent(L"W", 1).cy;
    m_lineHeight = m_textHeight + m_lineGap;
    // A row is never lower than an icon while icons are shown.
    if (m_iconsVisible)
        m_lineHeight = std::max(m_lineHeight, IconPixels());
    m_spaceWidth = TextWidth(dc, L" ");
    for (int i = 0; i < 6; ++i)
        m_sampleWidths[i] = static_cast<WORD>(TextWidth(dc, kSampleTexts[i]));
    m_markColumnWidth = m_lineHeight;
    ComputeMarkArrow(m_markColumnWidth, m_markArrow);
}

void CKeltoView::FollowFontGeneration()
{
    // Widths the entries keep from an earlier font no longer count; the same font measured
    // again (for the row height, as the icons change) keeps them.
    const bool same = m_fontGeneration != 0 && m_generationOwnFont == m_ownFont &&
                      (!m_ownFont || memcmp(&m_generationFont, &m_listFont, sizeof m_listFont) == 0);
    if (same)
        return;
    // The counter is shared by all views, so views with different fonts do not get the same
    // number. It starts at 1, which leaves 0 to mean that no font was measured yet.
    static unsigned generations = 0;
    m_fontGeneration = ++generations;
    m_generationOwnFont = m_ownFont;
    m_generationFont = m_listFont;
    m_extensionWidths.clear();
}

// The steps depend on each other: metrics give the rows, ApplyDisplayMode needs the rows and sets
// the cell width, and the cell width gives the columns. Callers follow with UpdatePages, because
// the entries per page may have changed.
void CKeltoView::Relayout()
{
    if (m_charWidth == 0 || m_lineHeight == 0)
        MeasureFont();
    CRect client;
    GetClientRect(&client);
    // A client height of 600 with rows of 18 gives 33 rows; a partly visible row is not counted.
    m_rowsPerColumn = m_lineHeight ? client.Height() / m_lineHeight : 0;
    m_charsPerLine = m_charWidth ? client.Width() / m_charWidth + 1 : 0;
    ApplyDisplayMode(m_displayMode);
    m_innerClient = client;
    m_innerClient.DeflateRect(1, 1);
    // At least one column remains even when a cell is wider than the window. With a width of 1000
    // and cells of 300 there are 3 columns, so 33 rows make 99 entries per page.
    m_columnsPerPage = m_cellWidth > 0 ? std::max<INT64>(client.Width() / m_cellWidth, 1) : 1;
    m_entriesPerPage = m_rowsPerColumn * m_columnsPerPage;
    RemoveTools();
    ShareNameMeasuring();
}

// Hands the document the font, the extension limit and the name layouts in use, so that its
// measuring can match what LayoutColumns will look for.
void CKeltoView::ShareNameMeasuring()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    FollowFontGeneration();
    NameMeasuring& measuring = doc->m_nameMeasuring;
    measuring.font = m_fontGeneration;
    measuring.stockFont = !m_ownFont;
    if (m_ownFont)
        measuring.logFont = m_listFont;
    measuring.maxExtensionLength = m_maxExtensionLength;
    // The layouts ApplyDisplayMode walks for the mode in force.
    measuring.layouts = 0;
    // Only name kind 2 takes its widths from the names themselves; records of other kinds add no
    // layout bit.
    auto add = [&](const DisplayModeRecord& r) {
        if (r.v[kModeNameKind] == 2)
            measuring.layouts |= NameLayoutBit(r.v[kModeSeparateExt] != 0, r.v[kModeFoldersWhole] != 0);
    };
    // This choice has to stay in step with ApplyDisplayMode: a fixed mode uses its own record, the
    // automatic mode may try every record, and anything else falls back to the first.
    if (m_displayMode >= 1 && m_displayMode <= kDisplayModeCount)
        add(m_records[m_displayMode - 1]);
    else if (m_displayMode >= kAutomaticDisplayMode)
        for (const DisplayModeRecord& r : m_records)
            add(r);
    else
        add(m_records[0]);
}

void CKeltoView::ApplyDisplayMode(int mode)
{
    const DisplayModeRecord* chosen = &m_records[0];
    if (mode >= 1 && mode <= kDisplayModeCount) {
        chosen = &m_records[mode - 1];
    } else if (mode >= kAutomaticDisplayMode && m_charsPerLine != 0) {
        INT64 count = ShownCount();
        // Columns needed to show all entries on one page, rounded up: 100 entries in 33 rows need
        // 4.
        INT64 needed = m_rowsPerColumn > 0 ? (count + m_rowsPerColumn - 1) / m_rowsPerColumn : 0;
        // If one column is enough the first record stays chosen, without trying the others.
        if (needed > 1) {
            CRect client;
            GetClientRect(&client);
            INT64 available = client.Width() / needed;
            struct Candidate {
                int width;
                int record;
            };
            std::vector<Candidate> candidates;
            // Kind 1 gets width 0, which the loop below skips, so the automatic mode does not
            // choose it.
            for (int n = 0; n < kDisplayModeCount; ++n)
                candidates.push_back({m_records[n].v[kModeNameKind] == 1 ? 0 : LayoutColumns(m_records[n]), n});
            // Widest first, so the most detailed layout that fits wins; the stable sort keeps
            // equal widths in record order.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& a, const Candidate& b) { return a.width > b.width; });
            for (const Candidate& candidate : candidates) {
                if (candidate.width == 0)
                    continue;
                // Chosen before the width test, so that the narrowest candidate remains when none
                // fits. With widths 400, 300 and 200 and 250 available, the third is taken.
                chosen = &m_records[candidate.record];
                if (candidate.width <= available)
                    break;
            }
        }
    }
    m_currentRecord = chosen;
    m_modeKind = chosen->v[kModeNameKind];
    m_drawBeyondPage = chosen->v[kModeDrawBeyond] != 0;
    m_dateKind = chosen->v[kModeDateKind];
    m_hasDateOrTime = chosen->v[kModeDateColumn] || chosen->v[kModeTimeColumn];
    // Laid out again for the chosen record, because the trial runs above left the column spans of
    // the last record tried.
    m_cellWidth = LayoutColumns(*chosen);
}

// Fills the column spans and character counts for one record and returns the full cell width. It
// overwrites the view's layout fields on each call, so the last call decides what they hold.
int CKeltoView::LayoutColumns(const DisplayModeRecord& r)
{
    CKeltoDoc* doc = GetDocument();
    const int kind = r.v[kModeNameKind];
    const BOOL separate = r.v[kModeSeparateExt] != 0;
    const BOOL foldersWhole = r.v[kModeFoldersWhole] != 0;
    CClientDC dc(this);
    SelectListFont(&dc);

    // What the walks over all entries found, kept while the same entries are shown in the
    // same font: a layout runs again on every resize and update, and each display mode of the
    // automatic choice walks all entries.
    NameWalk* walk = nullptr;
    bool walked = false;
    if (kind == 2 && doc) {
        walk = &m_nameWalks[NameLayoutIndex(separate, foldersWhole)];
        CSingleLock lock(&doc->m_listMutex, TRUE);
        // The kept result counts only if everything it depended on is unchanged. Version 0 marks a
        // walk that was never stored.
        walked = walk->version != 0 && walk->version == doc->m_shownVersion && walk->font == m_fontGeneration &&
                 walk->count == doc->m_shownItems.GetSize() && walk->virtualFolder == doc->m_isShellFolder &&
                 walk->maxExtensionLength == m_maxExtensionLength;
    }

    if (kind == 0) {
        m_nameChars = r.v[kModeNameChars];
        m_extensionChars = r.v[kModeExtChars];
    } else if (kind == 1) {
        m_nameChars = 8;
        m_extensionChars = 4;
    } else if (walked) {
        // The document's width fields are refreshed as well, since the MeasureNameWidths call is
        // skipped on this path.
        doc->m_nameWidth = m_nameChars = walk->nameChars;
        doc->m_extensionWidth = m_extensionChars = walk->extensionChars;
    } else if (doc) {
        doc->MeasureNameWidths(&m_nameChars, &m_extensionChars, TRUE, separate, foldersWhole);
    }

    INT64 count = ShownCount();
    // Estimates from character counts; for kind 2 with entries the measured widths replace them
    // below.
    int nameWidth = static_cast<int>(m_nameChars * m_charWidth);
    int extensionWidth = separate ? static_cast<int>(m_extensionChars * m_charWidth) : 0;
    if (kind == 2 && count > 0 && doc) {
        int widestExtension = 0, widestSplitName = 0, widestWhole = 0;
        INT64 longestName = 0, longestExtension = 0;
        BOOL virtualFolder = doc->m_isShellFolder;
        // One lock for the walk, and each entry's widths measured once in this font.
        CSingleLock lock(&doc->m_listMutex, TRUE);
        // Read again under the lock, because the list may have changed since ShownCount was
        // called.
        count = doc->m_shownItems.GetSize();
        if (walked) {
            widestExtension = walk->widestExtension;
            widestSplitName = walk->widestSplitName;
            widestWhole = walk->widestWhole;
            longestName = walk->longestName;
            longestExtension = walk->longestExtension;
            // Leaves the loop nothing to do, as the kept maxima are already in place.
            count = 0;
        }
        for (INT64 i = 0; i < count; ++i) {
            if (i + kWalkAhead < count)
                PrefetchNameParts(doc->m_shownItems[static_cast<INT_PTR>(i + kWalkAhead)]);
            CFileObject* item = doc->m_shownItems[static_cast<INT_PTR>(i)];
            LPCWSTR name = item ? item->GetDisplayName() : nullptr;
            if (!name)
                continue;
            LPCWSTR dot = LayoutNameSplit(*item, name, separate, foldersWhole, virtualFolder, m_maxExtensionLength);
            MeasureLayoutWidths(*item, name, dot, dc.GetSafeHdc(), m_fontGeneration, m_extensionWidths);
            // The widths are kept per entry: index 0 for the whole name, 1 for the part before the
            // split and 2 for the part from the split on. Unsplit names count separately because
            // they may run across both columns.
            if (dot) {
                widestExtension = std::max(widestExtension, item->m_textWidths[2]);
                longestExtension = std::max<INT64>(longestExtension, lstrlenW(dot));
                widestSplitName = std::max(widestSplitName, item->m_textWidths[1]);
                longestName = std::max<INT64>(longestName, dot - name);
            } else {
                widestWhole = std::max(widestWhole, item->m_textWidths[0]);
                longestName = std::max<INT64>(longestName, lstrlenW(name));
            }
        }
        if (!walked)
            *walk = {doc->m_shownVersion,
                     m_fontGeneration,
                     doc->m_shownItems.GetSize(),
                     virtualFolder,
                     m_maxExtensionLength,
                     m_nameChars,
                     m_extensionChars,
                     widestExtension,
                     widestSplitName,
                     widestWhole,
                     longestName,
                     longestExtension};
        nameWidth = std::max(widestSplitName, widestWhole);
        extensionWidth = separate ? widestExtension : 0;
        // When an unsplit name is wider than both parts together, the name column gets only what
        // the extension column does not cover. With extension 60, split name 100 and whole name
        // 200 it becomes 140, and the two columns together make 200.
        if (separate && widestExtension + widestSplitName < widestWhole)
            nameWidth = widestWhole - widestExtension;
        // Widens the name column to a minimum length: a longest name of 5 padded to 8 adds three
        // space widths. Longer names are left alone.
        auto padTo = [&](INT64 chars) {
            if (longestName < chars) {
                nameWidth += static_cast<int>((chars - longestName) * m_spaceWidth);
                m_nameChars = chars;
            }
        };
        // The minimum is 12 characters for undivided names and 8 beside an extension column; if no
        // entry has an extension, short names get 12 again.
        if (!separate)
            padTo(12);
        else if (longestExtension != 0 || longestName + longestExtension >= 12)
            padTo(8);
        else
            padTo(12);
        m_nameChars = std::max<INT64>(m_nameChars, longestName);
        if (separate)
            m_extensionChars = std::max<INT64>(m_extensionChars, longestExtension);
    }

    // Spans run left to right from 0, with x as the start and y as the end of a column; n keeps
    // spans and character counts in step.
    int n = 0;
    m_columnSpans[n] = {0, nameWidth};
    m_columnChars[n++] = m_nameChars;
    if (separate) {
        m_columnSpans[n] = {nameWidth, nameWidth + extensionWidth};
        m_columnChars[n++] = m_extensionChars;
    }
    m_nameColumnsWidth = nameWidth + extensionWidth;
    int end = m_nameColumnsWidth;
    auto addColumn = [&](INT64 chars, int width) {
        m_columnSpans[n] = {end, end + width};
        m_columnChars[n++] = chars;
        end += width;
    };
    // Each character count equals the length of its sample text, such as 10 for the short size and
    // 14 for the long one.
    if (r.v[kModeSizeColumn])
        r.v[kModeShortSize] ? addColumn(10, m_sampleWidths[0]) : addColumn(14, m_sampleWidths[1]);
    if (r.v[kModeDateColumn])
        r.v[kModeFourDigitYear] ? addColumn(12, m_sampleWidths[2]) : addColumn(10, m_sampleWidths[3]);
    if (r.v[kModeTimeColumn]) {
        // A negative gap counts as none. A gap of 2 with seconds gives 10 characters and the
        // sample width plus two spaces.
        int gap = std::max(r.v[kModeTimeGap], 0);
        r.v[kModeSeconds] ? addColumn(8 + gap, m_sampleWidths[4] + gap * m_spaceWidth)
                          : addColumn(5 + gap, m_sampleWidths[5] + gap * m_spaceWidth);
    }
    // Stays -1 when the record has no attribute column, so an earlier layout's index is not kept.
    m_attributeColumn = -1;
    if (r.v[kModeAttrColumn]) {
        const wchar_t* letters = r.v[kModeSpacedAttrs] ? L"  R H S A D" : L"  RHSCDA";
        // Widths are kept letter by letter and the column is exactly their sum; the two leading
        // blanks separate it from its neighbour.
        m_attributeLetterWidths.clear();
        int width = 0;
        for (const wchar_t* p = letters; *p; ++p) {
            m_attributeLetterWidths.push_back(TextWidth(dc, p, 1));
            width += m_attributeLetterWidths.back();
        }
        m_attributeColumn = n;
        addColumn(lstrlenW(letters), width);
    }
    m_columnCount = n;
    // The mark column, the icon column and one character of margin come before the text; TextStart
    // adds up the same three.
    int total = end + m_markColumnWidth + m_charWidth + m_iconColumnWidth;

    if (kind == 2) {
        CRect client;
        GetClientRect(&client);
        // One space width is kept free at the right edge. A cell of 700 in a client width of 600
        // with a space of 5 is 105 too wide.
        int excess = total - (client.Width() - m_spaceWidth);
        if (excess > 0 && n > 0) {
            int shrunk = 0;
            POINT& name = m_columnSpans[0];
            bool hasExtension = separate && n > 1;
            POINT* extension = hasExtension ? &m_columnSpans[1] : nullptr;
            int extensionWide = extension ? extension->y - extension->x : 0;
            if (!extension || extensionWide <= name.y - name.x) {
                // The name normally gives up the whole excess and the extension moves left with
                // it. If that would push the name below zero width and the extension is wide
                // enough, the extension shrinks instead.
                if (name.y - excess < name.x && extension && extension->y - excess > extension->x) {
                    extension->y -= excess;
                    shrunk = 1;
                } else {
                    name.y -= excess;
                    if (extension) {
                        extension->x -= excess;
                        extension->y -= excess;
                    }
                    shrunk = extension ? 1 : 0;
                }
            } else {
                // An extension wider than the name shrinks first, but not below this sample's
                // width. With excess 100, extension 150 and a minimum of 70 it gives 80 and the
                // name gives the other 20.
                int minimum = TextWidth(dc, L"WWW...");
                int take = std::min(excess, std::max(extensionWide - minimum, 0));
                extension->y -= take;
                int rest = excess - take;
                if (rest > 0) {
                    name.y -= rest;
                    extension->x -= rest;
                    extension->y -= rest;
                }
                shrunk = 1;
            }
            // shrunk is the index of the last column already adjusted. Those after it keep their
            // width and move left by the full excess.
            for (int i = shrunk + 1; i < n; ++i) {
                m_columnSpans[i].x -= excess;
                m_columnSpans[i].y -= excess;
            }
            total -= excess;
        }
    }
    return total;
}

void CKeltoView::UpdatePages()
{
    INT64 count = ShownCount();
    if (m_entriesPerPage >= 1) {
        // Rounded up, so 100 entries at 99 per page make 2 pages and cursor 99 lies on page 1.
        // Without a usable grid there is one page, which also avoids dividing by zero.
        m_pageCount = (count + m_entriesPerPage - 1) / m_entriesPerPage;
        m_page = m_cursor / m_entriesPerPage;
    } else {
        m_pageCount = 1;
        m_page = 0;
    }
    UpdateScrollBar();
}

void CKeltoView::UpdateScrollBar()
{
    if (!m_scrollBarPresent || m_firstUpdatePending || !m_hWnd)
        return;
    // The bar counts pages, not entries: its range is 0 to the page count less one, with a thumb
    // of one page.
    int bar = m_scrollBarType == 1 ? SB_VERT : SB_HORZ;
    if (m_pageCount > 1) {
        if (!m_scrollBarEnabled) {
            ::EnableScrollBar(m_hWnd, bar, ESB_ENABLE_BOTH);
            m_scrollBarEnabled = TRUE;
        }
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                        static_cast<int>(m_pageCount - 1), 1, 0, 0};
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        // The range was set with position 0, so the real page has to be put back. This comes after
        // the enabled flag, which SyncScrollPos checks.
        SyncScrollPos();
    } else if (m_scrollBarEnabled) {
        ::EnableScrollBar(m_hWnd, bar, ESB_DISABLE_BOTH);
        m_scrollBarEnabled = FALSE;
    }
}

void CKeltoView::SyncScrollPos()
{
    if (m_scrollBarPresent && m_scrollBarEnabled)
        ::SetScrollPos(m_hWnd, m_scrollBarType == 1 ? SB_VERT : SB_HORZ, static_cast<int>(m_page), TRUE);
}

// The caller owns the array returned in buffer and frees it with delete[]. The return value counts
// modes from 0, while m_displayMode counts from 1.
int CKeltoView::GetDisplayModes(BYTE** buffer)
{
    *buffer = new BYTE[sizeof(m_records)];
    memcpy(*buffer, m_records, sizeof(m_records));
    return m_initialDisplayMode;
}

// Takes ownership of buffer, which must come from new[] or be null; null leaves the records as
// they are.
void CKeltoView::SetDisplayModes(BYTE* buffer, int initialMode)
{
    if (buffer) {
        memcpy(m_records, buffer, sizeof(m_records));
        for (int n = 0; n < kDisplayModeCount; ++n) {
            // The size field is set here whatever the buffer held, before the record is saved.
            m_records[n].v[kModeSize] = sizeof(DisplayModeRecord);
            SaveModeRecord(n);
        }
    }
    if (initialMode != m_initialDisplayMode) {
        m_initialDisplayMode = initialMode;
        WriteProfileInt(kSection, L"InitDispMode", initialMode);
        // Initial mode 2 is display mode 3. The layout runs again only when the mode shown really
        // changes.
        if (m_displayMode != initialMode + 1) {
            m_displayMode = initialMode + 1;
            Relayout();
            UpdatePages();
            ApplyDisplayMode(m_displayMode);
        }
    }
    Invalidate(TRUE);
    delete[] buffer;
}

// Type 0 is a horizontal bar and 1 a vertical one; other values become -1, meaning no bar.
void CKeltoView::SetScrollBarType(int type)
{
    if (type != 0 && type != 1)
        type = -1;
    DWORD style = GetStyle();
    style &= ~(WS_HSCROLL | WS_VSCROLL);
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    // The new style takes effect through the SetWindowPos call with SWP_FRAMECHANGED further down,
    // which makes Windows recompute the frame.
    if (type == 0)
        style |= WS_HSCROLL;
    else if (type == 1)
        style |= WS_VSCROLL;
    m_scrollBarType = type;
    m_scrollBarPresent = type >= 0;
    WriteProfileInt(kSection, L"ScrollBarType", type);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // The new bar starts out disabled with an empty range, and the flag must say so;
    // UpdateScrollBar then enables it once there is more than one page.
    m_scrollBarEnabled = FALSE;
    if (m_scrollBarPresent) {
        int bar = type == 1 ? SB_VERT : SB_HORZ;
        ::SetScrollRange(m_hWnd, bar, 0, 0, FALSE);
        ::EnableScrollBar(m_hWnd, bar, ESB_DISABLE_BOTH);
        ::ShowScrollBar(m_hWnd, bar, TRUE);
    }
    // Adding or removing a bar changes the client area, so the grid has to be worked out afresh.
    Relayout();
    UpdatePages();
    UpdateWindow();
}

void CKeltoView::SetListFont(const LOGFONTW* font, int lineGap)
{
    // No font, or Fixedsys in any letter case, selects the stock font; the stored font description
    // is then left as it was.
    if (font && lstrcmpiW(font->lfFaceName, L"Fixedsys") != 0) {
        m_ownFont = TRUE;
        m_listFont = *font;
        CWinApp* app = AfxGetApp();
        if (app)
            app->WriteProfileBinary(kSection, L"DisplayFontW", reinterpret_cast<LPBYTE>(&m_listFont),
                                    sizeof(LOGFONTW));
    } else {
        m_ownFont = FALSE;
    }
    // Dropped even if the new font is equal, since SelectListFont creates a font only when there
    // is no handle.
    m_font.DeleteObject();
    WriteProfileInt(kSection, L"FontEnable", m_ownFont);
    if (lineGap != m_lineGap) {
        m_lineGap = lineGap;
        WriteProfileInt(kSection, L"LineGap", lineGap);
    }
    // Zero metrics make Relayout call MeasureFont; otherwise it would go on with the old font's
    // sizes.
    m_charWidth = 0;
    m_lineHeight = 0;
    Relayout();
    UpdatePages();
    Invalidate(TRUE);
}

const LOGFONTW* CKeltoView::GetListFont()
{
    // With the stock font its description is first copied into m_listFont. The pointer returned is
    // to the view's own member, so its contents change with a later SetListFont.
    if (!m_ownFont)
        ::GetObjectW(::GetStockObject(kListStockFont), sizeof(LOGFONTW), &m_listFont);
    return &m_listFont;
}

CRect CKeltoView::GetCellRect(INT64 index) const
{
    // Relative to the page shown, so that entries drawn beyond the page take the columns
    // right of it.
    CellPosition cell{0, 0, 0};
    if (m_rowsPerColumn > 0) {
        // Entries fill a column from top to bottom before the next one starts. With 33 rows, 99
        // per page and page 1, entry 140 is relative 41, so column 1 and row 8.
        INT64 relative = index - m_page * m_entriesPerPage;
        cell.column = relative / m_rowsPerColumn;
        cell.row = relative % m_rowsPerColumn;
    }
    // The extra pixel matches the one-pixel border that Relayout takes off the inner client area.
    int left = static_cast<int>(m_cellWidth * cell.column + 1);
    int top = static_cast<int>(m_lineHeight * cell.row + 1);
    return CRect(left, top, static_cast<int>(left + m_cellWidth), top + m_lineHeight);
}

int CKeltoView::TextStart(const CRect& cell) const
{
    return cell.left + m_markColumnWidth + m_iconColumnWidth + m_charWidth;
}
