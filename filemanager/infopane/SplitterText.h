// The main window's splitter: the folder tree and the file list side by side, with the
// information pane in a band above them. The pane shows, in character cells of its font,
// the key-guidance line, the drive's volume and free space, the current folder with its
// entry count and size, the marks, the cursor file, the mask, a clock and the version.
#pragma once
#include "Framework.h"
#include "InfoPaneLayout.h"

#include <functional>

class CKeltoDoc;
class CShellMenu;
struct ColorTable;

class CSplitterText : public CSplitterWnd {
    DECLARE_DYNAMIC(CSplitterText)
public:
    static constexpr UINT_PTR kClockTimer = 100;
    static constexpr UINT_PTR kDriveWatchTimer = 101;
    static constexpr UINT kClockPeriod = 1000;
    static constexpr UINT kDriveWatchPeriod = 5000;
    // Tools of the tooltip: the path, file-name, volume-label and mask fields.
    static constexpr UINT kPathTool = 101, kNameTool = 102, kVolumeTool = 103, kMaskTool = 104;
    // The shell menus of the fields take these command ids.
    static constexpr UINT kFirstMenuCommand = 32801, kLastMenuCommand = 33000;

    CSplitterText();
    ~CSplitterText() override;

    // Replaceable for tests: the totals of the fixed drives, in drive order (0 where unknown).
    static std::function<std::vector<unsigned long long>()> s_fixedDriveTotals;
    // The free space the drive watch compares (GetFreeSpace when empty); tests give their own.
    static std::function<unsigned long long(LPCWSTR root)> s_watchedFreeSpace;
    static std::vector<unsigned long long> ReadFixedDriveTotals();

    // The three switches, each laying the splitter out again at once.
    void ShowInfoBox(BOOL show);
    void ShowKeyGuide(BOOL show);
    void ShowTreePane(BOOL show);
    // Before the window exists: the switches as stored, and the box height that follows.
    void SetInitialSwitches(BOOL tree, BOOL box, BOOL guide);
    // 1 English labels, 0 Japanese.
    void SetLabelStyle(int style);
    void SetDispAttributes(BOOL on) { m_bDispAttributes = on; }
    void SetClockDispSec(BOOL on);
    void RecalcInfoLayout();
    void MeasureKeyGuide();
    // No font, or the system's fixed font by name, turns the own font off; stores the choice.
    void SetInfoFont(const LOGFONTW* font);
    void GetInfoFont(LOGFONTW& font) const;

    void SetDocument(CKeltoDoc* document) { m_pDocument = document; }
    CKeltoDoc* GetDocument() const { return m_pDocument; }
    void SetFolder(LPCWSTR path);
    void UpdateMarkInfo();
    void UpdateFileInfo();

    BOOL IsInfoBoxShown() const { return m_bInfoBox; }
    BOOL IsKeyGuideShown() const { return m_bKeyGuide; }
    BOOL IsTreeShown() const { return m_bTreeShown; }
    BOOL IsDispAttributes() const { return m_bDispAttributes; }
    BOOL IsClockDispSec() const { return m_bClockDispSec; }
    int GetLabelStyle() const { return m_labelStyle; }
    int GetBoxHeight() const { return m_boxHeight; }
    int GetSizeDigitClass() const { return m_sizeDigitClass; }
    CSize GetCell() const { return CSize(m_cw, m_ch); }
    void SetHighColor(BOOL high) { m_bHighColor = high; }
    const CRect& GetKeyRect(int key) const { return m_keyRects[key]; }
    // The layout of the pane at the current client width.
    infopane::Layout CurrentLayout() const;
    // The drive watch: active, its poll limit and count, and how often a tick found the free
    // space changed and drew it again.
    BOOL IsDriveWatchActive() const { return m_watchActive; }
    int GetFreeSpaceRedraws() const { return m_freeSpaceRedraws; }
    int GetPollLimit() const { return m_pollLimit; }
    int GetPollCount() const { return m_pollCount; }
    void DriveWatchTick();

    // Splitter overrides: all geometry lives below the band.
    void RecalcLayout() override;
    void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;
    int HitTest(CPoint point) const override;
    void GetInsideRect(CRect& rect) const override;
    void DrawAllSplitBars(CDC* dc, int cxInside, int cyInside) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

protected:
    void MeasureCell();
    void ApplyBoxHeight();
    COLORREF Color(int slot) const;
    // The own font, or the system's fixed font.
    HFONT PaneFont() const;
    // Drawing, on the paint or a client device context with the pane's font selected.
    void DrawPane(CDC& dc);
    void DrawFrame(CDC& dc, const infopane::Layout& l);
    void DrawLabels(CDC& dc, const infopane::Layout& l);
    void DrawFolderSection(CDC& dc, const infopane::Layout& l);
    void DrawFreeSpace(CDC& dc, const infopane::Layout& l);
    void DrawMarkSection(CDC& dc, const infopane::Layout& l);
    void DrawFileSection(CDC& dc, const infopane::Layout& l);
    void DrawMaskSection(CDC& dc, const infopane::Layout& l);
    void DrawGuide(CDC& dc);
    void DrawKey(CDC& dc, int key, bool pressed);
    void DrawClock();
    // Runs a section's drawing on a client device context as the pane's values are drawn.
    void DrawOnClient(void (CSplitterText::*section)(CDC&, const infopane::Layout&));
    void FillCells(CDC& dc, int first, int last, int row);
    void TextAt(CDC& dc, int column, int row, LPCWSTR text, int cells = -1);
    void RightAligned(CDC& dc, const infopane::CellRun& run, LPCWSTR text);
    void ByteCount(CDC& dc, const infopane::CellRun& run, ULONGLONG value, BOOL leftWhenLong);
    void SetTool(UINT id, BOOL& added, const infopane::PixelRect& rect, LPCWSTR text);
    // Follows a press on a guidance key until the release; TRUE when it ended inside.
    BOOL TrackKey(int key);
    void StartDriveWatch(LPCWSTR path);
    void StopDriveWatch();
    void ShowFieldMenu(LPCWSTR path);
    void FreeShellMenu();

    CShellMenu* m_pShellMenu = nullptr;
    CToolTipCtrl m_toolTip;
    BOOL m_pathToolAdded = FALSE, m_nameToolAdded = FALSE, m_volumeToolAdded = FALSE, m_maskToolAdded = FALSE;
    BOOL m_nameShortened = FALSE;
    CString m_itemTip;
    CStringA m_itemTipAnsi;
    CKeltoDoc* m_pDocument = nullptr;
    int m_boxHeight = 0;
    int m_guideHeight = 0;
    int m_cw = 8, m_ch = 16;
    int m_widthChars = 0;
    int m_firstRow = 2;
    int m_sizeDigitClass = 0;
    BOOL m_bOwnFont = FALSE;
    LOGFONTW m_font{};
    CFont m_ownFont;
    BOOL m_bInfoBox = TRUE, m_bKeyGuide = TRUE, m_bTreeShown = TRUE;
    BOOL m_bClockDispSec = TRUE;
    BOOL m_bDispAttributes = TRUE;
    CString m_folder;
    CRect m_paintedRect;
    int m_lastLayoutWidth = -1;
    BOOL m_bHighColor = TRUE;
    CString m_version;
    CRect m_keyRects[infopane::kGuideKeys];
    BOOL m_bVirtual = FALSE;
    infopane::PixelRect m_pathField, m_nameField, m_volumeField, m_maskField;
    CString m_watchRoot;
    ULONGLONG m_watchedFree = 0;
    int m_freeSpaceRedraws = 0;
    int m_pollLimit = infopane::kLocalPollLimit;
    BOOL m_watchActive = FALSE;
    int m_pollCount = 0;
    int m_labelStyle = 0;
    const infopane::LabelTable* m_labels = nullptr;
    int m_pathTitleCells = 0;

    DECLARE_MESSAGE_MAP()
};
