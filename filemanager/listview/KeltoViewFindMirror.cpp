// The file list's mirror copy (33206): the set-up dialog, the folder comparison, the list
// of what will change, the deletion of the target's surplus and the copy of what is new or
// newer. Find (33197): the find-file dialog, ending in the chosen result's folder with the
// cursor on it. Shell search (33249): the shell's "find" verb on the current folder.
#include "KeltoView.h"

#include "CopySizeCount.h"
#include "DlgCompFolder.h"
#include "DlgCopyProg.h"
#include "DlgFindFile.h"
#include "DlgMirrorCopy.h"
#include "DlgProgComp.h"
#include "ListViewServices.h"
#include "PathForms.h"
#include "RecycleLeftovers.h"

namespace {

constexpr wchar_t kFindMirrorSection[] = L"MirrorCopy";
constexpr wchar_t kFindFileSection[] = L"FindFile";

// Takes the section as a parameter because the mirror copy, the file copy and the find dialog keep
// their entries in different ones.
int FindMirrorSetting(LPCWSTR section, LPCWSTR entry, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, value)) : value;
}

void FindMirrorWrite(LPCWSTR section, LPCWSTR entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, entry, value);
}

}  // namespace

void CKeltoView::OnMirrorCopy()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_busyCount != 0)
        return;
    CDlgMirrorCopy dialog(this);
    doc->GetFolderPath(dialog.m_strSource, FALSE);
    const INT_PTR cursor = static_cast<INT_PTR>(m_cursor);
    const LPCWSTR name = doc->GetItemName(-1);
    // A real folder under the cursor becomes the source in place of the shown one: in C:\Work with
    // the cursor on Photos, the dialog starts with C:\Work\Photos. The parent entry, virtual items
    // and plain files leave the shown folder as source.
    if (name && *name && wcscmp(name, L"..") != 0 && !doc->IsItemVirtual(cursor) && doc->IsItemFolder(cursor)) {
        AddTrailingBackslash(dialog.m_strSource);
        dialog.m_strSource += name;
    }
    dialog.m_bShowList = FindMirrorSetting(kFindMirrorSection, L"DisplayList", 1);
    if (dialog.DoModal() != IDOK)
        return;
    // Saved as soon as the dialog is confirmed, so the choice is kept even if the comparison or
    // the list is cancelled later.
    FindMirrorWrite(kFindMirrorSection, L"DisplayList", dialog.m_bShowList);

    CStringArray deleteList, linkedLeft;
    std::vector<tagMirrorItem> updateList;
    // The handle is copied to a local because the view can be destroyed while the windows below
    // run. IsWindow can then be asked without reading a member of the view.
    const HWND view = m_hWnd;
    auto* progress = new CDlgProgComp(this);
    // Fills the three lists that the rest of the method works from. When it fails, or the view has
    // gone, the method leaves at once without touching the view.
    if (!progress->CompareFolders(this, dialog.m_strSource, dialog.m_strTarget, dialog.m_strInclude,
                                  dialog.m_strExclude, deleteList, updateList, &linkedLeft) ||
        !::IsWindow(view))
        return;
    // linkedLeft does not count as work to do; it only adds its names to the message and turns the
    // icon into a warning.
    if (deleteList.GetSize() == 0 && updateList.empty()) {
        CString text = L"更新すべきファイルはありません。";
        if (!linkedLeft.IsEmpty()) {
            // Equal only as far as it looked: a link is never looked through.
            text += L"\n\n次の項目は片側だけがフォルダ リンクのため、そのままにしました。両側の中身は異なる場合があります。\n" +
                    MirrorLinkedLeftList(linkedLeft);
        }
        ::MessageBoxW(m_hWnd, text, L"ミラーコピー", MB_OK | (linkedLeft.IsEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING));
        return;
    }
    // Built even when the list is not to be shown, because its m_bExecuteDelete, m_bExecuteUpdate
    // and m_bDeleteToRecycle steer the steps below with their initial values.
    CDlgCompFolder list(this);
    // The dialog gets pointers to the local lists, not copies, so those must outlive it, and the
    // steps below work on the same arrays.
    list.m_pDeleteList = &deleteList;
    list.m_pUpdateList = &updateList;
    list.m_strSourceFolder = dialog.m_strSource;
    list.m_strTargetFolder = dialog.m_strTarget;
    list.m_bDeleteToRecycle = FindMirrorSetting(kFindMirrorSection, L"MoveToRecycler", 1);
    // The left side is tested first, so with the list switched off DoModal is not called and the
    // method carries on.
    if (dialog.m_bShowList && list.DoModal() != IDOK)
        return;
    const BOOL update = list.m_bExecuteUpdate && !updateList.empty();
    // The deletion comes before the copy, and a failure in it ends the whole run, so the copy
    // starts only after the surplus has been removed.
    if (list.m_bExecuteDelete && deleteList.GetSize() > 0) {
        CWaitCursor wait;
        LeftoverNaming naming;
        naming.flags = FOF_NOCONFIRMATION;
        // FOF_ALLOWUNDO asks the shell to send the entries to the recycle bin where it can;
        // without it they are deleted for good.
        if (list.m_bDeleteToRecycle)
            naming.flags |= FOF_ALLOWUNDO;
        // Stored only when the dialog offered the recycle choice, so a run without the offer
        // leaves the earlier setting alone.
        if (list.m_bRecycleOffered)
            FindMirrorWrite(kFindMirrorSection, L"MoveToRecycler", list.m_bDeleteToRecycle);
        // Stopped at an entry that stays: the target is not made equal, so nothing more.
        if (!DeletePathsNamingLeftovers(m_hWnd, deleteList, naming) || !::IsWindow(view))
            return;
        // With no copy to follow, the sound is the only sign given here that the work is done.
        if (!update)
            ::MessageBeep(MB_ICONASTERISK);
    }
    if (!update || !::IsWindow(view))
        return;
    auto* engine = new CDlgCopyProg;
    // The engine is handed the address of the document's busy count, the same counter that this
    // command and the renames test before they start.
    engine->m_pRunning = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_busyCount));
    // The sizes are counted beforehand only for the value 2, which is also the default. If the
    // count fails, the engine keeps its own initial totals and the copy still runs.
    if (FindMirrorSetting(L"FileCopy", L"AddSubItem", 2) == 2) {
        ULONGLONG bytes = 0, files = 0;
        if (CountMirrorCopySize(dialog.m_strSource, updateList, &bytes, &files)) {
            engine->m_nTotalBytes = bytes;
            engine->m_nTotalFiles = files;
        }
    }
    engine->CopyMirrorItems(this, dialog.m_strSource, dialog.m_strTarget, updateList);
}

void CKeltoView::OnFindFile()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgFindFile dialog(this);
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    // A nonzero setting, the default, starts the search in the shown folder. Zero starts it at
    // that path's root, so C:\Work\Photos gives C:\.
    if (FindMirrorSetting(kFindFileSection, L"TargetFolder", 1))
        dialog.m_strLocation = folder;
    else
        GetRootPath(dialog.m_strLocation, folder);
    dialog.m_bRecursive = FindMirrorSetting(kFindFileSection, L"Recursive", 1);
    dialog.m_bIncludeFolders = FindMirrorSetting(kFindFileSection, L"IncludeFolder", 0);
    dialog.m_pBusy = reinterpret_cast<UINT*>(const_cast<LONG*>(&doc->m_busyCount));
    const HWND view = m_hWnd;
    const INT_PTR result = dialog.DoModal();
    // Both options are saved after a cancel too. This uses only the local dialog, so it can stand
    // before the check that the view still exists.
    FindMirrorWrite(kFindFileSection, L"IncludeFolder", dialog.m_bIncludeFolders);
    FindMirrorWrite(kFindFileSection, L"Recursive", dialog.m_bRecursive);
    if (result != IDOK || !::IsWindow(view))
        return;
    // The folder has to change first: the index looked up next is a position in the new folder's
    // list.
    doc->ChangeFolder(dialog.m_strChosenFolder, FALSE);
    const INT_PTR found = doc->FindItemByName(dialog.m_strChosenName, FALSE);
    // A negative index means the name is not in the list, for instance because the file has gone
    // since the search; the cursor is then not moved here.
    if (found >= 0) {
        // The view and the document each hold a cursor index, so both are set to the same entry.
        SetCursor(found, TRUE, TRUE);
        doc->SetCursorIndex(found);
    }
}

void CKeltoView::OnShellFind() { InvokeVerbOnFolder("find"); }
