/*
 * Serves the main frame and the file list from the application object, mostly by passing calls on
 * to m_app. Install registers this object with both and sets the source of the folder menu texts;
 * Uninstall clears the same links. That source is a plain function without an object, so it finds
 * the application through g_jumpTextApp. The macro and archiver commands start from a window
 * handle and must first find the CKeltoView behind it.
 */
#include "KeltoAppFrameLinks.h"

#include "ColorTable.h"
#include "DlgListProg.h"
#include "ExitChoice.h"
#include "KeltoApp.h"
#include "KeltoView.h"
#include "MacroRunner.h"
#include "SplashWnd.h"

CKeltoAppFrameLinks::~CKeltoAppFrameLinks()
{
    // The registered pointers refer to this object, so they must be cleared before it goes.
    Uninstall();
}

namespace {

// The application whose folder names the list's jump menu shows.
CKeltoApp* g_jumpTextApp = nullptr;

CString FrameLinksFolderMenuText(int csidl, const GUID* known, wchar_t letter)
{
    if (!g_jumpTextApp)
        return CString();
    // A known folder id takes precedence; csidl counts only when that pointer is null.
    return known ? g_jumpTextApp->GetKnownFolderMenuText(*known, letter)
                 : g_jumpTextApp->GetSpecialFolderMenuText(csidl, letter);
}

}  // namespace

void CKeltoAppFrameLinks::Install()
{
    SetMainFrameApp(this);
    SetListViewServices(this);
    g_jumpTextApp = &m_app;
    CKeltoView::SetFolderMenuTextSource(&FrameLinksFolderMenuText);
    m_installed = true;
}

void CKeltoAppFrameLinks::Uninstall()
{
    // Clearing is unconditional below, so an object that was not installed must not get there and
    // remove another's links. It also lets the destructor follow an explicit Uninstall.
    if (!m_installed)
        return;
    m_installed = false;
    SetMainFrameApp(nullptr);
    SetListViewServices(nullptr);
    CKeltoView::SetFolderMenuTextSource(nullptr);
    g_jumpTextApp = nullptr;
}

int CKeltoAppFrameLinks::GetInstanceNumber()
{
    return m_app.m_instance;
}

MainFramePlacement& CKeltoAppFrameLinks::Placement()
{
    // Hands out the application's own record, so what the frame writes through the reference is
    // stored there at once.
    return m_app.m_placement;
}

BOOL CKeltoAppFrameLinks::IsHighColor()
{
    return m_app.m_highColorScreen;
}

void CKeltoAppFrameLinks::SetHighColor(BOOL highColor)
{
    m_app.m_highColorScreen = highColor;
}

COLORREF CKeltoAppFrameLinks::GetBackgroundColor()
{
    return GetColor(kColorSlotBackground);
}

CStringArray* CKeltoAppFrameLinks::GetDriveFolders()
{
    return m_app.m_driveFolders;
}

void CKeltoAppFrameLinks::SaveWindowSettings()
{
    m_app.SaveWindowSettings();
}

void CKeltoAppFrameLinks::ShutdownWindows(UINT flags)
{
    m_app.ShutdownWindows(flags);
}

INT_PTR CKeltoAppFrameLinks::RunExitChoice(CWnd* owner, int& choice)
{
    CDlgExitSelect dialog(owner);
    INT_PTR result = dialog.DoModal();
    // The choice is copied after a cancel as well, so the caller has to look at the result first.
    choice = dialog.m_choice;
    return result;
}

void CKeltoAppFrameLinks::ShowSplash(CWnd* frame)
{
    CSplashWnd::ShowSplashScreen(frame);
}

CString CKeltoAppFrameLinks::GetSpecialFolderMenuText(int folder, wchar_t accelerator)
{
    return m_app.GetSpecialFolderMenuText(folder, accelerator);
}

COLORREF CKeltoAppFrameLinks::GetColor(int slot)
{
    // Slots outside the table go to the interface's own default instead of reading past the array.
    if (slot >= 0 && slot < kColorTableSlots)
        return m_app.m_colorTable.colors[slot];
    return IListViewServices::GetColor(slot);
}

CKeyAssign* CKeltoAppFrameLinks::GetKeyAssign()
{
    return &m_app.m_keyAssign;
}

CString CKeltoAppFrameLinks::GetToolProgram(int kind)
{
    LPCWSTR program = m_app.GetToolProgram(kind);
    return program ? CString(program) : CString();
}

CString CKeltoAppFrameLinks::GetToolOptions(int kind)
{
    LPCWSTR options = m_app.GetToolOptions(kind);
    return options ? CString(options) : CString();
}

BOOL CKeltoAppFrameLinks::GetToolLongNames(int kind)
{
    return m_app.GetToolLongNames(kind) != 0;
}

CString CKeltoAppFrameLinks::GetDataFilePath(LPCWSTR extension)
{
    return m_app.GetDataFilePath(extension);
}

HIMAGELIST CKeltoAppFrameLinks::GetSystemImageList(BOOL large, int* indexes)
{
    return m_app.GetSystemImageList(large, indexes);
}

BOOL CKeltoAppFrameLinks::IsNavigateMode() { return m_app.m_navigateMode != 0; }

CString CKeltoAppFrameLinks::GetHomeFolder() { return m_app.GetHomeFolder(); }

BOOL CKeltoAppFrameLinks::RunCommandMacro(HWND owner, LPCWSTR commandText)
{
    // Finds only windows that already have a permanent MFC object; for other handles the cast
    // yields null and the command is refused.
    auto* view = dynamic_cast<CKeltoView*>(CWnd::FromHandlePermanent(owner));
    MacroFolder folder;
    if (!view || !commandText || !view->ReadMacroFolder(folder))
        return FALSE;
    std::wstring command = commandText;
    // The leading :: is needed: the member of the same name would otherwise hide the global
    // function.
    return ::RunCommandMacro(owner, folder, command) != 0;
}

BOOL CKeltoAppFrameLinks::RunArchiverOnCursor(HWND owner)
{
    auto* view = dynamic_cast<CKeltoView*>(CWnd::FromHandlePermanent(owner));
    CKeltoDoc* doc = view ? view->GetDocument() : nullptr;
    // Index -1 stands for the cursor entry. The parent entry is refused because it is not an item
    // to pack or unpack.
    if (!doc || doc->IsParentEntry(-1))
        return FALSE;
    CString path;
    doc->GetItemPath(path, -1);
    return !path.IsEmpty() && view->RunExternalViewer(kToolArchiver, path);
}

int CKeltoAppFrameLinks::ChooseCommand(HWND owner, const CStringArray& commands)
{
    CDlgListProg dialog(CWnd::FromHandle(owner));
    dialog.m_pChoices = &commands;
    dialog.m_nSelection = 0;
    // The result is an index into commands, with the first one preselected.
    return dialog.DoModal() == IDOK ? dialog.m_nSelection : -1;
}
