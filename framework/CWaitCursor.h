// Shows the wait cursor for the life of the object; nested ones keep it until the last ends.
#pragma once
#include "FrameworkDefs.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows it again after something (a message box) changed the cursor.
    void Restore();
};

namespace fw {
// +1 shows the wait cursor, -1 ends one showing, 0 shows it again; per thread.
void DoWaitCursor(int code);
// How many wait cursors the calling thread shows now.
int WaitCursorCount();
}  // namespace fw
