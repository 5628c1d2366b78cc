/*
 * Supplies a line reader with the bytes of a file: Open drops any earlier file and starts the
 * reader, which draws its data through ReadSource.
 */
#include "BufferedTextFile.h"

CBufferedTextFile::~CBufferedTextFile()
{
    Close();
}

BOOL CBufferedTextFile::Open(LPCWSTR path)
{
    Close();
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    // Set before Start, which reads the first bytes: ReadSource gives nothing while the flag is
    // off.
    m_bOpen = TRUE;
    Start(m_file.GetLength());
    return TRUE;
}

void CBufferedTextFile::Close()
{
    if (m_bOpen)
        m_file.Abort();
    m_bOpen = FALSE;
    Stop();
}

size_t CBufferedTextFile::ReadSource(uint8_t* into, size_t capacity)
{
    if (!m_bOpen)
        return 0;
    // A read error looks like the end of the file to the reader, so no exception leaves here.
    try {
        return m_file.Read(into, static_cast<UINT>(capacity));
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}
