// Drawing the tree window: the font and its metrics, the geometry of a row, the full repaint
// and the redraw (and speech) of one row.
#include "KeltoTreeWnd.h"

#include "ColorTable.h"
#include "DocumentHost.h"
#include "VersionTests.h"

#include <algorithm>

// Computes all coordinates of one row from its level and its place on the page. For height 20,
// character width 8, text height 16, level 2 and page row 3: the row spans y 60 to 80, the box x
// 32 to 44 and y 64 to 76, its centre is (38, 70), the icon starts at (58, 62) and the text at
// (78, 62).
TreeRowGeometry ComputeTreeRowGeometry(int h, int cw, int textHeight, INT64 level, INT64 pageRow)
{
    TreeRowGeometry g{};
    g.charWidth = cw;
    g.y0 = static_cast<int>(pageRow * h);
    g.y1 = g.y0 + h;
    g.x0 = static_cast<int>(2 * cw * level);
    g.box = h * 65 / 100;
    // An even size puts the centre lines exactly in the middle: 65 % of 20 is 13, which becomes
    // 12.
    if (g.box % 2)
        --g.box;
    g.margin = (h - g.box) / 2;
    g.boxLeft = g.x0;
    g.boxRight = g.x0 + g.box;
    g.boxTop = g.y0 + g.margin;
    g.boxBottom = g.y1 - g.margin;
    g.cx = g.x0 + g.box / 2;
    g.cy = g.y0 + h / 2;
    g.iconX = g.x0 + 3 * cw + 2;
    // Centres the 16-pixel icon; in a lower row it starts at the row's top so that the offset
    // never turns negative.
    g.iconY = h > 16 ? g.y0 + (h - 16) / 2 : g.y0;
    g.textX = g.iconX + 20;
    g.textY = h > textHeight ? g.y0 + (h - textHeight) / 2 : g.y0;
    return g;
}

// Tries the font saved in the profile, then the system's message font, then the stock GUI font, so
// the caller gets a description even when nothing is saved.
void ReadTreeWindowFont(LOGFONTW& font)
{
    if (CWinApp* app = AfxGetApp()) {
        LPBYTE data = nullptr;
        UINT bytes = 0;
        if (app->GetProfileBinary(CKeltoTreeWnd::kSection, L"DisplayFontW", &data, &bytes) && data) {
            // Saved data of another size is not a LOGFONTW of this build and is ignored. The
            // buffer belongs to the caller of GetProfileBinary and is freed in both cases.
            const bool whole = bytes == sizeof font;
            if (whole)
                memcpy(&font, data, sizeof font);
            delete[] data;
            if (whole)
                return;
        }
    }
    if (IsWindowsVistaOrLater()) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = 500;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
            font = metrics.lfMessageFont;
            return;
        }
    }
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
}

const ColorTable* TreeWindowColors()
{
    const ColorTable* colors = DocumentHost().GetColorTable();
    // The result is never null, so callers use it without a check.
    return colors ? colors : &kDefaultColorTable;
}

// Measures only the first character of sample. When the font cannot be created, ownFont is 0 and
// the stock fixed font is measured, the same one the paint code then selects, so metrics and
// drawing agree. If measuring fails the size stays zero, and callers apply their own minimum.
SIZE CreateTreeWindowFont(const LOGFONTW& description, CFont& font, int& ownFont, LPCWSTR sample)
{
    ownFont = font.CreateFontIndirect(&description) ? 1 : 0;
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, ownFont ? static_cast<HGDIOBJ>(static_cast<HFONT>(font))
                                                 : ::GetStockObject(SYSTEM_FIXED_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(screen, sample, 1, &size);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return size;
}

void CKeltoTreeWnd::SetupFont()
{
    ReadTreeWindowFont(m_logFont);
    const SIZE size = CreateTreeWindowFont(m_logFont, m_font, m_bOwnFont, L"X");
    m_nCharWidth = std::max<int>(size.cx, 1);
    m_nTextHeight = std::max<int>(size.cy, 1);
    // At least 16, the height of the icons, even for a small font.
    m_nRowHeight = std::max(m_nTextHeight, 16);
}

COLORREF CKeltoTreeWnd::ItemColor(const CTreeData& node) const
{
    // Attributes of 0 select the plain text colour. Of the tests below the last match wins, so
    // system goes before hidden and hidden before read-only.
    COLORREF color = node.m_dwAttributes == 0 ? Color(kColorSlotPopupText) : Color(kColorSlotDirectory);
    if (node.m_dwAttributes & FILE_ATTRIBUTE_READONLY)
        color = Color(kColorSlotReadOnlyFile);
    if (node.m_dwAttributes & FILE_ATTRIBUTE_HIDDEN)
        color = Color(kColorSlotHiddenFile);
    if (node.m_dwAttributes & FILE_ATTRIBUTE_SYSTEM)
        color = Color(kColorSlotSystemFile);
    return color;
}

// Tells whether no further node of this level follows in the same branch, which decides if a
// vertical line goes on below the row. With levels 1, 2, 3, 2, row 2 gives 1 for level 3, since
// the next row is shallower, and 0 for level 2, since that row continues it.
int CKeltoTreeWnd::IsBranchEnd(INT64 row, INT64 level) const
{
    for (INT64 i = row + 1; i < m_nRows && i < m_nodes.GetSize(); ++i) {
        if (m_nodes[i].m_nLevel < level)
            return 1;
        if (m_nodes[i].m_nLevel == level)
            return 0;
    }
    return 1;
}

namespace {

void TreeLine(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// Opaque text output without any text paints the rectangle in the background colour, so no brush
// has to be created.
void TreeFill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT rect{left, top, right, bottom};
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

}  // namespace

// The pens, font and background mode of the tree's drawing, put back when it ends.
struct TreeDrawTools {
    TreeDrawTools(CKeltoTreeWnd& tree, HDC dc)
        : dc(dc), linePen(::CreatePen(PS_SOLID, 1, tree.Color(kColorSlotTreeWindowLine))),
          markPen(::CreatePen(PS_SOLID, 1, tree.Color(kColorSlotTreeWindowBox))), oldPen(::SelectObject(dc, markPen)),
          oldFont(::SelectObject(dc, tree.m_bOwnFont ? static_cast<HGDIOBJ>(static_cast<HFONT>(tree.m_font))
                                                     : ::GetStockObject(SYSTEM_FIXED_FONT))),
          oldMode(::SetBkMode(dc, TRANSPARENT))
    {
    }
    // The old pen goes back before the deletions, because GDI does not delete a pen that is still
    // selected.
    ~TreeDrawTools()
    {
        ::SetBkMode(dc, oldMode);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldFont);
        ::DeleteObject(linePen);
        ::DeleteObject(markPen);
    }
    // A copy would restore the state and delete the pens a second time.
    TreeDrawTools(const TreeDrawTools&) = delete;
    TreeDrawTools& operator=(const TreeDrawTools&) = delete;
    HDC dc;
    // Members are initialised in the order of declaration: markPen must come before oldPen, whose
    // initialiser selects it.
    HPEN linePen, markPen;
    HGDIOBJ oldPen, oldFont;
    int oldMode;
};

// One row, drawn with the pens and font already selected.
void DrawTreeWindowRow(CKeltoTreeWnd& tree, HDC dc, INT64 i, BOOL highlightSubstitute, HPEN markPen, HPEN linePen)
{
    // The index is not checked here; OnPaint and DrawRow make sure that it lies within m_nodes.
    const CTreeData& node = tree.m_nodes[i];
    const bool cursorRow = i == tree.m_nCursor;
    const COLORREF back = tree.Color(kColorSlotPopupBack);
    const COLORREF item = tree.ItemColor(node);
    // The cursor row swaps text and background. If that gives exactly the system's window colours
    // reversed, the bar takes the highlight colour instead, but only when the caller asks: DrawRow
    // does, OnPaint does not.
    COLORREF text = cursorRow ? back : item, bar = cursorRow ? item : back;
    if (highlightSubstitute && cursorRow && text == tree.m_sysWindow && bar == tree.m_sysWindowText)
        bar = tree.m_sysHighlight;
    const TreeRowGeometry g = ComputeTreeRowGeometry(tree.m_nRowHeight, tree.m_nCharWidth, tree.m_nTextHeight,
                                                     node.m_nLevel, i - tree.m_nTop);
    RECT client{};
    ::GetClientRect(tree.m_hWnd, &client);
    if (!cursorRow) {
        TreeFill(dc, 0, g.y0, client.right, g.y1, back);
    } else {
        // The bar starts one pixel before the text, so the lines and the icon of the cursor row
        // stay on the normal background.
        TreeFill(dc, 0, g.y0, g.iconX + 19, g.y1, back);
        TreeFill(dc, g.iconX + 19, g.y0, client.right, g.y1, bar);
    }
    if (tree.m_hIcons) {
        const int image = cursorRow ? node.m_nSelectedImage : node.m_nImage;
        // An overlay set on the node itself takes precedence over the one for shared folders.
        const int overlay = node.m_nOverlay ? node.m_nOverlay : (node.m_bShared ? 1 : 0);
        ImageList_Draw(tree.m_hIcons, image, dc, g.iconX, g.iconY, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(overlay));
    }
    const CString name = node.m_strName.IsEmpty() ? node.GetLastPart() : node.m_strName;
    ::SetTextColor(dc, text);
    ::TextOutW(dc, g.textX, g.textY, name, name.GetLength());
    const bool last = tree.IsBranchEnd(i, node.m_nLevel) != 0;
    if (node.m_nState == kTreeNodeExpanded || node.m_nState == kTreeNodeCollapsed) {
        const bool expanded = node.m_nState == kTreeNodeExpanded;
        ::SelectObject(dc, markPen);
        if (tree.m_bBoxGlyphs) {
            ImageList_Draw(tree.m_hBoxes, expanded ? 1 : 0, dc, (g.boxLeft + g.boxRight) / 2 - 4,
                           (g.boxTop + g.boxBottom) / 2 - 4, ILD_TRANSPARENT);
        } else {
            // LineTo leaves out its end point, so ending at boxRight - 1 leaves the same one-pixel
            // gap to the frame on both sides. The vertical stroke turns the minus into a plus.
            TreeLine(dc, g.x0 + 2, g.cy, g.boxRight - 1, g.cy);
            if (!expanded)
                TreeLine(dc, g.cx, g.boxTop + 2, g.cx, g.boxBottom - 1);
        }
        ::SelectObject(dc, linePen);
        if (!tree.m_bBoxGlyphs) {
            TreeLine(dc, g.boxLeft, g.boxTop, g.boxRight, g.boxTop);
            TreeLine(dc, g.boxRight, g.boxTop, g.boxRight, g.boxBottom);
            TreeLine(dc, g.boxRight, g.boxBottom, g.boxLeft, g.boxBottom);
            TreeLine(dc, g.boxLeft, g.boxBottom, g.boxLeft, g.boxTop);
        }
        // The first row has nothing above it to connect to.
        if (i != 0)
            TreeLine(dc, g.cx, g.y0, g.cx, g.boxTop);
        if (!last)
            TreeLine(dc, g.cx, g.boxBottom, g.cx, g.y1);
        TreeLine(dc, g.boxRight, g.cy, g.iconX - 2, g.cy);
        // The children's lines run one level further right, 2 character widths, so the stem for
        // them starts there.
        if (expanded)
            TreeLine(dc, g.cx + 2 * tree.m_nCharWidth, g.cy, g.cx + 2 * tree.m_nCharWidth, g.y1);
    } else {
        ::SelectObject(dc, linePen);
        // For the last child the line stops at the middle and forms a corner; otherwise it runs on
        // to the next sibling.
        TreeLine(dc, g.cx, g.y0, g.cx, last ? g.cy : g.y1);
        TreeLine(dc, g.cx, g.cy, g.iconX - 2, g.cy);
    }
    // Ancestor levels that still have nodes further down get a line straight through this row.
    for (INT64 k = node.m_nLevel - 1; k >= 1; --k)
        if (!tree.IsBranchEnd(i, k)) {
            const int x = g.AncestorX(static_cast<int>(k));
            TreeLine(dc, x, g.y0, x, g.y1);
        }
}

void CKeltoTreeWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (m_nRows > 0) {
        TreeDrawTools tools(*this, dc);
        // Rows fill their own background, so only the strip below the last drawn row is left to
        // clear.
        int bottom = 0;
        for (INT64 r = 0; r < m_nPerPage && m_nTop + r < m_nRows && m_nTop + r < m_nodes.GetSize(); ++r) {
            DrawTreeWindowRow(*this, dc, m_nTop + r, FALSE, tools.markPen, tools.linePen);
            bottom = static_cast<int>((r + 1) * m_nRowHeight);
        }
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        if (bottom < client.bottom)
            TreeFill(dc, 0, bottom, client.right, client.bottom, Color(kColorSlotPopupBack));
    }
    ::EndPaint(m_hWnd, &paint);
}

void CKeltoTreeWnd::DrawRow(INT64 index, BOOL speak)
{
    if (!m_hWnd || index < 0 || index >= m_nRows || index >= m_nodes.GetSize())
        return;
    // A row outside the page is not drawn but can still be spoken.
    if (index >= m_nTop && index < m_nTop + m_nPerPage) {
        HDC dc = ::GetDC(m_hWnd);
        {
            // The inner block ends the tools' life before ReleaseDC, as their destructor still
            // needs the device context.
            TreeDrawTools tools(*this, dc);
            DrawTreeWindowRow(*this, dc, index, TRUE, tools.markPen, tools.linePen);
        }
        ::ReleaseDC(m_hWnd, dc);
    }
    if (speak && DocumentHost().GetActiveReaderKind()) {
        const CTreeData& node = m_nodes[index];
        // Says whether the node is open or closed before its name; a leaf gets no prefix.
        LPCWSTR word = node.m_nState == kTreeNodeExpanded ? L"マイナス " : node.m_nState == kTreeNodeCollapsed ? L"+" : L"";
        CString text;
        text.Format(L"%s%s", word, node.GetLastPart().GetString());
        DocumentHost().Speak(text);
    }
}
