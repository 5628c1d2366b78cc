// The file list as a drop target. The shell's target of the current folder chooses and
// shows the effect; a left-button drop of files is copied by the list's own background copy.
#include "KeltoView.h"

#include "CommandIds.h"
#include "CopyJob.h"

#include <shlobj.h>

namespace {

// Left is tested first, so a state with both MK_LBUTTON and MK_RBUTTON set gives 1. With neither
// set the result is 0, which OnDragOver takes as a sign to keep the button it already knows.
int ButtonOf(DWORD keyState)
{
    if (keyState & MK_LBUTTON)
        return 1;
    if (keyState & MK_RBUTTON)
        return 2;
    return 0;
}

// child must be an ID relative to parent, and parent is only borrowed. A target that is returned
// carries a reference the caller has to release; a failed request gives null.
IDropTarget* TargetOfChild(HWND owner, IShellFolder* parent, PCUITEMID_CHILD child)
{
    IDropTarget* target = nullptr;
    if (FAILED(parent->GetUIObjectOf(owner, 1, &child, IID_IDropTarget, nullptr, reinterpret_cast<void**>(&target))))
        return nullptr;
    return target;
}

}  // namespace

// Both branches aim at the same pair: a parent folder and an absolute ID list whose last item
// names the current folder inside that parent. If either half is missing, the result is null.
// Otherwise the caller owns the returned reference.
IDropTarget* CKeltoView::GetFolderDropTarget()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return nullptr;
    IShellFolder* parent = nullptr;
    LPITEMIDLIST absolute = nullptr;
    if (doc->m_navigateMode && doc->m_pfnTreeGetSelectedItem) {
        if (!doc->m_pfnTreeGetSelectedItem(doc->m_pTreeContext, &parent, &absolute))
            parent = nullptr;
    } else {
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        if (folder.IsEmpty() || FAILED(::SHParseDisplayName(folder, nullptr, &absolute, 0, nullptr)))
            absolute = nullptr;
        if (absolute && FAILED(::SHBindToParent(absolute, IID_IShellFolder, reinterpret_cast<void**>(&parent),
                                                nullptr)))
            parent = nullptr;
    }
    IDropTarget* target = nullptr;
    // ILFindLastID returns a pointer into absolute, not a copy, so the list may be freed only
    // after this call.
    if (parent && absolute)
        target = TargetOfChild(m_hWnd, parent, ::ILFindLastID(absolute));
    if (absolute)
        ::CoTaskMemFree(absolute);
    if (parent)
        parent->Release();
    return target;
}

DROPEFFECT CKeltoView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    // The list takes no drops of its own entries.
    if (m_ownDrag)
        return DROPEFFECT_NONE;
    // A target left over from an earlier drag holds a reference that would leak if the member were
    // simply overwritten.
    if (m_dropTarget) {
        m_dropTarget->Release();
        m_dropTarget = nullptr;
    }
    m_dropTarget = GetFolderDropTarget();
    if (!m_dropTarget)
        return DROPEFFECT_NONE;
    // The view gets the point in client coordinates, while IDropTarget expects screen coordinates.
    ClientToScreen(&point);
    // effect goes in as the offer and comes back as the shell's choice. offered keeps the original
    // value so that the choice can be held against it afterwards.
    const DWORD offered = DropEffectOfKeys(keyState);
    DWORD effect = offered;
    LPDATAOBJECT object = data ? data->GetIDataObject(FALSE) : nullptr;
    if (!object || FAILED(m_dropTarget->DragEnter(object, keyState, POINTL{point.x, point.y}, &effect))) {
        m_dropTarget->DragLeave();
        m_dropTarget->Release();
        m_dropTarget = nullptr;
        effect = DROPEFFECT_NONE;
    } else {
        m_dropEffect = effect = EffectWithinOffer(effect, offered);
    }
    m_dragKeyState = keyState;
    m_dragButton = ButtonOf(keyState);
    return effect;
}

DROPEFFECT CKeltoView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (!m_dropTarget)
        return DROPEFFECT_NONE;
    ClientToScreen(&point);
    const DWORD offered = DropEffectOfKeys(keyState);
    DWORD effect = offered;
    if (SUCCEEDED(m_dropTarget->DragOver(keyState, POINTL{point.x, point.y}, &effect))) {
        m_dropEffect = effect = EffectWithinOffer(effect, offered);
        // No reload may rebuild the list under the pointer; leaving or dropping restarts it.
        StopFolderWatch();
    } else
        effect = DROPEFFECT_NONE;
    m_dragKeyState = keyState;
    // The drop's own look comes after the button went up: the drag's button stays known.
    if (const int button = ButtonOf(keyState))
        m_dragButton = button;
    return effect;
}

// Ends the shell target's drag and forgets key state and button. The folder watch starts again
// only if a target was held and the document is not a shell folder; the base class is told in
// either case.
void CKeltoView::OnDragLeave()
{
    if (m_dropTarget) {
        m_dropTarget->DragLeave();
        m_dropTarget->Release();
        m_dropTarget = nullptr;
        m_dragKeyState = 0;
        m_dragButton = 0;
        CKeltoDoc* doc = GetDocument();
        if (doc && !doc->m_isShellFolder)
            StartFolderWatch();
    }
    CView::OnDragLeave();
}

BOOL CKeltoView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    if (!m_dropTarget)
        return FALSE;
    CKeltoDoc* doc = GetDocument();
    BOOL result = FALSE;
    BOOL taken = FALSE;
    // A left-button drop that is not a link, into a folder that is not a shell folder, is offered
    // to the list's own copy first. If that declines, taken stays FALSE and the shell's target
    // gets the drop below.
    if (m_dragButton == 1 && doc && !doc->m_isShellFolder && effect != DROPEFFECT_LINK) {
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        if (StartDroppedFilesCopy(this, folder, 0, data, effect == DROPEFFECT_MOVE,
                                  reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_backgroundCopies)))) {
            // The shell's target has seen DragEnter but will get no Drop, so DragLeave has to
            // close its drag.
            m_dropTarget->DragLeave();
            taken = result = TRUE;
        }
    }
    if (!taken) {
        ClientToScreen(&point);
        DWORD keyState = m_dragKeyState;
        DWORD offered = effect;
        if (m_dragButton == 2) {
            // The button is already up when the drop arrives, so the remembered one is put back
            // into the key state for the shell's target. All three effects are offered so that a
            // choice between them stays open.
            keyState |= MK_RBUTTON;
            offered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        }
        LPDATAOBJECT object = data ? data->GetIDataObject(FALSE) : nullptr;
        // What the shell carried out counts as done: the caller learns the drop took place.
        if (object)
            result = SUCCEEDED(m_dropTarget->Drop(object, keyState, POINTL{point.x, point.y}, &offered)) &&
                     offered != DROPEFFECT_NONE;
        else
            m_dropTarget->DragLeave();
    }
    m_dropTarget->Release();
    m_dropTarget = nullptr;
    m_dragKeyState = 0;
    m_dragButton = 0;
    // The reload is posted on both routes, and after a refused drop too. The watch that OnDragOver
    // stopped is not started directly here.
    PostToMain(ID_RELOAD);
    return result;
}
