// The file list's rename, attribute and new-item commands and its in-place name editor:
// the rename dialog entry by entry (33136), the attribute dialog (33138), timestamps
// (33139), the display
// filter of hidden and system files (33144), hard links (33436), shortcuts (33212), folder sizes
// (33378), a new folder (33140) or text file (33142)
// named in the list, and the editor over a name that the delayed click also opens.
#include "KeltoView.h"

#include "ChosenEntries.h"
#include "CommandIds.h"
#include "DlgAttrMask.h"
#include "DlgChgAttr.h"
#include "DlgCreateHardLink.h"
#include "DlgCreateLink.h"
#include "ErrorMessage.h"
#include "DlgNewFolder.h"
#include "DocumentCommands.h"
#include "FolderCreation.h"
#include "FsWrappers.h"
#include "ElevatedHelper.h"
#include "Histories.h"
#include "ListViewServices.h"
#include "PathForms.h"
#include "PathNames.h"
#include "ShellLinks.h"
#include "VolumeInfo.h"

#include <algorithm>
#include <shlwapi.h>
#include <vector>

namespace {

constexpr UINT kNameEditorId = 1123;

int FileOps3Setting(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

// Bridges the editor's plain function pointer to the view, which BeginNameEdit stored as the
// context. The new-item and history flags are read from the view, not from the two unnamed
// parameters. The result goes back to the editor: FALSE means the rename or delete failed.
int FileOps3NameEditEnded(void* context, LPCWSTR oldName, LPCWSTR newName, UINT, UINT)
{
    auto* view = static_cast<CKeltoView*>(context);
    return view->OnNameEditEnd(oldName, newName, view->m_nameEditNewItem, view->m_nameEditHistory);
}

// The delayed click on the cursor entry's name opens the editor on it.
void FileOps3StartNameEdit(CKeltoView& view, INT64 index) { view.BeginNameEdit(index, FALSE, FALSE); }

// The name offered for a shortcut to one entry: without the extension when StripOffExt
// asks so, followed by the suffix that PrefixName picks.
CString FileOps3ShortcutName(const CString& entry)
{
    CString name = entry;
    if (FileOps3Setting(L"ShellLink", L"StripOffExt", 1)) {
        const int dot = name.ReverseFind(L'.');
        // The first test keeps names such as .profile whole, the second ignores a dot in a folder
        // part. For report.txt the dot is at 6 and report remains; for a.b\c the dot at 1 lies
        // before the backslash at 3, so nothing is cut.
        if (dot > 0 && dot > name.ReverseFind(L'\\'))
            name = name.Left(dot);
    }
    // A value other than 1 to 3 adds no suffix.
    switch (FileOps3Setting(L"ShellLink", L"PrefixName", 1)) {
    case 1: name += L" - ショートカット"; break;
    case 2: name += L"へのショートカット"; break;
    case 3: name += L"へのｼｮｰﾄｶｯﾄ"; break;
    default: break;
    }
    return name;
}

// The comma expression registers the starter while the program's static objects are being set up;
// the constant exists only to make that call happen.
const bool g_fileOps3StarterSet = (CKeltoView::SetNameEditStarter(&FileOps3StartNameEdit), true);

}  // namespace

void CKeltoView::OnRenameEntries()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    StopFolderWatch();
    doc->RenameMarked(this);
    DrawPageMarks();
    StartFolderWatch();
}

void CKeltoView::OnChangeAttributes()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // Taken before the dialog opens, so that StillThere can tell afterwards whether the entries
    // are still the ones the user saw.
    CChosenEntries chosen(*this);
    CDlgChgAttr dialog(this);
    dialog.m_bHasFolders = doc->HasMarkedFolder();
    {
        // The inner block ends the wait cursor before the dialog opens.
        CWaitCursor wait;
        doc->ScanMarkedAttributes(&dialog.m_dwAttributes, &dialog.m_dwKeep);
    }
    dialog.m_bEncryptAllowed = doc->CanEncryptMarked();
    dialog.m_bNtfs = doc->m_isNtfs;
    doc->GetFolderPath(dialog.m_strFolder, FALSE);
    if (doc->m_markedCount > 0) {
        doc->GetMarkedSummaryText(dialog.m_strName, FALSE, nullptr, nullptr);
        dialog.m_nCount = doc->m_markedCount;
    } else {
        LPCWSTR name = doc->GetItemName(-1);
        dialog.m_strName = name ? name : L"";
        dialog.m_nCount = 1;
    }
    if (dialog.DoModal() != IDOK || !chosen.StillThere(this))
        return;
    StopFolderWatch();
    // The count is kept to compare it after the change. If it differs, the whole view is
    // invalidated, because drawing one page would not be enough.
    const INT64 shown = ShownCount();
    if (doc->ChangeMarkedAttributes(dialog.m_dwAttributes, dialog.m_dwKeep, dialog.m_bSubFolders,
                                    dialog.m_bNotSelf)) {
        // The document may have moved its cursor during the change, so the view takes it over
        // before it draws.
        m_cursor = doc->m_cursor;
        if (!doc->m_tagClearReload) {
            UpdatePages();
            DrawPage(m_page);
            if (ShownCount() != shown)
                Invalidate(TRUE);
        }
    }
    // When the document asks for a full reload, the drawing above is skipped and the reload is
    // posted in place of starting the watch here.
    if (doc->m_tagClearReload)
        PostToMain(kCmdReload);
    else
        StartFolderWatch();
}

void CKeltoView::OnChangeTimestamps()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The document's reload starts the watch again.
    StopFolderWatch();
    doc->ChangeMarkedTimestamps(this);
    // The reload may already have started the watch, so it is started here only if it is not
    // running.
    if (!IsWatching())
        StartFolderWatch();
}

void CKeltoView::OnShownAttributes()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgAttrMask dialog(this);
    // The document stores what is hidden, the dialog what is shown, so both flags are inverted.
    // With only FILE_ATTRIBUTE_HIDDEN in the mask, system files show as ticked and hidden ones as
    // not.
    dialog.m_bShowSystem = !(doc->m_hideAttributes & FILE_ATTRIBUTE_SYSTEM);
    dialog.m_bShowHidden = !(doc->m_hideAttributes & FILE_ATTRIBUTE_HIDDEN);
    if (dialog.DoModal() == IDOK)
        doc->SetHiddenSystemFilter(dialog.m_bShowSystem, dialog.m_bShowHidden);
}

void CKeltoView::OnCreateHardLinks()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CStringArray files;
    if (doc->GetSelectedNames(files, TRUE, TRUE) == 0)
        return;
    CChosenEntries chosen(*this);
    CDlgCreateHardLink dialog(this);
    doc->GetFolderPath(dialog.m_strSourceFolder, FALSE);
    dialog.m_bSkipInput = FileOps3Setting(L"Parameter", L"SkipInputPath", 0);
    dialog.m_nCount = static_cast<int>(files.GetSize());
    if (files.GetSize() > 1)
        doc->GetMarkedSummaryText(dialog.m_strSourceName, FALSE, nullptr, nullptr);
    else
        dialog.m_strSourceName = files[0];
    if (dialog.DoModal() != IDOK || !chosen.StillThere(this))
        return;
    // For several files only the target folder matters; the link name typed in the dialog is used
    // for a single file alone.
    if (files.GetSize() > 1) {
        doc->CreateHardLinks(this, dialog.m_strFolder);
        return;
    }
    CString link = dialog.m_strFolder;
    AddTrailingBackslash(link);
    link += dialog.m_strLinkName;
    if (link.GetLength() >= MAX_PATH)
        link = link.Left(MAX_PATH - 1);
    CString existing = dialog.m_strSourceFolder;
    AddTrailingBackslash(existing);
    existing += files[0];
    // CreateHardLinkW takes the new link first and the existing file second. The elevated attempt
    // runs only if the plain call fails, and the message appears only if both do.
    if (!::CreateHardLinkW(link, existing, nullptr) && !RetryHardLinkElevated(link, existing))
        ShowErrorMessage(link, MB_OK, ::GetLastError());
}

void CKeltoView::OnCreateShortcut()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CStringArray names;
    if (doc->GetSelectedNames(names, TRUE, FALSE) == 0)
        return;
    CString current;
    doc->GetFolderPath(current, FALSE);
    CDlgCreateLink dialog(this);
    dialog.m_strFolder = current;
    // A suggested name and a working folder make sense only for one entry; for several the dialog
    // opens without them.
    if (names.GetSize() == 1) {
        dialog.m_strLinkName = FileOps3ShortcutName(names[0]);
        dialog.m_strWorkFolder = current;
    }
    if (dialog.DoModal() != IDOK)
        return;
    static const int kShowCommands[] = {SW_SHOWNORMAL, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED};
    // The clamp keeps the index inside the table of three: -1 would give the first entry and 5 the
    // last.
    const int show = kShowCommands[std::clamp(dialog.m_nShowState, 0, 2)];
    CString source = current;
    AddTrailingBackslash(source);
    // Name, comment, hot key and window state apply only here. Several entries, or one whose link
    // name was emptied, go through CreateShortcutInFolder below.
    if (names.GetSize() == 1 && !dialog.m_strLinkName.IsEmpty()) {
        CString link = dialog.m_strFolder;
        AddTrailingBackslash(link);
        link += dialog.m_strLinkName + L".lnk";
        IShellLinkW* shellLink = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&shellLink))))
            CreateShellLink(source + names[0], link, dialog.m_strComment, dialog.m_strWorkFolder, show,
                            dialog.m_wHotKey, shellLink);
        return;
    }
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        CreateShortcutInFolder(dialog.m_strFolder, source + names[i], TRUE);
}

void CKeltoView::OnSubfolderSizes()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    StopFolderWatch();
    if (doc->CalcMarkedFolderSizes() > 0)
        Invalidate(FALSE);
    StartFolderWatch();
}

void CKeltoView::OnNewFolder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    // The default 0 creates the folder in the list and edits its name there; another value opens
    // the dialog.
    if (FileOps3Setting(L"InPlaceEdit", L"NewFolder", 0) == 0) {
        CreateItemInPlace(TRUE, TRUE);
        return;
    }
    CDlgNewFolder dialog(this);
    dialog.m_bCompressionAvailable = doc->m_isNtfs;
    if (dialog.DoModal() != IDOK)
        return;
    StopFolderWatch();
    CString name = dialog.m_strName;
    name.TrimRight(L' ');
    // A relative name belongs in the list's folder, whatever the process's folder is.
    if (PathIsRelativeW(name) && !name.IsEmpty() && name[0] != L'\\' && name[0] != L'/' &&
        (name.GetLength() < 2 || name[1] != L':')) {
        // In C:\data the name sub becomes C:\data\sub, while \sub and D:sub skip this step and
        // reach NormalizeUserPath as typed.
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        AddTrailingBackslash(folder);
        name = folder + name;
    }
    // Any length the system takes: the prompt has already asked about long ones.
    std::vector<wchar_t> buffer(kLongestPathChars + 1, L'\0');
    // The buffer starts out zeroed, so if nothing is written the path reads as empty and is caught
    // below. path points into this buffer, which must therefore not be resized afterwards.
    NormalizeUserPath(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    const LPCWSTR path = buffer.data();
    if (!path[0]) {
        // A name on no drive or share there is: nothing the system could be asked to make.
        StartFolderWatch();
        CString text;
        text.Format(L"'%s' を作成できませんでした。", name.GetString());
        ShowErrorMessage(text, MB_OK, ERROR_PATH_NOT_FOUND);
        return;
    }
    // The tree's creation shows the system's reason itself.
    if (!CreateFolderTree(path)) {
        // The failure paths start the watch again themselves; the successful path posts a reload
        // instead.
        StartFolderWatch();
        return;
    }
    // The folder exists by now. On a volume without NTFS only the message appears, and history and
    // reload follow all the same.
    if (dialog.m_bCompress) {
        if (IsNtfsVolume(path)) {
            FsSetCompression(path, TRUE, TRUE, GetElevatedFileOpsIfUac());
        } else {
            CString root, text;
            GetVolumeRootPath(root, path);
            text.Format(L"%s は NTFS フォーマットではありません。", root.GetString());
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    PushPathHistory(path);
    PostToMain(kCmdReload);
}

void CKeltoView::OnNewFile()
{
    CreateItemInPlace(FALSE, FALSE);
}

BOOL CKeltoView::CreateItemInPlace(BOOL folder, BOOL addToHistory)
{
    if (m_nameEditOpen) {
        // A second request only closes the open editor, committing what was typed.
        m_nameEdit.DestroyWindow();
        m_nameEditOpen = 0;
        return TRUE;
    }
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    StopFolderWatch();
    const INT_PTR index = doc->CreateNewItem(folder);
    if (index < 0) {
        StartFolderWatch();
        return FALSE;
    }
    // Cursor, layout, pages and scroll position must be up to date before the editor opens,
    // because BeginNameEdit places it by the cell of the new entry.
    m_cursor = index;
    Relayout();
    UpdatePages();
    SyncScrollPos();
    DrawPage(m_page);
    // The watch stays stopped while the name is edited; OnNameEditEnd starts it again.
    BeginNameEdit(index, TRUE, addToHistory);
    return TRUE;
}

void CKeltoView::BeginNameEdit(INT64 index, BOOL newItem, BOOL addToHistory)
{
    CKeltoDoc* doc = GetDocument();
    LPCWSTR name = doc ? doc->GetItemName(static_cast<INT_PTR>(index)) : nullptr;
    if (!name || m_nameEditOpen)
        return;
    // For a new item CreateItemInPlace has stopped the watch already.
    if (!newItem)
        StopFolderWatch();
    const CRect cell = GetCellRect(index);
    // The width of the name columns is used if known, otherwise it is estimated from the character
    // count. At least eight characters are kept: with 5 characters of 8 pixels the estimate is 40,
    // and the editor gets 64.
    const int width = m_nameColumnsWidth > 0 ? m_nameColumnsWidth : static_cast<int>(m_nameChars) * m_charWidth;
    CRect area(TextStart(cell), cell.top, TextStart(cell) + std::max(width, m_charWidth * 8),
               cell.top + std::max(m_lineHeight, 1));
    if (!m_nameEdit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, area, this, kNameEditorId))
        return;
    // FileOps3NameEditEnded reads these two flags when the editing ends, so they have to describe
    // this edit before it begins.
    m_nameEditNewItem = newItem;
    m_nameEditHistory = addToHistory;
    m_nameEditOpen = 1;
    m_nameEdit.m_pEditing = &m_nameEditOpen;
    m_nameEdit.m_pContext = this;
    m_nameEdit.m_pfnCallback = &FileOps3NameEditEnded;
    m_nameEdit.m_nCancelValue = newItem ? 1 : 0;
    m_nameEdit.m_nCommitValue = newItem ? 1 : 0;
    // The list's font is passed on only when the view has one of its own.
    if (m_ownFont)
        m_nameEdit.SetEditFont(&m_listFont);
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    m_nameEdit.BeginEdit(folder, name);
    m_nameEdit.SetFocus();
}

// A name that is not empty renames the entry, an emptied one deletes a new item, and anything else
// changes no file. If the rename or delete fails, FALSE goes back to the editor and neither the
// watch nor the reload is started.
BOOL CKeltoView::OnNameEditEnd(LPCWSTR oldName, LPCWSTR newName, BOOL newItem, BOOL addToHistory)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return TRUE;
    // The editor hands over an empty name both for an unchanged text and for an emptied
    // one; only the emptied one deletes the new item.
    CString shown;
    if (m_nameEdit.GetSafeHwnd())
        m_nameEdit.GetWindowText(shown);
    // An empty newName while the editor still shows text means unchanged, so a new item keeps its
    // name. A null newName never counts as emptied.
    const bool emptied = newName && !*newName && shown.IsEmpty();
    if (newName && *newName) {
        const INT_PTR index = doc->RenameInPlace(oldName, newName, addToHistory);
        if (index < 0)
            return FALSE;
        // The renamed entry may have a new place in the list, so the cursor follows it by the
        // returned index.
        if (index != m_cursor)
            SetCursor(index, TRUE, TRUE);
    } else if (emptied && newItem) {
        CString folder;
        doc->GetFolderPath(folder, FALSE);
        AddTrailingBackslash(folder);
        if (!doc->DeleteFileRetry(folder + oldName))
            return FALSE;
    }
    StartFolderWatch();
    PostToMain(kCmdReload);
    return TRUE;
}
