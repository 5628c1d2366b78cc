// The program's own folder picker: a popup that draws the computer's folders as an indented
// tree ("My Computer" with its drives, and "Computers Near Me" with the servers of the
// network and their shares), unfolded down to a start folder. Enter hands the chosen folder
// to the caller's callback and closes; Esc closes without a choice. The caller's window is
// disabled while the picker is open. A second popup beside it lists the files of the folder
// under the cursor.
//
// Use: new CKeltoTreeWnd, then m_strFolder, m_pOwner and m_pfnCallback, then
// CreateTreeWindow (parent); or OpenTreePicker, which does the same.
#pragma once
#include "DeviceProbes.h"
#include "Framework.h"
#include "NameInputControls.h"
#include "TreeData.h"

#include <functional>

struct ColorTable;
class CKeltoTreeFileWnd;

// Called once with the chosen folder (no trailing backslash unless it is a root).
using TreeFolderCallback = void (*)(CWnd* owner, LPCWSTR folder);

// What the window asks of the drives beyond GetLogicalDrives. The default answers with the
// system's drive type and the device probes; tests answer for drives the machine lacks.
class ITreeDriveProbe {
public:
    virtual ~ITreeDriveProbe() = default;
    virtual UINT DriveType(LPCWSTR root) { return ::GetDriveTypeW(root); }
    // The floppy kind of a removable drive (A = 1): 0-2 plain removable, 350 3.5-inch,
    // 351 3.5-inch 128/230 MB media, 525 5.25-inch.
    virtual int FloppyKind(int driveNumber) { return GetFloppyDriveKind(driveNumber); }
    // The kind name of an optical drive (0 = A), such as "CD-ROM" or "DVD".
    virtual CString OpticalKindName(int drive) { return GetOpticalDriveKindName(drive); }
};
ITreeDriveProbe& TreeDriveProbe();
// Installs a probe (null restores the default) and returns the previous one.
ITreeDriveProbe* SetTreeDriveProbe(ITreeDriveProbe* probe);

// The drive chooser the window runs before it opens (SkipSelectDrive 0) and on L: TRUE with
// the chosen drive (0 = A), FALSE when cancelled. Empty: no chooser (the window opens at
// its folder; L does nothing).
using TreeDriveChooser = std::function<BOOL(CWnd* parent, int currentDrive, int& chosenDrive)>;
TreeDriveChooser SetTreeDriveChooser(TreeDriveChooser chooser);

// The font of the tree windows (KeltoTree DisplayFontW, else the message font) and the
// colours they draw with (the application's table, else the built-in one).
void ReadTreeWindowFont(LOGFONTW& font);
const ColorTable* TreeWindowColors();
// Makes the font (ownFont 1) or leaves the stock fixed font (0); the extent of the sample.
SIZE CreateTreeWindowFont(const LOGFONTW& description, CFont& font, int& ownFont, LPCWSTR sample);

// 1 when the folder holds a subfolder without any of the mask's attributes.
BOOL HasSubfolders(LPCWSTR folder, DWORD mask);

// The cursor rules after every key: n rows, p rows per page, keptSpan the n - p kept before
// the key.
void ApplyTreeCursorRules(INT64& cursor, INT64& top, INT64 rows, INT64 perPage, INT64 keptSpan, BOOL wrap);

// Where the parts of a row lie (client coordinates).
struct TreeRowGeometry {
    int y0, y1, x0, box, margin, boxLeft, boxRight, boxTop, boxBottom, cx, cy, iconX, iconY, textX, textY;
    // The line at an ancestor level k.
    int AncestorX(int k) const { return box / 2 + 2 * charWidth * k; }
    int charWidth;
};
TreeRowGeometry ComputeTreeRowGeometry(int rowHeight, int charWidth, int textHeight, INT64 level, INT64 pageRow);

// A stored window rectangle fitted into a work area.
CRect FitTreeWindowRect(CRect rect, const CRect& workArea);

class CKeltoTreeWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CKeltoTreeWnd)
public:
    static constexpr UINT kFolderExistsKey = 0xF000;
    static constexpr UINT kFollowUpKey = 0xF001;
    static constexpr INT64 kRowLimit = 9999;
    static constexpr UINT kRaiseFileListMessage = WM_APP + 0x120;

    CKeltoTreeWnd();
    ~CKeltoTreeWnd() override;

    // Constructs, sets folder, owner and callback, and creates the window; the handle, or
    // null when the drive chooser was cancelled (the object is then gone).
    static HWND OpenTreePicker(CWnd* parent, LPCWSTR folder, CWnd* owner, TreeFolderCallback callback,
                               DWORD hideMask);

    HWND CreateTreeWindow(CWnd* parent);
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Building (one file of its own).
    void Rebuild();
    int ExpandNode();
    INT64 ExpandFolder(BOOL follow);
    int AddDrives(BOOL unfold);
    INT64 ExpandNetworkRoot(BOOL unfold);
    void ExpandServer(BOOL unfold);
    int AddPathBranch(LPCWSTR path);
    void CollapseNode();
    int GetDriveImageAndCaption(LPCWSTR root, CString& caption, BOOL probe);
    void ScrollAfterExpand(INT64 added);
    // Takes the waiting messages; TRUE when Esc was pressed.
    BOOL PumpDuringListing();

    // Keys, mouse, scrolling.
    void HandleKey(UINT key);
    void UpdateScrollBar();
    void GoToParent();
    void GoToDrive(wchar_t c);
    void ChooseDrive();
    void JumpToInitial(wchar_t letter);
    void ScrollToShowBranch();
    void Choose();

    // Drawing.
    void SetupFont();
    void DrawRow(INT64 index, BOOL speak);
    int IsBranchEnd(INT64 row, INT64 level) const;
    COLORREF ItemColor(const CTreeData& node) const;
    COLORREF Color(int slot) const;

    // New folder in place.
    void NewFolder();
    static int OnNewFolderNamed(void* context, LPCWSTR oldName, LPCWSTR newName, UINT valueA, UINT valueB);
    int NewFolderNamed(LPCWSTR newName);
    void RemovePlaceholder();

    CWnd* m_pOwner = nullptr;
    TreeFolderCallback m_pfnCallback = nullptr;
    HIMAGELIST m_hIcons = nullptr;
    HIMAGELIST m_hBoxes = nullptr;
    int m_nMoImage = -1;
    int m_nZipImage = -1;
    int m_nSharedImage = 0;
    int m_nComputerImage = 14;
    COLORREF m_sysWindowText = 0;
    COLORREF m_sysWindow = 0;
    COLORREF m_sysHighlight = 0;
    CKeltoTreeFileWnd* m_pFileWnd = nullptr;
    CArray<CTreeData, const CTreeData&> m_nodes;
    CString m_strFolder = L"C:\\";
    INT64 m_nCurrentLevel = 0;
    INT64 m_nRows = 0;
    SCROLLINFO m_scrollInfo{sizeof(SCROLLINFO)};
    INT64 m_nScrollRange = 0;
    INT64 m_nPerPage = 0;
    int m_nCharWidth = 8;
    int m_nRowHeight = 16;
    int m_nTextHeight = 13;
    INT64 m_nCursor = 0;
    INT64 m_nTop = 0;
    int m_nMarkingMode = 0;
    int m_bProbeFloppy = 1;
    const ColorTable* m_pColors = nullptr;
    LOGFONTW m_logFont{};
    CFont m_font;
    CNameEdit m_nameEdit;
    // The folder that gets the new folder, and the path last refused as taken.
    CString m_strNewFolderParent;
    CString m_strTriedPath;
    int m_bEditing = 0;
    int m_bOwnFont = 0;
    int m_bFileList = 1;
    int m_bWrapAround = 0;
    int m_bDiamond = 0;
    DWORD m_dwHideMask = 0;
    CWnd* m_pDisabledOwner = nullptr;
    int m_bBoxGlyphs = 0;
    int m_bShowNetwork = 1;
    // Set by a listing that Esc or the row limit stopped.
    BOOL m_bListingStopped = FALSE;
    // Nonzero while a listing runs (clicks and scrolling wait for it).
    int m_nBuilding = 0;
    BOOL m_bCloseRequested = FALSE;
    // Run before each entry of a listing; tests press keys from here.
    std::function<void()> m_listingStepHook;

    static constexpr wchar_t kSection[] = L"KeltoTree";

protected:
    void BuildImages();
    void SaveWindowRect();
    void RefreshFileList();
    void RedrawAfterClick(INT64 oldCursor, INT64 oldTop, INT64 oldPerPage, INT64 oldRows);
    // Lists one folder's subfolders as children of the given level; appended at `insertAt`
    // (-1: the end). The number added; *stopped when Esc or the limit ended it.
    INT64 ListChildren(LPCWSTR path, INT64 level, INT64 insertAt, IShellFolder* shellFolder, BOOL* stopped);
    void InvalidateTree(BOOL erase) { if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase); }

    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnDestroy();
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    LRESULT OnRaiseFileList(WPARAM, LPARAM);
    void OnClose();
    void RaiseFileList();
    DECLARE_MESSAGE_MAP()
};
