// The information pane's drawing, from the layout of the current width.
#include "SplitterText.h"

#include "ColorTable.h"
#include "DpiScale.h"
#include "FileObject.h"
#include "FreeSpace.h"
#include "KeltoDoc.h"
#include "SizeTexts.h"

#include <algorithm>

using infopane::CellRun;
using infopane::Layout;
using infopane::TextSpot;

namespace {

// The characters of a text that fit in `cells` cells (-1: all).
int CharsInCells(LPCWSTR text, int cells)
{
    int length = lstrlenW(text);
    if (cells < 0)
        return length;
    int used = 0, i = 0;
    for (; i < length; ++i) {
        // A string of one character lets CellLength measure each character by itself, since widths
        // differ: 1 cell for ASCII and half-width katakana, 2 for others.
        wchar_t one[2] = {text[i], 0};
        int width = infopane::CellLength(one);
        // A two-cell character that would cross the limit is dropped whole. With 5 cells and three
        // such characters, used goes 2, 4, and the third would make 6, so 2 characters are
        // returned.
        if (used + width > cells)
            break;
        used += width;
    }
    return i;
}

// The font, colours and background mode of a device context, put back at the end.
class PaneDC {
public:
    PaneDC(CDC& dc, HFONT font) : m_dc(dc)
    {
        m_font = ::SelectObject(dc.m_hDC, font);
        m_text = ::GetTextColor(dc.m_hDC);
        m_back = ::GetBkColor(dc.m_hDC);
        m_mode = ::GetBkMode(dc.m_hDC);
    }
    // Runs on every way out of a scope, early returns included. The device context must still be
    // open here, so callers that create one declare it before the PaneDC.
    ~PaneDC()
    {
        ::SetTextColor(m_dc.m_hDC, m_text);
        ::SetBkColor(m_dc.m_hDC, m_back);
        ::SetBkMode(m_dc.m_hDC, m_mode);
        ::SelectObject(m_dc.m_hDC, m_font);
    }

private:
    CDC& m_dc;
    HGDIOBJ m_font;
    COLORREF m_text, m_back;
    int m_mode;
};

}  // namespace

void CSplitterText::FillCells(CDC& dc, int first, int last, int row)
{
    if (last < first)
        return;
    dc.FillSolidRect(first * m_cw, row * m_ch, (last - first + 1) * m_cw, m_ch, Color(kColorSlotFileInfoBack));
}

void CSplitterText::TextAt(CDC& dc, int column, int row, LPCWSTR text, int cells)
{
    if (cells == 0 || !text)
        return;
    ::TextOutW(dc.m_hDC, column * m_cw, row * m_ch, text, CharsInCells(text, cells));
}

void CSplitterText::RightAligned(CDC& dc, const CellRun& run, LPCWSTR text)
{
    FillCells(dc, run.first, run.last, run.row);
    // In a run of cells 6 to 18, a text of 9 cells starts at 19 - 9 = 10. A text longer than the
    // run's 13 cells starts at 6 and loses its end.
    int cells = std::min(infopane::CellLength(text), run.last - run.first + 1);
    TextAt(dc, run.last + 1 - cells, run.row, text, cells);
}

void CSplitterText::ByteCount(CDC& dc, const CellRun& run, ULONGLONG value, BOOL leftWhenLong)
{
    const Layout l = CurrentLayout();
    wchar_t text[kGroupedNumberChars + 8];
    FormatCountWithUnit(value, text, infopane::FullNumber(l.wide, value));
    // E + 13 is the length of the byte-count runs, 6 to E + 18. RightAligned would cut the end off
    // a longer text, so with leftWhenLong it is drawn uncut from the run's start and goes past the
    // run's end.
    if (leftWhenLong && lstrlenW(text) > l.E + 13) {
        FillCells(dc, run.first, run.last, run.row);
        TextAt(dc, run.first, run.row, text);
        return;
    }
    RightAligned(dc, run, text);
}

// Draws one section through a client device context of its own, without a repaint. The section
// relies on the font, background mode and value colour being set beforehand, so they are prepared
// here as DrawPane does it.
void CSplitterText::DrawOnClient(void (CSplitterText::*section)(CDC&, const Layout&))
{
    if (!m_hWnd || !m_bInfoBox)
        return;
    CClientDC dc(this);
    PaneDC keep(dc, PaneFont());
    dc.SetTextColor(Color(kColorSlotFileInfoData));
    dc.SetBkColor(Color(kColorSlotFileInfoBack));
    dc.SetBkMode(m_bHighColor ? OPAQUE : TRANSPARENT);
    // Texts stay inside the band.
    CRect client;
    GetClientRect(&client);
    ::IntersectClipRect(dc.m_hDC, 0, 0, client.right, m_boxHeight);
    (this->*section)(dc, CurrentLayout());
}

void CSplitterText::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
    CRect border = inside;
    border.InflateRect(m_cxBorder, m_cyBorder);
    OnDrawSplitter(&dc, splitBorder, border);
    COLORREF back = Color(kColorSlotFileInfoBack);
    // With the pane off, two side strips are filled over the full height, and the empty
    // m_paintedRect records that no pane was painted.
    if (!m_bInfoBox) {
        dc.FillSolidRect(0, 0, m_cw / 2, client.bottom, back);
        dc.FillSolidRect(client.right - Scaled(6), 0, Scaled(6), client.bottom, back);
        m_paintedRect.SetRectEmpty();
        return;
    }
    DrawPane(dc);
}

// Paints from the background up: the fill covers the pane, then come the frame, the texts, the key
// guide and the clock. The fill must stay first, since it would wipe out whatever was drawn before
// it.
void CSplitterText::DrawPane(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    m_paintedRect = CRect(0, 0, client.right, m_boxHeight);
    const Layout l = CurrentLayout();
    m_pathField = l.pathField;
    m_nameField = l.nameField;
    m_volumeField = l.volumeField;
    m_maskField = l.maskField;
    COLORREF back = Color(kColorSlotFileInfoBack);
    dc.FillSolidRect(0, 0, client.right, m_boxHeight, back);
    dc.FillSolidRect(0, m_boxHeight, m_cw / 2, client.bottom - m_boxHeight, back);
    dc.FillSolidRect(client.right - Scaled(6), m_boxHeight, Scaled(6), client.bottom - m_boxHeight, back);
    {
        PaneDC keep(dc, PaneFont());
        // IntersectClipRect can only shrink the clip region. Each part therefore has its own
        // SaveDC and RestoreDC, or the texts would keep the frame's tighter clip, one pixel in
        // from each edge.
        int saved = ::SaveDC(dc.m_hDC);
        ::IntersectClipRect(dc.m_hDC, 1, 1, client.right - 1, m_boxHeight - 1);
        DrawFrame(dc, l);
        ::RestoreDC(dc.m_hDC, saved);
        saved = ::SaveDC(dc.m_hDC);
        ::IntersectClipRect(dc.m_hDC, 0, 0, client.right, m_boxHeight);
        dc.SetBkColor(back);
        dc.SetBkMode(m_bHighColor ? OPAQUE : TRANSPARENT);
        DrawLabels(dc, l);
        // DrawLabels leaves the version text's colour behind, and the sections below don't set a
        // text colour themselves.
        dc.SetTextColor(Color(kColorSlotFileInfoData));
        DrawFolderSection(dc, l);
        DrawFreeSpace(dc, l);
        if (m_pDocument) {
            DrawFileSection(dc, l);
            DrawMarkSection(dc, l);
        }
        ::RestoreDC(dc.m_hDC, saved);
    }
    // The guide and the clock choose their own font and colours, so they run outside the saved
    // state.
    DrawGuide(dc);
    DrawClock();
}

void CSplitterText::DrawFrame(CDC& dc, const Layout& l)
{
    CPen pen(PS_SOLID, 1, Color(kColorSlotFrame));
    CPen* old = dc.SelectObject(&pen);
    for (const infopane::Segment& s : l.frame) {
        dc.MoveTo(s.x1, s.y1);
        // LineTo leaves out the end point itself; the layout allows for that by ending the right
        // edge one pixel below the bottom line.
        dc.LineTo(s.x2, s.y2);
    }
    dc.SelectObject(old);
}

void CSplitterText::DrawLabels(CDC& dc, const Layout& l)
{
    dc.SetTextColor(Color(kColorSlotFileInfoTitle));
    for (int i = 0; i < 4; ++i)
        TextAt(dc, l.titles[i].column, l.titles[i].row, m_labels->sections[i], l.titles[i].cells);
    dc.SetTextColor(Color(kColorSlotFileInfoItem));
    for (int i = 0; i < 10; ++i)
        TextAt(dc, l.labels[i].column, l.labels[i].row, m_labels->fields[i], l.labels[i].cells);
    TextAt(dc, l.countUnit2.column, l.countUnit2.row, m_labels->fields[9], l.countUnit2.cells);
    dc.SetTextColor(Color(kColorSlotFileInfoVersion));
    TextAt(dc, l.version.column, l.version.row, m_version, l.version.cells);
}

void CSplitterText::DrawFolderSection(CDC& dc, const Layout& l)
{
    CRect path(l.pathField.left, l.pathField.top, l.pathField.right, l.pathField.bottom);
    // On a narrow pane the field can be empty or turned inside out: it starts at column E + 22 and
    // ends at Wt - 2, so 24 columns leave no width.
    if (path.right > path.left)
        dc.FillSolidRect(&path, Color(kColorSlotFileInfoBack));
    SetTool(kPathTool, m_pathToolAdded, l.pathField, m_folder);
    CString text = m_folder;
    // Without the attribute column the mask field isn't drawn, so the mask joins the path: C:\work
    // and *.txt show as C:\work\*.txt, a virtual folder as its name followed by (*.txt). An empty
    // mask and *.* add nothing.
    if (!m_bDispAttributes && m_pDocument) {
        const CString& mask = m_pDocument->m_maskPattern;
        if (!mask.IsEmpty() && mask != L"*.*") {
            if (m_bVirtual) {
                text.Format(L"%s(%s)", static_cast<LPCWSTR>(m_folder), static_cast<LPCWSTR>(mask));
            } else {
                if (text.Right(1) != L"\\")
                    text += L"\\";
                text = (text + mask).Left(512);
            }
        }
    }
    if (!text.IsEmpty() && path.right > path.left)
        dc.DrawText(text, &path, DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    if (!m_pDocument)
        return;
    std::wstring count = infopane::EntryCountText(m_pDocument->m_entryCount);
    TextAt(dc, l.entryCount.column, l.entryCount.row, count.c_str());
    ByteCount(dc, l.totalBytes, m_pDocument->m_shownBytes, FALSE);
}

void CSplitterText::DrawFreeSpace(CDC& dc, const Layout& l)
{
    // Cleared before the test, so a folder without a drive leaves the run blank instead of showing
    // the last drive's figure.
    FillCells(dc, l.freeBytes.first, l.freeBytes.last, l.freeBytes.row);
    bool drive = m_folder.GetLength() >= 2 &&
                 ((iswalpha(m_folder[0]) && m_folder[1] == L':') || (m_folder[0] == L'\\' && m_folder[1] == L'\\'));
    if (drive)
        ByteCount(dc, l.freeBytes, GetFreeSpace(m_folder), TRUE);
    if (!m_pDocument)
        return;
    CRect volume(l.volumeField.left, l.volumeField.top, l.volumeField.right, l.volumeField.bottom);
    dc.FillSolidRect(&volume, Color(kColorSlotFileInfoBack));
    const CString& label = m_pDocument->m_volumeLabel;
    if (!label.IsEmpty()) {
        dc.DrawText(label, &volume, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
        SetTool(kVolumeTool, m_volumeToolAdded, l.volumeField, label);
    } else if (m_volumeToolAdded && m_toolTip.m_hWnd) {
        m_toolTip.DelTool(this, kVolumeTool);
        m_volumeToolAdded = FALSE;
    }
}

void CSplitterText::DrawMarkSection(CDC& dc, const Layout& l)
{
    if (!m_pDocument) {
        FillCells(dc, l.markedBytes.first, l.markedBytes.last, l.markedBytes.row);
        return;
    }
    BOOL web = m_pDocument->m_webMode;
    ByteCount(dc, l.markedBytes, web ? 0 : m_pDocument->m_markedBytes, FALSE);
    wchar_t count[16];
    // Padded to four characters, so 7 gives three blanks and 7. A count of five digits still ends
    // at E + 24, just before the unit at E + 25.
    swprintf(count, 16, L"%4d", web ? 0 : m_pDocument->m_markedCount);
    TextAt(dc, l.markedCount.column, l.markedCount.row, count);
}

void CSplitterText::DrawFileSection(CDC& dc, const Layout& l)
{
    // Stars stand in for a missing entry. The size has 12 stars and a blank, the 13 cells
    // PaneSizeText gives for a padded size.
    CString name = L"************", date = L"****/**/**", time = L"**:**:**", size = L"************ ";
    CFileObject* item = nullptr;
    if (m_pDocument && !m_pDocument->m_webMode && m_pDocument->m_shownItems.GetSize() > 0)
        item = m_pDocument->GetItem(-1);
    if (item) {
        name = item->GetDisplayName();
        wchar_t buffer[32] = {};
        if (item->m_isShellItem) {
            date = L"----/--/--";
            time = L"--:--:--";
        } else {
            date = item->GetDateText(buffer, 1);
            time = item->GetTimeText(buffer, 1);
        }
        wchar_t column[64] = {};
        item->FormatSize(column, FALSE, 13);
        size = infopane::PaneSizeText(column).c_str();
    }
    const COLORREF back = Color(kColorSlotFileInfoBack);
    CRect field(l.nameField.left, l.nameField.top, l.nameField.right, l.nameField.bottom);
    if (field.right > field.left) {
        dc.FillSolidRect(&field, back);
        // Tells whether DT_END_ELLIPSIS below will shorten the name. The width is measured with
        // the font selected in dc, so the pane font must be in place.
        m_nameShortened = dc.GetTextExtent(name).cx > field.Width();
        dc.DrawText(name, &field, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    }
    // The text isn't stored with the tool: LPSTR_TEXTCALLBACK makes the tooltip ask for it when it
    // is about to show.
    SetTool(kNameTool, m_nameToolAdded, l.nameField, LPSTR_TEXTCALLBACK);
    auto valueAt = [&](const TextSpot& spot, const CString& text) {
        FillCells(dc, spot.column, spot.column + text.GetLength() - 1, spot.row);
        TextAt(dc, spot.column, spot.row, text);
    };
    valueAt(l.date, date);
    valueAt(l.size, size);
    valueAt(l.time, time);

    // The five letters, then those the entry has again on their own ground.
    int A = l.attributeColumn;
    if (l.attributeCells > 0) {
        int mode = dc.SetBkMode(TRANSPARENT);
        TextAt(dc, A, l.rows[5], L"R H S A D", l.attributeCells);
        dc.SetBkMode(mode);
        DWORD attributes = item ? item->m_findData.dwFileAttributes : 0;
        static constexpr struct {
            DWORD bit;
            LPCWSTR letter;
        } kLetters[] = {{FILE_ATTRIBUTE_READONLY, L"R"}, {FILE_ATTRIBUTE_HIDDEN, L"H"}, {FILE_ATTRIBUTE_SYSTEM, L"S"},
                        {FILE_ATTRIBUTE_ARCHIVE, L"A"}, {FILE_ATTRIBUTE_DIRECTORY, L"D"}};
        COLORREF oldBack = dc.SetBkColor(Color(kColorSlotFunctionTitleBack));
        mode = dc.SetBkMode(OPAQUE);
        // Letter i sits at A + 2i because the string above has a blank between letters; kLetters
        // must keep that order. A hidden directory gets H again at A + 2 and D at A + 8. Letters
        // starting at or past column W are left out: with A = 70 and W = 72 only R can be redrawn.
        for (int i = 0; i < 5; ++i)
            if ((attributes & kLetters[i].bit) && l.W > A + 2 * i)
                TextAt(dc, A + 2 * i, l.rows[5], kLetters[i].letter);
        dc.SetBkMode(mode);
        dc.SetBkColor(oldBack);
    }
    if (m_bDispAttributes)
        DrawMaskSection(dc, l);
}

void CSplitterText::DrawMaskSection(CDC& dc, const Layout& l)
{
    if (!m_pDocument || l.maskField.right <= l.maskField.left)
        return;
    CString mask = m_pDocument->m_maskPattern.IsEmpty() ? CString(L"*.*") : m_pDocument->m_maskPattern;
    CRect field(l.maskField.left, l.maskField.top, l.maskField.right, l.maskField.bottom);
    dc.FillSolidRect(&field, Color(kColorSlotFileInfoBack));
    SetTool(kMaskTool, m_maskToolAdded, l.maskField, mask);
    dc.DrawText(mask, &field, DT_NOPREFIX | DT_SINGLELINE);
}

// The key must be 0 to kGuideKeys - 1, as it indexes both kGuideKeyTable and m_keyRects.
void CSplitterText::DrawKey(CDC& dc, int key, bool pressed)
{
    const infopane::GuideKey& k = infopane::kGuideKeyTable[key];
    LPCWSTR word = m_labelStyle == 1 ? k.englishWord : k.japaneseWord;
    const CRect& rect = m_keyRects[key];
    PaneDC keep(dc, PaneFont());
    SIZE name{};
    ::GetTextExtentPoint32W(dc.m_hDC, k.key, lstrlenW(k.key), &name);
    if (pressed) {
        dc.FillSolidRect(&rect, Color(kColorSlotFunction));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(Color(kColorSlotFileInfoBack));
        ::TextOutW(dc.m_hDC, rect.left, rect.top, k.key, lstrlenW(k.key));
        ::TextOutW(dc.m_hDC, rect.left + name.cx, rect.top, word, lstrlenW(word));
        return;
    }
    // The key's letter is drawn opaque whatever m_bHighColor says, so that its own ground shows;
    // the word goes back to the pane's mode.
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(Color(kColorSlotFunctionTitle));
    dc.SetBkColor(Color(kColorSlotFunctionTitleBack));
    ::TextOutW(dc.m_hDC, rect.left, rect.top, k.key, lstrlenW(k.key));
    dc.SetTextColor(Color(kColorSlotFunction));
    dc.SetBkColor(Color(kColorSlotFileInfoBack));
    dc.SetBkMode(m_bHighColor ? OPAQUE : TRANSPARENT);
    ::TextOutW(dc.m_hDC, rect.left + name.cx, rect.top, word, lstrlenW(word));
}

void CSplitterText::DrawGuide(CDC& dc)
{
    if (!m_bInfoBox || !m_bKeyGuide)
        return;
    for (int key = 0; key < infopane::kGuideKeys; ++key)
        DrawKey(dc, key, false);
}

void CSplitterText::DrawClock()
{
    if (!m_hWnd || !m_bInfoBox)
        return;
    const Layout l = CurrentLayout();
    CClientDC dc(this);
    PaneDC keep(dc, PaneFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(Color(kColorSlotFileInfoTime));
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    wchar_t date[16], time[16];
    swprintf(date, 16, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    if (m_bClockDispSec)
        swprintf(time, 16, L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    else
        swprintf(time, 16, L"%02d:%02d", now.wHour, now.wMinute);
    // Text is transparent here, so the cells must be cleared or the old digits would show through.
    // The run has 12 cells and the date takes 10, leaving a blank at each side.
    FillCells(dc, l.clockDateCells.first, l.clockDateCells.last, l.clockDateCells.row);
    TextAt(dc, l.clockDate.column, l.clockDate.row, date);
    if (l.clockTime.cells > 0) {
        // The time takes 8 cells with seconds and 5 without, or fewer when the right edge cuts it.
        int cells = std::min(l.clockTime.cells, lstrlenW(time));
        FillCells(dc, l.clockTime.column, l.clockTime.column + cells - 1, l.clockTime.row);
        TextAt(dc, l.clockTime.column, l.clockTime.row, time, cells);
    }
}
