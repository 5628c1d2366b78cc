#pragma once
// Turns the packed data of one member back into its original bytes: -lh0- (stored),
// -lh1- (adaptive Huffman) and -lh5-/-lh6-/-lh7- (static Huffman blocks). Output goes
// to a sink (extract), nowhere (test) or a caller's memory block. Every result is a
// library code; nothing is thrown out of the decoder.
#include "LhaBitReader.h"
#include "LhaCodeTable.h"
#include "LhaDynamicTree.h"
#include "LhaStreams.h"

#include <cstdint>
#include <memory>
#include <vector>

struct tagDecodeParams {
    uint64_t nOriginalSize = 0;
    uint64_t nPackedSize = 0;
    int nDictBits = 0;
    int nMethod = 0;       // method code of the method table
    uint16_t wCrc = 0;     // the header's file CRC
};

class CLhaDecoder {
public:
    static constexpr std::size_t kOutputBufferSize = 262140;

    CLhaDecoder();

    // Decodes one member from the archive, positioned at its packed data, into output;
    // with no output it tests. Returns 0 or a library code.
    uint32_t DecodeToFile(LhaProgress* progress, LhaByteSource& archive, LhaByteSink* output,
                          const tagDecodeParams& params);
    // Decodes into dest. Returns 0, 11 (dest was full with bytes of the member left over)
    // or a library code; *bytesOut receives the number of bytes placed in dest. The first
    // progress point comes at the given dictionary fill, then at every 4th.
    uint32_t DecodeToMemory(LhaByteSource& archive, void* dest, uint64_t destSize, uint64_t* bytesOut,
                            const tagDecodeParams& params, LhaProgress* progress = nullptr,
                            int firstProgressPoint = 16);

    // The CRC-16 of the bytes produced by the last decode, and their number.
    uint16_t Crc() const { return m_crc; }
    uint64_t Produced() const { return m_produced; }

private:
    enum class Target { None, File, Memory };

    uint32_t Decode(const tagDecodeParams& params);
    uint32_t DecodeWindowed(const tagDecodeParams& params);
    uint32_t CopyStored(uint64_t size);
    uint32_t CopyStoredToMemory(uint64_t size);
    uint32_t WriteBlock(const uint8_t* bytes, std::size_t count);
    uint32_t BufferedWrite(const uint8_t* bytes, std::size_t count);
    uint32_t InputFailure() const;

    unsigned DecodeC();
    unsigned DecodeP();
    bool StartBlock();
    bool ReadPtLengths(unsigned count, unsigned bits, int special);
    bool ReadCLengths();
    void StartDynamic();
    unsigned DecodeCDynamic();
    unsigned DecodePDynamic();
    void FreeMemberBuffers();

    LhaProgress* m_progress = nullptr;
    LhaByteSource* m_archive = nullptr;
    LhaByteSink* m_output = nullptr;
    Target m_target = Target::None;
    uint8_t* m_dest = nullptr;
    uint64_t m_destRemaining = 0;
    uint64_t m_copied = 0;

    int m_pump = 0;
    uint32_t m_error = 0;
    uint64_t m_original = 0;
    uint64_t m_packedSize = 0;
    uint16_t m_headerCrc = 0;
    uint64_t m_produced = 0;
    uint16_t m_blockRemaining = 0;
    uint16_t m_crc = 0;
    unsigned m_np = 0;
    unsigned m_pbit = 0;

    CLhaBitReader m_in;
    CLhaCodeTable m_c;
    CLhaCodeTable m_pt;
    std::unique_ptr<CLhaDynamicTree> m_tree;
    std::vector<uint8_t> m_window;
    std::vector<uint8_t> m_outBuffer;
    std::size_t m_outFill = 0;
};
