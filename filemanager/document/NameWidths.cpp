/*
 * Measures list names whole or split at the extension, and caches the pixel widths in each entry.
 * LayoutNameSplit picks the split point and MeasureLayoutWidths fills only the widths still
 * missing for the current font. CNameMeasurer runs both for each requested layout, sharing one map
 * of extension widths across its entries.
 */
#include "NameWidths.h"

namespace {

int TextWidth(HDC dc, LPCWSTR text, int length)
{
    SIZE size{};
    return GetTextExtentPoint32W(dc, text, length, &size) ? size.cx : 0;
}

}  // namespace

LPCWSTR LayoutNameSplit(const CFileObject& item, LPCWSTR name, bool separate, bool foldersWhole, bool virtualFolder,
                        int maxExtensionLength)
{
    if (!separate || virtualFolder || item.m_isShellItem || item.m_isParentEntry || (foldersWhole && item.IsFolder()))
        return nullptr;
    LPCWSTR last = wcsrchr(name, L'.');
    // The length includes the dot: with a maximum of 4, "a.txt" splits and "a.html" stays whole. A
    // name whose only dot comes first, such as ".profile", stays whole too.
    if (last && last != name && !wcspbrk(last, L"\\/") && lstrlenW(last) <= maxExtensionLength)
        return last;
    return nullptr;
}

void MeasureLayoutWidths(CFileObject& item, LPCWSTR name, LPCWSTR dot, HDC dc, unsigned font,
                         std::unordered_map<std::wstring, int>& extensions)
{
    int* widths = item.m_textWidths;
    if (item.m_widthsFont != font) {
        item.m_widthsFont = font;
        // -1 means not yet measured. Slot 0 holds the whole name, 1 the part before the dot, 2 the
        // extension with its dot.
        widths[0] = widths[1] = widths[2] = -1;
    }
    if (!dot) {
        if (widths[0] < 0)
            widths[0] = TextWidth(dc, name, lstrlenW(name));
        return;
    }
    if (widths[1] < 0)
        widths[1] = TextWidth(dc, name, static_cast<int>(dot - name));
    if (widths[2] < 0) {
        auto known = extensions.try_emplace(dot, -1);
        if (known.first->second < 0)
            known.first->second = TextWidth(dc, dot, lstrlenW(dot));
        widths[2] = known.first->second;
    }
}

CNameMeasurer::CNameMeasurer(const NameMeasuring& measuring) : m_measuring(measuring)
{
    if (!m_measuring.font || !m_measuring.layouts)
        return;
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_dc)
        return;
    HGDIOBJ font = nullptr;
    if (m_measuring.stockFont)
        font = GetStockObject(kListStockFont);
    else
        font = m_ownFont = CreateFontIndirectW(&m_measuring.logFont);
    if (!font || !(m_oldFont = SelectObject(m_dc, font))) {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
}

CNameMeasurer::~CNameMeasurer()
{
    if (m_dc) {
        // A font must not be deleted while selected into a device context, so the old one goes
        // back first.
        SelectObject(m_dc, m_oldFont);
        DeleteDC(m_dc);
    }
    if (m_ownFont)
        DeleteObject(m_ownFont);
}

void CNameMeasurer::Measure(CFileObject& item)
{
    LPCWSTR name = m_dc ? item.GetDisplayName() : nullptr;
    if (!name)
        return;
    for (unsigned layout = 0; layout < 4; ++layout) {
        if (!(m_measuring.layouts & (1u << layout)))
            continue;
        // Bit 1 of the index is the separate column and bit 0 whole folders, as in
        // NameLayoutIndex.
        LPCWSTR dot = LayoutNameSplit(item, name, (layout & 2) != 0, (layout & 1) != 0, false,
                                      m_measuring.maxExtensionLength);
        MeasureLayoutWidths(item, name, dot, m_dc, m_measuring.font, m_extensions);
    }
}
