/*
 * Lays out an archive in memory: each entry's fields are copied into the writer's own record, its
 * data is stored through the codec, and a closing byte follows the last one. The byte search lets
 * a test find a place to damage.
 */
#include "ArchiveBuilder.h"

#include "LhaCodePages.h"
#include "LhaEntryWriter.h"
#include "LhaMemoryStreams.h"
#include "LhaTime.h"

#include <algorithm>
#include <cstring>

namespace lhadll {

std::vector<uint8_t> BuildArchive(const std::vector<BuiltEntry>& entries)
{
    const CPortableCodePages codePages(932);
    CLhaHeaderWriter writer(codePages);
    LhaMemoryFile archive;
    for (const BuiltEntry& e : entries) {
        tagNewEntry entry;
        entry.nLevel = static_cast<uint8_t>(e.level);
        entry.strPath = e.name;
        entry.strPathW = e.wideName;
        entry.nOriginalSize = e.data.size();
        entry.nAttributes = e.attributes;
        entry.tWrite = e.time;
        entry.ftCreation = entry.ftWrite = entry.ftAccess = UnixTimeToFileTime(e.time);
        // A name ending in a separator is a folder; the six bytes include the terminating zero.
        if (!e.name.empty() && (e.name.back() == '/' || e.name.back() == '\\'))
            std::memcpy(entry.szMethod, "-lhd-", 6);
        LhaMemorySource input(e.data);
        StoreEntry(writer, input, archive, entry, e.method);
    }
    // A zero where the next header would begin marks the archive's end.
    const uint8_t end = 0;
    archive.Write(&end, 1);
    return archive.Bytes();
}

std::size_t FindBytes(const std::vector<uint8_t>& data, const std::vector<uint8_t>& bytes)
{
    const auto found = std::search(data.begin(), data.end(), bytes.begin(), bytes.end());
    return found == data.end() ? std::string::npos : static_cast<std::size_t>(found - data.begin());
}

}  // namespace lhadll
