// The rebar: bands that hold the frame's bars, in rows, with grippers and chevrons. Its
// bars' commands and notifications reach the frame.
#pragma once
#include "CControlBar.h"

#include <commctrl.h>

class CBitmap;

// Typed wrappers over the rebar's window messages, holding no state of their own. A band index is
// a position that shifts as bands are inserted, deleted or moved, so look it up again through
// IDToIndex instead of storing it.
class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    UINT GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
    // The caller sets cbSize and fMask beforehand; fields not named in the mask are ignored.
    BOOL InsertBand(UINT index, REBARBANDINFO* info)
    {
        return static_cast<BOOL>(SendMessage(RB_INSERTBANDW, index, reinterpret_cast<LPARAM>(info)));
    }
    // Later bands move down by one: after deleting band 1, the former band 2 is band 1. When
    // deleting several, go from the highest index down.
    BOOL DeleteBand(UINT index) { return static_cast<BOOL>(SendMessage(RB_DELETEBAND, index)); }
    // The mask chooses which fields are filled in; asking for the text also needs a buffer in
    // lpText and its length in cch.
    BOOL GetBandInfo(UINT index, REBARBANDINFO* info) const
    {
        return static_cast<BOOL>(SendMessage(RB_GETBANDINFOW, index, reinterpret_cast<LPARAM>(info)));
    }
    // Fields outside the mask keep their values, so one property can be changed without reading
    // the rest first.
    BOOL SetBandInfo(UINT index, REBARBANDINFO* info)
    {
        return static_cast<BOOL>(SendMessage(RB_SETBANDINFOW, index, reinterpret_cast<LPARAM>(info)));
    }
    BOOL ShowBand(UINT index, BOOL show = TRUE) { return static_cast<BOOL>(SendMessage(RB_SHOWBAND, index, show)); }
    // Gives -1 when no band has the ID. Check for it before passing the result on as a UINT, where
    // it turns into the largest index.
    int IDToIndex(UINT id) const { return static_cast<int>(SendMessage(RB_IDTOINDEX, id)); }
    // Bands in between shift too: moving band 0 to 2 makes the former 1 and 2 into 0 and 1.
    BOOL MoveBand(UINT from, UINT to) { return static_cast<BOOL>(SendMessage(RB_MOVEBAND, from, to)); }
    void MinimizeBand(UINT index) { SendMessage(RB_MINIMIZEBAND, index); }
    // With ideal set the band grows to its cxIdeal, which AddBar sets to the bar's width.
    void MaximizeBand(UINT index, BOOL ideal = FALSE) { SendMessage(RB_MAXIMIZEBAND, index, ideal); }
    // The rect receives the border's thickness on each side, not a position; GetRect gives the
    // band's bounds.
    void GetBandBorders(int index, LPRECT rect) const { SendMessage(RB_GETBANDBORDERS, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
    void GetRect(int index, LPRECT rect) const { SendMessage(RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)); }
    UINT GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
    UINT GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
    UINT GetRowHeight(UINT row) const { return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, row)); }
    // Takes the point in info->pt, in client coordinates, and also writes the band and the part
    // hit back into info.
    int HitTest(RBHITTESTINFO* info) { return static_cast<int>(SendMessage(RB_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // The control answers with RBN_CHEVRONPUSHED, which carries appValue.
    void PushChevron(UINT index, LPARAM appValue) { SendMessage(RB_PUSHCHEVRON, index, appValue); }
    BOOL SizeToRect(CRect& rect) { return static_cast<BOOL>(SendMessage(RB_SIZETORECT, 0, reinterpret_cast<LPARAM>(&rect))); }
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    BOOL Create(CWnd* parent, DWORD rebarStyle = RBS_BANDBORDERS,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT id = AFX_IDW_REBAR);
    // A new band at the end with bar as its child, sized from the bar.
    BOOL AddBar(CWnd* bar, LPCTSTR text = nullptr, CBitmap* background = nullptr,
                DWORD style = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    CReBarCtrl& GetReBarCtrl() const { return *static_cast<CReBarCtrl*>(const_cast<CWnd*>(static_cast<const CWnd*>(this))); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // The bands' windows send here; their notifications and commands go on to the frame.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Returning FALSE after the new layout lets the notification travel on to the parent.
    BOOL OnHeightChange(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
};
