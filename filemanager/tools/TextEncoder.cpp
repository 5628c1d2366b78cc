/*
 * Encodes one file as uuencode or Base64 text. EncodeFile opens the input, lets AskOutputPath
 * choose path and form, refuses an output that is the input itself, and has WriteBody do the work.
 * WriteBody reads blocks and cuts them into groups of three bytes; PutGroup turns a group into
 * characters, PutChar collects them in the line buffer, and WriteLine empties it. Stream errors on
 * the way only set m_bWriteFailed, which WriteBody turns into its result. The two buffers are kept
 * for later calls and freed by the destructor.
 */
#include "TextEncoder.h"

#include "FileOpsHost.h"

#include <shlwapi.h>

#include <cerrno>
#include <cstring>
#include <memory>

const wchar_t CTextEncoder::kFilter[] =
    L"Base64 ファイル(*.b64;*.txt)|*.b64;*.txt|uuencode ファイル(*.uu;*.uue;*.txt)|*.uu;*.uue;*.txt|"
    L"すべてのファイル(*.*)|*.*||";

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The result points into path, so m_pszName, set from it, is valid only while the caller's string
// lives.
LPCWSTR EncoderNamePart(LPCWSTR path)
{
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return name;
}

// Whether two open handles are one file (the same volume and index).
bool EncoderSameFile(HANDLE input, LPCWSTR outputPath)
{
    // Access 0 is enough to read the file's identity. An output that does not exist yet cannot be
    // opened and counts as different.
    HANDLE output = ::CreateFileW(outputPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = ::GetFileInformationByHandle(input, &a) && ::GetFileInformationByHandle(output, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(output);
    return same;
}

CString EncoderSystemText(DWORD error)
{
    LPWSTR text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    CString result(text ? text : L"");
    if (text)
        ::LocalFree(text);
    result.TrimRight();
    return result;
}

}  // namespace

CTextEncoder::~CTextEncoder()
{
    delete[] m_pReadBuffer;
    delete[] m_pLineBuffer;
    if (m_output)
        fclose(m_output);
    if (m_hInput != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hInput);
}

CString CTextEncoder::ProposedName(LPCWSTR fileName)
{
    CString name(EncoderNamePart(fileName));
    // "a.tar.gz" becomes "a.tar", and ".profile" becomes empty.
    const int dot = name.ReverseFind(L'.');
    if (dot >= 0)
        name = name.Left(dot);
    return name;
}

int CTextEncoder::FormForChoice(int filterIndex, CString& path)
{
    // Only the name part is searched, so a dot in a folder name does not count. The pointer goes
    // into path's buffer and must not be used once an extension has been appended.
    LPCWSTR extension = ::PathFindExtensionW(EncoderNamePart(path));
    const bool hasExtension = extension && *extension;
    switch (filterIndex) {
    case 2:
        if (!hasExtension)
            path += L".uue";
        return kUuencode;
    case 3:
        if (!hasExtension) {
            path += L".txt";
            return kBase64;
        }
        // "x.UU" is taken as uuencode, "x.b64" or another foreign extension as Base64.
        return lstrcmpiW(extension, L".uu") == 0 || lstrcmpiW(extension, L".uue") == 0 ? kUuencode : kBase64;
    default:
        if (!hasExtension)
            path += L".b64";
        return kBase64;
    }
}

CString CTextEncoder::AskOutputPath(CWnd* parent)
{
    const int stored = FileOpsHost().GetProfileInt(L"Parameter", L"Encode type", 1);
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    CFileDialog dialog(FALSE, nullptr, ProposedName(m_pszName ? m_pszName : L""),
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter, parent);
    dialog.m_ofn.lpstrInitialDir = current;
    dialog.m_ofn.nFilterIndex = stored >= 1 && stored <= 3 ? stored : 1;
    if (dialog.DoModal() != IDOK)
        return CString();
    CString path = dialog.GetPathName();
    const int chosen = static_cast<int>(dialog.m_ofn.nFilterIndex);
    m_nForm = FormForChoice(chosen, path);
    if (chosen != stored)
        FileOpsHost().WriteProfileInt(L"Parameter", L"Encode type", chosen);
    return path;
}

FILE* CTextEncoder::OpenOutput(LPCWSTR path)
{
    return _wfopen(path, L"wt");
}

void CTextEncoder::ReportFailure(CWnd* parent, const CString& text)
{
    AfxShowMessageBox(parent ? parent->GetSafeHwnd() : nullptr, text, L"エンコード", MB_OK | MB_ICONEXCLAMATION);
}

BOOL CTextEncoder::EncodeFile(CWnd* parent, LPCWSTR path)
{
    if (!path)
        return FALSE;
    m_hInput = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (m_hInput == INVALID_HANDLE_VALUE)
        return FALSE;
    m_nForm = kBase64;
    m_pszName = EncoderNamePart(path);
    const CString output = AskOutputPath(parent);
    BOOL written = FALSE;
    if (!output.IsEmpty()) {
        CWaitCursor wait;
        // Creating the output would empty the input before a byte of it is read.
        if (EncoderSameFile(m_hInput, output)) {
            ReportFailure(parent, L"'" + output + L"' は元のファイルです。\n元のファイルには書き込めません。");
        } else if ((m_output = OpenOutput(output)) != nullptr) {
            DWORD error = 0;
            written = WriteBody();
            // Read before fclose, which may change the thread's last error.
            if (!written)
                error = ::GetLastError();
            // A failed close counts as a failed write even after WriteBody succeeded. It also has
            // to come before the delete below, which the open stream would block.
            const bool closed = fclose(m_output) == 0;
            m_output = nullptr;
            if (written && !closed) {
                written = FALSE;
                error = ::GetLastError();
            }
            if (!written) {
                ::DeleteFileW(output);
                CString text;
                text.Format(L"'%s' を作成できませんでした。", static_cast<LPCWSTR>(output));
                const CString reason = EncoderSystemText(error);
                if (!reason.IsEmpty())
                    text += L"\n\n" + reason;
                ReportFailure(parent, text);
            }
        }
    }
    ::CloseHandle(m_hInput);
    m_hInput = INVALID_HANDLE_VALUE;
    return written;
}

char CTextEncoder::Character(int value) const
{
    if (m_nForm == kBase64)
        return kBase64Alphabet[value & 63];
    // Uuencode adds 32: 1 gives '!' and 63 gives '_'. Zero would give a space, which is easily
    // lost at a line's end, so a backquote stands for it.
    return value == 0 ? '`' : static_cast<char>(value + 32);
}

void CTextEncoder::WriteLine()
{
    // A uuencode line opens with the number of source bytes it carries, so 45 bytes give 'M'.
    // Padding is not counted, which lets a decoder drop it.
    if (m_nForm == kUuencode && fputc(m_nLineBytes + 32, m_output) == EOF)
        m_bWriteFailed = TRUE;
    if (fwrite(m_pLineBuffer, 1, static_cast<size_t>(m_nLineLength), m_output) != static_cast<size_t>(m_nLineLength) ||
        fputc('\n', m_output) == EOF)
        m_bWriteFailed = TRUE;
    m_nLineLength = 0;
    m_nLineBytes = 0;
}

void CTextEncoder::PutChar(char c)
{
    m_pLineBuffer[m_nLineLength++] = c;
    if (m_nLineLength >= m_nLineLimit)
        WriteLine();
}

void CTextEncoder::PutGroup(const BYTE* bytes, int count)
{
    const BYTE b0 = bytes[0], b1 = count > 1 ? bytes[1] : 0, b2 = count > 2 ? bytes[2] : 0;
    // Counted before the characters go out, because the last PutChar may fill the line and call
    // WriteLine, which writes and clears the count.
    m_nLineBytes += count;
    // Bytes 4D 61 6E split into 19, 22, 5 and 46: "TWFu" in Base64, "36%N" in uuencode. One byte
    // gives two characters and two bytes give three; WriteBody pads the rest.
    PutChar(Character(b0 >> 2));
    PutChar(Character(((b0 & 3) << 4) | (b1 >> 4)));
    if (count > 1)
        PutChar(Character(((b1 & 15) << 2) | (b2 >> 6)));
    if (count > 2)
        PutChar(Character(b2 & 63));
}

BOOL CTextEncoder::WriteBody()
{
    if (!m_pReadBuffer)
        m_pReadBuffer = new BYTE[kReadBlock]();
    if (!m_pLineBuffer)
        m_pLineBuffer = new char[kLineChars]();
    // Both limits are multiples of four, so a group never straddles two lines: 76 characters carry
    // 57 bytes, 60 carry 45. They must stay within kLineChars.
    m_nLineLimit = m_nForm == kBase64 ? 76 : 60;
    m_nLineLength = m_nLineBytes = 0;
    m_nReadPosition = 0;
    m_bWriteFailed = FALSE;

    // The name of the begin line in the ANSI code page.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, m_pszName, -1, nullptr, 0, nullptr, nullptr);
    std::unique_ptr<char[]> name(new char[size > 0 ? size : 1]());
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, 0, m_pszName, -1, name.get(), size, nullptr, nullptr);
    if (fprintf(m_output, m_nForm == kBase64 ? "begin-base64 664 %s\n" : "begin 664 %s\n", name.get()) < 0)
        return FALSE;

    // An unfinished group waits here across reads: a full block of 4096 bytes is 1365 groups and
    // one byte over.
    BYTE pending[3];
    int pendingCount = 0;
    for (;;) {
        m_nReadBytes = 0;
        if (!::ReadFile(m_hInput, m_pReadBuffer, kReadBlock, &m_nReadBytes, nullptr))
            return FALSE;
        if (m_nReadBytes == 0)
            break;
        m_nReadPosition += m_nReadBytes;
        for (DWORD i = 0; i < m_nReadBytes; ++i) {
            pending[pendingCount++] = m_pReadBuffer[i];
            if (pendingCount == 3) {
                PutGroup(pending, 3);
                pendingCount = 0;
            }
        }
        // Looked at once per block, so a full disk ends the loop without reading the whole input.
        if (m_bWriteFailed)
            return FALSE;
    }
    // A lone last byte 4D on its own line ends as "TQ==" in Base64 and, with its count, as "!30``"
    // in uuencode.
    if (pendingCount > 0)
        PutGroup(pending, pendingCount);
    // The last line padded to whole groups of four; an empty one is not written.
    while (m_nLineLength % 4 != 0)
        m_pLineBuffer[m_nLineLength++] = m_nForm == kBase64 ? '=' : '`';
    if (m_nLineLength > 0)
        WriteLine();
    if (fputs(m_nForm == kBase64 ? "====\n" : "`\nend\n", m_output) == EOF)
        m_bWriteFailed = TRUE;
    // Flushed so that errors of data still in the stream's buffer show in the result.
    if (!m_bWriteFailed && fflush(m_output) != 0)
        m_bWriteFailed = TRUE;
    return !m_bWriteFailed;
}
