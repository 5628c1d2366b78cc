/*
 * Counts nested wait cursors per thread, so that the cursor from before the first returns when the
 * last ends. The objects go through the application's DoWaitCursor if there is one, else straight
 * to the counter here.
 */
#include "CWaitCursor.h"

#include "CWinApp.h"

namespace {

thread_local int t_count = 0;
thread_local HCURSOR t_restore = nullptr;

}  // namespace

CWaitCursor::CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    else
        fw::DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    else
        fw::DoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
    else
        fw::DoWaitCursor(0);
}

namespace fw {

void DoWaitCursor(int code)
{
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    if (code > 0) {
        if (t_count++ == 0)
            t_restore = SetCursor(wait);
        else
            SetCursor(wait);
    } else if (code < 0) {
        // An end without a start changes nothing. Two nested cursors count 2, 1, 0, and only the
        // step to 0 restores.
        if (t_count > 0 && --t_count == 0)
            SetCursor(t_restore ? t_restore : LoadCursorW(nullptr, IDC_ARROW));
    } else if (t_count > 0) {
        SetCursor(wait);
    }
}

int WaitCursorCount()
{
    return t_count;
}

}  // namespace fw
