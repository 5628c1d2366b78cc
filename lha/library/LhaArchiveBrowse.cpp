// Opening and walking an archive: the browsing functions, the check and the count.
#include "LhaArchive.h"

#include "LhaDecodeInput.h"
#include "LhaDecoder.h"
#include "LhaMethods.h"
#include "LhaText.h"
#include "LhaTime.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

namespace {

// Fills one column for each bit and ends the text, so out needs room for five bytes. The last
// column shows r or w and has no dash: 0x21 gives "a--r" and 0x20 gives "a--w".
void AttributeText(DWORD attributes, char* out)
{
    out[0] = (attributes & 0x20) ? 'a' : '-';
    out[1] = (attributes & 0x04) ? 's' : '-';
    out[2] = (attributes & 0x02) ? 'h' : '-';
    out[3] = (attributes & 0x01) ? 'r' : 'w';
    out[4] = '\0';
}

// Gives the packed size in thousandths of the original, rounded to the nearest: 2 of 3 bytes is
// 666.67, plus 0.5, cut to 667. An original size of zero gives 0 instead of a division by zero,
// and a value too large for a WORD is held at 0xFFFF.
WORD Ratio(uint64_t packed, uint64_t original)
{
    if (original == 0)
        return 0;
    const double ratio = static_cast<double>(packed) * 1000.0 / static_cast<double>(original) + 0.5;
    return ratio >= 65535.0 ? 0xFFFF : static_cast<WORD>(ratio);
}

}  // namespace

int CLhaArchive::OpenArchive()
{
    CFileException error;
    if (!m_fileArc.Open(m_strArcName.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        const CString text = SystemMessage(static_cast<DWORD>(error.m_lOsError));
        if (!text.IsEmpty()) {
            PrintfW(L"%s\n", text.GetString());
            ShowMessage(text, MB_ICONEXCLAMATION);
        }
        CloseArchiveFile();
        return LhaCode::kArchiveOpen;
    }
    m_bArcOpen = true;
    const int result = Guarded([&] {
        m_nArcSize = m_fileArc.GetLength();
        m_header.SetArchive(&m_arcStream);
        const uint32_t found = m_header.FindFirstHeader();
        m_bEndOfArchive = m_header.m_bEndOfArchive;
        return static_cast<int>(found);
    });
    if (result != 0)
        CloseArchiveFile();
    return result;
}

void CLhaArchive::CloseArchiveFile()
{
    // Abort closes the handle without throwing, unlike Close, so this can run on error paths. The
    // test lets it run after a failed Open too.
    if (m_fileArc.m_hFile != CFile::hFileNull)
        m_fileArc.Abort();
    m_header.SetArchive(nullptr);
    m_bArcOpen = false;
}

// False with status 0 is the end of the archive, and false with any other status is an error;
// FindLoop and CheckCountCmd both rely on that difference. On true the entry's names have been
// copied to this object, and the name functions below read those copies, not the header.
bool CLhaArchive::ReadHeader(uint32_t& status)
{
    const uint64_t position = m_header.m_nNextHeaderPos;
    const bool found = m_header.ReadHeader(status);
    if (!found) {
        m_strEntryNameW.clear();
        m_strEntryNameA.clear();
        // A walk that stops inside a header or past the file's end met a cut archive,
        // not its end.
        if (status == 0 && m_bArcOpen) {
            if (position > m_nArcSize) {
                status = LhaResult::kHeaderDamaged;
            } else if (position < m_nArcSize && m_nArcSize - position < 21) {
                // Fewer than 21 bytes are left here. They count as a cut header unless the first
                // one is 0 or 0x1A or cannot be read: with a size of 1000 and a position of 990, a
                // first byte of 0x15 turns the end into kHeaderDamaged.
                uint8_t first = 0;
                m_arcStream.Seek(position);
                if (m_arcStream.Read(&first, 1) == 1 && first != 0 && first != 0x1A)
                    status = LhaResult::kHeaderDamaged;
            }
        }
        return false;
    }
    // The entry itself is still returned. One byte past the end is enough for the next call, when
    // it finds no header there, to see position > m_nArcSize and report damage instead of a normal
    // end.
    if (m_header.m_nNextHeaderPos > m_nArcSize && m_bArcOpen) {
        // The entry's data reaches past the end of the file.
        m_header.m_nNextHeaderPos = m_nArcSize + 1;
    }
    m_strEntryNameW = m_header.m_strEntryNameW;
    m_strEntryNameA = m_header.m_strEntryNameA;
    // A folder entry is known by the separator that ends its name.
    if (std::string_view(m_header.m_szMethod, 5) == "-lhd-" && !m_strEntryNameW.empty() &&
        m_strEntryNameW.back() != L'/') {
        // TestEntryData knows folders by this slash. Both names get it, so the wide and the ANSI
        // search match against the same form.
        m_strEntryNameW += L'/';
        m_strEntryNameA += '/';
    }
    if (m_header.m_nHeaderInfo != 0)
        m_writer.m_nHeaderInfo = m_header.m_nHeaderInfo;
    if (m_header.m_nUnknownCodePage != 0) {
        CString text;
        text.Format(L"コードページ(%d) の取得でエラー発生", static_cast<int>(m_header.m_nUnknownCodePage));
        ReportSystemError(ERROR_INVALID_PARAMETER, text, 0);
    }
    return true;
}

std::wstring CLhaArchive::GetEntryDisplayName() const
{
    return m_strEntryNameW.empty() ? AnsiToWide(m_strEntryNameA) : m_strEntryNameW;
}

std::wstring CLhaArchive::GetEntryPathBackslash() const
{
    std::wstring name = GetEntryDisplayName();
    for (wchar_t& c : name) {
        if (c == L'/' || c == 0xFFFF)
            c = L'\\';
    }
    return name;
}

int CLhaArchive::GetOsType() const
{
    switch (m_header.m_cOsIdRead) {
    case 'M': return 0;
    case 'U': return 2;
    case 'm': return 4;
    case '2': return 5;
    case '9': return 11;
    case 'K': return 12;
    case '3': return 13;
    case 'H': return 14;
    case 'C': return 15;
    case 'F': return 16;
    case 'R': return 17;
    case 'w': return 18;
    case 'W': return 19;
    default: return 10;
    }
}

uint32_t CLhaArchive::EntryDosDateTime()
{
    // A DOS date has a month and a day of at least 1, so a date half of zero means the value was
    // not filled in. It is then worked out from the Unix time and stored in the header for later
    // calls.
    if ((m_header.m_dwDosDateTime >> 16) == 0)
        m_header.m_dwDosDateTime = UnixTimeToDosDateTime(m_header.m_tEntryTime);
    return m_header.m_dwDosDateTime;
}

int CLhaArchive::FindFirstA(const char* spec, tagArchiveEntryInfo* info)
{
    m_strFindSpecA = spec && *spec ? spec : "*";
    m_strFindSpecW.clear();
    m_bFindWide = false;
    return FindFromFirst(info);
}

int CLhaArchive::FindFirstW(const wchar_t* spec, tagArchiveEntryInfoW* info)
{
    m_strFindSpecW = spec && *spec ? spec : L"*";
    m_strFindSpecA.clear();
    m_bFindWide = true;
    return FindFromFirst(info);
}

int CLhaArchive::FindFromFirst(void* info)
{
    // The totals cover the matches since the last find-first, and they are cleared even when the
    // search is then refused.
    m_nTotalOriginal = m_nTotalPacked = 0;
    if (!m_bArcOpen || m_header.m_bEndOfArchive)
        return -1;
    // A find-first starts again at the first header, also after a walk reached the end.
    m_header.m_nNextHeaderPos = m_header.m_nFirstHeaderPos;
    m_bEndOfArchive = false;
    return FindLoop(info);
}

// The struct behind info must fit the last find-first, ANSI or wide, because FindLoop casts it by
// m_bFindWide. Null is allowed and only adds the sizes to the totals.
int CLhaArchive::FindNext(void* info)
{
    if (!m_bArcOpen || m_bEndOfArchive)
        return -1;
    return FindLoop(info);
}

int CLhaArchive::FindLoop(void* info)
{
    return Guarded([&] {
        for (;;) {
            uint32_t status = 0;
            if (!ReadHeader(status)) {
                // Set after an error as well as at the end, so a later FindNext returns -1 and
                // does not read on from a damaged place.
                m_bEndOfArchive = true;
                return status != 0 ? static_cast<int>(status) : -1;
            }
            const bool match = m_bFindWide ? PathMatchSpecW(m_strEntryNameW.c_str(), m_strFindSpecW.c_str())
                                           : PathMatchSpecA(m_strEntryNameA.c_str(), m_strFindSpecA.c_str());
            if (match) {
                if (m_bFindWide) {
                    if (info)
                        FillEntryInfoW(static_cast<tagArchiveEntryInfoW*>(info));
                } else if (info) {
                    FillEntryInfoA(static_cast<tagArchiveEntryInfo*>(info));
                }
                // FillEntryInfoA adds to the totals itself, also when FillEntryInfoW calls it, so
                // the sizes are added here only when no struct was filled. Each match counts once.
                if (!info) {
                    m_nTotalOriginal += m_header.m_nOriginalSize;
                    m_nTotalPacked += m_header.m_nPackedSize;
                }
                return 0;
            }
        }
    });
}

void CLhaArchive::FillEntryInfoA(tagArchiveEntryInfo* info)
{
    std::memset(info, 0, sizeof *info);
    info->dwOriginalSize = static_cast<DWORD>(m_header.m_nOriginalSize);
    info->dwCompressedSize = static_cast<DWORD>(m_header.m_nPackedSize);
    info->dwCRC = m_header.m_wFileCrc;
    info->uOSType = static_cast<UINT>(GetOsType());
    info->wRatio = Ratio(m_header.m_nPackedSize, m_header.m_nOriginalSize);
    DWORD dosDateTime = m_header.m_dwDosDateTime;
    // Levels 0 and 1 use the DOS value as it stands. Other levels turn the 64-bit UTC time into
    // local time first, and fall back to the DOS value if either conversion fails.
    if (m_header.m_nLevel != 0 && m_header.m_nLevel != 1) {
        FILETIME utc{static_cast<DWORD>(m_header.m_ftWrite), static_cast<DWORD>(m_header.m_ftWrite >> 32)};
        FILETIME local;
        WORD date = 0, time = 0;
        if (FileTimeToLocalFileTime(&utc, &local) && FileTimeToDosDateTime(&local, &date, &time))
            dosDateTime = static_cast<DWORD>(date) << 16 | time;
    }
    info->wDate = static_cast<WORD>(dosDateTime >> 16);
    info->wTime = static_cast<WORD>(dosDateTime);
    const std::size_t length = std::min<std::size_t>(m_strEntryNameA.size(), 512);
    std::memcpy(info->szFileName, m_strEntryNameA.data(), length);
    AttributeText(m_header.m_dwAttributes, info->szAttribute);
    std::memcpy(info->szMode, m_header.m_szMethod, 5);
    m_nTotalOriginal += m_header.m_nOriginalSize;
    m_nTotalPacked += m_header.m_nPackedSize;
}

void CLhaArchive::FillEntryInfoW(tagArchiveEntryInfoW* info)
{
    tagArchiveEntryInfo narrow;
    // Going through the ANSI struct gives both forms the same conversions and updates the totals.
    // The name is copied from the wide string instead, so characters outside the ANSI code page
    // survive.
    FillEntryInfoA(&narrow);
    std::memset(info, 0, sizeof *info);
    info->dwOriginalSize = narrow.dwOriginalSize;
    info->dwCompressedSize = narrow.dwCompressedSize;
    info->dwCRC = narrow.dwCRC;
    info->uOSType = narrow.uOSType;
    info->wRatio = narrow.wRatio;
    info->wDate = narrow.wDate;
    info->wTime = narrow.wTime;
    const std::size_t length = std::min<std::size_t>(m_strEntryNameW.size(), 512);
    std::memcpy(info->szFileName, m_strEntryNameW.data(), length * sizeof(wchar_t));
    for (int i = 0; i < 8 && narrow.szAttribute[i]; ++i)
        info->szAttribute[i] = static_cast<unsigned char>(narrow.szAttribute[i]);
    const std::wstring method = AnsiToWide(std::string_view(narrow.szMode, strnlen(narrow.szMode, 8)));
    std::memcpy(info->szMode, method.data(), std::min<std::size_t>(method.size(), 7) * sizeof(wchar_t));
}

int CLhaArchive::CheckCountCmd(int mode, int* count)
{
    if (count)
        *count = 0;
    int result = OpenArchive();
    if (result != 0)
        return result;
    m_bTest = true;
    m_bAllFiles = true;
    // Mode 0 is a quick look that stops after three entries, so an archive of ten gives 3; other
    // modes walk on to the end. The bit of value 2 also decodes each entry, so mode 3 acts like
    // mode 2.
    const int limit = mode == 0 ? 3 : INT_MAX;
    const bool testData = (mode & 2) != 0;
    int counted = 0;
    result = Guarded([&] {
        while (counted < limit) {
            uint32_t status = 0;
            if (!ReadHeader(status))
                return static_cast<int>(status);
            if (testData) {
                if (const int r = TestEntryData())
                    return r;
            }
            // An entry counts only after its test has passed: when the third of five fails, count
            // receives 2 along with the error.
            ++counted;
        }
        return 0;
    });
    if (count)
        *count = counted;
    CloseArchiveFile();
    return result;
}

bool CLhaArchive::EntryDecodeParams(tagDecodeParams& params) const
{
    const tagLhaMethod* method = FindLhaMethod(std::string_view(m_header.m_szMethod, 5));
    if (!method)
        return false;
    params.nOriginalSize = m_header.m_nOriginalSize;
    params.nPackedSize = m_header.m_nPackedSize;
    params.nDictBits = method->nDictBits;
    params.nMethod = method->nCode;
    params.wCrc = m_header.m_wFileCrc;
    return true;
}

int CLhaArchive::DecodeCurrentEntry(LhaByteSink* output)
{
    tagDecodeParams params;
    // A method text that FindLhaMethod does not know gives -1, which TestEntryData passes on and
    // CheckCountCmd returns, ending the walk at that entry.
    if (!EntryDecodeParams(params))
        return -1;
    CLhaDecoder decoder;
    CLhaDecodeInput input(m_pDlg);
    return static_cast<int>(decoder.DecodeToFile(&input, m_arcStream, output, params));
}

int CLhaArchive::TestEntryData()
{
    // Folder entries carry no data.
    if (!m_strEntryNameW.empty() && m_strEntryNameW.back() == L'/')
        return 0;
    return DecodeCurrentEntry(nullptr);
}
