/*
 * Prompts for the new name of one item, in a plain edit or a combo box with history, and checks it
 * against the disk before closing. The constructor derives m_bComboMode from the template, and
 * access to the name control depends on it. OnInitDialog splits the item path into folder, name
 * and registered extension; OnOK joins them again, tests the target and may delete a file there. A
 * second dialog asks for a name not yet in use. Both also end with IDOK when the user skips, so
 * callers must read m_bSkipped or m_nResult too.
 */
#include "DlgRename.h"

#include "CopyNames.h"
#include "ErrorBoxes.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FileTypes.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "OverwriteDialogs.h"
#include "PathForms.h"
#include "ShellIcons.h"
#include "ShellResources.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr wchar_t kRenameHistory[] = L".REN";
constexpr wchar_t kRenameCue[] = L"ファイル名を入力してください。";
constexpr int kRenamePathChars = 512;
// "コピー (99) ～": past this the proposal gives up rather than ask the disk for ever.
constexpr int kRenameProposalLimit = 9999;

int RenameSetting(LPCWSTR entry, int fallback)
{
    return FileOpsHost().GetProfileInt(L"Parameter", entry, fallback);
}

// The extension of a name: from the last '.' after the last separator, with its dot.
CString RenameExtensionOf(const CString& name)
{
    LPCWSTR dot = FindExtension(name);
    return dot ? CString(dot) : CString();
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgRename, CDialog)

BEGIN_MESSAGE_MAP(CDlgRename, CDialog)
    ON_BN_CLICKED(IDC_FO_RENAME_SKIP, &CDlgRename::OnSkip)
    ON_BN_CLICKED(IDC_FO_KEEP_EXTENSION, &CDlgRename::OnKeepExtension)
END_MESSAGE_MAP()

CDlgRename::CDlgRename(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_bComboMode(templateId == kWithHistory ? 1 : 0)
{
}

CDlgRename::~CDlgRename()
{
    // The fallback picture from LoadShellResourceIcon is marked as not owned and must not be
    // destroyed here.
    if (m_hIcon && m_ownsIcon)
        ::DestroyIcon(m_hIcon);
}

UINT CDlgRename::ChooseTemplate()
{
    return RenameSetting(L"RenameHistory", 0) ? kWithHistory : kPlain;
}

// For "a.txt" this tries "コピー ～ a.txt", then "コピー (2) ～ a.txt", "コピー (3) ～ a.txt" and so on. The
// original name stays at the end, so its extension can still be split off. If even number 9999 is
// taken, the name comes back unchanged.
CString CDlgRename::ProposeCopyName(const CString& folder, const CString& name)
{
    CString base = folder;
    AddTrailingBackslash(base);
    CString candidate = L"コピー ～ " + name;
    for (int n = 2; !IsFreeName(base + candidate); ++n) {
        if (n > kRenameProposalLimit)
            return name;
        candidate.Format(L"コピー (%d) ～ %s", n, static_cast<LPCWSTR>(name));
    }
    return candidate;
}

HWND CDlgRename::NameEditWindow() const
{
    if (!m_bComboMode)
        return ::GetDlgItem(m_hWnd, IDC_FO_NAME_EDIT);
    COMBOBOXINFO info{sizeof info};
    HWND combo = ::GetDlgItem(m_hWnd, IDC_FO_NAME_COMBO);
    // The balloon needs the edit inside the combo box, not the combo box itself. Null tells
    // ShowNameBalloon to do nothing.
    return combo && ::GetComboBoxInfo(combo, &info) ? info.hwndItem : nullptr;
}

void CDlgRename::SetNameText(const CString& text)
{
    SetDlgItemText(m_bComboMode ? IDC_FO_NAME_COMBO : IDC_FO_NAME_EDIT, text);
}

void CDlgRename::ShowNameBalloon(LPCWSTR title, LPCWSTR text, int icon)
{
    HWND edit = NameEditWindow();
    if (!edit)
        return;
    EDITBALLOONTIP tip{sizeof tip};
    tip.pszTitle = title;
    tip.pszText = text;
    tip.ttiIcon = icon;
    ::SendMessageW(edit, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

BOOL CDlgRename::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString itemPath = m_pszItemPath ? m_pszItemPath : L"";
    HWND iconControl = ::GetDlgItem(m_hWnd, IDC_FO_RENAME_ICON);
    if (iconControl) {
        ::GetWindowRect(iconControl, &m_rcIcon);
        // MoveWindow places a child in its parent's client coordinates, so the screen rectangle is
        // converted first.
        ScreenToClient(&m_rcIcon);
    }

    // The item's picture: the extra-large shell icon at its own size, else the shell's.
    int iconSize = 0;
    m_hIcon = GetExtraLargeIcon(m_hWnd, itemPath, &iconSize);
    m_ownsIcon = m_hIcon != nullptr;
    if (m_hIcon && iconControl) {
        if (iconSize <= 0)
            iconSize = 48;
        if (iconSize != 32) {
            // Keeps the picture centred on its old place. A control 32 wide at left 10 with a 48
            // pixel icon moves to 10 + (32 - 48) / 2 = 2, growing by 8 on each side.
            const int x = m_rcIcon.left + (m_rcIcon.Width() - iconSize) / 2;
            const int y = m_rcIcon.top + (m_rcIcon.Height() - iconSize) / 2;
            ::MoveWindow(iconControl, x, y, iconSize, iconSize, FALSE);
        }
    }
    SHFILEINFOW info{};
    UINT flags = SHGFI_DISPLAYNAME | SHGFI_TYPENAME;
    // The shell creates an icon for the caller to destroy, so one is requested only when the
    // extra-large icon was not found.
    if (!m_hIcon)
        flags |= SHGFI_ICON | SHGFI_LARGEICON;
    const bool described = !itemPath.IsEmpty() && FsGetFileInfo(itemPath, 0, &info, sizeof info, flags) != 0;
    if (described) {
        if (!m_hIcon && info.hIcon) {
            m_hIcon = info.hIcon;
            m_ownsIcon = true;
        }
        SetDlgItemText(IDC_FO_FILE_NAME, info.szDisplayName);
        SetDlgItemText(IDC_FO_TYPE_NAME, info.szTypeName);
    } else {
        // The structure was zeroed above, so a handle here can only come from the shell and would
        // leak if dropped.
        if (info.hIcon)
            ::DestroyIcon(info.hIcon);
        if (!m_hIcon) {
            m_hIcon = LoadShellResourceIcon(1, 32, 32);
            m_ownsIcon = false;
        }
        SetDlgItemText(IDC_FO_TYPE_NAME, itemPath.GetLength() >= 261 ? L"パス名が長すぎるため、取得できません"
                                                                     : L"取得できません");
    }
    if (iconControl && m_hIcon)
        ::SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);

    // The name and its folder from the item path.
    if (m_strNewName.IsEmpty()) {
        LPCWSTR separator = FindLastSeparator(itemPath);
        if (separator) {
            m_strNewName = separator + 1;
            // "C:\dir\a.txt" gives the name "a.txt" and the folder "C:\dir", without the
            // separator; OnOK adds it again when it builds the target. A folder set by the caller
            // is kept.
            if (m_strFolder.IsEmpty())
                m_strFolder = itemPath.Left(static_cast<int>(separator - itemPath.GetString()));
        } else {
            m_strNewName = itemPath;
        }
    } else if (m_strFolder.IsEmpty()) {
        GetParentPath(itemPath, m_strFolder);
    }
    SetDlgItemText(IDC_FO_FOLDER, m_strFolder);
    // Stored before the copy proposal and before the extension is cut off, because OnOK compares
    // complete names with it.
    m_strOldName = m_strNewName;
    if (m_bProposeCopyName)
        m_strNewName = ProposeCopyName(m_strFolder, m_strNewName);

    // A registered extension stays out of the typed name unless the user allows changing it.
    const DWORD attributes = itemPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : FsGetFileAttributes(itemPath);
    // A folder called "v1.2" has no extension to protect and stays whole. An item whose attributes
    // cannot be read is treated as a file.
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const CString extension = folder ? CString() : RenameExtensionOf(m_strNewName);
    // A lone dot at the end does not count, and an extension without a default value under
    // HKEY_CLASSES_ROOT stays in the name with the box disabled.
    if (!extension.IsEmpty() && extension.GetLength() > 1 && ReadHkcrDefaultString(extension)) {
        // Remembered even when the setting allows changing it, so that the box can take it off or
        // put it back later.
        m_strExtension = extension;
        if (RenameSetting(L"RenameChangeExt", 0) == 0) {
            CheckDlgButton(IDC_FO_KEEP_EXTENSION, BST_CHECKED);
            // "a.txt" is shown as "a" while the box is checked, and OnOK appends ".txt" again.
            m_strNewName = m_strNewName.Left(m_strNewName.GetLength() - extension.GetLength());
        }
    } else if (CWnd* box = GetDlgItem(IDC_FO_KEEP_EXTENSION)) {
        box->EnableWindow(FALSE);
    }

    if (m_bComboMode) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_FO_NAME_COMBO);
        m_combo.AttachCombo(IDC_FO_NAME_COMBO, this, CFileNameEdit::kPath);
        ::SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
        LoadComboHistory(combo, kRenameHistory);
        SetNameText(m_strNewName);
        ::SendMessageW(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(kRenameCue));
    } else {
        if (m_edit.SubclassDlgItem(IDC_FO_NAME_EDIT, this))
            m_edit.m_nEditMode = CFileNameEdit::kPath;
        SetNameText(m_strNewName);
        // The shell gave no display name, so the old name fills that field.
        if (!described)
            SetDlgItemText(IDC_FO_FILE_NAME, m_strOldName);
        ::SendDlgItemMessageW(m_hWnd, IDC_FO_NAME_EDIT, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(kRenameCue));
    }
    return TRUE;
}

// Moves the extension out of the name when the box gets checked and back in when it is cleared.
// The choice is saved at once under "RenameChangeExt", 0 for checked, so it stays in force for the
// next dialog even if this one is cancelled.
void CDlgRename::OnKeepExtension()
{
    CWnd* box = GetDlgItem(IDC_FO_KEEP_EXTENSION);
    if (!box || !box->IsWindowEnabled())
        return;
    if (IsDlgButtonChecked(IDC_FO_KEEP_EXTENSION) == BST_CHECKED) {
        const CString extension = RenameExtensionOf(m_strNewName);
        // Only the extension the item came with is removed. Once the name ends in another one, it
        // is left in place.
        if (!extension.IsEmpty() && extension.CompareNoCase(m_strExtension) == 0) {
            m_strNewName = m_strNewName.Left(m_strNewName.GetLength() - extension.GetLength());
            SetNameText(m_strNewName);
        }
        FileOpsHost().WriteProfileInt(L"Parameter", L"RenameChangeExt", 0);
    } else {
        if (!m_strExtension.IsEmpty()) {
            m_strNewName += m_strExtension;
            SetNameText(m_strNewName);
        }
        FileOpsHost().WriteProfileInt(L"Parameter", L"RenameChangeExt", 1);
    }
}

// Each failed check returns with the dialog still open. The name is read from the control again on
// every try, so the extension appended to the local copy below cannot pile up.
void CDlgRename::OnOK()
{
    CString name;
    GetDlgItemText(m_bComboMode ? IDC_FO_NAME_COMBO : IDC_FO_NAME_EDIT, name);
    m_strNewName = name;
    if (name.IsEmpty()) {
        ShowNameBalloon(L"", L"新しい名前を入力してください。", TTI_WARNING);
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const int bad = name.FindOneOf(L"<>:\"/|?*");
    if (bad >= 0) {
        if (m_bComboMode) {
            // Selects just the offending character: for "a?b" the index is 1 and the selection
            // runs from 1 to 2. The combo message takes both ends packed in lParam, the edit
            // message below takes them separately.
            SendDlgItemMessage(IDC_FO_NAME_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(bad, bad + 1));
        } else {
            SendDlgItemMessage(IDC_FO_NAME_EDIT, EM_SETSEL, bad, bad + 1);
            SendDlgItemMessage(IDC_FO_NAME_EDIT, EM_SCROLLCARET);
        }
        ShowNameBalloon(L"ファイル名には次の文字は使えません。", L"/ : * ? \" < > |", TTI_NONE);
        ::MessageBeep(MB_OK);
        return;
    }
    if (IsDlgButtonChecked(IDC_FO_KEEP_EXTENSION) == BST_CHECKED && !m_strExtension.IsEmpty())
        name += m_strExtension;
    CString target = m_strFolder;
    AddTrailingBackslash(target);
    target += name;
    if (target.GetLength() >= kRenamePathChars)
        target = target.Left(kRenamePathChars - 1);

    // The loop runs again after a successful deletion and ends when the target is no longer found,
    // so an item that has appeared there meanwhile is asked about as well.
    while (m_bCheckExisting) {
        // Without this a change of case alone, such as "a.txt" to "A.txt", would find the item
        // itself and be refused or offered for overwriting.
        if (!m_bCheckUnchanged && name.CompareNoCase(m_strOldName) == 0)
            break;
        const DWORD attributes = FsGetFileAttributes(target);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            break;
        // A folder cannot be replaced by this dialog, even where overwriting files is allowed.
        if (!m_bOverwriteAllowed || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CString text;
            text.Format(L"'%s' はすでに存在しています。別の名前を指示してください。", static_cast<LPCWSTR>(name));
            AfxShowMessageBox(m_hWnd, text, AfxGetAppName() ? AfxGetAppName() : L"", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CDlgOverWrite confirm(this, target);
        const INT_PTR answer = confirm.DoModal();
        // Cancel in the confirmation ends the whole rename, while an answer other than OK goes
        // back to the name for another try.
        if (answer == IDCANCEL) {
            EndDialog(IDCANCEL);
            return;
        }
        if (answer != IDOK)
            return;
        // Windows refuses to delete a read-only file, so the attribute has to go first.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            FsSetFileAttributes(target, attributes & ~FILE_ATTRIBUTE_READONLY);
        if (!FsDeleteFile(target)) {
            ShowSystemErrorMessage(::GetLastError(), MB_OK | MB_ICONHAND);
            return;
        }
    }
    // Saved only after the checks, so a name that was turned down does not get here.
    if (m_bComboMode)
        SaveComboHistory(::GetDlgItem(m_hWnd, IDC_FO_NAME_COMBO), kRenameHistory);
    // The caller receives the complete name: "photo" typed with ".jpg" held back is returned as
    // "photo.jpg".
    m_strNewName = name;
    m_bSkipped = 0;
    EndDialog(IDOK);
}

// The result is IDOK as for a rename, and m_strNewName is not updated from the control, so the
// caller must test m_bSkipped before using the name.
void CDlgRename::OnSkip()
{
    m_bSkipped = 1;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgNeedName, CDialog)
    ON_BN_CLICKED(IDC_FO_RENAME_SKIP, &CDlgNeedName::OnSkip)
    ON_BN_CLICKED(IDC_FO_AUTO_NAME, &CDlgNeedName::OnAutomatic)
END_MESSAGE_MAP()

CDlgNeedName::CDlgNeedName(CWnd* parent) : CDialog(IDD_NEED_NAME, parent) {}

void CDlgNeedName::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FO_NAME_EDIT, m_strNewName);
    DDX_Text(dx, IDC_FO_OLD_NAME, m_strOldName);
}

BOOL CDlgNeedName::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_FO_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_ASTERISK)));
    return TRUE;
}

// Accepts only a name that is still free; an empty or taken one brings the message and leaves the
// dialog open.
void CDlgNeedName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Free only when the system answers "not found", in the folder the name goes into rather
    // than the process's current folder.
    CString path = m_strNewName;
    // A bare name is tested in the target folder: "b.txt" with folder "D:\x" is looked up as
    // "D:\x\b.txt". The returned m_strNewName stays as typed.
    if (!m_strFolder.IsEmpty() && !path.IsEmpty() && !IsFullPath(path)) {
        path = m_strFolder;
        AddTrailingBackslash(path);
        path += m_strNewName;
    }
    if (!m_strNewName.IsEmpty() && IsFreeName(path)) {
        m_nResult = kChange;
        EndDialog(IDOK);
        return;
    }
    AfxShowMessageBox(m_hWnd, L"存在していない名前を指示してください。", AfxGetAppName() ? AfxGetAppName() : L"",
                      MB_OK | MB_ICONEXCLAMATION);
}

// Does not read or check the name field, so skipping works whatever has been typed.
void CDlgNeedName::OnSkip()
{
    m_nResult = kSkip;
    EndDialog(IDOK);
}

void CDlgNeedName::OnAutomatic()
{
    // Tells the caller that the user typed no choice of name; as with skipping, the field is
    // neither read nor tested.
    m_nResult = kAutomatic;
    EndDialog(IDOK);
}
