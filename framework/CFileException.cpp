/*
 * Turns Windows error codes into file exceptions and those into Japanese message text.
 * OsErrorToException reduces a system code to one of the class's causes, and the exception keeps
 * both, so callers can branch on the cause and still read the exact code. GetErrorMessage uses the
 * cause as an index into kCauseTexts, so the table and the enum must keep the same order and
 * length.
 */
#include "CFileException.h"

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// The standard texts, %1 standing for the file name.
const wchar_t* const kCauseTexts[] = {
    L"%1 でエラーは発生していません。",
    L"%1 へのアクセス中に不明なエラーが発生しました。",
    L"%1 が見つかりません。",
    L"%1 のパスの一部またはすべてが正しくありません。",
    L"開いているファイルが多すぎるため %1 を開けません。",
    L"%1 へのアクセスが拒否されました。",
    L"%1 に無効なファイル ハンドルが使われました。",
    L"%1 は現在のディレクトリなので削除できません。",
    L"ディレクトリがいっぱいのため %1 を作成できません。",
    L"%1 のシークに失敗しました。",
    L"%1 へのアクセス中にハードウェアの入出力エラーが発生しました。",
    L"%1 へのアクセス中に共有違反が発生しました。",
    L"%1 のロックされている領域をロックしようとしました。",
    L"%1 へのアクセス中にディスクがいっぱいになりました。",
    L"%1 の終わりを越えてアクセスしようとしました。",
};

}  // namespace

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

int CFileException::OsErrorToException(LONG osError)
{
    // Several codes share a cause: ERROR_FILE_EXISTS and ERROR_WRITE_PROTECT both become
    // accessDenied, and only m_lOsError tells them apart. No code leads to directoryFull, which
    // has to be given explicitly.
    switch (osError) {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return removeCurrentDir;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_BAD_UNIT:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    // Thrown as a pointer to a heap object, so whoever catches it must call Delete unless it is
    // rethrown.
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext) const
{
    // Receives the cause as stored, even one outside the table.
    if (helpContext)
        *helpContext = static_cast<UINT>(m_cause);
    // m_cause is public and may hold any number; 20, for example, selects the text of
    // genericException instead of reading past the table.
    int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
    CString text(kCauseTexts[cause]);
    // Without a name the general word for a file fills the gap, so the sentence stays whole.
    text.Replace(L"%1", m_strFileName.IsEmpty() ? L"ファイル" : m_strFileName.GetString());
    return fw::CopyMessage(text, buffer, maxChars);
}

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}
