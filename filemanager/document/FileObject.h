// One entry of the folder shown in the file list: a file or folder of a disk folder, the
// ".." entry, or an item of a shell-namespace folder. A plain heap record owned by the
// folder document; everything else reads it through the document's accessors.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <string>

// The ANSI forms of a name take at most this many bytes with their terminator.
constexpr int kAnsiNameBytes = 2 * MAX_PATH + 2;
// Units of the parsing-path buffer of a shell item.
constexpr int kParsingPathChars = 300;
// The extra flag of a folder that is shared on the network.
constexpr DWORD kExtraFlagShared = 0x20000;

// Type texts of shell items that are folders of the file system.
constexpr wchar_t kFileFolderType[] = L"ﾌｧｲﾙ ﾌｫﾙﾀﾞ";
constexpr wchar_t kSystemFolderType[] = L"ｼｽﾃﾑ ﾌｫﾙﾀﾞ";

// The text printed in a folder's size column; read by the document's constructor.
extern CString g_folderMark;

// The short size text of the size column ("976KB", "1.50MB", "11,773MB").
constexpr int kShortSizeChars = 20;
LPWSTR FormatShortSize(ULONGLONG size, LPWSTR buffer /* kShortSizeChars */);

class CFileObject {
public:
    // Every field empty, then Init with the same arguments. The relative id becomes the
    // entry's; the parent folder and the parent id stay the caller's.
    CFileObject(INT_PTR listIndex, const WIN32_FIND_DATAW* found, IShellFolder* parentFolder,
                LPCITEMIDLIST parentId, LPITEMIDLIST relativeId);
    ~CFileObject();
    CFileObject(const CFileObject&) = delete;
    CFileObject& operator=(const CFileObject&) = delete;

    void Init(INT_PTR listIndex, const WIN32_FIND_DATAW* found, IShellFolder* parentFolder, LPCITEMIDLIST parentId,
              LPITEMIDLIST relativeId);
    // Takes over from an entry of the same name what the name alone decides (the sort keys and
    // the measured widths), so that a re-read neither asks the locale nor measures again.
    void TakeNameCaches(CFileObject& earlier);

    // Names. Texts point into the entry and live as long as it does.
    LPCWSTR GetName() const;
    LPCWSTR GetExtension();
    LPCWSTR GetShortName() const;
    LPCWSTR GetDisplayName() const;
    int GetNameAnsi(LPSTR buffer, int size = kAnsiNameBytes) const;
    LPCSTR GetNameAnsiString();
    LPCWSTR GetUpperName();
    LPCWSTR GetLowerName();
    LPCWSTR GetSortExtension(BOOL foldersHaveNoExtension);

    // Dates and times: kind 0 creation, 1 last write, 2 last access, in local time.
    LPWSTR GetDateText(LPWSTR buffer /* 11 */, int kind);
    LPWSTR GetTimeText(LPWSTR buffer /* 9 */, int kind);
    LPSTR GetDateTextAnsi(LPSTR buffer /* 11 */, int kind = 1);
    LPSTR GetTimeTextAnsi(LPSTR buffer /* 9 */, int kind = 1);

    // The size column: narrow 10 or 14 characters, or `width` when that is wider.
    int FormatSize(LPWSTR buffer, BOOL narrow, int width) const;
    int GetSizeTextAnsi(LPSTR buffer, int size = 32) const;
    // Style 1 "R H S A D" with '_' for what is missing; style 0 six columns "RHSCDA".
    LPWSTR GetAttributeText(LPWSTR buffer, int size, int style) const;
    CString& GetTypeText(CString& text) const;

    // The size everywhere in the program: a computed folder size, else the find data's.
    ULONGLONG GetSize() const;
    BOOL IsFolder() const { return (m_findData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

    // Shell identity: the relative id (parsed from the name on first use for disk
    // entries; owned by the entry), a new absolute id (the caller frees it), and the
    // system image list's icon and overlay.
    LPCITEMIDLIST GetItemId(HWND owner, IShellFolder* folder);
    LPITEMIDLIST GetAbsoluteItemId() const;
    bool GetShellIconIndices(int* systemIcon, int* overlay);

    INT64 m_listIndex = -1;
    BOOL m_isShellItem = FALSE;
    WIN32_FIND_DATAW m_findData{};
    IShellFolder* m_pParentFolder = nullptr;  // valid only while the folder is read
    LPITEMIDLIST m_relativeId = nullptr;      // owned
    LPCITEMIDLIST m_parentId = nullptr;       // the document's
    LPWSTR m_parsingPath = nullptr;           // owned, kParsingPathChars
    LPCWSTR m_extension = nullptr;            // into the name or the parsing path
    ULONG m_shellAttributes = 0;
    BOOL m_isParentEntry = FALSE;
    UINT m_driveType = 0;
    int m_ownIcon = -1;
    int m_systemIcon = -1;
    int m_overlayIcon = -1;
    BOOL m_marked = FALSE;
    BOOL m_shortcutOverlay = FALSE;
    BYTE m_executable = 0;
    wchar_t m_dateText[11] = {};
    wchar_t m_timeText[9] = {};
    CString m_foldedName;
    int m_foldState = 0;  // 0 none, 1 upper case, 2 lower case
    DWORD m_extraFlags = 0;
    LPCWSTR m_typeText = nullptr;
    LPWSTR m_infoTip = nullptr;  // owned
    ULONGLONG m_sizeOverride = 0;
    CString m_displayName;
    CStringA m_ansiName;
    // The locale's sort keys of the name and of its extension (empty until made): the name's
    // while a big folder is read or by the first sort that compares by the locale, the
    // extension's by a comparison of two entries (a big sort keeps its own per extension).
    std::string m_nameSortKey;
    std::string m_extensionSortKey;
    // The list's text widths of the whole name, of the name before its extension and of the
    // extension, in the list font of generation m_widthsFont; -1 until measured.
    unsigned m_widthsFont = 0;
    int m_textWidths[3] = {-1, -1, -1};

private:
    void InitShellItem(IShellFolder* parentFolder);
    void FetchShellIcons(IShellFolder* folder, int* systemIcon, int* overlay) const;
    void FindExtensionAndFlags();
    void FormatTimes(int kind, bool* converted);
};
