/*
 * Paints the used part of a bar and a percentage meant to lie over it. The text has a transparent
 * background, so the bar must be filled before the label is drawn.
 */
#include "PercentLabel.h"

CString PercentLabelText(double fraction)
{
    CString text;
    // The fraction is not clamped: 0.256 gives 25.6% and 1.2 gives 120.0%.
    text.Format(L"%.1lf%%", fraction * 100.0);
    return text;
}

void DrawPercentLabel(CDC* dc, double fraction, const RECT& rect)
{
    const CString text = PercentLabelText(fraction);
    CFont font;
    font.CreateFont(rect.bottom - rect.top - 1, 0, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Tahoma");
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(RGB(0xC0, 0xC0, 0xC0));
    CRect shadow(rect);
    shadow.OffsetRect(1, 1);
    constexpr UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    dc->DrawText(text, &shadow, format);
    dc->SetTextColor(RGB(0, 0, 0));
    CRect place(rect);
    dc->DrawText(text, &place, format);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    // The old font must be back in the DC before the local one is destroyed, since a selected GDI
    // object cannot be deleted.
    dc->SelectObject(oldFont);
}

void FillUsedBar(CDC* dc, const RECT& bar, int usedX, const COLORREF (&colours)[4])
{
    const LONG middle = (bar.top + bar.bottom) / 2;
    auto vertex = [](LONG x, LONG y, COLORREF colour) {
        TRIVERTEX v{};
        v.x = x;
        v.y = y;
        // Gradient colours are 16 bits per channel, so 0xC0 becomes 0xC000.
        v.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
        v.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
        v.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
        return v;
    };
    TRIVERTEX vertices[4] = {
        vertex(bar.left + 1, bar.top + 1, colours[0]),
        vertex(usedX, middle, colours[1]),
        vertex(bar.left + 1, middle, colours[2]),
        vertex(usedX, bar.bottom - 1, colours[3]),
    };
    // Each pair holds the upper-left and lower-right vertex of one half. With top 0 and bottom 20
    // they span 1 to 10 and 10 to 19.
    GRADIENT_RECT halves[2] = {{0, 1}, {2, 3}};
    ::GradientFill(dc->GetSafeHdc(), vertices, 4, halves, 2, GRADIENT_FILL_RECT_V);
}
