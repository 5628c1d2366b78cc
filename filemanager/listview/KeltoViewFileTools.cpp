// The file list's file tools: encoding files as text, the sort order, the volume label, the
// sort-write, the batch rename and the name replace.
#include "KeltoView.h"

#include "ChosenEntries.h"
#include "CommandIds.h"
#include "DlgFileSort.h"
#include "DlgMultiRename.h"
#include "DlgSetVolueLabel.h"
#include "DlgSortWrite.h"
#include "KeltoDoc.h"
#include "KeltoViewNameCommands.h"
#include "ReplaceFileName.h"
#include "TextEncoder.h"

namespace {

// Gives defaultValue both when there is no application object and when the entry has not been
// stored yet, so callers need no check of their own.
int FileToolsSetting(LPCWSTR entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(L"Parameter", entry, defaultValue)) : defaultValue;
}

// Does nothing when there is no application object, which leaves the stored value as it was.
void WriteFileToolsSetting(LPCWSTR entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(L"Parameter", entry, value);
}

// The first marked entry's name, else the cursor entry's; `single` tells which.
CString FileToolsModelName(CKeltoDoc& doc, BOOL& single)
{
    // A null name from the marked branch falls through to the cursor entry, so single can be TRUE
    // although the marked count is above 0.
    LPCWSTR name = doc.m_markedCount > 0 ? doc.GetFirstMarkedName() : nullptr;
    single = name == nullptr;
    if (!name)
        name = doc.GetItemName(-1);
    // With no name from either source the caller gets an empty string and never a null.
    return name ? name : L"";
}

}  // namespace

void CKeltoView::OnEncodeFiles()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_entryCount == 0)
        return;
    CStringArray paths;
    CDWordArray attributes;
    // Fills two parallel arrays: attributes[i] belongs to paths[i], which the loop below relies
    // on.
    doc->GetSelectedPaths(paths, attributes, TRUE);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        // A selected folder is passed over, not entered, and the loop goes on with the next path.
        if (attributes[i] & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CTextEncoder encoder;
        encoder.EncodeFile(this, paths[i]);
    }
}

void CKeltoView::OnSortOrder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgFileSort dialog(this);
    // "ソートなし(&X)" picks no direction: the one in force stays.
    dialog.m_nDirection = doc->m_sortDirection;
    if (dialog.DoModal() != IDOK)
        return;
    doc->SortItems(dialog.m_nKey, dialog.m_nDirection, TRUE);
}

void CKeltoView::OnVolumeLabel()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgSetVolueLabel dialog(this);
    doc->GetFolderPath(dialog.m_strRoot, FALSE);
    if (dialog.DoModal() != IDOK)
        return;
    // Stopping closes the notification handle and starting opens a new one, so the label change
    // made in between is not taken for a change of the shown folder.
    StopFolderWatch();
    doc->SetVolumeLabel(dialog.m_strRoot, dialog.m_strLabel);
    StartFolderWatch();
}

void CKeltoView::OnSortWrite()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    // The check comes before any dialog is built and ignores case, so "ntfs" is refused as well.
    if (CDlgSortWrite::FileSystemOf(folder).CompareNoCase(L"NTFS") == 0) {
        AfxMessageBox(L"NTFS フォーマットへの書き込みはできません。", MB_OK | MB_ICONERROR);
        return;
    }
    CDlgSortWrite dialog(this);
    // An empty list has no order to write, so the dialog is not opened and the watch is left
    // running.
    if (doc->GetShownNames(dialog.m_arrNames) == 0)
        return;
    dialog.m_strFolder = folder;
    StopFolderWatch();
    dialog.DoModal();
    // The dialog's result is not looked at, so the reload is posted after a cancel too. Being
    // posted, it runs only after this handler has returned.
    PostToMain(ID_RELOAD);
}

void CKeltoView::OnBatchRename()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_busyCount != 0)
        return;
    // Built before the dialog opens, so that StillThere can compare against the entries chosen at
    // that moment once the dialog has closed.
    CChosenEntries chosen(*this);
    CDlgMultiRename dialog(this);
    // Also sets m_bSingleName: FALSE when the name came from a marked entry, TRUE when the cursor
    // entry supplied it.
    const CString model = FileToolsModelName(*doc, dialog.m_bSingleName);
    // The value read is kept so that it can be compared with the dialog's after OK.
    const int digits = FileToolsSetting(L"NumFileName", 2);
    dialog.m_nNameDigits = digits;
    BOOL filled = FALSE;
    const BOOL hasExtension =
        CDlgMultiRename::SplitModelName(model, dialog.m_strNameText, dialog.m_strExtensionText, filled);
    // Without an extension in the model name the stored choice is not read, and it is not written
    // back at the end either. One rename of such a name therefore cannot overwrite the user's
    // setting.
    if (hasExtension)
        dialog.m_bChangeExtension = FileToolsSetting(L"MultiRenChgExt", 1) != 0;
    dialog.m_bUseTempNames = FileToolsSetting(L"MultiRenUseTempName", 1) != 0;
    if (doc->m_markedCount > 0)
        doc->GetMarkedSummaryText(dialog.m_strSample, FALSE, nullptr, nullptr);
    else
        dialog.m_strSample = model;
    // After a cancel, or when the chosen entries are no longer there, nothing is renamed and no
    // setting is saved.
    if (dialog.DoModal() != IDOK || !chosen.StillThere(this))
        return;
    // The renames would otherwise signal the folder watch and bring a reload. The list is brought
    // up to date by the tag rule and the repaint below, before the watch starts again.
    StopFolderWatch();
    // Both branches pass the same arguments in the same order; a parameter added to one is needed
    // in the other too.
    if (dialog.m_bUseTempNames)
        doc->BatchRenameViaTempNames(dialog.m_bChangeName, dialog.m_bReuseName, dialog.m_strNameText,
                                     dialog.m_nNameDigits, dialog.m_nNameStart, dialog.m_nNumberPosition,
                                     dialog.m_bChangeExtension, dialog.m_strExtensionText, dialog.m_nExtensionDigits,
                                     dialog.m_nExtensionStart);
    else
        doc->BatchRename(dialog.m_bChangeName, dialog.m_bReuseName, dialog.m_strNameText, dialog.m_nNameDigits,
                         dialog.m_nNameStart, dialog.m_nNumberPosition, dialog.m_bChangeExtension,
                         dialog.m_strExtensionText, dialog.m_nExtensionDigits, dialog.m_nExtensionStart);
    ApplyListTagRule(*this);
    Invalidate();
    StartFolderWatch();
    // Written only when changed: with 2 read above, choosing 3 stores 3, while leaving 2 writes
    // nothing.
    if (dialog.m_nNameDigits != digits)
        WriteFileToolsSetting(L"NumFileName", dialog.m_nNameDigits);
    if (hasExtension)
        WriteFileToolsSetting(L"MultiRenChgExt", dialog.m_bChangeExtension ? 1 : 0);
    WriteFileToolsSetting(L"MultiRenUseTempName", dialog.m_bUseTempNames ? 1 : 0);
}

void CKeltoView::OnReplaceNames()
{
    // The same guard as for the batch rename: no names are changed while the document's busy count
    // is not zero.
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_busyCount != 0)
        return;
    CChosenEntries chosen(*this);
    CReplaceFileName dialog(this);
    BOOL single = FALSE;
    // The whole model name is proposed as the text to find, for the user to cut down. The single
    // flag is needed only to make the call.
    dialog.m_strFindText = FileToolsModelName(*doc, single);
    if (dialog.DoModal() != IDOK || !chosen.StillThere(this))
        return;
    // As in the batch rename, the watch is off until the names are changed and the list is tagged
    // and repainted.
    StopFolderWatch();
    doc->ReplaceInMarkedNames(this, dialog.m_strFindText, dialog.m_strReplaceText);
    ApplyListTagRule(*this);
    Invalidate();
    StartFolderWatch();
}
