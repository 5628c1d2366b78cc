// CLeftView: the window, its settings and timers, the link with the document (navigate
// mode, callbacks, update hints) and switching the pane on and off.
#include "LeftView.h"

#include "AppProfile.h"
#include "ColorTable.h"
#include "CommandIds.h"
#include "ComRef.h"
#include "DocumentHost.h"
#include "KeltoDoc.h"
#include "PathForms.h"
#include "SystemServices.h"
#include "ShellItemIds.h"
#include "ShellMenu.h"
#include "ThemeTests.h"
#include "VersionTests.h"

namespace {

// Ties the folder tree pane to its document. Creation applies colours, styles and font from the
// profile, and the tree is filled when the pane is first shown active or switched on. From then on
// the document reaches the tree through the callbacks of InstallDocumentLinks and through the
// hints of OnUpdate, while the tree moves the document by selection. Where the shell gives no item
// for a deep folder, the document runs ahead of the selection, and LagsBehindDocument decides
// which of the two is believed. OnDestroy and ActivateTree take the callbacks out again.
constexpr wchar_t kSection[] = L"TreeView";
// Longest name, in characters, that OnUpdate passes to the shell for parsing; the rest is cut off.
constexpr int kChildNameLimit = 260;

}  // namespace

IMPLEMENT_DYNCREATE(CLeftView, CTreeView)

BEGIN_MESSAGE_MAP(CLeftView, CTreeView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_DEVICECHANGE()
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, &CLeftView::OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDW, &CLeftView::OnItemExpanded)
    ON_NOTIFY_REFLECT(TVN_SELCHANGINGW, &CLeftView::OnSelChanging)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, &CLeftView::OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMW, &CLeftView::OnDeleteItem)
    ON_NOTIFY_REFLECT(TVN_KEYDOWN, &CLeftView::OnTreeKeyDown)
    ON_NOTIFY_REFLECT(NM_RCLICK, &CLeftView::OnRightClick)
    ON_NOTIFY_REFLECT(TVN_BEGINLABELEDITW, &CLeftView::OnBeginLabelEdit)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDITW, &CLeftView::OnEndLabelEdit)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CLeftView::OnCustomDraw)
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_COMMAND(ID_FILE_OPEN, &CLeftView::OnOpenItem)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, &CLeftView::OnUpdateOpenItem)
    ON_COMMAND(ID_EDIT_CUT, &CLeftView::OnCutItem)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CLeftView::OnUpdateCutItem)
    ON_COMMAND(ID_EDIT_COPY, &CLeftView::OnCopyItem)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CLeftView::OnUpdateCopyItem)
    ON_COMMAND(ID_EDIT_PASTE, &CLeftView::OnPasteItem)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CLeftView::OnUpdatePasteItem)
    ON_COMMAND(ID_FILE_DELETE, &CLeftView::OnDeleteSelected)
    ON_UPDATE_COMMAND_UI(ID_FILE_DELETE, &CLeftView::OnUpdateDeleteSelected)
    ON_COMMAND(ID_FILE_PROPERTIES, &CLeftView::OnItemProperties)
    ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CLeftView::OnUpdateItemProperties)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHELL_MENU_FIRST, ID_SHELL_MENU_LAST, &CLeftView::OnUpdateShellMenuItem)
END_MESSAGE_MAP()

CLeftView::CLeftView()
{
    m_bShowIcons = ProfileInt(kSection, L"DisplayIcon", 1) != 0;
    m_bGlobalNet = ProfileInt(kSection, L"GlobalNet", 1) != 0;
}

CLeftView::~CLeftView()
{
    delete m_pShellMenu;
}

CKeltoDoc* CLeftView::GetDocument() const
{
    // Null when there is no document or it is of another class, which is why the callers test the
    // result.
    return DYNAMIC_DOWNCAST(CKeltoDoc, CTreeView::GetDocument());
}

BOOL CLeftView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CTreeView::PreCreateWindow(cs))
        return FALSE;
    // Cleared after the base call, since the view classes may add this sunken edge there.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CLeftView::OnCreate(LPCREATESTRUCT cs)
{
    if (CTreeView::OnCreate(cs) == -1)
        return -1;
    // The base OnCreate has attached the document by now. OnInitialUpdate reads the table again in
    // case it was not available here.
    if (!m_pColors)
        if (CKeltoDoc* doc = GetDocument())
            m_pColors = doc->m_pColorTable;
    if (m_pColors) {
        const COLORREF text = m_pColors->colors[kColorSlotTreeText];
        const COLORREF back = m_pColors->colors[kColorSlotTreeBack];
        if (TreeView_GetTextColor(m_hWnd) != text)
            TreeView_SetTextColor(m_hWnd, text);
        if (TreeView_GetBkColor(m_hWnd) != back)
            TreeView_SetBkColor(m_hWnd, back);
    }
    BOOL explorerLook = FALSE;
    DWORD style = TVS_HASBUTTONS | TVS_INFOTIP | TVS_NONEVENHEIGHT;
    if (IsWindowsVistaOrLater()) {
        constexpr DWORD kExtended = TVS_EX_DOUBLEBUFFER | TVS_EX_AUTOHSCROLL | TVS_EX_FADEINOUTEXPANDOS;
        // The first value is a mask and the second the new bits, so only these three extended
        // styles change.
        SendMessage(TVM_SETEXTENDEDSTYLE, kExtended, kExtended);
        style |= TVS_TRACKSELECT;
        // The Explorer theme is applied only on a pure white background; with any other colour the
        // pane keeps the plain look.
        if (m_pColors && m_pColors->colors[kColorSlotTreeBack] == RGB(255, 255, 255)) {
            SetExplorerTheme(m_hWnd);
            explorerLook = TRUE;
        }
    }
    // The Explorer look shows a lost selection in its own way.
    if (!explorerLook)
        style |= TVS_SHOWSELALWAYS;
    if (ProfileInt(L"Parameter", L"EnableNameEdit", 1))
        style |= TVS_EDITLABELS;
    if (ProfileInt(kSection, L"HasLines", 0))
        style |= TVS_HASLINES;
    // Makes a difference only before Vista, because the branch above has already turned tracking
    // on for later systems.
    if (ProfileInt(kSection, L"TrackSelect", 0))
        style |= TVS_TRACKSELECT;
    // Only adds styles: a setting that is off leaves its bit as the window was created.
    ModifyStyle(0, style);
    if (ProfileInt(kSection, L"FontEnable", 0)) {
        LPBYTE data = nullptr;
        UINT bytes = 0;
        CWinApp* app = AfxGetApp();
        // MFC allocates this buffer with new[] and leaves it to the caller, hence the delete[]
        // below for a value of any length.
        if (app && app->GetProfileBinary(kSection, L"DisplayFontW", &data, &bytes) && data) {
            // A value of any other length is not a font of this program's.
            LOGFONTW font;
            bool whole = bytes == sizeof font;
            if (whole)
                memcpy(&font, data, sizeof font);
            delete[] data;
            if (whole)
                SetTreeFont(font);
        }
    }
    m_dropTarget.Register(this);
    return 0;
}

// Applies the font and stores it with FontEnable set, so the next OnCreate finds it. OnCreate also
// comes through here and writes the same font back.
void CLeftView::SetTreeFont(const LOGFONTW& font)
{
    LOGFONTW copy = font;
    // A face name read from the profile need not end in a zero, so one is forced.
    copy.lfFaceName[LF_FACESIZE - 1] = L'\0';
    CFont made;
    // The new font is made first, so a failure leaves the pane with the font it has.
    if (!made.CreateFontIndirect(&copy))
        return;
    // The control does not own its font and draws with the handle it was given. It must get the
    // new one before the old is deleted, and m_font then has to keep the new handle alive.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made.m_hObject), TRUE);
    m_font.DeleteObject();
    m_font.Attach(made.Detach());
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSection, L"FontEnable", 1);
        app->WriteProfileBinary(kSection, L"DisplayFontW", reinterpret_cast<LPBYTE>(&copy), sizeof copy);
    }
}

void CLeftView::OnDestroy()
{
    // Drag and drop must let go of the window while its handle is still valid.
    m_dropTarget.Revoke();
    EndDropTarget();
    StopDriveWatch(-1);
    KillTimer(kKeySelectionTimer);
    KillTimer(kRecycleIconTimer);
    m_bKeySelPending = FALSE;
    // The document outlives its views: it must not call back into a pane that is gone.
    if (CKeltoDoc* doc = GetDocument(); doc && doc->m_pLinkedTree == this)
        InstallDocumentLinks(FALSE);
    // The items' id lists are freed while the pane can still hear of their deletion.
    m_bBusy = TRUE;
    GetTreeCtrl().DeleteAllItems();
    CTreeView::OnDestroy();
}

void CLeftView::OnSize(UINT type, int cx, int cy)
{
    CTreeView::OnSize(type, cx, cy);
    // A hidden pane is squeezed to nothing: the size to come back to is the one before.
    if (type != SIZE_RESTORED || !IsWindowVisible() || cx <= 0)
        return;
    // The outer size is stored, borders and scroll bars included, not the client size in cx and
    // cy.
    CRect window;
    GetWindowRect(&window);
    DocumentHost().SetTreePaneSize(window.Width(), window.Height());
}

void CLeftView::OnTimer(UINT_PTR id)
{
    if (id == kKeySelectionTimer) {
        // Timers repeat, so this one is stopped at once to act a single time per key selection.
        KillTimer(kKeySelectionTimer);
        if (!m_bKeySelPending)
            return;
        m_bKeySelPending = FALSE;
        // Works on a copy with the pending flag already cleared, so a selection change set off by
        // the navigation can record itself without disturbing this one.
        NMTREEVIEWW change = m_pendingSelChange;
        if (CheckSelectionChange(change))
            NavigateToItem(change.itemNew.hItem);
        else if (change.itemOld.hItem) {
            // Back to the folder the document still shows, even while the copy runs.
            m_bRestoringSelection = TRUE;
            GetTreeCtrl().SelectItem(change.itemOld.hItem);
            m_bRestoringSelection = FALSE;
        }
        return;
    }
    if (id == kDriveWatchTimer) {
        CKeltoDoc* doc = GetDocument();
        // While the document is busy the tick is dropped before the watches are polled; the timer
        // keeps running and a later tick finds the change.
        if (doc && doc->m_busyCount)
            return;
        int drive = PollDriveWatches();
        if (drive < 0)
            return;
        // The watch on this drive rests while its levels are compared with the disk and is started
        // again below, even when the comparison was skipped.
        StopDriveWatch(drive);
        if (!m_bBusy && m_hDriveItem[drive]) {
            CWaitCursor wait;
            // Covers only the rebuilding of the levels. It is cleared before the selection below,
            // which counts as an ordinary change.
            m_bBusy = TRUE;
            SetRedraw(FALSE);
            HTREEITEM select = SyncChangedLevels(drive);
            SetRedraw(TRUE);
            m_bBusy = FALSE;
            if (select)
                GetTreeCtrl().SelectItem(select);
        }
        StartWatchTimer(drive);
        return;
    }
    if (id == kDragHoverTimer) {
        OnDragHoverTimer();
        return;
    }
    if (id == kRecycleIconTimer) {
        // When the pane is empty, busy or in a drag, the timer is left running and the update is
        // tried again one period later.
        if (m_bFilled && !m_bBusy && !m_bDragging) {
            // Stopping and restarting makes the period count from the end of the update, so slow
            // updates cannot pile up.
            KillTimer(kRecycleIconTimer);
            UpdateRecycleBinIcons();
            SetTimer(kRecycleIconTimer, kRecycleIconPeriod);
        }
        return;
    }
    // The tree control runs timers of its own in this window, so unknown numbers must reach it.
    Default();
}

void CLeftView::InstallDocumentLinks(BOOL install)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The callbacks and their context are set and cleared together, so the document never holds a
    // function without its pane. m_pLinkedTree lets OnDestroy see whether the links are its own.
    doc->m_pfnTreeGoToPath = install ? &CLeftView::GoToPathCallback : nullptr;
    doc->m_pfnTreeGetPath = install ? &CLeftView::GetPathCallback : nullptr;
    doc->m_pfnTreeGetSelectedItem = install ? &CLeftView::GetSelectionCallback : nullptr;
    doc->m_pTreeContext = install ? this : nullptr;
    doc->m_pLinkedTree = install ? this : nullptr;
}

void CLeftView::StartHistoryWithShownFolder()
{
    CKeltoDoc* doc = GetDocument();
    // Adds the first entry only: an existing history, a virtual folder or a document without a
    // path is left alone.
    if (!doc || doc->m_isShellFolder || doc->GetPathName().IsEmpty() || doc->m_history.GetSize() > 0)
        return;
    if (!m_bActive) {
        doc->AddHistory(doc->GetPathName());
        return;
    }
    // Linked, the history holds the tree's own paths, which going back hands to the tree.
    HTREEITEM selected = GetTreeCtrl().GetSelectedItem();
    // The tree's path is recorded only when the selected item is the folder the document shows;
    // otherwise going back would lead to the wrong place.
    if (selected && GetItemParsePath(selected).CompareNoCase(doc->GetPathName()) == 0)
        doc->AddHistory(GetTextPath(selected));
}

void CLeftView::OnInitialUpdate()
{
    if (CKeltoDoc* doc = GetDocument())
        m_pColors = doc->m_pColorTable;
    // Runs once. A pane that starts switched off is skipped here and filled later by ActivateTree.
    if (!m_bFilled && m_bActive) {
        FillRoot();
        m_bFilled = TRUE;
        if (m_bShowIcons)
            SetTimer(kRecycleIconTimer, kRecycleIconPeriod);
        if (CKeltoDoc* doc = GetDocument()) {
            doc->SetNavigateMode(TRUE);
            InstallDocumentLinks(TRUE);
        }
    }
    // The base class calls OnUpdate from here, so the items and the document's links have to be in
    // place before it.
    CTreeView::OnInitialUpdate();
    if (m_bActive)
        StartHistoryWithShownFolder();
}

void CLeftView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    CTreeCtrl& tree = GetTreeCtrl();
    switch (hint) {
    case kHintInitial:
    case kHintNavigate: {
        CKeltoDoc* doc = GetDocument();
        if (!m_bActive || !doc || !m_hWnd)
            return;
        // A null name asks the tree to follow the document's full path; a name is one step from
        // the current folder.
        auto name = reinterpret_cast<LPCWSTR>(HintValue(hintObject));
        if (!name) {
            CString folder = doc->GetPathName();
            // Accepts paths such as "\\server\share" and "C:\work"; anything else has no place to
            // be looked up by path.
            bool unc = folder.GetLength() >= 2 && folder[0] == L'\\' && folder[1] == L'\\';
            bool drive = folder.GetLength() >= 3 && folder[1] == L':' && folder[2] == L'\\';
            if (!unc && !drive)
                return;  // a virtual folder has no file-system path to select
            if (drive && IsRootPath(folder))
                CheckRemovableMedia(folder);
            // Where the shell gives no deeper level the pane waits above the document.
            m_bDocumentAhead = TRUE;
            // Tells the selection code that the tree is catching up with the document, not leading
            // it.
            m_bFollowingDocument = TRUE;
            SelectPath(folder);
            m_bFollowingDocument = FALSE;
            LagsBehindDocument();
            if (m_bExpandFirst) {
                if (HTREEITEM selected = tree.GetSelectedItem()) {
                    // The children have to exist before Expand, which can only open what the item
                    // already holds. The request to expand is used up afterwards, even if nothing
                    // was selected.
                    EnsureChildren(selected, FALSE);
                    tree.Expand(selected, TVE_EXPAND);
                }
                m_bExpandFirst = FALSE;
            }
            return;
        }
        HTREEITEM selected = tree.GetSelectedItem();
        if (!selected)
            return;
        // With the document below the selection, the name belongs to the document's folder and not
        // to the selected item, so the tree must not look it up.
        if (LagsBehindDocument()) {
            doc->EnterNamedFolder(name);
            return;
        }
        if (lstrcmpW(name, L"..") == 0) {
            // The document's parent entry: the tree's parent item.
            if (HTREEITEM parent = tree.GetParentItem(selected))
                tree.SelectItem(parent);
            return;
        }
        // The quick way: a child already in the tree is found by its text. If none matches, the
        // code below asks the shell.
        if (tree.GetChildItem(selected)) {
            EnsureChildren(selected, FALSE);
            if (!(tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED))
                tree.Expand(selected, TVE_EXPAND);
            if (HTREEITEM child = FindChildByText(selected, name)) {
                tree.SelectItem(child);
                if (m_bExpandFirst) {
                    EnsureChildren(child, FALSE);
                    tree.Expand(child, TVE_EXPAND);
                    m_bExpandFirst = FALSE;
                }
                return;
            }
        }
        CString childName = CString(name).Left(kChildNameLimit);
        ComRef<IShellFolder> folder(GetItemFolder(selected));
        LPITEMIDLIST parsed = nullptr;
        HTREEITEM item = nullptr;
        // ParseDisplayName takes a writable string by its signature, hence the cast. Failure
        // leaves item null and leads to the last branch.
        if (folder && SUCCEEDED(folder->ParseDisplayName(m_hWnd, nullptr, const_cast<LPWSTR>(childName.GetString()),
                                                         nullptr, &parsed, nullptr)) &&
            parsed) {
            // The shell allocates the id list and the caller frees it; this holder does so on
            // every way out of the block.
            TaskMem<ITEMIDLIST> child(parsed);
            CString shown;
            GetDisplayNameOf(folder.Get(), child.Get(), SHGDN_INFOLDER, shown);
            // The shell's own display name can differ from the name passed in, so the children are
            // searched once more with it. Without this an existing folder could be inserted twice.
            item = shown.IsEmpty() ? nullptr : FindChildByText(selected, shown);
            if (!item) {
                item = InsertChildItem(selected, folder.Get(), child.Get());
                // The new item is put in its sorted place before it is selected.
                SortChildrenOf(selected, folder.Get());
            }
        }
        if (item)
            tree.SelectItem(item);
        else if (IsFullPath(GetItemParsePath(selected))) {
            // A folder too deep for the shell is still a folder: the document enters it.
            m_bDocumentAhead = TRUE;
            doc->EnterNamedFolder(name);
        }
        return;
    }
    case kHintRefreshTree:
        RefreshDrives();
        return;
    case kHintCloseDrive:
        // For this hint the value is a drive number, not a pointer to a name.
        CollapseDrive(static_cast<int>(HintValue(hintObject)));
        return;
    default:
        return;
    }
}

void CLeftView::DetachImageLists()
{
    // Only takes the lists off the control, which never destroys image lists it was given.
    TreeView_SetImageList(m_hWnd, nullptr, TVSIL_NORMAL);
    TreeView_SetImageList(m_hWnd, nullptr, TVSIL_STATE);
    m_hSysImageList = nullptr;
}

void CLeftView::LeaveVirtualFolder()
{
    CKeltoDoc* doc = GetDocument();
    // Does nothing for an ordinary folder, nor while a copy is running, when the document must not
    // move.
    if (!doc || !doc->m_isShellFolder || g_copyInProgress)
        return;
    // When the root cannot be entered the document stays where it is.
    doc->ChangeFolder(WindowsDriveRoot(), TRUE);
}

void CLeftView::ActivateTree(BOOL on)
{
    // Reduced to TRUE or FALSE so the comparison works: a 2 passed to an active pane would
    // otherwise look like a change.
    on = on ? TRUE : FALSE;
    if (on == m_bActive)
        return;
    CWaitCursor wait;
    // Set before everything else, because StartHistoryWithShownFolder at the end of either branch
    // chooses its path form by it.
    m_bActive = on;
    CKeltoDoc* doc = GetDocument();
    if (doc)
        doc->SetNavigateMode(on);
    CTreeCtrl& tree = GetTreeCtrl();
    if (on) {
        SetRedraw(FALSE);
        FillRoot();
        m_bFilled = TRUE;
        if (doc && !doc->GetPathName().IsEmpty()) {
            SelectPath(doc->GetPathName());
            if (HTREEITEM selected = tree.GetSelectedItem()) {
                EnsureChildren(selected, FALSE);
                tree.Expand(selected, TVE_EXPAND);
            }
        }
        // Linked only after the tree is filled and the folder selected, so the document cannot
        // call into a half-built tree.
        InstallDocumentLinks(TRUE);
        StartHistoryWithShownFolder();
        SetRedraw(TRUE);
        if (m_bShowIcons)
            SetTimer(kRecycleIconTimer, kRecycleIconPeriod);
        return;
    }
    KillTimer(kRecycleIconTimer);
    // Done while the items and links still exist, since the document may be showing a folder that
    // only the tree can name.
    LeaveVirtualFolder();
    if (m_bFilled) {
        tree.DeleteAllItems();
        DetachImageLists();
        // From here the document must stop asking the tree for paths: there are no items left to
        // answer from.
        InstallDocumentLinks(FALSE);
        m_bFilled = FALSE;
    }
    // The pane is inactive by now, so an empty history starts with the document's own path.
    StartHistoryWithShownFolder();
}

void CLeftView::GoToPathCallback(void* context, LPCWSTR path)
{
    auto* pane = static_cast<CLeftView*>(context);
    if (!pane)
        return;
    // The document below the selection comes back up to it even though the selection stays.
    const BOOL lagging = pane->LagsBehindDocument();
    // Selecting the item that is already selected causes no change notice, so the document would
    // stay below it. The old selection is remembered and navigated to directly. The path is
    // compared too, because a failed search also leaves the selection where it was.
    const HTREEITEM before = pane->GetTreeCtrl().GetSelectedItem();
    pane->SelectTextPath(path);
    if (lagging && before && pane->GetTreeCtrl().GetSelectedItem() == before &&
        pane->GetTextPath(before).CompareNoCase(path) == 0)
        pane->NavigateToItem(before);
}

void CLeftView::GetPathCallback(CString& path, void* context)
{
    // Emptied first, so a call without a pane returns an empty path and not the caller's old text.
    path.Empty();
    auto* pane = static_cast<CLeftView*>(context);
    if (!pane)
        return;
    // Below the selection, the history records the folder the document shows.
    CKeltoDoc* doc = pane->GetDocument();
    if (doc && pane->LagsBehindDocument())
        path = doc->GetPathName();
    else
        path = pane->GetTextPath(pane->GetTreeCtrl().GetSelectedItem());
}

// Describes the selection as a parent folder and an id within it. The id is a copy of the item's
// own, so it stays usable after the item is deleted.
BOOL CLeftView::GetSelectionCallback(void* context, IShellFolder** parent, LPITEMIDLIST* itemId)
{
    // Both results are cleared before any test, so a FALSE return leaves no stale pointer behind.
    if (parent)
        *parent = nullptr;
    if (itemId)
        *itemId = nullptr;
    auto* pane = static_cast<CLeftView*>(context);
    if (!pane || !parent || !itemId)
        return FALSE;
    CTreeCtrl& tree = pane->GetTreeCtrl();
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected)
        return FALSE;
    *parent = pane->GetItemFolder(tree.GetParentItem(selected));
    *itemId = CopyFirstItemId(reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(selected)));
    return TRUE;
}
