// The text widths the file list's layout takes of each entry's name, measured once per entry
// and font: by the list's layout, or while a big folder is read, on the thread that makes its
// entries, so that the first layout of the folder finds them measured.
#pragma once
#include "FileObject.h"

#include <string>
#include <unordered_map>

// What the list measures and in which font, as the list last laid out. A layout that walks
// the names (separate extension column or not, folders whole or not) is one bit of `layouts`.
// The stock font the list draws in when it has no font of its own.
constexpr int kListStockFont = SYSTEM_FIXED_FONT;

struct NameMeasuring {
    unsigned font = 0;  // the list font's generation; 0 while the list has measured no font
    bool stockFont = true;  // kListStockFont, else `logFont`
    LOGFONTW logFont{};
    int maxExtensionLength = 0;
    unsigned layouts = 0;
};

// The walks over all shown entries read each entry at a few places far apart on the heap:
// those of the entry this many ahead are asked for while one is read.
constexpr INT_PTR kWalkAhead = 8;
inline void PrefetchNameParts(const CFileObject* item)
{
    if (!item)
        return;
    __builtin_prefetch(item);
    __builtin_prefetch(item->m_findData.cFileName);
    __builtin_prefetch(&item->m_displayName);
    __builtin_prefetch(item->m_textWidths);
}

constexpr int NameLayoutIndex(bool separate, bool foldersWhole)
{
    return (separate ? 2 : 0) + (foldersWhole ? 1 : 0);
}
constexpr unsigned NameLayoutBit(bool separate, bool foldersWhole)
{
    return 1u << NameLayoutIndex(separate, foldersWhole);
}

// Where a layout splits `name` into the name before its extension and the extension, or null
// where it takes the name whole (as the list draws it).
LPCWSTR LayoutNameSplit(const CFileObject& item, LPCWSTR name, bool separate, bool foldersWhole, bool virtualFolder,
                        int maxExtensionLength);

// The widths of `name` split at `dot` (or whole) in `dc`'s font of generation `font`, kept in
// the entry; widths of another font are forgotten first. Each extension is measured once.
void MeasureLayoutWidths(CFileObject& item, LPCWSTR name, LPCWSTR dot, HDC dc, unsigned font,
                         std::unordered_map<std::wstring, int>& extensions);

// Measures the entries of a disk folder for every layout of a NameMeasuring, in a device
// context of its own; made and used on one thread.
class CNameMeasurer {
public:
    explicit CNameMeasurer(const NameMeasuring& measuring);
    ~CNameMeasurer();
    CNameMeasurer(const CNameMeasurer&) = delete;
    CNameMeasurer& operator=(const CNameMeasurer&) = delete;

    void Measure(CFileObject& item);

private:
    NameMeasuring m_measuring;
    HDC m_dc = nullptr;
    HFONT m_ownFont = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    std::unordered_map<std::wstring, int> m_extensions;
};
