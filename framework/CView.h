// A view of a document in a frame: its updates, drawing and activation.
#pragma once
#include "CWnd.h"

#include <oleidl.h>

class COleDataObject;

// The style of a view made by its frame or splitter.
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

class CDocument;
class CDocTemplate;
class CView;

// What a frame needs to make its views: the view class, the document and the template.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Runs once after the frame and its document exist: by default OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // The document changed: by default the view is repainted.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc, void* printInfo = nullptr) {}
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame) {}

    // A drag over the view, through the drop target registered for it.
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) { return DROPEFFECT_NONE; }
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) { return DROPEFFECT_NONE; }
    virtual void OnDragLeave() {}
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) { return FALSE; }
    // -1 lets OnDrop take the drop.
    virtual DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList, CPoint point)
    {
        return static_cast<DROPEFFECT>(-1);
    }
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point) { return DROPEFFECT_NONE; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Views belong to their window.
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()
};
