// What the list's file commands ask of the document about the selection: a summary for
// the delete question, direct deletion of the selected files, and their details as text.
#include "KeltoDoc.h"

#include "CommandIds.h"
#include "FileObject.h"
#include "FsWrappers.h"

CString& CKeltoDoc::GetMarkedSummaryText(CString& text, BOOL withSize, int* files, ULONGLONG* bytes)
{
    CArray<INT64, INT64> indices;
    const INT_PTR count = GetSelectedIndices(indices);
    int fileCount = 0;
    ULONGLONG total = 0;
    for (INT64 index : indices)
        if (!IsItemFolder(static_cast<INT_PTR>(index))) {
            ++fileCount;
            if (CFileObject* item = GetItem(static_cast<INT_PTR>(index)))
                total += item->GetSize();
        }
    text.Format(L"%d 個の項目", static_cast<int>(count));
    if (files)
        *files = withSize ? fileCount : 0;
    if (bytes)
        *bytes = withSize ? total : 0;
    return text;
}

BOOL CKeltoDoc::DeleteMarkedFiles(CWnd* owner)
{
    CStringArray paths;
    CDWordArray attributes;
    GetSelectedPaths(paths, attributes, TRUE);
    BOOL all = TRUE;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        if (attributes[i] & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (!FsDeleteFile(paths[i]) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            all = FALSE;
            AfxShowMessageBox(owner ? owner->GetSafeHwnd() : nullptr, paths[i], nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_RELOAD, 0);
    return all;
}

BOOL CKeltoDoc::CopyMarkedInfoToClipboard(CWnd* owner, BOOL keepOtherFormats, int mode)
{
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    CString text;
    for (INT64 index : indices) {
        CFileObject* item = GetItem(static_cast<INT_PTR>(index));
        if (!item)
            continue;
        text += GetItemName(static_cast<INT_PTR>(index));
        if (mode == 1 && !IsItemFolder(static_cast<INT_PTR>(index))) {
            CString size;
            size.Format(L"\t%I64u", item->GetSize());
            text += size;
        }
        text += L"\r\n";
    }
    if (text.IsEmpty() || !::OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr))
        return FALSE;
    if (!keepOtherFormats)
        ::EmptyClipboard();
    const size_t bytes = (text.GetLength() + 1) * sizeof(wchar_t);
    BOOL done = FALSE;
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        memcpy(::GlobalLock(block), static_cast<LPCWSTR>(text), bytes);
        ::GlobalUnlock(block);
        done = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!done)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return done;
}
