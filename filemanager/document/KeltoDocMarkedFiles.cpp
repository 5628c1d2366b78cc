// What the list's file commands ask of the document about the selection: a summary for
// the delete question, direct deletion of the selected files with its questions, and their
// details as text.
#include "KeltoDoc.h"

#include "CommandIds.h"
#include "FileObject.h"
#include "DlgDelROnly.h"
#include "DlgFileOpenError.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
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

namespace {

// The last answer to the read-only question: only the default button of the next one.
INT_PTR g_deleteMarkedReadOnlyAnswer = CDlgDelROnly::kYes;

// FALSE when the user stopped the run; `deleted` tells whether the file is gone.
BOOL DeleteMarkedFile(CWnd* owner, LPCWSTR path, BOOL single, BOOL& ignoreAll, BOOL& deleted)
{
    deleted = FALSE;
    while (!FsDeleteFile(path)) {
        const DWORD error = ::GetLastError();
        if (ignoreAll)
            return TRUE;
        CDlgFileOpenErrorEx box(owner, single ? IDD_FILE_ERROR_EX : IDD_FILE_ERROR);
        box.m_strFileName = path;
        box.m_strQuestion.LoadString(IDS_DELETE_FAILED_SKIP);
        box.m_dwError = error;
        switch (box.DoModal()) {
        case CDlgFileOpenError::kRetry:
            continue;
        case CDlgFileOpenError::kIgnoreAll:
            ignoreAll = TRUE;
            return TRUE;
        case CDlgFileOpenError::kDeleteAtRestart:
            if (!FsMoveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
                ShowErrorMessage(L"'再起動時に削除' を設定できません。", MB_OK, ::GetLastError());
            return TRUE;
        case CDlgFileOpenError::kSkip:
            return TRUE;
        default:
            return FALSE;
        }
    }
    deleted = TRUE;
    return TRUE;
}

}  // namespace

BOOL CKeltoDoc::DeleteMarkedFiles(CWnd* owner)
{
    ::InterlockedIncrement(&m_busyCount);
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    const INT64 cursor = m_cursor;
    const BOOL single = indices.GetSize() == 1;
    BOOL askReadOnly = TRUE, ignoreAll = FALSE, stopped = FALSE;
    int deletedCount = 0;
    for (INT_PTR i = 0; i < indices.GetSize() && !stopped; ++i) {
        const INT_PTR index = static_cast<INT_PTR>(indices[i]);
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, index, TRUE);
        wchar_t path[512] = {};
        if (!BuildItemPath(index, path, 512) || !path[0])
            continue;
        const DWORD attributes = GetItemAttributes(index);
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) {
            if (askReadOnly) {
                CDlgDelROnly question(owner);
                question.m_strPath = path;
                question.m_dwAttributes = attributes;
                question.m_bLast = i == indices.GetSize() - 1;
                question.m_nDefault = g_deleteMarkedReadOnlyAnswer;
                const INT_PTR answer = question.DoModal();
                g_deleteMarkedReadOnlyAnswer = answer;
                if (answer == CDlgDelROnly::kCancel) {
                    stopped = TRUE;
                    break;
                }
                if (answer == CDlgDelROnly::kNo)
                    continue;
                if (answer == CDlgDelROnly::kAll)
                    askReadOnly = FALSE;
            }
            if (!FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
                CString text;
                text.Format(L"'%s' の属性を変更できません。", path);
                ShowErrorMessage(text, MB_OK, ::GetLastError());
                continue;
            }
        }
        BOOL deleted = FALSE;
        if (!DeleteMarkedFile(owner, path, single, ignoreAll, deleted))
            stopped = TRUE;
        if (deleted)
            ++deletedCount;
    }
    if (::InterlockedDecrement(&m_busyCount) < 0)
        ::InterlockedExchange(&m_busyCount, 0);
    m_cursor = cursor;
    if (deletedCount == 0) {
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    } else {
        Reload();
    }
    return !stopped;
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
