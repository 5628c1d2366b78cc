/*
 * Asks for the name of a new folder and questions paths that would become very long; creating the
 * folder is left to the caller. The constructor takes the asking view's folder as the base, and
 * OnOK measures the typed name against it through MeasuredPath. The name returned in m_strName
 * stays as typed, so the caller has to apply the same base folder.
 */
#include "DlgNewFolder.h"

#include "FileOpsResource.h"
#include "PathForms.h"
#include "ShellResources.h"

#include <shlwapi.h>

namespace {

constexpr int kNewFolderLongPath = 258;
constexpr UINT kNewFolderProgramIcon = 238;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgNewFolder, CDialog)
END_MESSAGE_MAP()

CDlgNewFolder::CDlgNewFolder(CWnd* parent) : CDialog(IDD_NEW_FOLDER, parent)
{
    // The list that asks creates the folder in its own folder, which need not be the
    // process's current one (the other list may have changed folder last).
    if (auto* view = DYNAMIC_DOWNCAST(CView, parent))
        if (CDocument* document = view->GetDocument(); document && IsFullPath(document->GetPathName()))
            m_strBaseFolder = document->GetPathName();
}

CDlgNewFolder::~CDlgNewFolder() = default;

void CDlgNewFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FO_NEW_FOLDER_NAME, m_strName);
    DDX_Check(dx, IDC_FO_NEW_FOLDER_COMPRESS, m_bCompress);
}

BOOL CDlgNewFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    HICON icon = LoadShellResourceIcon(319, 32, 32);
    if (!icon)
        icon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kNewFolderProgramIcon),
                                               IMAGE_ICON, 32, 32, LR_SHARED));
    if (icon)
        SendDlgItemMessage(IDC_FO_NEW_FOLDER_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon));
    if (m_bCompressionAvailable)
        if (CWnd* box = GetDlgItem(IDC_FO_NEW_FOLDER_COMPRESS))
            box->EnableWindow(TRUE);
    if (m_edit.SubclassDlgItem(IDC_FO_NEW_FOLDER_NAME, this))
        m_edit.m_nEditMode = CFileNameEdit::kPath;
    return TRUE;
}

CString CDlgNewFolder::MeasuredPath(const CString& name, const CString& baseFolder)
{
    CString joined = name;
    // Names with a root or drive are left alone. With base "D:\data", "sub\new" becomes
    // "D:\data\sub\new", while "\new" and "C:new" are resolved by the system as typed.
    const bool relative = !name.IsEmpty() && ::PathIsRelativeW(name) && name[0] != L'\\' && name[0] != L'/' &&
                          (name.GetLength() < 2 || name[1] != L':');
    if (relative && !baseFolder.IsEmpty()) {
        joined = baseFolder;
        AddTrailingBackslash(joined);
        joined += name;
    }
    // Of any length: a path past 512 characters is asked about like any other long one.
    const std::wstring full = FullPathWithoutLimit(joined);
    if (full.empty())
        return CString();
    CString path = full.c_str();
    // The UNC form must be tested first, since the shorter prefix matches it too and would leave
    // "UNC\srv\share". Here "\\?\UNC\srv\share" becomes "\\srv\share".
    if (path.Left(8).CompareNoCase(L"\\\\?\\UNC\\") == 0)
        path = L"\\\\" + path.Mid(8);
    else if (path.Left(4) == L"\\\\?\\")
        path = path.Mid(4);
    // Matches a server and share with nothing after them: "\\srv\share" gets a backslash,
    // "\\srv\share\a" has a further separator and stays as it is.
    if (path.Left(2) == L"\\\\" && path.Find(L'\\', 2) >= 0 && path.Find(L'\\', path.Find(L'\\', 2) + 1) < 0)
        AddTrailingBackslash(path);
    return path;
}

void CDlgNewFolder::OnOK()
{
    if (!UpdateData(TRUE) || m_strName.IsEmpty())
        return;
    const CString path = MeasuredPath(m_strName, m_strBaseFolder);
    // Without a full path there is no length to judge, so the name is accepted and any failure
    // shows up when the caller uses it.
    if (path.IsEmpty()) {
        EndDialog(IDOK);
        return;
    }
    // A path of 258 characters passes without a question, one of 259 asks. Any answer but Yes
    // returns to the name.
    if (path.GetLength() > kNewFolderLongPath) {
        // The message's own line breaks stay as they are (a system format would widen them).
        CString text;
        text.LoadString(IDS_LONG_PATH_QUESTION);
        // This text repeats kNewFolderLongPath and has to change together with it.
        text.Replace(L"%1", L"258");
        text.Replace(L"%2", L"フォルダ");
        const int answer = AfxShowMessageBox(m_hWnd, text, AfxGetAppName() ? AfxGetAppName() : L"",
                                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDYES)
            return;
    }
    EndDialog(IDOK);
}
