/*
 * Decodes one member, either copied as stored or rebuilt in a sliding window. Both entry points
 * set the target and progress state, then Decode resets the counters, picks the way by method and
 * turns the library's exceptions into result codes. In the windowed loop, literals and matches
 * fill m_window, and WriteBlock passes each full window, and the rest at the end, through the CRC
 * to the target. The static methods read new code tables for each block, while method 1 uses an
 * adaptive tree with fixed position codes. The CRC is compared last.
 */
#include "LhaDecoder.h"

#include "LhaCrc16.h"
#include "LhaResult.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr unsigned kNC = 510;  // literals and match lengths 3 to 256
constexpr unsigned kNT = 19;   // code-length alphabet
constexpr unsigned kTBit = 5;
// Room for the largest set m_pt holds: the 64 position codes of method 1.
constexpr unsigned kMaxPt = 64;
}  // namespace

namespace {
// Copies a match inside the window as byte after byte would: a source closer than a word
// before the target repeats bytes just written, so it goes byte by byte; otherwise words.
// Nothing is written beyond the match, where the window's oldest bytes still count.
void CopyMatch(uint8_t* target, const uint8_t* source, std::size_t n)
{
    if (target > source && target - source < 8) {
        // At distance 1 the match is a run of one byte.
        if (target - source == 1) {
            std::memset(target, *source, n);
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
            target[i] = source[i];
        return;
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Loading the whole word before storing it also keeps the copy right when the source lies
        // a few bytes after the target.
        uint64_t word;
        std::memcpy(&word, source + i, 8);
        std::memcpy(target + i, &word, 8);
    }
    for (; i < n; ++i)
        target[i] = source[i];
}
}  // namespace

CLhaDecoder::CLhaDecoder() : m_c(kNC, 12), m_pt(kMaxPt, 8)
{
}

uint32_t CLhaDecoder::DecodeToFile(LhaProgress* progress, LhaByteSource& archive, LhaByteSink* output,
                                   const tagDecodeParams& params)
{
    m_progress = progress;
    m_archive = &archive;
    m_output = output;
    m_target = output ? Target::File : Target::None;
    m_dest = nullptr;
    m_destRemaining = 0;
    // WriteBlock counts this down: the first progress call comes at the 8th block, later ones at
    // every 4th.
    m_pump = 8;
    return Decode(params);
}

uint32_t CLhaDecoder::DecodeToMemory(LhaByteSource& archive, void* dest, uint64_t destSize, uint64_t* bytesOut,
                                     const tagDecodeParams& params, LhaProgress* progress,
                                     int firstProgressPoint)
{
    m_progress = progress;
    m_archive = &archive;
    m_output = nullptr;
    m_target = Target::Memory;
    m_dest = static_cast<uint8_t*>(dest);
    // A null dest counts as a block of size 0.
    m_destRemaining = dest ? destSize : 0;
    m_pump = firstProgressPoint;
    const uint32_t result = Decode(params);
    // Also set on failure, so the caller learns how much of dest was filled before it.
    if (bytesOut)
        *bytesOut = m_copied;
    return result;
}

uint32_t CLhaDecoder::Decode(const tagDecodeParams& params)
{
    m_error = 0;
    m_crc = 0;
    m_produced = 0;
    m_copied = 0;
    // Drops output that a failed member may have left in the buffer, which lives on between
    // members.
    m_outFill = 0;
    m_original = params.nOriginalSize;
    m_packedSize = params.nPackedSize;
    m_headerCrc = params.wCrc;
    uint32_t result;
    try {
        if (params.nMethod == 0)
            result = m_target == Target::Memory ? CopyStoredToMemory(params.nOriginalSize)
                                                : CopyStored(params.nOriginalSize);
        else
            result = DecodeWindowed(params);
    } catch (const std::bad_alloc&) {
        result = LhaResult::kNoMemory;
    } catch (const LhaError& e) {
        result = e.Code();
    }
    FreeMemberBuffers();
    return result;
}

// The per-symbol steps stay here, ahead of the loop, so that they are inlined into it.
inline unsigned CLhaDecoder::DecodeC()
{
    // A failed StartBlock returns 0, which is also a valid literal, so the loop must look at
    // m_error before using the symbol.
    if (m_blockRemaining == 0 && !StartBlock())
        return 0;
    // Counts symbols, not bytes. A block count of 0 wraps to 65535 here and so stands for 65536
    // symbols.
    --m_blockRemaining;
    return m_c.Decode(m_in);
}

inline unsigned CLhaDecoder::DecodeP()
{
    const unsigned j = m_pt.Decode(m_in);
    if (j == 0)
        return 0;
    // The code gives the bit length and the top bit is implied: j = 5 reads 4 bits and yields 16
    // to 31.
    return (1u << (j - 1)) + m_in.GetBits(j - 1);
}

uint32_t CLhaDecoder::DecodeWindowed(const tagDecodeParams& params)
{
    const bool dynamic = params.nMethod == 1;
    if (!(dynamic || params.nMethod == 5 || params.nMethod == 6 || params.nMethod == 7) ||
        params.nDictBits < 1 || params.nDictBits > 16)
        return LhaResult::kBadData;

    const std::size_t windowSize = std::size_t{1} << params.nDictBits;
    // A match may reach back before the first byte of the member; it then finds spaces.
    m_window.assign(windowSize, 0x20);
    const std::size_t mask = windowSize - 1;
    // 14 position codes reach offsets up to 4096 + 4095 = 8191, 17 codes up to 65535. The number
    // of codes has to fit the m_pbit-wide count field.
    if (params.nMethod < 6) {
        m_np = 14;
        m_pbit = 4;
    } else {
        m_np = 17;
        m_pbit = 5;
    }
    if (dynamic) {
        StartDynamic();
    } else {
        m_in.Start(*m_archive, params.nPackedSize);
        m_blockRemaining = 0;
    }

    uint64_t decoded = 0;
    std::size_t pos = 0;
    while (decoded < m_original) {
        const unsigned c = dynamic ? DecodeCDynamic() : DecodeC();
        if (m_error)
            break;
        // A symbol made from bits past the end of the packed data must not reach the window.
        if (m_in.Overrun()) {
            m_error = InputFailure();
            break;
        }
        if (c < 256) {
            m_window[pos] = static_cast<uint8_t>(c);
            ++decoded;
            if (++pos == windowSize) {
                if ((m_error = WriteBlock(m_window.data(), windowSize)) != 0)
                    break;
                // Only the position goes back: the bytes written out stay in the window as history
                // for later matches.
                pos = 0;
            }
            continue;
        }
        // Codes from 256 up are match lengths: 256 means 3 and 509 means 256.
        const unsigned distance = dynamic ? DecodePDynamic() : DecodeP();
        if (m_in.Overrun()) {
            m_error = InputFailure();
            break;
        }
        // Nothing of a match goes beyond the member's original size.
        uint64_t length = std::min<uint64_t>(c - 253, m_original - decoded);
        decoded += length;
        // Distance 0 is the byte just before pos. The mask wraps the unsigned result: in a window
        // of 8192, pos 2 and distance 4 give 8189.
        std::size_t source = (pos - distance - 1) & mask;
        while (length > 0) {
            // The stretch up to the end of the window on either side, then round again.
            const std::size_t n = static_cast<std::size_t>(
                std::min<uint64_t>(length, std::min(windowSize - pos, windowSize - source)));
            CopyMatch(m_window.data() + pos, m_window.data() + source, n);
            length -= n;
            pos += n;
            source = (source + n) & mask;
            if (pos == windowSize) {
                if ((m_error = WriteBlock(m_window.data(), windowSize)) != 0)
                    break;
                pos = 0;
            }
        }
        // The break above leaves only the copy loop; this one ends the decoding.
        if (m_error)
            break;
    }
    // The last, partly filled window; at pos 0 everything has already been written.
    if (!m_error && pos != 0)
        m_error = WriteBlock(m_window.data(), pos);
    if (!m_error && m_target == Target::File && m_outFill != 0) {
        m_output->Write(m_outBuffer.data(), m_outFill);
        m_outFill = 0;
    }
    // Compared only after a decode without error, when the CRC covers the whole member.
    if (!m_error && m_crc != params.wCrc)
        m_error = LhaResult::kCrcMismatch;
    return m_error;
}

uint32_t CLhaDecoder::InputFailure() const
{
    // The reader's own error comes first, as it names the cause more closely than the overrun that
    // follows from it.
    if (m_in.Error())
        return m_in.Error();
    if (m_in.ShortRead())
        return LhaResult::kReadError;
    return LhaResult::kBadData;  // the stream needs more bits than the member holds
}

uint32_t CLhaDecoder::WriteBlock(const uint8_t* bytes, std::size_t count)
{
    if (--m_pump <= 0) {
        if (m_progress && !m_progress->Continue(m_produced))
            return LhaResult::kCancelled;
        m_pump = 4;
        if (m_progress && !m_progress->TakeInput())
            return LhaResult::kCancelled;
    }
    // The CRC and m_produced take in the whole block, even when memory has room for only part of
    // it.
    m_crc = UpdateCrc16(m_crc, bytes, count);
    uint32_t result = 0;
    if (m_target == Target::File) {
        result = BufferedWrite(bytes, count);
    } else if (m_target == Target::Memory) {
        // With 10000 bytes of room and blocks of 8192, the second block places 1808 bytes and then
        // reports kMemoryFull.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, m_destRemaining));
        if (n) {
            std::memcpy(m_dest, bytes, n);
            m_dest += n;
            m_destRemaining -= n;
            m_copied += n;
        }
        // Full is only an event when something of the member did not fit.
        if (n < count || (m_destRemaining == 0 && m_produced + count < m_original))
            result = LhaResult::kMemoryFull;
    }
    m_produced += count;
    return result;
}

uint32_t CLhaDecoder::BufferedWrite(const uint8_t* bytes, std::size_t count)
{
    // A member smaller than the buffer needs no more than its own size: it is written at
    // its end either way, and a small member does not pay for the whole buffer.
    const std::size_t needed = static_cast<std::size_t>(std::min<uint64_t>(kOutputBufferSize, m_original));
    if (m_outBuffer.size() < needed) {
        try {
            m_outBuffer.resize(needed);
        } catch (const std::bad_alloc&) {
            return LhaResult::kNoMemory;
        }
    }
    // May exceed this member's need when an earlier one grew the buffer.
    const std::size_t capacity = m_outBuffer.size();
    while (count > 0) {
        const std::size_t n = std::min(count, capacity - m_outFill);
        std::memcpy(m_outBuffer.data() + m_outFill, bytes, n);
        m_outFill += n;
        bytes += n;
        count -= n;
        // Emptying the buffer as soon as it is full leaves room on each pass, so the loop always
        // advances.
        if (m_outFill == capacity) {
            try {
                m_output->Write(m_outBuffer.data(), m_outFill);
            } catch (const LhaError& e) {
                // A code of 0 would read as success, so it becomes kWriteError.
                return e.Code() ? e.Code() : LhaResult::kWriteError;
            }
            m_outFill = 0;
        }
    }
    return 0;
}

uint32_t CLhaDecoder::CopyStored(uint64_t size)
{
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<uint64_t>(size, kOutputBufferSize)));
    uint64_t remaining = size;
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(remaining, buffer.size()));
        std::size_t got = 0;
        // A read may give fewer bytes than asked for, so it is repeated until the chunk is full; 0
        // means no more input.
        while (got < want) {
            const std::size_t n = m_archive->Read(buffer.data() + got, want - got);
            if (n == 0)
                break;
            got += n;
        }
        if (got < want)
            return LhaResult::kReadError;
        if (m_output)
            m_output->Write(buffer.data(), got);
        m_crc = UpdateCrc16(m_crc, buffer.data(), got);
        m_produced += got;
        remaining -= got;
        if (m_progress && !m_progress->Continue(m_produced))
            return LhaResult::kCancelled;
    }
    return m_crc == m_headerCrc ? 0 : LhaResult::kCrcMismatch;
}

uint32_t CLhaDecoder::CopyStoredToMemory(uint64_t size)
{
    // Reads straight into dest, without a buffer. When want is 0, dest is not touched, so it may
    // be null.
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(size, m_destRemaining));
    std::size_t got = 0;
    while (got < want) {
        const std::size_t n = m_archive->Read(m_dest + got, want - got);
        if (n == 0)
            break;
        got += n;
    }
    m_copied = got;
    m_produced = got;
    m_crc = UpdateCrc16(0, m_dest, got);
    // A short read is reported before a full dest, and the CRC is compared only when the whole
    // member was read.
    if (got < want)
        return LhaResult::kReadError;
    if (want < size)
        return LhaResult::kMemoryFull;
    return m_crc == m_headerCrc ? 0 : LhaResult::kCrcMismatch;
}

bool CLhaDecoder::StartBlock()
{
    m_blockRemaining = m_in.GetBits(16);
    // The order is that of the stream, and it matters for m_pt too: it first holds the code that
    // ReadCLengths decodes with, then is overwritten with the position code.
    if (!ReadPtLengths(kNT, kTBit, 3) || !ReadCLengths() || !ReadPtLengths(m_np, m_pbit, -1)) {
        m_error = LhaResult::kBadData;
        return false;
    }
    return true;
}

bool CLhaDecoder::ReadPtLengths(unsigned count, unsigned bits, int special)
{
    const unsigned n = m_in.GetBits(bits);
    // A count of 0 announces a single symbol, which then takes no bits at each use.
    if (n == 0)
        return m_pt.MakeSingle(count, m_in.GetBits(bits));
    if (n > count)
        return false;
    uint8_t* lengths = m_pt.Lengths();
    unsigned i = 0;
    while (i < n) {
        // Three bits give lengths 0 to 6; 7 goes on with a 1 bit for each further step and a
        // closing 0. The bits 11110 mean 8 and take 8 - 3 = 5 bits. An endless row of ones stops
        // when the mask runs out and fails the check for 16.
        unsigned c = m_in.BitBuf() >> 13;
        if (c == 7) {
            unsigned mask = 1u << 12;
            while (mask & m_in.BitBuf()) {
                mask >>= 1;
                ++c;
            }
        }
        if (c > 16)
            return false;
        m_in.FillBuf(c < 7 ? 3 : c - 3);
        lengths[i++] = static_cast<uint8_t>(c);
        // After the third length of the code-length alphabet, two bits tell how many zero lengths
        // follow: a 2 clears entries 3 and 4. With -1 this never happens.
        if (static_cast<int>(i) == special) {
            unsigned zeros = m_in.GetBits(2);
            while (zeros-- > 0 && i < count)
                lengths[i++] = 0;
        }
    }
    // The array still holds the lengths of the previous table, so the rest must be cleared.
    while (i < count)
        lengths[i++] = 0;
    return m_pt.MakeTable(count);
}

bool CLhaDecoder::ReadCLengths()
{
    const unsigned n = m_in.GetBits(9);
    if (n == 0)
        return m_c.MakeSingle(kNC, m_in.GetBits(9));
    if (n > kNC)
        return false;
    uint8_t* lengths = m_c.Lengths();
    unsigned i = 0;
    while (i < n) {
        const unsigned t = m_pt.Decode(m_in);
        // Values above 2 are a length plus 2. The others are runs of zero lengths: 0 is one, 1 is
        // 3 to 18, 2 is 20 to 531.
        if (t > 2) {
            lengths[i++] = static_cast<uint8_t>(t - 2);
            continue;
        }
        unsigned run = 1;
        if (t == 1)
            run = m_in.GetBits(4) + 3;
        else if (t == 2)
            run = m_in.GetBits(9) + 20;
        // A run may pass n but not the end of the array.
        if (run > kNC - i)
            return false;
        while (run-- > 0)
            lengths[i++] = 0;
    }
    while (i < kNC)
        lengths[i++] = 0;
    return m_c.MakeTable(kNC);
}

void CLhaDecoder::StartDynamic()
{
    m_in.Start(*m_archive, m_packedSize);
    if (!m_tree)
        m_tree = std::make_unique<CLhaDynamicTree>();
    m_tree->Start();
    const auto lengths = CLhaDynamicTree::FixedPositionLengths();
    std::copy(lengths.begin(), lengths.end(), m_pt.Lengths());
    // Built once for the whole member, as this method reads no block headers.
    m_pt.MakeTable(64);
}

unsigned CLhaDecoder::DecodeCDynamic()
{
    return static_cast<unsigned>(m_tree->DecodeSymbol(m_in));
}

unsigned CLhaDecoder::DecodePDynamic()
{
    const unsigned j = m_pt.Decode(m_in);
    // The code gives the upper part and six plain bits the lower: j = 3 with low bits 5 is 197.
    return (j << 6) + m_in.GetBits(6);
}

void CLhaDecoder::FreeMemberBuffers()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do. m_outBuffer
    // is kept for the next member.
    std::vector<uint8_t>().swap(m_window);
    m_in.Free();
    m_tree.reset();
}
