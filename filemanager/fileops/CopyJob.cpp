#include "CopyJob.h"

#include "ClipboardFiles.h"
#include "CopySizeCount.h"
#include "CopyTargetCheck.h"
#include "DlgCopyProg.h"
#include "FileOpsHost.h"

#include <memory>

namespace {

// Runs the request with a new engine on the calling thread; the engine ends its own window
// and object. The masks point into the request, which outlives the engine's run.
int RunEngine(const CCopyJob& job, CWnd* parent)
{
    auto* engine = new CDlgCopyProg;
    engine->m_pRunning = job.running;
    engine->m_bRunningCounted = job.counted;
    engine->m_bMove = job.move;
    engine->m_bClearReadOnly = job.clearReadOnly;
    engine->m_bExistingOnly = job.existingOnly;
    engine->m_bRecycleMoved = job.recycleMoved;
    engine->m_bRecycleOverwritten = job.recycleOverwritten;
    engine->m_bStructureOnly = job.structureOnly;
    engine->m_bAskName = job.askName;
    engine->m_bSound = job.sound;
    engine->m_nTotalFiles = job.totalFiles;
    engine->m_nTotalBytes = job.totalBytes;
    engine->m_pszInclude = job.include.IsEmpty() ? nullptr : job.include.GetString();
    engine->m_pszExclude = job.exclude.IsEmpty() ? nullptr : job.exclude.GetString();
    return engine->CopyPathList(parent, job.sources, job.target);
}

bool Acceptable(const CCopyJob& job)
{
    return !job.sources.IsEmpty() && ValidateCopyTarget(job.target, job.sources);
}

}  // namespace

int StartBackgroundCopy(int, CCopyJob* job)
{
    std::unique_ptr<CCopyJob> owned(job);
    if (!owned || !Acceptable(*owned))
        return 0;
    owned->parentWindow = owned->parent ? owned->parent->m_hWnd : nullptr;
    // The copy counts as running from here: a window closed before the worker's engine has
    // begun would end the program under a copy that never ran.
    volatile LONG* running = reinterpret_cast<volatile LONG*>(owned->running);
    if (running) {
        ::InterlockedIncrement(running);
        owned->counted = 1;  // the engine takes the count over and ends it
    }
    if (!AfxBeginThread(CopyWorkerThreadProc, owned.get())) {
        if (running)
            ::InterlockedDecrement(running);
        return 0;
    }
    owned.release();
    return 1;
}

UINT CopyWorkerThreadProc(LPVOID param)
{
    std::unique_ptr<CCopyJob> job(static_cast<CCopyJob*>(param));
    HWND parent = job->parentWindow;
    RunEngine(*job, parent && ::IsWindow(parent) ? CWnd::FromHandle(parent) : nullptr);
    return 0;
}

int RunCopyJob(CCopyJob* job)
{
    if (FileOpsHost().GetProfileInt(L"FileCopy", L"MultiThread", 1))
        return StartBackgroundCopy(0, job);
    std::unique_ptr<CCopyJob> owned(job);
    if (!owned || !Acceptable(*owned))
        return 0;
    RunEngine(*owned, owned->parent);
    return 1;
}

int StartDroppedFilesCopy(CWnd* owner, LPCWSTR targetFolder, int, COleDataObject* data, int move, UINT* running)
{
    CStringList dropped;
    if (!ReadDropPaths(data, dropped))
        return 0;
    auto job = std::make_unique<CCopyJob>();
    for (POSITION at = dropped.GetHeadPosition(); at;) {
        const CString& name = dropped.GetNext(at);
        if (!name.IsEmpty())
            job->sources.Add(name);
    }
    if (job->sources.IsEmpty())
        return 0;
    job->parent = owner;
    job->move = move;
    job->sound = 1;
    job->running = running;
    job->target = targetFolder;
    if (FileOpsHost().GetProfileInt(L"FileCopy", L"AddSubItem", 2) == 2)
        CountCopySize(job->sources, &job->totalBytes, &job->totalFiles);
    return StartBackgroundCopy(0, job.release());
}
