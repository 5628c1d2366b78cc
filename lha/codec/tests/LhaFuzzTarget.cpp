// Fuzz entry over the header reader and the decoders: the input is read as an archive
// (every entry found is decoded to memory and tested), and once more as a raw packed
// stream of the method its first byte selects.
#include "FuzzDriver.h"

#include "LhaCodePages.h"
#include "LhaDecoder.h"
#include "LhaHeaderReader.h"
#include "LhaMemoryStreams.h"
#include "LhaMethods.h"

#include <algorithm>
#include <vector>

namespace {
constexpr uint64_t kMaxOutput = 1 << 20;  // keeps one run short; the decoder has no other bound

void DecodeEntry(CLhaHeaderReader& reader, LhaMemorySource& source, const tagLhaMethod& method)
{
    tagDecodeParams params;
    params.nMethod = method.nCode;
    params.nDictBits = method.nDictBits;
    params.nOriginalSize = std::min<uint64_t>(reader.m_nOriginalSize, kMaxOutput);
    params.nPackedSize = reader.m_nPackedSize;
    params.wCrc = reader.m_wFileCrc;

    static CLhaDecoder decoder;  // its buffers live across runs, as in the library
    std::vector<uint8_t> dest(static_cast<std::size_t>(std::min<uint64_t>(params.nOriginalSize, 64 * 1024)));
    uint64_t written = 0;
    decoder.DecodeToMemory(source, dest.data(), dest.size(), &written, params);
    if (written > dest.size())
        __builtin_trap();
    source.Seek(reader.m_nDataPos);
    LhaMemoryFile sink;
    decoder.DecodeToFile(nullptr, source, &sink, params);
    if (sink.Size() > params.nOriginalSize)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const CPortableCodePages codePages(932);
    LhaMemorySource source(std::span<const uint8_t>(data, size));
    CLhaHeaderReader reader(codePages);
    reader.SetArchive(&source);
    if (reader.FindFirstHeader() == 0) {
        uint32_t status = 0;
        for (int entries = 0; entries < 64 && reader.ReadHeader(status); ++entries) {
            if (reader.m_nHeaderLen > CLhaHeaderReader::kHeaderBufSize || reader.m_nFileNamePos > reader.m_strPath.size())
                __builtin_trap();
            if (const tagLhaMethod* method = FindLhaMethod(std::string_view(reader.m_szMethod, 5)))
                DecodeEntry(reader, source, *method);
            reader.ReleaseEntryName();
        }
    }

    if (size >= 3) {
        const tagLhaMethod& method = kLhaMethods[data[0] % std::size(kLhaMethods)];
        tagDecodeParams params;
        params.nMethod = method.nCode;
        params.nDictBits = method.nDictBits;
        params.nOriginalSize = (data[1] | data[2] << 8) * 16u;
        params.nPackedSize = size - 3;
        LhaMemorySource packed(std::span<const uint8_t>(data + 3, size - 3));
        static CLhaDecoder decoder;
        decoder.DecodeToFile(nullptr, packed, nullptr, params);
    }
    return 0;
}
