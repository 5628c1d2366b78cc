// Fuzz entry over the viewer's LHA reading: the input is listed (the text must stay
// inside the buffer it is sized for), its members are listed and each is found by its
// name and decoded into a block of its size.
#include "FuzzDriver.h"

#include "LhaListing.h"
#include "LhaMemoryStreams.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint64_t kListingFuzzMaxOutput = 1 << 20;  // keeps a run short

struct ListingFuzzClock : lhalisting::ListingClock {
    std::string FormatLocal(int64_t time) const override
    {
        // As wide as the local form, whatever the time.
        return time < 0 ? std::string() : std::string("2000-01-01 00:00:00");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    LhaMemorySource source(std::span<const uint8_t>(data, size));
    const CPortableCodePages codePages(932);
    std::vector<tagLhaListEntry> entries;
    if (lhalisting::CollectEntries(source, codePages, entries)) {
        const std::string text = lhalisting::FormatListing(entries, 0, ListingFuzzClock(), codePages);
        if (text.size() > lhalisting::ListingCapacity(entries))
            std::abort();
    }
    std::vector<std::wstring> names;
    std::vector<uint64_t> offsets;
    lhalisting::ListMembers(source, codePages, names, offsets);
    for (const std::wstring& name : names) {
        lhalisting::MemberLookup lookup;
        if (lhalisting::FindMember(source, codePages, name, lookup) != 0 || !lookup.bFound || !lookup.pMethod)
            continue;
        const uint64_t original = std::min(lookup.nOriginalSize, kListingFuzzMaxOutput);
        std::vector<uint8_t> block(static_cast<std::size_t>(lhalisting::DecodeBlockSize(original)));
        int failure = 0;
        lhalisting::DecodeMember(source, lookup.nDataPos, lookup.nPackedSize, original, *lookup.pMethod, block.data(),
                                 nullptr, &failure);
    }
    return 0;
}
