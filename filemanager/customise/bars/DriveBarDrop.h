// Dropping files onto a bar's button: the shell's drop target of the button's folder
// copies, moves or links them. The launch bars derive their own from this one.
#pragma once
#include "Framework.h"

#include <shlobj.h>

class CToolBar;

// The shell's drop target of a file-system item (or of a UNC path that exists), or null.
IDropTarget* GetShellDropTarget(HWND owner, LPCWSTR path);

class CDriveBarDrop : public COleDropTarget {
public:
    CDriveBarDrop() = default;
    ~CDriveBarDrop() override;

    void SetOwner(CToolBar* owner, BOOL canMark);

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;

    // The folder behind a button (by command id); FALSE when it has none.
    virtual BOOL GetButtonFolder(UINT id, CString& folder);
    // The button under a client point, -1 for none.
    virtual int HitButton(CPoint point);

    // The effects offered for a key state: link with Ctrl+Shift, copy with Ctrl, move with
    // Shift, else all three for the shell to choose from.
    static DROPEFFECT OfferedEffect(DWORD keyState);
    // The folder's target path: a trailing separator goes unless it is a drive root's.
    static CString TargetPath(const CString& folder);

    int GetHighlighted() const { return m_highlighted; }

protected:
    DROPEFFECT Track(COleDataObject* data, DWORD keyState, CPoint point, BOOL over);
    void Unhighlight();
    void LeaveTarget();
    // After a drop the keyboard goes back to the main frame's view when the bar had it.
    void ReturnFocus();

    CToolBar* m_owner = nullptr;
    int m_highlighted = -1;
    IDropTarget* m_target = nullptr;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
    DWORD m_keyState = 0;
    DWORD m_mouseButton = MK_LBUTTON;
    BOOL m_canMark = FALSE;
};
