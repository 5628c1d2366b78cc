// CLeftView as a drop target: the shell's target of the item under the cursor chooses the
// effect; a left-button drop onto a file-system folder goes to the program's own copy.
#include "LeftView.h"

#include "ComRef.h"
#include "CopyJob.h"
#include "KeltoDoc.h"
#include "PathForms.h"

namespace {

// One clock for every pane: a drag scrolls one item per step however many panes it crosses.
DWORD g_lastDragScroll = 0;

// FALSE asks for the pointer without adding a reference, so callers must not release it.
LPDATAOBJECT ObjectOf(COleDataObject* data)
{
    return data ? data->GetIDataObject(FALSE) : nullptr;
}

}  // namespace

// Returns a reference that the caller must release, or null when the item takes no drops. An item
// below the root is asked for through its parent's folder, because its stored id has meaning only
// relative to that folder.
IDropTarget* CLeftView::GetItemDropTarget(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (!item)
        return nullptr;
    IDropTarget* target = nullptr;
    HTREEITEM parent = tree.GetParentItem(item);
    if (!parent) {
        // The desktop itself: its folder in the file system takes the drop.
        ComRef<IShellFolder> desktop;
        LPITEMIDLIST folder = nullptr;
        if (FAILED(SHGetDesktopFolder(desktop.Out())) ||
            FAILED(SHGetFolderLocation(m_hWnd, CSIDL_DESKTOPDIRECTORY, nullptr, 0, &folder)) || !folder)
            return nullptr;
        LPCITEMIDLIST child = folder;
        if (FAILED(desktop->GetUIObjectOf(m_hWnd, 1, &child, IID_IDropTarget, nullptr,
                                          reinterpret_cast<void**>(&target))))
            target = nullptr;
        // The id list was allocated by the shell for this call and is freed whether or not a
        // target was obtained.
        CoTaskMemFree(folder);
        return target;
    }
    auto data = reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item));
    ComRef<IShellFolder> folder(GetItemFolder(parent));
    if (!data || !folder ||
        FAILED(folder->GetUIObjectOf(m_hWnd, 1, &data, IID_IDropTarget, nullptr, reinterpret_cast<void**>(&target))))
        return nullptr;
    return target;
}

// Ends the session with the item's target: DragLeave pairs with the DragEnter made in OnDragOver,
// and Release drops the reference held since then. m_bDragging stays as it is, since the drag
// itself may go on over another item.
void CLeftView::EndDropTarget()
{
    if (m_pItemDropTarget) {
        m_pItemDropTarget->DragLeave();
        m_pItemDropTarget->Release();
        m_pItemDropTarget = nullptr;
    }
    if (m_hWnd)
        GetTreeCtrl().SelectDropTarget(nullptr);
    m_hDropItem = nullptr;
    m_dwLastEffect = 0;
}

DROPEFFECT CLeftView::OnDragEnter(COleDataObject*, DWORD keyState, CPoint)
{
    m_hDropItem = nullptr;
    m_dwKeyState = keyState;
    // The button is remembered because its bit may be missing from later key states. If neither
    // bit is set on entry, the former value stays.
    m_nDragButton = (keyState & MK_LBUTTON) ? 1 : (keyState & MK_RBUTTON) ? 2 : m_nDragButton;
    m_bDragging = TRUE;
    return DropEffectOfKeys(keyState);
}

DROPEFFECT CLeftView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (m_nDragButton == 1)
        keyState |= MK_LBUTTON;
    else if (m_nDragButton == 2)
        keyState |= MK_RBUTTON;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.HitTest(point);
    if (item) {
        // The delay counts for one item; moving on to another stops it, and it may be started
        // again below.
        if (m_bHoverTimer && item != m_hDropItem) {
            KillTimer(kDragHoverTimer);
            m_bHoverTimer = FALSE;
        }
        CRect client;
        GetClientRect(&client);
        const int height = TreeView_GetItemHeight(tree.m_hWnd);
        const DWORD now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps to zero. Within a step the
        // list stands still, however many mouse moves arrive.
        if (now - g_lastDragScroll >= kDragScrollStep) {
            HTREEITEM next = nullptr;
            // Within one item height of the upper or lower edge the neighbouring item is scrolled
            // into view and becomes the one under the drag, so the target below is chosen for it.
            if (point.y < client.top + height)
                next = TreeView_GetPrevVisible(tree.m_hWnd, item);
            else if (point.y >= client.bottom - height)
                next = tree.GetNextVisibleItem(item);
            if (next) {
                tree.EnsureVisible(next);
                item = next;
                g_lastDragScroll = now;
            }
        }
        // The target belongs to the previous item, so it is told of the leave and released before
        // the new item's target is fetched.
        if (item != m_hDropItem && m_pItemDropTarget) {
            m_pItemDropTarget->DragLeave();
            m_pItemDropTarget->Release();
            m_pItemDropTarget = nullptr;
        }
        CPoint screen = point;
        ClientToScreen(&screen);
        const POINTL at{screen.x, screen.y};
        if (!m_pItemDropTarget) {
            // If m_itemDropTargetSource is set, it supplies the target instead of
            // GetItemDropTarget. Either way the reference is released here on refusal and
            // otherwise kept in m_pItemDropTarget.
            if (IDropTarget* target = m_itemDropTargetSource ? m_itemDropTargetSource(item) : GetItemDropTarget(item)) {
                DWORD effect = DropEffectOfKeys(keyState);
                LPDATAOBJECT object = ObjectOf(data);
                // A target is kept only after it has accepted DragEnter, so DragOver, Drop and
                // DragLeave are not sent to one that refused.
                if (object && target->DragEnter(object, keyState, at, &effect) == S_OK)
                    m_pItemDropTarget = target;
                else
                    target->Release();
            }
        }
        if (m_pItemDropTarget) {
            // The target overwrites the effect it is given, so the offer is kept apart to limit
            // the answer to it.
            const DWORD offered = DropEffectOfKeys(keyState);
            DWORD effect = offered;
            if (m_pItemDropTarget->DragOver(keyState, at, &effect) == S_OK) {
                m_dwLastEffect = EffectWithinOffer(effect, offered);
                tree.SelectDropTarget(item);
                m_hDropItem = item;
            }
        }
        // The delay runs only for a closed item that has children; a placeholder counts as a
        // child.
        if (!m_bHoverTimer && tree.ItemHasChildren(item) &&
            !(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)) {
            SetTimer(kDragHoverTimer, kDragHoverDelay);
            m_bHoverTimer = TRUE;
        }
        m_dwKeyState = keyState;
        if (keyState & MK_LBUTTON)
            m_nDragButton = 1;
        else if (keyState & MK_RBUTTON)
            m_nDragButton = 2;
    }
    // With no usable effect the target and the highlight are dropped, so the next move starts
    // afresh with the item under the cursor.
    if (!m_dwLastEffect)
        EndDropTarget();
    return m_dwLastEffect;
}

void CLeftView::OnDragHoverTimer()
{
    // Windows timers repeat, so this one is stopped first to act once per hover.
    KillTimer(kDragHoverTimer);
    if (!m_bDragging || !m_bHoverTimer)
        return;
    m_bHoverTimer = FALSE;
    CTreeCtrl& tree = GetTreeCtrl();
    // The highlighted item is the one whose target last answered a DragOver, so an item that
    // refused the drag is not opened.
    HTREEITEM item = tree.GetDropHilightItem();
    if (!item || !tree.ItemHasChildren(item) || (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED))
        return;
    // Opening a removable drive would wait for its media.
    if (HTREEITEM parent = tree.GetParentItem(item)) {
        auto data = reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item));
        ComRef<IShellFolder> folder(GetItemFolder(parent));
        SFGAOF attributes = SFGAO_REMOVABLE;
        if (data && folder && SUCCEEDED(folder->GetAttributesOf(1, &data, &attributes)) &&
            (attributes & SFGAO_REMOVABLE))
            return;
    }
    // The placeholder is replaced by real children before the item opens.
    EnsureChildren(item, FALSE);
    tree.Expand(item, TVE_EXPAND);
}

void CLeftView::OnDragLeave()
{
    KillTimer(kDragHoverTimer);
    EndDropTarget();
    m_bDragging = FALSE;
    m_bHoverTimer = FALSE;
}

BOOL CLeftView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    KillTimer(kDragHoverTimer);
    BOOL result = FALSE;
    if (m_pItemDropTarget && m_dwLastEffect) {
        BOOL taken = FALSE;
        CTreeCtrl& tree = GetTreeCtrl();
        // Read before the highlight is cleared at the end, as it names the folder that receives
        // the drop.
        HTREEITEM item = tree.GetDropHilightItem();
        // A right-button drop skips the program's copy and goes to the shell's target, which can
        // offer its menu.
        if (item && m_nDragButton != 2) {
            CString path = GetItemParsePath(item);
            CKeltoDoc* doc = GetDocument();
            if (IsFullPath(path) && doc &&
                StartDroppedFilesCopy(this, path, 0, data, effect == DROPEFFECT_MOVE,
                                      reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_backgroundCopies)))) {
                // The program's copy has taken over, so the target gets a DragLeave in place of
                // Drop. The result stays FALSE on this path.
                m_pItemDropTarget->DragLeave();
                taken = TRUE;
            }
        }
        if (!taken) {
            CWaitCursor wait;
            CPoint screen = point;
            ClientToScreen(&screen);
            // By now the button has been released; the state saved in OnDragOver still carries its
            // bit, which the target needs to tell a left drop from a right one.
            DWORD offered = DropEffectOfKeys(m_dwKeyState);
            if (LPDATAOBJECT object = ObjectOf(data))
                m_pItemDropTarget->Drop(object, m_dwKeyState, POINTL{screen.x, screen.y}, &offered);
            else
                m_pItemDropTarget->DragLeave();
            result = TRUE;
        }
    } else if (m_pItemDropTarget) {
        m_pItemDropTarget->DragLeave();
    }
    // Both the Drop and the DragLeave paths come through here, so the reference is released once.
    if (m_pItemDropTarget) {
        m_pItemDropTarget->Release();
        m_pItemDropTarget = nullptr;
    }
    GetTreeCtrl().SelectDropTarget(nullptr);
    m_hDropItem = nullptr;
    m_dwLastEffect = 0;
    m_bDragging = FALSE;
    m_bHoverTimer = FALSE;
    return result;
}
