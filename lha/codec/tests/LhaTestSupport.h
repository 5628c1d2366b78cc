/*
 * Feeds the codec tests with repeatable inputs and runs the codec over them in memory. Encode and
 * Decode handle the packed data of one member with no header around it, while BuildArchive and
 * ReadArchive go through the header writer and reader as well. The helpers hand back structs that
 * pair a result code with the bytes produced, so a test can check both; BuildArchive throws
 * instead, because its output is only a starting point for other checks.
 */
#pragma once
// Shared helpers of the codec tests: a corpus of inputs, whole-member encode and decode.
#include "LhaCodePages.h"
#include "LhaCrc16.h"
#include "LhaDecoder.h"
#include "LhaEncoder.h"
#include "LhaEntryWriter.h"
#include "LhaHeaderReader.h"
#include "LhaHeaderWriter.h"
#include "LhaMemoryStreams.h"
#include "LhaMethods.h"
#include "LhaResult.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lhatest {

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

inline std::vector<uint8_t> RandomBytes(std::size_t size, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing input can be made
    // again on any platform.
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

// English-like text with plenty of repeats.
inline std::vector<uint8_t> TextBytes(std::size_t size, uint32_t seed = 7)
{
    static const char* const kWords[] = {"the ", "archive ", "member ", "header ", "of ", "and ",
                                         "Huffman ", "window ", "block\r\n", "0123 ", "data, "};
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size)
        text += kWords[rng() % std::size(kWords)];
    // The loop stops at or past size, so the last word may be cut in the middle to give the exact
    // length.
    text.resize(size);
    return Bytes(text);
}

// A source over bytes that counts its reads and fails with code once a read reaches failAt.
class ScriptedSource : public LhaByteSource {
public:
    // With the default failAt no realistic read reaches the limit, so the source just counts and
    // delivers.
    explicit ScriptedSource(std::vector<uint8_t> bytes, uint64_t failAt = UINT64_MAX, uint32_t code = 0x801A)
        : m_bytes(std::move(bytes)), m_failAt(failAt), m_code(code)
    {
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        ++reads;
        // The count asked for decides, not the bytes left: with failAt 10 and position 8 a read of
        // 2 passes and a read of 3 throws. A failed read is counted in reads but leaves the
        // position where it was.
        if (m_position + count > m_failAt)
            throw LhaError(m_code);
        // Reads come back short near the end and give 0 once the bytes are used up.
        const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }
    int reads = 0;

private:
    std::vector<uint8_t> m_bytes;
    std::size_t m_position = 0;
    uint64_t m_failAt;
    uint32_t m_code;
};

struct CorpusItem {
    const char* name;
    std::vector<uint8_t> data;
};

inline std::vector<CorpusItem> Corpus()
{
    std::vector<CorpusItem> items;
    items.push_back({"empty", {}});
    items.push_back({"one byte", {0x41}});
    items.push_back({"two bytes", {0x20, 0x20}});
    items.push_back({"text", TextBytes(20000)});
    items.push_back({"random", RandomBytes(5000, 1)});
    items.push_back({"zeros", std::vector<uint8_t>(70000, 0)});
    std::vector<uint8_t> mixed = TextBytes(90000, 3);
    auto noise = RandomBytes(30000, 2);
    // The noise goes in at offset 40000 of 90000 bytes of text, so the 120000-byte item changes
    // from compressible to random and back within one member.
    mixed.insert(mixed.begin() + 40000, noise.begin(), noise.end());
    items.push_back({"over 64 KB", std::move(mixed)});
    return items;
}

struct Packed {
    uint32_t result = 0;
    std::vector<uint8_t> data;
    tagEncodeParams params;
};

inline Packed Encode(int method, const std::vector<uint8_t>& input, LhaProgress* progress = nullptr)
{
    Packed out;
    LhaMemorySource source(input);
    LhaMemoryFile sink;
    CLhaEncoder encoder;
    encoder.SetMethod(method);
    out.params.pInput = &source;
    out.params.pOutput = &sink;
    out.params.nOriginalSize = input.size();
    out.result = encoder.Encode(progress, out.params);
    // The bytes are taken whatever the result, so after a failure they show what had been written
    // up to then.
    out.data = sink.Bytes();
    return out;
}

// The method must be a code the table knows, because the entry found is used directly for its
// dictionary size.
inline tagDecodeParams DecodeParams(int method, uint64_t original, uint64_t packed, uint16_t crc)
{
    tagDecodeParams p;
    p.nMethod = method;
    p.nDictBits = FindLhaMethodByCode(method)->nDictBits;
    p.nOriginalSize = original;
    p.nPackedSize = packed;
    p.wCrc = crc;
    return p;
}

struct Unpacked {
    uint32_t result = 0;
    std::vector<uint8_t> data;
};

inline Unpacked Decode(int method, const std::vector<uint8_t>& packed, uint64_t original, uint16_t crc)
{
    Unpacked out;
    LhaMemorySource source(packed);
    LhaMemoryFile sink;
    CLhaDecoder decoder;
    // The whole vector counts as packed data; original and crc come from the caller, so a test can
    // pass wrong ones on purpose.
    out.result = decoder.DecodeToFile(nullptr, source, &sink, DecodeParams(method, original, packed.size(), crc));
    out.data = sink.Bytes();
    return out;
}

// A file to store: its stored path (multibyte, and UTF-16 when that lost characters).
struct FileSpec {
    std::string path;
    std::vector<uint8_t> data;
    std::wstring pathW;
    uint8_t attributes = 0x20;
};

inline tagNewEntry NewEntry(const FileSpec& file, int level)
{
    tagNewEntry e;
    e.nLevel = static_cast<uint8_t>(level);
    e.strPath = file.path;
    e.strPathW = file.pathW;
    e.nAttributes = file.attributes;
    e.nOriginalSize = file.data.size();
    // Fixed times keep the headers repeatable. The write time in 100 ns units is a different
    // moment from tWrite, 1700526400 against 1700000000 in Unix seconds, so a test can tell which
    // of the two a reader took.
    e.tWrite = 1700000000;
    e.ftCreation = 133400000000000000ULL;
    e.ftWrite = 133450000000000000ULL;
    e.ftAccess = 133460000000000000ULL;
    // A path ending in either slash stands for a folder and gets the folder method; the 6 bytes
    // are its five characters and the terminating zero.
    if (!file.path.empty() && (file.path.back() == '/' || file.path.back() == '\\'))
        std::memcpy(e.szMethod, "-lhd-", 6);
    return e;
}

// An archive of the files, each packed by method at level, closed by the end mark.
inline std::vector<uint8_t> BuildArchive(const std::vector<FileSpec>& files, int method, int level,
                                         const LhaCodePages& codePages)
{
    CLhaHeaderWriter writer(codePages);
    LhaMemoryFile archive;
    for (const FileSpec& file : files) {
        LhaMemorySource input(file.data);
        tagNewEntry entry = NewEntry(file, level);
        const uint32_t result = StoreEntry(writer, input, archive, entry, method);
        if (result != 0)
            throw LhaError(result);
    }
    const uint8_t endMark = 0;
    // With no files the archive consists of this single byte.
    archive.Write(&endMark, 1);
    return archive.Bytes();
}

struct ReadEntry {
    std::string path;
    std::wstring nameW;
    std::string method;
    int level = 0;
    uint32_t attributes = 0;
    uint32_t result = 0;
    std::vector<uint8_t> data;
};

struct ReadArchiveResult {
    uint32_t openResult = 0;
    uint32_t status = 0;  // status of the header read that ended the walk
    std::vector<ReadEntry> entries;
};

// Walks an archive as the commands do and decodes every entry.
inline ReadArchiveResult ReadArchive(const std::vector<uint8_t>& bytes, const LhaCodePages& codePages)
{
    ReadArchiveResult out;
    LhaMemorySource source(bytes);
    CLhaHeaderReader reader(codePages);
    reader.SetArchive(&source);
    out.openResult = reader.FindFirstHeader();
    // An archive that doesn't open returns no entries and leaves status at 0, so openResult has to
    // be checked first.
    if (out.openResult != 0)
        return out;
    uint32_t status = 0;
    while (reader.ReadHeader(status)) {
        ReadEntry e;
        e.path = reader.m_strPath;
        e.nameW = reader.m_strEntryNameW;
        // Exactly five characters are taken, as in -lhd-, without relying on a terminator.
        e.method.assign(reader.m_szMethod, 5);
        e.level = reader.m_nLevel;
        e.attributes = reader.m_dwAttributes;
        // An entry whose method is not in the table keeps result 0 and empty data, so a test has
        // to look at method as well.
        if (const tagLhaMethod* m = FindLhaMethod(e.method)) {
            LhaMemoryFile sink;
            CLhaDecoder decoder;
            tagDecodeParams p;
            p.nMethod = m->nCode;
            p.nDictBits = m->nDictBits;
            p.nOriginalSize = reader.m_nOriginalSize;
            p.nPackedSize = reader.m_nPackedSize;
            p.wCrc = reader.m_wFileCrc;
            // Reader and decoder share one source: the decoder starts where the header read left
            // it, which is why each entry is decoded before the next ReadHeader. A decoding error
            // is kept in the entry and does not end the walk.
            e.result = decoder.DecodeToFile(nullptr, source, &sink, p);
            e.data = sink.Bytes();
        }
        out.entries.push_back(std::move(e));
        // Released only after path and nameW have been copied into the entry.
        reader.ReleaseEntryName();
    }
    out.status = status;
    return out;
}

}  // namespace lhatest
