// Views whose window is a control: the tree view and the list view.
#pragma once
#include "CommonControls.h"
#include "CView.h"

// A view that is itself the control window, so there is no child control to size or destroy.
class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    CCtrlView(LPCTSTR className, DWORD style) : m_strClass(className), m_dwDefaultStyle(style) {}
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The control draws itself.
    void OnDraw(CDC*) override {}
    // Leaves WM_PAINT to default processing and opens no CPaintDC, so the update region is still
    // there for the control to paint.
    void OnPaint() { Default(); }

    CString m_strClass;
    DWORD m_dwDefaultStyle;
    DECLARE_MESSAGE_MAP()
};

class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView() : CCtrlView(WC_TREEVIEWW, AFX_WS_DEFAULT_VIEW) {}
    // The cast goes through CWnd, the base both classes share. The reference is to this same
    // object and lasts only as long as the view.
    CTreeCtrl& GetTreeCtrl() const { return *static_cast<CTreeCtrl*>(const_cast<CWnd*>(static_cast<const CWnd*>(this))); }
};

class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView() : CCtrlView(WC_LISTVIEWW, AFX_WS_DEFAULT_VIEW) {}
    CListCtrl& GetListCtrl() const { return *static_cast<CListCtrl*>(const_cast<CWnd*>(static_cast<const CWnd*>(this))); }
};
