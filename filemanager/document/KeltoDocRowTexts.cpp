// CKeltoDoc: the texts of the file list's rows in its display modes, the measured name
// and extension widths, and the tooltip text of an entry. UI thread only.
#include "KeltoDoc.h"

#include "ComRef.h"
#include "PathForms.h"

#include <shlwapi.h>

#include <string>

namespace {

// Fields of the display-mode record that the rows read.
enum DisplayField : int {
    kFieldNameKind = 1,  // 0 fixed widths, 1 8.3 names, 2 measured widths
    kFieldNameChars = 2,
    kFieldSeparateExtension = 3,
    kFieldFoldersWhole = 4,
    kFieldExtensionChars = 5,
    kFieldSizeColumn = 6,
    kFieldShortSize = 7,
    kFieldDateColumn = 9,
    kFieldFourDigitYear = 10,
    kFieldTimeColumn = 11,
    kFieldSeconds = 12,
    kFieldTimeGap = 13,
    kFieldAttributeColumn = 14,
    kFieldSpacedAttributes = 15,
};

// The record comes from the profile: no column may be wider than a row can hold.
constexpr int kRowChars = 512;
// Name and extension columns together reach at most 510 units, which with the terminator still
// fits a buffer of kRowChars.
constexpr int kMaxColumnChars = 255;
constexpr int kInfoTextChars = 1024;
constexpr int kInfoNameChars = 300;
// An ".avi" this large is not opened for its tip unless all details are asked for.
constexpr ULONGLONG kLargeVideoBytes = 0xA00000;

// A negative value reads as 0 and 1000 reads as 255, so widths from the profile can be added and
// used as lengths without further checks.
int Field(const int* record, int field, int high = kMaxColumnChars)
{
    return std::clamp(record[field], 0, high);
}

// The text fitted into `width` and padded with blanks; sets `cut` when it did not fit.
void AppendColumn(std::wstring& row, int width, LPCWSTR text, BOOL* cut)
{
    wchar_t column[kRowChars];
    // `cut` is only ever set, never cleared, so one flag gathers the result over several columns.
    // The caller has to clear it before the first.
    if (!FitText(width, text ? text : L"", column, kRowChars) && cut)
        *cut = TRUE;
    // One unit stays free for the terminator, because PadWithBlanks knows nothing of the buffer's
    // size.
    PadWithBlanks(std::min(width, kRowChars - 1), column);
    row += column;
}

// Size, date, time and attribute columns of a disk entry.
void AppendDetails(std::wstring& row, CFileObject& item, const int* record, int dateKind)
{
    wchar_t text[kRowChars];
    if (record[kFieldSizeColumn]) {
        const BOOL narrow = record[kFieldShortSize] != 0;
        item.FormatSize(text, narrow, narrow ? 9 : 14);
        row += text;
    }
    // Clamped because it indexes the three marks below: -1 is taken as 0 and 7 as 2.
    const int kind = std::clamp(dateKind, 0, 2);
    if (record[kFieldDateColumn]) {
        static constexpr wchar_t kKindMarks[] = {L'c', L' ', L'a'};
        wchar_t date[11];
        item.GetDateText(date, kind);
        row += L' ';
        row += kKindMarks[kind];
        // Skipping two units drops the century, so a date that begins with 2024 is shown beginning
        // with 24.
        row += record[kFieldFourDigitYear] ? date : date + 2;
    }
    if (record[kFieldTimeColumn]) {
        wchar_t time[9];
        item.GetTimeText(time, kind);
        // Ending the text at unit 5 turns 14:05:09 into 14:05.
        if (!record[kFieldSeconds])
            time[5] = 0;
        // The clamp matters here: a negative gap converted to size_t would ask for an enormous run
        // of blanks.
        row.append(static_cast<size_t>(Field(record, kFieldTimeGap)), L' ');
        row += time;
    }
    if (record[kFieldAttributeColumn]) {
        row += L"  ";
        row += item.GetAttributeText(text, kRowChars, record[kFieldSpacedAttributes] ? 1 : 0);
    }
}

int CopyOut(const std::wstring& row, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // lstrcpynW cuts the row to size - 1 units and terminates it, so the length returned is that
    // of the text in the buffer, which may be shorter than the row.
    lstrcpynW(buffer, row.c_str(), size);
    return lstrlenW(buffer);
}

}  // namespace

// Widths count UTF-16 units, not pixels. TRUE means the whole text fits both the width and the
// buffer. Cut to 5, "abcdef" becomes "abcd~"; cut to 8, "abcdefghij" becomes "abcdef…", one unit
// short of the width, which AppendColumn fills with a blank.
BOOL FitText(int width, LPCWSTR text, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return FALSE;
    if (!text)
        text = L"";
    lstrcpynW(buffer, text, size);
    const int length = lstrlenW(text);
    if (length <= width && length < size)
        return TRUE;
    // Cut with a mark of one unit: "…" where there is room for it to read, else "~".
    int keep = std::max(0, width >= 6 ? width - 2 : width - 1);
    // Leaves room for the mark and the terminator. With a size of 1 there is room for neither mark
    // nor text, and the empty string that lstrcpynW wrote stays.
    keep = std::min(keep, size - 2);
    if (keep < 0)
        return FALSE;
    buffer[keep] = width >= 6 ? L'…' : L'~';
    buffer[keep + 1] = 0;
    return FALSE;
}

// The buffer must hold at least width + 1 units. Text already as long as the width is left alone,
// and the returned pointer is at the terminator.
LPWSTR PadWithBlanks(int width, LPWSTR buffer)
{
    LPWSTR end = buffer + lstrlenW(buffer);
    while (end - buffer < width)
        *end++ = L' ';
    *end = 0;
    return end;
}

// Measures the shown entries and keeps the result until FreeItems zeroes it. The kept pair is
// returned whatever the two flags say, so a caller that changes them must pass `recompute`.
void CKeltoDoc::MeasureNameWidths(INT64* nameWidth, INT64* extensionWidth, BOOL recompute, BOOL separateExtension,
                                  BOOL foldersWhole)
{
    if (!recompute && m_nameWidth) {
        if (nameWidth)
            *nameWidth = m_nameWidth;
        if (extensionWidth)
            *extensionWidth = m_extensionWidth;
        return;
    }
    INT64 extension = 0;
    INT64 name = separateExtension ? 8 : 12;
    INT64 plain = name;
    const INT_PTR count = m_shownItems.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        // Fetches name data some entries ahead of the walk; this affects speed only, not the
        // widths.
        if (i + kWalkAhead < count)
            PrefetchNameParts(m_shownItems[i + kWalkAhead]);
        CFileObject* item = m_shownItems[i];
        LPCWSTR text = item->GetName();
        if (!text)
            continue;
        const INT64 length = lstrlenW(text);
        LPCWSTR dot = FindExtension(text);
        // Names split at the dot feed the two columns separately. Shell items, folders kept whole
        // and names without an extension run across both columns, so they count only towards the
        // sum.
        if (separateExtension && !item->m_isShellItem && (!item->IsFolder() || !foldersWhole) && dot) {
            const INT64 dotted = lstrlenW(dot);
            extension = std::max(extension, dotted);
            name = std::max(name, length - dotted);
        } else {
            plain = std::max(plain, length);
        }
    }
    // With "report.txt" and a folder name of 20 units, the columns start as 8 and 4. Their sum of
    // 12 is too small for the folder, so the name column grows to 16.
    if (name + extension < plain)
        name = plain - extension;
    // Keeps room for at least an 8.3 name: if nothing had an extension and the name width is 8,
    // the extension column gets 4.
    if (name + extension < 12)
        extension = 12 - name;
    // The name width is at least 8 here, even for an empty list, so 0 can stand for "not
    // measured".
    m_nameWidth = name;
    m_extensionWidth = extension;
    if (nameWidth)
        *nameWidth = name;
    if (extensionWidth)
        *extensionWidth = extension;
}

// Returns the number of units written, 0 without an entry or record. `needsTooltip` is only ever
// set to TRUE, so the caller must clear it first.
int CKeltoDoc::FormatItemRow(INT_PTR index, LPWSTR buffer, int size, const int* record, int dateKind,
                             BOOL* needsTooltip)
{
    CFileObject* item = GetItem(index);
    if (!item || !record || !buffer || size <= 0)
        return 0;
    const int kind = record[kFieldNameKind];
    int nameWidth;
    int extensionWidth;
    if (kind == 1) {
        nameWidth = 8;
        // The dot belongs to the extension column, hence 4 for ".TXT".
        extensionWidth = 4;
    } else if (kind == 2) {
        INT64 name = 0, extension = 0;
        MeasureNameWidths(&name, &extension, FALSE, record[kFieldSeparateExtension], record[kFieldFoldersWhole]);
        // Limited while still 64 bits wide, so that the conversion to int cannot lose anything.
        nameWidth = static_cast<int>(std::min<INT64>(name, kMaxColumnChars));
        extensionWidth = static_cast<int>(std::min<INT64>(extension, kMaxColumnChars));
    } else {
        nameWidth = Field(record, kFieldNameChars);
        extensionWidth = Field(record, kFieldExtensionChars);
    }

    std::wstring row;
    if (item->m_isShellItem) {
        // A shell item has no size, date or attribute columns; their space is shared out between
        // its name and its type text. With fixed widths half of the size column goes to the name,
        // with measured widths all of it goes to the type.
        const bool fixed = kind != 2;
        const bool shortSize = record[kFieldShortSize] != 0;
        int nameArea = nameWidth + extensionWidth;
        int typeArea = 0;
        if (record[kFieldSizeColumn]) {
            if (fixed) {
                nameArea += shortSize ? 5 : 7;
                typeArea = shortSize ? 5 : 7;
            } else {
                typeArea = shortSize ? 10 : 14;
            }
        }
        CString type;
        // The type is asked for only when a date or time column is on. Otherwise it stays empty
        // and the name gets the space.
        if (record[kFieldDateColumn] || record[kFieldTimeColumn])
            item->GetTypeText(type);
        // Matches what AppendDetails writes: a blank, the kind mark and ten units of date, or
        // eight when the year is short.
        if (record[kFieldDateColumn])
            typeArea += record[kFieldFourDigitYear] ? 12 : 10;
        if (record[kFieldTimeColumn])
            typeArea += (record[kFieldSeconds] ? 8 : 5) + Field(record, kFieldTimeGap);
        if (record[kFieldAttributeColumn]) {
            const int attributes = record[kFieldSpacedAttributes] ? 11 : 8;
            (fixed ? nameArea : typeArea) += attributes;
        }
        if (type.IsEmpty()) {
            nameArea += typeArea;
        } else if (!fixed && typeArea > 0) {
            // Moves one unit without changing the total. Measured widths of 20 and 4 with the long
            // size and the four-digit date give 24 and 26, which become 25 and 25.
            ++nameArea;
            --typeArea;
        }
        nameArea = std::min(nameArea, kRowChars - 1);
        AppendColumn(row, nameArea, item->GetDisplayName(), needsTooltip);
        // An entry with an info tip of its own asks for the tooltip even when nothing was cut.
        if (needsTooltip && item->m_infoTip && item->m_infoTip[0])
            *needsTooltip = TRUE;
        if (typeArea > 0 && !type.IsEmpty())
            AppendColumn(row, std::min(typeArea, kRowChars - 1), type, needsTooltip);
        return CopyOut(row, buffer, size);
    }

    LPCWSTR name = kind == 1 ? item->GetShortName() : item->GetDisplayName();
    if (!name)
        name = L"";
    const bool whole = item->IsFolder() && record[kFieldFoldersWhole];
    if (record[kFieldSeparateExtension] && !whole) {
        LPCWSTR dot = FindExtension(name);
        // Names such as ".profile", "name." or "README" have no base and extension to separate, so
        // they run across both columns.
        if (!dot || dot == name || dot[1] == 0) {
            AppendColumn(row, nameWidth + extensionWidth, name, needsTooltip);
        } else {
            CString base(name, static_cast<int>(dot - name));
            AppendColumn(row, nameWidth, base, needsTooltip);
            AppendColumn(row, extensionWidth, dot, needsTooltip);
        }
    } else {
        AppendColumn(row, whole ? nameWidth + extensionWidth : nameWidth, name, needsTooltip);
    }
    AppendDetails(row, *item, record, dateKind);
    return CopyOut(row, buffer, size);
}

// The buffer must hold kRowChars units, as no size is passed. The result counts the terminator: an
// empty text gives 1, and 0 means there was no entry, record or buffer.
int CKeltoDoc::FormatItemDetails(INT_PTR index, LPWSTR buffer, const int* record, int dateKind)
{
    CFileObject* item = GetItem(index);
    if (!item || !record || !buffer)
        return 0;
    std::wstring row;
    if (item->m_isShellItem) {
        CString type;
        row = item->GetTypeText(type).GetString();
    } else {
        AppendDetails(row, *item, record, dateKind);
    }
    return CopyOut(row, buffer, kRowChars) + 1;
}

// The returned text lives in a buffer owned by the document and is overwritten by the next call,
// so callers must copy what they want to keep and must not free it. Null means there is nothing to
// show.
LPCWSTR CKeltoDoc::GetItemInfoText(INT_PTR index, BOOL withName, BOOL allDetails)
{
    // Each call takes its own level. If another request enters while the shell is being asked, the
    // count no longer equals `request`, and the outer call leaves the shell's tip out.
    const int request = ++m_infoTextNesting;
    // Lowers the count on every return path; the test keeps it from falling below zero.
    struct Leave {
        int& nesting;
        ~Leave()
        {
            if (nesting)
                --nesting;
        }
    } leave{m_infoTextNesting};

    CFileObject* item = GetItem(index);
    if (!item)
        return nullptr;
    if (!m_infoText)
        m_infoText = new wchar_t[kInfoTextChars];
    m_infoText[0] = 0;
    // Inside a shell folder the tip stored with the entry is the whole answer, and `withName` and
    // `allDetails` have no effect.
    if (m_isShellFolder && item->m_isShellItem) {
        if (!item->m_infoTip || !item->m_infoTip[0])
            return nullptr;
        lstrcpynW(m_infoText, item->m_infoTip, kInfoTextChars);
        return m_infoText;
    }
    if (withName)
        if (LPCWSTR name = GetItemName(index))
            lstrcpynW(m_infoText, name, kInfoTextChars);
    if (m_infoTextNesting == request && !item->IsFolder()) {
        bool skip = false;
        if (!allDetails) {
            LPCWSTR extension = item->GetExtension();
            wchar_t path[MAX_PATH];
            WIN32_FILE_ATTRIBUTE_DATA data{};
            // If the path or the attributes cannot be had, `skip` stays false and the shell is
            // asked as for any other file.
            if (extension && lstrcmpiW(extension, L".avi") == 0 && BuildItemPath(index, path, MAX_PATH)[0] &&
                GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
                ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                skip = size >= kLargeVideoBytes;
            }
        }
        if (!skip) {
            // The tip gets a buffer of its own, because a nested request writes to m_infoText.
            std::wstring tip(kInfoTextChars, L'\0');
            if (GetShellInfoTip(index, tip.data(), kInfoTextChars, request) && m_infoTextNesting == request &&
                tip[0]) {
                size_t used = wcslen(m_infoText);
                // The line break goes in only if the terminator still fits after it. A name of
                // 1023 units fills the buffer, and the copy below then adds nothing.
                if (withName && used && used + 1 < static_cast<size_t>(kInfoTextChars))
                    m_infoText[used++] = L'\n';
                m_infoText[used] = 0;
                lstrcpynW(m_infoText + used, tip.c_str(), static_cast<int>(kInfoTextChars - used));
            }
        }
    }
    return m_infoText[0] ? m_infoText : nullptr;
}

// Works down from the desktop: folder id, folder object, item id, then the item's IQueryInfo. A
// failure at any step returns FALSE with the buffer empty.
BOOL CKeltoDoc::GetShellInfoTip(INT_PTR index, LPWSTR buffer, int size, int request)
{
    if (!buffer || size <= 0)
        return FALSE;
    buffer[0] = 0;
    CString folder;
    CString name;
    LPCWSTR itemName = GetItemName(index);
    CFileObject* item = GetItem(index);
    if (!GetPathName().IsEmpty() && itemName && *itemName) {
        folder = GetPathName().Left(kInfoNameChars);
        name = CString(itemName).Left(kInfoNameChars);
    } else if (m_isShellFolder || (item && item->m_isShellItem)) {
        CString path;
        GetItemPath(path, index);
        // "C:\a\b" splits into "C:\a" and "b". Without a backslash the position is -1, so the
        // folder is empty and the whole path is the name.
        int separator = path.ReverseFind(L'\\');
        folder = separator >= 0 ? path.Left(separator) : CString();
        name = path.Mid(separator + 1);
    }
    if (name.IsEmpty())
        return FALSE;

    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Out())) || !desktop)
        return FALSE;
    TaskMem<ITEMIDLIST> folderId;
    // ParseDisplayName takes a non-const string, so it gets a writable copy here and for the name
    // below.
    std::wstring folderText(folder.GetString());
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, folderText.data(), nullptr, folderId.Out(), nullptr)))
        return FALSE;
    ComRef<IShellFolder> parent;
    if (FAILED(desktop->BindToObject(folderId.Get(), nullptr, IID_IShellFolder, parent.OutVoid())) || !parent)
        return FALSE;
    TaskMem<ITEMIDLIST> itemId;
    std::wstring nameText(name.GetString());
    if (FAILED(parent->ParseDisplayName(nullptr, nullptr, nameText.data(), nullptr, itemId.Out(), nullptr)))
        return FALSE;
    ComRef<IQueryInfo> info;
    LPCITEMIDLIST items[] = {itemId.Get()};
    if (FAILED(parent->GetUIObjectOf(nullptr, 1, items, IID_IQueryInfo, nullptr, info.OutVoid())) || !info)
        return FALSE;
    TaskMem<wchar_t> tip;
    if (FAILED(info->GetInfoTip(0, tip.Out())) || !tip.Get())
        return FALSE;
    // A newer request started meanwhile: this one adds nothing.
    if (request != m_infoTextNesting)
        return FALSE;
    lstrcpynW(buffer, tip.Get(), size);
    return TRUE;
}
