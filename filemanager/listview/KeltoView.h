// The file list: the own-drawn view of the folder document in the right-hand pane. It
// lays the shown entries out in pages of columns and rows after one of five display-mode
// records, draws every row itself, moves a cursor with the keys, searches by typed
// prefix and opens entries (folders, shortcuts, programs, the viewer library's text and
// picture viewers, the configured external tools).
//
// The frame names it by its run-time class, RUNTIME_CLASS(CKeltoView).
#pragma once
#include "Framework.h"

#include "AddressBox.h"
#include "ControlEvents.h"
#include "DpiScale.h"
#include "KeltoDoc.h"
#include "KeltoViewWeb.h"
#include "ListGeometry.h"
#include "ListCommandRules.h"
#include "NameInputControls.h"

#include <commctrl.h>

class CShellMenu;
struct MacroFolder;

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The record a viewer window hands to the navigation callback; its layout crosses into
// the viewer library.
#pragma pack(push, 4)
struct PavixCallbackData {
    wchar_t path[260];
    UINT64 reserved;
    INT32 filter;  // -1 any file; anything else: pictures only
    BYTE spare[4];
};
#pragma pack(pop)
static_assert(sizeof(PavixCallbackData) == 536, "the viewer's record is 536 bytes");
static_assert(offsetof(PavixCallbackData, reserved) == 520 && offsetof(PavixCallbackData, filter) == 528,
              "the viewer reads the fields at 520 and 528");

// An entry's icon: its index in the list's own image list, in the system image list, and
// its overlay number; -1 (or 0 for the indices) while unknown.
struct IconTriple {
    int own = -1;
    int system = -1;
    int overlay = -1;
};

// What the icon fetch asks of the shell; one object answers all of it, so that tests can
// count the questions and give the answers (the shell's own icons are generic under Wine).
class IIconShell {
public:
    virtual ~IIconShell() = default;
    // The system index and overlay of name in a folder: bound (folder) or by path.
    virtual BOOL ItemIndexes(IShellFolder* folder, LPCWSTR folderPath, LPCWSTR name, int* icon, int* overlay);
    // The file information of a full path (icon handle, packed index); FALSE when none came.
    virtual BOOL FileInfo(LPCWSTR path, UINT flags, SHFILEINFOW* info);
    // The same for an item id list.
    virtual BOOL ItemIdInfo(LPCITEMIDLIST id, UINT flags, SHFILEINFOW* info);
    // What the registry says of the extension's icons (kTypeIcon... of FileTypes.h).
    virtual int FileTypeInfo(LPCWSTR extension);
};
IIconShell& IconShell();
// Installs a shell (null restores the system's) and returns the previous one.
IIconShell* SetIconShell(IIconShell* shell);

// Icon worker slots, and the watch timer's identifier.
constexpr int kIconSlots = 8;
constexpr UINT_PTR kFolderWatchTimer = 4010;

// The viewer library's file name; it is loaded from the program's folder only.
constexpr wchar_t kViewerLibraryName[] = L"Pavix64.dll";

class CKeltoView : public CView {
    DECLARE_DYNCREATE(CKeltoView)
public:
    CKeltoView();
    ~CKeltoView() override;

    CKeltoDoc* GetDocument() const { return static_cast<CKeltoDoc*>(m_pDocument); }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;

    // Settings.
    void LoadSettings();
    // Tells the document what the layout measures of each name and in which font.
    void ShareNameMeasuring();
    void LoadEnterKeyActions();
    BOOL LoadModeRecord(int n);
    BOOL SaveModeRecord(int n);

    // Layout.
    void MeasureFont();
    void Relayout();
    void ApplyDisplayMode(int mode);
    int LayoutColumns(const DisplayModeRecord& record);
    void UpdatePages();
    void UpdateScrollBar();
    void SyncScrollPos();
    int GetDisplayModes(BYTE** buffer);
    void SetDisplayModes(BYTE* buffer, int initialMode);
    void SetScrollBarType(int type);
    void SetListFont(const LOGFONTW* font, int lineGap);
    const LOGFONTW* GetListFont();

    // Drawing.
    void DrawPage(INT64 page);
    BOOL DrawEntry(CDC* dc, INT64 index, BOOL flag);
    void DrawMarkArea(CDC* dc, INT64 index);
    void DrawPageMarks();
    void FillBackground(CDC* dc, LPCRECT rect);
    BOOL LoadBackImage(LPCWSTR path, int brightness);
    BOOL ReadBackImageSettings(CString& path, int& brightness);
    void SetBackImage(BOOL enable, LPCWSTR path, int brightness);
    void EnableBackImage(BOOL on);

    // Keys and cursor.
    static BOOL TranslateDiamondKey(UINT& key, BOOL& shift, BOOL& ctrl);
    BOOL TypedSearchKey(UINT key);
    void SetCursor(INT64 index, BOOL notify, BOOL forceRedraw);
    BOOL MoveCursorTo(INT64 index);
    void SpeakEntry(INT64 index);

    // Opening entries.
    BOOL OpenEntry(INT64 index, BOOL shift, BOOL ctrl);
    BOOL OpenFolderItem(INT64 index);
    BOOL OpenShellItem(INT64 index);
    BOOL RunByRunList(LPCWSTR extension);
    BOOL IsOpenWithApplication(LPCWSTR name);
    BOOL IsArchiverFile(LPCWSTR name);
    BOOL OpenTextViewer(LPCWSTR path);
    BOOL OpenPictureViewer(LPCWSTR path);
    BOOL RunExternalViewer(int kind, LPCWSTR path);
    BOOL IsPictureName(LPCWSTR name);
    // The viewer library's own test of a file's contents.
    BOOL IsViewerPictureFile(LPCWSTR path);
    BOOL OpenShortcut(INT64 index);
    static int __cdecl ViewerFileCallBack(void* context, int action, PavixCallbackData* data);
    static int __cdecl ViewerDirCallBack(void* context, LPWSTR buffer, int size);

    // Copy, move, delete and clipboard commands on the selection.
    // What the copy dialog asks and answers.
    struct CopyOptions {
        CString target;
        CString summary;
        BOOL move = FALSE;
        BOOL foldersInvolved = FALSE;
        BOOL clearReadOnly = FALSE;
        BOOL existingOnly = FALSE;
        BOOL recycleMoved = FALSE;
        BOOL recycleOverwritten = FALSE;
        BOOL sound = TRUE;
        BOOL structureOnly = FALSE;
        BOOL askName = FALSE;
        BOOL goToTarget = FALSE;
        CString include;
        CString exclude;
        // The full paths of the sources, for the dialog's check of the target; or null.
        const CStringArray* sources = nullptr;
    };
    // TRUE for OK. The default is the copy options dialog (CDlgCopyObject); tests
    // install their own. Returns the previous prompt.
    using CopyOptionsPrompt = std::function<BOOL(CWnd* owner, CopyOptions& options)>;
    static CopyOptionsPrompt SetCopyOptionsPrompt(CopyOptionsPrompt prompt);
    struct DeleteChoice {
        BOOL recycle = FALSE;
        BOOL keepStructure = FALSE;
        CString mask;
    };
    BOOL CopyOrMoveSelection(BOOL move);
    BOOL ConfirmDelete(int setting, DeleteChoice& choice);
    BOOL InvokeVerbOnSelection(LPCSTR verb);
    BOOL InvokeVerbOnFolder(LPCSTR verb);

    // Archive commands: pack (and pack-move), unpack, self-extracting archive. Each asks
    // through one replaceable prompt (TRUE for OK); the defaults confirm the proposal with a
    // question. Setting null restores the default; the previous prompt is returned.
    struct PackRequest {
        CString folder;      // where the archive goes
        CString name;        // its file name
        int type = 0;        // archiver type
        BOOL move = FALSE;
        BOOL eachItem = FALSE;
        BOOL selfExtract = FALSE;
        BOOL elevate = FALSE;
        CString baseFolder;  // chosen base folder and the path below it, or empty
        CString subFolder;
        CString summary;     // what is packed
    };
    struct ExtractRequest {
        CString target;
        CString summary;
        BOOL keepFolders = TRUE;
        BOOL ignoreTime = FALSE;
        BOOL ignoreWarnings = TRUE;
        BOOL quiet = FALSE;
        BOOL openAfter = FALSE;
        BOOL elevate = FALSE;
    };
    struct SelfExtractRequest {
        CString archive;
        CString outputFolder;
        int kind = 0;
        BOOL large = FALSE;
        BOOL english = FALSE;
        BOOL settingsDialog = FALSE;
    };
    using PackPrompt = std::function<BOOL(CWnd* owner, PackRequest& request)>;
    using ExtractPrompt = std::function<BOOL(CWnd* owner, ExtractRequest& request)>;
    using SelfExtractPrompt = std::function<BOOL(CWnd* owner, SelfExtractRequest& request)>;
    static PackPrompt SetPackPrompt(PackPrompt prompt);
    static ExtractPrompt SetExtractPrompt(ExtractPrompt prompt);
    static SelfExtractPrompt SetSelfExtractPrompt(SelfExtractPrompt prompt);
    BOOL PackSelection(BOOL move);
    BOOL ExtractSelection();
    BOOL MakeSelfExtracting(int type, LPCWSTR archive, LPCWSTR outputFolder);
    void OnPackFiles();
    void OnPackMoveFiles();
    void OnExtractArchive();
    void OnMakeSelfExtractor();
    void OnUpdatePackFiles(CCmdUI* ui);
    void OnUpdateExtractArchive(CCmdUI* ui);
    void OnUpdateMakeSelfExtractor(CCmdUI* ui);
    // Why a command the user gave does not run, in the status bar.
    void ShowStatusReason(LPCWSTR text);

    // Split (33202) the cursor file into parts and join (33203) the selected files.
    void OnSplitFile();
    void OnJoinFiles();
    void OnUpdateSplitFile(CCmdUI* ui);
    void OnUpdateJoinFiles(CCmdUI* ui);
    // Mirror copy (33206), find file (33197) and the shell's search on the folder (33249).
    void OnMirrorCopy();
    void OnFindFile();
    void OnShellFind();
    // Decode attachments (33232): TextDecode of the viewer library for each marked file.
    void OnDecodeAttachments();
    void OnUpdateDecodeAttachments(CCmdUI* ui);
    // The file tools: encode (33449), sort order (32783), volume label (33173), sort-write
    // (33187), batch rename (33198) and name replace (33199).
    void OnEncodeFiles();
    void OnSortOrder();
    void OnVolumeLabel();
    void OnSortWrite();
    void OnBatchRename();
    void OnReplaceNames();

    // Run, tool, console and shell-menu commands. RunTool starts a configured tool (kind
    // of ListToolKind) on the marked entries or the cursor entry, nonzero when it started.
    BOOL RunTool(int tool, BOOL cursorOnly);
    // ShellExecuteExW waiting for the launch, "runas" when elevated; folder null or empty:
    // the current folder.
    BOOL ShellExecuteInFolder(LPCWSTR program, LPCWSTR parameters, LPCWSTR folder, BOOL elevated);
    // The shell's menu of the selection at a screen point; (-1, -1) outside the list stands
    // for the keyboard and opens it at the list's top-left corner.
    void ShowShellContextMenu(CPoint point);
    // What the $ macros expand against: folder, shown entries, cursor, marks, the time.
    BOOL ReadMacroFolder(MacroFolder& folder);
    // The run dialog's "run as another user": asks for the account (TRUE for OK). The
    // default says that it is not available. Null restores it; the previous is returned.
    using LogonPrompt = BOOL (*)(CWnd* owner, CString& user, CString& domain, CString& password);
    static LogonPrompt SetLogonPrompt(LogonPrompt prompt);
    void OnTextEditor();
    void OnBinaryEditor();
    void OnArchiverTool();
    void OnRunProgram();
    void OnRunCommand();
    void OnFormatDrive();
    void OnOpenFolder();
    void OnExplorer();
    // The key-assignment dialog over the application's tables, and the quick-access slots.
    void OnCustomizeKeys();
    void OnQuickAccess();
    void OnContextMenu(CWnd* window, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);

    // Drop target: the drag goes to the shell's target of the current folder; a left-button
    // drop of files becomes the list's own background copy.
    IDropTarget* GetFolderDropTarget();
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    // Set by the list's drag source while a drag from this list runs.
    void SetOwnDrag(BOOL on) { m_ownDrag = on; }
    BOOL IsHoldingDropTarget() const { return m_dropTarget != nullptr; }

    // The document's cursor callback.
    static void DocumentCursorCallback(void* context, INT_PTR index, BOOL notify);

    // Folder watch: a change-notification handle of the shown folder, polled by timer 4010.
    void StartFolderWatch();
    void StopFolderWatch();
    void CloseWatchFolder();
    BOOL IsWatching() const { return m_watchHandle != nullptr; }
    BOOL IsWatchTimerRunning() const { return m_watchTimerRunning; }
    int GetWatchInterval() const { return m_watchInterval; }
    int GetWatchPollLimit() const { return m_pollLimit; }
    int GetWatchPollCount() const { return m_pollCount; }
    // The drive type of a root as the watch asks it (GetDriveTypeW); tests give other drives.
    using DriveTypeQuery = UINT (*)(LPCWSTR root);
    static DriveTypeQuery SetDriveTypeQuery(DriveTypeQuery query);
    // The device of the shown folder is to be removed: the watch lets go of it and the list
    // leaves for the drives, saying why. TRUE: the device may go.
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);

    // Icons: image lists, the known-icon test, the fetch and the caches.
    void BuildImageLists();
    void LoadDefaultIcons();
    BOOL IsIconKnown(INT64 index);
    int FetchIcon(INT64 index, IShellFolder* folder);
    int FetchShellItemIcon(INT64 index);
    BOOL RedrawIcon(CDC* dc, INT64 index);
    void DrawIcon(CDC* dc, INT64 index, CPoint point);
    void ResetIconCache();
    IconTriple GetDefaultIcon(int kind) const { return m_defaultIcons[kind]; }
    HIMAGELIST GetOwnImageList() const { return m_ownImageList; }
    HIMAGELIST GetSystemImageList() const { return m_systemImageList; }
    // 16 or 32: the icon size chosen, in pixels at 96 DPI.
    int GetIconSize() const { return m_iconSize; }
    // The icons as drawn on this screen, and their column with its gap.
    int IconPixels() const { return Scaled(m_iconSize); }
    int IconColumnPixels() const { return IconPixels() + Scaled(4); }
    // For tests: cache contents.
    INT_PTR GetExtensionCacheSize();
    INT_PTR GetPathCacheSize();
    BOOL IsPerFileIconExtension(LPCWSTR extension);
    enum DefaultIconKind : int { kDefaultFile = 0, kDefaultFolder = 1, kDefaultProgram = 2 };

    // Icon workers.
    INT64 PaintEntriesWithIcons(CDC* dc, INT64 first, INT64 end);
    static UINT __cdecl IconWorker(LPVOID parameter);
    // The workers of this view still running; the generation of its list.
    int RunningIconWorkers();
    UINT GetGeneration() const { return m_generation.load(); }
    int GetSlotCancelCount(int slot) const { return m_slotCancel[slot].load(); }
    static int GetSlotWorkerCount(int slot);
    // Tells this view's workers to stop (a new generation); End also waits until they have.
    void CancelIconWorkers();
    void EndIconWorkers();
    // For tests: called by a worker between reading an entry and storing its icon.
    using IconStoreHook = void (*)(CKeltoView* view, INT64 index);
    static IconStoreHook SetIconStoreHook(IconStoreHook hook);

    // Settings the customisation reads and sets; each setter stores what changed.
    void SetIconVisible(BOOL shown);
    // The rows laid out, paged and painted again after the icons changed.
    void RelayoutIconRows();
    void SetEnterKeyAction(int slot, int action, int shellOpenMode);
    void GetEnterKeyAction(int slot, int& action, int& shellOpenMode) const;
    const CString& GetArchiverExtensions();
    void SetArchiverExtensions(LPCWSTR extensions);
    const CString& GetPictureExtensions();
    void SetPictureExtensions(LPCWSTR extensions);
    // The path's extension is in the picture list.
    BOOL IsPictureFile(LPCWSTR path);
    void SetCursorOptions(BOOL pageChange, BOOL wrapAround);
    void GetCursorOptions(BOOL& pageChange, BOOL& wrapAround) const;
    void SetFolderWatchOptions(BOOL watch, BOOL reloadOnFocus, int localSeconds, int remoteSeconds, int tagClearReload);
    void SetInitialPathOptions(BOOL changeFolder, BOOL copyFile, BOOL unpack, BOOL packFile);
    // threadExponent: the worker limit becomes 2 to this power.
    void SetIconOptions(int cacheMode, int cacheCount, BOOL iconThread, int threadExponent);
    BOOL IsIconVisible() const { return m_iconsVisible; }
    int GetIconColumnWidth() const { return m_iconColumnWidth; }
    int GetIconCacheMode() const { return m_iconCacheMode; }
    int GetCachedIconCount() const { return m_cachedIconCount; }
    BOOL IsIconThreadOn() const { return m_iconThread; }
    int GetIconThreadLimit() const { return m_iconThreadLimit; }
    BOOL IsFolderWatchOn() const { return m_folderWatch; }
    BOOL IsReloadOnSetFocus() const { return m_reloadOnSetFocus; }
    int GetWatchIntervalLocal() const { return m_watchIntervalLocal; }
    int GetWatchIntervalRemote() const { return m_watchIntervalRemote; }
    BOOL GetInitialPathOption(int n) const { return n >= 0 && n < 4 ? m_initPath[n] : FALSE; }
    // Fields the customisation sets and stores itself.
    BOOL m_enableNameEdit = TRUE;

    // State the frame, the commands and the tests read.
    INT64 GetCursorIndex() const { return m_cursor; }
    INT64 GetPage() const { return m_page; }
    INT64 GetPageCount() const { return m_pageCount; }
    int GetRowsPerColumn() const { return m_rowsPerColumn; }
    INT64 GetColumnsPerPage() const { return m_columnsPerPage; }
    INT64 GetEntriesPerPage() const { return m_entriesPerPage; }
    int GetDisplayMode() const { return m_displayMode; }
    int GetInitialDisplayMode() const { return m_initialDisplayMode; }
    int GetLineGap() const { return m_lineGap; }
    int GetMarkType() const { return m_markType; }
    void SetMarkType(int type) { m_markType = type; }
    int GetScrollBarType() const { return m_scrollBarType; }
    int GetTypedSearchShift() const { return m_typedSearchShift; }
    void SetTypedSearchShift(int shift) { m_typedSearchShift = shift; }
    BOOL HasNavigationSound() const { return !m_navigationSound.IsEmpty(); }
    // The Home, End and Esc keys' actions (0, 1, 2).
    int GetEdgeKeyAction(int key) const;
    void SetEdgeKeyAction(int key, int action);
    BOOL GetUseTextViewer() const { return m_useTextViewer; }
    void SetUseTextViewer(BOOL on) { m_useTextViewer = on; }
    BOOL GetUsePictViewer() const { return m_usePictViewer; }
    void SetUsePictViewer(BOOL on) { m_usePictViewer = on; }
    int GetToolTipType() const { return m_toolTipType; }
    void SetToolTipType(int type) { m_toolTipType = type; }
    const DisplayModeRecord* GetCurrentRecord() const { return m_currentRecord; }
    const DisplayModeRecord& GetModeRecord(int n) const { return m_records[n]; }
    INT64 GetCellWidth() const { return m_cellWidth; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetCharWidth() const { return m_charWidth; }
    int GetColumnCount() const { return m_columnCount; }
    POINT GetColumnSpan(int column) const { return m_columnSpans[column]; }
    int GetAttributeColumn() const { return m_attributeColumn; }
    HMODULE GetViewerLibrary() const { return m_viewerLibrary; }
    BOOL IsTypedSearchOn() const { return m_typedSearch; }
    HWND GetToolTip() const { return m_toolTip; }
    BOOL IsBackImageOn() const { return m_backImageOn; }
    // The cell of an entry in client coordinates (on its page).
    CRect GetCellRect(INT64 index) const;

    // The folder tree window (33169) and the folder changes of the folder commands.
    // Goes to a chosen folder unless it is the current one (compared without case).
    void GoToChosenFolder(LPCWSTR path);
    void OnTreeWindow();
    void OnUpdateTreeWindow(CCmdUI* ui);
    static void OnTreeFolderChosen(CWnd* owner, LPCWSTR folder);
    // The open tree picker's window, or null.
    HWND m_treePicker = nullptr;

    // Mouse, scroll bar and marking. Timer 4020 opens the name editor on a second click of
    // the cursor entry's name unless a double click comes first.
    static constexpr UINT_PTR kDelayedClickTimer = 4020;
    // The entry whose cell holds the point (from the page's first entry on); -1 for none.
    INT64 HitTest(CPoint point) const;
    BOOL InNameArea(INT64 index, CPoint point) const;
    // The rubber band over the mark column from the entry under the start point; TRUE when
    // it marked something or Ctrl was down. It ends with the button, or when the list lost
    // the capture or saw the button up.
    BOOL MarkDrag(INT64 start, CPoint point);
    // An OLE drag of the marked entries or the cursor entry: the drop's effect, or
    // kNoDragGesture (32) when no drag started.
    DWORD DragSelection();
    // Where the drag goes (the shell's drag by default); tests see the items instead.
    using DragStarter = DWORD (*)(HWND window, IShellFolder* folder, UINT count, PCUITEMID_CHILD_ARRAY items);
    static DragStarter SetDragStarter(DragStarter starter);
    // What the delayed click opens on the entry; none until the list has a name editor.
    using NameEditStarter = void (*)(CKeltoView& view, INT64 index);
    static NameEditStarter SetNameEditStarter(NameEditStarter starter);
    BOOL IsDelayedClickPending() const { return m_delayedClickTick != 0; }
    BOOL IsDragSourceActive() const { return m_dragSourceActive; }

    // Navigation, marking and display commands.
    // The folders of a jump list file (UTF-8, one a line) in file order; FALSE when the file
    // cannot be read.
    static BOOL ReadJumpList(LPCWSTR path, CStringArray& folders);
    // The cycle command: the next reachable folder of the jump list after the current one,
    // or the home folder in navigate mode.
    void CycleJumpFolders();
    int GetDateKind() const { return m_dateKind; }
    BOOL HasDateColumn() const { return m_hasDateOrTime; }
    BOOL PreTranslateMessage(MSG* msg) override;

    // Command availability: the state the rules read, and the one update handler that
    // enables, checks and labels every list command after its rule.
    ListConditions ReadListConditions() const;
    void OnUpdateListCommand(CCmdUI* ui);

    // Rename, new items and the in-place name editor (control 1123) over an entry's name.
    BOOL CreateItemInPlace(BOOL folder, BOOL addToHistory);
    void BeginNameEdit(INT64 index, BOOL newItem, BOOL addToHistory);
    // The editor's end: FALSE keeps it open with the old name.
    BOOL OnNameEditEnd(LPCWSTR oldName, LPCWSTR newName, BOOL newItem, BOOL addToHistory);
    BOOL IsNameEditOpen() const { return m_nameEditOpen != 0; }
    BOOL m_nameEditNewItem = FALSE;
    BOOL m_nameEditHistory = FALSE;

    // The web viewer: the browser control in place of the list.
    void ToggleWebViewer();
    BOOL EnterWebMode();
    // Leaves the mode: the list comes back (reloaded for a file-system folder).
    void LeaveWebMode();
    // Navigate2 of the browser; FALSE without a browser or when it refused.
    BOOL NavigateToItemId(LPCITEMIDLIST id);
    BOOL NavigateToUrl(LPCWSTR text);
    const CString& GetInternetFolderName();
    static void OnAddressEntered(void* view, LPCWSTR text);
    void OnAddressOk();
    void OnTextSize(UINT id);
    void OnUpdateTextSize(CCmdUI* ui);
    // The main window's navigation commands (back to print) on the browser, and whether
    // each can run now.
    void RunWebCommand(UINT id);
    BOOL IsWebCommandEnabled(UINT id) const;
    BOOL IsWebMode() const { return m_webMode; }
    BOOL IsWebAutomatic() const { return m_webAutomatic; }
    BOOL IsWebDownloading() const { return m_webDownloading; }
    BOOL CanWebGoBack() const { return m_webBackEnabled; }
    BOOL CanWebGoForward() const { return m_webForwardEnabled; }
    IWebBrowser2* GetWebBrowser() const { return m_webBrowser; }
    CAddressBox* GetWebAddressBox() const { return m_webAddressInUse; }
    // The browser's events, by dispatch id.
    virtual void OnWebBeforeNavigate2(DISPPARAMS* params);
    virtual void OnWebDocumentComplete(LPCWSTR url);
    virtual void OnWebStatusTextChange(LPCWSTR text);
    virtual void OnWebBeforeNavigateHook() {}
    virtual void OnWebDownloadBegin();
    virtual void OnWebDownloadComplete();
    virtual void OnWebTitleChange(LPCWSTR text);
    virtual void OnWebCommandStateChange(LONG command, BOOL enabled);
    // Media preview: a short piece plays invisibly through the media control interface, a
    // longer one in a media-control window centred in the list with its position above it.
    // The system's media libraries are loaded from the system folder only, on first need.
    struct MciPlayer {
        DWORD lastError = 0;
        HMODULE module = nullptr;
        UINT device = 0;
        using SendFunction = DWORD(WINAPI*)(UINT device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
        SendFunction send = nullptr;
    };
    static BOOL MciSendCommand(MciPlayer& player, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
    static void CloseMciPlayer(MciPlayer& player);
    // The index's entry played when its extension is playable and has a device type.
    BOOL PlayMediaItem(INT64 index, LPCWSTR extension);
    BOOL StartMedia(LPCWSTR deviceType, LPCWSTR path);
    BOOL OpenMediaWindow(LPCWSTR path);
    BOOL CloseMediaWindow();
    BOOL StopSound();
    void DrawMediaPosition(CDC* dc);
    // The line above the window: style 0 h:mm:ss, 1 m'ss", 2 s'; totals as the window keeps them.
    static CString MediaPositionLine(int timeStyle, INT64 positionMs, INT64 hours, INT64 minutes, INT64 seconds,
                                     INT64 lengthMs);
    LRESULT OnMciNotify(WPARAM code, LPARAM device);
    LRESULT OnMediaNotifyMode(WPARAM window, LPARAM mode);
    LRESULT OnMediaNotifyPos(WPARAM window, LPARAM position);
    LRESULT OnMediaNotifySize(WPARAM window, LPARAM);
    // A key or button press stops what plays; TRUE when it did (the press is consumed).
    BOOL StopMediaOnInput();
    // A folder other than the one the window was opened in closes it.
    void CloseMediaOnFolderChange(const CString& folder);
    // The view's end: the window and the device closed, the libraries freed.
    void EndMedia();
    HWND GetMediaWindow() const { return m_mediaWindow; }
    BOOL IsMediaPlaying() const { return m_mediaPlaying; }
    BOOL IsSoundOpen() const { return m_mci.device != 0; }
    int GetMediaTimeStyle() const { return m_mediaTimeStyle; }
    // The device type of an extension ("MCI Extensions"); replaceable for tests.
    using MediaTypeQuery = CString (*)(LPCWSTR extensionWithoutDot);
    static MediaTypeQuery SetMediaTypeQuery(MediaTypeQuery query);

    // Jumps to the system's special folders, and the small commands of the "移動" menu and
    // the sort bar.
    void JumpToFolder(LPCWSTR path);
    void JumpToSpecialFolder(int csidl);
    void JumpToKnownFolder(REFGUID id);
    static BOOL IsSpecialFolderAvailable(int csidl);
    static BOOL HasFileSystemPath(LPITEMIDLIST id);
    void OnJumpCommand(UINT id);
    void OnUpdateJumpCommand(CCmdUI* ui);
    void OnEjectMedia();
    void OnUpdateEjectMedia(CCmdUI* ui);
    void OnUpdateInitialSearch(CCmdUI* ui);
    void OnSortCommand(UINT id);
    void OnUpdateSortCommand(CCmdUI* ui);
    void OnPictureViewerOptions();
    void OnUpdatePictureViewerOptions(CCmdUI* ui);
    void OnLargeIcons();
    void OnUpdateLargeIcons(CCmdUI* ui);
    void OnPaletteChanged(CWnd* focus);
    // The display name of a special (csidl) or known folder as a menu text with its
    // accelerator; empty keeps the menu's own text. The application installs its source.
    using FolderMenuTextSource = CString (*)(int csidl, const GUID* known, wchar_t letter);
    static FolderMenuTextSource SetFolderMenuTextSource(FolderMenuTextSource source);
    // The drives the eject command offers: removable and optical drives but the current one.
    static DWORD EjectableDrives(DWORD logicalDrives, int currentDrive, UINT (*driveType)(LPCWSTR root));
    // The drive the eject dialog starts on: the first offered from D: on; -1 (no dialog) when none.
    static int EjectInitialDrive(DWORD drives);

    // Profile sections.
    static constexpr wchar_t kSection[] = L"ListView";
    static constexpr wchar_t kParameterSection[] = L"Parameter";

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnToggleListIcons();
    void OnUpdateToggleListIcons(CCmdUI* ui);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnToolTipNeedText(NMHDR* header, LRESULT* result);
    void OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result);
    void OnInitialSearch();
    void OnFileOpen();
    void OnUpdateFileOpen(CCmdUI* ui);
    void OnTextViewer();
    void OnPictureViewer();
    void OnUpdateViewerCommand(CCmdUI* ui);
    void OnCopyFiles();
    void OnMoveFiles();
    void OnDeleteFiles();
    void OnEditCut();
    void OnEditCopy();
    void OnCopyFileInfo();
    void OnEditPaste();
    void OnPasteShortcut();
    void OnFileProperties();
    // The typed-folder chooser (33137) and the rule before every chosen folder: cursor
    // and document cursor to 0, the information pane's file part refreshed.
    void PrepareFolderChange();
    void OnChangeFolder();
    void OnUpdateChangeFolder(CCmdUI* ui);
    // The drive chooser (32788): a drive goes to its remembered folder, a shared folder to
    // its path.
    void OnChangeDrive();
    void OnUpdateChangeDrive(CCmdUI* ui);
    void OnUpdateCopyMove(CCmdUI* ui);
    void OnUpdateDeleteCut(CCmdUI* ui);
    void OnUpdateCopyFileInfo(CCmdUI* ui);
    void OnUpdatePaste(CCmdUI* ui);
    void OnUpdatePasteShortcut(CCmdUI* ui);
    // The selection may be acted on: entries, and marks or a cursor not on "..".
    BOOL CanActOnSelection() const;

    // Helpers of the parts above.
    INT64 ShownCount() const;
    BOOL HasEntriesBesidesParent() const;
    HWND MainWindow() const;
    void PostToMain(UINT command) const;
    void SelectListFont(CDC* dc);
    COLORREF Color(int slot) const;
    COLORREF CursorBarColor(INT64 index) const;
    int TextStart(const CRect& cell) const;
    void DrawRowTexts(CDC* dc, INT64 index, const CRect& cell, BOOL& shortened);
    void DrawMark(CDC* dc, int x, int y, COLORREF color);
    void RegisterTool(INT64 index, const CRect& cell, BOOL shortened);
    void RemoveTools();
    void DrawEntries(CDC* dc, INT64* stoppedAt);
    void RedrawEntry(INT64 index);
    void FinishCursorMove(INT64 oldCursor, INT64 newCursor, INT64 newPage, BOOL marksChanged, UINT key);
    CString ItemPath(INT64 index);
    FARPROC ViewerExport(FARPROC& slot, LPCSTR name);
    BOOL ShellOpen(LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, int show);
    void FreeBackImage();

    // Metrics.
    int m_charWidth = 0;
    unsigned m_fontGeneration = 0;  // of the font the entries' measured widths belong to
    BOOL m_generationOwnFont = FALSE;
    LOGFONTW m_generationFont{};
    void FollowFontGeneration();
    // The widths of the extensions measured in that font, by their text: a big folder holds
    // few of them, each on many entries.
    std::unordered_map<std::wstring, int> m_extensionWidths;
    // What a layout's walks over all shown entries found (the name and extension lengths that
    // the document measures, the widest parts and the longest texts), by whether the mode
    // separates extensions and keeps folders whole; valid for the document's shown version,
    // the font and the rest of the key.
    struct NameWalk {
        unsigned version = 0;
        unsigned font = 0;
        INT_PTR count = 0;
        BOOL virtualFolder = FALSE;
        int maxExtensionLength = 0;
        INT64 nameChars = 0, extensionChars = 0;
        int widestExtension = 0, widestSplitName = 0, widestWhole = 0;
        INT64 longestName = 0, longestExtension = 0;
    };
    NameWalk m_nameWalks[4];
    int m_lineHeight = 0;
    int m_textHeight = 0;
    int m_lineGap = 0;
    BOOL m_ownFont = FALSE;
    BOOL m_metricsMeasured = FALSE;
    LOGFONTW m_listFont{};
    CFont m_font;
    BOOL m_firstUpdatePending = TRUE;

    // Grid.
    INT64 m_cursor = 0;
    INT64 m_page = 0;
    INT64 m_pageCount = 1;
    int m_charsPerLine = 0;
    int m_rowsPerColumn = 0;
    INT64 m_columnsPerPage = 0;
    INT64 m_entriesPerPage = 0;
    BOOL m_drawBeyondPage = FALSE;

    // Keys and opening.
    BOOL m_diamondCursor = FALSE;
    int m_enterAction[4] = {0, 2, 3, 1};
    int m_shellOpenMode[4] = {1, 1, 1, 1};
    BOOL m_useTextViewer = TRUE;
    BOOL m_usePictViewer = TRUE;
    BOOL m_hasFocus = TRUE;
    BOOL m_typedSearch = FALSE;
    int m_typedSearchShift = 0;

    // Display mode and columns.
    int m_initialDisplayMode = -1;
    INT64 m_cellWidth = 0;
    int m_displayMode = 1;
    int m_modeKind = 0;
    INT64 m_nameChars = 16;
    INT64 m_extensionChars = 5;
    int m_nameColumnsWidth = 0;
    int m_spaceWidth = 0;
    int m_dateKind = 1;
    BOOL m_hasDateOrTime = FALSE;
    int m_attributeColumn = -1;
    int m_maxExtensionLength = 16;
    std::vector<int> m_attributeLetterWidths;
    int m_homeKeyAction = 0;
    int m_endKeyAction = 0;
    int m_escKeyAction = 0;
    DisplayModeRecord m_records[kDisplayModeCount]{};
    const DisplayModeRecord* m_currentRecord = nullptr;
    int m_columnCount = 0;
    INT64 m_columnChars[10] = {};
    POINT m_columnSpans[10] = {};  // x = start, y = end
    WORD m_sampleWidths[6] = {};

    // Icons. The caches and the own list are written under m_cacheLock; the per-file list
    // under m_extensionListLock; both are taken in that order.
    struct IconEntry;
    struct IconWorkRecord;
    BOOL ReadIconEntry(INT64 index, IconEntry& entry);
    BOOL StoreIconTriple(INT64 index, const IconEntry& entry, const IconTriple& triple);
    BOOL IsIconKnownFor(IconEntry& entry, const CString& folderPath);
    int FetchIconFor(INT64 index, IShellFolder* folder, const CString& folderPath, BOOL virtualFolder);
    BOOL RedrawIconFor(CDC* dc, INT64 index, const IconEntry& entry);
    void DrawIconFor(CDC* dc, const IconEntry& entry, CPoint point);
    IconTriple DefaultIconFor(const IconEntry& entry) const;
    int FindPerFileExtension(const CString& upper);
    void AddFixedPerFileExtensions();
    INT64 ShownCountLocked();
    void StartIconWorkers(INT64 first, INT64 last, std::vector<BYTE> need, const CString& folderPath,
                          BOOL virtualFolder);
    int EffectiveWorkerLimit() const;
    BOOL m_shell5 = FALSE;
    BOOL m_shortcutOverlayOnOldShells = TRUE;
    DWORD m_uiThreadId = 0;
    // The entry drawn with a provisional icon just now, and that icon (window thread only).
    INT64 m_provisionalIndex = -1;
    IconTriple m_provisionalIcon;
    void PruneWorkerHandles();
    HIMAGELIST m_ownImageList = nullptr;
    HIMAGELIST m_systemImageList = nullptr;
    std::vector<int> m_spareIcons;
    CStringArray m_extensionCacheKeys;
    CStringArray m_pathCacheKeys;
    CStringArray m_perFileExtensions;
    std::vector<IconTriple> m_extensionCacheValues;
    std::vector<IconTriple> m_pathCacheValues;
    int m_nextPathSlot = 0;
    UINT m_fileInfoFlags = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE;
    IconTriple m_defaultIcons[3];
    // The own list's image of each overlay number 1 to 3 (-1: none).
    int m_ownOverlayImages[4] = {-1, -1, -1, -1};
    std::mutex m_shellQueryLock;
    std::mutex m_cacheLock;
    std::mutex m_extensionListLock;
    std::atomic<int> m_shellQueriesInProgress{0};
    std::atomic<UINT> m_generation{0};
    std::timed_mutex m_slotMutex[kIconSlots];
    std::atomic<int> m_slotCancel[kIconSlots] = {};
    std::atomic<DWORD> m_slotStartTick[kIconSlots] = {};
    // This view's workers per slot, started and not yet ended.
    std::atomic<int> m_slotOwnWorkers[kIconSlots] = {};
    // The page the workers compare with theirs; set by every page paint.
    std::atomic<INT64> m_workerPage{0};
    // Handles of the workers this view started (UI thread only).
    std::vector<HANDLE> m_workerHandles;

    BOOL m_iconsVisible = TRUE;
    int m_iconColumnWidth = 0;
    int m_iconSize = 16;
    int m_iconCacheMode = 2;
    int m_cachedIconCount = 100;
    BOOL m_iconThread = TRUE;
    // As stored: 0 lets the processor count decide.
    int m_iconThreadLimit = 0;

    // Folder watch (intervals in milliseconds) and the dialogs' start folders.
    HANDLE m_watchHandle = nullptr;
    CString m_watchPath;
    // The watched folder opened to hear of its device's removal, and that registration.
    HANDLE m_watchFolder = INVALID_HANDLE_VALUE;
    HDEVNOTIFY m_watchNotice = nullptr;
    int m_pollCount = 0;
    int m_pollLimit = 300;
    BOOL m_watchTimerRunning = FALSE;
    int m_watchInterval = 3000;
    void OnWatchTimer();
    BOOL m_folderWatch = TRUE;
    BOOL m_reloadOnSetFocus = FALSE;
    int m_watchIntervalLocal = 3000;
    int m_watchIntervalRemote = 5000;
    BOOL m_initPath[4] = {FALSE, FALSE, TRUE, TRUE};
    void LoadCustomizedSettings();

    // Marks.
    int m_markColumnWidth = 0;
    ArrowPoint m_markArrow[8] = {};
    int m_markType = 0;

    BOOL m_cursorPageChange = TRUE;
    BOOL m_cursorWrapAround = FALSE;
    CRect m_innerClient;
    CString m_previousFolder;
    BOOL m_returnToPrevious = FALSE;

    // Scroll bar.
    BOOL m_scrollBarEnabled = FALSE;
    int m_scrollBarType = 0;
    BOOL m_scrollBarPresent = TRUE;

    // Tooltip.
    HWND m_toolTip = nullptr;
    std::unique_ptr<wchar_t[]> m_toolTipBuffer;
    std::vector<int> m_toolShortened;
    int m_toolCount = 0;
    int m_toolTipType = 2;

    // Navigation sound.
    CString m_navigationSound;
    int m_silentFolderChanges = 1;

    // Viewer library and its entry points, looked up on first need.
    HMODULE m_viewerLibrary = nullptr;
    FARPROC m_pfnOpenPavix = nullptr;
    FARPROC m_pfnOpenGView = nullptr;
    FARPROC m_pfnIsPicture = nullptr;
    FARPROC m_pfnIsPicture2 = nullptr;
    FARPROC m_pfnSetEditorName = nullptr;
    BOOL m_editorNameKnown = FALSE;
    CShellMenu* m_pShellMenu = nullptr;

    // Extension lists, read on first use (empty: not yet read).
    CString m_pictureExtensions;
    CString m_archiverExtensions;

    // The drag over the list: the window's registration, and the shell target it feeds.
    COleDropTarget m_oleDropTarget;
    IDropTarget* m_dropTarget = nullptr;
    DWORD m_dropEffect = DROPEFFECT_NONE;
    DWORD m_dragKeyState = 0;
    int m_dragButton = 0;  // 1 left, 2 right
    BOOL m_ownDrag = FALSE;

    // Background picture.
    BOOL m_backImageOn = FALSE;
    HBITMAP m_backBitmap = nullptr;
    HPALETTE m_backPalette = nullptr;
    SIZE m_backSize{};
    BOOL m_paletteRealizePending = FALSE;

    // Mouse, navigation and display commands.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    LRESULT OnXButtonUp(WPARAM wParam, LPARAM lParam);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnScrollBar(UINT code, UINT pos);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnDelayedClick();
    void CancelDelayedClick();
    void OnRootFolder();
    void OnSelectAllFiles();
    void OnSelectAllObjects();
    void OnInvertSelection();
    void OnCycleFolders();
    void OnDateKind(UINT id);
    void OnDateKindStep();
    void OnDisplayMode(UINT id);
    // The area of a cell that the mark column takes.
    CRect MarkAreaOf(INT64 index) const;
    DWORD m_delayedClickTick = 0;
    BOOL m_dragSourceActive = FALSE;

    // Rename, new items and the name editor.
    void OnRenameEntries();
    void OnChangeAttributes();
    void OnShownAttributes();
    void OnCreateHardLinks();
    void OnCreateShortcut();
    void OnSubfolderSizes();
    void OnChangeTimestamps();
    void OnNewFolder();
    void OnNewFile();
    CNameEdit m_nameEdit;
    int m_nameEditOpen = 0;

    // Web viewer.
    // The folder-change rule of the mode, run first by every rebuilding update; TRUE when
    // the rest of the update is not to run.
    BOOL WebFolderChangeStep();
    // The browser, its window and the own address box gone, the flags cleared; with
    // restoreList the scroll bar and the list's layout come back as before the mode.
    void EndWebWindows(BOOL restoreList);
    void LayOutWebViewer();
    void OnWebEvent(DISPID id, DISPPARAMS* params);
    BOOL NavigateToFolder();
    BOOL m_webMode = FALSE;
    BOOL m_webAutomatic = FALSE;
    CWnd m_webHost;
    IWebBrowser2* m_webBrowser = nullptr;
    CAddressBox m_webOwnAddressBox;
    CAddressBox* m_webAddressInUse = nullptr;
    BOOL m_webDownloading = FALSE;
    BOOL m_webBackEnabled = FALSE;
    BOOL m_webForwardEnabled = FALSE;
    CString m_internetFolderName;
    BOOL m_internetFolderUnknown = FALSE;
    CControlEventSink m_webEvents{kWebBrowserEvents2, [this](DISPID id, DISPPARAMS* params) { OnWebEvent(id, params); }};
    // The popup lists of run rules, user macros and jump folders.
    void OnRunRuleList();
    void OnUserMacroList();
    void OnJumpFolderList();
    // Media preview.
    MciPlayer m_mci;
    HMODULE m_mediaWindowLibrary = nullptr;
    HWND m_mediaWindow = nullptr;
    CString m_mediaFolder;
    int m_mediaTimeStyle = 2;
    INT64 m_mediaHours = 0;
    INT64 m_mediaMinutes = 0;
    INT64 m_mediaSeconds = 0;
    INT64 m_mediaLength = 0;
    BOOL m_mediaPlaying = FALSE;

    DECLARE_MESSAGE_MAP()
};
