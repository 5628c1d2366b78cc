/*
 * Collects the source folder, target folder and masks for a mirror copy, and ends with IDOK once
 * they pass the checks in OnOK; the members then hold the values for the caller. Opening fills the
 * combos from the saved pairs, procedures and histories. Named procedures live in m_procedures,
 * whose order the name combo must share, because a combo row is used directly as an index into it.
 * Registering and unregistering change that list first, then write it to disk and refill the
 * combo, and put the old list back if the write fails.
 */
#include "DlgMirrorCopy.h"

#include "DataFilePaths.h"
#include "DlgProgComp.h"
#include "FindMirrorResource.h"
#include "FolderBrowser.h"
#include "FolderCreation.h"
#include "Histories.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VersionTests.h"
#include "VolumeInfo.h"

#include <shlwapi.h>

namespace {

constexpr wchar_t kMirrorCaption[] = L"ミラーコピー";
// The pair and procedure names are resolved through GetDataFilePath before use, while the two
// history names below go to the combo history functions as they are.
constexpr wchar_t kMirrorPairsFile[] = L".MIR";
constexpr wchar_t kMirrorProceduresFile[] = L".MCL";
constexpr wchar_t kMirrorIncludeHistory[] = L".WLD";
constexpr wchar_t kMirrorExcludeHistory[] = L".EXC";

int MirrorSetting(LPCWSTR section, LPCWSTR entry, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, value)) : value;
}

// Falls back to the typed text when normalizing leaves the buffer empty, so a caller never gets an
// empty path for non-empty input.
CString MirrorNormalized(const CString& typed)
{
    wchar_t buffer[kFullPathChars] = {};
    NormalizeUserPath(typed, buffer, kFullPathChars);
    return buffer[0] ? CString(buffer) : typed;
}

// The same folder, with or without a separator at the end.
bool MirrorSameFolder(CString a, CString b)
{
    // Both parameters are copies, so trimming them leaves the caller's strings alone. Stopping at
    // three characters keeps a root such as "C:\" whole, while "D:\Data\" becomes "D:\Data" and
    // then equals "d:\data".
    for (CString* path : {&a, &b})
        while (path->GetLength() > 3 && (path->Right(1) == L"\\" || path->Right(1) == L"/"))
            *path = path->Left(path->GetLength() - 1);
    return a.CompareNoCase(b) == 0;
}

void MirrorAutoComplete(HWND combo)
{
    // SHAutoComplete works on an edit control, so the combo's inner edit window has to be looked
    // up first.
    COMBOBOXINFO info{sizeof info};
    if (::GetComboBoxInfo(combo, &info) && info.hwndItem)
        ::SHAutoComplete(info.hwndItem, GetIEMajorVersion() >= 7 ? 0x40000039 : 0x39);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMirrorCopy, CDialog)
    ON_BN_CLICKED(IDC_FM_MIRROR_SOURCE_BROWSE, &CDlgMirrorCopy::OnBrowseSource)
    ON_BN_CLICKED(IDC_FM_MIRROR_TARGET_BROWSE, &CDlgMirrorCopy::OnBrowseTarget)
    ON_BN_CLICKED(IDC_FM_MIRROR_REGISTER, &CDlgMirrorCopy::OnRegister)
    ON_BN_CLICKED(IDC_FM_MIRROR_UNREGISTER, &CDlgMirrorCopy::OnUnregister)
    ON_CBN_CLOSEUP(IDC_FM_MIRROR_PROCEDURE, &CDlgMirrorCopy::OnProcedureCloseUp)
END_MESSAGE_MAP()

CDlgMirrorCopy::CDlgMirrorCopy(CWnd* parent) : CDialog(IDD_MIRROR_COPY, parent) {}

// Returns the message to show, or nullptr when the two folders are acceptable. OnOK passes
// normalized paths, so the comparison does not depend on how the folders were typed.
LPCWSTR CDlgMirrorCopy::FolderProblem(LPCWSTR source, LPCWSTR target)
{
    if (MirrorFoldersOverlap(source, target))
        return L"複写先に複写元と同じフォルダ、その中のフォルダ、またはそれを含むフォルダは指定できません。";
    if (wcschr(source, L';') || wcschr(target, L';'))
        return L"フォルダ名に ';' を含むフォルダはミラーコピーできません。";
    return nullptr;
}

int CDlgMirrorCopy::Message(LPCWSTR text, UINT type) { return ::MessageBoxW(m_hWnd, text, kMirrorCaption, type); }

void CDlgMirrorCopy::DoDataExchange(CDataExchange* dx)
{
    // The procedure name is not exchanged here; the handlers that need it read the control
    // directly.
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_FM_MIRROR_SOURCE, m_strSource);
    DDX_CBString(dx, IDC_FM_MIRROR_TARGET, m_strTarget);
    DDX_Check(dx, IDC_FM_MIRROR_SHOW_LIST, m_bShowList);
    DDX_CBString(dx, IDC_FM_MIRROR_EXCLUDE, m_strExclude);
    DDX_CBString(dx, IDC_FM_MIRROR_INCLUDE, m_strInclude);
}

BOOL CDlgMirrorCopy::OnInitDialog()
{
    // The base call copies the members into the controls, so values set before opening are already
    // shown, and later changes to a member must also be written to its control.
    CDialog::OnInitDialog();
    m_comboSource.AttachCombo(IDC_FM_MIRROR_SOURCE, this, CFileNameEdit::kPath);
    m_comboTarget.AttachCombo(IDC_FM_MIRROR_TARGET, this, CFileNameEdit::kPath);
    m_comboInclude.AttachCombo(IDC_FM_MIRROR_INCLUDE, this, CFileNameEdit::kMask);
    m_comboExclude.AttachCombo(IDC_FM_MIRROR_EXCLUDE, this, CFileNameEdit::kMask);
    m_bCtrlMouse = MirrorSetting(L"Parameter", L"CtrlMouse", 0);
    for (CComboMouse* combo : {&m_comboSource, &m_comboTarget}) {
        combo->SendMessage(CB_SETEXTENDEDUI, TRUE);
        if (MirrorSetting(L"Parameter", L"AutoComplete", 1))
            MirrorAutoComplete(combo->m_hWnd);
    }
    std::vector<MirrorPair> pairs;
    ReadMirrorPairs(GetDataFilePath(kMirrorPairsFile), pairs);
    for (const MirrorPair& pair : pairs) {
        m_comboSource.AddString(pair.source);
        m_comboTarget.AddString(pair.target);
        if (MirrorSameFolder(pair.source, m_strSource)) {
            m_strTarget = pair.target;
            m_comboTarget.SetWindowText(pair.target);
        }
    }
    m_procedures.clear();
    ReadMirrorProcedures(GetDataFilePath(kMirrorProceduresFile), m_procedures);
    CComboBox* names = static_cast<CComboBox*>(GetDlgItem(IDC_FM_MIRROR_PROCEDURE));
    for (const CMirrCopyLists& procedure : m_procedures)
        names->AddString(procedure.m_strName);
    // Here the first match wins, and only its name is selected. Setting the selection from code
    // sends no close-up notification, so the folders and masks stay as they are.
    for (size_t i = 0; i < m_procedures.size(); ++i)
        if (MirrorSameFolder(m_procedures[i].m_strSource, m_strSource)) {
            names->SetCurSel(static_cast<int>(i));
            break;
        }
    m_comboInclude.SendMessage(CB_SETEXTENDEDUI, TRUE);
    m_comboExclude.SendMessage(CB_SETEXTENDEDUI, TRUE);
    LoadComboHistory(&m_comboInclude, kMirrorIncludeHistory);
    // The exclude combo borrows the include history when its own cannot be loaded or yields no
    // rows.
    if (!LoadComboHistory(&m_comboExclude, kMirrorExcludeHistory) || m_comboExclude.GetCount() == 0)
        LoadComboHistory(&m_comboExclude, kMirrorIncludeHistory);
    return TRUE;
}

// Returns TRUE only after a folder was picked and written to the combo. On cancel the combo keeps
// its text although the folder argument may already have changed; OnRegister and OnOK therefore
// read the controls again before using the members.
BOOL CDlgMirrorCopy::ChooseFolder(int comboId, CString& folder)
{
    CString text;
    GetDlgItemText(comboId, text);
    if (text.IsEmpty()) {
        wchar_t current[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, current);
        folder = current;
    } else {
        const CString normal = MirrorNormalized(text);
        // Creation is tried only when the typed folder is not accessible. If that fails too,
        // browsing starts from the value the caller passed in.
        if (IsFolderAccessible(normal, TRUE) == 1 || CreateFolderWithOptions(this, normal))
            folder = normal;
    }
    if (!BrowseForFolder(m_hWnd, folder, L"フォルダを選択してください。"))
        return FALSE;
    SetDlgItemText(comboId, folder);
    SendDlgItemMessage(comboId, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    return TRUE;
}

void CDlgMirrorCopy::OnBrowseSource() { ChooseFolder(IDC_FM_MIRROR_SOURCE, m_strSource); }

void CDlgMirrorCopy::OnBrowseTarget() { ChooseFolder(IDC_FM_MIRROR_TARGET, m_strTarget); }

void CDlgMirrorCopy::OnProcedureCloseUp()
{
    const int chosen = static_cast<int>(SendDlgItemMessage(IDC_FM_MIRROR_PROCEDURE, CB_GETCURSEL));
    // The list can close with nothing selected, in which case the index is -1.
    if (chosen < 0 || chosen >= static_cast<int>(m_procedures.size()))
        return;
    const CMirrCopyLists& procedure = m_procedures[static_cast<size_t>(chosen)];
    // Only the controls change here; the members follow at the next UpdateData(TRUE).
    SetDlgItemText(IDC_FM_MIRROR_SOURCE, procedure.m_strSource);
    SetDlgItemText(IDC_FM_MIRROR_TARGET, procedure.m_strTarget);
    SetDlgItemText(IDC_FM_MIRROR_INCLUDE, procedure.m_strInclude);
    SetDlgItemText(IDC_FM_MIRROR_EXCLUDE, procedure.m_strExclude);
}

// Ignores case and returns an index into m_procedures, or -1 when no name matches.
int CDlgMirrorCopy::FindProcedure(const CString& name) const
{
    for (size_t i = 0; i < m_procedures.size(); ++i)
        if (m_procedures[i].m_strName.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

BOOL CDlgMirrorCopy::RewriteProcedures()
{
    CComboBox* names = static_cast<CComboBox*>(GetDlgItem(IDC_FM_MIRROR_PROCEDURE));
    // The file is written before the combo is touched, so after a failure the rows still match the
    // old list and the caller only has to restore m_procedures.
    if (!WriteMirrorProcedures(GetDataFilePath(kMirrorProceduresFile), m_procedures))
        return FALSE;
    // Resetting the combo also clears its edit text, so the name is saved first. The exact search
    // ignores case: a typed "photos" selects the row "Photos" and shows that spelling.
    CString kept;
    names->GetWindowText(kept);
    names->ResetContent();
    for (const CMirrCopyLists& procedure : m_procedures)
        names->AddString(procedure.m_strName);
    const int found = names->FindStringExact(-1, kept);
    if (found >= 0)
        names->SetCurSel(found);
    else
        names->SetWindowText(kept);
    return TRUE;
}

void CDlgMirrorCopy::OnRegister()
{
    UpdateData(TRUE);
    CString name;
    GetDlgItemText(IDC_FM_MIRROR_PROCEDURE, name);
    if (m_strSource.IsEmpty()) {
        Message(L"コピー元のフォルダが設定されていません。", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_FM_MIRROR_SOURCE)->SetFocus();
        return;
    }
    if (m_strTarget.IsEmpty()) {
        Message(L"コピー先のフォルダが設定されていません。", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_FM_MIRROR_TARGET)->SetFocus();
        return;
    }
    if (name.IsEmpty()) {
        Message(L"登録名称を指示してください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CMirrCopyLists procedure;
    procedure.m_strName = name;
    procedure.m_strSource = m_strSource;
    procedure.m_strTarget = m_strTarget;
    procedure.m_strExclude = m_strExclude;
    // An empty include mask is stored as "*.*", while an empty exclude mask stays empty.
    procedure.m_strInclude = m_strInclude.IsEmpty() ? CString(L"*.*") : m_strInclude;
    // A line the list file cannot hold would read back as another procedure.
    if (LPCWSTR problem = MirrorProcedureProblem(procedure)) {
        Message(problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int found = FindProcedure(name);
    // RewriteProcedures saves m_procedures itself, so the change has to be made before the write;
    // this copy undoes it on failure.
    const std::vector<CMirrCopyLists> before = m_procedures;
    // An existing procedure keeps its position and the spelling of its name. A new one goes to the
    // front: registering C with A and B present gives C, A, B.
    if (found >= 0) {
        CMirrCopyLists& old = m_procedures[static_cast<size_t>(found)];
        old.m_strSource = procedure.m_strSource;
        old.m_strTarget = procedure.m_strTarget;
        old.m_strExclude = procedure.m_strExclude;
        old.m_strInclude = procedure.m_strInclude;
    } else {
        m_procedures.insert(m_procedures.begin(), procedure);
    }
    if (RewriteProcedures()) {
        Message(found >= 0 ? L"手順を更新しました。" : L"手順を登録しました。", MB_OK | MB_ICONINFORMATION);
    } else {
        m_procedures = before;
        ProceduresNotSaved();
    }
}

void CDlgMirrorCopy::OnUnregister()
{
    CString name;
    GetDlgItemText(IDC_FM_MIRROR_PROCEDURE, name);
    if (name.IsEmpty()) {
        Message(L"登録名称を指示してください。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int found = FindProcedure(name);
    if (found < 0)
        return;
    CString question;
    question.Format(L"選択された手順\n'%s'\nを削除しますか？。", static_cast<LPCWSTR>(m_procedures[static_cast<size_t>(found)].m_strName));
    if (Message(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::vector<CMirrCopyLists> before = m_procedures;
    m_procedures.erase(m_procedures.begin() + found);
    // Cleared before the rewrite, which would otherwise carry the deleted name over into the
    // refilled combo.
    SetDlgItemText(IDC_FM_MIRROR_PROCEDURE, L"");
    if (!RewriteProcedures()) {
        // The file still holds it: so do the list and the combo, whose rows follow the list.
        m_procedures = before;
        SetDlgItemText(IDC_FM_MIRROR_PROCEDURE, name);
        ProceduresNotSaved();
        return;
    }
    SetDlgItemText(IDC_FM_MIRROR_PROCEDURE, L"");
}

// The file is replaced whole, which fails while another program holds it open.
void CDlgMirrorCopy::ProceduresNotSaved()
{
    CString text;
    text.Format(kListNotSavedMessage, static_cast<LPCWSTR>(GetDataFilePath(kMirrorProceduresFile)));
    Message(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgMirrorCopy::OnOK()
{
    UpdateData(TRUE);
    // After browsing for a source the handler returns whatever the outcome, so OK must be pressed
    // again. A missing target, in contrast, is browsed for and used in the same pass.
    if (m_strSource.IsEmpty() || IsFolderAccessible(MirrorNormalized(m_strSource), TRUE) != 1) {
        ChooseFolder(IDC_FM_MIRROR_SOURCE, m_strSource);
        return;
    }
    if (m_strTarget.IsEmpty()) {
        if (!ChooseFolder(IDC_FM_MIRROR_TARGET, m_strTarget))
            return;
        GetDlgItemText(IDC_FM_MIRROR_TARGET, m_strTarget);
        if (m_strTarget.IsEmpty())
            return;
    }
    const CString source = MirrorNormalized(m_strSource);
    const CString target = MirrorNormalized(m_strTarget);
    // Refused before anything is created: the copy would work on its own source.
    if (LPCWSTR problem = FolderProblem(source, target)) {
        Message(problem, MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_FM_MIRROR_TARGET)->SetFocus();
        return;
    }
    // A target that is neither accessible nor created leaves the dialog open, with no pair or
    // history saved.
    if (IsFolderAccessible(target, TRUE) != 1 && !CreateFolderWithOptions(this, target))
        return;
    m_strSource = source;
    m_strTarget = target;
    // The saved pair lets a later opening with the same source fill in this target.
    RememberMirrorPair(GetDataFilePath(kMirrorPairsFile), source, target);
    if (!m_strInclude.IsEmpty() && m_strInclude != L"*.*")
        SaveComboHistory(&m_comboInclude, kMirrorIncludeHistory);
    if (!m_strExclude.IsEmpty())
        SaveComboHistory(&m_comboExclude, kMirrorExcludeHistory);
    PushPathHistory(target);
    // Ends the dialog directly because CDialog::OnOK would call UpdateData(TRUE) again and replace
    // the normalized folders in the members with the text of the controls.
    EndDialog(IDOK);
}
