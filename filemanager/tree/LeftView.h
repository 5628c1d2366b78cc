// The folder tree pane: a tree over the shell namespace rooted at the desktop, filled one
// level at a time on first expansion, and kept in step with the folder document in both
// directions (a selection changes the document's folder; the document's hints 0 and 1
// select its folder in the tree).
//
// Every item's data is a one-level item id list in the task allocator, freed when the item
// is deleted; the root holds the desktop's own (empty) list. A child "." without data marks
// a level that has not been filled yet.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <functional>
#include <vector>

class CKeltoDoc;
class CShellMenu;
struct ColorTable;

class CLeftView : public CTreeView {
    DECLARE_DYNCREATE(CLeftView)
public:
    // Timers of the pane's window.
    static constexpr UINT_PTR kDriveWatchTimer = 4500;
    static constexpr UINT_PTR kKeySelectionTimer = 4510;
    static constexpr UINT_PTR kRecycleIconTimer = 4520;
    static constexpr UINT kKeySelectionDelay = 500;
    static constexpr UINT kDriveWatchPeriod = 3000;
    static constexpr UINT kRecycleIconPeriod = 5000;
    // How long a selection change waits for a running copy's mutex.
    static constexpr DWORD kCopyMutexWait = 500;

    CLeftView();
    ~CLeftView() override;

    CKeltoDoc* GetDocument() const;

    // Called by the frame and the document.
    void ActivateTree(BOOL on);
    BOOL IsTreeActive() const { return m_bActive; }
    void SelectSpecialFolder(int csidl);

    // Navigate-mode callbacks installed in the document while the pane is active.
    static void GoToPathCallback(void* context, LPCWSTR path);
    static void GetPathCallback(CString& path, void* context);
    static BOOL GetSelectionCallback(void* context, IShellFolder** parent, LPITEMIDLIST* itemId);

    // Filling.
    void FillRoot();
    void FillChildren(IShellFolder* folder, HTREEITEM parent);
    HTREEITEM InsertChildItem(HTREEITEM parent, IShellFolder* parentFolder, LPCITEMIDLIST child);
    void EnsureChildren(HTREEITEM item, BOOL force);
    void SortChildrenOf(HTREEITEM item, IShellFolder* folder);

    // Selecting and navigating.
    void SelectPath(LPCWSTR path);
    int SelectTextPath(LPCWSTR textPath);
    BOOL NavigateToItem(HTREEITEM item);
    // The document is in a folder below the selected item's: the tree stopped at a folder
    // whose children the shell would not give it, and the document went on by path.
    BOOL LagsBehindDocument();

    // What an item stands for. The caller releases the folder and frees the list.
    IShellFolder* GetItemFolder(HTREEITEM item);
    LPITEMIDLIST BuildItemIdList(HTREEITEM item, LPCITEMIDLIST child = nullptr);
    // Empty when the item has none.
    CString GetItemParsePath(HTREEITEM item);
    CString GetTextPath(HTREEITEM item);
    int GetItemIcon(LPCITEMIDLIST absoluteId, BOOL open, int* overlay = nullptr);

    // Drive watch and device changes.
    void RefreshDrives();
    void StopDriveWatch(int drive);
    BOOL StartDriveWatch(int drive);
    void StartWatchTimer(int drive);
    int PollDriveWatches();
    // With recurse, expanded levels below are brought up to date too, and levels once filled
    // and now collapsed are dropped to be filled afresh; without, only this level is read.
    HTREEITEM SyncChildren(HTREEITEM item, bool recurse = true);
    // After a drive's watch signalled: only the levels whose folders changed are read again,
    // the whole drive when the changes are not known. The item to select, or null.
    HTREEITEM SyncChangedLevels(int drive);
    // The records of a signalled read become the drive's changed folders.
    void TakeChanges(int drive);
    void PruneDriveItems();
    void CheckRemovableMedia(LPCWSTR root);
    void CollapseDrive(int drive);
    // A font of the user's for the tree, kept in the settings.
    void SetTreeFont(const LOGFONTW& font);
    // Settings of the customisation: the colours from the colour table again, in-place
    // label editing (not stored) and the line and track-select styles (stored when changed).
    void ApplyTreeColors();
    void SetEditLabels(BOOL on);
    void SetLineStyles(BOOL lines, BOOL trackSelect);
    // Icons on or off (rebuilds the tree) and the recycle bin's empty or full icon.
    void ToggleIcons();
    void UpdateRecycleBinIcons();

    // The item registered for a drive letter (0 = A), or null.
    HTREEITEM GetDriveItem(int drive) const { return drive >= 0 && drive < 26 ? m_hDriveItem[drive] : nullptr; }
    HTREEITEM GetRecycleItem(int drive) const { return drive >= 0 && drive < 26 ? m_hRecycleItem[drive] : nullptr; }
    // TRUE when the folder can be listed and made the current folder.
    static BOOL ProbeFolderAccess(LPCWSTR path);

    // Shell verbs and the shell's context menu of the selected item.
    int InvokeVerbOnSelection(LPCSTR verb);
    void ShowContextMenu(CPoint point);
    // Where the pane gets an item's context menu; tests put a fake of their own here.
    std::function<IContextMenu*(HWND owner, IShellFolder* parent, LPCITEMIDLIST child)> m_contextMenuSource;

    // Dropping onto items. The caller releases the target.
    IDropTarget* GetItemDropTarget(HTREEITEM item);
    // Where a drag gets an item's target; tests put a fake of their own here.
    std::function<IDropTarget*(HTREEITEM item)> m_itemDropTargetSource;
    static constexpr UINT_PTR kDragHoverTimer = 5430;
    static constexpr UINT kDragHoverDelay = 1000;
    static constexpr DWORD kDragScrollStep = 300;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    // Network servers below the shell's network folder.
    BOOL FindServerInNetwork(LPCWSTR server, CStringArray& parts);
    BOOL IsServerInDomain(LPCWSTR domain, LPCWSTR server);
    BOOL IsServerInFolder(LPCWSTR server, IShellFolder* network, LPCITEMIDLIST child);
    // What the server search asks of the system; tests give a fake network of their own.
    struct NetworkSource {
        virtual ~NetworkSource() = default;
        virtual IShellFolder* NetworkFolder(HWND owner);
        virtual CString EntireNetworkName();
        virtual CString NearbyComputersName();
        // The computer's own workgroup or domain; FALSE when it cannot be asked.
        virtual BOOL JoinedDomain(CString& domain);
        virtual void DomainServers(CWnd* parent, LPCWSTR domain, CStringArray& servers);
        // The chooser of another domain; FALSE on Cancel.
        virtual BOOL ChooseDomain(CWnd* parent, LPCWSTR server, CString& domain);
    };
    NetworkSource* m_pNetworkSource = nullptr;  // not owned; null: the system's

    // Framework overrides.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    ColorTable* m_pColors = nullptr;
    HIMAGELIST m_hSysImageList = nullptr;  // not owned
    CFont m_font;
    BOOL m_bFilled = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bActive = TRUE;
    BOOL m_bExpandFirst = TRUE;
    // The pane let the document go on by path below its selection (LagsBehindDocument).
    BOOL m_bDocumentAhead = FALSE;
    // The pane selects the document's folder: a level above it leaves the document there.
    BOOL m_bFollowingDocument = FALSE;
    BOOL m_bShowIcons = TRUE;
    BOOL m_bKeySelPending = FALSE;
    NMTREEVIEWW m_pendingSelChange{};
    BOOL m_bWatchTimer = FALSE;
    // The event of each drive's pending read of folder-name changes (or, where the drive
    // cannot tell which folders changed, its change notification).
    HANDLE m_hDriveWatch[26] = {};
    struct DriveChanges {
        HANDLE root = INVALID_HANDLE_VALUE;  // the drive's root, open for the read
        HDEVNOTIFY notice = nullptr;          // the removal requests of its device
        OVERLAPPED pending{};
        std::vector<DWORD> records;           // FILE_NOTIFY_INFORMATION, DWORD-aligned
        std::vector<CString> changedFolders;  // full paths of the folders whose lists changed
        bool unknown = false;                 // some change that the records do not name
    };
    DriveChanges m_driveChanges[26];
    int m_nWatchPolls[26] = {};
    int m_nWatchLimit[26] = {};
    HTREEITEM m_hDriveItem[26] = {};
    HTREEITEM m_hRecycleItem[26] = {};
    DWORD m_dwVolumeSerial[26] = {};
    int m_nRecycleIconNew = -1;
    int m_nRecycleIconOld = -1;
    DWORD m_dwItemAttributes = 0;
    DWORD m_dwDriveMask = 0xFFFFFFFF;
    BOOL m_bGlobalNet = TRUE;
    CShellMenu* m_pShellMenu = nullptr;
    // Putting back the selection of the document's folder: no checks, nothing to read.
    BOOL m_bRestoringSelection = FALSE;
    COleDropTarget m_dropTarget;
    IDropTarget* m_pItemDropTarget = nullptr;
    DWORD m_dwLastEffect = 0;
    HTREEITEM m_hDropItem = nullptr;
    DWORD m_dwKeyState = 0;
    int m_nDragButton = 0;
    BOOL m_bDragging = FALSE;
    BOOL m_bHoverTimer = FALSE;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    // A drive whose device is to be removed: its watch lets go and its item closes.
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnItemExpanded(NMHDR* header, LRESULT* result);
    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnDeleteItem(NMHDR* header, LRESULT* result);
    void OnTreeKeyDown(NMHDR* header, LRESULT* result);
    void OnRightClick(NMHDR* header, LRESULT* result);
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnCustomDraw(NMHDR* header, LRESULT* result);

    // Main-menu commands on the selected item while the pane is active.
    void OnOpenItem() { InvokeVerbOnSelection("open"); }
    void OnCutItem() { InvokeVerbOnSelection("cut"); }
    void OnCopyItem() { InvokeVerbOnSelection("copy"); }
    void OnPasteItem() { InvokeVerbOnSelection("paste"); }
    void OnDeleteSelected() { InvokeVerbOnSelection("delete"); }
    void OnItemProperties() { InvokeVerbOnSelection("properties"); }
    void OnUpdateOpenItem(CCmdUI* ui);
    void OnUpdateCutItem(CCmdUI* ui);
    void OnUpdateCopyItem(CCmdUI* ui);
    void OnUpdatePasteItem(CCmdUI* ui);
    void OnUpdateDeleteSelected(CCmdUI* ui);
    void OnUpdateItemProperties(CCmdUI* ui);
    void OnUpdateShellMenuItem(CCmdUI* ui);
    // The shell's menu of one item in its parent's folder, or null.
    CShellMenu* CreateItemMenu(HTREEITEM item);
    void ReleaseItemMenu();
    // The drop part of the drag code.
    void EndDropTarget();
    void OnDragHoverTimer();

    // The checks of a requested selection change; TRUE allows it.
    BOOL CheckSelectionChange(NMTREEVIEWW& change);
    // Waits for the copy mutex at most kCopyMutexWait; TRUE when no copy holds it.
    BOOL CopyMutexFree();
    void InstallDocumentLinks(BOOL install);
    // The folder on show starts the history that switching navigate mode emptied.
    void StartHistoryWithShownFolder();
    void DetachImageLists();
    // The child of the root whose text is the special folder's display name, or null.
    HTREEITEM FindRootChildOf(int csidl);
    HTREEITEM FindChildByText(HTREEITEM parent, LPCWSTR text);
    // Registers an item under the computer as a drive, or a RECYCLED folder as a recycle
    // item, from its parse name.
    void RegisterDriveItem(HTREEITEM item, LPCWSTR parseName, BOOL fileSystem, BOOL depthTwo);
    void RegisterRecycleItem(HTREEITEM item, LPCWSTR parseName);
    // Leaves navigate mode from a virtual folder: the document goes to the Windows drive.
    void LeaveVirtualFolder();
    // The shell's icon of an item into the item's images (and overlay).
    void SetInsertIcons(TVINSERTSTRUCTW& insert, LPCITEMIDLIST absoluteId);
    void EnsureImageList(HIMAGELIST list);

    DECLARE_MESSAGE_MAP()
};

// The parse path of the shell's network-shortcuts folder; FALSE (and empty) without one.
BOOL GetNetHoodFolderPath(CString& path, HWND owner);

// Growing prefixes of a drive path: "X:\", then each further level without a trailing
// backslash, the whole path last unless it is the last prefix.
std::vector<CString> SplitDrivePath(LPCWSTR path);
// Of a UNC path: the server name, then "\\server\share" and each further level, the whole
// path last unless it is a root or the last prefix.
std::vector<CString> SplitUncPath(LPCWSTR path);
// The parts of a text path split at single backslashes (a doubled one stays in its part).
std::vector<CString> SplitTextPath(LPCWSTR textPath);
