/*
 * Turns the description of one entry into header bytes and writes them to a sink. BuildHeader
 * appends the fixed fields of the level to a growable buffer, links extended headers into a chain
 * at levels 1 to 3, and copies the result out if it fits. WriteHeader calls it first, then patches
 * the size field, the checksum and the header CRC in that order, because each later value covers
 * the earlier ones. A length of 0 means the entry was refused, and then nothing reaches the sink.
 * The information byte in m_nHeaderInfo carries over from one header to the next.
 */
#include "LhaHeaderWriter.h"

#include "LhaCrc16.h"
#include "LhaNames.h"
#include "LhaTime.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Stores numbers low byte first whatever the machine's byte order. PutAt only overwrites, so its
// range must already have been put.
class Bytes {
public:
    void Put(uint64_t value, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i)
            m_data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Put(std::string_view text) { m_data.insert(m_data.end(), text.begin(), text.end()); }
    void PutAt(std::size_t offset, uint64_t value, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i)
            m_data[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    std::size_t Size() const { return m_data.size(); }
    std::vector<uint8_t>& Data() { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

void PutUtf16(std::string& out, wchar_t c)
{
    const auto unit = [&](uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    const auto value = static_cast<uint32_t>(c);
    if (value > 0xFFFF) {  // wide characters of 32 bits hold whole code points
        // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits give 0xD83D, the lower
        // ten 0xDE00.
        unit(0xD800 + ((value - 0x10000) >> 10));
        unit(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
        unit(value);
    }
}

// Multibyte separators, never a trail byte, turned into separator.
std::string WithSeparators(std::string_view path, char separator, uint32_t codePage, const LhaCodePages& codePages)
{
    std::string out(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<uint8_t>(out[i]);
        if (c == '\\' || c == '/')
            out[i] = separator;
        else if (codePages.IsLeadByte(codePage, c) && i + 1 < out.size())
            ++i;
    }
    return out;
}
}  // namespace

// Reads header[0] + 2 bytes in all, so the size byte must be set first. The checksum byte itself
// at offset 1 is not summed.
uint8_t HeaderChecksum(const uint8_t* header)
{
    unsigned sum = 0;
    for (unsigned i = 0; i < header[0]; ++i)
        sum += header[2 + i];
    return static_cast<uint8_t>(sum);
}

CLhaHeaderWriter::CLhaHeaderWriter(const LhaCodePages& codePages)
    : m_nTimeZoneBias(TimeZoneBiasMinutes()), m_codePages(codePages)
{
}

std::size_t CLhaHeaderWriter::BuildHeader(const tagNewEntry& entry, uint8_t* buffer, int* crcPos)
{
    if (crcPos)
        *crcPos = -1;
    const unsigned level = entry.nLevel;
    if (level > 3 || entry.strPath.size() > kMaxPath || entry.strPathW.size() > kMaxPath)
        return 0;
    const uint32_t acp = m_codePages.AnsiCodePage();
    const std::size_t filePos = FilePartA(entry.strPath, acp, m_codePages);
    const std::string_view fileName = std::string_view(entry.strPath).substr(filePos);
    const std::string_view dirPart = std::string_view(entry.strPath).substr(0, filePos);
    // A size of exactly 0xFFFFFFFF also gets the 64-bit record, while the 4-byte fields below keep
    // just the low 32 bits.
    const bool large = entry.bLargeSizes || entry.nPackedSize >= 0xFFFFFFFFu || entry.nOriginalSize >= 0xFFFFFFFFu;

    Bytes h;
    h.Put(0, 2);
    h.Put(std::string_view(entry.szMethod, 5));
    h.Put(entry.nPackedSize & 0xFFFFFFFFu, 4);
    h.Put(entry.nOriginalSize & 0xFFFFFFFFu, 4);
    if (level < 2)
        h.Put(UnixTimeToDosDateTime(FileTimeToUnixTime(entry.ftWrite)), 4);
    else
        h.Put(static_cast<uint64_t>(entry.tWrite) & 0xFFFFFFFFu, 4);
    // Above level 0 this byte is fixed; attributes other than 0x20 travel in extended header 0x40
    // instead.
    h.Put(level == 0 ? entry.nAttributes : 0x20, 1);
    h.Put(level, 1);

    bool nameInExt = false;
    if (level == 0) {
        // A level-0 header holds the whole path and 32-bit sizes, nothing more.
        const std::string name = WithSeparators(entry.strPath, '/', acp, m_codePages);
        // The size byte counts 22 bytes besides the name, so 233 is the longest name it can hold
        // (22 + 233 = 255).
        if (name.size() > 233 || entry.nPackedSize > 0xFFFFFFFFu || entry.nOriginalSize > 0xFFFFFFFFu)
            return 0;
        h.Put(name.size(), 1);
        h.Put(name);
        h.Put(entry.wCrc, 2);
        h.Data()[0] = static_cast<uint8_t>(h.Size() - 2);
        h.Data()[1] = HeaderChecksum(h.Data().data());
        std::memcpy(buffer, h.Data().data(), h.Size());
        return h.Size();
    }
    if (level == 1) {
        // The base header counts 25 bytes besides the name, so 230 is the limit of the size byte.
        // A longer name, or the empty one of a path ending in a separator, goes to extended header
        // 0x01.
        nameInExt = fileName.size() > 230 || fileName.empty();
        const std::string_view name = nameInExt ? std::string_view() : fileName;
        h.Put(name.size(), 1);
        h.Put(name);
        h.Put(entry.wCrc, 2);
        h.Put(m_cOsId, 1);
        // The two leading bytes are not counted but the 2-byte size field put below is, so the
        // present size is already right: with a 5-character name it is 30, for a base header of 32
        // bytes.
        h.Data()[0] = static_cast<uint8_t>(h.Size());
    } else {
        h.Put(entry.wCrc, 2);
        h.Put(m_cOsId, 1);
        if (level == 3) {
            h.PutAt(0, 4, 2);
            h.Put(0, 4);  // header length, completed below
        }
    }
    const unsigned width = level == 3 ? 4 : 2;
    std::size_t sizeField = h.Size();
    h.Put(0, width);
    bool anyExt = false;
    // Fills the open size field with the length of the new record, then opens another one holding
    // 0, which ends the chain unless a further record follows. The length counts type, data and
    // that next field: 2 attribute bytes at level 2 give 1 + 2 + 2 = 5.
    const auto addExt = [&](uint8_t type, const std::string& data) {
        h.PutAt(sizeField, 1 + data.size() + width, width);
        h.Put(type, 1);
        h.Put(data);
        sizeField = h.Size();
        h.Put(0, width);
        anyExt = true;
    };
    const auto le = [](uint64_t value, unsigned bytes) {
        std::string s;
        for (unsigned i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>(value >> (8 * i)));
        return s;
    };

    if (level >= 2 && acp != 0)
        addExt(0x46, le(acp, 4));
    if (level >= 2 || nameInExt)
        addExt(0x01, std::string(fileName));
    if (!dirPart.empty()) {
        std::string dir = WithSeparators(dirPart, '\xFF', acp, m_codePages);
        addExt(0x02, dir);
    }
    if (level >= 2 && !entry.strPathW.empty()) {
        const std::wstring_view path(entry.strPathW);
        const std::size_t filePosW = FilePartW(path);
        std::string name;
        for (wchar_t c : path.substr(filePosW))
            PutUtf16(name, c);
        addExt(0x44, name);
        if (filePosW > 0) {
            std::string dir;
            for (wchar_t c : path.substr(0, filePosW))
                PutUtf16(dir, (c == L'\\' || c == L'/') ? static_cast<wchar_t>(0xFFFF) : c);
            addExt(0x45, dir);
        }
    }
    if (entry.nAttributes != 0x20)
        addExt(0x40, le(entry.nAttributes, 2));
    if (level == 3) {
        // Unix modes: 0x416D is a directory with octal 555, 0x8124 a regular file with 444.
        // Without the read-only attribute 0x80 adds write permission for the owner.
        uint32_t mode = (entry.nAttributes & 0x10) ? 0x416D : 0x8124;
        if (!(entry.nAttributes & 0x01))
            mode += 0x80;
        addExt(0xFF, le(mode, 4) + std::string(8, '\0') +
                         le(static_cast<uint64_t>(FileTimeToUnixTime(entry.ftCreation)), 4) +
                         le(static_cast<uint64_t>(FileTimeToUnixTime(entry.ftAccess)), 4));
    }
    if (level >= 2)
        addExt(0x41, le(entry.ftCreation, 8) + le(entry.ftWrite, 8) + le(entry.ftAccess, 8));
    if (large)
        addExt(0x42, le(entry.nPackedSize, 8) + le(entry.nOriginalSize, 8));

    uint32_t info = m_nHeaderInfo;
    if (info == 0) {
        // Whole hours of the bias in five bits: -540 minutes gives -9 - 16 = -25, stored as 7.
        info = level == 1 ? 0x40u : static_cast<uint32_t>((m_nTimeZoneBias / 60) - 16) & 0x1F;
        m_nHeaderInfo = info;
    }
    if (anyExt || info != 0) {
        std::string data(2, '\0');
        if (info != 0)
            data.push_back(static_cast<char>(info));
        addExt(0x00, data);
        // sizeField now marks the end of the data just added, so stepping back by its size finds
        // the two zero bytes reserved for the CRC.
        if (crcPos)
            *crcPos = static_cast<int>(sizeField - data.size());
    }
    if (level == 2) {
        // A header whose first byte is 0 reads as the end of the archive, so a length such as 256
        // is padded to 257.
        if ((h.Size() & 0xFF) == 0)
            h.Put(0, 1);
        h.PutAt(0, h.Size(), 2);
    } else if (level == 3) {
        h.PutAt(24, h.Size(), 4);
    }
    // The two path forms together can outgrow the caller's buffer, so this must come before the
    // copy.
    if (h.Size() > kHeaderBufSize)
        return 0;
    std::memcpy(buffer, h.Data().data(), h.Size());
    return h.Size();
}

std::size_t CLhaHeaderWriter::WriteHeader(LhaByteSink& file, const tagNewEntry& entry)
{
    std::vector<uint8_t> buffer(kHeaderBufSize, 0);
    int crcPos = -1;
    const std::size_t length = BuildHeader(entry, buffer.data(), &crcPos);
    if (length == 0)
        return 0;
    uint8_t* h = buffer.data();
    uint64_t sizeField = entry.nPackedSize;
    // At level 1 the field counts the extended headers along with the packed data: a header of 60
    // bytes with a base of 32 and 1000 packed bytes gives 1028.
    if (entry.nLevel == 1)
        sizeField = length + entry.nPackedSize - (static_cast<uint64_t>(h[0]) + 2);
    for (int i = 0; i < 4; ++i)
        h[7 + i] = static_cast<uint8_t>(sizeField >> (8 * i));
    if (entry.nLevel < 2)
        h[1] = HeaderChecksum(h);
    if (crcPos >= 0) {
        // Computed while the CRC's own two bytes are still zero, over the whole length including
        // any padding byte.
        const uint16_t crc = UpdateCrc16(0, h, length);
        h[crcPos] = static_cast<uint8_t>(crc);
        h[crcPos + 1] = static_cast<uint8_t>(crc >> 8);
    }
    file.Write(h, length);
    return length;
}
