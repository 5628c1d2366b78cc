#include "KeltoDocTemplate.h"

#include "ApplicationResource.h"
#include "CommandIds.h"
#include "ExitChoice.h"
#include "KeltoApp.h"
#include "KeltoDoc.h"
#include "SplashWnd.h"

namespace {

// Interim main frame and view, until the real frame and file list take their place: the
// frame shows the splash, keeps the application's placement current and runs the exit
// choice; the view is an empty pane.
class CInterimMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CInterimMainFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        if (CKeltoApp* app = GetKeltoApp()) {
            if (app->m_locX != -1 && app->m_locY != -1) {
                cs.x = app->m_locX;
                cs.y = app->m_locY;
            }
            if (app->m_width > 0 && app->m_height > 0) {
                cs.cx = app->m_width;
                cs.cy = app->m_height;
            }
        }
        cs.style |= WS_CLIPCHILDREN;
        return CFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        CSplashWnd::ShowSplashScreen(this);
        return 0;
    }
    void OnMove(int x, int y)
    {
        CFrameWnd::Default();
        CKeltoApp* app = GetKeltoApp();
        if (app && !IsIconic() && !IsZoomed()) {
            CRect rect;
            GetWindowRect(&rect);
            app->m_locX = rect.left;
            app->m_locY = rect.top;
        }
    }
    void OnSize(UINT type, int cx, int cy)
    {
        CFrameWnd::OnSize(type, cx, cy);
        CKeltoApp* app = GetKeltoApp();
        if (!app)
            return;
        if (type == SIZE_RESTORED) {
            if (app->m_windowState != 1 && app->m_windowState != 2) {
                CRect rect;
                GetWindowRect(&rect);
                if (!rect.IsRectEmpty()) {
                    app->m_width = rect.Width();
                    app->m_height = rect.Height();
                }
            }
            app->m_windowState = 0;
        } else if (type == SIZE_MINIMIZED) {
            WINDOWPLACEMENT placement{sizeof placement};
            if (::GetWindowPlacement(m_hWnd, &placement)) {
                app->m_width = placement.rcNormalPosition.right - placement.rcNormalPosition.left;
                app->m_height = placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;
            }
            app->m_windowState = 1;
        } else {
            app->m_windowState = static_cast<int>(type);
        }
    }
    void OnExitChoice() { RunExitChoice(this); }
    LRESULT OnExitChoiceMessage(WPARAM, LPARAM choice)
    {
        ActOnExitChoice(this, static_cast<int>(choice));
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CInterimMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CInterimMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_COMMAND(ID_WINDOW_EXIT_CHOICE, &CInterimMainFrame::OnExitChoice)
    ON_MESSAGE(WM_KELTO_EXIT_CHOICE, &CInterimMainFrame::OnExitChoiceMessage)
END_MESSAGE_MAP()

class CInterimFolderView : public CView {
    DECLARE_DYNCREATE(CInterimFolderView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CInterimFolderView, CView)

}  // namespace

CSingleDocTemplate* MakeKeltoDocTemplate()
{
    return new CSingleDocTemplate(kMainFrameResourceId, RUNTIME_CLASS(CKeltoDoc), RUNTIME_CLASS(CInterimMainFrame),
                                  RUNTIME_CLASS(CInterimFolderView));
}
