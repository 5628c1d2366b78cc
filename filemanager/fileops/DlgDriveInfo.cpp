/*
 * Lists the drives that can receive files and hands back the root of the selected one.
 * OnInitDialog prepares the list's styles, icons and columns, then FillDrives walks the drive
 * letters, drops those that are not offered or do not answer, and adds one row for each that is
 * left. Each row carries its drive number as item data, and OnOK turns that number back into a
 * root. The drive mask and drive types come through virtual methods, so a derived class can supply
 * its own.
 */
#include "DlgDriveInfo.h"

#include "DeviceProbes.h"
#include "FileOpsResource.h"
#include "FreeSpace.h"
#include "NetConnections.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "ThemeTests.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

enum DriveInfoColumn { kDriveInfoName, kDriveInfoFree, kDriveInfoTotal, kDriveInfoFormat };

// The two icons of the shell library the list starts with: a local disk, a network drive.
constexpr UINT kDriveInfoFixedIcon = 9;
constexpr UINT kDriveInfoRemoteIcon = 10;

// Measures in widths of "W" in the list's own font, so the columns follow the font size.
int DriveInfoColumnWidth(CListCtrl& list, int letters)
{
    return ListView_GetStringWidth(list.GetSafeHwnd(), L"W") * letters;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgDriveInfo, CDialog)
END_MESSAGE_MAP()

CDlgDriveInfo::CDlgDriveInfo(CWnd* parent) : CDialog(IDD_DRIVE_INFO, parent) {}

DWORD CDlgDriveInfo::LogicalDrives()
{
    return ::GetLogicalDrives();
}

UINT CDlgDriveInfo::DriveType(LPCWSTR root)
{
    return ::GetDriveTypeW(root);
}

BOOL CDlgDriveInfo::IsDriveOffered(int drive, UINT driveType)
{
    switch (driveType) {
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
        return TRUE;
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        // The order matters: the second question is put to the device only when a medium is ready.
        return IsDriveMediaReady(drive) && HasWritableMedia(drive);
    default:
        return FALSE;
    }
}

BOOL CDlgDriveInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_FO_DRIVE_LIST, this);
    SetExplorerTheme(m_list.GetSafeHwnd());
    DWORD major = 0, minor = 0;
    // Label tips need common controls 5.80 and double buffering needs 6.0. Version 5.81 therefore
    // gets both tip styles but no double buffering.
    if (SUCCEEDED(GetComctl32Version(&major, &minor)) && (major > 5 || (major == 5 && minor >= 80))) {
        DWORD styles = LVS_EX_LABELTIP | LVS_EX_INFOTIP;
        if (major >= 6)
            styles |= LVS_EX_DOUBLEBUFFER;
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | styles);
    }

    // The order of the two icons fixes their numbers: 0 for a local disk and 1 for a network
    // drive. FillDrives relies on both, and icons it adds itself follow from 2 on.
    m_images.Create(16, 16, GetImageListColorFlag() | ILC_MASK, 2, 1);
    for (UINT id : {kDriveInfoFixedIcon, kDriveInfoRemoteIcon}) {
        HICON icon = LoadShellResourceIcon(id, 16, 16);
        // Keep the image numbers when the shell library lacks an icon.
        m_images.Add(icon ? icon : ::LoadIconW(nullptr, IDI_APPLICATION));
    }
    m_list.SetImageList(&m_images, LVSIL_SMALL);

    m_list.InsertColumn(kDriveInfoName, L"名前", LVCFMT_LEFT, DriveInfoColumnWidth(m_list, 17));
    m_list.InsertColumn(kDriveInfoFree, L"空き領域", LVCFMT_RIGHT, DriveInfoColumnWidth(m_list, 8));
    m_list.InsertColumn(kDriveInfoTotal, L"合計サイズ", LVCFMT_RIGHT, DriveInfoColumnWidth(m_list, 8));
    m_list.InsertColumn(kDriveInfoFormat, L"フォーマット", LVCFMT_LEFT, DriveInfoColumnWidth(m_list, 8));
    FillDrives();
    return TRUE;
}

void CDlgDriveInfo::FillDrives()
{
    CWaitCursor wait;
    const DWORD drives = LogicalDrives();
    for (int drive = 0; drive < 26; ++drive) {
        // Bit 0 stands for A:, so a mask of 0xC offers bits 2 and 3, which are C: and D:.
        if (!(drives & (1u << drive)))
            continue;
        wchar_t root[] = L"A:\\";
        root[0] = static_cast<wchar_t>(L'A' + drive);
        const UINT type = DriveType(root);
        if (!IsDriveOffered(drive, type))
            continue;
        wchar_t label[261] = {}, fileSystem[261] = {};
        ULONGLONG total = 0, free = 0;
        // A drive that fails either query gets no row, so each row has a real size and file
        // system.
        if (!::GetVolumeInformationW(root, label, 261, nullptr, nullptr, nullptr, fileSystem, 261) ||
            !GetDiskSpace(root, &total, &free))
            continue;

        CString name;
        int image = 0;
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
            SHFILEINFOW info{};
            if (::SHGetFileInfoW(root, 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON)) {
                name = CString(info.szDisplayName).Left(64);
                if (info.hIcon) {
                    // The image list keeps its own copy of the picture, so the shell's icon is
                    // destroyed at once. Add returns -1 on failure, which the row insertion below
                    // turns into image 0.
                    image = m_images.Add(info.hIcon);
                    ::DestroyIcon(info.hIcon);
                }
            }
        } else if (type == DRIVE_FIXED) {
            // A volume labelled "Data" on D: shows as "Data (D:)"; without a label the generic
            // disk name takes its place.
            name.Format(L"%s (%c:)", label[0] ? label : L"ローカル ディスク", root[0]);
        } else {
            wchar_t caption[300] = {};
            if (FormatNetworkDriveCaption(root, caption, 300))
                name = caption;
            image = 1;
        }
        // The name stays empty when the shell or the network caption gave nothing, and such a
        // drive is left out.
        if (name.IsEmpty())
            continue;

        const int row = m_list.InsertItem(m_list.GetItemCount(), name, image < 0 ? 0 : image);
        wchar_t size[64] = {};
        // One buffer serves both sizes, because the list copies the text when it is set.
        FormatSizeCompact(free, size, 64);
        m_list.SetItemText(row, kDriveInfoFree, size);
        FormatSizeCompact(total, size, 64);
        m_list.SetItemText(row, kDriveInfoTotal, size);
        m_list.SetItemText(row, kDriveInfoFormat, fileSystem);
        // The number is kept apart from the caption, so OnOK never has to find the letter in the
        // shown text.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(drive));
    }
}

void CDlgDriveInfo::OnOK()
{
    // Item data 3 gives "D:\". With no row selected the dialog still closes with OK, and
    // m_strResult is not touched.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        m_strResult.Format(L"%c:\\", static_cast<wchar_t>(L'A' + m_list.GetItemData(row)));
    CDialog::OnOK();
}
