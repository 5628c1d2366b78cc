// The text viewer window: one object per open viewer, on the heap, freeing itself when its
// window is destroyed. A file's text reaches m_pText on a loader thread (or synchronously),
// and the layout cuts it into display lines while it loads.
#pragma once
#include "BufferCodePage.h"
#include "Framework.h"
#include "TextLineCore.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

class COutView;
class CSendToMenu;
class CPagePavixOpt;
class CPagePavixStyle;
class CPagePavixOther;

// The keys and the double click that cancel a load: Q, Backspace, Esc, Enter.
bool IsLoadCancelMessage(const MSG& msg);

// What a loader thread works with; it lives inside the viewer, the thread follows its
// pointers. The count of loaded bytes is published with release order, the done flag last.
struct LoadJob {
    COutView* owner = nullptr;
    CString path;
    std::atomic<BYTE*>* text = nullptr;
    std::atomic<DWORD>* size = nullptr;
    std::atomic<DWORD>* loaded = nullptr;
    std::atomic<int>* done = nullptr;
    std::atomic<int>* cancel = nullptr;
    std::atomic<DWORD>* cut = nullptr;
    int codeSet = 0;
    DWORD readCap = 0;
    int earlyPieces = 0;
    int* detected = nullptr;
    int multiCode = 0;
};

// The largest text a viewer holds: one buffer, with the room that decoding needs.
constexpr ULONGLONG kMaxTextBytes = 0x7FFF0000ULL - 4096;

// Text of the file from the viewer's test seam: the loader waits at this point of a file
// until the seam lets it go on.
using LoaderSeam = void (*)(DWORD loaded);
void SetLoaderSeam(LoaderSeam seam);

// The shell start of a selected text ("open", in the wide form); a seam for the tests (null
// restores ShellExecuteW).
using ExecuteSelectionProc = void (*)(HWND owner, const wchar_t* text);
ExecuteSelectionProc SetExecuteSelectionSeam(ExecuteSelectionProc seam);
// The help calls of the key guide's F1 button and the help commands; a seam for the tests.
using ViewerHelpProc = void (*)(HWND owner, UINT command, DWORD context);
ViewerHelpProc SetViewerHelpSeam(ViewerHelpProc seam);
// The attachment decoder that command 32930 runs on a file: the begin-block decoder, then
// the MIME walk; TRUE when it ran. Without one the command is disabled.
using AttachmentDecoderProc = BOOL (*)(HWND owner, LPCWSTR path);
AttachmentDecoderProc SetAttachmentDecoder(AttachmentDecoderProc decoder);
// The library's own decoder, which the library installs at its start.
BOOL DecodeAttachmentsInFile(HWND owner, LPCWSTR path);

// A cell of the text grid as the selection stores it.
struct SelectionCell {
    int column = 0;
    int line = 0;
};

// Formats into a buffer of 24 characters; the characters written.
int FormatText24(wchar_t* buffer, const wchar_t* format, ...);

// One entry of the key guide at the bottom line: key name, label, their columns.
struct KeyGuideEntry {
    const wchar_t* name;
    const wchar_t* label;
    int keyColumn;
    int labelColumn;
};
const KeyGuideEntry& KeyGuide(int language, int index);

class COutView : public CFrameWnd {
public:
    COutView();
    ~COutView() override;

    INT_PTR Open(HWND parent, LPCWSTR path);
    int LoadSettings();
    void SetupFont();
    BOOL StartLoader(LPCWSTR path);
    BOOL LoadFileDirect(LPCWSTR path);
    BOOL LoadWithReaderDirect(LPCWSTR path);
    BOOL ListArchive(LPCWSTR path, BYTE** text, DWORD* size);
    BOOL ListZip(LPCWSTR path, BYTE** text, DWORD* size);
    // Lists the archive in place of loading it when its kind is listed; FALSE otherwise.
    BOOL ListWhenArchive(LPCWSTR path);
    int LayoutText();
    int WaitForLoaded(ULONGLONG index);
    // Stops a running loader and waits until it has ended; precedes every destruction and
    // every release of the text buffer.
    void StopLoader();
    void DeliverPendingChar();

    // Painting.
    const char* BuildDisplayLine(LONGLONG line, int* length, int marks[3]);
    const char* BuildDumpLine(LONGLONG row, int* length);
    const char* BuildCellMap(LONGLONG line, int* length);
    void FreeLineBuffers();
    void DrawLine(HDC dc, LONGLONG row, LONGLONG line, BOOL update);
    void DrawSelectedLine(HDC dc, int x, int y, LONGLONG line, const char* text, int length, int marks[3]);
    void DrawFrame(HDC dc, const RECT* area);
    void DrawPosition(HDC dc = nullptr);
    void DrawClock();
    void ClearMessageRow();
    void DrawTextRun(HDC dc, int x, int y, LPCWSTR text, int length = 0);
    void DrawBackImage(HDC dc, const RECT* rect);
    void DrawReturnArrow(HDC dc, int x, int y, COLORREF colour);
    void FillBackground(HDC dc, const RECT& rect, COLORREF colour);
    void RedrawAllRows(HDC dc);
    // The rows (those crossing area when given), the underline, the found text and the
    // position field.
    void RedrawText(HDC dc, const RECT* area = nullptr);
    HDC BackBuffer();
    void PresentBackBuffer(const RECT* rect = nullptr);
    HGDIOBJ SelectViewFont(HDC dc);
    // The title line as drawn: the file's name and, for a file the read cap cut, the part read.
    CString TitleLineText() const;
    textline::LineRules LineRules() const;
    textline::LineBytes LineAt(LONGLONG line) const;
    int TextRows() const { return static_cast<int>(m_nLinesPerPage + 1); }
    bool LineExists(LONGLONG line) const { return line >= 0 && line < m_nLineCount; }

    // Keys and scrolling.
    void ScrollLines(int direction, int count);
    void ScrollByDC(HDC dc, int lines);
    void ScrollWhileHeld(UINT key);
    void RepaintTextArea();
    void UpdateScrollPos();
    void UpdateScrollBar();
    LONGLONG GetModeLineCount() const;
    // The bytes of text the loader has written so far, all of them once it is done: a big
    // text's buffer is published whole before its end is read.
    DWORD LoadedBytes() const
    {
        return m_bLoadDone.load(std::memory_order_acquire) ? m_nTextSize.load(std::memory_order_acquire)
                                                           : std::min(m_nLoaded.load(std::memory_order_acquire),
                                                                      m_nTextSize.load(std::memory_order_acquire));
    }
    void DrawUnderline(HDC dc, BOOL draw);
    void ShowLineAtCursorRow(LONGLONG line);
    void WaitForLoader();
    void ToggleDisplay();
    void PageUp();
    void PageDown();
    void OneLine(bool up);
    void ScrollToCaret();
    void CursorRowKey(bool up);
    void CloseEveryViewer();
    void RepeatLastSearch();
    void SpaceKey(bool shift, bool ctrl);
    void CycleViewers(bool back);

    // Mouse and selection.
    void GetCursorCell(POINT& cell);
    int TrackSelection(POINT point);
    void TrackKeyButton(int button);
    const BYTE* GetSelectionPointer(BOOL start);
    HGLOBAL MakeClipboardText(BOOL quote);
    void ClearSelection();

    // Commands.
    void CopyToClipboard(BOOL quote, BOOL append);
    int NavigateByKey(int code);
    int ShowFile(LPCWSTR path);
    CString ExpandToolTemplate(int line, LPCWSTR pattern, LPCWSTR file);
    void ReturnToTextDisplay();

    // Options.
    void GetStyleColors(COLORREF* colors, CString* names);
    // The background picture's path and brightness; the result: a picture is shown.
    BOOL GetBackImageSettings(CString& path, int& brightness);
    void ApplyBackImage(BOOL enable, LPCWSTR path, int brightness);
    void MakeCrMarkBitmap(UINT resource, HBITMAP& bitmap);
    void FillOptionPages(CPagePavixOpt& opt, CPagePavixStyle& style, CPagePavixOther& other);
    // The pages' values after OK: written to the profile and applied to this window.
    void ApplyOptionPages(const CPagePavixOpt& opt, const CPagePavixStyle& style, const CPagePavixOther& other);
    void RemeasureCell();
    // Search.
    void ReportNotFound(LPCWSTR pattern);
    BOOL FindInDirection(bool down);

    BOOL DestroyWindow() override;
    void PostNcDestroy() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    static UINT __cdecl RawLoaderThread(LPVOID job);
    static UINT __cdecl ReaderLoaderThread(LPVOID job);

    // Opening and loading.
    HWND m_hParent = nullptr;
    CString m_strPath;
    CString m_strTitleLine;
    std::atomic<BYTE*> m_pText{nullptr};
    std::atomic<DWORD> m_nTextSize{0};
    std::atomic<DWORD> m_nLoaded{0};
    std::atomic<int> m_bLoadDone{1};
    std::atomic<int> m_bCancelLoad{0};
    // The read cap cut the file: the megabytes read from its start (0: read whole).
    std::atomic<DWORD> m_nReadCut{0};
    int m_nDetectedCodeSet = 0;
    int m_nPendingChar = 0;
    RECT m_rcWindow{};
    RECT m_rcClient{};
    RECT m_rcText{};
    LONGLONG m_nLinesPerPage = 0;
    int m_nColumns = 80;
    SIZE m_sizeChar{};
    int m_cxChar = 8;
    int m_cyLine = 16;
    int m_cyLine2 = 16;
    int m_cxTab = 32;
    RECT m_rcKeys[6]{};
    LOGFONTW m_logFont{};
    int m_bFontEnable = 0;
    CFont m_font;
    // In place of the system's fixed font where the system's code page is not 932: one of its
    // size with the Shift-JIS charset, whose font has the glyphs of the text.
    CFont m_fixedFont;
    int* m_pColWidths = nullptr;
    int m_bBackImage = 0;
    HBITMAP m_bmpBack = nullptr;
    HPALETTE m_palBack = nullptr;
    SIZE m_sizeBack{};
    HBITMAP m_bmpCrMark = nullptr;
    UINT_PTR m_nTimer = 0;
    LoadJob m_load;
    CWinThread* m_pLoader = nullptr;
    int m_xClock = 0;
    int m_xPosition = 0;

    // Settings.
    int m_bDispCrCode = 1;
    int m_bUnderLine = 0;
    int m_nTabColumn = 4;
    int m_bEnterEdit = 0;
    int m_nLanguage = 0;
    int m_bDoubleLine = 1;
    int m_nScrollMode = 1;
    int m_nScrollCount = 3;
    int m_bShiftControl = 0;
    int m_nScrollType = 0;
    int m_nSpaceAction = 1;
    int m_bScrollLock = 0;
    int m_nScrollWait = 30;
    int m_bMultiThreadLoad = 1;
    int m_bArchiveDirect = 1;
    int m_nCodeSet = 0;
    int m_nMaxReadSize = 10;
    int m_bWheelMouse = 0;
    int m_nWheelLines = 3;
    int m_bMultiCode = 0;
    int m_nLineGap = 0;
    int m_bTransParency = 1;
    int m_bCompNoCase = 0;
    int m_nMessageType = 0;
    COLORREF m_crText = 0xFFFFFF, m_crBack = 0x400000, m_crTitle = 0x00FFFF, m_crClock = 0x00FFFF,
             m_crFrame = 0x808080, m_crFuncText = 0xFFFFFF, m_crFuncCodeFG = 0x00FFFF, m_crFuncCodeBG = 0xFF0000,
             m_crReturn = 0x808080, m_crUnderLine = 0xC0DCC0;

    // Layout.
    CPtrArray m_arLineStart;
    CWordArray m_arLineLength;
    CWordArray m_arLineColumn;
    LONGLONG m_nTextLines = 0;
    LONGLONG m_nLineCount = 0;
    DWORD m_nWidestLine = 0;
    int m_bWrapped = 0;
    int m_bHasControlCodes = 0;
    int m_bLayoutRunning = 0;
    // The tick before which a checkpoint only counts its lines.
    ULONGLONG m_nNextCheckpoint = 0;
    ULONGLONG m_nRestoreOffset = 0;
    int m_bVScrollEnabled = 1;
    SCROLLINFO m_scrollInfo{sizeof(SCROLLINFO)};
    int m_bPainting = 0;
    int m_bPainted = 0;
    LONGLONG m_nTopLine = 0;
    LONGLONG m_nCaretLine = 0;
    LONGLONG m_nCursorRow = 0;
    int m_bTextMode = 1;

    // Painting.
    char* m_pLineBuf = nullptr;
    int m_nLineBufSize = 0;
    LONGLONG m_nCachedLine = -1;
    int m_nCachedLength = 0;
    int m_cachedMarks[3] = {-1, -1, -1};
    char* m_pCellMap = nullptr;
    int m_nCellMapSize = 0;
    LONGLONG m_nCachedCellLine = -1;
    int m_nCachedCellLength = 0;
    std::vector<BYTE> m_arRowSelected;
    int m_bMessageRow = 0;
    // Everything is drawn into this picture of the client area and then copied to the window.
    HDC m_hBackDC = nullptr;
    HBITMAP m_hBackBitmap = nullptr;
    HGDIOBJ m_hBackOld = nullptr;
    SIZE m_sizeBackBuffer{};

    // Keys and scrolling.
    int m_nWheelCarry = 0;
    int m_bPaletteChanged = 0;

    // Selection.
    SelectionCell m_selStart;
    SelectionCell m_selEnd;
    int m_bSelection = 0;

    // Search.
    LONGLONG m_nFoundLine = -1;
    int m_nFoundColumn = -1;
    RECT m_rcFound{};
    int m_bFindDown = 1;
    int m_bLastFindDown = 1;

    // Commands and external programs.
    int m_bToolLaunched = 0;
    int m_bContextMenuTracked = 0;
    int m_bUnderlineHiddenByThumb = 0;
    CSendToMenu* m_pSendToMenu = nullptr;
    // Loops of this object that pump messages; a window destroyed inside one is freed once
    // it has returned.
    int m_nBusy = 0;
    int m_bDeletePending = 0;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnCloseCommand();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSizing(UINT edge, LPRECT rect);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnSelectAll();
    afx_msg void OnUpdateSelectAll(CCmdUI* ui);
    afx_msg void OnScrollLock();
    afx_msg void OnUpdateScrollLock(CCmdUI* ui);
    afx_msg void OnCopy();
    afx_msg void OnQuotedCopy();
    afx_msg void OnAppendCopy();
    afx_msg void OnUpdateTextDisplay(CCmdUI* ui);
    afx_msg void OnUpdateAppendCopy(CCmdUI* ui);
    afx_msg void OnGoToLine();
    afx_msg void OnUpdateHasLines(CCmdUI* ui);
    afx_msg void OnCodeSet(UINT id);
    afx_msg void OnUpdateCodeSet(CCmdUI* ui);
    afx_msg void OnFileInfo();
    afx_msg void OnUpdateLoadEnded(CCmdUI* ui);
    afx_msg void OnExecuteSelection();
    afx_msg void OnDecode();
    afx_msg void OnUpdateDecode(CCmdUI* ui);
    afx_msg void OnUpdateExecuteSelection(CCmdUI* ui);
    afx_msg void OnAbout();
    afx_msg void OnHelpCommand(UINT id);
    afx_msg void OnNavigate(UINT id);
    afx_msg void OnUpdateNavigate(CCmdUI* ui);
    afx_msg void OnOpenInEditor();
    afx_msg void OnUpdateOpenInEditor(CCmdUI* ui);
    afx_msg void OnFind();
    afx_msg void OnFindUp();
    afx_msg void OnFindDown();
    afx_msg void OnUpdateOptions(CCmdUI* ui);
    afx_msg void OnOptions();
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    afx_msg void OnSendTo(UINT id);
    afx_msg void OnQuoteSettings();
    afx_msg void OnQuickHelp();
    DECLARE_MESSAGE_MAP()

private:
    INT_PTR OpenSteps(HWND parent, LPCWSTR path);
    void ComputeWindowRect(RECT& rect);
    void TakeOverBackImage();
    void ComputeGeometry();
    void SetTitlePositions();
    void ComputeKeyRects();
    void ResizeColWidths();
    void FreeText();
    void Checkpoint(LONGLONG lines, int& countdown);
    // A pending message at a checkpoint: 0 go on, 1 cancel the layout.
    int CheckpointMessage(MSG& msg);
    void CancelAndDrain();
    void Relayout();
    void RecordWindowRect();
    LONGLONG TopLineOffset() const;
    // Takes the next message, leaving paint requests queued until the first text was
    // painted.
    BOOL PeekLoadMessage(MSG& msg);
    void FillJob(LPCWSTR path);
    void DrawCells(HDC dc, int column, int y, const char* text, int count, COLORREF fore, COLORREF back);
    void PaintBytes(HDC dc, int x, int y, UINT options, const RECT* rect, const char* bytes, int count,
                    const int* widths);
    // The code page of the text: 932, or 1252 for the Western code set.
    UINT BufferCodePage() const { return m_nCodeSet == 4 ? viewertext::kWesternPage : viewertext::kShiftJisPage; }
    BOOL RunLoader(LPCWSTR path);
    // The units and widths of the run being painted, kept from run to run.
    std::wstring m_paintUnits;
    std::vector<int> m_paintWidths;
};

// Drawing through the viewer's picture of its client area: the font and colours of the text
// selected, the window brought up to date when it ends.
class ClientDraw {
public:
    explicit ClientDraw(COutView* view);
    ~ClientDraw();
    ClientDraw(const ClientDraw&) = delete;
    ClientDraw& operator=(const ClientDraw&) = delete;
    HDC dc = nullptr;

private:
    COutView* m_view;
    int m_saved = 0;
};
