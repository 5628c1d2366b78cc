/*
 * Feeds a text decoder from a Win32 file handle and does its code page 932 conversions through the
 * system. The class is both the open file and the decoder's byte source: a successful open starts
 * m_core, whose reads, seeks and length queries then come back to this handle. A failed read looks
 * like the end of the data.
 */
#include "TextFileReader.h"

#include "BufferCodePage.h"

bool SystemCodePage::IsLeadByte(uint8_t byte) const
{
    return viewertext::IsBufferLead(viewertext::kShiftJisPage, byte);
}

int SystemCodePage::ToAnsi(const uint16_t* units, int count, char* out, int capacity, bool) const
{
    // To the API a count of -1 means a zero-terminated string and a capacity of 0 a request for
    // the size, so neither may reach it.
    if (count <= 0 || capacity <= 0)
        return 0;
    return ::WideCharToMultiByte(viewertext::kShiftJisPage, 0, reinterpret_cast<LPCWCH>(units), count, out, capacity,
                                 nullptr, nullptr);
}

bool SystemCodePage::LooksLikeUtf16(const uint8_t* bytes, int size) const
{
    INT tests = IS_TEXT_UNICODE_STATISTICS;
    return size > 0 && ::IsTextUnicode(bytes, size, &tests) != FALSE;
}

CTextFileReader::CTextFileReader() : m_core(m_codePage, *this) {}

CTextFileReader::~CTextFileReader()
{
    if (m_hFile != hFileNull)
        Abort();
}

BOOL CTextFileReader::Open(LPCWSTR path, int locked)
{
    CFileException error;
    if (!CFile::Open(path, modeRead | shareDenyNone | typeBinary, &error)) {
        wchar_t text[512] = {};
        if (::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(error.m_lOsError), 0, text, 512, nullptr))
            ::MessageBoxW(nullptr, text, AfxGetAppName(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_core.Start(locked);
    return TRUE;
}

void CTextFileReader::GetEvidence(DWORD& euc, DWORD& jis, DWORD& shiftJisDouble) const
{
    // DWORD and uint32_t are distinct types here, so the caller's references cannot be passed on
    // directly.
    uint32_t e = 0, j = 0, s = 0;
    m_core.GetEvidence(e, j, s);
    euc = e;
    jis = j;
    shiftJisDouble = s;
}

void CTextFileReader::Close()
{
    // Abort closes the handle without throwing and sets it to hFileNull, so a second call does
    // nothing.
    if (m_hFile != hFileNull)
        Abort();
}

int CTextFileReader::Read(void* buffer, int size)
{
    DWORD read = 0;
    if (size <= 0 || !::ReadFile(m_hFile, buffer, static_cast<DWORD>(size), &read, nullptr))
        return 0;
    return static_cast<int>(read);
}

void CTextFileReader::SeekTo(uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    ::SetFilePointerEx(m_hFile, to, nullptr, FILE_BEGIN);
}

uint64_t CTextFileReader::Length()
{
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(m_hFile, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}
