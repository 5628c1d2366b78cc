// The viewer's LHA reading, free of the Windows API: the members an archive lists, the
// listing text with its columns, finding a member by its name and decoding it into a
// block. The archive comes in as a random source, the system's code pages and local time
// through small interfaces; the Windows reader (LhaReader.h) wraps files and windows.
#pragma once
#include "LhaCodePages.h"
#include "LhaDecoder.h"
#include "LhaHeaderReader.h"
#include "LhaMethods.h"
#include "LhaStreams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One member in the listing.
struct tagLhaListEntry {
    std::string strName;      // file-name part (" <DIR>" for a directory entry)
    std::string strDir;       // directory part
    char szMethod[6] = {};
    uint32_t nOriginalSize = 0;
    uint32_t nPackedSize = 0;
    int64_t tTime = 0;
    uint32_t dwAttributes = 0;
};

namespace lhalisting {

inline constexpr uint32_t kOpenFailed = 0x8018;
inline constexpr uint32_t kNoHeader = 0x801B;

// What the listing needs of the system beyond code pages.
class ListingClock {
public:
    virtual ~ListingClock() = default;
    // "YYYY-MM-DD hh:mm:ss" of the time value as local time; empty when it has none.
    virtual std::string FormatLocal(int64_t time) const = 0;
};

// Walks the headers of one archive: the scan for the first header (data may stand in
// front of it), then header after header with the reader's statuses.
class CLhaArchiveWalk {
public:
    CLhaArchiveWalk(LhaRandomSource& archive, const LhaCodePages& codePages);
    // 0, or kNoHeader when no header is found before the end of the data.
    uint32_t Open();
    // Reads the next header; false at the end or with a header status in status.
    bool Next(uint32_t& status);
    const CLhaHeaderReader& Header() const { return m_reader; }

private:
    LhaRandomSource& m_archive;
    CLhaHeaderReader m_reader;
};

// The row of the method table for a header's method id, compared exactly; null when
// the viewer cannot decode that method.
const tagLhaMethod* ViewerMethod(const char* method);

// Names ('/' separators) and header offsets of the decodable members, in archive order.
// False when no header was found.
bool ListMembers(LhaRandomSource& archive, const LhaCodePages& codePages, std::vector<std::wstring>& names,
                 std::vector<uint64_t>& offsets);

// Every member, directories and other methods included. False when no header was found.
bool CollectEntries(LhaRandomSource& archive, const LhaCodePages& codePages, std::vector<tagLhaListEntry>& entries);

// The bytes the listing's buffer is sized for: 75 a member, their directory parts and
// 310 for the head, rules and totals; in 64 bits, so that no count of members wraps it.
uint64_t ListingCapacity(const std::vector<tagLhaListEntry>& entries);

// The listing text: head line, rule, one line a member, rule, totals with the archive's
// own time. Never longer than ListingCapacity.
std::string FormatListing(const std::vector<tagLhaListEntry>& entries, int64_t archiveTime,
                          const ListingClock& clock, const LhaCodePages& codePages);

// Column helpers.
std::string SizeText(uint32_t size);
// packed / original in percent, rounded, kept to the column's four digits.
int RatioPercent(uint32_t packed, uint32_t original);
std::string AttributeText(uint32_t attributes);
// A name longer than 24 bytes: its whole characters up to 21 bytes and "...".
std::string ClipName(const std::string& name, const LhaCodePages& codePages);

// The member found by its name (A to Z compared without case).
struct MemberLookup {
    bool bFound = false;
    uint32_t nStatus = 0;             // the first header status met on the way
    const tagLhaMethod* pMethod = nullptr;
    uint64_t nOriginalSize = 0;
    uint64_t nPackedSize = 0;         // bytes to decode
    uint64_t nDataPos = 0;
};
// kNoHeader when the archive has no header; else 0 with the lookup filled.
uint32_t FindMember(LhaRandomSource& archive, const LhaCodePages& codePages, std::wstring_view name,
                    MemberLookup& lookup);
bool SameMemberName(std::wstring_view a, std::wstring_view b);

// The decoded member's block: the original size rounded down to 4, plus 4; in 64 bits.
uint64_t DecodeBlockSize(uint64_t originalSize);

// Decoder failure codes.
inline constexpr int kDecodeNoMemory = 0;
inline constexpr int kDecodeCancelled = 1;
inline constexpr int kDecodeBadTable = 3;

// Decodes a member from its data position into dest (at least the original size). A
// packed stream that ends early is decoded on with zero bits. True on success, else
// the failure code in *failure.
bool DecodeMember(LhaRandomSource& archive, uint64_t dataPos, uint64_t packedSize, uint64_t originalSize,
                  const tagLhaMethod& method, uint8_t* dest, LhaProgress* progress, int* failure);

}  // namespace lhalisting
