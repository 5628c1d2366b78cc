/*
 * Turns a held mouse button into an OLE drag of shell items. DetectDragStart decides whether the
 * movement is a drag at all; then a data object is taken from the shell folder or built from the
 * paths, and RunDrag hands it to the system and waits for the outcome. The functions that obtain
 * the data object release it themselves after the drag.
 */
#include "DragSource.h"

#include "ShellVerbs.h"

namespace {

constexpr int kDragSquare = 10;

// Runs the drag of the data object with the thread's busy boxes off; the effect or 0. The
// source is the one whose begin-drag test passed: that test records the button of the drag,
// without which the system's first look at the buttons would drop at once where it began.
DWORD RunDrag(COleDropSource& source, IDataObject* data)
{
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    BOOL busy = filter ? filter->IsBusyDialogEnabled() : FALSE;
    BOOL notResponding = filter ? filter->IsNotRespondingDialogEnabled() : FALSE;
    // The old settings were read above and are put back after the drag, so a box that was off
    // stays off.
    if (filter) {
        filter->EnableBusyDialog(FALSE);
        filter->EnableNotRespondingDialog(FALSE);
    }
    DWORD effect = 0;
    // Any result but a real drop, such as Esc, is reported as 0.
    if (::DoDragDrop(data, source.GetDropSource(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect) !=
        DRAGDROP_S_DROP)
        effect = 0;
    if (filter) {
        filter->EnableBusyDialog(busy);
        filter->EnableNotRespondingDialog(notResponding);
    }
    return effect;
}

}  // namespace

BOOL DetectDragStart(HWND window)
{
    // A capture the window already had is left in place at the end.
    bool took = ::GetCapture() != window;
    if (took)
        ::SetCapture(window);
    POINT start;
    ::GetCursorPos(&start);
    BOOL drag = FALSE;
    for (bool decided = false; !decided;) {
        // Tested on every round, since another window can take the capture while no message
        // arrives.
        if (::GetCapture() != window)
            break;
        MSG msg;
        // Messages are taken for the whole thread and not dispatched, so moves and keys used up
        // here reach no window.
        if (!::PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, 0x20D, PM_REMOVE) &&
            !::PeekMessageW(&msg, nullptr, WM_KEYFIRST, 0x109, PM_REMOVE)) {
            // Nothing yet: wait a moment for input rather than spin.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_INPUT | QS_POSTMESSAGE);
            continue;
        }
        switch (msg.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            decided = true;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                decided = true;
                break;
            }
            [[fallthrough]];
        default:
            // Both points are in screen coordinates. With a start at x = 100, 90 to 110 is still
            // undecided and 111 begins the drag.
            if (msg.pt.x < start.x - kDragSquare || msg.pt.x > start.x + kDragSquare || msg.pt.y < start.y - kDragSquare ||
                msg.pt.y > start.y + kDragSquare) {
                drag = TRUE;
                decided = true;
            }
            break;
        }
    }
    if (took && ::GetCapture() == window)
        ::ReleaseCapture();
    return drag;
}

DWORD DragPathsWithDataObject(HWND window, IShellFolder* folder, UINT count, PCUITEMID_CHILD_ARRAY items)
{
    if (!DetectDragStart(window))
        return kNoDragGesture;
    COleDropSource source;
    // From here on failures give 0, which callers can tell from kNoDragGesture.
    if (!folder || !count || !items || !source.OnBeginDrag(CWnd::FromHandle(window)))
        return 0;
    IDataObject* data = nullptr;
    if (FAILED(folder->GetUIObjectOf(window, count, items, IID_IDataObject, nullptr, reinterpret_cast<void**>(&data))) ||
        !data)
        return 0;
    DWORD effect = RunDrag(source, data);
    data->Release();
    return effect;
}

DWORD DragPaths(HWND window, const CStringList& paths)
{
    COleDropSource source;
    if (!source.OnBeginDrag(CWnd::FromHandle(window)))
        return 0;
    IDataObject* data = GetShellDataObject(window, paths);
    if (!data)
        return 0;
    DWORD effect = RunDrag(source, data);
    data->Release();
    return effect;
}
