/*
 * Shows the attributes of a selection as check boxes and turns the boxes into two masks when OK is
 * pressed. The caller fills the public members first; OnInitDialog ticks, greys or makes boxes
 * three-state from them. The click handlers then keep the boxes consistent with one another. OnOK
 * passes the final states to MasksFromBoxes, which overwrites m_dwAttributes and m_dwKeep, so
 * these two mean something different before and after the dialog runs.
 */
#include "DlgChgAttr.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "NameInputControls.h"
#include "PathForms.h"
#include "ShellResources.h"

#include <shellapi.h>

// The index ties this table to kBoxBits, m_initialStates and the arrays in OnOK. OnSubFolders also
// uses 4 for compression and 5 for encryption directly, so a new order must be carried over there.
const UINT CDlgChgAttr::kBoxIds[kBoxCount] = {IDC_ATTR_READONLY, IDC_ATTR_HIDDEN,   IDC_ATTR_ARCHIVE,
                                              IDC_ATTR_SYSTEM,   IDC_ATTR_COMPRESS, IDC_ATTR_ENCRYPT};
const DWORD CDlgChgAttr::kBoxBits[kBoxCount] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                                                FILE_ATTRIBUTE_ARCHIVE,  FILE_ATTRIBUTE_SYSTEM,
                                                FILE_ATTRIBUTE_COMPRESSED, FILE_ATTRIBUTE_ENCRYPTED};

BEGIN_MESSAGE_MAP(CDlgChgAttr, CDialog)
    ON_BN_CLICKED(IDC_ATTR_COMPRESS, &CDlgChgAttr::OnCompress)
    ON_BN_CLICKED(IDC_ATTR_ENCRYPT, &CDlgChgAttr::OnEncrypt)
    ON_BN_CLICKED(IDC_ATTR_SUBFOLDERS, &CDlgChgAttr::OnSubFolders)
END_MESSAGE_MAP()

CDlgChgAttr::CDlgChgAttr(CWnd* parent) : CDialog(IDD_CHG_ATTR, parent) {}

CDlgChgAttr::~CDlgChgAttr()
{
    if (m_ownsIcon && m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// With read-only checked, hidden mixed and the other four boxes enabled and unchecked, attributes
// becomes 0x1. The six bits add up to 0x4827, so keep becomes 0x2 | 0xFFFFB7D8 = 0xFFFFB7DA. A bit
// in neither mask, such as archive here, is to be cleared.
void CDlgChgAttr::MasksFromBoxes(const int states[kBoxCount], const BOOL enabled[kBoxCount], DWORD* attributes,
                                 DWORD* keep)
{
    DWORD shown = 0, set = 0, kept = 0;
    for (int i = 0; i < kBoxCount; ++i) {
        shown |= kBoxBits[i];
        // Tested before the checked state, so a greyed box keeps its bit even when it shows a
        // tick.
        if (!enabled[i] || states[i] == BST_INDETERMINATE)
            kept |= kBoxBits[i];
        else if (states[i] == BST_CHECKED)
            set |= kBoxBits[i];
    }
    *attributes = set;
    *keep = kept | ~shown;
}

int CDlgChgAttr::BoxState(UINT id) const { return static_cast<int>(::SendDlgItemMessageW(m_hWnd, id, BM_GETCHECK, 0, 0)); }

BOOL CDlgChgAttr::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kBoxCount; ++i)
        CheckDlgButton(kBoxIds[i], (m_dwAttributes & kBoxBits[i]) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ATTR_SUBFOLDERS, m_bSubFolders ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ATTR_NOT_SELF, m_bNotSelf ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_ATTR_NAME, m_strName);
    if (CWnd* box = GetDlgItem(IDC_ATTR_SUBFOLDERS))
        box->EnableWindow(m_bHasFolders);
    if (CWnd* box = GetDlgItem(IDC_ATTR_NOT_SELF))
        box->EnableWindow(FALSE);
    // Compression and encryption are NTFS features. Greying both boxes also makes MasksFromBoxes
    // keep their bits.
    if (!m_bNtfs) {
        m_bEncryptAllowed = FALSE;
        if (CWnd* box = GetDlgItem(IDC_ATTR_COMPRESS))
            box->EnableWindow(FALSE);
    }
    if (!m_bEncryptAllowed)
        if (CWnd* box = GetDlgItem(IDC_ATTR_ENCRYPT))
            box->EnableWindow(FALSE);
    // Where the entries differ the box shows "mixed" and can be set back to it.
    for (int i = 0; i < kBoxCount; ++i) {
        // The three-state style has to come first, because a plain check box cannot show the
        // indeterminate state.
        if (m_dwKeep & kBoxBits[i]) {
            ::SendDlgItemMessageW(m_hWnd, kBoxIds[i], BM_SETSTYLE, BS_AUTO3STATE, TRUE);
            CheckDlgButton(kBoxIds[i], BST_INDETERMINATE);
        }
        // Read back after the mixed state is applied, so that OnSubFolders compares against what
        // the user first saw.
        m_initialStates[i] = BoxState(kBoxIds[i]);
    }
    if (CreateDialogToolTips(m_tips, this)) {
        CString tip;
        tip.LoadString(IDS_COMPRESS_TIP);
        m_tips.AddTool(GetDlgItem(IDC_ATTR_COMPRESS), tip);
        tip.LoadString(IDS_ENCRYPT_TIP);
        m_tips.AddTool(GetDlgItem(IDC_ATTR_ENCRYPT), tip);
    }
    SetDlgItemText(IDC_ATTR_FOLDER, m_strFolder);
    // Several entries share a stock icon; a single entry shows its own icon and type name.
    if (m_nCount > 1) {
        m_hIcon = LoadShellResourceIcon(133, 32, 32);
    } else {
        CString path = m_strFolder;
        AddTrailingBackslash(path);
        path += m_strName;
        SHFILEINFOW info{};
        if (FsGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
            m_hIcon = info.hIcon;
            // An icon obtained through SHGFI_ICON belongs to the caller, so the destructor must
            // destroy it. The flag stays false for the icons from LoadShellResourceIcon, which are
            // left alone.
            m_ownsIcon = info.hIcon != nullptr;
            SetDlgItemText(IDC_ATTR_TYPE, info.szTypeName);
        } else {
            SetDlgItemText(IDC_ATTR_TYPE, L"取得できません");
            m_hIcon = LoadShellResourceIcon(1, 32, 32);
        }
    }
    if (m_hIcon)
        SendDlgItemMessage(IDC_ATTR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    return TRUE;
}

// NTFS cannot both compress and encrypt a file. Here and in OnEncrypt the box ticked last wins and
// the other is unticked.
void CDlgChgAttr::OnCompress()
{
    if (BoxState(IDC_ATTR_COMPRESS) == BST_CHECKED && BoxState(IDC_ATTR_ENCRYPT) == BST_CHECKED)
        CheckDlgButton(IDC_ATTR_ENCRYPT, BST_UNCHECKED);
}

void CDlgChgAttr::OnEncrypt()
{
    if (BoxState(IDC_ATTR_ENCRYPT) == BST_CHECKED && BoxState(IDC_ATTR_COMPRESS) == BST_CHECKED)
        CheckDlgButton(IDC_ATTR_COMPRESS, BST_UNCHECKED);
}

void CDlgChgAttr::OnSubFolders()
{
    const bool on = BoxState(IDC_ATTR_SUBFOLDERS) == BST_CHECKED;
    if (CWnd* box = GetDlgItem(IDC_ATTR_NOT_SELF))
        box->EnableWindow(on);
    // A changed compression or encryption is meant for the folder too.
    if (on && (BoxState(IDC_ATTR_COMPRESS) != m_initialStates[4] || BoxState(IDC_ATTR_ENCRYPT) != m_initialStates[5]))
        CheckDlgButton(IDC_ATTR_NOT_SELF, BST_UNCHECKED);
}

void CDlgChgAttr::OnOK()
{
    int states[kBoxCount];
    BOOL enabled[kBoxCount];
    for (int i = 0; i < kBoxCount; ++i) {
        states[i] = BoxState(kBoxIds[i]);
        CWnd* box = GetDlgItem(kBoxIds[i]);
        enabled[i] = box && box->IsWindowEnabled();
    }
    MasksFromBoxes(states, enabled, &m_dwAttributes, &m_dwKeep);
    m_bSubFolders = BoxState(IDC_ATTR_SUBFOLDERS) == BST_CHECKED;
    // A tick left in the box after the subfolders option was switched off does not count.
    m_bNotSelf = m_bSubFolders && BoxState(IDC_ATTR_NOT_SELF) == BST_CHECKED;
    EndDialog(IDOK);
}
