/*
 * Relays an OLE drag over a toolbar to the shell drop target of the folder behind the button under
 * the pointer. Enter and over both go through Track, which finds the button, swaps m_target when
 * the pointer reaches another one and passes the event on. m_highlighted and m_target change
 * together: the index says which button the target was looked up for, even when the lookup gave
 * null. OnDrop uses the target and key state left by the last Track, so it depends on a preceding
 * enter or over. SetOwner has to come first, since without an owner no button is hit.
 */
#include "DriveBarDrop.h"

#include "HelperApp.h"
#include "ShellBinding.h"

namespace {

bool IsDropPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDriveRoot(const CString& path)
{
    return path.GetLength() == 3 && path[1] == L':' && IsDropPathSeparator(path[2]);
}

}  // namespace

// The pointer returned carries a reference that the caller must release. The parent folder is
// bound first, because the attributes and the drop target are asked of it for a child item.
IDropTarget* GetShellDropTarget(HWND owner, LPCWSTR path)
{
    if (!path || !*path)
        return nullptr;
    IShellFolder* parent = nullptr;
    if (!BindParentFolder(owner, path, &parent))
        return nullptr;
    // When no item name is found, the whole path is parsed instead.
    CString name = FindShellItemName(path);
    if (name.IsEmpty())
        name = path;
    IDropTarget* target = nullptr;
    PIDLIST_RELATIVE item = nullptr;
    ULONG eaten = 0;
    if (SUCCEEDED(parent->ParseDisplayName(owner, nullptr, name.GetBuffer(), &eaten, &item, nullptr)) && item) {
        name.ReleaseBuffer();
        // GetAttributesOf takes the mask of wanted attributes and gives back those the item has,
        // so the bit has to be set before the call and tested after it.
        SFGAOF attributes = SFGAO_DROPTARGET;
        PCUITEMID_CHILD child = static_cast<PCUITEMID_CHILD>(item);
        BOOL dropTarget = SUCCEEDED(parent->GetAttributesOf(1, &child, &attributes)) && (attributes & SFGAO_DROPTARGET);
        // An existing path that starts with two backslashes is tried even when its item does not
        // report itself as a drop target.
        BOOL uncThatExists = path[0] == L'\\' && path[1] == L'\\' && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
        if (dropTarget || uncThatExists) {
            void* out = nullptr;
            if (SUCCEEDED(parent->GetUIObjectOf(owner, 1, &child, IID_IDropTarget, nullptr, &out)))
                target = static_cast<IDropTarget*>(out);
        }
        ::CoTaskMemFree(item);
    }
    parent->Release();
    return target;
}

CDriveBarDrop::~CDriveBarDrop()
{
    // Covers a target still held when the object goes away without a leave or a drop.
    if (m_target)
        m_target->Release();
}

void CDriveBarDrop::SetOwner(CToolBar* owner, BOOL canMark)
{
    m_owner = owner;
    m_canMark = canMark;
}

DROPEFFECT CDriveBarDrop::OfferedEffect(DWORD keyState)
{
    return DropEffectOfKeys(keyState);
}

CString CDriveBarDrop::TargetPath(const CString& folder)
{
    CString path = folder;
    // One separator is cut at most: "C:\Work\" becomes "C:\Work", while "C:\" stays whole because
    // "C:" alone would mean the current folder of that drive.
    if (path.GetLength() > 1 && IsDropPathSeparator(path[path.GetLength() - 1]) && !IsDriveRoot(path))
        path = path.Left(path.GetLength() - 1);
    return path;
}

BOOL CDriveBarDrop::GetButtonFolder(UINT id, CString& folder)
{
    // Command ids run from 33001 for A, so 33003 gives drive 2, which is C. An empty remembered
    // folder then becomes "C:\", while a null one means the button has no folder.
    int drive = static_cast<int>(id) - 33001;
    if (drive < 0 || drive > 25)
        return FALSE;
    LPCWSTR remembered = HelperApp().GetDriveLastFolder(drive);
    if (!remembered)
        return FALSE;
    folder = remembered;
    if (folder.IsEmpty())
        folder.Format(L"%c:\\", L'A' + drive);
    return TRUE;
}

int CDriveBarDrop::HitButton(CPoint point)
{
    if (!m_owner || !m_owner->m_hWnd)
        return -1;
    // With marking available the control does the hit test, whose negative results for separators
    // and empty space all become -1. Otherwise the item rectangles are searched one by one.
    if (m_canMark) {
        int hit = m_owner->GetToolBarCtrl().HitTest(&point);
        return hit >= 0 && hit < m_owner->GetCount() ? hit : -1;
    }
    for (int i = 0; i < m_owner->GetCount(); ++i) {
        CRect rect;
        m_owner->GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

void CDriveBarDrop::Unhighlight()
{
    // TB_MARKBUTTON takes a command id, so the stored index is translated first. The index is
    // reset even when nothing could be unmarked.
    if (m_highlighted >= 0 && m_canMark && m_owner && m_owner->m_hWnd)
        m_owner->GetToolBarCtrl().SendMessage(TB_MARKBUTTON, m_owner->GetItemID(m_highlighted), FALSE);
    m_highlighted = -1;
}

void CDriveBarDrop::LeaveTarget()
{
    // DragLeave pairs with the DragEnter sent in Track, and clearing the pointer keeps the
    // destructor from releasing it again.
    if (m_target) {
        m_target->DragLeave();
        m_target->Release();
        m_target = nullptr;
    }
}

DROPEFFECT CDriveBarDrop::Track(COleDataObject* data, DWORD keyState, CPoint point, BOOL over)
{
    int button = HitButton(point);
    if (button < 0) {
        if (over) {
            Unhighlight();
            LeaveTarget();
        }
        return DROPEFFECT_NONE;
    }
    BOOL fresh = FALSE;
    // An enter starts afresh even on the same button. During over, a new target is looked up when
    // the button changes, not on each mouse move.
    if (button != m_highlighted || !over) {
        Unhighlight();
        LeaveTarget();
        CString folder;
        if (GetButtonFolder(m_owner->GetItemID(button), folder))
            m_target = GetShellDropTarget(m_owner->m_hWnd, TargetPath(folder));
        // Recorded even when the target is null, so a button without one is not looked up again
        // while the pointer rests on it.
        m_highlighted = button;
        fresh = TRUE;
    }
    m_effect = DROPEFFECT_NONE;
    if (m_target) {
        if (m_canMark)
            m_owner->GetToolBarCtrl().SendMessage(TB_MARKBUTTON, m_owner->GetItemID(button), TRUE);
        CPoint screen = point;
        m_owner->ClientToScreen(&screen);
        POINTL at{screen.x, screen.y};
        DWORD keys = keyState | MK_LBUTTON;
        DWORD effect = OfferedEffect(keyState);
        HRESULT result = S_OK;
        // A new target must get DragEnter before any DragOver. The event that brings it in sends
        // DragEnter alone, and later ones on the same button send DragOver.
        if (fresh)
            result = m_target->DragEnter(data->GetIDataObject(FALSE), keys, at, &effect);
        if (SUCCEEDED(result) && over && !fresh) {
            effect = OfferedEffect(keyState);
            result = m_target->DragOver(keys, at, &effect);
        }
        m_effect = SUCCEEDED(result) ? effect : DROPEFFECT_NONE;
    }
    // Kept for OnDrop, whose parameters carry no key state.
    m_keyState = keyState;
    m_mouseButton = MK_LBUTTON;
    return m_effect;
}

DROPEFFECT CDriveBarDrop::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    return Track(data, keyState, point, FALSE);
}

DROPEFFECT CDriveBarDrop::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    return Track(data, keyState, point, TRUE);
}

void CDriveBarDrop::OnDragLeave(CWnd*)
{
    Unhighlight();
    LeaveTarget();
}

BOOL CDriveBarDrop::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point)
{
    BOOL dropped = FALSE;
    if (m_target) {
        CWaitCursor wait;
        Unhighlight();
        CPoint screen = point;
        m_owner->ClientToScreen(&screen);
        POINTL at{screen.x, screen.y};
        DWORD effect = OfferedEffect(m_keyState);
        m_target->Drop(data->GetIDataObject(FALSE), m_keyState | m_mouseButton, at, &effect);
        // Drop ends the drag for the target, so it is released without a DragLeave.
        m_target->Release();
        m_target = nullptr;
        dropped = TRUE;
    }
    m_highlighted = -1;
    ReturnFocus();
    return dropped;
}

void CDriveBarDrop::ReturnFocus()
{
    if (m_owner && m_owner->m_hWnd && ::GetFocus() == m_owner->m_hWnd) {
        if (CFrameWnd* frame = m_owner->GetParentFrame())
            if (CView* view = frame->GetActiveView())
                view->SetFocus();
    }
}
