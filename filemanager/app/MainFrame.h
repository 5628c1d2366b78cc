// The main window: splitter with the tree pane and the file list, bars, status bar.
#pragma once
#include "Framework.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    DECLARE_MESSAGE_MAP()
};
