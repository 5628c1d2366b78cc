// What a command tells its caller: the text in the caller's buffer, the log file, the
// message boxes and the result codes of exceptions and system errors.
#include "LhaArchive.h"

#include "LhaText.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>

namespace {

// Counted in characters for the char and the wchar_t buffers alike; the last one is kept for the
// terminator, so one formatted line carries at most 1023.
constexpr int kFormatBuffer = 1024;

// Line feeds without their carriage return get one, as the caller's buffer shows them.
template <class Char>
std::basic_string<Char> WithCarriageReturns(const Char* text)
{
    std::basic_string<Char> out;
    Char previous = 0;
    for (const Char* p = text; *p; ++p) {
        // "a\nb" becomes "a\r\nb", while "a\r\nb" passes unchanged because previous already holds
        // the carriage return.
        if (*p == '\n' && previous != '\r')
            out += static_cast<Char>('\r');
        out += *p;
        previous = *p;
    }
    return out;
}

// Text after what the caller's buffer holds, a carriage return before each bare line feed,
// as far as the buffer has room; the buffer stays terminated.
template <class Char>
void AppendToBuffer(Char*& pos, uint64_t& length, uint64_t size, const Char* text)
{
    // A null pos means that the caller gave no buffer of this character type.
    if (!pos || !text)
        return;
    for (const Char* p = text; *p; ++p) {
        // length counts the characters written without the terminator, so one place is kept free
        // for it. With size 4 the text "ab\n" ends as "ab\r": the carriage return takes length to
        // 3 and the line feed no longer fits. A size of 0 stops here at once.
        if (length + 1 >= size)
            break;
        // p[-1] may be read only past the first character; a line feed that opens the text counts
        // as bare.
        const bool needsReturn = *p == '\n' && (p == text || p[-1] != '\r');
        if (needsReturn) {
            *pos++ = '\r';
            ++length;
            if (length + 1 >= size)
                break;
        }
        *pos++ = *p;
        ++length;
    }
    // pos stays on the terminator, so that the next call overwrites it and the texts join up.
    if (size > 0)
        *pos = '\0';
}

// A formatted line, cut to the buffer and always terminated.
void FormatLine(wchar_t (&buffer)[kFormatBuffer], const wchar_t* format, va_list args)
{
    // _vsnwprintf writes no terminator when the text fills the count it was given, hence the one
    // set by hand below.
    _vsnwprintf(buffer, kFormatBuffer - 1, format, args);
    buffer[kFormatBuffer - 1] = L'\0';
}

}  // namespace

// The system's text for an error code, or an empty string when it has none.
CString CLhaArchive::SystemMessage(DWORD code)
{
    wchar_t* buffer = nullptr;
    // The system allocates the buffer, which is why LocalFree must release it. Inserts are ignored
    // because messages may hold marks such as %1 and no arguments are passed for them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    CString text;
    if (n > 0 && buffer) {
        text = CString(buffer, static_cast<int>(n));
        // System messages end in a line break; without it callers can set their own line ends.
        text.TrimRight(L"\r\n ");
    }
    if (buffer)
        LocalFree(buffer);
    return text;
}

void CLhaArchive::LogA(const char* text)
{
    if (!m_pLog || !text)
        return;
    const std::string out = WithCarriageReturns(text);
    // The log is opened in binary mode, so the carriage returns added above are the only ones.
    std::fwrite(out.data(), 1, out.size(), m_pLog);
}

void CLhaArchive::LogW(const wchar_t* text)
{
    if (!m_pLog || !text)
        return;
    const std::wstring out = WithCarriageReturns(text);
    for (wchar_t c : out) {
        // Low byte first, to match the mark that OpenLog writes: U+3042 goes out as 42 30.
        const unsigned char bytes[2] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)};
        std::fwrite(bytes, 1, 2, m_pLog);
    }
}

// Adds ANSI text to whichever buffer the caller gave, converting it for a wide one. The log gets
// the text in the encoding of m_nCharMode: mode 0 logs the bytes as they came, even when there is
// no buffer at all.
void CLhaArchive::OutputA(const char* text)
{
    if (m_bPrint || !text || !*text)
        return;
    if (m_nCharMode == 0)
        LogA(text);
    if (m_pOutA) {
        // Position and length go by reference, so each call continues where the last one stopped;
        // m_nOutLen serves both kinds of buffer.
        AppendToBuffer(m_pOutPosA, m_nOutLen, m_nOutSize, text);
    } else if (m_pOutW) {
        const std::wstring wide = AnsiToWide(text);
        if (m_nCharMode == 1)
            LogW(wide.c_str());
        AppendToBuffer(m_pOutPosW, m_nOutLen, m_nOutSize, wide.c_str());
    }
}

void CLhaArchive::OutputW(const wchar_t* text)
{
    if (m_bPrint || !text || !*text)
        return;
    if (m_nCharMode == 1)
        LogW(text);
    if (m_pOutW) {
        AppendToBuffer(m_pOutPosW, m_nOutLen, m_nOutSize, text);
    } else if (m_pOutA) {
        // Mode 1 has logged the text above, and OutputA logs in that mode only for a wide buffer,
        // which is absent here; so nothing is logged twice. In mode 0 OutputA does the logging.
        OutputA(WideToAnsi(text).c_str());
    }
}

void CLhaArchive::PrintfA(const char* format, ...)
{
    // Without a buffer nothing is formatted and the log gets nothing either; WriteW and WriteA
    // have no such test.
    if (!m_pOutA && !m_pOutW)
        return;
    char buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    _vsnprintf(buffer, kFormatBuffer - 1, format, args);
    va_end(args);
    buffer[kFormatBuffer - 1] = '\0';
    OutputA(buffer);
}

void CLhaArchive::PrintfW(const wchar_t* format, ...)
{
    if (!m_pOutA && !m_pOutW)
        return;
    wchar_t buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    FormatLine(buffer, format, args);
    va_end(args);
    OutputW(buffer);
}

// For lines that belong in the log even when the caller gave no buffer. The character mode picks
// the route, since OutputW logs in mode 1 and OutputA in mode 0.
void CLhaArchive::WriteW(const wchar_t* format, ...)
{
    wchar_t buffer[kFormatBuffer];
    va_list args;
    va_start(args, format);
    FormatLine(buffer, format, args);
    va_end(args);
    if (m_nCharMode == 1)
        OutputW(buffer);
    else
        OutputA(WideToAnsi(buffer).c_str());
}

// The text is not a format, so percent signs in it pass unchanged.
void CLhaArchive::WriteA(const char* text)
{
    if (m_nCharMode == 1)
        OutputW(AnsiToWide(text).c_str());
    else
        OutputA(text);
}

void CLhaArchive::PrintCommandBanner()
{
    if (!m_pOutA && !m_pOutW)
        return;
    const wchar_t* word = L"";
    switch (m_nCommand) {
    case 1:
        word = m_bTest ? L"Testing" : L"Extracting";
        break;
    case 2:
        // Freshening is asked first and so wins whether or not the archive exists.
        word = m_bFreshen ? L"Freshening" : (m_bArcExists ? L"Updating" : L"Creating");
        break;
    case 3:
        word = L"Listing of";
        break;
    case 4:
        word = L"Deleting from";
        break;
    case 5:
        word = L"Renaming";
        break;
    }
    PrintfW(L"\n%s archive : %s\n\n", word, m_strArcName.c_str());
}

// Takes over the exception: it is deleted here, and the caller must not touch it afterwards.
int CLhaArchive::FileExceptionToCode(CFileException* e)
{
    int code;
    // The framework's cause decides first, the system error only when the cause settles nothing;
    // whatever matches neither ends as kFileError.
    if (e->m_cause == CFileException::fileNotFound)
        code = static_cast<int>(LhaResult::kFileNotFound);
    else if (e->m_cause == CFileException::diskFull)
        code = static_cast<int>(LhaResult::kDiskFull);
    else if (e->m_lOsError == ERROR_WRITE_FAULT)
        code = static_cast<int>(LhaResult::kWriteError);
    else if (e->m_lOsError == ERROR_READ_FAULT)
        code = static_cast<int>(LhaResult::kReadError);
    else if (e->m_lOsError == ERROR_OPEN_FAILED)
        code = static_cast<int>(LhaResult::kFileNotFound);
    else
        code = static_cast<int>(LhaResult::kFileError);
    wchar_t message[512];
    if (e->GetErrorMessage(message, 512))
        PrintfW(L"Error [%#x]: %s\n", code, message);
    e->Delete();
    return code;
}

int CLhaArchive::MemoryExceptionToCode(CMemoryException* e)
{
    wchar_t message[512];
    if (e->GetErrorMessage(message, 512))
        PrintfW(L"Error [%#x]: %s\n", static_cast<int>(LhaResult::kNoMemory), message);
    e->Delete();
    return static_cast<int>(LhaResult::kNoMemory);
}

int CLhaArchive::ReportSystemError(DWORD code, const wchar_t* text, UINT flags)
{
    const CString system = SystemMessage(code);
    PrintfW(L"\n*** Error [%02xh] *******************\n", static_cast<unsigned>(code));
    if (text && *text)
        PrintfW(L"  %s\n\n  %s\n", text, system.GetString());
    else
        PrintfW(L"%s\n", system.GetString());
    PrintfW(L"***********************************\n");
    // No box is shown, so an answer is made up: the low three bits hold the button set, where 0 is
    // a plain OK and gives IDOK, and other sets give IDYES.
    if (flags == 0 || m_bNoMsgBox)
        return (flags & 0x7) ? IDYES : IDOK;
    CString box;
    if (text && *text)
        box.Format(L"%s\n%s", text, system.GetString());
    else
        box = system;
    return AfxShowMessageBox(m_hOwner, box, AfxGetAppName(), flags);
}

bool CLhaArchive::OpenLog()
{
    if (m_strLogName.empty())
        return false;
    // Binary mode, because LogA and LogW add the carriage returns themselves; text mode would add
    // a second one.
    m_pLog = _wfopen(m_strLogName.c_str(), L"wb");
    if (!m_pLog) {
        if (!m_bNoMsgBox) {
            wchar_t reason[81];
            // errno must be read before other library calls can change it.
            _wcserror_s(reason, std::size(reason), errno);
            CString text;
            text.Format(L"ログファイルのオープンに失敗しました。\n%s\n%s", m_strLogName.c_str(), reason);
            ShowMessage(text, MB_ICONEXCLAMATION);
            PrintfW(L"%s\n", text.GetString());
        }
        m_strLogName.clear();
        return false;
    }
    // The byte order mark of UTF-16LE, the form in which LogW writes.
    if (m_nCharMode == 1)
        std::fwrite("\xFF\xFE", 1, 2, m_pLog);
    return true;
}

void CLhaArchive::CloseLog()
{
    if (m_pLog) {
        std::fclose(m_pLog);
        // A null pointer turns later LogA and LogW calls into no-ops.
        m_pLog = nullptr;
    }
    m_strLogName.clear();
}
