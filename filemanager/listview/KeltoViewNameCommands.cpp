/*
 * Carries out the list's letter-case change and its two mask commands, and clears marks after a
 * command. Each command takes the document from the view, asks the user in a modal box and acts
 * only when the answer is not a cancel. The mask commands share a helper that fills one dialog
 * from the document's current filter; the result either becomes the document's mask or marks
 * entries. The case change runs with the folder watch off and then applies the clearing rule.
 */
#include "KeltoViewNameCommands.h"

#include "ChosenEntries.h"
#include "DlgFileMask.h"
#include "FileOpsResource.h"
#include "KeltoDoc.h"
#include "KeltoView.h"

void ApplyListTagRule(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc || !doc->m_tagClearReload || doc->m_markedCount <= 0)
        return;
    for (INT_PTR i = 0, shown = doc->m_shownItems.GetSize(); i < shown; ++i)
        if (doc->IsItemMarked(i))
            doc->SetItemMark(i, FALSE);
    view.DrawPageMarks();
}

void RunLetterCaseCommand(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc || doc->m_busyCount != 0)
        return;
    // Taken before the question, so that StillThere can compare after the message box, whose own
    // message loop may let the list change.
    CChosenEntries chosen(view);
    CString question;
    question.LoadString(IDS_CHANGE_CASE_QUESTION);
    const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
    // Yes and No both change the names, passing TRUE or FALSE; anything else stops here, before
    // the watch is touched.
    if ((answer != IDYES && answer != IDNO) || !chosen.StillThere(&view))
        return;
    view.StopFolderWatch();
    doc->ChangeMarkedNameCase(answer == IDYES);
    ApplyListTagRule(view);
    view.Invalidate();
    view.StartFolderWatch();
}

namespace {

// The dialog prefilled from the document's mask and attribute filter; FALSE on Cancel.
BOOL RunFileMaskDialog(CKeltoView& view, CKeltoDoc& doc, CDlgFileMask& dialog, BOOL marking)
{
    dialog.m_bDisableHidden = marking ? 1 : 0;
    dialog.m_dwHiddenAttributes = doc.m_hideAttributes;
    doc.GetMaskSettings(dialog.m_strMask, dialog.m_tDateFrom, dialog.m_tDateTo);
    dialog.m_nUseDates = doc.m_dateFilter ? 1 : 0;
    dialog.m_bFoldersToo = doc.m_maskOnFolders ? 1 : 0;
    return dialog.DoModal() == IDOK;
}

}  // namespace

void RunDisplayMaskCommand(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc)
        return;
    CDlgFileMask dialog(&view);
    if (!RunFileMaskDialog(view, *doc, dialog, FALSE))
        return;
    CWaitCursor wait;
    doc->SetMask(dialog.m_strMask, dialog.m_nUseDates, &dialog.m_tDateFrom, &dialog.m_tDateTo,
                 dialog.m_dwShownAttributes, dialog.m_bFoldersToo);
}

void RunMarkByMaskCommand(CKeltoView& view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc)
        return;
    CDlgFileMask dialog(&view);
    if (!RunFileMaskDialog(view, *doc, dialog, TRUE))
        return;
    CWaitCursor wait;
    // Repaints only when the document reports at least one entry.
    if (doc->MarkByMask(dialog.m_strMask, dialog.m_nUseDates, &dialog.m_tDateFrom, &dialog.m_tDateTo,
                        dialog.m_dwShownAttributes, dialog.m_bFoldersToo) > 0)
        view.Invalidate();
}
