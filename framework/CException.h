// The framework's exceptions: thrown as pointers (throw new ...), caught as pointers and
// freed with Delete(). Each carries a standard message in Japanese for ReportError.
#pragma once
#include "CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}

    // Frees the exception when it was made on the heap to be thrown.
    void Delete();
    // Writes the standard message into the buffer; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const;
    // Shows the standard message (or the string resource messageId when there is none)
    // in the application's message box and returns the answer.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;

    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;
};

class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;
};

// A failure that was already reported to the user (a value that failed its check).
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowInvalidArgException();

namespace fw {
// Copies text into a caller's buffer, cut to fit; FALSE without room.
BOOL CopyMessage(LPCTSTR text, LPTSTR buffer, UINT maxChars);
}  // namespace fw
