// The folder document: the current folder of the main window with its entries, display
// mask, sort, marks and their totals, the volume of its drive, the last folder of every
// drive, the back/forward history and the links to the folder tree. The file list and
// the folder tree are its views; it tells them through UpdateAllViews (hints below) and
// reaches the application, the main window and its panes only through DocumentHost().
//
// Only the UI thread changes the entry lists. The icon workers of the file list read the
// shown list under m_listMutex and store their results only through StoreIfItemAt (the
// check and the store under one lock); entries are deleted only under the same lock. The
// folder's item id is guarded by m_itemIdMutex; the two are never held together.
#pragma once
#include "Framework.h"

#include "ArchiveOptions.h"
#include "FileObject.h"
#include "NameWidths.h"

#include <atomic>
#include <functional>
#include <shlobj.h>
#include <string>
#include <vector>

class CKeltoView;
class CLeftView;
class CChgAttrProgress;
class CElevatedFileOps;
class CEarlierEntries;
struct ColorTable;

// Set by the copy engine while it holds the instance copy mutex; every folder change
// is refused meanwhile.
extern std::atomic<bool> g_copyInProgress;

// Update hints of the document; the hint object carries the value (HintValue).
enum DocumentHint : LPARAM {
    kHintInitial = 0,     // the framework's initial update only
    kHintNavigate = 1,    // navigate mode: the tree selects the folder, or goes to the text
    kHintRebuild = 2,     // the shown list changed; the value is 0 or the cursor index
    kHintRefreshTree = 3,
    kHintCloseDrive = 4,  // the value is the drive index whose notification is closed
};
inline INT_PTR HintValue(CObject* hintObject) { return reinterpret_cast<INT_PTR>(hintObject); }

// Sort keys and the count of stored sort settings.
enum SortKey : int { kSortName = 0, kSortExtension = 1, kSortTime = 2, kSortSize = 3, kSortNone = 4 };
constexpr int kSortSettingCount = 7;

// The per-folder sort file.
constexpr wchar_t kSortFileName[] = L"~~~KZQ32.SRT";
// The label of a shell-namespace folder.
constexpr wchar_t kVirtualFolderLabel[] = L"仮想 フォルダ";

// The volume root of a path: the mount point, else the root.
CString& GetVolumeRootPath(CString& root, LPCWSTR path);
// A column text fitted into `width` characters ("…" or "~" when cut); padding to a width.
BOOL FitText(int width, LPCWSTR text, LPWSTR buffer, int size);
LPWSTR PadWithBlanks(int width, LPWSTR buffer);

// Sets the times of what lies below the folder: files with `files`, sub folders with
// `folders`; with `ownTime` each entry's own last-write time becomes its creation time.
// Links and junctions are not entered. Errors are shown; returns TRUE.
BOOL SetTimesInFolder(LPCWSTR folder, BOOL files, BOOL folders, BOOL ownTime, const FILETIME* creation,
                      const FILETIME* lastAccess, const FILETIME* lastWrite);

// The sort key by which the list orders names by the locale: the name upper-cased and cut
// to 299 units as the comparison takes it, without its zero byte; and the order of two
// keys (-1, 0, 1), which is the locale's comparison of the two names.
std::string LocaleSortKey(LPCWSTR text);
int CompareLocaleSortKeys(const std::string& a, const std::string& b);
// Test seam: called by each worker of a big folder's sort as it starts a step (0 its records,
// 1 the keys still missing, 2 its part's sort, 3 a round of merges); it may throw, as a worker
// does when memory runs out.
extern void (*g_sortStepProbe)(size_t worker, int step);

class CKeltoDoc : public CDocument {
    DECLARE_DYNCREATE(CKeltoDoc)
public:
    // The file list's cursor callback: (context, index, notify). Notify 1 puts the list's
    // cursor on the entry and redraws; 0 shows which entry an operation works on.
    using CursorCallback = void (*)(void* context, INT_PTR index, BOOL notify);
    // The tree pane's callbacks of navigate mode.
    using TreeGoToPath = void (*)(void* context, LPCWSTR path);
    using TreeGetPath = void (*)(CString& path, void* context);
    using TreeGetSelectedItem = BOOL (*)(void* context, IShellFolder** parent, LPITEMIDLIST* absoluteId);

    CKeltoDoc();
    ~CKeltoDoc() override;

    // Framework overrides.
    void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
    BOOL IsModified() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    BOOL SaveModified() override;

    // Folder change and volume.
    BOOL ChangeFolder(LPCWSTR path, BOOL reloadIfSame);
    void OpenItem(INT_PTR index);
    // Enters the child folder of that name, or the parent for "..", by the folder's own path
    // whether or not the tree is shown: the road where the tree cannot follow.
    void EnterNamedFolder(LPCWSTR name);
    BOOL CanEnterFolder(LPCWSTR path);
    CString& GetFolderPath(CString& path, BOOL shortForm);
    BOOL UpdateVolumeInfo(LPCWSTR path, BOOL isShellFolder);
    BOOL SetVolumeLabel(LPCWSTR root, LPCWSTR label);

    // Reading folders.
    // Reads the disk folder with its sort file's sort (or the stored sort), filters and sorts.
    INT_PTR ReadFolder(LPCWSTR path);
    INT_PTR RereadFolder();
    void OpenShellFolder(HWND owner, LPCWSTR text, IShellFolder* folder, LPITEMIDLIST absoluteId);
    INT_PTR ReadShellFolder(HWND owner, IShellFolder* folder, LPCITEMIDLIST absoluteId);
    void MarkSharedFolders(LPCWSTR path);
    void FreeItems();
    IShellFolder* GetFolderShellFolder(HWND owner);
    INT_PTR GetSelectionItemIds(HWND owner, IShellFolder* folder, CArray<LPITEMIDLIST, LPITEMIDLIST>& ids);
    static int __cdecl CompareShellItems(const void* a, const void* b);

    // Display mask and filtering.
    INT_PTR FilterItems();
    void GetMaskSettings(CString& pattern, INT64& from, INT64& to);
    void SetMask(LPCWSTR pattern, BOOL dateFilter, const INT64* from, const INT64* to, DWORD shownAttributes,
                 BOOL patternOnFolders);
    int MarkByMask(LPCWSTR pattern, BOOL dateFilter, const INT64* from, const INT64* to, DWORD attributes,
                   BOOL includeFolders);
    void SetHiddenSystemFilter(BOOL showSystem, BOOL showHidden);
    void ApplyDisplayMaskSetting(BOOL refilter, BOOL rereadSetting);
    void ApplyDisplayMask(BOOL sortChanged, BOOL maskChanged) { ApplyDisplayMaskSetting(sortChanged, maskChanged); }

    // Sorting. Settings in the order key, direction, style, no-case, rapid, continue,
    // folders-without-extension.
    void SortItems(int key, int direction, BOOL update);
    // Whether the sort compares the locale's keys of the names (made once per entry).
    bool SortsByLocaleKeys() const;
    static int __cdecl CompareItems(const void* a, const void* b);
    void LoadSortSettings(int* settings /* kSortSettingCount, or null */);
    BOOL SaveSortSettings(const int* settings /* kSortSettingCount */);

    // Entry accessors by shown index; -1 is the cursor entry where it says so.
    CFileObject* GetItem(INT_PTR index);
    INT_PTR FindItemIndex(const CFileObject* item);
    // For worker threads: runs `store` on the entry under the list mutex, only while it is
    // still the entry at `index`; FALSE when it is not. A copy of the name under the mutex.
    BOOL StoreIfItemAt(INT_PTR index, const CFileObject* item, const std::function<void(CFileObject&)>& store);
    BOOL CopyItemName(INT_PTR index, CString& name);
    LPCWSTR GetItemName(INT_PTR index);
    LPCSTR GetItemNameAnsi(INT_PTR index);
    int GetItemNameAnsiLength(INT_PTR index);
    LPCWSTR GetItemDisplayName(INT_PTR index);
    LPCWSTR GetItemExtension(INT_PTR index);
    LPCWSTR GetItemShortName(INT_PTR index);
    DWORD GetItemAttributes(INT_PTR index);
    DWORD GetItemExtraFlags(INT_PTR index);
    COLORREF GetItemColor(INT_PTR index);
    BOOL IsItemVirtual(INT_PTR index);
    BOOL IsItemFolder(INT_PTR index);
    BOOL IsParentEntry(INT_PTR index);
    BOOL IsItemHidden(INT_PTR index);
    BOOL IsItemEmpty(INT_PTR index);
    BOOL IsItemMarked(INT_PTR index);
    void SetCursorIndex(INT_PTR index);
    LPWSTR BuildItemPath(INT_PTR index, LPWSTR buffer, int size);
    CString& GetItemPath(CString& path, INT_PTR index);
    CString& GetCursorTimestampText(CString& text, BOOL lastWrite);
    CString& GetSelectionBaseName(CString& name);
    INT_PTR FindItemByName(LPCWSTR name, BOOL fullPath);
    // The incremental search by typed letters of the file list.
    INT64 FindByTypedPrefix(wchar_t character);

    // Selection: the marked shown entries in shown order, else the cursor entry.
    INT_PTR GetSelectedIndices(CArray<INT64, INT64>& indices);
    INT_PTR GetSelectedPaths(CStringArray& names, CDWordArray& attributes, BOOL fullPath);
    INT_PTR GetSelectedLongShortNames(CStringArray& longNames, CStringArray& shortNames, CDWordArray& attributes);
    INT_PTR GetSelectedNames(CStringArray& names, BOOL longNames, BOOL skipFolders);
    INT_PTR GetShownNames(CStringArray& names);
    INT_PTR GetFirstMarkedIndex();
    LPCWSTR GetFirstMarkedName();

    // Marks.
    void SetItemMark(INT_PTR index, BOOL on);
    void ToggleItemMark(INT_PTR index);
    void MarkAll(BOOL includeFolders);
    void InvertMarks();

    // Tooltip and row texts. A display-mode record is the file list's 17 fields.
    LPCWSTR GetItemInfoText(INT_PTR index, BOOL withName, BOOL allDetails);
    BOOL GetShellInfoTip(INT_PTR index, LPWSTR buffer, int size, int request);
    int FormatItemRow(INT_PTR index, LPWSTR buffer, int size, const int* displayMode, int dateKind, BOOL* needsTooltip);
    int FormatItemDetails(INT_PTR index, LPWSTR buffer, const int* displayMode, int dateKind);
    void MeasureNameWidths(INT64* nameWidth, INT64* extensionWidth, BOOL recompute, BOOL separateExtension,
                           BOOL foldersWhole);

    // History, recent folders, reload, drives, web and navigate mode.
    void Reload();
    // When the shown disk folder is gone, goes to the nearest folder above it that exists and
    // says so; FALSE when the folder is still there (or could not be left).
    BOOL LeaveVanishedFolder();
    void OnRefresh();
    void OnUpdateReload(CCmdUI* ui);
    void OnDriveCommand(UINT id);
    void OnUpdateDriveCommand(CCmdUI* ui);
    LPCWSTR GetDriveLastFolder(int drive);
    BOOL ChangeDrive(int drive);
    void GoToHistory(UINT id);
    void OnUpdateBack(CCmdUI* ui);
    void OnUpdateForward(CCmdUI* ui);
    INT_PTR AddHistory(LPCWSTR path);
    void PruneHistory();
    BOOL GetBackList(CArray<LPCWSTR, LPCWSTR>& folders);
    BOOL GetForwardList(CArray<LPCWSTR, LPCWSTR>& folders);
    void OpenRecentFolder(LPCWSTR path);
    void SetWebMode(BOOL on);
    void OnWebNavigated(LPCWSTR location);
    void SetNavigateMode(BOOL on);

    // Quick-key folder slots of the tree pane.
    void LoadQuickKeys(CStringArray& slots);
    void SaveQuickKeys(const CStringArray& slots);
    // Whether the stored slots are customised, as stored now.
    BOOL ReadQuickKeyCustom();
    BOOL GoToQuickKey(int slot);

    // File operations on the selection.
    // Deletes the selected files for good, asking about read-only and system files and about
    // failures; FALSE when the user stopped it.
    BOOL DeleteMarkedFiles(CWnd* owner);
    BOOL DeleteFileRetry(LPCWSTR path);
    BOOL RenameMarked(CKeltoView* view);
    // The rename's target: the new name in the entry's folder, a path in it taken from the
    // document's folder.
    CString ResolveRenameTarget(LPCWSTR itemPath, LPCWSTR newName);
    // The view as a window (a dialog's parent); the main window when it is not one of ours.
    CWnd* ViewWindow(CKeltoView* view);
    // How many selected folders each attribute-scan thread takes (a contiguous run each).
    static std::vector<int> AttributeScanShares(int folderCount);
    INT_PTR RenameInPlace(LPCWSTR oldName, LPCWSTR newName, BOOL addToHistory);
    BOOL CreateHardLinks(CWnd* owner, LPCWSTR targetFolder);
    BOOL ChangeMarkedTimestamps(CKeltoView* view);
    int ClassifySelection(const CArray<INT64, INT64>& indices);
    void ScanMarkedAttributes(DWORD* common, DWORD* mixed);
    BOOL CanEncryptMarked();
    BOOL ChangeMarkedAttributes(DWORD attributes, DWORD keepMask, BOOL intoSubFolders, BOOL notFolderItself);
    BOOL ApplyAttributes(LPCWSTR path, DWORD oldAttributes, DWORD newAttributes, DWORD keepMask, BOOL intoSubFolders,
                         BOOL notFolderItself, CChgAttrProgress* progress);
    BOOL SetCompressionOf(LPCWSTR path, BOOL isFolder, BOOL compress);
    BOOL SetEncryptionOf(LPCWSTR path, BOOL encrypt);
    BOOL HasMarkedFolder();
    CString& GetMarkedSummaryText(CString& text, BOOL withSize, int* files, ULONGLONG* bytes);
    INT_PTR CreateNewItem(BOOL folder);
    void ChangeMarkedNameCase(BOOL upper);
    void BatchRename(BOOL changeName, BOOL reuseExisting, LPCWSTR nameText, int nameDigits, int nameStart,
                     int numberPosition, BOOL changeExtension, LPCWSTR extensionText, int extensionDigits,
                     int extensionStart);
    void BatchRenameViaTempNames(BOOL changeName, BOOL reuseExisting, LPCWSTR nameText, int nameDigits, int nameStart,
                                 int numberPosition, BOOL changeExtension, LPCWSTR extensionText, int extensionDigits,
                                 int extensionStart);
    // Finds the text ignoring the case of a to z and replaces its first occurrence.
    void ReplaceInMarkedNames(CKeltoView* view, LPCWSTR findText, LPCWSTR replaceText);
    // The shown entry's record made afresh from the path's find data; FALSE when not found.
    BOOL RefreshItem(INT_PTR index, LPCWSTR path);
    BOOL CopyMarkedInfoToClipboard(CWnd* owner, BOOL keepOtherFormats, int mode);
    int CalcMarkedFolderSizes();
    // The details lines of the clipboard (ANSI): padded names, size, date and time.
    std::string FormatMarkedDetailsAnsi(const CArray<INT64, INT64>& indices);
    void OnCommandPrompt();
    void OnUpdateCommandPrompt(CCmdUI* ui);

    // Archives.
    void LoadArchiveOptions();
    void SaveArchiveOptions();
    void LoadExtractOptions();
    void SaveExtractOptions();
    int GetArchiverType(LPCWSTR path);
    BOOL IsArchiveOfType(int type, LPCWSTR path);
    int GetCursorArchiverType();
    void BuildArchiveSwitches(int type, BOOL move, LPWSTR buffer, int size);
    BOOL WriteArchiveListFile(CString& listPath, int type, BOOL utf16, LPCWSTR baseFolder, LPCWSTR subFolder,
                              BOOL writeBase);
    BOOL AddToArchive(CWnd* owner, LPCWSTR archive, LPCWSTR baseFolder, LPCWSTR subFolder, int type, BOOL move,
                      BOOL elevate, BOOL selfExtract);
    BOOL ArchiveEachItem(CWnd* owner, LPCWSTR targetFolder, int type, BOOL move);
    // After a command that made an archive: what a move left of its sources, and the
    // archive's time when asked for.
    void FinishArchive(HWND owner, int type, LPCWSTR archive, BOOL move, const CStringArray& sources, bool stamp);
    BOOL StampArchiveTime(int type, LPCWSTR archive);
    BOOL ExtractArchive(LPCWSTR archive, LPCWSTR targetFolder, BOOL ignoreTime, BOOL keepFolders, BOOL noConfirmation,
                        BOOL acceptWarnings, BOOL elevate);
    CString GetExtractConfirmSwitches(int type, const tagExtractOptions& options);
    // TRUE when a command was built and the library reported success.
    BOOL MakeSelfExtractor(LPCWSTR archive, LPCWSTR outputFolder, int kind, BOOL large, int type, BOOL english,
                           BOOL settingsDialog);

    // Display mask.
    CString m_maskPattern;
    BOOL m_maskOnFolders = FALSE;
    BOOL m_dateFilter = FALSE;
    INT64 m_dateFrom = 0;
    INT64 m_dateTo = 0;
    DWORD m_hideAttributes = 0;

    // Volume.
    CString m_volumeLabel;
    BOOL m_volumeLabelKnown = FALSE;

    // Entries: all as read (owned) and the shown ones in display order (borrowed).
    CArray<CFileObject*, CFileObject*> m_allItems;
    CArray<CFileObject*, CFileObject*> m_shownItems;
    CMutex m_listMutex;
    CMutex m_itemIdMutex;
    ColorTable* m_pColorTable = nullptr;

    // Counts and totals over the shown list.
    int m_entryCount = 0;  // shown entries other than ".." (a shell folder: all)
    INT64 m_cursor = 0;
    ULONGLONG m_shownBytes = 0;
    ULONGLONG m_markedBytes = 0;
    int m_markedCount = 0;
    int m_markedFiles = 0;
    int m_markedFolders = 0;

    BOOL m_isShellFolder = FALSE;
    BOOL m_isRoot = FALSE;
    BOOL m_isNtfs = FALSE;
    BOOL m_isUdf = FALSE;
    BOOL m_navigateMode = FALSE;
    LPITEMIDLIST m_folderItemId = nullptr;  // owned; guarded by m_itemIdMutex

    CStringArray m_driveFolders;  // 27, index 0 = A
    int m_currentDrive = -1;
    CStringArray m_sharedFolders;
    BOOL m_iconOverlayShared = TRUE;
    BOOL m_tagClearReload = FALSE;
    CStringArray m_quickKeys;
    BOOL m_quickKeyCustom = FALSE;

    // Sort: stored settings and the sort in force for the current folder.
    int m_storedSortKey = 0;
    int m_storedDirection = 0;
    int m_sortKey = 0;
    int m_sortDirection = 0;
    int m_sortStyle = 0;
    BOOL m_compareNoCase = TRUE;
    BOOL m_rapidSort = FALSE;
    BOOL m_sortContinue = TRUE;
    BOOL m_foldersWithoutExtension = TRUE;
    BOOL m_sortFromFile = FALSE;

    INT64 m_nameWidth = 0;
    INT64 m_extensionWidth = 0;
    // Set by the file list whenever it lays out.
    NameMeasuring m_nameMeasuring;
    // A value no list had before, taken whenever the shown entries change (never for a new
    // order alone): what is worked out from all of them is kept by it.
    unsigned m_shownVersion = 0;
    void ShownEntriesChanged();

    tagArchiveOptions m_archiveOptions;
    tagExtractOptions m_extractOptions;
    // The connection of the running attribute command, or null.
    CElevatedFileOps* m_pAttributeOps = nullptr;

    // Callbacks of the tree pane (navigate mode) and of the file list (cursor).
    TreeGoToPath m_pfnTreeGoToPath = nullptr;
    TreeGetPath m_pfnTreeGetPath = nullptr;
    TreeGetSelectedItem m_pfnTreeGetSelectedItem = nullptr;
    void* m_pTreeContext = nullptr;
    CursorCallback m_pfnCursorCallback = nullptr;
    void* m_pCursorContext = nullptr;

    BOOL m_webMode = FALSE;
    CString m_webLocation;

    // Raised by the document's own long operations and by the engines it hands it to;
    // background copies count themselves in the other (both with Interlocked calls).
    volatile LONG m_busyCount = 0;
    volatile LONG m_backgroundCopies = 0;
    // A folder is being read: the entry lists are incomplete, and the windows that paint
    // meanwhile show none of them.
    bool m_reading = false;
    int m_infoTextNesting = 0;

    CString m_typedPrefix;
    INT64 m_typedPrefixTime = 0;
    CLeftView* m_pLinkedTree = nullptr;

    CStringArray m_history;  // oldest first, at most 10
    INT64 m_historyPosition = -1;
    // A folder change the tree follows records the folder once the tree has followed.
    bool m_historyAfterTree = false;
    LPWSTR m_infoText = nullptr;  // 1024 units, made on first use

protected:
    // How a folder change ends.
    enum class FolderChange { Refused, Reloaded, Entered };
    // The folder-change sequence from its reload shortcut on, for every way of entering.
    FolderChange RunFolderChange(LPCWSTR path, bool reloadShortcut);
    // The sort of the folder's sort file, or the stored sort where it has none; `listed`
    // false: the folder's listing showed no sort file, which then is not looked for.
    void ApplySortFile(LPCWSTR path, bool listed);
    void AnnounceFolder(LPCWSTR path);
    // The path of ".." of the current folder.
    CString ParentOfCurrent(LPCWSTR name);
    // Lists the pattern into the all-entries array (".", ".." at a root, synthetic ".."); the
    // entries of a read before, when given, hand their name-bound caches to the new ones.
    // `sortFile`, when given, tells whether the folder lists a sort file.
    void ListFolder(LPCWSTR pattern, BOOL root, CEarlierEntries* earlier = nullptr, bool* sortFile = nullptr);
    // Empties both entry arrays and deletes the entries; the folder's id stays.
    void DeleteEntries();
    // Empties both entry arrays and hands the entries to the caller, who deletes them.
    std::vector<CFileObject*> DetachEntries();
    void SendHint(LPARAM hint, INT_PTR value) { UpdateAllViews(nullptr, hint, reinterpret_cast<CObject*>(value)); }
    void AddMarkToTotals(const CFileObject* item);
    void RemoveMarkFromTotals(const CFileObject* item);
    // The mark totals counted afresh over the shown list.
    void RecountMarks();
    // The selection's entries, ".." left out.
    std::vector<CFileObject*> SelectedEntries();
    // After the mask changed: filter, sort, keep the cursor in the list, tell the panes,
    // the views and the application.
    void RefilterAndShow();
    BOOL OpenDocumentFolder(LPCWSTR path);
    // The path OnOpenDocument was given, until the framework sets it as the path name.
    CString m_pendingOpenPath;

    DECLARE_MESSAGE_MAP()
};

// The automatic name of the batch rename's collision dialog (512 characters): the name
// text (or the old name with change name off) with its running number after it, then the
// extension part; the counters grow as they are used. FALSE when the name would not fit.
BOOL BuildBatchName(LPWSTR buffer, LPCWSTR oldName, LPCWSTR oldExtension, BOOL changeName, LPCWSTR nameText,
                    int nameDigits, int* nameCounter, BOOL changeExtension, LPCWSTR extensionText, int extensionDigits,
                    int* extensionCounter);
