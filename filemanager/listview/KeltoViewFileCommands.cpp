// The file list's commands that act on the selection as files: copy and move to a folder,
// delete, cut, copy and paste through the clipboard, paste as shortcuts, the details as
// text and the shell's property sheet. The work itself belongs to the engines and the shell.
#include "KeltoView.h"

#include "ChosenEntries.h"
#include "ClipboardFiles.h"
#include "CommandIds.h"
#include "CopyJob.h"
#include "CopySizeCount.h"
#include "CopyTargetCheck.h"
#include "DeleteConfirmDialogs.h"
#include "DlgCopyObject.h"
#include "DlgCopyProg.h"
#include "DlgDelProg.h"
#include "FsWrappers.h"
#include "ListViewServices.h"
#include "PathForms.h"
#include "RecycleLeftovers.h"
#include "Recycling.h"
#include "ShellLinks.h"
#include "ShellMenu.h"
#include "ShellVerbs.h"

#include <memory>

namespace {

// The folder watch stops while a command changes the folder itself and starts again after.
class WatchPause {
public:
    explicit WatchPause(CKeltoView& view) : m_view(view) { m_view.StopFolderWatch(); }
    // Runs on each way out of the scope, early returns included. It starts the watch without
    // asking whether it was running before.
    ~WatchPause() { m_view.StartFolderWatch(); }
    // A copy would have a destructor of its own and start the watch while the command is still at
    // work.
    WatchPause(const WatchPause&) = delete;
    WatchPause& operator=(const WatchPause&) = delete;

private:
    CKeltoView& m_view;
};

// The default also serves when there is no application object to ask.
int ReadInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

// A mask that filters nothing is handed over as none.
CString EffectiveMask(const CString& mask)
{
    // Only an empty mask and the exact text *.* become empty; *.txt, for example, comes back
    // unchanged.
    return mask.IsEmpty() || mask == L"*.*" ? CString() : mask;
}

// The copy options dialog; OK hands its target and options back.
BOOL DefaultCopyOptionsPrompt(CWnd* owner, CKeltoView::CopyOptions& options)
{
    CDlgCopyObject dialog(owner);
    dialog.m_bFolders = options.foldersInvolved;
    dialog.m_strItem = options.summary;
    dialog.m_bMove = options.move;
    dialog.m_strFolder = options.target;
    // The dialog gets only a pointer to the source list, and only when folders take part, so the
    // caller's array must live until DoModal returns.
    dialog.m_pSources = options.foldersInvolved ? options.sources : nullptr;
    // Results are copied back only after IDOK, so a cancelled dialog leaves the options as they
    // were.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    options.target = dialog.m_strFolder;
    options.clearReadOnly = dialog.m_bClearReadOnly;
    options.existingOnly = dialog.m_bExistingOnly;
    options.recycleMoved = dialog.m_bRecycleMoved;
    options.recycleOverwritten = dialog.m_bRecycleOverwritten;
    options.sound = dialog.m_bSound;
    options.structureOnly = dialog.m_bStructureOnly;
    options.askName = dialog.m_bAskName;
    options.goToTarget = dialog.m_bGoToTarget;
    options.include = dialog.m_strInclude;
    options.exclude = dialog.m_strExclude;
    return TRUE;
}

// Being a local static, the prompt is built at the first call, so it is ready whenever
// SetCopyOptionsPrompt is first used. The returned reference lets that method replace it in place.
CKeltoView::CopyOptionsPrompt& CopyPrompt()
{
    static CKeltoView::CopyOptionsPrompt prompt = DefaultCopyOptionsPrompt;
    return prompt;
}

// Earlier contents of paths are dropped first. GetNext moves the position on and makes it null
// after the tail, which ends the loop; an empty list gives an empty array.
CStringArray& ToArray(const CStringList& list, CStringArray& paths)
{
    paths.RemoveAll();
    for (POSITION at = list.GetHeadPosition(); at;)
        paths.Add(list.GetNext(at));
    return paths;
}

BOOL ClipboardOffers(UINT format)
{
    return ::IsClipboardFormatAvailable(format);
}

}  // namespace

CKeltoView::CopyOptionsPrompt CKeltoView::SetCopyOptionsPrompt(CopyOptionsPrompt prompt)
{
    // The old prompt is copied out before it is replaced, so a caller can pass the returned value
    // back later to restore it. An empty prompt brings the default dialog back.
    CopyOptionsPrompt previous = CopyPrompt();
    CopyPrompt() = prompt ? std::move(prompt) : CopyOptionsPrompt(DefaultCopyOptionsPrompt);
    return previous;
}

BOOL CKeltoView::CanActOnSelection() const
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_entryCount == 0 || doc->m_busyCount != 0 || doc->m_webMode)
        return FALSE;
    // Marks take precedence over the cursor. With one entry marked the answer is TRUE wherever the
    // cursor stands; with none marked, a cursor on the parent entry gives FALSE.
    return doc->m_markedCount > 0 || !doc->IsParentEntry(static_cast<INT_PTR>(m_cursor));
}

// Copy and move.

BOOL CKeltoView::CopyOrMoveSelection(BOOL move)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // What the user chose now; the list may show something else once the dialog closes.
    CChosenEntries chosen(*this);
    if (chosen.Count() == 0)
        return FALSE;
    // The folder comes from the snapshot, not from the document, so it still belongs to the chosen
    // entries if the list moves on while the dialog is open.
    const CString folder = chosen.Folder();
    CopyOptions options;
    options.move = move;
    if (ReadInt(kSection, L"InitPathCopyFile", 0))
        options.target = folder;

    // The value decides where the totals come from. With 2, or with several entries, the summary
    // call supplies them before the dialog. With 1 they are counted from the paths after the
    // dialog. With 0 and a single entry both stay 0.
    const int addSubItem = ReadInt(L"FileCopy", L"AddSubItem", 2);
    ULONGLONG files = 0, bytes = 0;
    if (addSubItem == 2 || chosen.Count() != 1) {
        int counted = 0;
        doc->GetMarkedSummaryText(options.summary, addSubItem == 2, &counted, &bytes);
        // The count is signed; a negative one would turn into a huge unsigned total, so it becomes
        // 0.
        files = counted > 0 ? static_cast<ULONGLONG>(counted) : 0;
    } else {
        options.summary = chosen.Names()[0];
    }
    // With marks, the document's count of marked folders decides. Without marks the one chosen
    // entry is judged by its own attributes.
    if (doc->m_markedCount > 0)
        options.foldersInvolved = doc->m_markedFolders > 0;
    else
        options.foldersInvolved = (chosen.Attributes()[0] & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // This is a pointer into chosen, which therefore has to outlive the prompt.
    options.sources = &chosen.Paths();
    // Cancelling and an empty target end the command alike; nothing on disk has been touched yet.
    if (!CopyPrompt()(this, options) || options.target.IsEmpty())
        return FALSE;
    // Files can vanish while the dialog is open, so the selection is checked again before any
    // totals are counted or work is started.
    if (!chosen.KeepThoseStillThere(this))
        return FALSE;
    // The options dialog has checked the target already; a prompt put in its place has not.
    if (options.foldersInvolved && !ValidateCopyTarget(options.target, chosen.Paths()))
        return FALSE;
    // This count replaces whatever the summary call gave, and it comes after the check above so
    // that it uses the paths as they stand now.
    if (addSubItem == 1) {
        bytes = files = 0;
        CountCopySize(chosen.Paths(), &bytes, &files);
    }
    const CString include = EffectiveMask(options.include);
    const CString exclude = EffectiveMask(options.exclude);

    if (ReadInt(L"FileCopy", L"MultiThread", 1)) {
        auto job = std::make_unique<CCopyJob>();
        job->parent = this;
        job->parentWindow = m_hWnd;
        job->move = move;
        job->clearReadOnly = options.clearReadOnly;
        job->existingOnly = options.existingOnly;
        job->recycleMoved = options.recycleMoved;
        job->recycleOverwritten = options.recycleOverwritten;
        job->sound = options.sound;
        job->structureOnly = options.structureOnly;
        job->askName = options.askName;
        job->totalFiles = files;
        job->totalBytes = bytes;
        // The background job is given m_backgroundCopies, while the engine in the other branch
        // gets m_busyCount. Only the latter is tested by CanActOnSelection, OnMoveFiles and
        // OnDeleteFiles before they let a command run.
        job->running = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_backgroundCopies));
        job->include = include;
        job->exclude = exclude;
        // The job needs its own copy of the paths, because chosen is destroyed when this method
        // returns.
        job->sources.Copy(chosen.Paths());
        job->target = options.target;
        // After release() this method no longer owns the job and must not touch it, even when the
        // start returns FALSE. In that case the jump to the target is skipped as well.
        if (!StartBackgroundCopy(0, job.release()))
            return FALSE;
    } else {
        // The engine deletes itself when its window is gone.
        auto* engine = new CDlgCopyProg;
        engine->m_pRunning = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_busyCount));
        engine->m_bMove = move;
        engine->m_bClearReadOnly = options.clearReadOnly;
        engine->m_bExistingOnly = options.existingOnly;
        engine->m_bRecycleMoved = options.recycleMoved;
        engine->m_bRecycleOverwritten = options.recycleOverwritten;
        engine->m_bSound = options.sound;
        engine->m_bStructureOnly = options.structureOnly;
        engine->m_bAskName = options.askName;
        engine->m_nTotalFiles = files;
        engine->m_nTotalBytes = bytes;
        // The engine only reads the masks while the entry runs.
        engine->m_pszInclude = include.IsEmpty() ? nullptr : static_cast<LPCWSTR>(include);
        engine->m_pszExclude = exclude.IsEmpty() ? nullptr : static_cast<LPCWSTR>(exclude);
        engine->CopyFolderItems(this, folder, options.target, chosen.Names(), chosen.Attributes());
    }
    if (options.goToTarget) {
        // The cursor index belongs to the old folder's entries, so view and document are both set
        // to 0 before the folder changes. A background copy may still be running at this point.
        SetCursor(0, FALSE, FALSE);
        doc->SetCursorIndex(0);
        doc->ChangeFolder(options.target, FALSE);
    }
    return TRUE;
}

void CKeltoView::OnCopyFiles()
{
    CopyOrMoveSelection(FALSE);
}

void CKeltoView::OnMoveFiles()
{
    CKeltoDoc* doc = GetDocument();
    // A move is held back while m_busyCount is not zero. OnCopyFiles has no such test and goes
    // straight to CopyOrMoveSelection.
    if (doc && doc->m_busyCount == 0)
        CopyOrMoveSelection(TRUE);
}

// Delete.

BOOL CKeltoView::ConfirmDelete(int setting, DeleteChoice& choice)
{
    CKeltoDoc* doc = GetDocument();
    // The choice is reset first, so each path below sets only what differs from the defaults.
    choice = DeleteChoice();
    // Several means two marks or more. A single mark is treated like the entry under the cursor,
    // and the else branch picks whichever of the two applies.
    const BOOL several = doc->m_markedCount >= 2;
    CString text;
    BOOL folder = FALSE;
    int folders = 0, files = 0;
    if (several) {
        doc->GetMarkedSummaryText(text, FALSE, nullptr, nullptr);
        folders = static_cast<int>(doc->m_markedFolders);
        // Whatever is not a folder counts as a file: 5 marked entries with 2 folders give 3 files.
        files = static_cast<int>(doc->m_markedCount) - folders;
    } else {
        INT_PTR index = doc->m_markedCount > 0 ? doc->GetFirstMarkedIndex() : static_cast<INT_PTR>(m_cursor);
        doc->GetItemPath(text, index);
        // The conditional below is used as the target of the assignment, so exactly one of the two
        // counters becomes 1.
        folder = doc->IsItemFolder(index);
        (folder ? folders : files) = 1;
    }
    // Only setting 0 with a single entry gets the detailed questions. Another setting, or several
    // entries, falls through to the general dialog at the end.
    if (setting == 0 && !several) {
        if (folder) {
            CDelSingleFolder question(this);
            // The dialog holds a pointer into text, which must not change while the dialog is
            // open.
            question.m_pszPath = text;
            if (question.DoModal() != IDOK)
                return FALSE;
            // The recycle button always means the whole folder into the recycle bin.
            if (question.m_bRecycle || (!question.m_bFilesOnly && question.m_strFilter.IsEmpty())) {
                // Mask and keepStructure keep their defaults here, which leads to the recycle bin
                // or to a delete of the whole folder.
                choice.recycle = question.m_bRecycle;
            } else {
                // Reached only without the recycle button and with a filter, files only, or both.
                // A filter of *.bak with files only unticked gives mask *.bak and keepStructure
                // FALSE; files only without a filter leaves the mask empty.
                choice.mask = question.m_strFilter;
                choice.keepStructure = question.m_bFilesOnly;
            }
            return TRUE;
        }
        CDelSingleFile question(this);
        question.m_pszPath = text;
        if (question.DoModal() != IDOK)
            return FALSE;
        choice.recycle = question.m_bRecycle;
        return TRUE;
    }
    CDlgDelObject question(this);
    question.m_nFolders = folders;
    question.m_nFiles = files;
    // Mode 2 stands for several entries and 0 for one. This dialog yields only the recycle choice,
    // never a mask.
    question.m_nMode = several ? 2 : 0;
    question.m_strText = text;
    if (question.DoModal() != IDOK)
        return FALSE;
    choice.recycle = question.m_bRecycle;
    return TRUE;
}

// The delete ends in one of four ways: the shell's verb, the recycle bin, the document's own
// delete for plain files, or the CDlgDelProg engine once a folder is involved. The setting and the
// kind of folder decide whether the program asks at all.
void CKeltoView::OnDeleteFiles()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_busyCount != 0)
        return;
    int setting = ReadInt(L"RemoveFile", L"Dialog", 0);
    if (setting == 2 && !doc->m_isShellFolder) {
        // The shell's own verb cannot be given an entry out of its reach: the program asks.
        CStringArray paths;
        CDWordArray unused;
        doc->GetSelectedPaths(paths, unused, TRUE);
        // One path out of reach is enough to take the whole selection away from the shell. The
        // setting becomes 1 and not 0, so even a single entry gets the general question.
        for (const CString& path : paths)
            if (OutOfShellReach(path))
                setting = 1;
    }
    // In a shell folder the verb is used whatever the setting says, and the program's own question
    // is skipped.
    if (setting == 2 || doc->m_isShellFolder) {
        InvokeVerbOnSelection("delete");
        return;
    }
    // The snapshot is taken before the question, so that StillThere can compare it with the list
    // once the user has answered.
    CChosenEntries chosen(*this);
    DeleteChoice choice;
    if (!ConfirmDelete(setting, choice) || !chosen.StillThere(this))
        return;
    // Declared only after the question, so a cancelled delete leaves the watch alone. From here on
    // each return starts it again.
    WatchPause pause(*this);
    if (choice.recycle) {
        CWaitCursor wait;
        CStringArray paths;
        CDWordArray unused;
        doc->GetSelectedPaths(paths, unused, TRUE);
        RecyclePathsNamingLeftovers(m_hWnd, paths);
        PostToMain(ID_RELOAD);
        return;
    }
    // With marks there must be no folder among them; without marks the cursor entry decides. The
    // file route can ignore mask and keepStructure, because ConfirmDelete sets them only for a
    // single folder.
    const BOOL filesOnly = doc->m_markedCount > 0 ? doc->m_markedFolders == 0
                                                  : !doc->IsItemFolder(static_cast<INT_PTR>(m_cursor));
    if (filesOnly) {
        CWaitCursor wait;
        doc->DeleteMarkedFiles(this);
        return;
    }
    CStringArray longNames, shortNames;
    CDWordArray attributes;
    if (doc->GetSelectedLongShortNames(longNames, shortNames, attributes) == 0)
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    CWnd* frame = GetParentFrame();
    auto* engine = new CDlgDelProg(frame ? frame : this);
    // The engine is given the counter that OnDeleteFiles tests on entry, so a second delete is
    // turned away while it is not zero.
    engine->m_pBusy = reinterpret_cast<int*>(const_cast<LONG*>(&doc->m_busyCount));
    if (!choice.mask.IsEmpty())
        engine->SetFileMask(choice.mask);
    if (choice.keepStructure)
        engine->m_bFilesOnly = TRUE;
    engine->DeleteItems(this, folder, longNames, shortNames, attributes);
}

// Clipboard.

void CKeltoView::OnEditCut()
{
    InvokeVerbOnSelection("cut");
}

void CKeltoView::OnEditCopy()
{
    // The result of the verb is not looked at: the details are copied in either case.
    // OnCopyFileInfo makes the same call with other flags and no verb before it.
    InvokeVerbOnSelection("copy");
    if (CKeltoDoc* doc = GetDocument())
        doc->CopyMarkedInfoToClipboard(this, TRUE, 0);
}

void CKeltoView::OnCopyFileInfo()
{
    if (CKeltoDoc* doc = GetDocument())
        doc->CopyMarkedInfoToClipboard(this, FALSE, 1);
}

void CKeltoView::OnEditPaste()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The picture test comes first and always returns, so a clipboard that holds both a picture
    // and files pastes no files, even without a viewer. Windows also reports CF_DIB when only
    // another bitmap format was placed there.
    if (ClipboardOffers(CF_DIB)) {
        // A picture is pasted into the picture viewer, never as files.
        if (m_usePictViewer && m_viewerLibrary)
            OpenPictureViewer(nullptr);
        return;
    }
    if (doc->m_isShellFolder) {
        InvokeVerbOnFolder("paste");
        return;
    }
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    CStringList list;
    const int kind = GetClipboardPasteList(folder, list);
    if (kind == kPasteNothing || list.IsEmpty())
        return;
    CStringArray sources;
    ToArray(list, sources);
    ULONGLONG bytes = 0, files = 0;
    // Only the value 2 counts here. With 0 or 1 both totals go on as 0, unlike in
    // CopyOrMoveSelection, where 1 counts too.
    if (ReadInt(L"FileCopy", L"AddSubItem", 2) == 2)
        CountCopySize(sources, &bytes, &files);
    const BOOL move = kind == kPasteMove;
    if (ReadInt(L"FileCopy", L"MultiThread", 1)) {
        // A paste shows no options prompt, so masks, recycling and the other choices keep the
        // defaults of CCopyJob. Only the sound is read from the settings.
        auto job = std::make_unique<CCopyJob>();
        job->parent = this;
        job->parentWindow = m_hWnd;
        job->move = move;
        job->sound = ReadInt(kParameterSection, L"EventSoundCopy", 1) ? 1 : 0;
        job->totalFiles = files;
        job->totalBytes = bytes;
        job->running = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_backgroundCopies));
        job->sources.Copy(sources);
        job->target = folder;
        StartBackgroundCopy(0, job.release());
        return;
    }
    // Reached only without the background copy, which has returned above. The pause lasts until
    // CopyPathList is back and the reload has been posted.
    WatchPause pause(*this);
    auto* engine = new CDlgCopyProg;
    engine->m_pRunning = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_busyCount));
    engine->m_bMove = move;
    engine->m_nTotalFiles = files;
    engine->m_nTotalBytes = bytes;
    engine->CopyPathList(this, sources, folder);
    // The pasted entries are in the current folder: the list must show them, also after a
    // copy, which the engine leaves to its caller.
    if (!move)
        PostToMain(ID_RELOAD);
}

void CKeltoView::OnPasteShortcut()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_isShellFolder)
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    COleDataObject data;
    if (!data.AttachClipboard())
        return;
    CStringList paths;
    if (!ReadDropPaths(&data, paths))
        return;
    WatchPause pause(*this);
    BOOL made = FALSE;
    // The operator |= does not stop at the first success, so each path is tried, and a single
    // shortcut made is enough for the reload.
    for (POSITION at = paths.GetHeadPosition(); at;)
        made |= CreateShortcutInFolder(folder, paths.GetNext(at), FALSE);
    if (made)
        PostToMain(ID_RELOAD);
}

void CKeltoView::OnFileProperties()
{
    InvokeVerbOnSelection("properties");
}

// Shell verbs.

BOOL CKeltoView::InvokeVerbOnSelection(LPCSTR verb)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    IShellFolder* folder = doc->GetFolderShellFolder(m_hWnd);
    if (!folder)
        return FALSE;
    CArray<LPITEMIDLIST, LPITEMIDLIST> ids;
    BOOL result = FALSE;
    // The IDs are relative to folder, so the menu is built from that same object. With nothing
    // selected no menu is made and the result stays FALSE.
    if (doc->GetSelectionItemIds(m_hWnd, folder, ids) > 0) {
        CShellMenu menu;
        if (menu.CreateFromFolder(m_hWnd, folder, static_cast<UINT>(ids.GetSize()),
                                  const_cast<PCUITEMID_CHILD_ARRAY>(ids.GetData())))
            result = menu.InvokeVerb(m_hWnd, verb);
        menu.Release();
    }
    // The menu was created from these IDs, so they are freed only after it has been released; the
    // array itself frees only its pointers.
    for (LPITEMIDLIST id : ids)
        ::CoTaskMemFree(id);
    folder->Release();
    return result;
}

BOOL CKeltoView::InvokeVerbOnFolder(LPCSTR verb)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // In navigate mode the tree supplies the folder as an ID list, and the verb runs on it as a
    // child of its parent. Otherwise the folder's path goes to InvokeVerbOnPaths as a list of one.
    if (doc->m_navigateMode && doc->m_pfnTreeGetSelectedItem) {
        IShellFolder* parent = nullptr;
        LPITEMIDLIST absolute = nullptr;
        BOOL result = FALSE;
        if (doc->m_pfnTreeGetSelectedItem(doc->m_pTreeContext, &parent, &absolute) && parent && absolute) {
            // child points into absolute, so the list may be freed only once the menu is done.
            PCUITEMID_CHILD child = ::ILFindLastID(absolute);
            CShellMenu menu;
            if (menu.CreateFromFolder(m_hWnd, parent, 1, &child))
                result = menu.InvokeVerb(m_hWnd, verb);
            menu.Release();
        }
        // Each pointer is tested on its own, as the tree's function may have set only one of them
        // before it failed.
        if (absolute)
            ::CoTaskMemFree(absolute);
        if (parent)
            parent->Release();
        return result;
    }
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    CStringList paths;
    paths.AddTail(folder);
    return InvokeVerbOnPaths(m_hWnd, verb, paths);
}

// Update handlers: each command's rule from the list's one table (KeltoViewRules.cpp).

void CKeltoView::OnUpdateCopyMove(CCmdUI* ui)
{
    // The command's ID travels inside ui, so this handler and the ones below can share one method.
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdateDeleteCut(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdateCopyFileInfo(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdatePaste(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}

void CKeltoView::OnUpdatePasteShortcut(CCmdUI* ui)
{
    OnUpdateListCommand(ui);
}
