/*
 * Parses the archive headers of levels 0 to 3, one entry at a time, into the reader's fields.
 * ReadHeader takes the 21 bytes common to the levels, hands over to the reader for that level,
 * which walks the extended headers, and lets Finish check the result, build the names and set the
 * next header's position. The methods share one buffer holding the header from its first byte, so
 * offsets in it are header offsets, and m_nHeaderBytes tells how much of it has been read.
 * FindFirstHeader tries ReadHeader at likely places until one header passes.
 */
#include "LhaHeaderReader.h"

#include "LhaCrc16.h"
#include "LhaNames.h"
#include "LhaResult.h"
#include "LhaTime.h"

#include <algorithm>
#include <cstring>

namespace {
uint64_t GetLE(const uint8_t* p, unsigned width)
{
    uint64_t value = 0;
    // Goes from the highest byte down: the bytes 34 12 give 0x12, then 0x1234. A width above 8
    // would shift bytes out.
    for (unsigned i = width; i > 0; --i)
        value = value << 8 | p[i - 1];
    return value;
}
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(GetLE(p, 2));
}
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(GetLE(p, 4));
}

// Names end at a zero, so that every later use of them sees the same text.
std::string_view UpToZero(std::string_view text)
{
    // Without a zero, find gives npos and the minimum keeps the full length. The result is a view
    // into the argument, so callers copy it while that string lives.
    return text.substr(0, std::min(text.find('\0'), text.size()));
}
std::wstring UpToZero(std::wstring text)
{
    const std::size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
        text.resize(zero);
    return text;
}

std::wstring ReadUtf16(const uint8_t* p, std::size_t units)
{
    // The unit count comes from a halved byte length, so an odd last byte is dropped.
    std::wstring out(units, L'\0');
    for (std::size_t i = 0; i < units; ++i)
        out[i] = static_cast<wchar_t>(Get16(p + 2 * i));
    return UpToZero(std::move(out));
}

uint8_t Sum(const uint8_t* p, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += p[i];
    return static_cast<uint8_t>(sum);
}
}  // namespace

CLhaHeaderReader::CLhaHeaderReader(const LhaCodePages& codePages)
    : m_headerBuf(kHeaderBufSize, 0), m_codePages(codePages)
{
}

void CLhaHeaderReader::ReleaseEntryName()
{
    m_strPath.clear();
    m_nFileNamePos = 0;
    m_strDirW.clear();
    m_strNameW.clear();
    m_strEntryNameW.clear();
    m_strEntryNameA.clear();
}

void CLhaHeaderReader::ClearEntry()
{
    ReleaseEntryName();
    // Minus one means no header CRC was seen; 0 or more is its offset in the buffer. The method,
    // sizes, level and times are not reset here, so after a failed read they may still hold an
    // earlier entry's values.
    m_nHeaderCrcPos = -1;
    m_nHeaderInfo = 0;
    m_wHeaderCrc = 0;
    m_wFileCrc = 0;
    m_nCodePage = 0;
    m_nUnknownCodePage = 0;
    m_dwDosDateTime = 0;
    m_nDirLen = 0;
    m_nNameLen = 0;
    m_bWinTimes = false;
    m_cOsIdRead = 0;
    m_nHeaderBytes = 0;
    m_nHeaderLen = 0;
    m_baseName.clear();
    m_extName.clear();
    m_extDir.clear();
    m_bExtName = false;
    m_bSizes64 = false;
    m_nPacked64 = 0;
    std::fill(m_headerBuf.begin(), m_headerBuf.end(), uint8_t{0});
}

std::size_t CLhaHeaderReader::ReadFully(uint8_t* buffer, std::size_t count)
{
    std::size_t got = 0;
    // Repeats short reads; a result below count means the source gave no more.
    while (got < count) {
        const std::size_t n = m_archive->Read(buffer + got, count - got);
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool CLhaHeaderReader::ReadHeader(uint32_t& status)
{
    // False with status 0 means no header here, as at the archive's end; false with a code means a
    // header that was refused.
    status = 0;
    ClearEntry();
    if (!m_archive)
        return false;
    uint8_t* h = m_headerBuf.data();
    m_nHeaderPos = m_nNextHeaderPos;
    m_archive->Seek(m_nHeaderPos);
    // A first byte of 0 ends the archive. At level 2 this is the low byte of the length, so a
    // length of 256 would end it too.
    if (ReadFully(h, 21) < 21 || h[0] == 0)
        return false;
    m_nHeaderBytes = 21;

    const unsigned level = h[20];
    if (level > 3) {
        // A first byte of 0x1A leaves status 0, so what follows counts as an end and not as a bad
        // header; the checksum test below does the same.
        if (h[0] != 0x1A)
            status = LhaResult::kHeaderLevel;
        return false;
    }
    std::memcpy(m_szMethod, h + 2, 5);
    m_szMethod[5] = 0;
    // The raw field is kept as well, since level 1 counts its extended headers in it and they must
    // be taken off later.
    m_nPackedSize = m_nSizeField = Get32(h + 7);
    m_nOriginalSize = Get32(h + 11);
    m_dwAttributes = h[19];
    m_nLevel = static_cast<int32_t>(level);
    const bool ok = level <= 1 ? ReadLevel01(status) : ReadLevel23(status);
    if (!ok)
        return false;
    return Finish(status);
}

bool CLhaHeaderReader::ReadLevel01(uint32_t& status)
{
    uint8_t* h = m_headerBuf.data();
    // The length byte leaves out itself and the checksum byte. The name length at offset 21 must
    // exist, hence the minimum of 22.
    const std::size_t baseLen = static_cast<std::size_t>(h[0]) + 2;
    if (baseLen < 22)
        return false;
    if (ReadFully(h + 21, baseLen - 21) < baseLen - 21) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    m_nHeaderBytes = static_cast<uint32_t>(baseLen);
    // The true sum; headers of 128 bytes or more from writers that put 0 there pass too.
    const uint8_t sum = Sum(h + 2, baseLen - 2);
    if (sum != h[1] && !(h[0] >= 128 && h[1] == 0)) {
        if (h[0] != 0x1A)
            status = LhaResult::kHeaderChecksum;
        return false;
    }
    const std::size_t n = h[21];
    if (22 + n > baseLen) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    m_baseName.assign(reinterpret_cast<const char*>(h + 22), n);
    // The file CRC needs two bytes behind the name: with a name of 8 bytes, a header of 32 has it
    // and one of 30 does not. Without it the level becomes -1, which skips the extended headers
    // and is treated like level 0 from there on.
    if (baseLen - n >= 24)
        m_wFileCrc = Get16(h + 22 + n);
    else
        m_nLevel = -1;
    if (baseLen - n >= 25)
        m_cOsIdRead = h[24 + n];
    m_dwDosDateTime = Get32(h + 15);
    m_tEntryTime = DosDateTimeToUnixTime(m_dwDosDateTime);
    m_ftCreation = m_ftWrite = m_ftAccess = UnixTimeToFileTime(m_tEntryTime);
    m_nHeaderLen = static_cast<uint32_t>(baseLen);
    if (m_nLevel != 1)
        return true;

    // Level 1: the extended headers follow the base header, each read behind the last.
    if (baseLen - n < 27) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    std::size_t offset = baseLen;
    // The last two bytes of the base header give the first extended header's size, 0 for none.
    uint64_t size = Get16(h + baseLen - 2);
    while (size != 0) {
        // The least size is one type byte and two for the next size. The room in the buffer is
        // tested before the read, which would otherwise run past its end.
        if (size < 3 || size > kHeaderBufSize - offset ||
            ReadFully(h + offset, static_cast<std::size_t>(size)) < size) {
            status = LhaResult::kHeaderDamaged;
            return false;
        }
        ParseExtHeader(offset, static_cast<std::size_t>(size) - 3);
        offset += static_cast<std::size_t>(size);
        // The next size closes the header just read: one of 10 bytes at offset 35 has its type at
        // 35, data at 36 to 42 and the next size at 43, read once offset is 45.
        size = Get16(h + offset - 2);
    }
    m_nHeaderBytes = m_nHeaderLen = static_cast<uint32_t>(offset);
    const uint64_t extTotal = offset - baseLen;
    if (!m_bSizes64) {
        // A size field of 1000 with 45 bytes of extended headers leaves 955 bytes of data. With
        // 64-bit sizes this is skipped, since Finish takes the packed size from them.
        if (extTotal > m_nSizeField) {
            status = LhaResult::kHeaderDamaged;
            return false;
        }
        m_nPackedSize = m_nSizeField - extTotal;
    }
    return true;
}

bool CLhaHeaderReader::ReadLevel23(uint32_t& status)
{
    uint8_t* h = m_headerBuf.data();
    std::size_t length;
    std::size_t base;
    unsigned width;
    if (m_nLevel == 2) {
        // Level 2 has its total length in the first two bytes and 2-byte sizes; level 3 has it at
        // offset 24, beyond the 21 bytes read so far, and 4-byte sizes.
        length = Get16(h);
        base = 26;
        width = 2;
    } else {
        if (ReadFully(h + 21, 11) < 11) {
            status = LhaResult::kHeaderDamaged;
            return false;
        }
        m_nHeaderBytes = 32;
        length = Get32(h + 24) & 0xFFFF;
        base = 32;
        width = 4;
    }
    if (length < base || length > kHeaderBufSize) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    // The length is at least base, which exceeds the bytes already read at level 2 and equals them
    // at level 3, so the subtraction cannot wrap.
    const std::size_t have = m_nHeaderBytes;
    if (ReadFully(h + have, length - have) < length - have) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    m_nHeaderBytes = static_cast<uint32_t>(length);
    // Here the field is already Unix time, where levels 0 and 1 hold a DOS date.
    m_tEntryTime = Get32(h + 15);
    m_ftCreation = m_ftWrite = m_ftAccess = UnixTimeToFileTime(m_tEntryTime);
    m_cOsIdRead = h[23];
    m_wFileCrc = Get16(h + 21);
    // A level-2 length may be 2 bytes short of the true header, as the OS-9/68k tool
    // writes it: the walk of the extended headers may reach that far and tells the end.
    const std::size_t reach = m_nLevel == 2 ? std::min(length + 2, kHeaderBufSize) : length;
    // The first size sits in the last width bytes of the base part: offset 24 at level 2, 28 at
    // level 3.
    const std::size_t end = ParseChain(base, GetLE(h + base - width, width), width, reach);
    // An end one byte past the length is refused; just the two-byte excess is accepted.
    if (end == 0 || (end > length && end != length + 2)) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    // Without a header CRC nothing vouches for the header but its own lengths: the walk
    // must end at the header's end (a padding byte aside).
    if (m_nLevel == 2 && m_nHeaderCrcPos < 0 && end < length && length - end > 1) {
        status = LhaResult::kHeaderNoCrc;
        return false;
    }
    // The data start behind the farther of the two: padding after the walk belongs to the header,
    // and so do the two bytes a short length left out. The header CRC covers the same span.
    m_nHeaderLen = static_cast<uint32_t>(std::max(end, length));
    return true;
}

// Extended headers from offset, the first of the given size, none reaching past limit.
// Bytes beyond those read so far are read as the walk comes to them. The end of the
// last one, or 0 when a size does not fit.
std::size_t CLhaHeaderReader::ParseChain(std::size_t offset, uint64_t size, unsigned width, std::size_t limit)
{
    while (size != 0) {
        // Callers keep offset within limit, so the difference cannot wrap, and a huge size fails
        // here before it is added to offset.
        if (size < 1 + width || size > limit - offset)
            return 0;
        const std::size_t next = offset + static_cast<std::size_t>(size);
        if (next > m_nHeaderBytes) {
            const std::size_t more = next - m_nHeaderBytes;
            if (ReadFully(m_headerBuf.data() + m_nHeaderBytes, more) < more)
                return 0;
            m_nHeaderBytes = static_cast<uint32_t>(next);
        }
        ParseExtHeader(offset, static_cast<std::size_t>(size) - 1 - width);
        offset = next;
        size = GetLE(m_headerBuf.data() + offset - width, width);
    }
    return offset;
}

void CLhaHeaderReader::ParseExtHeader(std::size_t offset, std::size_t dataLength)
{
    // The data start behind the type byte. Fields too short for their type are ignored, unknown
    // types are skipped, and a repeated type replaces the earlier one.
    const uint8_t* p = m_headerBuf.data() + offset + 1;
    const auto text = [&] { return std::string(reinterpret_cast<const char*>(p), dataLength); };
    switch (m_headerBuf[offset]) {
    case 0x00:
        if (dataLength >= 2) {
            m_wHeaderCrc = Get16(p);
            m_nHeaderCrcPos = static_cast<int32_t>(offset + 1);
            if (dataLength > 2)
                m_nHeaderInfo = p[2];
        }
        break;
    case 0x01:
        m_extName = text();
        m_bExtName = true;
        break;
    case 0x02:
        m_extDir = text();
        break;
    case 0x40:
        // Depends on the OS id, which both level readers store before they walk the extended
        // headers.
        if (m_cOsIdRead == 'M' && dataLength >= 2)
            m_dwAttributes = Get16(p);
        break;
    case 0x41:
        if (dataLength >= 24) {
            m_ftCreation = GetLE(p, 8);
            m_ftWrite = GetLE(p + 8, 8);
            m_ftAccess = GetLE(p + 16, 8);
            m_bWinTimes = true;
        }
        break;
    case 0x42:
        if (dataLength >= 16) {
            m_nPacked64 = GetLE(p, 8);
            // The original size applies at once; the packed size waits for Finish.
            m_nOriginalSize = GetLE(p + 8, 8);
            m_bSizes64 = true;
        }
        break;
    case 0x44:
        m_strNameW = ReadUtf16(p, dataLength / 2);
        break;
    case 0x45:
        m_strDirW = ReadUtf16(p, dataLength / 2);
        break;
    case 0x46:
        if (dataLength >= 4) {
            const uint32_t codePage = Get32(p);
            // An unknown page leaves m_nCodePage as it was, normally 0, so the names fall back to
            // the default page.
            if (m_codePages.IsKnownCodePage(codePage))
                m_nCodePage = codePage;
            else
                m_nUnknownCodePage = codePage;
        }
        break;
    case 0x54:
        // Replaces the time converted from the DOS date; at the higher levels the base header
        // already has Unix time.
        if (m_nLevel == 1 && dataLength >= 4)
            m_tEntryTime = Get32(p);
        break;
    default:
        break;
    }
}

bool CLhaHeaderReader::Finish(uint32_t& status)
{
    if (m_bSizes64)
        m_nPackedSize = m_nPacked64;
    const uint64_t dataPos = m_nHeaderPos + m_nHeaderLen;
    // Keeps the next header's position from wrapping past 64 bits.
    if (m_nPackedSize > UINT64_MAX - dataPos) {
        status = LhaResult::kHeaderDamaged;
        return false;
    }
    // A level-2 header without CRC passes when its entry's data fit the archive; a
    // level-3 header always carries one.
    if (m_nLevel >= 2 && m_nHeaderCrcPos < 0 &&
        (m_nLevel == 3 || m_nPackedSize > m_archive->Size() - std::min(m_archive->Size(), dataPos))) {
        status = LhaResult::kHeaderNoCrc;
        return false;
    }
    if (m_nHeaderCrcPos >= 0) {
        uint8_t* field = m_headerBuf.data() + m_nHeaderCrcPos;
        const uint8_t saved[2] = {field[0], field[1]};
        // The stored CRC was made with its own two bytes as zero, so they are cleared for the sum
        // and then put back.
        field[0] = field[1] = 0;
        const uint16_t crc = UpdateCrc16(0, m_headerBuf.data(), m_nHeaderLen);
        field[0] = saved[0];
        field[1] = saved[1];
        if (crc != m_wHeaderCrc) {
            status = LhaResult::kHeaderCrc;
            return false;
        }
    }
    AssembleNames();
    m_nDataPos = dataPos;
    // Set after the checks have passed, so a refused header leaves the position and another
    // ReadHeader tries the same place again.
    m_nNextHeaderPos = dataPos + m_nPackedSize;
    m_archive->Seek(dataPos);
    return true;
}

void CLhaHeaderReader::AssembleNames()
{
    const uint32_t codePage = m_nCodePage ? m_nCodePage : m_codePages.AnsiCodePage();
    if (m_nLevel <= 0) {
        // Levels 0 and -1 keep the whole path in the base header, so there is no separate
        // directory to join.
        m_strPath = UpToZero(m_baseName);
        m_nFileNamePos = ReplaceSeparatorsA(m_strPath, '/', codePage, m_codePages);
        m_nNameLen = static_cast<uint32_t>(m_strPath.size());
        m_strEntryNameA = m_strPath;
        m_strEntryNameW = MultiByteToCString(0, m_strPath, m_codePages);
        return;
    }
    std::string dir(UpToZero(m_extDir));
    ReplaceSeparatorsA(dir, '/', codePage, m_codePages);
    // Without the closing separator, "docs" and "a.txt" would join as "docsa.txt".
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    // At level 1 an extended name wins over the base name even when it is empty; level 2 and up
    // have no base name.
    std::string name(UpToZero(m_bExtName || m_nLevel >= 2 ? m_extName : m_baseName));
    const std::size_t namePart = ReplaceSeparatorsA(name, '/', codePage, m_codePages);
    m_nDirLen = static_cast<uint32_t>(dir.size());
    m_nNameLen = static_cast<uint32_t>(name.size());
    m_strPath = dir + name;
    // namePart counts within name, so the directory's length is added: "docs/" and a namePart of 0
    // give 5.
    m_nFileNamePos = dir.size() + namePart;
    m_strEntryNameA = m_strPath;

    if (m_strDirW.empty() && m_strNameW.empty()) {
        m_strEntryNameW = MultiByteToCString(m_nCodePage, m_strPath, m_codePages);
        return;
    }
    // A part given only as bytes is taken from the bytes, so that no part is lost.
    std::wstring dirW = m_strDirW.empty() && !dir.empty() ? MultiByteToCString(m_nCodePage, dir, m_codePages)
                                                          : m_strDirW;
    ReplaceSeparatorsW(dirW, L'/');
    if (!dirW.empty() && dirW.back() != L'/')
        dirW += L'/';
    std::wstring nameW = m_strNameW.empty() && !name.empty() ? MultiByteToCString(m_nCodePage, name, m_codePages)
                                                              : m_strNameW;
    ReplaceSeparatorsW(nameW, L'/');
    m_strEntryNameW = dirW + nameW;
}

uint32_t CLhaHeaderReader::FindFirstHeader()
{
    m_bWinTimes = false;
    m_nFirstHeaderPos = 0;
    if (!m_archive)
        return LhaResult::kNoHeader;
    // At least 5 bytes, the span of a method id, so that a tiny archive still gets a block the
    // scan can use.
    const std::size_t kBlock = static_cast<std::size_t>(std::min<uint64_t>(65536, std::max<uint64_t>(m_archive->Size(), 5)));
    std::vector<uint8_t> block(kBlock);
    uint64_t base = 0;
    for (;;) {
        m_archive->Seek(base);
        const std::size_t got = ReadFully(block.data(), kBlock);
        if (got < 5)
            break;
        // Candidates are '-' at p and p + 4, the method id of a header starting at p - 2.
        for (std::size_t i = 0; i + 4 < got; ++i) {
            // The id stands two bytes into a header, so a match at archive position 0 or 1 cannot
            // belong to one.
            if (block[i] != '-' || block[i + 4] != '-' || base + i < 2)
                continue;
            m_nNextHeaderPos = base + i - 2;
            uint32_t status = 0;
            // Moves the archive's position, but the scan goes on in its own block and seeks again
            // before the next one. A refused candidate's status is dropped.
            if (ReadHeader(status)) {
                m_bEndOfArchive = false;
                ReleaseEntryName();
                // ReadHeader has moved on to the second entry; this goes back so that the next
                // call reads the first one again, names included.
                m_nNextHeaderPos = m_nFirstHeaderPos = base + i - 2;
                m_archive->Seek(0);
                return 0;
            }
        }
        if (got < kBlock)
            break;
        // Overlaps by 4 bytes so that an id across the border is found: with 65536 bytes the last
        // start tested is 65531 and the next block begins at 65532. As a full block has 5 bytes or
        // more, base still advances.
        base += got - 4;
    }
    m_bEndOfArchive = true;
    return LhaResult::kNoHeader;
}
