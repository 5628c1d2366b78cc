/*
 * Lets the user pick a drive, or a shared folder, from an owner-drawn combo box. In list mode
 * FillDriveList builds three parallel vectors (keys, texts, images) whose index is also the combo
 * row; drives come first and m_driveEntries marks where the shares begin. Typing goes through
 * OnEditUpdate and the OK button through OnOK, and both end the dialog with either m_nChosenDrive
 * or m_strChosenPath set. The caller sets the mask and mode fields before the dialog runs, because
 * OnInitDialog reads them.
 */
#include "ChgDrive.h"

#include "DeviceProbes.h"
#include "FileOpsResource.h"
#include "ShellResources.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr UINT kChgDriveStrip = 218;
// Pixels of this colour in the strip become transparent in the image list.
constexpr COLORREF kChgDriveMask = RGB(0x00, 0x80, 0x80);
// The shell library's icon of each image slot; 0 keeps the strip's picture.
constexpr UINT kChgDriveShellIcons[13] = {4, 5, 319, 0, 7, 8, 9, 10, 12, 13, 32, 29, 172};
// Slot numbers index m_slots, which holds the real image list position; the two can differ after
// BuildImages.
constexpr UINT kChgDriveFloppySlot = 4;
constexpr UINT kChgDriveRemovableSlot = 5;
constexpr UINT kChgDriveFixedSlot = 6;
constexpr UINT kChgDriveNetworkSlot = 7;
constexpr UINT kChgDriveOpticalSlot = 8;
constexpr UINT kChgDriveRamSlot = 9;
constexpr UINT kChgDriveShareSlot = 12;
// A removable drive refined by its floppy kind.
constexpr UINT kChgDrive35Inch = 350;
constexpr wchar_t kNoDriveText[] = L"選択できるドライブがありません。";

// Drive 2 gives C:\, and the number must be 0 to 25. The closing backslash matters, as
// GetDriveTypeW and GetVolumeInformationW expect a root in this form.
CString ChgDriveRoot(int drive)
{
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', 0};
    return root;
}

}  // namespace

IMPLEMENT_DYNAMIC(CChgDrive, CDialog)

BEGIN_MESSAGE_MAP(CChgDrive, CDialog)
    ON_CBN_EDITCHANGE(IDC_FO_DRIVE_COMBO, &CChgDrive::OnEditChange)
    ON_CBN_EDITUPDATE(IDC_FO_DRIVE_COMBO, &CChgDrive::OnEditUpdate)
    ON_WM_DESTROY()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CChgDrive::CChgDrive(CWnd* parent) : CDialog(IDD_CHANGE_DRIVE, parent) {}

// The image list is created by the first FillDriveList, so it is still null when the dialog ran
// without list mode.
CChgDrive::~CChgDrive()
{
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

// A mask of -1 stands for every drive Windows reports at this moment; another value is used as it
// is, one bit per letter from A upward.
DWORD CChgDrive::MaskedDrives() const
{
    return m_dwDriveMask == static_cast<DWORD>(-1) ? ::GetLogicalDrives() : m_dwDriveMask;
}

// Depends on FillDriveList having filled m_listedDrives. Outside the removable-only list a typed
// letter may pick a masked drive that has no row, such as a card reader without a card.
DWORD CChgDrive::AllowedDrives() const
{
    // A typed letter never picks a drive the removable-only list left out (format: no fixed drive).
    return m_bListMode && m_bRemovableOnly ? MaskedDrives() & m_listedDrives : MaskedDrives();
}

// Only the first character counts: d and Data both give 3. Digits number the drives from 1, so 3
// gives 2, which is C. Zero, other characters and empty text give -1.
int CChgDrive::DriveOfTypedText(LPCWSTR text)
{
    if (!text || !text[0])
        return -1;
    const wchar_t first = static_cast<wchar_t>(towupper(text[0]));
    if (first >= L'A' && first <= L'Z')
        return first - L'A';
    if (first >= L'1' && first <= L'9')
        return first - L'1';
    return -1;
}

void CChgDrive::BuildImages()
{
    // Each slot first points at the strip picture of the same position, which remains valid
    // wherever no icon replaces it.
    for (UINT slot = 0; slot < 13; ++slot)
        m_slots[slot] = slot;
    const int bpp = GetShellIconBpp();
    HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kChgDriveStrip),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bpp > 8) {
        UINT flags = ILC_COLOR32 | ILC_MASK;
        if (GetWindowsVersion() >= 0x60000)
            flags |= 0x10000;
        // Sized beyond the 13 slots because FillDriveList appends the shell's own drive icons to
        // this same list.
        m_hImages = ImageList_Create(16, 16, flags, 50, 20);
        if (strip)
            ImageList_AddMasked(m_hImages, strip, kChgDriveMask);
        for (UINT slot = 0; slot < 13; ++slot) {
            HICON icon = kChgDriveShellIcons[slot] ? LoadShellResourceIcon(kChgDriveShellIcons[slot], 16, 16) : nullptr;
            // From Vista on the optical slot prefers the system's stock icon. If that call fails,
            // control falls through to the shell library icon loaded above.
            if (slot == kChgDriveOpticalSlot && GetWindowsVersion() >= 0x60000) {
                SHSTOCKICONINFO stock{sizeof stock};
                if (GetStockIconInfo(SIID_DRIVECD, SHGSI_ICON | SHGSI_SMALLICON | SHGSI_SHELLICONSIZE, &stock) == S_OK &&
                    stock.hIcon) {
                    const int index = ImageList_ReplaceIcon(
                        m_hImages, static_cast<int>(slot) < ImageList_GetImageCount(m_hImages) ? slot : -1, stock.hIcon);
                    ::DestroyIcon(stock.hIcon);
                    if (index >= 0)
                        m_slots[slot] = static_cast<UINT>(index);
                    continue;
                }
            }
            if (!icon)
                continue;
            // Replaces the strip picture if the slot exists, otherwise appends. Without a strip
            // the list starts empty: slots 0 to 2 append as 0 to 2, slot 3 has no icon, and slot 4
            // then lands at index 3. That is why the returned index is stored in m_slots instead
            // of assuming it equals the slot.
            const int index = ImageList_ReplaceIcon(
                m_hImages, static_cast<int>(slot) < ImageList_GetImageCount(m_hImages) ? static_cast<int>(slot) : -1,
                icon);
            if (index >= 0)
                m_slots[slot] = static_cast<UINT>(index);
        }
    } else {
        // At 8 bits per pixel or fewer the strip's own pictures are used for all slots.
        m_hImages = ImageList_Create(16, 16, ImageListColorFlagOf(bpp) | ILC_MASK, 13, 8);
        if (strip)
            ImageList_AddMasked(m_hImages, strip, kChgDriveMask);
    }
    // The image list holds its own copy of the pictures, so the bitmap can go.
    if (strip)
        ::DeleteObject(strip);
    // With no background colour the icons are drawn transparently over whatever the row painted.
    ImageList_SetBkColor(m_hImages, CLR_NONE);
}

// Empties the vectors but not the combo box, so it must run on a freshly created combo; otherwise
// rows and vector indices would drift apart.
void CChgDrive::FillDriveList()
{
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    m_texts.clear();
    m_keys.clear();
    m_images.clear();
    m_listedDrives = 0;
    if (!m_hImages)
        BuildImages();
    const DWORD allowed = MaskedDrives();
    const bool vistaOrLater = GetWindowsVersion() >= 0x60000;
    // Asks the shell for a display name and, when image is given, appends the drive's icon and
    // stores its index there. If the shell gives no icon, the caller's preset image stays.
    auto shellName = [this](const CString& root, UINT* image) {
        SHFILEINFOW info{};
        UINT flags = SHGFI_DISPLAYNAME;
        if (image)
            flags |= SHGFI_ICON | SHGFI_SMALLICON;
        CString text;
        if (::SHGetFileInfoW(root, 0, &info, sizeof info, flags)) {
            text = info.szDisplayName;
            if (info.hIcon) {
                const int index = ImageList_ReplaceIcon(m_hImages, -1, info.hIcon);
                ::DestroyIcon(info.hIcon);
                if (image && index >= 0)
                    *image = static_cast<UINT>(index);
            }
        }
        // A drive the shell does not describe is still shown by its root.
        return text.IsEmpty() ? root : text;
    };
    for (int drive = 0; drive < 26; ++drive) {
        if (!(allowed & (1u << drive)))
            continue;
        const CString root = ChgDriveRoot(drive);
        UINT type = ::GetDriveTypeW(root);
        if (type == DRIVE_REMOVABLE) {
            // The floppy helper counts drives from 1. A kind above 1 takes the place of
            // DRIVE_REMOVABLE, so a 3.5 inch drive also skips the volume probe further down and is
            // listed even with no disk inside.
            const int kind = GetFloppyDriveKind(drive + 1);
            if (kind > 1)
                type = static_cast<UINT>(kind);
        }
        CString text;
        UINT image = m_slots[kChgDriveFixedSlot];
        bool removable = type == DRIVE_REMOVABLE;
        if (type == DRIVE_CDROM) {
            // Optical drives are left out of the removable-only list, whether or not they hold a
            // disc.
            if (m_bRemovableOnly)
                continue;
            // The drive kind is asked only when a disc is ready; an empty drive gets the shell's
            // name instead. A ready drive with no kind name falls back to the general CD text.
            if (!IsDriveMediaReady(drive)) {
                text = shellName(root, nullptr);
            } else {
                LPCWSTR kind = GetOpticalDriveKindName(drive);
                if (kind && kind[0])
                    text.Format(L"%s (%c:)", kind, L'A' + drive);
                else
                    text.Format(L"CD ドライブ (%c:)", L'A' + drive);
            }
            image = m_slots[kChgDriveOpticalSlot];
        } else if (type == kChgDrive35Inch) {
            text.Format(L"3.5 インチ FD (%c:)", L'A' + drive);
            image = m_slots[kChgDriveFloppySlot];
            removable = true;
        } else if (vistaOrLater) {
            // The image already holds the fixed-disk slot, which remains if the shell supplies no
            // icon.
            text = shellName(root, &image);
        } else {
            switch (type) {
            case DRIVE_REMOVABLE:
                image = m_slots[kChgDriveRemovableSlot];
                break;
            case DRIVE_REMOTE:
                image = m_slots[kChgDriveNetworkSlot];
                break;
            case DRIVE_RAMDISK:
                image = m_slots[kChgDriveRamSlot];
                break;
            default:
                image = m_slots[kChgDriveFixedSlot];
                break;
            }
            text = shellName(root, nullptr);
        }
        if (m_bRemovableOnly && !removable)
            continue;
        // Empty card readers and the like do not answer.
        if (type == DRIVE_REMOVABLE &&
            !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0))
            continue;
        m_keys.push_back(root);
        m_texts.push_back(text);
        m_images.push_back(image);
        // One bit per listed drive: C and E give 4 + 16 = 20. AllowedDrives uses this to reject
        // typed letters in the removable-only list.
        m_listedDrives |= 1u << drive;
    }
    // Taken before the shares are added. With three drives and two shares, rows 0 to 2 are drives
    // and rows 3 and 4 are shares.
    m_driveEntries = static_cast<int>(m_keys.size());
    if (m_bIncludeShares && m_pShares) {
        for (INT_PTR i = 0; i < m_pShares->GetSize(); ++i) {
            m_keys.push_back(m_pShares->GetAt(i));
            m_texts.push_back(m_pShares->GetAt(i));
            m_images.push_back(m_slots[kChgDriveShareSlot]);
        }
    }
    // Rows must keep the vector order, since drawing and selection use the row number as the
    // vector index. A sorting combo box would show the wrong pictures.
    for (const CString& text : m_texts)
        SendDlgItemMessage(IDC_FO_DRIVE_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    ::SetCursor(previous);
}

BOOL CChgDrive::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_FO_DRIVE_COMBO, CB_SETEXTENDEDUI, TRUE);
    if (m_bListMode) {
        FillDriveList();
        if (m_bRemovableOnly) {
            m_currentEntry = m_keys.empty() ? -1 : 0;
        } else {
            // A current drive outside 0 to 25 is replaced by 2, drive C. If that drive is not
            // listed either, m_currentEntry stays -1 and no row is preselected.
            const CString current = ChgDriveRoot(m_nCurrentDrive < 0 || m_nCurrentDrive >= 26 ? 2 : m_nCurrentDrive);
            m_currentEntry = -1;
            for (size_t i = 0; i < m_keys.size(); ++i)
                if (m_keys[i].CompareNoCase(current) == 0) {
                    m_currentEntry = static_cast<int>(i);
                    break;
                }
        }
        if (m_currentEntry >= 0)
            PutBackCurrentEntry();
        if (m_keys.empty()) {
            // Nothing to choose: say so rather than show an empty list.
            ::SetWindowTextW(::GetDlgItem(m_hWnd, -1), kNoDriveText);
            GetDlgItem(IDC_FO_DRIVE_COMBO)->EnableWindow(FALSE);
            GetDlgItem(IDOK)->EnableWindow(FALSE);
            GotoDlgCtrl(GetDlgItem(IDCANCEL));
        }
    }
    m_combo.AttachCombo(IDC_FO_DRIVE_COMBO, this, CFileNameEdit::kNone);
    if (m_pszCaption)
        SetWindowText(m_pszCaption);
    return TRUE;
}

// Restores the last valid row after unusable typing. While m_settingText is set OnEditUpdate
// returns at once, so the text written here cannot be taken for typing and close the dialog or
// call back into this method.
void CChgDrive::PutBackCurrentEntry()
{
    if (m_currentEntry < 0)
        return;
    m_settingText = true;
    SendDlgItemMessage(IDC_FO_DRIVE_COMBO, CB_SETCURSEL, static_cast<WPARAM>(m_currentEntry));
    SetDlgItemText(IDC_FO_DRIVE_COMBO, m_texts[static_cast<size_t>(m_currentEntry)]);
    // Selects the whole text, so the next key replaces it and becomes the first character that
    // DriveOfTypedText looks at.
    SendDlgItemMessage(IDC_FO_DRIVE_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    m_settingText = false;
}

// Compares whole texts without regard to case. With duplicate texts the first row wins, which puts
// a drive before a share.
int CChgDrive::EntryOfText(const CString& text) const
{
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (m_texts[i].CompareNoCase(text) == 0)
            return static_cast<int>(i);
    return -1;
}

// Closes the dialog only when it returns TRUE; on FALSE nothing has been stored and the user can
// try again.
BOOL CChgDrive::ChooseEntry(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_keys.size()))
        return FALSE;
    const CString& key = m_keys[static_cast<size_t>(entry)];
    // An empty key gives 0, which is outside A to Z and so is handled as a path.
    const wchar_t first = key.IsEmpty() ? 0 : static_cast<wchar_t>(towupper(key[0]));
    // A shared folder of this computer is a local path such as C:\Public: what it is comes
    // from its place after the drives, not from its first letter.
    if (entry >= m_driveEntries || first < L'A' || first > L'Z') {
        m_strChosenPath = key;
        EndDialog(IDOK);
        return TRUE;
    }
    const int drive = first - L'A';
    // The row's drive must still be permitted by the same mask that governs typed letters.
    if (!(AllowedDrives() & (1u << drive)))
        return FALSE;
    m_nChosenDrive = drive;
    EndDialog(IDOK);
    return TRUE;
}

// Typed text is dealt with in OnEditUpdate, which is notified before the edit box redraws, so
// nothing remains to be done here.
void CChgDrive::OnEditChange() {}

// A permitted letter or digit is tried first and closes the dialog without OK: typing d chooses
// drive 3 immediately. Next comes a full match with a row's text, as after pasting. Anything else,
// including emptied text, is undone, so a network share cannot be typed character by character and
// has to be picked from the list.
void CChgDrive::OnEditUpdate()
{
    if (m_settingText)
        return;
    CString text;
    GetDlgItemText(IDC_FO_DRIVE_COMBO, text);
    const int drive = DriveOfTypedText(text);
    if (drive >= 0 && (AllowedDrives() & (1u << drive))) {
        m_nChosenDrive = drive;
        EndDialog(IDOK);
        return;
    }
    if (!text.IsEmpty() && ChooseEntry(EntryOfText(text)))
        return;
    PutBackCurrentEntry();
}

// The base class is not called, since ChooseEntry ends the dialog itself. Text matching no row
// leaves it open; without list mode there are no rows, so OK does nothing and a typed letter makes
// the choice.
void CChgDrive::OnOK()
{
    CString text;
    GetDlgItemText(IDC_FO_DRIVE_COMBO, text);
    ChooseEntry(EntryOfText(text));
}

void CChgDrive::OnDestroy()
{
    CDialog::OnDestroy();
}

void CChgDrive::OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure)
{
    if (id != IDC_FO_DRIVE_COMBO) {
        CDialog::OnMeasureItem(id, measure);
        return;
    }
    // The font is measured once and the size kept, so later requests skip creating it.
    if (m_sizeM.cy == 0) {
        HDC screen = ::GetDC(nullptr);
        LOGFONTW face{};
        // A negative height asks for the character height without internal leading. Ten points at
        // 96 dots per inch give -13.
        face.lfHeight = -::MulDiv(10, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        face.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(face.lfFaceName, L"MS UI Gothic", LF_FACESIZE);
        HFONT font = ::CreateFontIndirectW(&face);
        HGDIOBJ old = ::SelectObject(screen, font);
        ::GetTextExtentPoint32W(screen, L"M", 1, &m_sizeM);
        ::SelectObject(screen, old);
        ::DeleteObject(font);
        ::ReleaseDC(nullptr, screen);
    }
    // At least 17 pixels, so that a 16-pixel icon fits even when the font is smaller.
    measure->itemHeight = static_cast<UINT>(m_sizeM.cy < 17 ? 17 : m_sizeM.cy);
}

void CChgDrive::OnDrawItem(int id, LPDRAWITEMSTRUCT draw)
{
    // An item number of -1 means the combo has no item to draw, and it would index outside the
    // vectors.
    if (id != IDC_FO_DRIVE_COMBO || static_cast<int>(draw->itemID) < 0 ||
        draw->itemID >= static_cast<UINT>(m_texts.size())) {
        CDialog::OnDrawItem(id, draw);
        return;
    }
    if (!(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)))
        return;
    HDC dc = draw->hDC;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF oldBack = ::SetBkColor(dc, back);
    const COLORREF oldText = ::SetTextColor(dc, fore);
    // The whole cell is cleared in the window colour first. The highlight is painted later behind
    // the label alone, so the area around the icon stays plain.
    HBRUSH clear = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(dc, &draw->rcItem, clear);
    ::DeleteObject(clear);
    const size_t item = draw->itemID;
    const RECT& cell = draw->rcItem;
    // Centres the 16-pixel icon vertically: a cell 20 high puts it 2 pixels down, one 17 high puts
    // it at the top.
    ImageList_Draw(m_hImages, static_cast<int>(m_images[item]), dc, cell.left + 4,
                   cell.top + (cell.bottom - cell.top - 16) / 2, selected ? ILD_SELECTED : ILD_NORMAL);
    const CString& text = m_texts[item];
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    // The label begins at 26: 4 pixels of margin, 16 of icon and 6 of gap. Its width is the text
    // plus 4, which centring splits into 2 pixels on each side.
    RECT label{cell.left + 26, cell.top, cell.left + 26 + extent.cx + 4, cell.bottom};
    HBRUSH fill = ::CreateSolidBrush(back);
    ::FillRect(dc, &label, fill);
    ::DeleteObject(fill);
    ::DrawTextW(dc, text, text.GetLength(), &label, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected)
        ::DrawFocusRect(dc, &label);
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
}
