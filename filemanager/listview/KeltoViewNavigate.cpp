// The file list's navigation, marking and display commands: the root folder, the cycle
// through the jump list, marking all, files only or the opposite, the date kind and the
// display mode; the wheel pages the list and the tooltip sees every message first.
#include "KeltoView.h"

#include "CommandIds.h"
#include "ClipboardFiles.h"
#include "ListViewServices.h"
#include "PathForms.h"
#include "PathNames.h"
#include "VolumeInfo.h"

#include <cstdio>
#include <memory>

namespace {

// The form in which jump-list folders are compared: the short form, or the path in upper
// case when the system has none.
CString JumpComparisonForm(const CString& path)
{
    wchar_t shortForm[514] = {};
    DWORD length = ::GetShortPathNameW(path, shortForm, 514);
    if (length && length < 514)
        return shortForm;
    CString upper = path;
    upper.MakeUpper();
    return upper;
}

BOOL JumpIsRoot(const CString& path)
{
    CString root;
    GetRootPath(root, path);
    return !root.IsEmpty() && (path.CompareNoCase(root) == 0 || path + L"\\" == root || path + L"/" == root);
}

}  // namespace

BOOL CKeltoView::ReadJumpList(LPCWSTR path, CStringArray& folders)
{
    folders.RemoveAll();
    if (!path || !*path)
        return FALSE;
    FILE* file = _wfopen(path, L"rt, ccs=UTF-8");
    if (!file)
        return FALSE;
    wchar_t line[512];
    while (fgetws(line, 512, file)) {
        if (wchar_t* end = wcschr(line, L'\n'))
            *end = 0;
        CString folder = line;
        // A line of text mode can keep a lone carriage return.
        folder.TrimRight(L"\r");
        const int length = folder.GetLength();
        if (length > 1 && (folder[length - 1] == L'\\' || folder[length - 1] == L'/') &&
            !JumpIsRoot(folder))
            folder = folder.Left(length - 1);
        if (!folder.IsEmpty())
            folders.Add(folder);
    }
    fclose(file);
    return TRUE;
}

void CKeltoView::CycleJumpFolders()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CWaitCursor wait;
    CString current;
    doc->GetFolderPath(current, FALSE);
    if (ListViewServices().IsNavigateMode()) {
        const CString home = ListViewServices().GetHomeFolder();
        if (!home.IsEmpty() && !IsSameFolderOf(home, current))
            doc->ChangeFolder(home, FALSE);
        return;
    }
    CStringArray folders;
    if (!ReadJumpList(ListViewServices().GetDataFilePath(L".JMP"), folders) || folders.GetSize() == 0)
        return;
    const INT_PTR n = folders.GetSize();
    if (current.GetLength() > 1 && (current.Right(1) == L"\\" || current.Right(1) == L"/") && !JumpIsRoot(current))
        current = current.Left(current.GetLength() - 1);
    const CString here = JumpComparisonForm(current);
    INT_PTR position = n - 1;
    BOOL found = FALSE;
    for (INT_PTR i = 0; i + 1 < n; ++i) {
        if (here.CompareNoCase(JumpComparisonForm(folders[i])) == 0) {
            position = i;
            found = TRUE;
            break;
        }
    }
    // When the current folder is not in the list, the last entry is a candidate too.
    const INT_PTR steps = found ? n - 1 : n;
    for (INT_PTR step = 1; step <= steps; ++step) {
        const CString& entry = folders[(position + step) % n];
        if (IsFolderAccessible(entry, TRUE) != 1)
            continue;
        wchar_t normal[514] = {};
        CString target = entry;
        if (NormalizeUserPath(entry, normal, 514) && normal[0])
            target = normal;
        doc->ChangeFolder(target, FALSE);
        return;
    }
}

void CKeltoView::OnCycleFolders()
{
    CycleJumpFolders();
}

void CKeltoView::OnRootFolder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return;
    CString current, root;
    doc->GetFolderPath(current, FALSE);
    GetRootPath(root, current);
    if (root.IsEmpty())
        return;
    PrepareFolderChange();
    doc->ChangeFolder(root, FALSE);
}

void CKeltoView::OnSelectAllFiles()
{
    if (CKeltoDoc* doc = GetDocument()) {
        doc->MarkAll(FALSE);
        DrawPageMarks();
    }
}

void CKeltoView::OnSelectAllObjects()
{
    if (CKeltoDoc* doc = GetDocument()) {
        doc->MarkAll(TRUE);
        DrawPageMarks();
    }
}

void CKeltoView::OnInvertSelection()
{
    if (CKeltoDoc* doc = GetDocument()) {
        doc->InvertMarks();
        DrawPageMarks();
    }
}

void CKeltoView::OnDateKind(UINT id)
{
    if (!m_hasDateOrTime)
        return;
    m_dateKind = static_cast<int>(id - ID_VIEW_DATE_CREATED);
    Invalidate(TRUE);
}

void CKeltoView::OnDateKindStep()
{
    if (!m_hasDateOrTime)
        return;
    m_dateKind = (m_dateKind + 1) % 3;
    Invalidate(TRUE);
}

void CKeltoView::OnDisplayMode(UINT id)
{
    const int mode = static_cast<int>(id - ID_VIEW_DATE_MODE);
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    Relayout();
    UpdatePages();
    Invalidate(TRUE);
}

BOOL CKeltoView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    CKeltoDoc* doc = GetDocument();
    if (doc && doc->m_webMode)
        return CView::OnMouseWheel(flags, delta, point);
    // One page a wheel message, whatever its step, through the key handler.
    if (delta < 0)
        PostMessage(WM_KEYDOWN, VK_NEXT, 1);
    else if (delta > 0)
        PostMessage(WM_KEYDOWN, VK_PRIOR, 1);
    return TRUE;
}

BOOL CKeltoView::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip)
        ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CView::PreTranslateMessage(msg);
}
