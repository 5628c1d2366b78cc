// A static splitter: panes in rows and columns (the program uses one row of two), split
// bars the user drags, and overridable layout, hit tests, tracking and drawing.
#pragma once
#include "CWnd.h"

#include <vector>

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    virtual BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                              UINT id = AFX_IDW_PANE_FIRST);
    // A view of this class as the pane at (row, column), with its first size.
    virtual BOOL CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initial, CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const { return AFX_IDW_PANE_FIRST + row * 16 + column; }
    BOOL IsChildPane(CWnd* wnd, int* row, int* column);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    virtual CWnd* GetActivePane(int* row = nullptr, int* column = nullptr);
    virtual void SetActivePane(int row, int column, CWnd* wnd = nullptr);

    // Overridables of a splitter subclass.
    virtual void RecalcLayout();
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
    virtual void OnInvertTracker(const CRect& rect);
    // What is under the point: noHit, or a split bar (vSplitterBar1 + column, hSplitterBar1 + row).
    enum HitTestValue {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,
        splitterIntersection225 = 525
    };
    virtual int HitTest(CPoint point) const;
    // The area the panes and bars share: the client area less the borders.
    virtual void GetInsideRect(CRect& rect) const;
    // Where a split bar can be grabbed.
    virtual void GetHitRect(int hit, CRect& rect);
    virtual void DrawAllSplitBars(CDC* dc, int cxInside, int cyInside);
    virtual void StartTracking(int hit);
    virtual void StopTracking(BOOL accept);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // What the panes' controls send goes on to the frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnCancelMode();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnCaptureChanged(CWnd* wnd);

    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    // Metrics the subclass may set before the window exists.
    int m_cxSplitter = 7, m_cySplitter = 7;
    int m_cxBorderShare = 0, m_cyBorderShare = 0;
    int m_cxSplitterGap = 7, m_cySplitterGap = 7;
    int m_cxBorder = 2, m_cyBorder = 2;

    int m_nRows = 0, m_nCols = 0;
    int m_nMaxRows = 0, m_nMaxCols = 0;
    std::vector<CRowColInfo> m_pRowInfo;
    std::vector<CRowColInfo> m_pColInfo;
    BOOL m_bTracking = FALSE;
    int m_htTrack = noHit;
    CRect m_rectTracker;
    CRect m_rectLimit;
    CPoint m_ptTrackOffset;

protected:
    DECLARE_MESSAGE_MAP()
};
