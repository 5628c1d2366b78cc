/*
 * Collects the target folder, the masks and the options for a copy or a move, and lets OK through
 * only after a chain of checks. The constructor loads saved options, so values that the caller
 * sets between construction and opening take precedence over them. OnInitDialog turns the
 * template's copy wording into move wording and disables what does not apply. The chooser buttons
 * work on the folder combo, whose text CheckRemovableTarget later reads directly. The choosers are
 * one set shared by the whole process, and OnOK saves the options after the checks have passed.
 */
#include "DlgCopyObject.h"

#include "CopyTargetCheck.h"
#include "DeviceProbes.h"
#include "DlgDelROnly.h"
#include "DlgDriveInfo.h"
#include "DlgTargetInfo.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "Histories.h"
#include "ShellResources.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <winioctl.h>

namespace {

constexpr wchar_t kCopyOptionsSection[] = L"FileCopy";
constexpr wchar_t kCopyParameterSection[] = L"Parameter";
constexpr wchar_t kIncludeHistory[] = L".WLD";
constexpr wchar_t kExcludeHistory[] = L".EXC";

int CopyOptionSetting(LPCWSTR section, LPCWSTR entry, int fallback)
{
    return FileOpsHost().GetProfileInt(section, entry, fallback);
}

void WriteCopyOptionSetting(LPCWSTR section, LPCWSTR entry, int value)
{
    FileOpsHost().WriteProfileInt(section, entry, value);
}

// Every "複写" of a control's text becomes "移動".
void ToMoveWording(CWnd* window)
{
    if (!window)
        return;
    CString text;
    window->GetWindowText(text);
    // Replace returns the number of replacements, so a control without the word keeps its text
    // untouched.
    if (text.Replace(L"複写", L"移動"))
        window->SetWindowText(text);
}

CDlgCopyObject::TargetChoosers& CopyTargetChoosers()
{
    // A local static is built at the first call, so choosers can be connected even while other
    // static objects are still being initialised.
    static CDlgCopyObject::TargetChoosers choosers;
    return choosers;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCopyObject, CDlgChgFolder)
    ON_BN_CLICKED(IDC_FO_JUMP, OnJumpList)
    ON_BN_CLICKED(IDC_FO_SYSTEM_FOLDER, OnSystemFolder)
    ON_BN_CLICKED(IDC_FO_NETWORK, OnNetwork)
    ON_BN_CLICKED(IDC_FO_DRIVE_INFO, OnDriveInfo)
END_MESSAGE_MAP()

CDlgCopyObject::TargetChoosers CDlgCopyObject::SetTargetChoosers(TargetChoosers choosers)
{
    // The old set is copied out before it is overwritten, so a caller can put it back later by
    // passing the returned value in again.
    TargetChoosers previous = CopyTargetChoosers();
    CopyTargetChoosers() = std::move(choosers);
    return previous;
}

const CDlgCopyObject::TargetChoosers& CDlgCopyObject::GetTargetChoosers()
{
    return CopyTargetChoosers();
}

CDlgCopyObject::CDlgCopyObject(CWnd* parent) : CDlgChgFolder(IDD_COPY_OBJECT, parent)
{
    m_bRecycleMoved = CopyOptionSetting(kCopyOptionsSection, L"MoveSrcRecycler", 0);
    m_bSound = CopyOptionSetting(kCopyParameterSection, L"EventSoundCopy", 1);
    m_bRecycleOverwritten = CopyOptionSetting(kCopyOptionsSection, L"MoveDstRecycler", 0);
}

CDlgCopyObject::~CDlgCopyObject()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgCopyObject::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Check(dx, IDC_FO_CLEAR_READONLY, m_bClearReadOnly);
    DDX_Check(dx, IDC_FO_EXISTING_ONLY, m_bExistingOnly);
    DDX_Check(dx, IDC_FO_RECYCLE_MOVED, m_bRecycleMoved);
    DDX_CBString(dx, IDC_FO_INCLUDE, m_strInclude);
    DDX_CBString(dx, IDC_FO_EXCLUDE, m_strExclude);
    DDX_Check(dx, IDC_FO_SOUND, m_bSound);
    DDX_Check(dx, IDC_FO_RECYCLE_OVERWRITTEN, m_bRecycleOverwritten);
    // One box and one member serve both modes. A move relabels the box in OnInitDialog and loads
    // and saves its state as KeepFolder; a copy starts from the member's value and does not store
    // it.
    DDX_Check(dx, IDC_FO_STRUCTURE_ONLY, m_bStructureOnly);
    DDX_Check(dx, IDC_FO_ASK_NAME, m_bAskName);
    DDX_Check(dx, IDC_FO_GO_TO_TARGET, m_bGoToTarget);
}

BOOL CDlgCopyObject::OnInitDialog()
{
    // Read before the base call so that the data exchange sees it. In a move this setting replaces
    // whatever the caller put into the member.
    if (m_bMove)
        m_bStructureOnly = CopyOptionSetting(kCopyOptionsSection, L"KeepFolder", 0);
    const BOOL result = CDlgChgFolder::OnInitDialog();

    CString message;
    if (m_bMove) {
        for (UINT id : {IDC_FO_TARGET_LABEL, IDC_FO_CLEAR_READONLY, IDC_FO_GO_TO_TARGET, IDC_FO_ASK_NAME, IDC_FO_SOUND})
            ToMoveWording(GetDlgItem(id));
        ToMoveWording(this);
        message.Format(L"'%s' を移動します。", static_cast<LPCWSTR>(m_strItem));
        GetDlgItem(IDC_FO_RECYCLE_MOVED)->EnableWindow(TRUE);
        SetDlgItemText(IDC_FO_STRUCTURE_ONLY, L"移動元のフォルダは削除しない(&F)");
        CheckDlgButton(IDC_FO_STRUCTURE_ONLY, m_bStructureOnly ? BST_CHECKED : BST_UNCHECKED);
    } else {
        message.Format(L"'%s' を複写します。", static_cast<LPCWSTR>(m_strItem));
    }
    SetDlgItemText(IDC_FO_DISPLAY_NAME, message);

    if (m_bFolders) {
        // Masks: the wildcards must be typeable.
        m_comboInclude.AttachCombo(IDC_FO_INCLUDE, this, CFileNameEdit::kMask);
        m_comboExclude.AttachCombo(IDC_FO_EXCLUDE, this, CFileNameEdit::kMask);
        m_comboInclude.SendMessage(CB_SETEXTENDEDUI, TRUE);
        m_comboExclude.SendMessage(CB_SETEXTENDEDUI, TRUE);
        LoadComboHistory(&m_comboInclude, kIncludeHistory);
        // When LoadComboHistory returns FALSE for the exclude masks, the include masks are offered
        // there instead.
        if (!LoadComboHistory(&m_comboExclude, kExcludeHistory))
            LoadComboHistory(&m_comboExclude, kIncludeHistory);
    } else {
        GetDlgItem(IDC_FO_INCLUDE)->EnableWindow(FALSE);
        GetDlgItem(IDC_FO_EXCLUDE)->EnableWindow(FALSE);
    }

    // The shell icon is treated as shared, so the dialog takes its own copy, which the destructor
    // may destroy. Before Vista, or when the shell icon cannot be had, a cell of the program's own
    // images stands in.
    HICON shared = IsWindowsVistaOrLater() ? LoadShellResourceIcon(m_bMove ? 241 : 243, 32, 32) : nullptr;
    if (shared) {
        m_hIcon = ::CopyIcon(shared);
    } else {
        m_hIcon = LoadEntryIconCell(m_bMove ? 4 : 3);
    }
    SendDlgItemMessage(IDC_FO_COPY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));

    // The buttons reflect the choosers connected at this moment; the handlers test again, since
    // the set can be replaced while the dialog is open.
    const TargetChoosers& choosers = CopyTargetChoosers();
    GetDlgItem(IDC_FO_JUMP)->EnableWindow(choosers.jumpList != nullptr);
    GetDlgItem(IDC_FO_SYSTEM_FOLDER)->EnableWindow(choosers.systemFolder != nullptr);
    GetDlgItem(IDC_FO_NETWORK)->EnableWindow(choosers.network != nullptr);

    GetDlgItem(IDC_FO_MORE)->EnableWindow(FALSE);
    GetDlgItem(IDC_FO_MORE)->ShowWindow(SW_HIDE);

    if (CreateDialogToolTips(m_tooltip, this)) {
        if (m_bFolders) {
            m_tooltip.AddTool(GetDlgItem(IDC_FO_INCLUDE), L"複写／移動の対象とするファイルをワイルドカードで指定");
            m_tooltip.AddTool(GetDlgItem(IDC_FO_EXCLUDE), L"複写／移動から除外するファイルをワイルドカードで指定");
        }
    }
    return result;
}

BOOL CDlgCopyObject::PreTranslateMessage(MSG* msg)
{
    // Tooltips show only if mouse messages are relayed before they are dispatched. The handle is
    // null until the tooltip window exists, and messages can arrive before that.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(msg);
    return CDlgChgFolder::PreTranslateMessage(msg);
}

LPCWSTR CDlgCopyObject::RemovableMediaProblem(DWORD characteristics)
{
    // The order decides the wording when several flags are set: MEDIA_READ_WRITE together with
    // MEDIA_WRITE_PROTECTED reports the write protection, because the medium's ability to be
    // written does not help then.
    if (characteristics & MEDIA_WRITE_PROTECTED)
        return L"ライトプロテクト されている";
    if (characteristics & MEDIA_READ_ONLY)
        return L"読み込み専用 である";
    if (!(characteristics & (MEDIA_READ_WRITE | MEDIA_WRITE_ONCE)))
        return L"書き込み可能 で無い";
    return nullptr;
}

BOOL CDlgCopyObject::CheckRemovableTarget()
{
    CString target;
    // Reads the control rather than m_strFolder and looks at no more than the first 300
    // characters.
    GetDlgItem(IDC_FO_FOLDER_COMBO)->GetWindowText(target);
    target = target.Left(300);
    if (!CheckPathChars(target))
        return FALSE;
    // Only a full drive path such as E:\data gets the media probe. A network or relative path
    // skips it but still reaches the capacity dialog below.
    if (target.GetLength() >= 3 && iswalpha(target[0]) && target[1] == L':' && target[2] == L'\\') {
        const CString root = target.Left(3);
        const UINT type = ::GetDriveTypeW(root);
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
            const wchar_t letter = static_cast<wchar_t>(towupper(target[0]));
            // The probe takes a zero-based drive number: A is 0, so E gives 4. A result of 0 tells
            // nothing about the medium, and no question is asked.
            const DWORD characteristics = GetMountedMediaCharacteristics(letter - L'A');
            LPCWSTR problem = characteristics ? RemovableMediaProblem(characteristics) : nullptr;
            if (problem) {
                CString question;
                // The question is whether to stop, so Yes refuses the target and No carries on to
                // the capacity dialog.
                question.Format(L"%c:\\  は %s可能性があります。\n\n作業を中断しますか？", letter, problem);
                if (::MessageBoxW(m_hWnd, question, L"リムーバブル メディア エラー", MB_YESNO | MB_ICONQUESTION) ==
                    IDYES)
                    return FALSE;
            }
        }
    }
    // On unless the setting says otherwise, and for fixed and network targets as well as removable
    // ones.
    if (CopyOptionSetting(kCopyOptionsSection, L"DriveSize", 1)) {
        CDlgTargetInfo capacity(target, this);
        if (capacity.DoModal() != IDOK)
            return FALSE;
    }
    return TRUE;
}

void CDlgCopyObject::PutChosenTarget(const CString& folder)
{
    CWnd* combo = GetDlgItem(IDC_FO_FOLDER_COMBO);
    combo->SetWindowText(folder);
    combo->SetFocus();
    // A start of 0 and an end of -1 select the whole text, so typing replaces the chosen folder.
    combo->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void CDlgCopyObject::OnJumpList()
{
    if (!CopyTargetChoosers().jumpList)
        return;
    CString start;
    GetDlgItem(IDC_FO_FOLDER_COMBO)->GetWindowText(start);
    // The choice does not come back here: the jump list hands it to the callback, so the returned
    // BOOL is not used and PutChosenTarget plays no part.
    CopyTargetChoosers().jumpList(this, start, &CDlgChgFolder::OnTreeFolderChosen);
}

void CDlgCopyObject::OnSystemFolder()
{
    CString folder;
    // A virtual folder has no path to copy into.
    if (CopyTargetChoosers().systemFolder && CopyTargetChoosers().systemFolder(this, folder) && !folder.IsEmpty())
        PutChosenTarget(folder);
}

void CDlgCopyObject::OnNetwork()
{
    CString folder;
    if (CopyTargetChoosers().network && CopyTargetChoosers().network(this, folder) && !folder.IsEmpty())
        PutChosenTarget(folder);
}

void CDlgCopyObject::OnDriveInfo()
{
    CDlgDriveInfo drives(this);
    if (drives.DoModal() != IDOK || drives.m_strResult.IsEmpty())
        return;
    CWnd* combo = GetDlgItem(IDC_FO_FOLDER_COMBO);
    combo->SetWindowText(drives.m_strResult);
    combo->SetFocus();
    // Unlike PutChosenTarget, this leaves the caret behind the text with nothing selected, so the
    // user can go on typing a folder after it.
    const int end = drives.m_strResult.GetLength();
    combo->SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(end, end));
}

void CDlgCopyObject::OnOK()
{
    // An exclude mask of "*.*" would exclude everything: the first OK that meets it
    // clears it and lets the user look again.
    if (m_strExclude == L"*.*") {
        m_strExclude.Empty();
        SetDlgItemText(IDC_FO_EXCLUDE, L"");
        return;
    }
    // A target inside a source is refused before the capacity is asked about.
    if (!ValidateFolderInput() || (m_pSources && !ValidateCopyTarget(m_strFolder, *m_pSources)) ||
        !CheckRemovableTarget())
        return;
    // A mask of "*.*" limits nothing, so it is handed back as an empty mask, which also keeps it
    // out of the history saved below.
    if (m_strInclude == L"*.*")
        m_strInclude.Empty();
    // The mask combos are attached in OnInitDialog only when folders are among the items, so their
    // histories may be saved only in that case.
    if (m_bFolders) {
        if (!m_strInclude.IsEmpty())
            SaveComboHistory(&m_comboInclude, kIncludeHistory);
        if (!m_strExclude.IsEmpty())
            SaveComboHistory(&m_comboExclude, kExcludeHistory);
    }
    // Reached only when no check refused the target, so a cancelled or refused dialog leaves the
    // stored options as they were.
    WriteCopyOptionSetting(kCopyParameterSection, L"EventSoundCopy", m_bSound);
    WriteCopyOptionSetting(kCopyOptionsSection, L"MoveSrcRecycler", m_bRecycleMoved);
    WriteCopyOptionSetting(kCopyOptionsSection, L"MoveDstRecycler", m_bRecycleOverwritten);
    if (m_bMove)
        WriteCopyOptionSetting(kCopyOptionsSection, L"KeepFolder", m_bStructureOnly);
    // The members hold the checked values: end without reading the controls again, which
    // would bring back the include mask "*.*".
    EndDialog(IDOK);
}
