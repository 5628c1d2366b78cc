// The shared design of the popup lists: a captioned, resizable popup owned by the window
// that opened it, one hand-painted row per slot of 100, a keyboard cursor and a scroll bar
// of its own, the common keys, mouse and wheel, and a window rectangle kept per list. The
// object frees itself when its window goes. Each list adds its slots, labels and keys.
#pragma once
#include "Framework.h"

#include "PopupListText.h"

#include <functional>

struct ColorTable;

class CPopupListWnd : public CFrameWnd {
public:
    // The profile section of the window rectangle, the caption, the data file's extension.
    CPopupListWnd(LPCWSTR section, LPCWSTR caption, LPCWSTR extension);
    ~CPopupListWnd() override;

    // Creates the window at its saved rectangle, owned by `parent`, and shows it; the
    // handle, or null (the object is then gone). A list has one window per opener's top
    // window: when that one is open already, it comes to the front serving this opener (its
    // owner, callback and start folder), with its owner unchanged, and this object is gone.
    HWND CreatePopup(CWnd* parent);
    // A window of the list that is open, or null.
    static CPopupListWnd* OpenList(const CString& section);
    // The list's open window for the top window of `parent`, or null.
    static CPopupListWnd* OpenListOf(const CString& section, CWnd* parent);

    // A key as the key-down handler takes it, with the modifier state given.
    void HandleKey(UINT key, bool shift, bool ctrl);
    // The row of a client point, which may lie past the last slot.
    int RowAt(CPoint point) const { return m_nRowHeight > 0 ? point.y / m_nRowHeight + m_nTop : m_nTop; }
    // The whole text of a row as painted (label, " : ", content padded).
    CString RowText(int slot) const;
    CString DataFilePath() const;

    // The list font: InfoView's when enabled and whole, else the stock fixed font; the
    // character width and row height from "W".
    void SetUpFont();
    void UpdateScrollBar();

    static constexpr int kSlotCount = kPopupListSlots;
    CString m_strSection;
    CString m_strCaption;
    CString m_strExtension;
    SCROLLINFO m_scrollInfo{sizeof(SCROLLINFO)};
    int m_nVisibleRows = 0;
    int m_nCharWidth = 8;
    int m_nRowHeight = 16;
    int m_nCursor = 0;
    int m_nTop = 0;
    const ColorTable* m_pColors = nullptr;
    CFont m_font;
    LOGFONTW m_logFont{};
    BOOL m_bFontInUse = FALSE;
    BOOL m_bWrapAround = FALSE;
    BOOL m_bDiamond = FALSE;

protected:
    virtual CString RowLabel(int slot) const = 0;
    virtual CString RowContent(int slot) const = 0;
    virtual PopupKey KeyAction(UINT key, const PopupKeyState& state) const = 0;
    virtual void EditEntry() = 0;
    virtual void ClearEntry() = 0;
    // Enter or a slot key of the jump and macro lists; the window closes afterwards.
    virtual void ChooseEntry() {}
    // The jump list's Tab and 0xDC keys.
    virtual void OtherAction(PopupKeyAction action) {}
    // The jump list edits the cursor's slot after a right click below the last one.
    virtual bool EditsOnRightClickBelowSlots() const { return false; }
    // A left click while an in-place editor is open ends the edit first.
    virtual void EndEditForClick() {}
    // The open window of the list takes the opener's part of a second opening.
    virtual void TakeOpener(CPopupListWnd& second) {}
    // Reads the list's file again: another window of the program may have saved it.
    virtual void ReloadSlots() = 0;
    void BringToFront();

    COLORREF Color(int slot) const;
    void DrawRow(int slot, BOOL speak);
    // Paints one row in its colours into the device context (font selected); its text.
    CString PaintRow(HDC dc, int slot) const;
    void MoveCursorToRow(int row);
    void SaveWindowRect();
    // A question in a Yes/No box owned by the list.
    BOOL AskYesNo(const CString& question);

    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hOpenerRoot = nullptr;
};

// The rectangle a list opens at without a saved one: 640 × 480 in the middle of the desktop.
CRect DefaultPopupListRect();
