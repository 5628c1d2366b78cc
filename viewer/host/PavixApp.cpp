/*
 * Starts and stops the viewer library inside a host process and keeps what its viewers share.
 * InitInstance reads the prefix and the search history from the profile, scans for plug-ins and
 * sets the defaults; ExitInstance destroys the open viewers first and then writes the shared state
 * back. The saved window rectangle and the Send-To menu wait for their first request, so a session
 * that needs neither leaves them alone.
 */
#include "PavixApp.h"

#include "CpuDispatch.h"
#include "DisplayAreas.h"
#include "LibrarySearch.h"
#include "OutView.h"
#include "PictureView.h"
#include "SendToMenu.h"
#include "SusiePlugins.h"
#include "ViewerLists.h"
#include "ViewerPaths.h"

#include <cstdlib>

namespace {

constexpr wchar_t kParameter[] = L"Parameter";
constexpr wchar_t kSearch[] = L"Search";
constexpr wchar_t kWindow[] = L"Window";
constexpr wchar_t kGraphics[] = L"Graphics";
constexpr int kHistoryEntries = 10;

// The lower edge moves to the area's lower edge, else the upper edge to its upper edge.
void MoveInside(LONG& low, LONG& high, LONG areaLow, LONG areaHigh)
{
    // The length stays the same: -50..750 in an area of 0..1000 becomes 0..800. Only one edge is
    // corrected, so the span must not be longer than the area; GetSavedWindowRect tests that
    // first.
    if (low < areaLow) {
        high += areaLow - low;
        low = areaLow;
    } else if (high > areaHigh) {
        low -= high - areaHigh;
        high = areaHigh;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CPavixApp, CWinApp)
    ON_COMMAND(ID_HELP_FINDER, &CWinApp::OnHelpFinder)
    ON_COMMAND(ID_HELP_INDEX, &CWinApp::OnHelpIndex)
END_MESSAGE_MAP()

CPavixApp* GetPavixApp()
{
    return static_cast<CPavixApp*>(AfxGetApp());
}

CPavixApp::CPavixApp(LPCTSTR appName) : CWinApp(appName)
{
    m_eHelpType = afxHTMLHelp;
}

CPavixApp::~CPavixApp()
{
    // After ExitInstance the list is already empty; this covers an end without it.
    FreeSusiePlugins();
}

BOOL CPavixApp::InitInstance()
{
    CString folder = ModuleFolder(m_hInstance);
    if (!folder.IsEmpty()) {
        // MFC releases this string with free, so the replacement has to come from the same heap,
        // as _wcsdup's does.
        free(const_cast<LPWSTR>(m_pszHelpFilePath));
        m_pszHelpFilePath = _wcsdup(folder + L"\\Keltox64.chm");
    }
    // From here on the profile calls go to the registry, so this must precede the first
    // GetProfileString.
    SetRegistryKey(L"Vendrel");
    // The host's thread has OLE already, so this only adds a reference that stays with the
    // thread: tearing OLE down inside the unload notification could hang under the loader
    // lock. No message filter of ours is registered, since it would outlive the library.
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    InitCpuDispatch();
    m_strPrefix = GetProfileString(kParameter, L"Prefix", L"> ");
    m_strEditor = L"notepad.exe";
    ::SetRectEmpty(&m_rcWindow);
    m_bWindowLoaded = FALSE;
    m_pSendToMenu = nullptr;
    ScanConfiguredPlugins();
    SetAttachmentDecoder(DecodeAttachmentsInFile);
    for (int n = 1; n <= kHistoryEntries; ++n) {
        CString name;
        name.Format(L"Find%d", n);
        CString text = GetProfileString(kSearch, name);
        // The history ends at the first missing or empty entry: with Find1, Find2 and Find4
        // stored, two are loaded.
        if (text.IsEmpty())
            break;
        m_searchHistory.AddTail(text);
    }
    return CWinApp::InitInstance();
}

void CPavixApp::ScanConfiguredPlugins()
{
    // A configured folder replaces the standard ones, even when it does not exist.
    CString folder = GetProfileString(kGraphics, L"Plug-in Folder");
    if (!folder.IsEmpty()) {
        DWORD attributes = ::GetFileAttributesW(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            ScanSusiePlugins(this, folder);
        return;
    }
    // 3 scans the system, Windows and library folders, 2 the last two, 1 (the default) just the
    // library's; other values scan none.
    int where = static_cast<int>(GetProfileInt(kGraphics, L"Search Plug-in", 1));
    if (where == 3)
        ScanSusiePlugins(this, SystemFolder());
    if (where == 2 || where == 3)
        ScanSusiePlugins(this, WindowsFolder());
    if (where >= 1 && where <= 3)
        ScanSusiePlugins(this, ModuleFolder(m_hInstance));
}

int CPavixApp::ExitInstance()
{
    // Inside the unload notification a loader is awaited by its done flag, not its end; the
    // library stays mapped while a loader may run, since each one pins it.
    LibraryUnloading() = true;
    DestroyListedWindows(TextViewerWindows());
    LibraryUnloading() = false;
    DestroyListedWindows(g_pictureViews);
    // Without this test a session that never loaded the rectangle would overwrite the stored one
    // with zeros.
    if (m_bWindowLoaded) {
        WriteProfileInt(kWindow, L"Top", m_rcWindow.top);
        WriteProfileInt(kWindow, L"Left", m_rcWindow.left);
        WriteProfileInt(kWindow, L"Right", m_rcWindow.right);
        WriteProfileInt(kWindow, L"Bottom", m_rcWindow.bottom);
    }
    delete m_pSendToMenu;
    m_pSendToMenu = nullptr;
    int n = 1;
    for (POSITION pos = m_searchHistory.GetHeadPosition(); pos && n <= kHistoryEntries; ++n) {
        CString name;
        name.Format(L"Find%d", n);
        WriteProfileString(kSearch, name, m_searchHistory.GetNext(pos));
    }
    FreeSusiePlugins();
    return CWinApp::ExitInstance();
}

CSendToMenu* CPavixApp::GetSendToMenu()
{
    if (!m_pSendToMenu)
        m_pSendToMenu = new CSendToMenu;
    return m_pSendToMenu;
}

void CPavixApp::SetPrefix(LPCWSTR text)
{
    m_strPrefix = text ? text : L"";
    WriteProfileString(kParameter, L"Prefix", m_strPrefix);
}

RECT* CPavixApp::GetSavedWindowRect()
{
    // The pointer leads to the member itself, so what a caller writes through it is what
    // ExitInstance stores.
    if (m_bWindowLoaded)
        return &m_rcWindow;
    m_bWindowLoaded = TRUE;
    RECT r;
    // The casts restore negative coordinates, which the profile returns as unsigned: 0xFFFFFFF8
    // becomes -8.
    r.top = static_cast<LONG>(GetProfileInt(kWindow, L"Top", 0));
    r.left = static_cast<LONG>(GetProfileInt(kWindow, L"Left", 0));
    r.right = static_cast<LONG>(GetProfileInt(kWindow, L"Right", 0));
    r.bottom = static_cast<LONG>(GetProfileInt(kWindow, L"Bottom", 0));
    // Ordered edges keep the width and height from being negative, which the size test and
    // MoveInside count on.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    RECT area;
    GetDesktopWorkArea(&area);
    if (r.right - r.left > area.right - area.left || r.bottom - r.top > area.bottom - area.top) {
        ::SetRectEmpty(&m_rcWindow);
        return &m_rcWindow;
    }
    MoveInside(r.left, r.right, area.left, area.right);
    MoveInside(r.top, r.bottom, area.top, area.bottom);
    m_rcWindow = r;
    return &m_rcWindow;
}

void CPavixApp::FreeSusiePlugins()
{
    for (SusiePluginEntry* entry : m_plugins)
        delete entry;
    m_plugins.clear();
}
