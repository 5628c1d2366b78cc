// OLE drag and drop: data objects, drop targets registered on windows, drop sources, and
// the thread's message filter with its busy and not-responding boxes.
#pragma once
#include "CCmdTarget.h"
#include "CRect.h"

#include <ole2.h>

class CWnd;

// A data object of a drag or of the clipboard.
class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(LPDATAOBJECT data, BOOL autoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();
    LPDATAOBJECT GetIDataObject(BOOL addRef);

    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);
    // The caller releases the medium (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    // A copy the caller frees (GlobalFree), or null.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC formatEtc);

    LPDATAOBJECT m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    LPENUMFORMATETC m_formats = nullptr;
};

// The drop target of a window: the system's drag calls reach these virtuals, and for a
// view its OnDragEnter, OnDragOver, OnDragLeave and OnDrop. Points are in the window's
// client coordinates.
class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* wnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual DROPEFFECT OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual DROPEFFECT OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point);

    // The interface the system calls (registered for the window).
    IDropTarget* GetDropTarget();

    HWND m_hWnd = nullptr;

private:
    struct Interface;
    Interface* m_interface;
    COleDataObject m_dataObject;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
    friend struct Interface;
};

// The source of a drag: when to go on or stop, and the cursor feedback.
class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    // Waits, with the mouse captured, until the mouse leaves the drag rectangle or the press
    // has been held for the double-click time (TRUE), or the button is released or Escape
    // pressed (FALSE).
    virtual BOOL OnBeginDrag(CWnd* wnd);
    virtual SCODE QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    virtual SCODE GiveFeedback(DROPEFFECT effect);
    IDropSource* GetDropSource();

    DWORD m_dwButtonCancel = 0;  // the other button ends the drag
    DWORD m_dwButtonDrop = 0;    // the button of the drag
    BOOL m_bDragStarted = FALSE;

private:
    struct Interface;
    Interface* m_interface;
};

// The calling thread's filter of COM calls: while the other side is busy or slow it asks
// the user (busy box, not-responding box) unless those boxes are switched off.
class COleMessageFilter : public CCmdTarget {
    DECLARE_DYNAMIC(COleMessageFilter)
public:
    COleMessageFilter();
    ~COleMessageFilter() override;

    BOOL Register();
    void Revoke();
    void EnableBusyDialog(BOOL enable = TRUE) { m_bEnableBusy = enable; }
    void EnableNotRespondingDialog(BOOL enable = TRUE) { m_bEnableNotResponding = enable; }
    BOOL IsBusyDialogEnabled() const { return m_bEnableBusy; }
    BOOL IsNotRespondingDialogEnabled() const { return m_bEnableNotResponding; }
    void SetRetryReply(DWORD retryReply = 0) { m_nRetryReply = retryReply; }
    void SetMessagePendingDelay(DWORD timeout = 5000) { m_nTimeout = timeout; }

    virtual DWORD OnRetryRejectedCall(DWORD tickCount, DWORD rejectType);
    virtual DWORD OnMessagePending(DWORD tickCount, DWORD pendingType);

    BOOL m_bEnableBusy = TRUE;
    BOOL m_bEnableNotResponding = TRUE;
    DWORD m_nRetryReply = 100;
    DWORD m_nTimeout = 8000;

private:
    struct Interface;
    Interface* m_interface;
    BOOL m_bRegistered = FALSE;
};

// The effect a drop target offers for the keys held: Ctrl and Shift link, Ctrl copies,
// Shift moves, neither leaves all three to the target.
DROPEFFECT DropEffectOfKeys(DWORD keyState);
// A target's answer kept within what was offered, as a target must answer; a target that
// accepts a drag with one effect offered but names another means the one offered.
DROPEFFECT EffectWithinOffer(DROPEFFECT answered, DROPEFFECT offered);

// OLE for the calling thread, with its message filter; FALSE when OLE cannot start.
BOOL AfxOleInit();
void AfxOleTerm();
COleMessageFilter* AfxOleGetMessageFilter();
