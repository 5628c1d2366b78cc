// Dragging entries to other programs as shell data objects.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// What DragPathsWithDataObject returns when the gesture never became a drag.
constexpr DWORD kNoDragGesture = 32;

// Holds the mouse until the gesture is decided: TRUE once the cursor leaves the 20 x 20
// square round where it started; a click (posted back so that it still arrives), Esc or
// the loss of the capture ends it without a drag.
BOOL DetectDragStart(HWND window);

// Drags the folder's items (after DetectDragStart) with copy, move and link allowed; the
// drop's effect, 0 when nothing was dropped, kNoDragGesture when no drag began.
DWORD DragPathsWithDataObject(HWND window, IShellFolder* folder, UINT count, PCUITEMID_CHILD_ARRAY items);
// The same for paths, whose callers ran DetectDragStart already.
DWORD DragPaths(HWND window, const CStringList& paths);
