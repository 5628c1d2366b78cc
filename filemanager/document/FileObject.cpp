// CFileObject: making an entry from find data or from a shell item, and its shell identity.
#include "FileObject.h"

#include "ComRef.h"
#include "FsWrappers.h"
#include "ItemIdLists.h"
#include "NetConnections.h"
#include "PathForms.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace {

// Units of the name buffer that a disk entry's name is parsed from.
constexpr int kParseNameChars = 512;

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// "X:\..." whose drive is fixed and whose first folder is the recycle bin's.
bool IsInFixedRecycleBin(LPCWSTR path)
{
    if (!HasDriveLetter(path) || path[2] != L'\\')
        return false;
    // A second backslash is required, so "C:\RECYCLER" itself fails here while "C:\RECYCLER\x"
    // goes on to the drive check.
    LPCWSTR further = wcschr(path + 3, L'\\');
    if (!further)
        return false;
    wchar_t root[4] = {path[0], L':', L'\\', 0};
    if (GetDriveTypeW(root) != DRIVE_FIXED)
        return false;
    // The range starts at the colon, so "C:\RECYCLED\a.txt" is compared as ":\RECYCLED".
    std::wstring folder(path + 1, further);
    return lstrcmpiW(folder.c_str(), L":\\RECYCLED") == 0 || lstrcmpiW(folder.c_str(), L":\\RECYCLER") == 0;
}

// Emptying the buffer first makes a failed GetDisplayNameOf look like an empty name, which
// InitShellItem tests for.
void CopyStrRet(IShellFolder* folder, LPCITEMIDLIST item, DWORD flags, LPWSTR buffer, UINT size)
{
    buffer[0] = 0;
    STRRET name{};
    if (SUCCEEDED(folder->GetDisplayNameOf(item, flags, &name)))
        StrRetToBufW(&name, item, buffer, size);
}

}  // namespace

CFileObject::CFileObject(INT_PTR listIndex, const WIN32_FIND_DATAW* found, IShellFolder* parentFolder,
                         LPCITEMIDLIST parentId, LPITEMIDLIST relativeId)
{
    Init(listIndex, found, parentFolder, parentId, relativeId);
}

CFileObject::~CFileObject()
{
    CoTaskMemFree(m_relativeId);
    delete[] m_parsingPath;
    delete[] m_infoTip;
}

// Given find data, the entry is a disk entry and the shell arguments are merely stored; without
// it, the shell folder is asked about the relative id. The destructor frees that id, so the caller
// must not.
void CFileObject::Init(INT_PTR listIndex, const WIN32_FIND_DATAW* found, IShellFolder* parentFolder,
                       LPCITEMIDLIST parentId, LPITEMIDLIST relativeId)
{
    m_listIndex = listIndex;
    m_relativeId = relativeId;
    m_parentId = parentId;
    m_pParentFolder = parentFolder;
    if (found) {
        m_findData = *found;
        // With the size words zeroed, GetSize reports 0 for a folder until m_sizeOverride is set.
        if (IsFolder()) {
            m_findData.nFileSizeHigh = 0;
            m_findData.nFileSizeLow = 0;
            if (wcscmp(m_findData.cFileName, L"..") == 0)
                m_isParentEntry = TRUE;
        }
    } else if (parentFolder && relativeId) {
        InitShellItem(parentFolder);
    }
    // Must follow InitShellItem, which can clear m_isShellItem for a file of the file system; such
    // an entry needs its extension and flags too.
    if (!m_isShellItem && !IsFolder())
        FindExtensionAndFlags();
}

void CFileObject::TakeNameCaches(CFileObject& earlier)
{
    if (m_isShellItem || earlier.m_isShellItem || wcscmp(m_findData.cFileName, earlier.m_findData.cFileName) != 0)
        return;
    // Moving the keys takes them from the earlier entry, so that one should be about to go. The
    // widths travel with their font generation, which tells whether they still apply.
    m_nameSortKey = std::move(earlier.m_nameSortKey);
    m_extensionSortKey = std::move(earlier.m_extensionSortKey);
    m_widthsFont = earlier.m_widthsFont;
    std::copy(std::begin(earlier.m_textWidths), std::end(earlier.m_textWidths), m_textWidths);
}

// Names come first, then the attributes, which decide whether the entry stays a shell item. The
// info tip and icons are fetched last, for those that do.
void CFileObject::InitShellItem(IShellFolder* folder)
{
    m_isShellItem = TRUE;
    CopyStrRet(folder, m_relativeId, SHGDN_INFOLDER, m_findData.cFileName, MAX_PATH);
    // Copied now because cFileName may be overwritten below by find data or by a network drive's
    // caption.
    m_displayName = m_findData.cFileName;

    m_parsingPath = new wchar_t[kParsingPathChars];
    CopyStrRet(folder, m_relativeId, SHGDN_FORPARSING, m_parsingPath, kParsingPathChars);
    if (!m_parsingPath[0])
        lstrcpynW(m_parsingPath, m_displayName, kParsingPathChars);
    // Items inside a recycle bin never carry a file-system path.
    if (IsInFixedRecycleBin(m_parsingPath))
        lstrcpynW(m_parsingPath, m_displayName, kParsingPathChars);

    ULONG attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_REMOVABLE | SFGAO_SHARE;
    LPCITEMIDLIST items[1] = {m_relativeId};
    if (SUCCEEDED(folder->GetAttributesOf(1, items, &attributes))) {
        m_shellAttributes = attributes;
        if (attributes & SFGAO_FOLDER)
            m_findData.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        if ((attributes & SFGAO_FILESYSTEM) && m_parsingPath[0]) {
            // A root such as "C:\" has no directory entry to find, so roots and paths that are not
            // full are asked for their drive type instead.
            if (IsFullPath(m_parsingPath) && !IsRootPath(m_parsingPath)) {
                WIN32_FIND_DATAW found{};
                HANDLE find = FsFindFirstFile(m_parsingPath, &found);
                if (find != INVALID_HANDLE_VALUE) {
                    FindClose(find);
                    bool folderItem = (attributes & SFGAO_FOLDER) != 0;
                    if (!folderItem && !(attributes & SFGAO_FILESYSANCESTOR)) {
                        // A file of the file system is shown and sorted like a disk entry.
                        m_findData = found;
                        m_isShellItem = FALSE;
                    } else if (folderItem && !(attributes & SFGAO_FILESYSANCESTOR)) {
                        m_typeText = kSystemFolderType;
                        m_parsingPath[0] = 0;
                    } else if (folderItem) {
                        m_typeText = kFileFolderType;
                    }
                }
            } else if (!(m_parsingPath[0] == L'\\' && m_parsingPath[1] == L'\\')) {
                m_driveType = GetDriveTypeW(m_parsingPath);
                if (m_driveType == DRIVE_REMOTE && IsRootPath(m_parsingPath)) {
                    wchar_t caption[MAX_PATH];
                    if (FormatNetworkDriveCaption(m_parsingPath, caption, MAX_PATH))
                        lstrcpynW(m_findData.cFileName, caption, MAX_PATH);
                }
            } else {
                CString root = m_parsingPath;
                AddTrailingBackslash(root);
                m_driveType = GetDriveTypeW(root);
            }
        }
    }
    if (!m_isShellItem)
        return;

    ComRef<IQueryInfo> info;
    if (SUCCEEDED(folder->GetUIObjectOf(nullptr, 1, items, IID_IQueryInfo, nullptr, info.OutVoid())) && info) {
        TaskMem<wchar_t> tip;
        if (SUCCEEDED(info->GetInfoTip(0, tip.Out())) && tip.Get() && tip.Get()[0]) {
            size_t length = wcslen(tip.Get());
            // Copied into new[] memory because the destructor releases m_infoTip with delete[],
            // while the shell's text is task memory.
            m_infoTip = new wchar_t[length + 1];
            wmemcpy(m_infoTip, tip.Get(), length + 1);
        }
    }
    FetchShellIcons(folder, &m_systemIcon, &m_overlayIcon);
}

// A null output skips its query. An output changes just on success, so callers preset it to -1.
// The exact S_OK test matters because S_FALSE also counts as success but brings no index.
void CFileObject::FetchShellIcons(IShellFolder* folder, int* systemIcon, int* overlay) const
{
    if (systemIcon) {
        ComRef<IShellIcon> icons;
        int index = -1;
        if (SUCCEEDED(folder->QueryInterface(IID_IShellIcon, icons.OutVoid())) && icons &&
            icons->GetIconOf(m_relativeId, GIL_FORSHELL, &index) == S_OK)
            *systemIcon = index;
    }
    if (overlay) {
        ComRef<IShellIconOverlay> overlays;
        int index = -1;
        if (SUCCEEDED(folder->QueryInterface(IID_IShellIconOverlay, overlays.OutVoid())) && overlays &&
            overlays->GetOverlayIndex(m_relativeId, &index) == S_OK)
            *overlay = index;
    }
}

// m_extension points into cFileName or the parsing path instead of holding a copy, so it is valid
// only while that buffer stays unchanged.
void CFileObject::FindExtensionAndFlags()
{
    LPCWSTR name = m_findData.cFileName;
    if (!name[0]) {
        if (!m_parsingPath)
            return;
        name = m_parsingPath;
        for (LPCWSTR p = m_parsingPath; *p; ++p)
            if (IsSeparator(*p))
                name = p + 1;
    }
    // The last dot after the last separator, a leading dot included.
    LPCWSTR dot = nullptr;
    // "a.tar.gz" yields ".gz" and ".profile" yields itself; a separator discards the dots of
    // folder names before it.
    for (LPCWSTR p = name; *p; ++p) {
        if (IsSeparator(*p))
            dot = nullptr;
        else if (*p == L'.')
            dot = p;
    }
    m_extension = dot;
    // The dot and three letters make 4, so "page.html" keeps its extension but gets none of the
    // flags below.
    if (!dot || wcslen(dot) != 4)
        return;
    wchar_t lower[5];
    for (int i = 0; i < 5; ++i)
        lower[i] = static_cast<wchar_t>(std::towlower(dot[i]));
    for (LPCWSTR shortcut : {L".lnk", L".url", L".pif", L".wsh", L".shb", L".cnf"})
        if (wcscmp(lower, shortcut) == 0)
            m_shortcutOverlay = TRUE;
    if (wcscmp(lower, L".exe") == 0 || wcscmp(lower, L".com") == 0)
        m_executable = 1;
}

// The parsed id is kept for later calls. A failed parse leaves m_relativeId null, so the next call
// tries again.
LPCITEMIDLIST CFileObject::GetItemId(HWND owner, IShellFolder* folder)
{
    if (m_relativeId || m_isParentEntry || !folder)
        return m_relativeId;
    LPCWSTR name = GetName();
    if (!name || !*name)
        return nullptr;
    wchar_t buffer[kParseNameChars];
    lstrcpynW(buffer, name, kParseNameChars);
    LPITEMIDLIST parsed = nullptr;
    if (SUCCEEDED(folder->ParseDisplayName(owner, nullptr, buffer, nullptr, &parsed, nullptr)))
        m_relativeId = parsed;
    return m_relativeId;
}

// Does not parse the name, so a disk entry needs an earlier GetItemId call; without one the result
// identifies just the parent folder. Null when both ids are empty or memory runs out.
LPITEMIDLIST CFileObject::GetAbsoluteItemId() const
{
    UINT parent = GetPidlSize(m_parentId);
    UINT relative = GetPidlSize(m_relativeId);
    if (parent + relative == 0)
        return nullptr;
    auto* joined = static_cast<BYTE*>(CoTaskMemAlloc(parent + relative + sizeof(USHORT)));
    if (!joined)
        return nullptr;
    // An item id list ends with a zero two-byte size, which the cleared tail supplies: ids of 20
    // and 30 bytes give 52, the last two zero.
    memset(joined, 0, parent + relative + sizeof(USHORT));
    if (parent)
        memcpy(joined, m_parentId, parent);
    if (relative)
        memcpy(joined + parent, m_relativeId, relative);
    return reinterpret_cast<LPITEMIDLIST>(joined);
}

// A shell item answers from the indices stored at Init. Others bind the parent again from the
// desktop, since m_pParentFolder is valid only during the read, and need the id that GetItemId
// makes.
bool CFileObject::GetShellIconIndices(int* systemIcon, int* overlay)
{
    if (m_isShellItem && m_systemIcon != -1) {
        if (systemIcon)
            *systemIcon = m_systemIcon;
        if (overlay)
            *overlay = m_overlayIcon;
        return true;
    }
    ComRef<IShellFolder> folder;
    if (FAILED(SHGetDesktopFolder(folder.Out())) || !folder)
        return false;
    if (GetPidlSize(m_parentId) > 0) {
        ComRef<IShellFolder> bound;
        if (FAILED(folder->BindToObject(m_parentId, nullptr, IID_IShellFolder, bound.OutVoid())) || !bound)
            return false;
        folder = std::move(bound);
    }
    if (!m_relativeId)
        return false;
    int icon = -1;
    int badge = -1;
    FetchShellIcons(folder.Get(), systemIcon ? &icon : nullptr, overlay ? &badge : nullptr);
    // From here the outputs are written even when the result is false, with -1 for what was not
    // found; the earlier failures leave them untouched.
    if (systemIcon)
        *systemIcon = icon;
    if (overlay)
        *overlay = badge;
    return icon != -1 || badge != -1;
}
