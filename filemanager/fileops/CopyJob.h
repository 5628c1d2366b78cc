// Copies and moves that run on a worker thread of their own, so that the main window stays
// usable: the request the UI thread fills, the worker that runs it with its own engine and
// progress window, and the request made from dropped files.
#pragma once
#include "Framework.h"

class COleDataObject;

// A copy or move request; the fields become the engine's options. Made on the heap by the
// caller; from the call of StartBackgroundCopy on it belongs to the background copy.
struct CCopyJob {
    CWnd* parent = nullptr;  // gets the focus back at the end
    int move = 0;
    int clearReadOnly = 0;
    int existingOnly = 0;
    int recycleMoved = 0;
    int recycleOverwritten = 0;
    int sound = 0;
    int structureOnly = 0;
    int askName = 0;
    ULONGLONG totalFiles = 0;  // 0: not counted
    ULONGLONG totalBytes = 0;
    UINT* running = nullptr;  // the document's counter of running copies
    int counted = 0;          // this request is counted in it already (from its start)
    CString include;          // empty: no mask
    CString exclude;
    CStringArray sources;  // full paths
    CString target;        // the target folder
    // The parent's window, taken on the UI thread: the worker never touches the parent's
    // object, which may be gone by the time the copy ends.
    HWND parentWindow = nullptr;
};

// Checks the request (sources given, target not one of the source folders nor inside one)
// and starts its worker: 1 when started. A refused request is freed. The first argument is
// not read.
int StartBackgroundCopy(int unused, CCopyJob* job);

// The worker: its own engine runs the request, which is freed afterwards. Returns 0.
UINT CopyWorkerThreadProc(LPVOID job);

// The copy or move of a request as the setting MultiThread of FileCopy (default 1) asks:
// nonzero starts it in the background; 0 runs it here, on the calling thread, after the
// same checks. 1 when it started (or ran); the request is gone either way.
int RunCopyJob(CCopyJob* job);

// A background copy (sound on, other options off) of the files dropped into the target
// folder; with AddSubItem of FileCopy 2 they are counted first. 1 when it started.
int StartDroppedFilesCopy(CWnd* owner, LPCWSTR targetFolder, int unused, COleDataObject* data, int move,
                          UINT* running);
