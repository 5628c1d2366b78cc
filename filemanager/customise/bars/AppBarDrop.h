// Dropping onto a launch bar: over a button's middle the files go to the shortcut's own
// target (the program behind it); between buttons an insertion mark shows where the new
// shortcuts or a moved button of this bar will go.
#pragma once
#include "DriveBarDrop.h"

#include <functional>
#include <string>
#include <vector>

class CAppBarDrop : public CDriveBarDrop {
public:
    // Makes shortcuts at the position (an index into the path list); nonzero when any was made.
    using DropHandler = std::function<BOOL(int position, IDataObject* data, DWORD effect, POINT screen)>;
    // Moves the bar's button at index from to index to.
    using MoveHandler = std::function<void(int from, int to)>;

    void SetBar(CToolBar* bar, UINT firstId, const std::vector<std::wstring>* paths, DropHandler drop,
                MoveHandler move);
    void SetFolder(const std::wstring& folder) { m_folder = folder; }
    const std::wstring& GetFolder() const { return m_folder; }
    // Set by the bar while one of its own buttons is dragged (index -1: none).
    void SetDraggedButton(int index);

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    // The shortcut file of the button.
    BOOL GetButtonFolder(UINT id, CString& folder) override;
    // The button whose rectangle, 2 pixels in on every side, holds the point; -1 for none.
    int HitButton(CPoint point) override;
    // The button before which new buttons go: its rectangle widened 5 pixels to the left and
    // top and narrowed 2 pixels on the right and bottom holds the point; -1 for none.
    int InsertPlace(CPoint point);

    int GetInsertPosition() const { return m_position; }
    BOOL IsMarkShown() const { return m_markShown; }

private:
    DROPEFFECT Enter(COleDataObject* data, DWORD keyState, CPoint point, BOOL over);
    void RemoveMark();
    // The first button whose rectangle, moved in by these amounts on each side, holds the point.
    int ButtonWithin(CPoint point, int left, int top, int right, int bottom);

    std::wstring m_folder;
    BOOL m_markShown = FALSE;
    int m_position = -1;
    int m_draggedButton = -1;
    BOOL m_ownDrag = FALSE;
    UINT m_firstId = 0;
    const std::vector<std::wstring>* m_paths = nullptr;
    DropHandler m_drop;
    MoveHandler m_move;
};
