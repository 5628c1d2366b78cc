/*
 * Shows the volume that holds a folder: its kind, label, file system, cluster size, space and a
 * usage bar that the dialog paints itself. OnInitDialog first turns m_strRoot into the volume's
 * root, on which all later queries depend, then asks for the facts through small wrapper methods
 * and fills the controls. It also stores the bar's rectangle, used fraction and fill position,
 * from which OnPaint draws. The icon is held by the object from OnInitDialog until the destructor.
 */
#include "DlgSetVolueLabel.h"

#include "DeviceProbes.h"
#include "DlgTargetInfo.h"
#include "ElevatedHelper.h"
#include "FileToolsResource.h"
#include "FreeSpace.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "PercentLabel.h"
#include "ShellResources.h"
#include "SizeTexts.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// One buffer serves both texts, so the grouped number must be in its control before the compact
// form overwrites it.
void SetVolumeSizeTexts(CWnd* dialog, ULONGLONG bytes, UINT grouped, UINT compact)
{
    wchar_t text[64] = {};
    FormatUInt64(bytes, text);
    dialog->SetDlgItemText(grouped, CString(text) + L" バイト");
    FormatSizeCompact(bytes, text, 64);
    dialog->SetDlgItemText(compact, text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetVolueLabel, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSetVolueLabel::CDlgSetVolueLabel(CWnd* parent) : CDialog(IDD_SET_VOLUME_LABEL, parent) {}

// The icon control only shows the icon and does not free it, so the handle is destroyed here,
// after OnDestroy has taken it off the control.
CDlgSetVolueLabel::~CDlgSetVolueLabel()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// Depends on its arguments alone. The mount point is tested first because the volume behind it has
// a drive type of its own, which would otherwise name it. The shell's name is used only for types
// without a text here; a null one gives an empty text.
CString CDlgSetVolueLabel::KindText(BOOL mounted, UINT driveType, int floppyKind, BOOL uncRoot, LPCWSTR shellName)
{
    if (mounted)
        return L"マウントされたボリューム";
    switch (driveType) {
    case DRIVE_RAMDISK: return L"RAM ディスク";
    case DRIVE_REMOVABLE:
        if (floppyKind == 350)
            return L"3.5 インチ フロッピー ディスク";
        if (floppyKind == 351)
            return L"3.5 インチ MO ディスク";
        return L"リムーバブル ディスク";
    case DRIVE_CDROM: return L"CD ドライブ";
    case DRIVE_FIXED: return L"ローカル ディスク";
    case DRIVE_REMOTE: return uncRoot ? L"ネットワーク共有フォルダ" : L"ネットワーク ドライブ";
    default: return shellName ? shellName : L"";
    }
}

// On failure volume stays as it was, and the caller falls back to the root in the path text.
BOOL CDlgSetVolueLabel::VolumePathName(LPCWSTR folder, CString& volume)
{
    wchar_t path[264] = {};
    if (!::GetVolumePathNameW(folder, path, 264))
        return FALSE;
    volume = path;
    return TRUE;
}

UINT CDlgSetVolueLabel::DriveType(LPCWSTR root)
{
    return ::GetDriveTypeW(root);
}

int CDlgSetVolueLabel::FloppyKind(int driveNumber)
{
    return GetFloppyDriveKind(driveNumber);
}

// Both texts are set only on success, so a drive without a readable volume leaves the label as it
// was.
BOOL CDlgSetVolueLabel::VolumeInformation(LPCWSTR root, CString& label, CString& fileSystem)
{
    wchar_t name[MAX_PATH + 1] = {}, system[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root, name, MAX_PATH + 1, nullptr, nullptr, nullptr, system, MAX_PATH + 1))
        return FALSE;
    label = name;
    fileSystem = system;
    return TRUE;
}

BOOL CDlgSetVolueLabel::DiskSpace(LPCWSTR root, ULONGLONG* total, ULONGLONG* free)
{
    return GetDiskSpace(root, total, free);
}

// Multiplies the sectors of a cluster by the bytes of a sector: 8 * 512 = 4096. The cluster counts
// are fetched only because the call returns them too.
BOOL CDlgSetVolueLabel::ClusterBytes(LPCWSTR root, DWORD* bytes)
{
    DWORD sectors = 0, sectorBytes = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceCompat(root, &sectors, &sectorBytes, &freeClusters, &clusters))
        return FALSE;
    *bytes = sectors * sectorBytes;
    return TRUE;
}

BOOL CDlgSetVolueLabel::NetworkCaption(LPCWSTR drive, CString& caption)
{
    wchar_t text[MAX_PATH * 2] = {};
    if (!FormatNetworkDriveCaption(drive, text, MAX_PATH * 2))
        return FALSE;
    caption = text;
    return TRUE;
}

void CDlgSetVolueLabel::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FT_VL_ROOT, m_strRoot);
    DDX_Text(dx, IDC_FT_VL_KIND, m_strKind);
    DDX_Text(dx, IDC_FT_VL_LABEL, m_strLabel);
}

BOOL CDlgSetVolueLabel::OnInitDialog()
{
    // The volume that holds the folder; a volume path that is no root is a mount point.
    BOOL mounted = FALSE;
    CString volume;
    // When the version test or the lookup fails, the root is cut from the path text instead and
    // mounted stays FALSE.
    if (GetWindowsVersion() >= 0x50000 && VolumePathName(m_strRoot, volume)) {
        m_strRoot = volume;
        if (!IsRootPath(m_strRoot)) {
            mounted = TRUE;
        }
    } else {
        CString root;
        m_strRoot = GetRootPath(root, m_strRoot);
    }
    // The base class moves the members into the controls, so m_strRoot must be final here. Kind
    // and label are found out later and need the second transfer below.
    CDialog::OnInitDialog();
    if (mounted)
        SetDlgItemText(IDC_FT_VL_ROOT_LABEL, L"マウント ポイント :");
    if (IsUacActive())
        SendDlgItemMessage(IDOK, BCM_SETSHIELD, 0, TRUE);
    SendDlgItemMessage(IDC_FT_VL_LABEL, EM_LIMITTEXT, 260, 0);

    // Both start at 0, so a failed query shows zeros and not stray numbers.
    ULONGLONG total = 0, free = 0;
    DiskSpace(m_strRoot, &total, &free);
    // The values are unsigned: with a total of 100 and 150 free the plain difference would wrap to
    // a huge number, so 0 is shown.
    const ULONGLONG used = total >= free ? total - free : 0;
    SetVolumeSizeTexts(this, free, IDC_FT_VL_FREE_BYTES, IDC_FT_VL_FREE_SHORT);
    SetVolumeSizeTexts(this, total, IDC_FT_VL_TOTAL_BYTES, IDC_FT_VL_TOTAL_SHORT);
    SetVolumeSizeTexts(this, used, IDC_FT_VL_USED_BYTES, IDC_FT_VL_USED_SHORT);

    // A volume of no size gives 0.0 % and an empty bar.
    m_dUsed = CDlgTargetInfo::UsedFraction(total, free);
    CWnd* bar = GetDlgItem(IDC_FT_VL_BAR);
    bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // Adding 0.5 rounds to the nearest percent: a fraction of 0.426 gives 43.1, cut to 43.
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_dUsed * 100.0 + 0.5));
    // The progress control only lends its place. Its screen rectangle is turned into client
    // coordinates, in which OnPaint draws, and the control is hidden so that it does not cover the
    // painted bar.
    CRect place;
    bar->GetWindowRect(&place);
    ScreenToClient(&place);
    m_rcBar = place;
    bar->EnableWindow(FALSE);
    bar->ShowWindow(SW_HIDE);
    m_nUsedX = CDlgTargetInfo::UsedPosition(m_rcBar.left, m_rcBar.right, m_dUsed);

    CString fileSystem;
    if (VolumeInformation(m_strRoot, m_strLabel, fileSystem)) {
        SetDlgItemText(IDC_FT_VL_FILE_SYSTEM, fileSystem);
        DWORD cluster = 0;
        if (ClusterBytes(m_strRoot, &cluster)) {
            wchar_t text[32] = {};
            FormatUInt32(cluster, text);
            SetDlgItemText(IDC_FT_VL_CLUSTER, CString(text) + L" バイト");
        }
    }

    const UINT type = DriveType(m_strRoot);
    const bool letter = m_strRoot.GetLength() >= 2 && HasDriveLetter(m_strRoot);
    int floppy = 0;
    // Setting bit 0x20 makes the letter lower case, so "A:" and "a:" both give 1 and "C:" gives 3.
    if (type == DRIVE_REMOVABLE && letter)
        floppy = FloppyKind((m_strRoot[0] | 0x20) - L'a' + 1);
    SHFILEINFOW shell{};
    CString shellName;
    // The shell is asked for a name only for the types that KindText has no text of its own for.
    if (!mounted && type != DRIVE_RAMDISK && type != DRIVE_REMOVABLE && type != DRIVE_CDROM && type != DRIVE_FIXED &&
        type != DRIVE_REMOTE && ::SHGetFileInfoW(m_strRoot, 0, &shell, sizeof shell, SHGFI_DISPLAYNAME))
        shellName = shell.szDisplayName;
    m_strKind = KindText(mounted, type, floppy, IsUncPath(m_strRoot), shellName);
    HICON large = nullptr, small = nullptr;
    // Some drives may have an icon override; of its two icons only the large one is kept, so the
    // small one is destroyed at once. Without an override the shell's icon is taken, which the
    // caller must destroy as well.
    if (!mounted && ((type == DRIVE_REMOVABLE && floppy == 350) || type == DRIVE_CDROM) &&
        GetShellIconOverride(type == DRIVE_CDROM ? 12 : 7, &large, &small)) {
        if (small)
            ::DestroyIcon(small);
        m_hIcon = large;
    } else if (::SHGetFileInfoW(m_strRoot, 0, &shell, sizeof shell, SHGFI_ICON)) {
        m_hIcon = shell.hIcon;
    }
    if (m_hIcon)
        SendDlgItemMessage(IDC_FT_VL_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);

    // A mapped drive without a label shows the share it is connected to.
    CString caption;
    // The last five characters of the caption are dropped, so 17 characters leave 12; a caption of
    // five or fewer leaves the label empty.
    if (type == DRIVE_REMOTE && m_strLabel.IsEmpty() && letter && NetworkCaption(m_strRoot.Left(2), caption))
        m_strLabel = caption.GetLength() > 5 ? caption.Left(caption.GetLength() - 5) : CString();
    UpdateData(FALSE);
    // A label on a CD or a network drive can be read but not changed here.
    if (type == DRIVE_CDROM || type == DRIVE_REMOTE) {
        SendDlgItemMessage(IDC_FT_VL_LABEL, EM_SETREADONLY, TRUE, 0);
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    return TRUE;
}

void CDlgSetVolueLabel::OnPaint()
{
    // Created before the early return because it validates the window; without it Windows would
    // keep sending paint messages.
    CPaintDC dc(this);
    if (::IsRectEmpty(&m_rcBar))
        return;
    CPen frame(PS_SOLID, 1, RGB(140, 140, 140));
    CPen* oldPen = dc.SelectObject(&frame);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&m_rcBar);
    // The old objects go back before the pen is destroyed at the end of the function, since a pen
    // still selected into a device context must not be deleted.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // With nothing used the fill position is the left edge and only the white frame is drawn. The
    // percentage comes last so that it lies on top of the fill.
    if (m_nUsedX > m_rcBar.left)
        FillUsedBar(&dc, m_rcBar, m_nUsedX,
                    {RGB(0x60, 0xD9, 0xF6), RGB(0x56, 0xCE, 0xE4), RGB(0x01, 0x96, 0xAE), RGB(0x01, 0x5D, 0x7F)});
    DrawPercentLabel(&dc, m_dUsed, m_rcBar);
}

void CDlgSetVolueLabel::OnDestroy()
{
    SendDlgItemMessage(IDC_FT_VL_ICON, STM_SETICON, 0, 0);
    CDialog::OnDestroy();
}
