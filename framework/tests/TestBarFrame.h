// A frame laid out as the program's main window: a rebar of five tool bars, a status bar
// of six panes and a splitter of one row and two views.
#pragma once
#include "Framework.h"

#include <vector>

class CTestTreeView : public CTreeView {
    DECLARE_DYNCREATE(CTestTreeView)
public:
    void OnSelChanged(NMHDR* header, LRESULT* result);
    CString m_selected;
    DECLARE_MESSAGE_MAP()
};

class CTestListView : public CListView {
    DECLARE_DYNCREATE(CTestListView)
public:
    void OnInitialUpdate() override;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override { m_left = true; }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    COleDropTarget m_dropTarget;
    std::vector<CString> m_dropped;
    DROPEFFECT m_droppedEffect = DROPEFFECT_NONE;
    bool m_entered = false;
    bool m_left = false;
};

class CBarFrame : public CFrameWnd {
public:
    // With a saved layout in section, the bands come back as they were saved.
    static CBarFrame* Make(LPCTSTR section = nullptr);

    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void SaveBands(LPCTSTR section);

    void OnEveryone() { m_log.push_back(ID_CMD_EVERYONE_); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnDisabled() {}
    void OnChecked() {}
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnFrameCommand() {}
    void OnUpdateSearch(CCmdUI* ui) { ui->SetText(m_searchOn ? L"\u691c\u7d22" : L""); }

    static constexpr int ID_CMD_EVERYONE_ = 1;
    CToolBar m_bars[5];
    CReBar m_rebar;
    CStatusBar m_status;
    CSplitterWnd m_splitter;
    std::vector<int> m_log;
    bool m_searchOn = false;
    CString m_restoreFrom;
    DECLARE_MESSAGE_MAP()
};
