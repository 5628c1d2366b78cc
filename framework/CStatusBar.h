// The status bar: the message pane and indicator panes whose texts and widths come from
// the indicators' string resources; the panes follow their update handlers at idle time.
#pragma once
#include "CControlBar.h"

#include <commctrl.h>
#include <vector>

// Typed wrappers that turn each call into one status bar control message sent to this window's own
// handle. The class adds no data of its own, so the parts, texts and icons live in the control.
// GetStatusBarCtrl hands out a CStatusBar through this type, which means changes made here bypass
// the pane records that CStatusBar keeps.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    // rightEdges holds count client x positions, one right edge per part, and -1 runs a part to
    // the window's border: {100, 200, -1} makes three parts.
    BOOL SetParts(int count, const int* rightEdges)
    {
        return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rightEdges)));
    }
    // count limits how many edges are copied out; the result is the number of parts the control
    // has, which can be larger.
    int GetParts(int count, int* rightEdges) const
    {
        return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rightEdges)));
    }
    // The pane index takes the low byte and the drawing type the bits above it, so pane must stay
    // below 256. Pane 2 with SBT_POPOUT (0x0200) sends 0x0202.
    BOOL SetText(LPCTSTR text, int pane, int type)
    {
        return static_cast<BOOL>(SendMessage(SB_SETTEXTW, static_cast<WPARAM>(pane | type), reinterpret_cast<LPARAM>(text)));
    }
    CString GetText(int pane) const;
    BOOL GetRect(int pane, LPRECT rect) const
    {
        return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(rect)));
    }
    void SetTipText(int pane, LPCTSTR text) { SendMessage(SB_SETTIPTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text)); }
    BOOL SetIcon(int pane, HICON icon) { return static_cast<BOOL>(SendMessage(SB_SETICON, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(icon))); }
    void SetSimple(BOOL simple = TRUE) { SendMessage(SB_SIMPLE, simple); }
};

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
// These three reuse the control's own drawing types, so they can go into SetText's type unchanged.
constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;
constexpr UINT SBPS_POPOUT = SBT_POPOUT;
constexpr UINT SBPS_OWNERDRAW = SBT_OWNERDRAW;
// This flag and SBPS_STRETCH lie above the low 16 bits, clear of the SBT_ values, so one UINT can
// hold both kinds.
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT id = AFX_IDW_STATUS_BAR);
    // The panes in order; ID_SEPARATOR makes a pane without text of its own (the first
    // one stretches and takes the messages).
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    // Returns this same bar seen through the wrapper, so the reference shares its window and ends
    // with it.
    CStatusBarCtrl& GetStatusBarCtrl() const
    {
        return *static_cast<CStatusBarCtrl*>(const_cast<CWnd*>(static_cast<const CWnd*>(this)));
    }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    LRESULT OnSetText(WPARAM, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM, LPARAM);
    void OnSize(UINT type, int cx, int cy);

protected:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    void UpdateParts();
    void ShowPane(int index);
    // The position in this vector is the pane index, and its size is what GetCount reports.
    std::vector<Pane> m_panes;
    DECLARE_MESSAGE_MAP()
};
