/*
 * Starts and ends one running copy of the program, several of which can run side by side.
 * InitInstance sets up the settings root and the links, may hand over to a copy waiting in the
 * tray, then picks an instance number, loads the settings under it and opens the first folder. The
 * number selects the profile sections for the window placement and the slot where the window
 * handle is registered for other copies to see. ExitInstance saves the placement, frees the slot
 * and takes the links down again.
 */
#include "KeltoApp.h"

#include "AboutDlg.h"
#include "ColorTableStore.h"
#include "CustomizeSheet.h"
#include "ApplicationResource.h"
#include "CommandIds.h"
#include "DpiScale.h"
#include "KeltoAppCustomizeOwner.h"
#include "KeltoAppFileOpsHost.h"
#include "KeltoAppFrameLinks.h"
#include "KeltoAppLinks.h"
#include "KeltoDocTemplate.h"
#include "MainFrame.h"
#include "MainFrameInstances.h"
#include "ReadWare.h"
#include "SettingsExport.h"
#include "ModuleSearch.h"
#include "SplashWnd.h"

#include <cwchar>

namespace {

constexpr wchar_t kMainFrame[] = L"MainFrame";
constexpr wchar_t kTreeView[] = L"TreeView";
constexpr wchar_t kParameter[] = L"Parameter";
constexpr wchar_t kInitOption[] = L"InitOption";

}  // namespace

CString InstanceSection(LPCWSTR section, int instance)
{
    return CString(section) + InstanceSuffix(instance);
}

// On a work area of 1920 x 1040 at 96 DPI the window is 704 wide at left (1920 - 704) / 2 = 608,
// and 592 high at top (1040 - 600) / 2 = 220, which leaves 228 below it. Width and height are
// decided separately, so a low, wide area is filled in height alone.
void ComputeDefaultPlacement(const RECT& workArea, int& left, int& top, int& width, int& height)
{
    // Sizes at 96 DPI, as large on the screen at any other.
    int w = workArea.right - workArea.left;
    if (w >= Scaled(640)) {
        width = Scaled(704);
        left = workArea.left + (w - width) / 2;
    } else {
        left = workArea.left;
        width = w;
    }
    int h = workArea.bottom - workArea.top;
    if (h >= Scaled(480)) {
        height = Scaled(592);
        top = workArea.top + (h - Scaled(600)) / 2;  // 600: a few pixels above the centre
    } else {
        top = workArea.top;
        height = h;
    }
}

BEGIN_MESSAGE_MAP(CKeltoApp, CWinApp)
    ON_COMMAND(33429, &CKeltoApp::OnOnlineHelp)
    ON_COMMAND(33186, &CKeltoApp::OnOnlineSupport)
    ON_COMMAND(33353, &CKeltoApp::OnDownload)
    ON_COMMAND(ID_WINDOW_NEW, &CKeltoApp::OnNewWindow)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CKeltoApp::OnUpdateNewWindow)
    ON_COMMAND(ID_HELP_FINDER, &CKeltoApp::OnHelpContents)
    ON_COMMAND(ID_APP_ABOUT, &CKeltoApp::OnAppAbout)
    ON_COMMAND(ID_OPTION_EXPORT_REGISTRY, &CKeltoApp::ExportSettings)
    ON_UPDATE_COMMAND_UI(ID_OPTION_EXPORT_REGISTRY, &CKeltoApp::OnUpdateExportSettings)
END_MESSAGE_MAP()

CKeltoApp::CKeltoApp() : CKeltoApp(kAppName) {}

CKeltoApp::CKeltoApp(LPCWSTR profileName) : CWinApp(profileName)
{
    EnableHtmlHelp();
    m_customizeOwner = std::make_unique<CKeltoAppCustomizeOwner>(*this);
    CMainFrame::SetCustomizeApp(m_customizeOwner.get());
}

CKeltoApp::~CKeltoApp()
{
    // Calling the setter is the way to learn who is registered. If another object has taken over
    // since the constructor, its registration is put back.
    ICustomizeApp* current = CMainFrame::SetCustomizeApp(nullptr);
    if (current != m_customizeOwner.get())
        CMainFrame::SetCustomizeApp(current);
    // Repeated here for an object that is destroyed without ExitInstance having run.
    UninstallFileOpsHost(*this);
    m_elevatedFileOps.Release();
}

void CKeltoApp::InstallLinks()
{
    // The link objects are made once and kept, so a further call just installs them again.
    if (!m_links)
        m_links = std::make_unique<CKeltoAppLinks>(*this);
    m_links->Install();
    if (!m_frameLinks)
        m_frameLinks = std::make_unique<CKeltoAppFrameLinks>(*this);
    m_frameLinks->Install();
}

// The owner is filled in even when the result is FALSE: InitInstance needs to tell "no such
// window" from "a window that is not minimised".
BOOL CKeltoApp::IsTrayOwnerMinimised(HWND& owner)
{
    // Only a live main window of this very program counts.
    owner = FindTrayOwner();
    return owner && ::IsIconic(owner);
}

BOOL CKeltoApp::InitInstance()
{
    // Libraries loaded from here on never come from the folder being browsed.
    InitSafeLibrarySearch();
    // Has to come before the first profile read, which would otherwise not go to this registry
    // key.
    SetRegistryKey(kSettingsCompany);
    InstallLinks();
    InstallFileOpsHost(*this);

    if (GetProfileInt(kParameter, L"TaskbarTray", 0)) {
        HWND owner = nullptr;
        bool emptyLine = !m_lpCmdLine || !m_lpCmdLine[0];
        // The waiting copy is brought back only for a start without arguments; a command line is
        // left for this copy to act on. MFC still runs ExitInstance after the FALSE, and
        // SaveWindowSettings then does nothing because m_registered is not set.
        if (IsTrayOwnerMinimised(owner) && emptyLine) {
            ::ShowWindow(owner, SW_RESTORE);
            ::SetForegroundWindow(owner);
            return FALSE;
        }
        if (!owner && m_nCmdShow == SW_SHOWMINNOACTIVE)
            m_startHidden = true;
    }

    LoadStdProfileSettings(4);
    CSplashWnd::EnableSplashScreen(GetProfileInt(kInitOption, L"SplashScreen", 1) != 0);

    INITCOMMONCONTROLSEX controls{sizeof controls, 0xFF};
    InitCommonControlsEx(&controls);
    if (!CWinApp::InitInstance())
        return FALSE;
    if (FAILED(OleInitialize(nullptr)))
        return FALSE;
    // Remembered so that ExitInstance balances the call exactly when it succeeded.
    m_oleInitialised = true;
    AfxEnableControlContainer();

    // Done on the first start under this profile; the flag written afterwards skips it from then
    // on.
    if (GetProfileInt(kParameter, L"SetupFlag", 0) == 0) {
        SetUpUserDataFolder();
        WriteProfileInt(kParameter, L"SetupFlag", 1);
    }

    // Comes before the lines that depend on the number: the mutex name (3 gives
    // "mutexKeltoCopy03") and the section names in LoadWindowSettings.
    m_instance = ChooseInstanceNumber();
    m_copyMutexName.Format(L"mutexKeltoCopy%02d", m_instance);
    LoadColorTable(&m_colorTable);
    RegisterCustomizeSheet();
    LoadWindowSettings();
    m_highColorScreen = IsHighColorScreen();
    // A stored state of 1, minimised, opens as a normal window; just 2 is carried over.
    int show = m_windowState == 2 ? SW_SHOWMAXIMIZED : SW_SHOW;
    for (int& flag : m_toolLongNames)
        flag = -1;
    m_playEventSound = GetProfileInt(kParameter, L"PlayEventSound", 0);
    m_refTreeType = GetProfileInt(kParameter, L"RefTreeType", 0);
    m_navigateMode = GetProfileInt(kParameter, L"NavigateMode", 0);
    m_imeAutoDisable = GetProfileInt(kParameter, L"ImeAutoDisable", 0);
    theReadWare.SetActiveKind(static_cast<int>(GetProfileInt(kParameter, L"98Reader", 0)));
    m_keyAssign.Load();
    UpgradeSectionFonts();
    // The lambda keeps a pointer to this object, which is why ExitInstance clears it.
    CMainFrame::s_setMenuKeyText = [this](CCmdUI* ui) { ::SetMenuKeyText(ui, m_keyAssign); };

    // The template has to be in place before the first folder is opened as a document.
    AddDocTemplate(MakeKeltoDocTemplate());
    ChooseStartFolder();

    // Set after the early returns above, so a copy that gave up leaves the stored settings alone.
    m_registered = true;
    CWnd* main = m_pMainWnd;
    if (main && main->GetSafeHwnd()) {
        // A hidden start is minimised before it is hidden, so that the IsIconic test in
        // IsTrayOwnerMinimised holds for this window when a later copy looks for it.
        main->ShowWindow(m_startHidden ? SW_SHOWMINNOACTIVE : show);
        if (m_startHidden)
            main->ShowWindow(SW_HIDE);
        else
            main->UpdateWindow();
    }
    // From here on other copies find this number taken. Without a main window a null handle is
    // stored, which leaves the number free.
    SetInstanceWindow(m_instance, main ? main->GetSafeHwnd() : nullptr);
    return TRUE;
}

int CKeltoApp::ExitInstance()
{
    // Comes first, while the profile and the instance number are still in use.
    SaveWindowSettings();
    int code = CWinApp::ExitInstance();
    CMainFrame::s_setMenuKeyText = nullptr;
    if (m_frameLinks)
        m_frameLinks->Uninstall();
    if (m_links)
        m_links->Uninstall();
    UninstallFileOpsHost(*this);
    if (m_oleInitialised) {
        m_oleInitialised = false;
        // Comes after the links and the file operations host have been taken down.
        OleUninitialize();
    }
    return code;
}

BOOL CKeltoApp::PreTranslateMessage(MSG* msg)
{
    // The splash window sees each message first and can keep it from the rest of the program.
    if (CSplashWnd::PreTranslateAppMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

// The method and the free function share a name; without the leading :: the call would find the
// method itself and recurse.
void CKeltoApp::SetInstanceWindow(int instance, HWND window)
{
    ::SetInstanceWindow(instance, window);
}

HWND CKeltoApp::GetInstanceWindow(int instance)
{
    return ::GetInstanceWindow(instance);
}

int CKeltoApp::ChooseInstanceNumber()
{
    // There is no upper limit; the loop ends at the first free slot. With live windows in 0 and 1
    // and a dead handle in 2, slot 2 is cleared and 2 returned.
    for (int n = 0;; ++n) {
        HWND window = GetInstanceWindow(n);
        if (!window)
            return n;
        if (!::IsWindow(window)) {
            // Left behind by a copy that ended without clearing it.
            SetInstanceWindow(n, nullptr);
            return n;
        }
    }
}

void CKeltoApp::LoadWindowSettings()
{
    CString frame = GetInstanceSection(kMainFrame);
    CString tree = GetInstanceSection(kTreeView);
    m_locX = static_cast<int>(GetProfileInt(frame, L"LocX", -1));
    m_locY = static_cast<int>(GetProfileInt(frame, L"LocY", -1));
    m_width = static_cast<int>(GetProfileInt(frame, L"Width", 0));
    m_height = static_cast<int>(GetProfileInt(frame, L"Height", 0));
    m_windowState = static_cast<int>(GetProfileInt(frame, L"WindowState", 0));
    // The tree's first size, in pixels at 96 DPI; a stored size is the screen's own.
    m_treeWidth = static_cast<int>(GetProfileInt(tree, L"Width", Scaled(240)));
    m_treeHeight = static_cast<int>(GetProfileInt(tree, L"Height", Scaled(100)));
    // The default above covers a missing value; this covers a stored zero.
    if (m_treeWidth == 0)
        m_treeWidth = Scaled(240);
    if (m_windowState < 0 || m_windowState > 2)
        m_windowState = 0;
    // A placement off every screen or smaller than the window can be is not the user's.
    if (!IsUsableWindowPlacement(m_locX, m_locY, m_width, m_height))
        m_width = m_height = 0;
    // A zero size means "no placement", whether nothing was stored or the check above refused it.
    // If the work area can't be read either, the zeros stay.
    if (m_width == 0 || m_height == 0) {
        RECT workArea;
        if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0))
            ComputeDefaultPlacement(workArea, m_locX, m_locY, m_width, m_height);
    }
}

void CKeltoApp::SaveWindowSettings()
{
    // A copy that ended before it registered (tray take-over, no OLE) owns no slot and
    // must not clear the slot or the placement of the copy that holds its number.
    if (!m_registered)
        return;
    // Frees the number for the next copy to start. m_registered stays set, so a second call writes
    // the same values again.
    SetInstanceWindow(m_instance, nullptr);
    CString frame = GetInstanceSection(kMainFrame);
    WriteProfileInt(frame, L"LocX", m_locX);
    WriteProfileInt(frame, L"LocY", m_locY);
    WriteProfileInt(frame, L"Width", m_width);
    WriteProfileInt(frame, L"Height", m_height);
    WriteProfileInt(frame, L"WindowState", m_windowState);
    // When the window is minimised or the tree has no width, the sizes stored earlier are kept.
    if (m_windowState != 1 && m_treeWidth != 0) {
        CString tree = GetInstanceSection(kTreeView);
        WriteProfileInt(tree, L"Width", m_treeWidth);
        WriteProfileInt(tree, L"Height", m_treeHeight);
    }
}

LPCWSTR CKeltoApp::GetProgramFolder()
{
    if (m_programFolder.IsEmpty()) {
        // One character longer than the length passed and filled with zeros, so the path is
        // terminated even when it is cut short. "C:\Tools\app.exe" gives "C:\Tools", and
        // "C:\app.exe" gives "C:". The returned pointer refers to the cached member.
        wchar_t path[MAX_PATH + 1] = {};
        GetModuleFileNameW(m_hInstance ? m_hInstance : GetModuleHandleW(nullptr), path, MAX_PATH);
        // The last separator that is not doubled.
        wchar_t* cut = nullptr;
        for (wchar_t* p = path; *p; ++p)
            if ((*p == L'\\' || *p == L'/') && p[1] != L'\\' && p[1] != L'/' &&
                (p == path || (p[-1] != L'\\' && p[-1] != L'/')))
                cut = p;
        if (cut)
            *cut = 0;
        m_programFolder = path;
    }
    return m_programFolder;
}

void CKeltoApp::OnAppAbout()
{
    CAboutDlg about;
    about.m_strVersion.LoadString(IDS_VERSION_TEXT);
    about.DoModal();
}

CString CKeltoApp::DefaultExportPath()
{
    CString path = GetProfileString(kParameter, L"RegFileName", L"");
    if (!path.IsEmpty())
        return path;
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    // GetCurrentDirectoryW returns 0 on failure and the size it needs when the buffer is too
    // small; both are caught here, and path is still empty.
    if (length == 0 || length >= MAX_PATH)
        return path;  // no current directory: the dialog starts without a name
    path = folder;
    // A drive root already ends in a separator: "C:\" gives "C:\Kelto2008.reg", "C:\Data" gives
    // "C:\Data\Kelto2008.reg".
    if (path.Right(1) != L"\\")
        path += L'\\';
    path += L"Kelto2008.reg";
    return path;
}

void CKeltoApp::ExportSettings()
{
    ExportSettingsToReg(m_pMainWnd, DefaultExportPath());
}

void CKeltoApp::OnUpdateExportSettings(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}
