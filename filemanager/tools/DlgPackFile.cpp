/*
 * Runs the compress dialog: it keeps the archive name's extension in step with the chosen kind and
 * its options, and accepts OK once the target folder exists or has been created. The kind is an
 * index shared by the combo box, the kind table, GetPackKindExtension and the options' FormatType.
 * Folders from the tree, the jump list, the system chooser and the folder browser all go through
 * PutFolder, which also moves the focus to the folder combo and so marks it as visited. OnOK
 * relies on that mark, and ValidatePackFolder is the gate that both OK and the run-as choice pass
 * before the base class closes the dialog.
 */
#include "DlgPackFile.h"

#include "ArchiveDialogSupport.h"
#include "ArchiveDialogsResource.h"
#include "ArchiveOptionDialogs.h"
#include "ArchiverDll.h"
#include "DlgCopyObject.h"
#include "ErrorBoxes.h"
#include "FileOpsHost.h"
#include "FolderBrowser.h"
#include "FolderCreation.h"
#include "FsWrappers.h"
#include "Histories.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VolumeInfo.h"

namespace {

constexpr int kPackFolderChars = 512;
constexpr wchar_t kPackFolderHistory[] = L".HIP";

struct PackKind {
    LPCWSTR item;
    int type;
    LPCWSTR pattern;
    LPCWSTR filter;
};

// The row order is the kind number. A moved or inserted row also changes the cases of
// GetPackKindExtension and PackKindMakesSelfExtractor, the tests for kinds 5 and 6, and the
// meaning of a stored FormatType.
const PackKind kPackKinds[] = {
    {L"LHA書庫(*.lzh)", kArchiverLha, L"*.lzh", L"LHA書庫ファイル(*.lzh)|*.lzh||"},
    {L"ZIP書庫(*zip)", kArchiverQelZip, L"*.zip", L"ZIP書庫ファイル(*.zip)|*.zip||"},
    {L"キャビネット ファイル(*.cab)", kArchiverCab, L"*.cab", L"Cabinetファイル(*.cab)|*.cab||"},
    {L"BGA(GZip) ファイル(*.gza)", kArchiverBgaGzip, L"*.gza", L"BGA(GZip)ファイル(*.gza)|*.gza||"},
    {L"BGA(BZip2) ファイル(*.bza)", kArchiverBgaBzip2, L"*.bza", L"BGA(BZip2)ファイル(*.bza)|*.bza||"},
    {L"7-ZIP書庫(*.7z)", kArchiverSevenZip, L"*.7z", L"7-ZIPファイル(*.7z;*.zip)|*.7z;*.zip||"},
    {L"Tar書庫(*.tar...etc)", kArchiverTar, L"*.tar",
     L"Tarファイル(*.tar;*.taz;*.tgz;*.Z;*.gz;*.bz2;*.xz;*.lzma)|*.tar;*.taz;*.tgz;*.Z;*.gz;*.bz2;*.xz;*.lzma||"},
};
// Must equal the number of rows above, since the range checks before indexing the table use it.
constexpr int kPackKindCount = 7;

// The static inside the function is built on first use, so an opener can be set even while other
// globals are still being constructed.
CDlgPackFile::TreeOpener& PackTreeOpener()
{
    static CDlgPackFile::TreeOpener opener;
    return opener;
}

CString PackNormalized(LPCWSTR text)
{
    wchar_t buffer[kPackFolderChars] = {};
    NormalizeUserPath(text, buffer, kPackFolderChars);
    return buffer;
}

// Where the extension of a name starts: the last '.' after the last separator, a ".tar."
// ending the search so that ".tar.gz" is one extension; -1 without one.
int PackExtensionStart(const CString& name)
{
    const int backslash = name.ReverseFind(L'\\');
    const int slash = name.ReverseFind(L'/');
    const int separator = backslash > slash ? backslash : slash;
    int found = -1;
    // Goes forward so that the first ".tar." wins: "a.b.tar.gz" stops at 3 and yields ".tar.gz",
    // while "a.b.zip" runs to the end and yields ".zip". A plain "a.tar" has no dot after "tar"
    // and is found as an ordinary last dot.
    for (int i = separator + 1; i < name.GetLength(); ++i) {
        if (name[i] != L'.')
            continue;
        if (_wcsnicmp(static_cast<LPCWSTR>(name) + i, L".tar.", 5) == 0)
            return i;
        found = i;
    }
    return found;
}

}  // namespace

CString GetPackKindExtension(int kind, const tagArchiveOptions& options)
{
    switch (kind) {
    case 0: return L".lzh";
    case 1: return L".zip";
    case 2: return L".cab";
    case 3: return L".gza";
    case 4: return L".bza";
    case 5: return options.SevenZipArchiveType == 1 ? L".zip" : L".7z";
    case 6: {
        static const LPCWSTR tar[] = {L".tar", L".tar.gz", L".tar.bz2", L".tar.xz", L".tar.lzma"};
        const int type = options.TarCompressionType;
        // A compression type outside 0 to 4 gives an empty extension, not a default one.
        return type >= 0 && type < 5 ? tar[type] : L"";
    }
    default: return CString();
    }
}

// With ".tar.gz" as the old and ".tar.xz" as the new extension, "docs.tar.gz" becomes
// "docs.tar.xz", but "docs.v2" stays as typed. An empty old extension matches nothing, because an
// extension that is found holds at least its dot.
CString ReplacePackNameExtension(const CString& name, const CString& oldExtension, const CString& newExtension)
{
    const int start = PackExtensionStart(name);
    if (start < 0 || name.Mid(start).CompareNoCase(oldExtension) != 0)
        return name;
    return name.Left(start) + newExtension;
}

BOOL PackKindMakesSelfExtractor(int kind, BOOL perObject, const tagArchiveOptions& options)
{
    if (perObject)
        return FALSE;
    // ZIP and TAR, kinds 1 and 6, are left out whatever the options; 7-Zip depends on its archive
    // type being 0.
    return kind == 0 || kind == 2 || kind == 3 || kind == 4 || (kind == 5 && options.SevenZipArchiveType == 0);
}

int PackKindArchiverType(int kind)
{
    return kind >= 0 && kind < kPackKindCount ? kPackKinds[kind].type : kArchiverLha;
}

BEGIN_MESSAGE_MAP(CDlgPackFile, CDlgGetFileName)
    ON_BN_CLICKED(IDC_ARC_BROWSE_NAME, &CDlgPackFile::OnBrowseName)
    ON_BN_CLICKED(IDC_ARC_BROWSE_FOLDER, &CDlgPackFile::OnBrowseFolder)
    ON_BN_CLICKED(IDC_ARC_OPTIONS, &CDlgPackFile::OnOptions)
    ON_CBN_SETFOCUS(IDC_ARC_FOLDER_COMBO, &CDlgPackFile::OnFolderFocus)
    ON_BN_CLICKED(IDC_ARC_PER_OBJECT, &CDlgPackFile::OnPerObject)
    ON_CBN_SELCHANGE(IDC_ARC_KIND_COMBO, &CDlgPackFile::OnKindChanged)
    ON_BN_CLICKED(IDC_ARC_SYSTEM, &CDlgPackFile::OnSystemFolder)
    ON_BN_CLICKED(IDC_ARC_JUMP, &CDlgPackFile::OnJumpFolder)
    ON_NOTIFY(BCN_DROPDOWN, IDOK, &CDlgPackFile::OnPackDropDown)
END_MESSAGE_MAP()

CDlgPackFile::CDlgPackFile(CWnd* parent) : CDlgGetFileName(parent, IDD_ARC_PACK_FILE) {}

CDlgPackFile::~CDlgPackFile()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

// Hands back the opener it replaces, so that a caller can put it back later.
CDlgPackFile::TreeOpener CDlgPackFile::SetTreeOpener(TreeOpener opener)
{
    TreeOpener previous = PackTreeOpener();
    PackTreeOpener() = std::move(opener);
    return previous;
}

void CDlgPackFile::OnFolderChosen(CWnd* owner, LPCWSTR folder)
{
    // The callback gets a plain window, so the cast and the handle test drop a choice that comes
    // back for another window or after the dialog's window is gone. A null folder empties the
    // combo.
    auto* dialog = dynamic_cast<CDlgPackFile*>(owner);
    if (!dialog || !dialog->GetSafeHwnd())
        return;
    dialog->PutFolder(folder ? folder : L"");
    dialog->m_hTreeWnd = nullptr;
}

void CDlgPackFile::DoDataExchange(CDataExchange* dx)
{
    CDlgGetFileName::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_ARC_KIND_COMBO, m_nKind);
    DDX_CBString(dx, IDC_ARC_FOLDER_COMBO, m_strFolder);
    // MFC expects the length check directly after the exchange of the same control, so that a
    // refusal puts the focus there.
    DDV_MaxChars(dx, m_strFolder, kPackFolderChars);
    DDX_Check(dx, IDC_ARC_PER_OBJECT, m_bPerObject);
    DDX_Check(dx, IDC_ARC_BASE_FOLDER, m_bChangeBase);
    DDX_Check(dx, IDC_ARC_SELF_EXTRACTING, m_bSelfExtract);
}

// Asks the combo itself, since m_nKind is current only after a data exchange. No selection (-1)
// counts as kind 0.
int CDlgPackFile::SelectedKind() const
{
    const int at = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_ARC_KIND_COMBO, CB_GETCURSEL, 0, 0));
    return at >= 0 && at < kPackKindCount ? at : 0;
}

BOOL CDlgPackFile::OnInitDialog()
{
    // Stands in when the opener gave no options, because later code uses m_pOptions without a
    // test. Being static, it keeps its values from one such dialog to the next.
    static tagArchiveOptions fallback;
    if (!m_pOptions)
        m_pOptions = &fallback;
    const int format = m_pOptions->FormatType >= 0 && m_pOptions->FormatType < kPackKindCount ? m_pOptions->FormatType : 0;
    // The name arrives without an extension: "docs" with format 0 becomes "docs.lzh". This comes
    // before the base initialization, so the completed name is there when the controls are filled.
    m_strText += GetPackKindExtension(format, *m_pOptions);
    m_nLastKind = format;
    m_nKind = format;
    HWND kinds = ::GetDlgItem(m_hWnd, IDC_ARC_KIND_COMBO);
    // The index of an item serves as its kind, so the combo must keep the order of insertion and
    // not sort.
    for (const PackKind& kind : kPackKinds)
        ::SendMessageW(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind.item));
    CDlgGetFileName::OnInitDialog();
    m_hIcon = LoadArchiveDialogIcon(m_pszIconSource);
    if (m_hIcon)
        SendDlgItemMessage(IDC_ARC_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
    HWND folders = ::GetDlgItem(m_hWnd, IDC_ARC_FOLDER_COMBO);
    LoadComboHistory(folders, kPackFolderHistory);
    // Set after the history has filled the list, so that the box shows the folder passed in.
    SetDlgItemText(IDC_ARC_FOLDER_COMBO, m_strFolder);
    ::SendMessageW(folders, CB_SETEXTENDEDUI, TRUE, 0);
    ::SendMessageW(kinds, CB_SETCURSEL, format, 0);
    ::SendMessageW(kinds, CB_SETEXTENDEDUI, TRUE, 0);
    ApplyArchiveFolderCompletion(folders);
    m_folderCombo.AttachCombo(IDC_ARC_FOLDER_COMBO, this, CFileNameEdit::kPath);
    m_combo.m_edit.m_nEditMode = CFileNameEdit::kFileName;
    m_bSkipInput = FileOpsHost().GetProfileInt(L"Parameter", L"SkipInputPath", 0);
    if (m_nMoveMode)
        SetWindowText(L"ファイルの圧縮・移動");
    if (m_tip.GetSafeHwnd()) {
        const std::pair<int, LPCWSTR> tips[] = {
            {IDC_ARC_PER_OBJECT, L"ファイルまたはフォルダ単位での圧縮を行います。\n圧縮後の書庫のファイル名は、元のファイル名に書庫の拡張子が付いた名前になります。"},
            {IDC_ARC_NAME_COMBO, L"作成する書庫の名前を入力します。拡張子を省略した場合は、書庫のデフォルトの拡張子が付きます。"},
            {IDC_ARC_BASE_FOLDER, L"書庫の基準フォルダを変更します。\nデフォルトでは、カレントフォルダが基準フォルダとなります"},
            {IDC_ARC_SELF_EXTRACTING, L"自己解凍書庫も同時に作成します。\n自己解凍書庫は２ステップで作成します。\nはじめに書庫を作成し、その後自己解凍書庫を作成します。"}};
        for (const auto& tip : tips)
            if (CWnd* control = GetDlgItem(tip.first))
                m_tip.AddTool(control, tip.second);
    }
    CString summary;
    summary.Format(L"'%s' を圧縮します。", static_cast<LPCWSTR>(m_strSummary));
    SetDlgItemText(IDC_ARC_SUMMARY, summary);
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    GetDlgItem(IDC_ARC_JUMP)->EnableWindow(choosers.jumpList != nullptr);
    GetDlgItem(IDC_ARC_SYSTEM)->EnableWindow(choosers.systemFolder != nullptr);
    // Comes last because it reads the kind and the per-object box from the controls, which must be
    // set by then.
    UpdateSelfExtractCheck();
    return TRUE;
}

void CDlgPackFile::UpdateSelfExtractCheck()
{
    const BOOL perObject = ::IsDlgButtonChecked(m_hWnd, IDC_ARC_PER_OBJECT) == BST_CHECKED;
    const BOOL allowed = PackKindMakesSelfExtractor(SelectedKind(), perObject, *m_pOptions);
    HWND check = ::GetDlgItem(m_hWnd, IDC_ARC_SELF_EXTRACTING);
    ::EnableWindow(check, allowed);
    // A disabled tick would still be read by the data exchange, so it is removed. It does not come
    // back when the kind allows it again.
    if (!allowed)
        ::SendMessageW(check, BM_SETCHECK, BST_UNCHECKED, 0);
}

void CDlgPackFile::ReplaceKindExtension(int oldKind, int newKind)
{
    if (newKind < 0)
        newKind = SelectedKind();
    CString name;
    GetDlgItemText(IDC_ARC_NAME_COMBO, name);
    name = name.Left(kPackFolderChars);
    const CString oldExtension = GetPackKindExtension(oldKind, *m_pOptions);
    const CString replaced = ReplacePackNameExtension(name, oldExtension, GetPackKindExtension(newKind, *m_pOptions));
    // An unchanged name is not written back, which leaves the caret and the selection in the edit
    // alone.
    if (replaced != name)
        SetDlgItemText(IDC_ARC_NAME_COMBO, replaced);
}

void CDlgPackFile::OnPerObject()
{
    const BOOL perObject = ::IsDlgButtonChecked(m_hWnd, IDC_ARC_PER_OBJECT) == BST_CHECKED;
    GetDlgItem(IDC_ARC_NAME_COMBO)->EnableWindow(!perObject);
    UpdateSelfExtractCheck();
}

void CDlgPackFile::OnKindChanged()
{
    const int kind = SelectedKind();
    // The combo already shows the new kind when this notification arrives, so the old one has to
    // come from m_nLastKind. Going from kind 0 to 1 turns "docs.lzh" into "docs.zip".
    if (kind != m_nLastKind)
        ReplaceKindExtension(m_nLastKind, kind);
    m_nLastKind = kind;
    UpdateSelfExtractCheck();
}

void CDlgPackFile::OnOptions()
{
    if (!UpdateData(TRUE))
        return;
    const int kind = SelectedKind();
    // The 7-Zip format and the TAR compression decide the extension: the old one is read
    // before the dialog changes them.
    const CString before = GetPackKindExtension(kind, *m_pOptions);
    // The other kinds have a fixed extension, so there is nothing to swap. For 7-Zip, a change of
    // archive type to 1 turns "docs.7z" into "docs.zip".
    if (RunArchiveOptionDialog(this, kind, *m_pOptions, m_nMoveMode) && (kind == 5 || kind == 6)) {
        CString name;
        GetDlgItemText(IDC_ARC_NAME_COMBO, name);
        const CString replaced = ReplacePackNameExtension(name, before, GetPackKindExtension(kind, *m_pOptions));
        if (replaced != name)
            SetDlgItemText(IDC_ARC_NAME_COMBO, replaced);
    }
    // The 7-Zip archive type also decides whether a self-extractor is allowed, so the check box is
    // brought up to date after the options.
    UpdateSelfExtractCheck();
}

void CDlgPackFile::OnFolderFocus()
{
    m_bFolderVisited = 1;
}

void CDlgPackFile::PutFolder(LPCWSTR folder)
{
    SetDlgItemText(IDC_ARC_FOLDER_COMBO, folder);
    // Moving the focus here raises the combo's focus notification, and OnFolderFocus then sets
    // m_bFolderVisited. A folder put in by code thus counts as visited for the next OK.
    GotoDlgCtrl(GetDlgItem(IDC_ARC_FOLDER_COMBO));
    SendDlgItemMessage(IDC_ARC_FOLDER_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void CDlgPackFile::OpenTree(LPCWSTR start)
{
    // One tree at a time. IsWindow is needed because a tree closed without a choice leaves its old
    // handle in m_hTreeWnd.
    if (m_hTreeWnd && ::IsWindow(m_hTreeWnd))
        return;
    m_hTreeWnd = PackTreeOpener() ? PackTreeOpener()(this, start, &CDlgPackFile::OnFolderChosen) : nullptr;
    if (m_hTreeWnd)
        ::SetFocus(m_hTreeWnd);
}

void CDlgPackFile::OnBrowseName()
{
    if (!UpdateData(TRUE))
        return;
    const int kind = SelectedKind();
    CString extension = kind == 5 ? CString(L".7z") : GetPackKindExtension(kind, *m_pOptions);
    // TAR has several possible endings, so the file dialog gets no default extension to append.
    if (kind == 6)
        extension.Empty();
    // The + 1 skips the dot, as the file dialog wants "lzh" and not ".lzh".
    CFileDialog dialog(TRUE, extension.IsEmpty() ? nullptr : static_cast<LPCWSTR>(extension) + 1,
                       kPackKinds[kind].pattern, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                       kPackKinds[kind].filter, this);
    const CString folder = PackNormalized(m_strFolder);
    if (!m_strFolder.IsEmpty() && IsFolderAccessible(folder, FALSE) == 1) {
        // The structure keeps a bare pointer, so folder must live until DoModal returns. A folder
        // that cannot be reached is not offered as the start.
        dialog.m_ofn.lpstrInitialDir = folder;
        SetDlgItemText(IDC_ARC_FOLDER_COMBO, folder);
    }
    if (dialog.DoModal() != IDOK)
        return;
    const CString chosen = dialog.GetPathName();
    m_strText = dialog.GetFileName();
    m_strFolder = ArchiveDialogFolderOf(chosen);
    // Writes every exchanged control from the members. The UpdateData(TRUE) at the top has saved
    // the other entries, so just the name and the folder change.
    UpdateData(FALSE);
}

void CDlgPackFile::OnBrowseFolder()
{
    CString text;
    GetDlgItemText(IDC_ARC_FOLDER_COMBO, text);
    CString folder = PackNormalized(text.Left(kPackFolderChars));
    // A typed folder that cannot be reached is first offered for creation; if that fails, the
    // browser does not open. An empty box skips this and starts from the current directory.
    if (!folder.IsEmpty() && IsFolderAccessible(folder, FALSE) != 1 && !CreateFolderWithOptions(this, folder))
        return;
    if (folder.IsEmpty()) {
        wchar_t current[kPackFolderChars] = {};
        ::GetCurrentDirectoryW(kPackFolderChars, current);
        folder = current;
    }
    if (BrowseForFolder(m_hWnd, folder, L"フォルダを選択してください。"))
        PutFolder(folder);
}

void CDlgPackFile::OnSystemFolder()
{
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    CString folder;
    if (choosers.systemFolder && choosers.systemFolder(this, folder) && !folder.IsEmpty())
        PutFolder(folder);
}

void CDlgPackFile::OnJumpFolder()
{
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    if (!choosers.jumpList)
        return;
    CString start;
    GetDlgItemText(IDC_ARC_FOLDER_COMBO, start);
    // The choice comes back through OnFolderChosen, so nothing is read from the call itself.
    choosers.jumpList(this, start, &CDlgPackFile::OnFolderChosen);
}

// Normalizes the typed folder, shows the normalized form and then tests it. m_strFolder, the
// history and FormatType change only on acceptance, so a refused folder leaves them as they were.
BOOL CDlgPackFile::ValidatePackFolder()
{
    CString text;
    GetDlgItemText(IDC_ARC_FOLDER_COMBO, text);
    const CString path = PackNormalized(text.Left(kPackFolderChars));
    BOOL accepted = FALSE;
    if (path != text)
        SetDlgItemText(IDC_ARC_FOLDER_COMBO, path);
    if (!path.IsEmpty() && CheckVolumeReady(path, TRUE)) {
        if (IsFolderAccessible(path, FALSE) == 1) {
            accepted = TRUE;
        } else if (!EnsureNetworkConnection(path) && IsRootPath(path)) {
            CString message;
            message.Format(L"指定されたパス '%s' は存在しません。", static_cast<LPCWSTR>(path));
            AfxMessageBox(message, MB_ICONHAND);
        } else if (!IsRootPath(path)) {
            accepted = CreateFolderWithOptions(this, path);
        }
    }
    if (!accepted) {
        // Cleared on refusal so that an earlier run-as choice does not carry over to a later plain
        // OK.
        m_bRunElevated = 0;
        return FALSE;
    }
    m_strFolder = path;
    PushPathHistory(path, kPackFolderHistory);
    // Stores the kind where OnInitDialog looks for it, so the next dialog given the same options
    // opens with this kind.
    m_pOptions->FormatType = SelectedKind();
    return TRUE;
}

void CDlgPackFile::OnOK()
{
    // Unless SkipInputPath is set, the first OK only moves to the folder combo. That focus sets
    // m_bFolderVisited, so a second OK goes on.
    if (!m_bFolderVisited && !m_bSkipInput) {
        GotoDlgCtrl(GetDlgItem(IDC_ARC_FOLDER_COMBO));
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // Past the first test, the bracket is true exactly when the folder was visited. An empty
    // folder, or an unvisited one with SkipInputPath set, goes on to the choosers below.
    if (!m_strFolder.IsEmpty() && (m_bFolderVisited || !m_bSkipInput)) {
        m_pOptions->SelfExtract = m_bSelfExtract;
        if (ValidatePackFolder())
            CDlgGetFileName::OnOK();
        return;
    }
    wchar_t current[kPackFolderChars] = {};
    ::GetCurrentDirectoryW(kPackFolderChars, current);
    m_strFolder = current;
    // Must come before OnBrowseName, which reads the folder back from the combo. It also marks the
    // folder as visited, so the next OK validates it instead of opening a chooser again.
    PutFolder(current);
    if (FileOpsHost().GetProfileInt(L"Parameter", L"RefTreeType", 0) == 0)
        OpenTree(current);
    else
        OnBrowseName();
}

// Leaves out the visited test of OnOK but still needs a folder that passes validation. The
// elevation flag is set afterwards, and a choice other than the administrator one clears it.
void CDlgPackFile::OnRunAsChoice(UINT choice)
{
    if (!UpdateData(TRUE) || m_strFolder.IsEmpty() || !ValidatePackFolder())
        return;
    m_pOptions->SelfExtract = m_bSelfExtract;
    m_bRunElevated = choice == kRunAsAdministratorId;
    CDlgGetFileName::OnOK();
}

void CDlgPackFile::OnPackDropDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!UpdateData(TRUE))
        return;
    // A result of zero means nothing was chosen from the menu, and the dialog stays as it is.
    if (UINT choice = ShowRunAsDropDown(this, reinterpret_cast<NMBCDROPDOWN*>(header)))
        OnRunAsChoice(choice);
}
