// The main frame tests' application object: settings under a key of the tests' own.
#include "MainFrameTestSupport.h"

#include "AppToolBar.h"
#include "MainFrameResource.h"
#include "TempFolder.h"

namespace {

class CFrameTestApp : public CWinApp {
public:
    CFrameTestApp() : CWinApp(L"Keltox64")
    {
        SetRegistryKey(L"KeltoFrameTests");
        SetMainFrameApp(&FrameTestHost());
        ktest::MakeFolders(FrameLaunchFolder());
        CAppToolBar::SetDataFolder(FrameLaunchFolder().c_str());
    }
};

CFrameTestApp theApp;

// The launch bars' folder goes with the test program.
struct LaunchFolderRemoval {
    ~LaunchFolderRemoval() { ktest::RemoveTree(FrameLaunchFolder()); }
} theLaunchFolderRemoval;

void DeleteSettingsTree()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KeltoFrameTests\\Keltox64");
}

}  // namespace

CFrameTestHost& FrameTestHost()
{
    static CFrameTestHost host;
    return host;
}

const std::wstring& FrameLaunchFolder()
{
    static const std::wstring folder = ktest::TempPath() + L"KeltoFrameLaunch-" + std::to_wstring(::GetCurrentProcessId());
    return folder;
}

void ClearFrameSettings()
{
    DeleteSettingsTree();
    ktest::RemoveTree(FrameLaunchFolder());
    ktest::MakeFolders(FrameLaunchFolder());
    FrameTestHost() = CFrameTestHost();
}

CMainFrame* MakeMainFrame(LPCWSTR folder)
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME_ICON, WS_OVERLAPPEDWINDOW)) {
        AfxGetApp()->m_pMainWnd = nullptr;
        return nullptr;
    }
    // The document names the window after its folder; the frame's own note stays after it.
    CString note = frame->GetTitle().Find(L" (") >= 0 ? frame->GetTitle().Mid(frame->GetTitle().Find(L" (")) : CString();
    frame->SetWindowText(CString(folder) + L" - Kelto2008" + note);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    PumpFrame(50);
    return frame;
}

void DestroyMainFrame(CMainFrame*& frame)
{
    if (frame && ::IsWindow(frame->m_hWnd)) {
        frame->RemoveTrayIcon();
        frame->DestroyWindow();
    }
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    PumpFrame(10);
}
