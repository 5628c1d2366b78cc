// The text viewer window: one object per open viewer, on the heap, freeing itself when its
// window is destroyed. A file's text reaches m_pText on a loader thread (or synchronously),
// and the layout cuts it into display lines while it loads.
#pragma once
#include "Framework.h"

#include <atomic>

class COutView;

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
    ULONGLONG m_nRestoreOffset = 0;
    int m_bVScrollEnabled = 1;
    SCROLLINFO m_scrollInfo{sizeof(SCROLLINFO)};
    int m_bPainting = 0;
    int m_bPainted = 0;
    LONGLONG m_nTopLine = 0;
    LONGLONG m_nCaretLine = 0;
    LONGLONG m_nCursorRow = 0;
    int m_bDumpMode = 0;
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
    void UpdateScrollBar();
    void Checkpoint(LONGLONG lines, int& countdown);
    // A pending message at a checkpoint: 0 go on, 1 cancel the layout.
    int CheckpointMessage(MSG& msg);
    void CancelAndDrain();
    void Relayout();
    void RecordWindowRect();
    LONGLONG TopLineOffset() const;
    void DrawPosition();
    // Takes the next message, leaving paint requests queued until the first text was
    // painted.
    BOOL PeekLoadMessage(MSG& msg);
    void FillJob(LPCWSTR path);
    BOOL RunLoader(LPCWSTR path);
};
