/*
 * Fills two report lists from data that the caller owns, paths to delete and mirror items to copy,
 * and gives the user's choices back through check box members. The caller sets both list pointers
 * and both folder strings before the dialog runs, and the lists have to outlive it. OnInitDialog
 * settles the recycle choice, lets the data exchange attach the controls, builds one image list
 * for both views and then fills them. The delete view asks the disk about each path, while the
 * update view shows the values stored in its items.
 */
#include "DlgCompFolder.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "ThemeTests.h"
#include "VersionTests.h"

#include <algorithm>
#include <commctrl.h>

namespace {

constexpr COLORREF kCompFolderMaskColor = 0x808000;

CString CompFolderTimeText(const FILETIME& utc)
{
    // Both structures start zeroed, so a failed conversion still prints a defined text instead of
    // stray memory. FileTimeToLocalFileTime applies the daylight saving setting in force now, not
    // the one at the file's date.
    FILETIME local{};
    SYSTEMTIME time{};
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &time);
    CString text;
    text.Format(L"%04d/%02d/%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                time.wSecond);
    return text;
}

CString CompFolderSizeText(ULONGLONG size)
{
    wchar_t buffer[kGroupedNumberChars] = {};
    return FormatCountWithUnit(size, buffer, FALSE);
}

// The path below the folder: what follows it and its separator.
CString CompFolderRelative(const CString& path, const CString& folder)
{
    CString base = folder;
    // The separator has to be there before the comparison. With folder D:\Bak, the path
    // D:\Bak\a\b.txt gives a\b.txt, but D:\Bakery\c.txt does not match and comes back whole.
    AddTrailingBackslash(base);
    return path.Left(base.GetLength()).CompareNoCase(base) == 0 ? path.Mid(base.GetLength()) : path;
}

}  // namespace

BOOL IsLocalFixedDrive(LPCWSTR path)
{
    if (!path || !*path || (path[0] == L'\\' && path[1] == L'\\'))
        return FALSE;
    CString root;
    GetRootPath(root, path);
    if (root.IsEmpty())
        return FALSE;
    const UINT type = ::GetDriveTypeW(root);
    return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

int CDlgCompFolder::ImageOf(DWORD sourceAttributes, DWORD targetAttributes)
{
    // Adds a "missing in the target" bit (1) and a "not a folder" bit (2), which yields the values
    // of Image: a file without a target gives 1 + 2 = 3, kNewFile. The enum order and the order of
    // the cells in the image strip have to stay in step with this sum.
    return (targetAttributes == INVALID_FILE_ATTRIBUTES ? 1 : 0) +
           ((sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 2);
}

CDlgCompFolder::CDlgCompFolder(CWnd* parent) : CDialog(IDD_COMPARE_FOLDER, parent) {}

CDlgCompFolder::~CDlgCompFolder()
{
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

void CDlgCompFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FO_COMPARE_UPDATE_LIST, m_updateView);
    DDX_Control(dx, IDC_FO_COMPARE_DELETE_LIST, m_deleteView);
    DDX_Text(dx, IDC_FO_COMPARE_SOURCE, m_strSourceFolder);
    DDX_Text(dx, IDC_FO_COMPARE_TARGET, m_strTargetFolder);
    DDX_Check(dx, IDC_FO_COMPARE_DELETE, m_bExecuteDelete);
    DDX_Check(dx, IDC_FO_COMPARE_UPDATE, m_bExecuteUpdate);
    DDX_Check(dx, IDC_FO_COMPARE_RECYCLE, m_bDeleteToRecycle);
}

BOOL CDlgCompFolder::OnInitDialog()
{
    // Settled before the base call, because that call runs DoDataExchange: a member cleared here
    // makes the recycle box come up unchecked.
    m_bRecycleOffered = IsLocalFixedDrive(m_strTargetFolder);
    if (!m_bRecycleOffered)
        m_bDeleteToRecycle = FALSE;
    // This call also attaches the two list views to their controls, so the code that uses the
    // views has to come after it.
    CDialog::OnInitDialog();
    if (!m_bRecycleOffered)
        GetDlgItem(IDC_FO_COMPARE_RECYCLE)->EnableWindow(FALSE);

    // The 32-bit strip carries its own alpha channel, so it is loaded as a DIB section, which
    // keeps its pixel format, and is added without a mask. In the other case the mask colour marks
    // the transparent pixels.
    const bool deep = IsWindowsXPOrLater() && GetShellIconBpp() >= 32;
    HINSTANCE module = AfxGetResourceHandle();
    HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(deep ? IDB_MIRROR_ITEMS32 : IDB_MIRROR_ITEMS),
                                                      IMAGE_BITMAP, 0, 0, deep ? LR_CREATEDIBSECTION : 0));
    m_hImages = ImageList_Create(16, 16, deep ? ILC_COLOR32 : (ILC_COLOR24 | ILC_MASK), 4, 0);
    // The image list copies the pixels, so the bitmap can be deleted at once. If the strip did not
    // load, the lists still work but their rows have no images.
    if (strip) {
        if (deep)
            ImageList_Add(m_hImages, strip, nullptr);
        else
            ImageList_AddMasked(m_hImages, strip, kCompFolderMaskColor);
        ::DeleteObject(strip);
    }
    for (CListCtrl* view : {&m_updateView, &m_deleteView}) {
        ListView_SetImageList(view->m_hWnd, m_hImages, LVSIL_SMALL);
        view->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        if (IsWindowsVistaOrLater())
            SetExplorerTheme(view->m_hWnd);
    }
    // Column widths are multiples of the width of "W" in the list's font: a unit of 7 pixels makes
    // the name column 26 * 7 = 182 wide. The lower bound of 1 covers a measurement that returns 0.
    const int unit = std::max(1, ListView_GetStringWidth(m_updateView.m_hWnd, L"W"));
    FillDeleteView(unit);
    FillUpdateView(unit);
    ::MessageBeep(MB_ICONASTERISK);
    return TRUE;
}

void CDlgCompFolder::FillDeleteView(int unit)
{
    m_deleteView.InsertColumn(0, L"名前", LVCFMT_LEFT, 26 * unit);
    m_deleteView.InsertColumn(1, L"サイズ", LVCFMT_RIGHT, 7 * unit);
    m_deleteView.InsertColumn(2, L"更新日時", LVCFMT_LEFT, 14 * unit);
    if (m_pDeleteList)
        for (INT_PTR i = 0; i < m_pDeleteList->GetSize(); ++i) {
            const CString& path = m_pDeleteList->GetAt(i);
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (!FsGetFileAttributesEx(path, &data))
                continue;  // gone since the comparison: no line, the list keeps it
            const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // The row that InsertItem returns is used for the other columns, since a sorted list
            // may place the item elsewhere than asked. Entries here exist in the target, so the
            // two "new" images do not occur.
            const int row = m_deleteView.InsertItem(m_deleteView.GetItemCount(),
                                                    CompFolderRelative(path, m_strTargetFolder),
                                                    folder ? kFolder : kFile);
            if (!folder)
                m_deleteView.SetItemText(
                    row, 1, CompFolderSizeText((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow));
            m_deleteView.SetItemText(row, 2, CompFolderTimeText(data.ftLastWriteTime));
        }
    // The test is on the list, not on the rows shown: when every entry has vanished since the
    // comparison, the view is empty but the delete choice stays available.
    if (!m_pDeleteList || m_pDeleteList->GetSize() == 0) {
        // The data exchange has already run, so the box and the member are both reset; with only
        // the member cleared, OK would read the old check mark back from the box.
        CheckDlgButton(IDC_FO_COMPARE_RECYCLE, BST_UNCHECKED);
        m_bDeleteToRecycle = FALSE;
        GetDlgItem(IDC_FO_COMPARE_RECYCLE)->EnableWindow(FALSE);
        GetDlgItem(IDC_FO_COMPARE_DELETE)->EnableWindow(FALSE);
        m_bRecycleOffered = FALSE;
    }
}

void CDlgCompFolder::FillUpdateView(int unit)
{
    m_updateView.InsertColumn(0, L"名前", LVCFMT_LEFT, 26 * unit);
    m_updateView.InsertColumn(1, L"サイズ", LVCFMT_RIGHT, 7 * unit);
    m_updateView.InsertColumn(2, L"更新日時", LVCFMT_LEFT, 14 * unit);
    m_updateView.InsertColumn(3, L"元のサイズ", LVCFMT_RIGHT, 7 * unit);
    m_updateView.InsertColumn(4, L"元の更新日時", LVCFMT_LEFT, 14 * unit);
    if (!m_pUpdateList)
        return;
    for (const tagMirrorItem& item : *m_pUpdateList) {
        const bool folder = (item.sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const int row = m_updateView.InsertItem(m_updateView.GetItemCount(), item.relativePath,
                                                ImageOf(item.sourceAttributes, item.targetAttributes));
        if (!folder)
            m_updateView.SetItemText(row, 1, CompFolderSizeText(item.sourceSize));
        m_updateView.SetItemText(row, 2, CompFolderTimeText(item.sourceLastWriteTime));
        // INVALID_FILE_ATTRIBUTES marks an item that the target does not have yet; its two target
        // columns stay blank.
        if (item.targetAttributes != INVALID_FILE_ATTRIBUTES) {
            if (!folder)
                m_updateView.SetItemText(row, 3, CompFolderSizeText(item.targetSize));
            m_updateView.SetItemText(row, 4, CompFolderTimeText(item.targetLastWriteTime));
        }
    }
}
