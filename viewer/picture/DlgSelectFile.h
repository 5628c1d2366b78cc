// The picture list beside a picture viewer: the pictures of the shown picture's folder,
// one a line, the chosen one shown in the viewer. Modeless; it deletes itself when its
// window goes and then clears the viewer's pointer to it.
#pragma once
#include "Framework.h"

class CPictureView;

class CDlgSelectFile : public CDialog {
public:
    // Creates the window at once, hidden, beside the viewer.
    explicit CDlgSelectFile(CPictureView* viewer);

    // Lists the name part of each path, selects the current one and shows the window.
    // *ownerSlot is cleared when the dialog ends.
    void Fill(CDlgSelectFile** ownerSlot, const CStringArray& paths, int current);
    // One line down or up, no wrap-around; the viewer shows the picture of the new line.
    void Step(BOOL down);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnMove(int x, int y);
    void OnDestroy();
    void OnSelChange();
    void OnDoubleClick();
    LRESULT OnVKeyToItem(WPARAM wParam, LPARAM lParam);

    int m_nLeft = -1;
    int m_nTop = -1;
    int m_nSelected = 0;
    CDlgSelectFile** m_ppOwnerSlot = nullptr;

private:
    HWND List() const;
    // Moves the list's selection to the line and has the viewer show it.
    void ShowLine(int line);

    CPictureView* m_pViewer;

    DECLARE_MESSAGE_MAP()
};
