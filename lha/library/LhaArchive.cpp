/*
 * Runs one archive command from its command line to its result code, and opens an archive for
 * browsing. RunCommandA and RunCommandW call Reset first, attach the caller's buffer and pass the
 * line to Execute, which parses it, makes the paths absolute, enters the base folder, opens the
 * log and calls the method for the command number. The current folder is process-wide, so a keeper
 * object restores it on each way out. OpenForBrowsing instead leaves the archive open until
 * CloseForBrowsing. The progress dialog is optional, and the code here tests m_pDlg before using
 * it.
 */
#include "LhaArchive.h"

#include "DlgExtMsg.h"
#include "LhaText.h"

namespace {

// The process's current folder, put back when a command ends.
class CCurrentDirectoryKeeper {
public:
    CCurrentDirectoryKeeper()
    {
        const DWORD n = GetCurrentDirectoryW(0, nullptr);
        if (n > 0) {
            m_saved.resize(n);
            // The first call returns the length with the terminating null, the second without it:
            // 7 and 6 for "C:\tmp". A result not below n means that the folder changed in between;
            // the string is then emptied and the destructor restores nothing.
            const DWORD got = GetCurrentDirectoryW(n, m_saved.data());
            m_saved.resize(got < n ? got : 0);
        }
    }
    ~CCurrentDirectoryKeeper()
    {
        if (!m_saved.empty())
            SetCurrentDirectoryW(m_saved.c_str());
    }
    CCurrentDirectoryKeeper(const CCurrentDirectoryKeeper&) = delete;
    CCurrentDirectoryKeeper& operator=(const CCurrentDirectoryKeeper&) = delete;

private:
    std::wstring m_saved;
};

std::wstring FullPath(const std::wstring& path)
{
    const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    // A failed conversion hands back the path as given; FullPath itself reports no error.
    if (got == 0 || got >= n)
        return path;
    full.resize(got);
    return full;
}

}  // namespace

// Members are built in the order of their declaration, not of this list: the class declares
// m_fileArc before m_arcStream, and m_codePages before the reader and the writer that are built
// from it, and that order must stay.
CLhaArchive::CLhaArchive()
    : m_arcStream(m_fileArc, [this](CFileException* e) { return static_cast<uint32_t>(FileExceptionToCode(e)); }),
      m_header(m_codePages), m_writer(m_codePages)
{
}

CLhaArchive::~CLhaArchive()
{
    DestroyProgressDialog();
    CloseLog();
    if (m_bArcOpen)
        CloseArchiveFile();
    // Abort closes the file without throwing, as a destructor must not let an exception out.
    if (m_fileOut.m_hFile != CFile::hFileNull)
        m_fileOut.Abort();
    if (m_fileTemp.m_hFile != CFile::hFileNull)
        m_fileTemp.Abort();
}

// Puts the switches back to their defaults. The log and dialog pointers are only cleared, not
// released, so CloseLog and DestroyProgressDialog must have run before.
void CLhaArchive::Reset()
{
    m_strArcName.clear();
    m_strBaseDir.clear();
    m_strLogName.clear();
    m_strWorkDir.clear();
    m_strEntryNameW.clear();
    m_strEntryNameA.clear();
    m_pOutA = m_pOutPosA = nullptr;
    m_pOutW = m_pOutPosW = nullptr;
    m_nOutSize = m_nOutLen = 0;
    m_nArcSize = 0;
    m_pLog = nullptr;
    m_nCharMode = 0;
    m_nWorkDirMode = 1;
    m_pDlg = nullptr;
    m_nArgCount = 0;
    m_nMethod = 5;
    m_nRecurse = 0;
    m_nTimeMode = 1;
    m_nAbsPathMode = 1;
    m_nMatchMode = 0;
    m_nNameCase = 4;
    m_nAttrMode = 0;
    m_nReadOnlyMode = 0;
    m_bCreate = m_bUpdate = m_bFreshen = m_bMove = m_bVerbose = m_bTest = false;
    m_bWithDirs = m_bNoTimeCheck = m_bArcTime = false;
    m_bNoPath = true;
    m_bNoShortName = true;
    m_bNoMsgBox = m_bAllFiles = m_bExtractMem = m_bPrint = false;
    m_bShowDialog = true;
    m_bConfirmMkdir = m_bSkipAllMkdir = m_bConfirmDelete = false;
    m_bOverwriteAll = m_bSkipAll = m_bYesAll = false;
    m_cOsId = 'M';
    m_tAfter = m_tBefore = 0;
    m_nHeaderLevel = 2;
    m_cSwitchChar = L'-';
    m_bEndOfArchive = true;
    m_aFileSpecs.clear();
    m_aExcludeSpecs.clear();
}

int CLhaArchive::RunCommandA(HWND owner, const char* line, char* output, DWORD size)
{
    Reset();
    if (output) {
        m_pOutA = m_pOutPosA = output;
        m_nOutSize = size;
    }
    m_nCharMode = 0;
    m_hOwner = owner;
    const int result = Execute(AnsiToWide(line));
    m_hOwner = nullptr;
    return result;
}

int CLhaArchive::RunCommandW(HWND owner, const wchar_t* line, wchar_t* output, DWORD size)
{
    Reset();
    if (output) {
        m_pOutW = m_pOutPosW = output;
        m_nOutSize = size;
    }
    m_nCharMode = 1;
    m_hOwner = owner;
    const int result = Execute(line ? line : L"");
    m_hOwner = nullptr;
    return result;
}

// Returns -1 for a line that does not parse or a command number outside 1 to 5, otherwise the code
// of the base folder step or of the command.
int CLhaArchive::Execute(const std::wstring& line)
{
    CCurrentDirectoryKeeper keeper;
    if (!ParseCommandLine(line) || m_nCommand < 1 || m_nCommand > 5)
        return -1;
    // Names given relative to the caller's folder keep meaning it inside the base folder.
    if (!m_strArcName.empty())
        m_strArcName = FullPath(m_strArcName);
    if (!m_strLogName.empty())
        m_strLogName = FullPath(m_strLogName);
    if (!m_strWorkDir.empty())
        m_strWorkDir = FullPath(m_strWorkDir);
    int result = 0;
    if (!EnterBaseDirectory(result))
        return result;
    OpenLog();
    if (m_bPrint && m_pOutW) {
        // Printing delivers bytes: the caller's UTF-16 buffer is taken as a byte buffer.
        m_pOutA = m_pOutPosA = reinterpret_cast<char*>(m_pOutW);
        m_pOutW = m_pOutPosW = nullptr;
        // The size counts UTF-16 units until here: a buffer of 100 units becomes one of 200 bytes.
        m_nOutSize *= 2;
    }
    switch (m_nCommand) {
    case 1:
        result = ExtractCmd();
        break;
    case 2:
        result = AddCmd();
        break;
    case 3:
        result = ListCmd();
        break;
    case 4:
        result = DeleteCmd();
        break;
    case 5:
        result = RenameCmd();
        break;
    }
    CloseLog();
    return result;
}

// The base folder becomes the current folder for the command, made first when it is
// missing; every output path is built from its full form. A base folder that cannot be
// made or entered ends the command.
bool CLhaArchive::EnterBaseDirectory(int& result)
{
    result = 0;
    // Testing and listing write no files, so they neither create nor enter the base folder.
    if (m_bTest || m_nCommand == 3 || m_strBaseDir.empty())
        return true;
    m_strBaseDir = FullPath(m_strBaseDir);
    AppendBackslash(m_strBaseDir);
    const auto report = [&](DWORD code) {
        CString text;
        text.Format(L"基準ディレクトリでエラー発生\n\n\"%s\"", m_strBaseDir.c_str());
        ReportSystemError(code, text, MB_ICONEXCLAMATION);
    };
    // The full path with its final backslash, which becomes the current folder: the system keeps
    // fewer than MAX_PATH characters of one, and Wine writes a longer one over the environment.
    if (m_strBaseDir.size() >= MAX_PATH) {
        report(ERROR_FILENAME_EXCED_RANGE);
        result = LhaCode::kMkdirFailed;
        return false;
    }
    const DWORD attributes = GetFileAttributesW(m_strBaseDir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            report(error);
            result = LhaCode::kMkdirFailed;
            return false;
        }
        result = CreateDirectories(m_strBaseDir);
        if (result != 0) {
            // Only kMkdirFailed gets a message here; another code from CreateDirectories is passed
            // on without one.
            if (result == LhaCode::kMkdirFailed)
                report(ERROR_PATH_NOT_FOUND);
            return false;
        }
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        report(ERROR_DIRECTORY);
        result = LhaCode::kMkdirFailed;
        return false;
    }
    if (!SetCurrentDirectoryW(m_strBaseDir.c_str())) {
        report(GetLastError());
        result = LhaCode::kMkdirFailed;
        return false;
    }
    return true;
}

// Parses the line itself and goes straight to ExtractMemCmd without Execute, so no base folder is
// entered and the command number is not checked here. The result stays -1 when the line does not
// parse.
int CLhaArchive::ExtractToMemory(HWND owner, const wchar_t* line, void* block, DWORD size, __time64_t* time,
                                 WORD* attributes, DWORD* written)
{
    Reset();
    m_hOwner = owner;
    CCurrentDirectoryKeeper keeper;
    if (written)
        *written = 0;
    int result = -1;
    if (ParseCommandLine(line ? line : L"")) {
        OpenLog();
        uint64_t count = 0;
        result = ExtractMemCmd(block, size, time, attributes, &count);
        if (written)
            *written = static_cast<DWORD>(count);
        CloseLog();
    }
    m_hOwner = nullptr;
    return result;
}

BOOL CLhaArchive::CheckArchive(const wchar_t* path, int mode)
{
    CWaitCursor wait;
    Reset();
    m_strArcName = path ? path : L"";
    return CheckCountCmd(mode, nullptr) == 0;
}

int CLhaArchive::GetFileCount(const wchar_t* path)
{
    CWaitCursor wait;
    Reset();
    m_strArcName = path ? path : L"";
    int count = 0;
    // -1 stands for an error, so that 0 remains the count of an empty archive.
    return CheckCountCmd(1, &count) == 0 ? count : -1;
}

int CLhaArchive::OpenForBrowsing(HWND owner, const wchar_t* path)
{
    Reset();
    m_hOwner = owner;
    m_strArcName = path ? path : L"";
    int result = OpenArchive();
    if (result != 0)
        return result;
    // The headers are walked once at opening: an exception on the way becomes a result code, and
    // the archive is then closed again.
    result = Guarded([&] {
        uint32_t status = 0;
        while (ReadHeader(status)) {
        }
        return 0;
    });
    if (result != 0)
        CloseArchiveFile();
    return result;
}

void CLhaArchive::CloseForBrowsing()
{
    CloseArchiveFile();
    m_bEndOfArchive = true;
    m_strArcName.clear();
    m_strFindSpecA.clear();
    m_strFindSpecW.clear();
    m_hOwner = nullptr;
}

int CLhaArchive::ShowMessage(const wchar_t* text, UINT flags)
{
    if (m_bNoMsgBox)
        return IDOK;
    return AfxShowMessageBox(m_hOwner, text, AfxGetAppName(), flags);
}

void CLhaArchive::CreateProgressDialog(int mode)
{
    // A dialog that is already open is kept; a second call does not replace it.
    if (!m_bShowDialog || m_pDlg)
        return;
    m_pDlg = mode == 0 || mode == 3 ? new CDlgExtMsg() : new CDlgCmpMsg();
    // Without a window the command goes on with m_pDlg null, just as when no dialog is wanted.
    if (!m_pDlg->Create(m_hOwner, mode)) {
        delete m_pDlg;
        m_pDlg = nullptr;
        return;
    }
    m_pDlg->SetArchive(m_strArcName);
}

void CLhaArchive::DestroyProgressDialog()
{
    if (m_pDlg) {
        m_pDlg->Destroy();
        m_pDlg = nullptr;
    }
}

LhaProgress* CLhaArchive::Progress() const
{
    return m_pDlg;
}

// Inside a Guarded body the exception ends the work, and its code becomes the result.
void CLhaArchive::ThrowIfCancelled() const
{
    if (m_pDlg && m_pDlg->IsCancelled())
        throw LhaError(LhaResult::kCancelled);
}
