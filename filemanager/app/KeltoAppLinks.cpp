#include "KeltoAppLinks.h"

#include "ChgDrive.h"
#include "DlgChgFolder.h"
#include "DlgLogon.h"
#include "DlgCopyObject.h"
#include "DlgNethood.h"
#include "DlgPackFile.h"
#include "SelSysFolderDlg.h"
#include "KeltoApp.h"
#include "KeltoTreeWnd.h"
#include "KeltoView.h"
#include "MainFrame.h"
#include "PopupLists.h"
#include "ReadWare.h"

namespace {

// A folder chooser run for the copy dialog: TRUE with its result after OK.
template <class Chooser, class Holder>
BOOL RunCopyTargetChooser(CWnd* owner, CString& folder, CString Holder::*result)
{
    Chooser chooser(owner);
    if (chooser.DoModal() != IDOK)
        return FALSE;
    folder = chooser.*result;
    return TRUE;
}

}  // namespace

CKeltoAppLinks::~CKeltoAppLinks()
{
    Uninstall();
}

void CKeltoAppLinks::Install()
{
    SetDocumentHost(this);
    SetHelperApp(this);
    SetDataFilePaths(this);
    // The folder input dialogs open the program's own tree window for an empty entry.
    CKeltoApp* app = &m_app;
    CDlgChgFolder::SetTreeWindowOpener([app](CDlgChgFolder* owner, LPCWSTR start) {
        return CKeltoTreeWnd::OpenTreePicker(owner, start, owner, &CDlgChgFolder::OnTreeFolderChosen,
                                             app->m_hiddenAttributes);
    });
    // The compress dialog's empty folder opens the same tree window.
    CDlgPackFile::SetTreeOpener([app](CWnd* owner, LPCWSTR start, void (*callback)(CWnd*, LPCWSTR)) {
        return CKeltoTreeWnd::OpenTreePicker(owner, start, owner, callback, app->m_hiddenAttributes);
    });
    // The tree window asks for its drive with the program's drive chooser.
    SetTreeDriveChooser([](CWnd* parent, int current, int& chosen) {
        CChgDrive chooser(parent);
        chooser.m_bListMode = 1;
        chooser.m_nCurrentDrive = current;
        if (chooser.DoModal() != IDOK || chooser.m_nChosenDrive < 0)
            return FALSE;
        chosen = chooser.m_nChosenDrive;
        return TRUE;
    });
    // The run dialog's "run as another user" asks for the account here; the dialog wipes its
    // copy of the password when it goes, the run command its own after the start.
    CKeltoView::SetLogonPrompt([](CWnd* owner, CString& user, CString& domain, CString& password) -> BOOL {
        CDlgLogon dialog(owner);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        user = dialog.m_strUser;
        domain = dialog.m_strDomain;
        password = dialog.m_strPassword;
        return TRUE;
    });
    // The copy dialog's target buttons open the special-folder chooser, the network
    // browser and the jump list.
    CDlgCopyObject::TargetChoosers choosers;
    choosers.systemFolder = [](CWnd* owner, CString& folder) {
        return RunCopyTargetChooser<CDlgSelSysFolder>(owner, folder, &CDlgSelSysFolder::m_strResult);
    };
    choosers.network = [](CWnd* owner, CString& folder) {
        return RunCopyTargetChooser<CDlgNethood>(owner, folder, &CDlgNethood::m_strPath);
    };
    // The jump list opens owned by the dialog at its folder and hands the choice on.
    choosers.jumpList = [](CWnd* owner, LPCWSTR start, CDlgCopyObject::FolderChosenCallback callback) -> BOOL {
        auto* list = new CJumpFolderWnd;
        list->m_strStartFolder = start ? start : L"";
        list->m_pOwner = owner;
        list->m_pfnCallback = [callback](void* chooser, LPCWSTR folder) -> int {
            if (callback)
                callback(static_cast<CWnd*>(chooser), folder);
            return 1;
        };
        return list->CreatePopup(owner) != nullptr;
    };
    CDlgCopyObject::SetTargetChoosers(std::move(choosers));
    m_installed = true;
}

void CKeltoAppLinks::Uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    SetDocumentHost(nullptr);
    SetHelperApp(nullptr);
    SetDataFilePaths(nullptr);
    CDlgChgFolder::SetTreeWindowOpener(nullptr);
    CDlgPackFile::SetTreeOpener(nullptr);
    SetTreeDriveChooser(nullptr);
    CKeltoView::SetLogonPrompt(nullptr);
    CDlgCopyObject::SetTargetChoosers({});
}

void CKeltoAppLinks::SetDriveFolders(CStringArray* folders)
{
    m_app.m_driveFolders = folders;
}

void CKeltoAppLinks::SetHiddenAttributeMask(DWORD mask)
{
    m_app.m_hiddenAttributes = mask;
}

ColorTable* CKeltoAppLinks::GetColorTable()
{
    return m_app.GetColorTable();
}

void CKeltoAppLinks::SetTreePaneSize(int width, int height)
{
    m_app.m_treeWidth = width;
    m_app.m_treeHeight = height;
}

HWND CKeltoAppLinks::GetMainWindow()
{
    CWnd* main = m_app.m_pMainWnd;
    return main ? main->GetSafeHwnd() : nullptr;
}

void CKeltoAppLinks::SetCurrentDocument(CKeltoDoc* document)
{
    CMainFrame::SetCurrentDocument(document);
}

void CKeltoAppLinks::ForgetDocument(CKeltoDoc* document)
{
    CMainFrame::ForgetDocument(document);
}

void CKeltoAppLinks::RefreshInfoPane()
{
    CMainFrame::RefreshInfoPane();
}

void CKeltoAppLinks::UpdateInfoPaneFolder(LPCWSTR path, BOOL)
{
    CMainFrame::UpdateInfoPaneFolder(path);
}

void CKeltoAppLinks::InfoPaneSetFolder(LPCWSTR path, BOOL)
{
    CMainFrame::UpdateInfoPaneFolder(path);
}

void CKeltoAppLinks::InfoPaneUpdateFileInfo()
{
    CMainFrame::RefreshInfoPane();
}

void CKeltoAppLinks::InfoPaneUpdateMarkInfo()
{
    CMainFrame::UpdateInfoPaneMarks();
}

LPCWSTR CKeltoAppLinks::GetDriveLastFolder(int drive)
{
    return m_app.GetDriveLastFolder(drive);
}

CElevatedFileOps* CKeltoAppLinks::GetElevatedFileOps()
{
    return &m_app.m_elevatedFileOps;
}

int CKeltoAppLinks::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    return static_cast<int>(m_app.GetProfileInt(section, entry, defaultValue));
}

CStringArray& CKeltoAppLinks::GetKnownUncShares()
{
    return m_app.m_knownUncShares;
}

CString CKeltoAppLinks::GetDataFilePath(LPCWSTR extension)
{
    return m_app.GetDataFilePath(extension);
}

int CKeltoAppLinks::GetActiveReaderKind()
{
    return theReadWare.GetActiveKind();
}

void CKeltoAppLinks::StopSpeech()
{
    if (CPcReader* reader = theReadWare.GetActive())
        reader->Stop();
}

int CKeltoAppLinks::Speak(LPCWSTR text)
{
    return theReadWare.Speak(text);
}
