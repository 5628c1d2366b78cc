// The frame's side of the file list's web viewer: the F12 command, the browser's navigation
// commands with their availability, and what the viewer asks of the main window.
#include "MainFrame.h"

#include "CommandIds.h"
#include "VersionTests.h"

namespace {

class MainFrameWebLink : public IWebViewerFrame {
public:
    BOOL OffersAddressBox(CFrameWnd* frame) override
    {
        // The address band lives in the rebar; docked bars have none.
        CMainFrame* main = dynamic_cast<CMainFrame*>(frame);
        return main && main->IsReBarInUse();
    }
    void ShowExplorerBar(CFrameWnd* frame, BOOL show) override
    {
        if (CMainFrame* main = dynamic_cast<CMainFrame*>(frame))
            main->ShowExplorerBar(show);
    }
    CAddressBox* GetAddressBox(CFrameWnd* frame) override
    {
        CMainFrame* main = dynamic_cast<CMainFrame*>(frame);
        return main && main->GetAddressBox().m_hWnd ? &main->GetAddressBox() : nullptr;
    }
    void SetStatusText(CFrameWnd* frame, LPCWSTR text) override
    {
        if (CMainFrame* main = dynamic_cast<CMainFrame*>(frame))
            main->SetMessageText(text);
    }
};

MainFrameWebLink g_mainFrameWebLink;
// The program's frames serve every file list's web viewer.
const bool g_mainFrameWebLinked = (SetWebViewerFrame(&g_mainFrameWebLink), true);

}  // namespace

void CMainFrame::OnWebViewer()
{
    if (!IsComctl32AtLeast471())
        return;
    if (FileListClass* list = GetFileList())
        list->ToggleWebViewer();
}

void CMainFrame::OnUpdateWebViewer(CCmdUI* ui)
{
    FileListClass* list = IsComctl32AtLeast471() ? GetFileList() : nullptr;
    if (!list) {
        ui->Enable(FALSE);
        return;
    }
    SetMenuKeyText(ui);
    ui->Enable(TRUE);
    ui->SetCheck(list->IsWebMode() ? 1 : 0);
}

void CMainFrame::OnWebCommand(UINT id)
{
    if (FileListClass* list = GetFileList())
        list->RunWebCommand(id);
}

void CMainFrame::OnUpdateWebCommand(CCmdUI* ui)
{
    FileListClass* list = GetFileList();
    ui->Enable(list && list->IsWebCommandEnabled(ui->m_nID));
}
