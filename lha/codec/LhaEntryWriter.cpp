/*
 * Writes a provisional header, tries to pack the input behind it, and goes back to fill in the
 * header once the sizes and CRC are known. Packed data stay only if smaller than the input;
 * otherwise both streams are rewound and the bytes are copied unpacked. Both header writes must
 * give the same length, because the data already lie right behind the first one. Errors thrown by
 * the streams become returned codes.
 */
#include "LhaEntryWriter.h"

#include "LhaCrc16.h"
#include "LhaEncoder.h"
#include "LhaResult.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {
void SetMethodId(tagNewEntry& entry, int method)
{
    const char id[6] = {'-', 'l', 'h', static_cast<char>('0' + method), '-', '\0'};
    std::memcpy(entry.szMethod, id, sizeof id);
}
}  // namespace

uint32_t StoreBytes(LhaByteSource& input, LhaByteSink* output, uint64_t size, uint16_t& crc, LhaProgress* progress)
{
    crc = 0;
    uint8_t buffer[2048];
    uint64_t done = 0;
    try {
        // Asked before the first read, so a cancel at 0 takes no input and writes nothing.
        if (progress && !progress->Continue(0))
            return LhaResult::kCancelled;
        while (done < size) {
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(sizeof buffer, size - done));
            std::size_t got = 0;
            // A read may return fewer bytes than asked, so the chunk is filled in turns; a read of
            // 0 ends it. A size of 5000 goes as 2048, 2048 and 904 bytes.
            while (got < want) {
                const std::size_t n = input.Read(buffer + got, want - got);
                if (n == 0)
                    break;
                got += n;
            }
            if (got < want)
                return LhaResult::kReadError;
            if (output)
                output->Write(buffer, got);
            crc = UpdateCrc16(crc, buffer, got);
            done += got;
            if (progress && !progress->Continue(done))
                return LhaResult::kCancelled;
        }
    } catch (const LhaError& e) {
        return e.Code();
    }
    return 0;
}

uint32_t StoreEntry(CLhaHeaderWriter& writer, LhaRandomSource& input, LhaRandomSink& output, tagNewEntry& entry,
                    int method, LhaProgress* progress)
{
    try {
        const bool directory = std::string_view(entry.szMethod, 5) == "-lhd-";
        const uint64_t headerPos = output.Position();
        if (!directory)
            SetMethodId(entry, 0);
        entry.nPackedSize = 0;
        entry.wCrc = 0;
        // Decided from the original size, before packing: the final packed size is at most that,
        // so the flag, unlike the sizes, need not change for the second header.
        entry.bLargeSizes = entry.nOriginalSize >= 0xFFFFFFFFu;
        const std::size_t firstLength = writer.WriteHeader(output, entry);
        if (firstLength == 0)
            return LhaResult::kFileError;
        // No data follow, so the first header, with packed size and CRC 0, is already final.
        if (directory || entry.nOriginalSize == 0)
            return 0;

        const uint64_t inputPos = input.Position();
        const uint64_t dataPos = output.Position();
        uint64_t coded = 0;
        uint64_t packed = 0;
        uint16_t crc = 0;
        bool pays = false;
        CLhaEncoder encoder;
        const int chosen = encoder.SetMethod(method);
        if (chosen < 0)
            return LhaResult::kNoEncoder;
        if (chosen > 0) {
            tagEncodeParams params;
            params.pInput = &input;
            params.pOutput = &output;
            params.nOriginalSize = entry.nOriginalSize;
            if (const uint32_t result = encoder.Encode(progress, params))
                return result;
            coded = params.nOriginalSize;
            packed = params.nPackedSize;
            crc = params.wCrc;
            pays = !params.bUnpackable && packed < coded;
        }
        uint64_t endPos;
        if (pays) {
            SetMethodId(entry, chosen);
            endPos = output.Position();
        } else {
            // Stored instead; nothing of the packed attempt remains.
            input.Seek(inputPos);
            output.Seek(dataPos);
            if (const uint32_t result = StoreBytes(input, &output, entry.nOriginalSize, crc, progress))
                return result;
            coded = packed = entry.nOriginalSize;
            endPos = output.Position();
            // Cuts off what a longer packed attempt left behind the stored bytes.
            output.SetLength(endPos);
            SetMethodId(entry, 0);
        }
        entry.nOriginalSize = coded;
        entry.nPackedSize = packed;
        entry.wCrc = crc;
        output.Seek(headerPos);
        // A longer header would overwrite the start of the data, and a shorter one would leave a
        // gap before them.
        if (writer.WriteHeader(output, entry) != firstLength)
            return LhaResult::kWriteError;
        output.Seek(endPos);
    } catch (const LhaError& e) {
        return e.Code();
    } catch (const std::bad_alloc&) {
        return LhaResult::kNoMemory;
    }
    return 0;
}
