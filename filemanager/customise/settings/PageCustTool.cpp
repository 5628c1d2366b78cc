/*
 * Edits the paths, options and extension lists of external programs, all held in m_work. The
 * exchange moves every field at once, so the browse and jump-option handlers first read all
 * controls, then change one member and show everything again. Programs are picked through a
 * replaceable function pointer shared by the whole process. The path edits also get file-name
 * completion when that setting is on.
 */
#include "PageCustTool.h"

#include "CustomiseSettingsPagesResource.h"
#include "PathAutoComplete.h"
#include "PopupListDialogs.h"

namespace {

BOOL ChooseProgramWithFileDialog(CWnd* owner, LPCWSTR title, LPCWSTR initialFolder, LPCWSTR fileName, CString& path)
{
    CFileDialog dialog(TRUE, L"exe", fileName, OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       L"アプリケーション|*.exe||", owner);
    dialog.m_ofn.lpstrTitle = title;
    // A null folder leaves the starting place to the system's dialog; this happens when the field
    // holds no backslash.
    dialog.m_ofn.lpstrInitialDir = initialFolder && *initialFolder ? initialFolder : nullptr;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

CPageCustTool::ProgramChooser g_chooser = &ChooseProgramWithFileDialog;

// Same order as m_programEdits, since OnInitDialog pairs the two by index.
constexpr int kProgramEdits[] = {IDC_TOOL_TEXT_EDITOR, IDC_TOOL_BINARY_EDITOR, IDC_TOOL_TEXT_VIEWER,
                                 IDC_TOOL_GRAPH_VIEWER, IDC_TOOL_ARCHIVER};

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustTool, CCustomizePage<CustomizeToolValues>)
    ON_BN_CLICKED(IDC_TOOL_BROWSE_TEXT_EDITOR, &CPageCustTool::OnBrowseTextEditor)
    ON_BN_CLICKED(IDC_TOOL_BROWSE_BINARY_EDITOR, &CPageCustTool::OnBrowseBinaryEditor)
    ON_BN_CLICKED(IDC_TOOL_BROWSE_TEXT_VIEWER, &CPageCustTool::OnBrowseTextViewer)
    ON_BN_CLICKED(IDC_TOOL_BROWSE_GRAPH_VIEWER, &CPageCustTool::OnBrowseGraphViewer)
    ON_BN_CLICKED(IDC_TOOL_BROWSE_ARCHIVER, &CPageCustTool::OnBrowseArchiver)
    ON_BN_CLICKED(IDC_TOOL_SELECT_JUMP, &CPageCustTool::OnSelectJumpOption)
END_MESSAGE_MAP()

void CPageCustTool::SetProgramChooser(ProgramChooser chooser)
{
    // Null brings the system's file dialog back, so g_chooser can always be called.
    g_chooser = chooser ? chooser : &ChooseProgramWithFileDialog;
}

CPageCustTool::CPageCustTool(CustomizeToolValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_CUST_TOOL, values, pageNumber, lastActivePage)
{
}

BOOL CPageCustTool::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    BOOL completion = IsAutoCompleteOn();
    for (int i = 0; i < 5; ++i) {
        // An edit that cannot be subclassed is skipped; its text is still exchanged, because that
        // goes by control id.
        if (!m_programEdits[i].SubclassDlgItem(kProgramEdits[i], this))
            continue;
        m_programEdits[i].m_nEditMode = CFileNameEdit::kPath;
        if (completion)
            AttachPathAutoComplete(m_programEdits[i].m_hWnd, kAutoCompleteFiles);
    }
    return TRUE;
}

void CPageCustTool::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_TOOL_TEXT_EDITOR, m_work.textEditor);
    DDX_Text(dx, IDC_TOOL_BINARY_EDITOR, m_work.binaryEditor);
    DDX_Text(dx, IDC_TOOL_TEXT_VIEWER, m_work.textViewer);
    DDX_Text(dx, IDC_TOOL_GRAPH_VIEWER, m_work.graphViewer);
    DDX_Text(dx, IDC_TOOL_ARCHIVER, m_work.archiver);
    DDX_Text(dx, IDC_TOOL_TEXT_EDITOR_OPTION, m_work.textEditorOptions);
    DDX_Text(dx, IDC_TOOL_BINARY_EDITOR_OPTION, m_work.binaryEditorOptions);
    DDX_Text(dx, IDC_TOOL_TEXT_VIEWER_OPTION, m_work.textViewerOptions);
    DDX_Text(dx, IDC_TOOL_GRAPH_VIEWER_OPTION, m_work.graphViewerOptions);
    DDX_Text(dx, IDC_TOOL_PICTURE_EXT, m_work.pictureExtensions);
    DDX_Text(dx, IDC_TOOL_ARCHIVER_EXT, m_work.archiverExtensions);
}

void CPageCustTool::Browse(CString& field, LPCWSTR title)
{
    // Saves what has been typed in all fields, as the UpdateData(FALSE) at the end rewrites every
    // one of them. It also refreshes field, which refers to a member of m_work.
    if (!UpdateData(TRUE))
        return;
    // Splits at the last backslash: "C:\Tools\edit.exe" gives folder "C:\Tools" and name
    // "edit.exe". Without a backslash the whole text is the name and the folder stays empty.
    CString folder, name = field;
    int slash = field.ReverseFind(L'\\');
    if (slash >= 0) {
        folder = field.Left(slash);
        name = field.Mid(slash + 1);
    }
    CString chosen;
    if (!g_chooser(this, title, folder, name, chosen))
        return;
    field = chosen;
    UpdateData(FALSE);
}

void CPageCustTool::OnSelectJumpOption()
{
    // Needed first so that the dialog, which is given a pointer to the path, works with the text
    // editor as typed. Cancelling leaves the options unchanged.
    if (!UpdateData(TRUE))
        return;
    CDlgSelJumpOption dialog(this);
    dialog.m_pEditorPath = &m_work.textEditor;
    if (dialog.DoModal() != IDOK)
        return;
    m_work.textEditorOptions = dialog.m_strOption;
    UpdateData(FALSE);
}
