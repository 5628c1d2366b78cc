// The viewer's LHA reading over the codec's header reader and decoder.
#include "LhaListing.h"

#include "LhaResult.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lhalisting {

CLhaArchiveWalk::CLhaArchiveWalk(LhaRandomSource& archive, const LhaCodePages& codePages)
    : m_archive(archive), m_reader(codePages)
{
    m_reader.SetArchive(&m_archive);
}

// Turns every failure to find a header into kNoHeader. Next may be called only after this has
// returned 0.
uint32_t CLhaArchiveWalk::Open()
{
    const uint32_t result = m_reader.FindFirstHeader();
    if (result != 0)
        return kNoHeader;
    // Places the reader on the first header, which is where the first ReadHeader of Next has to
    // begin.
    m_reader.m_nNextHeaderPos = m_reader.m_nFirstHeaderPos;
    return 0;
}

// False ends the walk, whether at the archive's end or at a header that is refused, and status
// carries the reason. Until then, Header() describes the member just read.
bool CLhaArchiveWalk::Next(uint32_t& status)
{
    if (!m_reader.ReadHeader(status))
        return false;
    // The viewer takes no level-2 or level-3 header without its CRC.
    if (m_reader.m_nLevel >= 2 && m_reader.m_nHeaderCrcPos < 0) {
        status = LhaResult::kHeaderNoCrc;
        return false;
    }
    return true;
}

// strnlen stops at five characters, so the method field needs no terminator. Callers must allow
// for a null result when the method is not found.
const tagLhaMethod* ViewerMethod(const char* method)
{
    return FindLhaMethod(std::string_view(method, strnlen(method, 5)), false);
}

// Appends to two parallel vectors: names[i] belongs to the header at offsets[i]. Members without a
// ViewerMethod are left out. False means that no first header was found; a walk that stops later
// still returns true with the members read so far.
bool ListMembers(LhaRandomSource& archive, const LhaCodePages& codePages, std::vector<std::wstring>& names,
                 std::vector<uint64_t>& offsets)
{
    CLhaArchiveWalk walk(archive, codePages);
    if (walk.Open() != 0)
        return false;
    uint32_t status = 0;
    while (walk.Next(status)) {
        const CLhaHeaderReader& h = walk.Header();
        if (ViewerMethod(h.m_szMethod)) {
            names.push_back(h.m_strEntryNameW);
            offsets.push_back(h.m_nHeaderPos);
        }
    }
    return true;
}

// Unlike ListMembers, this keeps members whose method the viewer cannot decode, so its indexes
// need not match those of ListMembers.
bool CollectEntries(LhaRandomSource& archive, const LhaCodePages& codePages, std::vector<tagLhaListEntry>& entries)
{
    CLhaArchiveWalk walk(archive, codePages);
    if (walk.Open() != 0)
        return false;
    uint32_t status = 0;
    while (walk.Next(status)) {
        const CLhaHeaderReader& h = walk.Header();
        tagLhaListEntry entry;
        // substr throws when its start lies beyond the string, so header lengths are clamped to
        // the path. A path of 10 bytes with a directory length of 5 splits into 5 and 5; a length
        // of 40 gives an empty name.
        const std::size_t dirLen = std::min<std::size_t>(h.m_nDirLen, h.m_strPath.size());
        entry.strDir = h.m_strPath.substr(0, dirLen);
        entry.strName = h.m_nLevel <= 0 ? h.m_strPath.substr(std::min(h.m_nFileNamePos, h.m_strPath.size()))
                                        : h.m_strPath.substr(dirLen);
        std::memcpy(entry.szMethod, h.m_szMethod, 5);
        // A nameless member is shown as a directory only when its method is -lhd-, in either
        // letter case.
        if (entry.strName.empty()) {
            std::string lower(entry.szMethod);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
            if (lower == "-lhd-")
                entry.strName = " <DIR>";
        }
        // The listing keeps the low 32 bits of each size.
        entry.nOriginalSize = static_cast<uint32_t>(h.m_nOriginalSize);
        entry.nPackedSize = static_cast<uint32_t>(h.m_nPackedSize);
        entry.tTime = h.m_tEntryTime;
        entry.dwAttributes = h.m_dwAttributes;
        entries.push_back(std::move(entry));
    }
    return true;
}

// Must agree with the formats in FormatListing: 75 is one row's fixed columns with its separators
// and line end, and 310 covers the heading, both rules and the total line. Two entries with
// directories of 5 and 0 bytes give 310 + 150 + 5 = 465.
uint64_t ListingCapacity(const std::vector<tagLhaListEntry>& entries)
{
    uint64_t size = 310;
    for (const tagLhaListEntry& e : entries)
        size += 75 + e.strDir.size();
    return size;
}

// Keeps the text within the ten-character size column. 99999999 becomes 99,999,999, exactly ten
// characters; larger sizes switch to megabytes.
std::string SizeText(uint32_t size)
{
    char text[32];
    if (size >= 100000000u) {
        char mb[32];
        std::snprintf(mb, sizeof mb, "%.3lf", size / 1048576.0);
        // The precision cuts the number to five characters without rounding: 100000000 bytes is
        // 95.367 and shows as 95.36MB.
        std::snprintf(text, sizeof text, "%-5.5sMB", mb);
        return text;
    }
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(size));
    std::string digits(text), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three. For 1234567 that is at i
        // = 1 and i = 4, giving 1,234,567; testing i keeps 123 from starting with one.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

int RatioPercent(uint32_t packed, uint32_t original)
{
    if (original == 0)
        return 0;
    // Adding 0.5 before the cut to int rounds to the nearest percent: 2 of 3 gives 67.17 and so
    // 67.
    const double ratio = static_cast<double>(packed) / original * 100.0 + 0.5;
    // The column holds four digits; a larger ratio (only a crafted header has one) would
    // widen the line past the buffer sized for it, or overflow int.
    return ratio >= 9999.0 ? 9999 : static_cast<int>(ratio);
}

// The fourth place is always r or w, so no attributes at all give ---w, and 0x21 gives a--r.
std::string AttributeText(uint32_t attributes)
{
    std::string text = "----";
    if (attributes & 0x20)
        text[0] = 'a';
    if (attributes & 0x04)
        text[1] = 's';
    if (attributes & 0x02)
        text[2] = 'h';
    text[3] = (attributes & 0x01) ? 'r' : 'w';
    return text;
}

// Names of more than 24 bytes keep at most 21, which leaves room for the three dots. The loop
// steps by whole characters, so a two-byte character is never split: 13 of them (26 bytes) keep 20
// bytes and come out as 23.
std::string ClipName(const std::string& name, const LhaCodePages& codePages)
{
    if (name.size() <= 24)
        return name;
    const uint32_t cp = codePages.AnsiCodePage();
    std::size_t keep = 0;
    while (keep < name.size()) {
        const std::size_t step =
            codePages.IsLeadByte(cp, static_cast<uint8_t>(name[keep])) && keep + 1 < name.size() ? 2 : 1;
        if (keep + step > 21)
            break;
        keep += step;
    }
    return name.substr(0, keep) + "...";
}

namespace {

// Appends a formatted piece, never past the listing's capacity.
class ListingText {
public:
    explicit ListingText(uint64_t capacity) : m_capacity(capacity) {}
    template <typename... Args>
    void Put(const char* format, Args... args)
    {
        char piece[512];
        int n = std::snprintf(piece, sizeof piece, format, args...);
        if (n < 0)
            return;
        // snprintf returns the length it wanted, which may exceed what piece holds.
        std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof piece - 1);
        // The inner min keeps the subtraction from wrapping below zero, so a full listing has room
        // 0.
        len = static_cast<std::size_t>(std::min<uint64_t>(len, m_capacity - std::min<uint64_t>(m_capacity, m_text.size())));
        m_text.append(piece, len);
    }
    // Takes text of any length, where Put would cut a piece at 511 bytes.
    void PutRaw(const std::string& text)
    {
        const uint64_t room = m_capacity - std::min<uint64_t>(m_capacity, m_text.size());
        m_text.append(text, 0, static_cast<std::size_t>(std::min<uint64_t>(text.size(), room)));
    }
    // Moves the text out, so it must be the last call.
    std::string Take() { return std::move(m_text); }

private:
    uint64_t m_capacity;
    std::string m_text;
};

constexpr char kListingHead[] = "  FileName                     Size Ratio    Date      Time   Attr Type  Path\r\n";
constexpr char kListingRule[] = "------------------------ ---------- ----- ---------- -------- ---- ----- -----\r\n";

std::string DateTimeColumn(const ListingClock& clock, int64_t time)
{
    std::string text = clock.FormatLocal(time);
    // 19 characters are the heading's date and time columns, 10 + 1 + 8. ListingCapacity counts on
    // this limit.
    if (text.size() > 19)
        text.resize(19);
    return text;
}

}  // namespace

std::string FormatListing(const std::vector<tagLhaListEntry>& entries, int64_t archiveTime,
                          const ListingClock& clock, const LhaCodePages& codePages)
{
    ListingText out(ListingCapacity(entries));
    out.Put("%s", kListingHead);
    out.Put("%s", kListingRule);
    uint32_t totalOriginal = 0, totalPacked = 0;
    for (const tagLhaListEntry& e : entries) {
        // The temporary strings behind the c_str() calls live until the end of this statement, so
        // they must stay inside the call.
        out.Put("%-24.24s %10.10s %4d%% %s %s %5.5s ", ClipName(e.strName, codePages).c_str(),
                SizeText(e.nOriginalSize).c_str(), RatioPercent(e.nPackedSize, e.nOriginalSize),
                DateTimeColumn(clock, e.tTime).c_str(), AttributeText(e.dwAttributes).c_str(), e.szMethod);
        out.PutRaw(e.strDir);
        out.Put("\r\n");
        totalOriginal += e.nOriginalSize;
        totalPacked += e.nPackedSize;
    }
    out.Put("%s", kListingRule);
    out.Put("%6d files             %10.10s %4d%% %s\r\n", static_cast<int>(entries.size()),
            SizeText(totalOriginal).c_str(), RatioPercent(totalPacked, totalOriginal),
            DateTimeColumn(clock, archiveTime).c_str());
    return out.Take();
}

// Folds only A to Z, so the result does not depend on the locale and other letters must match
// exactly.
bool SameMemberName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z')
            x = static_cast<wchar_t>(x + 32);
        if (y >= L'A' && y <= L'Z')
            y = static_cast<wchar_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Returns 0 even when no member matches, so the caller must look at bFound; nStatus then tells how
// the walk ended. Of several members with the same name, the first is taken. pMethod may be null
// in a found member.
uint32_t FindMember(LhaRandomSource& archive, const LhaCodePages& codePages, std::wstring_view name,
                    MemberLookup& lookup)
{
    lookup = MemberLookup();
    CLhaArchiveWalk walk(archive, codePages);
    if (walk.Open() != 0)
        return kNoHeader;
    uint32_t status = 0;
    while (walk.Next(status)) {
        const CLhaHeaderReader& h = walk.Header();
        if (!SameMemberName(h.m_strEntryNameW, name))
            continue;
        lookup.bFound = true;
        lookup.pMethod = ViewerMethod(h.m_szMethod);
        lookup.nOriginalSize = static_cast<uint32_t>(h.m_nOriginalSize);
        lookup.nPackedSize = h.m_nPackedSize;
        lookup.nDataPos = h.m_nDataPos;
        return 0;
    }
    lookup.nStatus = status;
    return 0;
}

// Rounds down to a multiple of 4 and adds 4, so the block is always 1 to 4 bytes larger than the
// data: 0 gives 4, 7 gives 8 and 8 gives 12.
uint64_t DecodeBlockSize(uint64_t originalSize)
{
    return (originalSize & ~uint64_t{3}) + 4;
}

namespace {

// The member's packed bytes, then zeros for as long as the decoder asks.
class ZeroPaddedMember : public LhaByteSource {
public:
    ZeroPaddedMember(LhaRandomSource& archive, uint64_t dataPos, uint64_t packedSize)
        : m_archive(archive), m_left(packedSize)
    {
        // The position belongs to the shared archive, so nothing else may seek or read it while
        // the member is being decoded.
        m_archive.Seek(dataPos);
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        auto* out = static_cast<uint8_t*>(buffer);
        std::size_t got = 0;
        while (m_left > 0 && got < count) {
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(count - got, m_left));
            std::size_t n = 0;
            try {
                n = m_archive.Read(out + got, want);
            } catch (const LhaError&) {
                n = 0;
            }
            if (n == 0) {
                // Makes the end final: after a failed or empty read, later calls give zeros
                // without touching the archive again.
                m_left = 0;
                break;
            }
            got += n;
            m_left -= n;
        }
        std::memset(out + got, 0, count - got);
        return count;
    }

private:
    LhaRandomSource& m_archive;
    uint64_t m_left;
};

// A packed size the bit reader never reaches, so that it never reports an overrun.
constexpr uint64_t kEndlessPacked = uint64_t{1} << 62;

}  // namespace

// dest must hold originalSize bytes. failure has a meaning only when false is returned, since it
// is preset to kDecodeNoMemory and a success leaves it so.
bool DecodeMember(LhaRandomSource& archive, uint64_t dataPos, uint64_t packedSize, uint64_t originalSize,
                  const tagLhaMethod& method, uint8_t* dest, LhaProgress* progress, int* failure)
{
    *failure = kDecodeNoMemory;
    ZeroPaddedMember member(archive, dataPos, packedSize);
    tagDecodeParams params;
    params.nOriginalSize = originalSize;
    // Method code 0 gets the original size as its packed size. Should the member hold fewer bytes,
    // say 60 of 100, ZeroPaddedMember supplies the other 40 as zeros.
    params.nPackedSize = method.nCode == 0 ? originalSize : kEndlessPacked;
    params.nDictBits = method.nDictBits;
    params.nMethod = method.nCode;
    CLhaDecoder decoder;
    uint64_t written = 0;
    const uint32_t result = decoder.DecodeToMemory(member, dest, originalSize, &written, params, progress, 8);
    switch (result) {
    case LhaResult::kOk:
    case LhaResult::kCrcMismatch:  // the data CRC is not the viewer's concern
        return true;
    case LhaResult::kCancelled:
        *failure = kDecodeCancelled;
        return false;
    case LhaResult::kNoMemory:
        *failure = kDecodeNoMemory;
        return false;
    // Every result not named above is reported as a bad table.
    default:
        *failure = kDecodeBadTable;
        return false;
    }
}

}  // namespace lhalisting
