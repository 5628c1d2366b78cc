// The main frame tests' application object: settings under a key of the tests' own.
#include "MainFrameTestSupport.h"

#include "MainFrameResource.h"

namespace {

class CFrameTestApp : public CWinApp {
public:
    CFrameTestApp() : CWinApp(L"Keltox64")
    {
        SetRegistryKey(L"KeltoFrameTests");
        SetMainFrameApp(&FrameTestHost());
    }
};

CFrameTestApp theApp;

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

void ClearFrameSettings()
{
    DeleteSettingsTree();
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
