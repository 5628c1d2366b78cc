/*
 * Takes the selection once as three parallel arrays of names, paths and attributes, in which one
 * index stands for one entry. KeepThoseStillThere shortens all three together to what the file
 * system still finds. Reinstate then carries the remaining names back into the document, as marks
 * or as the cursor. That order matters: an entry dropped first is not marked again.
 */
#include "ChosenEntries.h"

#include "ErrorMessage.h"
#include "FsWrappers.h"
#include "KeltoDoc.h"
#include "KeltoView.h"
#include "PathForms.h"

#include <string>
#include <unordered_set>

namespace {

// So many names in the box at most; the rest are counted.
constexpr INT_PTR kNamedAtMost = 10;

}  // namespace

CChosenEntries::CChosenEntries(CKeltoView& view) : m_view(view)
{
    CKeltoDoc* doc = view.GetDocument();
    if (!doc)
        return;
    doc->GetFolderPath(m_folder, FALSE);
    m_byMarks = doc->m_markedCount > 0;
    doc->GetSelectedPaths(m_names, m_attributes, FALSE);
    // The backslash goes on a copy, because Reinstate compares m_folder with the document's folder
    // in its original form.
    CString prefix = m_folder;
    AddTrailingBackslash(prefix);
    for (const CString& name : m_names)
        m_paths.Add(prefix + name);
}

BOOL CChosenEntries::KeepThoseStillThere(CWnd* owner)
{
    CString gone;
    INT_PTR goneCount = 0;
    // Runs from the end, so RemoveAt does not shift the entries still to be tested.
    for (INT_PTR i = m_paths.GetSize() - 1; i >= 0; --i) {
        if (FsGetFileAttributes(m_paths[i]) != INVALID_FILE_ATTRIBUTES)
            continue;
        // Taken before another call can replace the thread's last error.
        const DWORD error = ::GetLastError();
        if (goneCount < kNamedAtMost) {
            CString line;
            line.Format(L"%s\n    %s\n", m_names[i].GetString(), GetSystemErrorText(error).GetString());
            // Put in front because the loop runs backwards, which gives list order. With 13
            // missing, the last ten are named and three counted.
            gone = line + gone;
        }
        ++goneCount;
        m_paths.RemoveAt(i);
        m_names.RemoveAt(i);
        m_attributes.RemoveAt(i);
    }
    if (goneCount == 0)
        return !m_paths.IsEmpty();
    CString text;
    text.Format(L"選択した次の項目が見つからないため、処理から外しました。\n\n%s", gone.GetString());
    if (goneCount > kNamedAtMost) {
        CString more;
        more.Format(L"ほか %d 個", static_cast<int>(goneCount - kNamedAtMost));
        text += more;
    }
    text.TrimRight(L"\n");
    AfxShowMessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, AfxGetAppName() ? AfxGetAppName() : L"",
                      MB_OK | MB_ICONEXCLAMATION);
    return !m_paths.IsEmpty();
}

BOOL CChosenEntries::Reinstate()
{
    CKeltoDoc* doc = m_view.GetDocument();
    if (!doc || m_names.IsEmpty())
        return FALSE;
    CString folder;
    doc->GetFolderPath(folder, FALSE);
    if (folder.CompareNoCase(m_folder) != 0)
        return FALSE;
    if (!m_byMarks) {
        const INT_PTR found = doc->FindItemByName(m_names[0], FALSE);
        if (found < 0)
            return FALSE;
        // Document and view each keep a cursor, so a difference in either one moves both.
        if (found != static_cast<INT_PTR>(doc->m_cursor) || found != static_cast<INT_PTR>(m_view.GetCursorIndex())) {
            m_view.SetCursor(found, TRUE, TRUE);
            doc->SetCursorIndex(found);
        }
        return TRUE;
    }
    // The marks become the chosen entries again, whatever a reload made of them.
    BOOL changed = FALSE;
    std::unordered_set<std::wstring> chosen;
    for (const CString& name : m_names)
        chosen.emplace(name.GetString());
    for (INT_PTR i = 0, shown = doc->m_shownItems.GetSize(); i < shown; ++i) {
        LPCWSTR name = doc->GetItemName(i);
        const BOOL wanted = name && !doc->IsParentEntry(i) && chosen.count(name) != 0;
        // The negations reduce both values to 0 or 1, so any nonzero mark counts as marked.
        if (!doc->IsItemMarked(i) != !wanted) {
            doc->SetItemMark(i, wanted);
            changed = TRUE;
        }
    }
    if (changed)
        m_view.DrawPageMarks();
    return doc->m_markedCount > 0;
}
