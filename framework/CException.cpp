/*
 * Supplies the message texts and throw helpers for exceptions that travel as pointers. ReportError
 * takes its text from the virtual GetErrorMessage, so a class changes what is shown by overriding
 * that alone.
 */
#include "CException.h"

#include "CString.h"
#include "MessageBox.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

void CException::Delete()
{
    // An exception that is not on the heap must be made with autoDelete FALSE, or this would
    // delete memory that new never gave.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // A caller that ignores the FALSE still finds a terminated, empty string.
    if (buffer && maxChars)
        *buffer = 0;
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    wchar_t text[512];
    if (GetErrorMessage(text, 512))
        return AfxMessageBox(text, type);
    if (messageId)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox(L"予期しないエラーが発生しました。", type);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return fw::CopyMessage(L"メモリが不足しています。", buffer, maxChars);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    return fw::CopyMessage(L"無効な引数が渡されました。", buffer, maxChars);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

namespace fw {

BOOL CopyMessage(LPCTSTR text, LPTSTR buffer, UINT maxChars)
{
    if (!buffer || maxChars == 0)
        return FALSE;
    // The count includes the terminator: a maxChars of 5 keeps at most four characters.
    lstrcpynW(buffer, text, static_cast<int>(maxChars));
    return TRUE;
}

}  // namespace fw
