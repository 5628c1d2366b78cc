/*
 * Searches a folder, and its subfolders if asked, for names matching a mask and lists what it
 * finds. The search runs on the window's own thread inside OnStart: SearchFolder calls itself for
 * subfolders and pumps messages between entries, and m_bStop ends it at whatever depth it is. A
 * listed row owns a heap record, which sorting and OnOK read and OnDeleteRow frees. A finished
 * search writes its paths to a list file, and s_nRememberedRow tells the next dialog whether to
 * load them again. The sort state is static because the list's sort callback reads it.
 */
#include "DlgFindFile.h"

#include "DataFilePaths.h"
#include "DlgCopyObject.h"
#include "FindMirrorResource.h"
#include "FolderBrowser.h"
#include "FolderCreation.h"
#include "FolderDeletion.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "KeltoTreeWnd.h"
#include "PathForms.h"
#include "PathNames.h"
#include "ShellMenu.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "VersionTests.h"
#include "VolumeInfo.h"

#include <shlwapi.h>

#include <algorithm>

// -1 means there is no earlier result to show; any other value makes OnInitDialog load the list
// file again and scroll to that row.
int CDlgFindFile::s_nRememberedRow = -1;
int CDlgFindFile::s_nSortColumn = -1;
// 0 is the order of finding, 1 ascending, 2 descending.
int CDlgFindFile::s_nSortState = 0;

namespace {

constexpr wchar_t kFindFoundFile[] = L".FND";
constexpr wchar_t kFindNameHistory[] = L".WLD";
constexpr wchar_t kFindFolderHistory[] = L".HIP";
constexpr UINT kFindAppIcon = 128;

// Gives the default when there is no application object to ask.
int FindFileSetting(LPCWSTR section, LPCWSTR entry, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, value)) : value;
}

// Tells whether the loaded common controls are version 6 or later, which the sort arrows and the
// selected column depend on. It is asked once and kept; a missing library or version function
// counts as older.
bool FindFileComctl6()
{
    static const bool six = [] {
        HMODULE module = ::GetModuleHandleW(L"comctl32.dll");
        auto get = module ? reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(module, "DllGetVersion")) : nullptr;
        DLLVERSIONINFO info{sizeof info};
        return get && SUCCEEDED(get(&info)) && info.dwMajorVersion >= 6;
    }();
    return six;
}

// These two entries stand for the folder itself and its parent; searching them would never end.
bool FindFileIsDots(LPCWSTR name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// Adds a separator only where none is there: "C:\" and "a.txt" give "C:\a.txt", and "C:\Work"
// gives "C:\Work\a.txt".
CString FindFileJoin(const CString& folder, LPCWSTR name)
{
    CString path = folder;
    if (path.IsEmpty() || (path.Right(1) != L"\\" && path.Right(1) != L"/"))
        path += L'\\';
    return path + name;
}

// File times are kept in UTC and shown in local time. A time that can't be converted gives an
// empty text, and the caller then leaves the column blank.
CString FindFileTimeText(const FILETIME& utc)
{
    FILETIME local{};
    SYSTEMTIME time{};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &time))
        return CString();
    CString text;
    text.Format(L"%04d/%02d/%02d %02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
    return text;
}

int CALLBACK FindFileSortCallback(LPARAM first, LPARAM second, LPARAM column)
{
    // A row has no record until AddResultRow attaches one, and the comparison would read through
    // null.
    if (!first || !second)
        return 0;
    return CDlgFindFile::CompareResults(reinterpret_cast<const tagFindResult*>(first), static_cast<int>(column),
                                        reinterpret_cast<const tagFindResult*>(second));
}

// The controls that follow the window's right edge, its bottom edge or both.
constexpr int kFindFileGrowX[] = {IDC_FM_FIND_NAME, IDC_FM_FIND_LOCATION, IDC_FM_CURRENT_PATH};
constexpr int kFindFileMoveX[] = {IDC_FM_ANIMATE, IDC_FM_FIND_JUMP, IDC_FM_FIND_CURRENT, IDC_FM_FIND_SYSTEM,
                                  IDC_FM_FIND_BROWSE};
// The buttons in their column at the right edge, the lowest first: moved bottom up when the
// window grows, so none passes over another.
constexpr int kFindFileButtons[] = {IDCANCEL, IDOK, IDC_FM_FIND_STOP, IDC_FM_FIND_START};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFindFile, CDialog)
    ON_BN_CLICKED(IDC_FM_FIND_START, &CDlgFindFile::OnStart)
    ON_BN_CLICKED(IDC_FM_FIND_STOP, &CDlgFindFile::OnStop)
    ON_BN_CLICKED(IDC_FM_FIND_JUMP, &CDlgFindFile::OnJump)
    ON_BN_CLICKED(IDC_FM_FIND_CURRENT, &CDlgFindFile::OnCurrentFolder)
    ON_BN_CLICKED(IDC_FM_FIND_SYSTEM, &CDlgFindFile::OnSystemFolder)
    ON_BN_CLICKED(IDC_FM_FIND_BROWSE, &CDlgFindFile::OnBrowse)
    ON_CBN_EDITCHANGE(IDC_FM_FIND_NAME, &CDlgFindFile::OnNameEditChange)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnColumnClick)
    ON_NOTIFY(LVN_DELETEITEM, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnDeleteRow)
    ON_NOTIFY(NM_DBLCLK, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnResultDoubleClick)
    ON_NOTIFY(NM_RCLICK, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnResultRightClick)
    ON_NOTIFY(LVN_BEGINDRAG, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnResultBeginDrag)
    ON_NOTIFY(LVN_KEYDOWN, IDC_FM_FIND_RESULTS, &CDlgFindFile::OnResultKeyDown)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_PAINT()
    ON_WM_INITMENUPOPUP()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDlgFindFile::CDlgFindFile(CWnd* parent) : CDialog(IDD_FIND_FILE, parent)
{
    // The sort state is static and would outlive the previous dialog, while a new list starts in
    // the order of finding.
    s_nSortColumn = -1;
    s_nSortState = 0;
    m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kFindAppIcon));
}

CDlgFindFile::~CDlgFindFile() = default;

void CDlgFindFile::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FM_FIND_RESULTS, m_list);
    DDX_CBString(dx, IDC_FM_FIND_LOCATION, m_strLocation);
    DDX_CBString(dx, IDC_FM_FIND_NAME, m_strMask);
    DDX_Check(dx, IDC_FM_FIND_SUBFOLDERS, m_bRecursive);
    DDX_Check(dx, IDC_FM_FIND_FOLDERS, m_bIncludeFolders);
}

BOOL CDlgFindFile::OnInitDialog()
{
    CWaitCursor wait;
    CDialog::OnInitDialog();
    if (m_hIcon) {
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
    }
    m_animate.SubclassDlgItem(IDC_FM_ANIMATE, this);
    m_animate.Open(IDR_AVI_FIND_COMPARE);
    SendDlgItemMessage(IDC_FM_FIND_NAME, CB_SETEXTENDEDUI, TRUE);
    SendDlgItemMessage(IDC_FM_FIND_LOCATION, CB_SETEXTENDEDUI, TRUE);
    LoadComboHistory(GetDlgItem(IDC_FM_FIND_LOCATION), kFindFolderHistory);
    LoadComboHistory(GetDlgItem(IDC_FM_FIND_NAME), kFindNameHistory);

    // Column widths are multiples of a wide letter, so they follow the dialog's font. The lower
    // limit of 1 keeps them from becoming zero if the width can't be measured.
    const int w = std::max(1, ListView_GetStringWidth(m_list.m_hWnd, L"W"));
    m_list.InsertColumn(0, L"名前", LVCFMT_LEFT, 16 * w);
    m_list.InsertColumn(1, L"フォルダ名", LVCFMT_LEFT, 18 * w);
    m_list.InsertColumn(2, L"サイズ", LVCFMT_RIGHT, 8 * w);
    m_list.InsertColumn(3, L"更新日", LVCFMT_LEFT, 12 * w);
    m_list.SetExtendedStyle(LVS_EX_LABELTIP | (FindFileComctl6() ? LVS_EX_DOUBLEBUFFER : 0));
    if (IsWindowsVistaOrLater())
        SetExplorerTheme(m_list.m_hWnd);
    // The image list takes the colour depth of the shell's icons; an unlisted depth falls back to
    // 4 bits.
    UINT depth = ILC_COLOR4;
    switch (GetShellIconBpp()) {
    case 8: depth = ILC_COLOR8; break;
    case 16: depth = ILC_COLOR16; break;
    case 24: depth = ILC_COLOR24; break;
    case 32: depth = ILC_COLOR32; break;
    default: break;
    }
    m_images.Create(16, 16, ILC_MASK | depth, 10, 10);
    m_list.SetImageList(&m_images, LVSIL_SMALL);

    // Loading needs the columns and the image list made above, as AddResultRow fills both. OK
    // becomes available only if some entry still exists.
    if (s_nRememberedRow != -1) {
        LoadLastResults();
        if (m_nCount > 0)
            GetDlgItem(IDOK)->EnableWindow(TRUE);
    }
    m_comboName.AttachCombo(IDC_FM_FIND_NAME, this, CFileNameEdit::kMask);
    m_comboLocation.AttachCombo(IDC_FM_FIND_LOCATION, this, CFileNameEdit::kPath);
    if (FindFileSetting(L"Parameter", L"AutoComplete", 1)) {
        // Completion works on an edit control, so it is attached to the one inside the combo box.
        COMBOBOXINFO info{sizeof info};
        if (::GetComboBoxInfo(m_comboLocation.m_hWnd, &info) && info.hwndItem)
            ::SHAutoComplete(info.hwndItem, SHACF_FILESYSTEM | SHACF_USETAB | SHACF_FILESYS_ONLY | SHACF_FILESYS_DIRS |
                                                (GetIEMajorVersion() >= 7 ? SHACF_AUTOAPPEND_FORCE_ON : 0));
    }
    // The two buttons work only if the program has supplied their choosers.
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    GetDlgItem(IDC_FM_FIND_JUMP)->EnableWindow(static_cast<bool>(choosers.jumpList));
    GetDlgItem(IDC_FM_FIND_SYSTEM)->EnableWindow(static_cast<bool>(choosers.systemFolder));
    if (LoadUxTheme(&m_theme)) {
        using OpenTheme = HTHEME(WINAPI*)(HWND, LPCWSTR);
        if (auto open = reinterpret_cast<OpenTheme>(::GetProcAddress(m_theme.module, "OpenThemeData")))
            m_theme.theme = open(m_hWnd, L"STATUS");
    }
    // The opening size becomes the smallest one allowed and the base from which OnSize measures
    // growth. Until it is set, a width of 0 tells OnSize and OnGetMinMaxInfo that there is no
    // layout yet.
    CRect window;
    GetWindowRect(&window);
    m_minSize = {window.Width(), window.Height()};
    m_lastSize = m_minSize;
    return TRUE;
}

// Gives the image for entries whose own icon can't be had. It creates an empty temporary file,
// asks the shell for that file's icon and deletes the file again. The answer is kept in
// m_nGenericIcon; -1 means none was found, and the next call tries again.
int CDlgFindFile::GetGenericFileIcon()
{
    if (m_nGenericIcon != -1)
        return m_nGenericIcon;
    wchar_t temp[MAX_PATH] = {};
    if (!::GetTempPathW(MAX_PATH, temp) || !temp[0])
        return -1;
    CString folder = temp;
    AddTrailingBackslash(folder);
    CString path;
    // Tries numbered names until one is free, the first being "~KZQ)00(", and gives up after a
    // thousand or so.
    for (int n = 0;; ++n) {
        CString name;
        name.Format(L"~KZQ)%02d(", n);
        path = folder + name;
        if (FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
            break;
        if (n > 999)
            return -1;
    }
    // CREATE_NEW fails if the name has been taken since the test, so the deletion below can only
    // hit the file made here.
    HANDLE file = FsCreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    ::CloseHandle(file);
    SHFILEINFOW info{};
    if (FsGetFileInfo(path, 0, &info, sizeof info,
                      SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE | SHGFI_SYSICONINDEX)) {
        const int index = info.iIcon;
        if (index >= 0 && static_cast<size_t>(index) >= m_iconMap.size())
            m_iconMap.resize(static_cast<size_t>(index) + 1, -1);
        if (index >= 0 && m_iconMap[static_cast<size_t>(index)] == -1)
            m_iconMap[static_cast<size_t>(index)] = m_images.Add(info.hIcon);
        m_nGenericIcon = index >= 0 ? m_iconMap[static_cast<size_t>(index)] : m_images.Add(info.hIcon);
        if (info.hIcon)
            ::DestroyIcon(info.hIcon);
    }
    FsDeleteFile(path);
    return m_nGenericIcon;
}

// Returns the position of the entry's icon in m_images. m_iconMap translates the shell's icon
// index into that position, so files of one type share a single image. If the shell's index 5
// comes first, the map grows to 6 entries and entry 5 becomes 0, the first image; the next file
// with index 5 finds the 0 and adds nothing. The map holds -1 for icons not yet added.
int CDlgFindFile::IconIndexFor(LPCWSTR path, DWORD attributes)
{
    SHFILEINFOW info{};
    if (!FsGetFileInfo(path, attributes, &info, sizeof info,
                       SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE | SHGFI_SYSICONINDEX))
        return GetGenericFileIcon();
    int image = -1;
    if (info.iIcon >= 0) {
        const size_t index = static_cast<size_t>(info.iIcon);
        if (index >= m_iconMap.size())
            m_iconMap.resize(index + 1, -1);
        if (m_iconMap[index] == -1 && info.hIcon)
            m_iconMap[index] = m_images.Add(info.hIcon);
        image = m_iconMap[index];
    }
    // The image list keeps its own copy, so the shell's icon must be freed here, or a long search
    // would use up the icon handles.
    if (info.hIcon)
        ::DestroyIcon(info.hIcon);
    return image;
}

// Appends one entry with its texts and its record. FALSE means the list refused the row; nothing
// has been allocated by then, and both callers stop adding.
BOOL CDlgFindFile::AddResultRow(const CString& folder, const WIN32_FIND_DATAW& found)
{
    const CString path = FindFileJoin(folder, found.cFileName);
    const int image = IconIndexFor(path, found.dwFileAttributes);
    const int row = m_list.InsertItem(m_list.GetItemCount(), found.cFileName, image);
    if (row < 0)
        return FALSE;
    m_list.SetItemText(row, 1, folder);
    // The record keeps the raw values, because the texts in the columns don't sort by size or
    // time. The row number is stored as well: it is the order of finding, to which sorting can
    // return.
    auto* record = new tagFindResult;
    record->position = row;
    record->name = found.cFileName;
    record->folder = folder;
    record->lastWrite = found.ftLastWriteTime;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders count as 0, which puts them together when sorted by size.
    record->size = isFolder ? 0
                            : static_cast<LONGLONG>((static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) |
                                                    found.nFileSizeLow);
    if (isFolder) {
        m_list.SetItemText(row, 2, L"フォルダ");
    } else {
        wchar_t size[kGroupedNumberChars] = {};
        m_list.SetItemText(row, 2, FormatCountWithUnit(static_cast<ULONGLONG>(record->size), size, FALSE));
    }
    const CString time = FindFileTimeText(found.ftLastWriteTime);
    if (!time.IsEmpty())
        m_list.SetItemText(row, 3, time);
    // From here the row owns the record, and OnDeleteRow frees it when the row goes.
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
    m_list.EnsureVisible(row, FALSE);
    ++m_nCount;
    return TRUE;
}

// Keeps the window alive during a search, so that the Stop button works and the list is painted.
// Esc stops the search; other ordinary key presses are dropped, so typing can't operate the dialog
// meanwhile.
void CDlgFindFile::PumpSearchMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message has been taken from the queue, so it is posted again for the program's
        // main loop, and the search is stopped to let the stack unwind to it.
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            m_bStop = TRUE;
            return;
        }
        if (message.message == WM_KEYDOWN) {
            if (message.wParam == VK_ESCAPE) {
                m_bStop = TRUE;
                return;
            }
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Lists the matches of one folder and goes down into a subfolder as soon as it meets it, before
// the rest of the folder. The result is always 1: matches go to the list, and an early end shows
// in m_bStop, which the levels share.
int CDlgFindFile::SearchFolder(LPCWSTR folder, LPCWSTR mask)
{
    // No fixed buffer: deep folders are searched through the long form of their paths.
    CString pattern = FindFileJoin(folder, L"*.*");
    // The length without the final "*.*": "C:\Work\*.*" has 11 characters, so the first 8 give
    // "C:\Work\", to which a subfolder's name is appended.
    const int nameAt = pattern.GetLength() - 3;
    // The live check box counts while there is a window; without one the member decides.
    const BOOL includeFolders = m_hWnd ? IsDlgButtonChecked(IDC_FM_FIND_FOLDERS) == BST_CHECKED : m_bIncludeFolders;
    WIN32_FIND_DATAW found{};
    HANDLE search = FsFindFirstFile(pattern, &found);
    // A folder that can't be read is passed over and the search goes on with the next one.
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    SetDlgItemText(IDC_FM_CURRENT_PATH, folder);
    do {
        if (m_bStop)
            break;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The system is asked for everything and the mask is applied here, since otherwise
        // subfolders whose names don't match would never be seen. The mask decides only what is
        // listed, not which folders are searched.
        const bool listed = !(isFolder && (!includeFolders || FindFileIsDots(found.cFileName))) &&
                            ::PathMatchSpecW(found.cFileName, mask);
        if (listed && !AddResultRow(folder, found)) {
            m_bStop = TRUE;
            break;
        }
        // A junction or folder link is listed like a folder but never searched: it may lead
        // back to a folder above.
        if (isFolder && !FindFileIsDots(found.cFileName) && m_bRecursive &&
            !IsLinkRecord(found.dwFileAttributes, found.dwReserved0)) {
            CString sub = pattern.Left(nameAt) + found.cFileName;
            SearchFolder(sub, mask);
        }
        // Also done for entries that don't match, or Stop would not answer in a large folder
        // without matches.
        PumpSearchMessages();
    } while (!m_bStop && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return 1;
}

// Saves the full paths in the order of the rows, one to a line; LoadLastResults reads them back.
void CDlgFindFile::WriteFoundFile()
{
    std::vector<std::wstring> lines;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const CString path = ResultPath(row);
        if (!path.IsEmpty())
            lines.emplace_back(static_cast<LPCWSTR>(path));
    }
    WriteListFileLines(GetDataFilePath(kFindFoundFile), lines);
}

// Splits a saved path at its last separator: "C:\Work\a.txt" gives "C:\Work" and "a.txt". It
// returns FALSE for a line with no separator, with its only one at the start, or ending in one,
// since a folder or a name would be missing.
BOOL CDlgFindFile::SplitFoundLine(const CString& line, CString& folder, CString& name)
{
    // A pattern would list some other entry than the one written.
    if (line.IsEmpty() || line.FindOneOf(L"*?\r\n") >= 0)
        return FALSE;
    const int cut = std::max(line.ReverseFind(L'\\'), line.ReverseFind(L'/'));
    if (cut <= 0 || cut == line.GetLength() - 1)
        return FALSE;
    name = line.Mid(cut + 1);
    // For "C:\Work\\a.txt" the end moves back from 8 to 7, giving "C:\Work". For "C:\\a.txt" the
    // colon before the pair stops it, and "C:\" remains.
    int end = cut;
    // A doubled separator counts once; a root keeps its own.
    if (end > 0 && (line[end - 1] == L'\\' || line[end - 1] == L'/') && end > 1 && line[end - 2] != L':')
        --end;
    folder = line.Left(end);
    // "C:" alone would mean the current folder of that drive, so the root's separator is put back.
    if (folder.GetLength() == 2 && folder[1] == L':')
        folder += L'\\';
    return !folder.IsEmpty();
}

// Rebuilds the list from the saved paths. Size, time and attributes are read from disk again, and
// entries that no longer exist are left out, so there may be fewer rows than lines.
void CDlgFindFile::LoadLastResults()
{
    std::vector<std::wstring> lines;
    if (!ReadListFileLines(GetDataFilePath(kFindFoundFile), lines))
        return;
    for (const std::wstring& text : lines) {
        CString folder, name;
        if (!SplitFoundLine(text.c_str(), folder, name))
            continue;
        WIN32_FIND_DATAW found{};
        HANDLE entry = FsFindFirstFile(text.c_str(), &found);
        if (entry == INVALID_HANDLE_VALUE)
            continue;
        ::FindClose(entry);
        // A search also matches an entry's short name and then reports the long one; such a line
        // is dropped because it names the entry differently.
        if (name.CompareNoCase(found.cFileName) != 0)
            continue;
        if (!AddResultRow(folder, found))
            break;
    }
    // The remembered row may lie beyond the end of a list that has become shorter.
    if (s_nRememberedRow >= 0 && s_nRememberedRow < m_list.GetItemCount())
        m_list.EnsureVisible(s_nRememberedRow, FALSE);
}

// Runs a whole search before it returns: it prepares the location and history, locks the controls,
// searches, and sets the controls according to the result. The window can be destroyed while
// messages are pumped inside.
void CDlgFindFile::OnStart()
{
    UpdateData(TRUE);
    // Without a location only a folder picker opens, and the user starts again afterwards. The
    // window test keeps a second tree from opening beside the first.
    if (m_strLocation.IsEmpty()) {
        if (FindFileSetting(L"Parameter", L"RefTreeType", 0)) {
            OnBrowse();
        } else if (!m_hTreeWnd || !::IsWindow(m_hTreeWnd)) {
            wchar_t current[MAX_PATH] = {};
            ::GetCurrentDirectoryW(MAX_PATH, current);
            m_hTreeWnd = CKeltoTreeWnd::OpenTreePicker(this, current, this, &CDlgFindFile::OnFolderChosen, 0);
        }
        return;
    }
    wchar_t normal[kFullPathChars] = {};
    NormalizeUserPath(m_strLocation, normal, kFullPathChars);
    // The tidied path replaces the typed one only if there is one; otherwise the text is searched
    // as typed.
    if (normal[0] && m_strLocation != normal) {
        m_strLocation = normal;
        SetDlgItemText(IDC_FM_FIND_LOCATION, m_strLocation);
    }
    // The mask moves to the top of the history, its older copy being removed first so that it
    // appears once. Masks that match everything aren't worth keeping. The edit text is set again,
    // because deleting the chosen item can clear it.
    if (!m_strMask.IsEmpty() && m_strMask != L"*.*" && m_strMask != L"*") {
        const int old = m_comboName.FindStringExact(-1, m_strMask);
        if (old >= 0)
            m_comboName.DeleteString(static_cast<UINT>(old));
        m_comboName.InsertString(0, m_strMask);
        m_bNameHistoryChanged = TRUE;
        m_comboName.SetWindowText(m_strMask);
    }
    SetDlgItemText(IDC_FM_FIND_STATUS, L"");
    // Messages are still handled during the search, so an enabled Start button could begin a
    // second search inside the first. The Stop button's enabled state also tells OnCancel that a
    // search is running.
    for (int id : {IDC_FM_FIND_START, IDOK, IDCANCEL, IDC_FM_FIND_NAME, IDC_FM_FIND_LOCATION})
        GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(IDC_FM_FIND_STOP)->EnableWindow(TRUE);
    m_nDefaultBeforeSearch = LOWORD(SendMessage(DM_GETDEFID));
    SendMessage(DM_SETDEFID, IDC_FM_FIND_STOP);
    m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));

    m_bStop = FALSE;
    m_nCount = 0;
    // The records of the old rows are freed by OnDeleteRow as their rows go.
    m_list.DeleteAllItems();
    s_nSortColumn = -1;
    s_nSortState = 0;
    if (FindFileComctl6()) {
        m_list.SendMessage(LVM_SETSELECTEDCOLUMN, static_cast<WPARAM>(-1));
        ShowSortMarks(-1);
    }
    MSG message;
    // Lets the cleared list and the changed buttons be painted before the disk work starts. A quit
    // message is posted again, and the search's own pump then meets it and stops.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The handle is copied because m_hWnd no longer names the window if it is destroyed during the
    // search. In that case the controls below must not be touched.
    const HWND self = m_hWnd;
    SearchFolder(m_strLocation, m_strMask);
    if (!::IsWindow(self))
        return;

    m_animate.Stop();
    m_animate.Seek(0);
    if (m_list.GetItemCount() > 0)
        m_list.EnsureVisible(0, FALSE);
    SetDlgItemText(IDC_FM_CURRENT_PATH, L"");
    // OK is left out here, as it becomes available only when there is a row to choose.
    for (int id : {IDC_FM_FIND_START, IDCANCEL, IDC_FM_FIND_NAME, IDC_FM_FIND_LOCATION})
        GetDlgItem(id)->EnableWindow(TRUE);
    GetDlgItem(IDC_FM_FIND_STOP)->EnableWindow(FALSE);
    if (m_list.GetItemCount() > 0) {
        m_list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        m_list.SetFocus();
        GetDlgItem(IDOK)->EnableWindow(TRUE);
        SendMessage(DM_SETDEFID, IDOK);
        m_bResultsShown = TRUE;
        ShowFoundCount();
        WriteFoundFile();
        // Any value but -1 makes the next dialog load the list just written; a search without
        // matches sets -1, so an older list isn't brought back.
        s_nRememberedRow = 0;
    } else {
        GetDlgItem(IDC_FM_FIND_NAME)->SetFocus();
        SendMessage(DM_SETDEFID, m_nDefaultBeforeSearch ? m_nDefaultBeforeSearch : IDC_FM_FIND_START);
        s_nRememberedRow = -1;
    }
    m_bStop = FALSE;
}

void CDlgFindFile::OnStop() { m_bStop = TRUE; }

void CDlgFindFile::OnNameEditChange()
{
    // After a search Enter means OK. Once the mask is edited it should start a new search instead.
    if (LOWORD(SendMessage(DM_GETDEFID)) == IDOK)
        SendMessage(DM_SETDEFID, IDC_FM_FIND_START);
}

// Orders two records by the clicked column, with the name deciding between equals; the name column
// has no case of its own and goes straight there. Descending order negates the final result, ties
// included: two files of 500 bytes, "a" and "b", come as a, b ascending and b, a descending. State
// 0 ignores the column and restores the order of finding.
int CDlgFindFile::CompareResults(const tagFindResult* first, int column, const tagFindResult* second)
{
    if (s_nSortState == 0)
        return first->position > second->position ? 1 : -1;
    int result = 0;
    switch (column) {
    case 1:
        result = ::lstrcmpiW(first->folder, second->folder);
        break;
    case 2:
        result = first->size > second->size ? 1 : (first->size < second->size ? -1 : 0);
        break;
    case 3:
        result = ::CompareFileTime(&first->lastWrite, &second->lastWrite);
        break;
    default:
        break;
    }
    if (result == 0)
        result = ::lstrcmpiW(first->name, second->name);
    return s_nSortState == 2 ? -result : result;
}

// Puts an arrow on the given column and clears the others. With -1, or in state 0, no column keeps
// one.
void CDlgFindFile::ShowSortMarks(int column)
{
    HWND header = ListView_GetHeader(m_list.m_hWnd);
    if (!header)
        return;
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, i, &item);
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == column && s_nSortState == 1)
            item.fmt |= HDF_SORTUP;
        else if (i == column && s_nSortState == 2)
            item.fmt |= HDF_SORTDOWN;
        Header_SetItem(header, i, &item);
    }
}

// Repeated clicks on one column go ascending, descending, order of finding, and round again;
// another column begins ascending. The state must be set before the sort, because CompareResults
// reads it.
void CDlgFindFile::OnColumnClick(NMHDR* header, LRESULT* result)
{
    const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
    if (column == s_nSortColumn)
        s_nSortState = s_nSortState == 1 ? 2 : (s_nSortState == 2 ? 0 : 1);
    else
        s_nSortState = 1;
    m_list.SortItems(FindFileSortCallback, static_cast<DWORD_PTR>(column));
    s_nSortColumn = column;
    if (FindFileComctl6()) {
        m_list.SendMessage(LVM_SETSELECTEDCOLUMN, s_nSortState != 0 ? static_cast<WPARAM>(column) : static_cast<WPARAM>(-1));
        ShowSortMarks(column);
    }
    *result = 0;
}

void CDlgFindFile::OnDeleteRow(NMHDR* header, LRESULT* result)
{
    delete reinterpret_cast<tagFindResult*>(reinterpret_cast<NMLISTVIEW*>(header)->lParam);
    *result = 0;
}

// Hands the focused row to the opener as a name and a folder. With no such row, or one without a
// record, the dialog stays open.
void CDlgFindFile::OnOK()
{
    UpdateData(TRUE);
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const auto* record = focused >= 0 ? reinterpret_cast<const tagFindResult*>(m_list.GetItemData(focused)) : nullptr;
    if (!record)
        return;
    m_strChosenName = record->name;
    m_strChosenFolder = record->folder;
    // OnStart sets this flag when it puts a mask in the history, so an untouched history isn't
    // written.
    if (m_bNameHistoryChanged) {
        s_nRememberedRow = focused;
        if (m_strMask != L"*.*")
            SaveComboHistory(&m_comboName, kFindNameHistory);
    }
    EndDialog(IDOK);
}

void CDlgFindFile::OnCancel()
{
    // Closing the window while the search runs only stops it: the search is still on
    // the stack of this dialog.
    if (GetDlgItem(IDC_FM_FIND_STOP)->IsWindowEnabled()) {
        m_bStop = TRUE;
        return;
    }
    if (m_bNameHistoryChanged) {
        UpdateData(TRUE);
        const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
        // Falls back to 0 rather than -1, which would tell the next dialog that there is nothing
        // to load.
        s_nRememberedRow = focused >= 0 ? focused : 0;
        if (m_strMask != L"*.*")
            SaveComboHistory(&m_comboName, kFindNameHistory);
    }
    EndDialog(IDCANCEL);
}

// Receives the folder from the tree and the jump list. The dialog's window may be gone by then, so
// it is tested first. Clearing the tree's handle lets OnStart open another one later.
void CDlgFindFile::OnFolderChosen(CWnd* owner, LPCWSTR folder)
{
    auto* dialog = static_cast<CDlgFindFile*>(owner);
    if (!dialog || !dialog->m_hWnd)
        return;
    dialog->SetDlgItemText(IDC_FM_FIND_LOCATION, folder);
    dialog->m_hTreeWnd = nullptr;
}

void CDlgFindFile::OnCurrentFolder()
{
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    m_strLocation = current;
    SetDlgItemText(IDC_FM_FIND_LOCATION, current);
}

void CDlgFindFile::OnJump()
{
    // Brings the typed location into the member, which the chooser gets as its starting point.
    UpdateData(TRUE);
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    if (choosers.jumpList)
        choosers.jumpList(this, m_strLocation, &CDlgFindFile::OnFolderChosen);
}

void CDlgFindFile::OnSystemFolder()
{
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    CString folder;
    if (choosers.systemFolder && choosers.systemFolder(this, folder))
        SetDlgItemText(IDC_FM_FIND_LOCATION, folder);
}

// Browses from the typed folder, or from the current one if nothing is typed. A typed folder that
// can't be reached is first offered for creation; if that doesn't succeed, the browser isn't
// opened. The location changes only when a folder is chosen.
void CDlgFindFile::OnBrowse()
{
    CString text;
    GetDlgItemText(IDC_FM_FIND_LOCATION, text);
    CString folder;
    if (text.IsEmpty()) {
        wchar_t current[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, current);
        folder = current;
    } else {
        wchar_t normal[kFullPathChars] = {};
        NormalizeUserPath(text, normal, kFullPathChars);
        folder = normal[0] ? normal : static_cast<LPCWSTR>(text);
        if (IsFolderAccessible(folder, TRUE) != 1 && !CreateFolderWithOptions(this, folder))
            return;
    }
    if (!BrowseForFolder(m_hWnd, folder, L"フォルダを選択してください。"))
        return;
    SetDlgItemText(IDC_FM_FIND_LOCATION, folder);
    // 0 to -1 selects the whole text, so typing replaces it.
    SendDlgItemMessage(IDC_FM_FIND_LOCATION, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

// Takes the growth since the last layout, not the new size, so the sizes must be tracked without
// gaps or the controls drift. The list grows both ways, the status line moves down and widens, and
// the rest widen or follow the right edge. A control that doesn't exist is skipped.
void CDlgFindFile::MoveLayout(int dx, int dy)
{
    auto shift = [&](int id, int moveX, int moveY, int growX, int growY) {
        CWnd* item = GetDlgItem(id);
        if (!item)
            return;
        CRect rect;
        item->GetWindowRect(&rect);
        // A child window is placed in its parent's client coordinates, while the rectangle read is
        // in screen coordinates.
        ScreenToClient(&rect);
        item->SetWindowPos(nullptr, rect.left + moveX, rect.top + moveY, rect.Width() + growX, rect.Height() + growY,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    };
    shift(IDC_FM_FIND_RESULTS, 0, 0, dx, dy);
    for (int id : kFindFileButtons)
        shift(id, dx, 0, 0, 0);
    shift(IDC_FM_FIND_STATUS, 0, dy, dx, 0);
    for (int id : kFindFileGrowX)
        shift(id, 0, 0, dx, 0);
    for (int id : kFindFileMoveX)
        shift(id, dx, 0, 0, 0);
}

void CDlgFindFile::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Skips calls made during a layout, before OnInitDialog has measured the window, and when it
    // is minimized, as its rectangle then says nothing about the layout.
    if (m_bInSize || !m_list.m_hWnd || m_minSize.cx == 0 || type == SIZE_MINIMIZED)
        return;
    m_bInSize = TRUE;
    CRect window;
    GetWindowRect(&window);
    // Sizes below the minimum count as the minimum. With a minimum width of 400, going from 400 to
    // 350 gives a growth of 0, and going on to 420 gives 20, so the controls end up where they
    // belong.
    const SIZE now{std::max<LONG>(window.Width(), m_minSize.cx), std::max<LONG>(window.Height(), m_minSize.cy)};
    MoveLayout(now.cx - m_lastSize.cx, now.cy - m_lastSize.cy);
    m_lastSize = now;
    // The grip is painted in the corner, so its old picture has to be erased when the corner
    // moves.
    Invalidate();
    m_bInSize = FALSE;
}

void CDlgFindFile::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The system also asks before the opening size is known; its own limits then stand.
    if (m_minSize.cx > 0) {
        info->ptMinTrackSize.x = m_minSize.cx;
        info->ptMinTrackSize.y = m_minSize.cy;
    }
}

void CDlgFindFile::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    using DrawTheme = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    auto draw = m_theme.theme ? reinterpret_cast<DrawTheme>(::GetProcAddress(m_theme.module, "DrawThemeBackground"))
                              : nullptr;
    // The status bar's gripper part where there is a theme, else the classic grip.
    if (draw) {
        CRect grip(client.right - 20, client.bottom - 20, client.right, client.bottom);
        draw(m_theme.theme, dc.m_hDC, 3, 0, &grip, nullptr);
    } else {
        CRect grip(client.right - 16, client.bottom - 16, client.right, client.bottom);
        ::DrawFrameControl(dc.m_hDC, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}
