#include "LhaEncoder.h"

#include "LhaCrc16.h"
#include "LhaResult.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {
constexpr int kEncoderNC = 510;
constexpr int kEncoderNT = 19;
constexpr int kEncoderTBit = 5;
constexpr int kCBit = 9;
constexpr int kMinMatch = 3;
constexpr unsigned kHashSize = 0x8000;
constexpr int kQuadHashBits = 15;
constexpr int kSmallQuadHashBits = 10;
constexpr int kLongChain = 256;
constexpr std::size_t kBlockSize = 32768;
constexpr std::size_t kInputChunk = 65535;
constexpr uint32_t kTextSlack = 16;
// The head's flag for a chain too long to walk again; positions stay below 2^18.
// A head word: the position in the low 18 bits, the flag on top.
constexpr uint32_t kTooMany = 0x80000000u;
constexpr uint32_t kPosition = 0x3FFFFu;
// Multipliers of the hashes of four, eight and three bytes; their top bits index the heads.
constexpr uint32_t kQuadMultiplier = 2654435761u;
constexpr uint64_t kOctMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint32_t kTriMultiplier = 2246822519u;

// The three-byte hash moved on by one position, whose third byte is next.
unsigned RolledHash(unsigned h, uint8_t next)
{
    return ((h << 5) ^ next) & (kHashSize - 1);
}

// Head indexes of bits bits from the first four, eight and three bytes, read little-endian
// into quad and oct.
unsigned QuadIndex(uint32_t quad, int bits)
{
    return (quad * kQuadMultiplier) >> (32 - bits);
}

unsigned OctIndex(uint64_t oct, int bits)
{
    return static_cast<unsigned>((oct * kOctMultiplier) >> (64 - bits));
}

unsigned TriIndex(uint32_t quad, int bits)
{
    return ((quad & 0xFFFFFFu) * kTriMultiplier) >> (32 - bits);
}

// Puts p at the head of a chain of distances back; 0 when the last one is a dictionary or
// more away (or none).
void LinkAtHead(uint32_t& head, uint16_t& back, uint32_t p, uint32_t dictSize)
{
    const uint32_t distance = p - head;
    back = static_cast<uint16_t>(distance < dictSize ? distance : 0);
    head = p;
}

// A slide lowers each head by the dictionary; heads it would take below 1 are none.
void LowerHeads(std::vector<uint32_t>& heads, uint32_t by)
{
    for (uint32_t& head : heads)
        head = head > by ? head - by : 0;
}

int SignificantBits(unsigned value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}
}  // namespace

CLhaEncoder::CLhaEncoder() = default;
CLhaEncoder::~CLhaEncoder() = default;

int CLhaEncoder::SetMethod(int code)
{
    switch (code) {
    case 0: m_method = 0; return 0;
    case 1: m_dictBits = 12; m_maxMatch = 60; break;
    case 5: m_dictBits = 13; m_maxMatch = 256; break;
    case 6: m_dictBits = 15; m_maxMatch = 256; break;
    case 7: m_dictBits = 16; m_maxMatch = 256; break;
    default: m_method = -1; return -1;
    }
    m_method = code;
    m_dictSize = 1u << m_dictBits;
    m_textSize = 2 * m_dictSize + static_cast<uint32_t>(m_maxMatch);
    return code;
}

void CLhaEncoder::FreeBuffers()
{
    m_text.reset();
    std::vector<uint32_t>().swap(m_hash);
    m_prev.reset();
    m_inWindow.reset();
    std::vector<uint32_t>().swap(m_quadHead);
    m_quadBack.reset();
    std::vector<uint32_t>().swap(m_octHead);
    m_octBack.reset();
    std::vector<uint32_t>().swap(m_triHead);
    m_triBack.reset();
    std::vector<uint8_t>().swap(m_inBuffer);
    std::vector<uint8_t>().swap(m_block);
    m_tree.reset();
    m_out.FreeBuffer();
}

uint32_t CLhaEncoder::Encode(LhaProgress* progress, tagEncodeParams& params)
{
    params.nPackedSize = 0;
    params.bUnpackable = false;
    if (m_method <= 0 || !params.pInput || !params.pOutput)
        return LhaResult::kNoEncoder;
    uint32_t result = 0;
    try {
        m_progress = progress;
        m_input = params.pInput;
        m_count = 0;
        m_crc = 0;
        m_unread = params.nOriginalSize;
        m_inBuffer.assign(static_cast<std::size_t>(std::min<uint64_t>(params.nOriginalSize, kInputChunk)) + 1, 0);
        m_inPos = m_inFill = 0;
        // Slack past the text for the word-wise compares. An input that never slides reaches
        // no further than a match past its end: only that much needs the spaces, and a small
        // member does not pay for clearing the whole window.
        const std::size_t textBytes = m_textSize + kTextSlack;
        m_text.reset(new uint8_t[textBytes]);
        const bool slides = params.nOriginalSize + m_dictSize + static_cast<uint32_t>(m_maxMatch) >= m_textSize;
        const std::size_t reach =
            slides ? textBytes
                   : static_cast<std::size_t>(m_dictSize + params.nOriginalSize + static_cast<uint32_t>(m_maxMatch)) +
                         kTextSlack;
        std::memset(m_text.get(), 0x20, reach);
        m_hash.assign(kHashSize, 0);
        m_inWindow.reset(new uint16_t[kHashSize]());
        m_firstInserted = m_dictSize;
        // The chains of four bytes only speed the search: a small member clears a small table.
        m_quadBits = std::clamp(SignificantBits(static_cast<unsigned>(std::min<uint64_t>(params.nOriginalSize, 1u << 20))),
                                kSmallQuadHashBits, kQuadHashBits);
        m_quadHead.assign(std::size_t{1} << m_quadBits, 0);
        m_wide = m_dictBits >= 15;
        if (m_wide) {
            m_octHead.assign(std::size_t{1} << m_quadBits, 0);
            m_triHead.assign(std::size_t{1} << m_quadBits, 0);
            m_octBack.reset(new uint16_t[m_dictSize]);
            m_triBack.reset(new uint16_t[m_dictSize]);
        }
        // Links are read only from positions inserted since the start, and every one is
        // written before the first slide walks them all: no clearing.
        m_prev.reset(new ChainLink[m_dictSize]);
        m_quadBack.reset(new uint16_t[m_dictSize]);
        if (m_method != 1)
            m_block.assign(kBlockSize, 0);
        m_out.Start(*params.pOutput, params.nOriginalSize, progress, &m_count);

        Begin();
        RunMatcher();
        End();
        m_out.Flush();

        params.nPackedSize = m_out.PackedCount();
        params.nOriginalSize = m_count;
        params.wCrc = m_crc;
        params.bUnpackable = m_out.Unpackable();
    } catch (const std::bad_alloc&) {
        result = LhaResult::kNoMemory;
    } catch (const LhaError& e) {
        result = e.Code();
    }
    FreeBuffers();
    return result;
}

void CLhaEncoder::RunMatcher()
{
    m_remainder = static_cast<int64_t>(ReadInput(m_text.get() + m_dictSize, m_textSize - m_dictSize));
    m_matchLength = static_cast<int>(std::min<int64_t>(2, m_remainder));
    m_matchOffset = 0;
    m_pos = m_dictSize;
    m_h = Hash(m_pos);
    Insert(m_h, m_pos);

    while (m_remainder > 0 && !m_out.Unpackable()) {
        const int lastLength = m_matchLength;
        const uint32_t lastOffset = m_matchOffset;
        NextToken();
        // Only a longer match than the last changes what is sent. Asking for more than the last
        // less one moves no flag: a walk counts up to the nearest match of the maximum, which
        // either minimum finds, and the walks after it only read.
        Search(m_h, m_pos, lastLength >= kMinMatch && lastLength < m_maxMatch ? lastLength : lastLength - 1);
        Insert(m_h, m_pos);
        if (m_matchLength > lastLength || lastLength < kMinMatch) {
            Output(m_text[m_pos - 1], 0);
            ++m_count;
        } else {
            Output(static_cast<unsigned>(lastLength + 253), (lastOffset - 1) & (m_dictSize - 1));
            m_count += static_cast<uint64_t>(lastLength);
            Advance(lastLength - 2);
            NextToken();
            Search(m_h, m_pos, 0);
            Insert(m_h, m_pos);
        }
    }
}

unsigned CLhaEncoder::Hash(uint32_t p) const
{
    return ((m_text[p] << 10) ^ (m_text[p + 1] << 5) ^ m_text[p + 2]) & (kHashSize - 1);
}

void CLhaEncoder::NextToken()
{
    --m_remainder;
    ++m_pos;
    if (m_pos >= m_textSize - static_cast<uint32_t>(m_maxMatch))
        Slide();
    m_h = RolledHash(m_h, m_text[m_pos + 2]);
}

void CLhaEncoder::Slide()
{
    std::memmove(m_text.get(), m_text.get() + m_dictSize, m_textSize - m_dictSize);
    m_remainder += static_cast<int64_t>(ReadInput(m_text.get() + m_textSize - m_dictSize, m_dictSize));
    for (uint32_t& head : m_hash) {
        const uint32_t position = head & kPosition;
        head = position > m_dictSize ? position - m_dictSize : 0;
    }
    LowerHeads(m_quadHead, m_dictSize);
    LowerHeads(m_octHead, m_dictSize);
    LowerHeads(m_triHead, m_dictSize);
    m_firstInserted = 0;
    m_pos -= m_dictSize;
}

CLhaEncoder::InsertTables CLhaEncoder::Tables()
{
    return InsertTables{m_text.get(),     m_hash.data(),   m_prev.get(),     m_inWindow.get(),
                        m_quadHead.data(), m_quadBack.get(), m_octHead.data(), m_octBack.get(),
                        m_triHead.data(),  m_triBack.get(),  m_dictSize,       m_firstInserted,
                        m_quadBits,        m_wide};
}

// Inserts p of hash h; leaving is the hash of the position a dictionary back, which the next
// search's window no longer holds.
inline void CLhaEncoder::Put(const InsertTables& t, unsigned h, uint32_t p, unsigned leaving)
{
    const uint8_t* text = t.text;
    const uint32_t mask = t.dictSize - 1;
    uint64_t oct;
    std::memcpy(&oct, text + p, 8);
    const uint32_t head = t.hash[h];
    const uint32_t back = p - (head & kPosition);
    const uint16_t lead = static_cast<uint16_t>(text[p] | (text[p + 1] << 8));
    t.prev[p & mask] = ChainLink{static_cast<uint16_t>(back < t.dictSize ? back : 0), lead};
    t.hash[h] = p | (head & kTooMany);
    ++t.inWindow[h];
    if (p + 1 - t.dictSize >= t.firstInserted)
        --t.inWindow[leaving];
    const auto quad = static_cast<uint32_t>(oct);
    LinkAtHead(t.quadHead[QuadIndex(quad, t.quadBits)], t.quadBack[p & mask], p, t.dictSize);
    if (!t.wide)
        return;
    LinkAtHead(t.octHead[OctIndex(oct, t.quadBits)], t.octBack[p & mask], p, t.dictSize);
    LinkAtHead(t.triHead[TriIndex(quad, t.quadBits)], t.triBack[p & mask], p, t.dictSize);
}

void CLhaEncoder::Insert(unsigned h, uint32_t p)
{
    Put(Tables(), h, p, Hash(p + 1 - m_dictSize));
}

// count times: the next position, inserted. Between slides the run keeps its tables in locals.
void CLhaEncoder::Advance(int count)
{
    while (count > 0) {
        const uint32_t slideAt = m_textSize - static_cast<uint32_t>(m_maxMatch);
        if (m_pos + 1 >= slideAt) {
            NextToken();
            Insert(m_h, m_pos);
            --count;
            continue;
        }
        const int n = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(count), slideAt - 1 - m_pos));
        const InsertTables t = Tables();
        uint32_t p = m_pos;
        unsigned h = m_h;
        // The hash of the leaving position rolls on as p's does.
        uint32_t leaving = p + 1 - m_dictSize;
        unsigned hl = Hash(leaving);
        for (int i = 0; i < n; ++i) {
            ++p;
            h = RolledHash(h, t.text[p + 2]);
            ++leaving;
            hl = RolledHash(hl, t.text[leaving + 2]);
            Put(t, h, p, hl);
        }
        m_pos = p;
        m_h = h;
        m_remainder -= n;
        count -= n;
    }
}

void CLhaEncoder::Search(unsigned h, uint32_t p, int minimum)
{
    minimum = std::max(minimum, 2);
    m_matchLength = minimum;
    m_matchOffset = 0;

    // Heads with overlong chains are searched through a later three-byte group.
    int k = 0;
    unsigned t = h;
    while ((m_hash[t] & kTooMany) && k < m_maxMatch - 3) {
        ++k;
        t = RolledHash(t, m_text[p + k + 2]);
    }
    if (k == m_maxMatch - 3) {
        k = 0;
        t = h;
    }
    if (m_inWindow[t] >= kLongChain) {
        if (k == 0) {
            // The walk counts every position of the window unless it stops at the nearest
            // match of the whole maximum: the flag follows from where that is.
            QuadSearch(h, p, m_maxMatch);
            if (m_matchLength < m_maxMatch || ChainSteps(t, p - m_matchOffset) >= kLongChain)
                m_hash[t] |= kTooMany;
        } else {
            ChainSearch(t, p, k, m_maxMatch);
        }
    } else if (k == 0)
        QuadSearch(h, p, m_maxMatch);
    else if (!ShiftedQuadSearch(p, k))
        ChainSearch(t, p, k, m_maxMatch);
    // The walk of h (flagged already) can only replace a match shorter than its cap k + 2.
    if (k > 0 && m_matchLength < k + 2)
        QuadSearch(h, p, k + 2);
    if (m_matchLength > m_remainder)
        m_matchLength = static_cast<int>(std::max<int64_t>(m_remainder, 0));
}

// The positions a walk of t's chain counts up to and including target (one of them), at most
// the count that raises the flag.
int CLhaEncoder::ChainSteps(unsigned t, uint32_t target) const
{
    uint32_t s = m_hash[t] & kPosition;
    int steps = 1;
    const uint32_t mask = m_dictSize - 1;
    while (s != target && steps < kLongChain) {
        const uint16_t back = m_prev[s & mask].back;
        if (back == 0)
            break;
        s -= back;
        ++steps;
    }
    return steps;
}

uint16_t CLhaEncoder::Lead(uint32_t p) const
{
    return static_cast<uint16_t>(m_text[p] | (m_text[p + 1] << 8));
}

// The number of equal bytes from a and b onward, at most limit.
int CLhaEncoder::MatchLength(uint32_t a, uint32_t b, int limit) const
{
    const uint8_t* text = m_text.get();
    int n = 0;
    while (n + 8 <= limit) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, text + a + n, 8);
        std::memcpy(&y, text + b + n, 8);
        if (x != y)
            return n + (__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < limit && text[a + n] == text[b + n])
        ++n;
    return n;
}

void CLhaEncoder::ChainSearch(unsigned t, uint32_t p, int k, int limit)
{
    int64_t s = m_hash[t] & kPosition;
    const int64_t end = static_cast<int64_t>(p) - m_dictSize;
    int chain = 0;
    const uint8_t* text = m_text.get();
    const ChainLink* links = m_prev.get();
    const uint32_t mask = m_dictSize - 1;
    // Every position of the chain hashes to t, so its lead bytes tell whether its three bytes
    // are those at p + k. Without them a candidate matches fewer than k + 3 bytes: without a
    // shift it cannot be longer, with one only while the match is shorter than k + 2.
    const uint16_t want = Lead(p + static_cast<uint32_t>(k));
    int length = m_matchLength;
    while (s - k > end) {
        ++chain;
        const ChainLink link = links[static_cast<std::size_t>(s) & mask];
        const int64_t begin = s - k;
        if ((link.lead == want || length < k + 2) && text[begin + length] == text[p + length]) {
            const int n = MatchLength(static_cast<uint32_t>(begin), p, limit);
            if (n > length) {
                length = n;
                m_matchOffset = static_cast<uint32_t>(p - begin);
                if (n == limit)
                    break;
            }
        }
        if (link.back == 0)
            break;
        s -= link.back;
    }
    m_matchLength = length;
    if (chain >= 256)
        m_hash[t] |= kTooMany;
}

unsigned CLhaEncoder::QuadHash(uint32_t p) const
{
    uint32_t quad;
    std::memcpy(&quad, m_text.get() + p, 4);
    return QuadIndex(quad, m_quadBits);
}

// The head of the chain a walk of group q starts on, and its links: the chain of eight bytes
// when whatever could still win matches that many, of four otherwise.
int64_t CLhaEncoder::ChainHead(uint32_t q, bool eight, const uint16_t*& backs) const
{
    if (eight && m_wide) {
        backs = m_octBack.get();
        return m_octHead[OctHash(q)];
    }
    backs = m_quadBack.get();
    return m_quadHead[QuadHash(q)];
}

unsigned CLhaEncoder::OctHash(uint32_t p) const
{
    uint64_t oct;
    std::memcpy(&oct, m_text.get() + p, 8);
    return OctIndex(oct, m_quadBits);
}

// The walk of ChainSearch without a shift where it cannot raise the flag: it finds the nearest
// of the longest matches, so any match of four bytes or more is on the chain of p's first four
// bytes, and a match of three is the nearest position with p's three bytes.
void CLhaEncoder::QuadSearch(unsigned h, uint32_t p, int limit)
{
    int length = m_matchLength;
    if (length >= limit)
        return;
    const int64_t end = static_cast<int64_t>(p) - m_dictSize;
    const uint8_t* text = m_text.get();
    const uint32_t mask = m_dictSize - 1;
    // Without a position of p's three bytes there is none of four.
    int64_t nearest = 0;
    if (length < 3) {
        nearest = m_wide ? NearestTriple(p) : NearestOfHash(h, p);
        if (nearest == 0)
            return;
        if (limit == 3) {
            m_matchLength = 3;
            m_matchOffset = static_cast<uint32_t>(p - nearest);
            return;
        }
    }
    uint32_t quad;
    std::memcpy(&quad, text + p, 4);
    const int found = std::max(length, 3);
    length = found;
    const uint16_t* backs = nullptr;
    int64_t s = ChainHead(p, length >= 7, backs);
    uint32_t next = text[p + length];
    while (s > end) {
        uint32_t other;
        std::memcpy(&other, text + s, 4);
        // One test for both, mostly false: the four bytes alone are mostly equal.
        if (((other ^ quad) | (text[s + length] ^ next)) == 0) {
            const int n = MatchLength(static_cast<uint32_t>(s), p, limit);
            if (n > length) {
                length = n;
                next = text[p + length];
                m_matchOffset = static_cast<uint32_t>(p - s);
                if (n == limit)
                    break;
                // Whatever could match longer now shares s's first eight bytes.
                if (n >= 8 && m_wide)
                    backs = m_octBack.get();
            }
        }
        const uint16_t back = backs[static_cast<std::size_t>(s) & mask];
        if (back == 0)
            break;
        s -= back;
    }
    if (length > found) {
        m_matchLength = length;
    } else if (nearest != 0) {
        m_matchLength = 3;
        m_matchOffset = static_cast<uint32_t>(p - nearest);
    }
}

// The nearest position of h's chain with p's three bytes, 0 for none within the window.
int64_t CLhaEncoder::NearestOfHash(unsigned h, uint32_t p) const
{
    const int64_t end = static_cast<int64_t>(p) - m_dictSize;
    const uint32_t mask = m_dictSize - 1;
    const ChainLink* links = m_prev.get();
    const uint16_t want = Lead(p);
    int64_t s = m_hash[h] & kPosition;
    while (s > end) {
        const ChainLink link = links[static_cast<std::size_t>(s) & mask];
        if (link.lead == want)
            return s;
        if (link.back == 0)
            break;
        s -= link.back;
    }
    return 0;
}

// The nearest position with p's three bytes, 0 for none within the window.
int64_t CLhaEncoder::NearestTriple(uint32_t p) const
{
    const int64_t end = static_cast<int64_t>(p) - m_dictSize;
    const uint32_t mask = m_dictSize - 1;
    const uint8_t* text = m_text.get();
    uint32_t want;
    std::memcpy(&want, text + p, 4);
    int64_t s = m_triHead[TriIndex(want, m_quadBits)];
    want &= 0xFFFFFFu;
    const uint16_t* backs = m_triBack.get();
    while (s > end) {
        uint32_t other;
        std::memcpy(&other, text + s, 4);
        if ((other & 0xFFFFFFu) == want)
            return s;
        const uint16_t back = backs[static_cast<std::size_t>(s) & mask];
        if (back == 0)
            break;
        s -= back;
    }
    return 0;
}

// The shifted walk of ChainSearch where it cannot raise the flag, for the matches longer than
// k + 3: their shifted group starts with the four bytes at p + k, so it is on the chain of
// those four bytes, inserted before p. False when only a shorter match could still win,
// which the chain walk decides.
bool CLhaEncoder::ShiftedQuadSearch(uint32_t p, int k)
{
    const int floor = std::max(m_matchLength, k + 3);
    const int64_t end = static_cast<int64_t>(p) - m_dictSize + k;
    const uint8_t* text = m_text.get();
    const uint32_t mask = m_dictSize - 1;
    const uint32_t group = p + static_cast<uint32_t>(k);
    uint32_t quad;
    std::memcpy(&quad, text + group, 4);
    int length = floor;
    uint32_t offset = 0;
    const uint16_t* backs = nullptr;
    int64_t s = ChainHead(group, length >= k + 7, backs);
    uint32_t next = text[p + length];
    while (s > end) {
        uint32_t other;
        std::memcpy(&other, text + s, 4);
        const int64_t begin = s - k;
        if (((other ^ quad) | (text[begin + length] ^ next)) == 0) {
            const int n = MatchLength(static_cast<uint32_t>(begin), p, m_maxMatch);
            if (n > length) {
                length = n;
                next = text[p + length];
                offset = static_cast<uint32_t>(p - begin);
                if (n == m_maxMatch)
                    break;
                if (n >= k + 8 && m_wide)
                    backs = m_octBack.get();
            }
        }
        const uint16_t back = backs[static_cast<std::size_t>(s) & mask];
        if (back == 0)
            break;
        s -= back;
    }
    if (length > floor) {
        m_matchLength = length;
        m_matchOffset = offset;
        return true;
    }
    return m_matchLength >= k + 3;
}

std::size_t CLhaEncoder::ReadInput(uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        if (m_inPos == m_inFill) {
            if (m_unread == 0)
                break;
            if (m_progress && !m_progress->Continue(m_count))
                throw LhaError(LhaResult::kCancelled);
            const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(m_inBuffer.size(), m_unread));
            std::size_t got = 0;
            while (got < want) {
                const std::size_t n = m_input->Read(m_inBuffer.data() + got, want - got);
                if (n == 0)
                    break;
                got += n;
            }
            // A file that ended early is coded as far as it goes.
            m_unread = got < want ? 0 : m_unread - got;
            m_inPos = 0;
            m_inFill = got;
            if (got == 0)
                break;
        }
        const std::size_t n = std::min(count - done, m_inFill - m_inPos);
        std::memcpy(buffer + done, m_inBuffer.data() + m_inPos, n);
        m_inPos += n;
        done += n;
    }
    m_crc = UpdateCrc16(m_crc, buffer, done);
    return done;
}

void CLhaEncoder::Begin()
{
    if (m_method == 1)
        BeginDynamic();
    else
        BeginStatic();
}

void CLhaEncoder::Output(unsigned symbol, unsigned position)
{
    if (m_method == 1)
        OutputDynamic(symbol, position);
    else
        OutputStatic(symbol, position);
}

void CLhaEncoder::End()
{
    if (m_method == 1)
        EndDynamic();
    else
        EndStatic();
}

// ---- static Huffman blocks ----

void CLhaEncoder::BeginStatic()
{
    if (m_dictBits <= 13) {
        m_pbit = 4;
        m_np = 14;
    } else if (m_dictBits == 15) {
        m_pbit = 5;
        m_np = 16;
    } else {
        m_pbit = 5;
        m_np = 17;
    }
    m_cFreq.fill(0);
    m_pFreq.fill(0);
    m_blockFill = 0;
    m_flagMask = 0;
    m_flagPos = 0;
    m_block[0] = 0;
}

void CLhaEncoder::OutputStatic(unsigned symbol, unsigned position)
{
    m_flagMask >>= 1;
    if (m_flagMask == 0) {
        m_flagMask = 0x80;
        if (m_blockFill >= m_block.size() - 24) {
            SendBlock();
            if (m_out.Unpackable())
                return;
            m_blockFill = 0;
        }
        m_flagPos = m_blockFill;
        m_block[m_blockFill++] = 0;
    }
    m_block[m_blockFill++] = static_cast<uint8_t>(symbol);
    ++m_cFreq[symbol];
    if (symbol >= 256) {
        m_block[m_flagPos] = static_cast<uint8_t>(m_block[m_flagPos] | m_flagMask);
        m_block[m_blockFill++] = static_cast<uint8_t>(position >> 8);
        m_block[m_blockFill++] = static_cast<uint8_t>(position);
        ++m_pFreq[SignificantBits(position)];
    }
}

void CLhaEncoder::EndStatic()
{
    if (m_out.Unpackable())
        return;
    SendBlock();
    m_out.EndStream();
}

void CLhaEncoder::SendBlock()
{
    int root = MakeTree(kEncoderNC, m_cFreq.data(), m_cLen.data(), m_cCode.data());
    const unsigned size = m_cFreq[root];
    m_out.PutBits(16, static_cast<uint16_t>(size));
    if (root >= kEncoderNC) {
        CountTFreq();
        root = MakeTree(kEncoderNT, m_tFreq.data(), m_ptLen.data(), m_ptCode.data());
        if (root >= kEncoderNT) {
            WritePtLengths(kEncoderNT, kEncoderTBit, 3);
        } else {
            m_out.PutBits(kEncoderTBit, 0);
            m_out.PutBits(kEncoderTBit, static_cast<uint16_t>(root));
        }
        WriteCLengths();
    } else {
        m_out.PutBits(kEncoderTBit, 0);
        m_out.PutBits(kEncoderTBit, 0);
        m_out.PutBits(kCBit, 0);
        m_out.PutBits(kCBit, static_cast<uint16_t>(root));
    }
    root = MakeTree(m_np, m_pFreq.data(), m_ptLen.data(), m_ptCode.data());
    if (root >= m_np) {
        WritePtLengths(m_np, m_pbit, -1);
    } else {
        m_out.PutBits(static_cast<unsigned>(m_pbit), 0);
        m_out.PutBits(static_cast<unsigned>(m_pbit), static_cast<uint16_t>(root));
    }

    std::size_t pos = 0;
    unsigned flags = 0;
    for (unsigned i = 0; i < size; ++i) {
        if (i % 8 == 0)
            flags = m_block[pos++];
        else
            flags <<= 1;
        if (flags & 0x80) {
            // The length's code, the position's and its low bits go out together.
            const unsigned c = m_block[pos++] + 256u;
            const unsigned position = (static_cast<unsigned>(m_block[pos]) << 8) | m_block[pos + 1];
            pos += 2;
            const int bits = std::bit_width(position);
            const unsigned cLen = m_cLen[c];
            const unsigned pLen = m_ptLen[bits];
            const unsigned low = bits > 1 ? static_cast<unsigned>(bits - 1) : 0;
            uint64_t code = uint64_t{m_cCode[c]} >> (16 - cLen);
            code = (code << pLen) | (m_ptCode[bits] >> (16 - pLen));
            code = (code << low) | (position & ((1u << low) - 1));
            m_out.PutLongBits(cLen + pLen + low, code);
        } else {
            const unsigned c = m_block[pos++];
            m_out.PutCode(m_cLen[c], m_cCode[c]);
        }
        if (m_out.Unpackable())
            return;
    }
    std::fill(m_cFreq.begin(), m_cFreq.begin() + kEncoderNC, uint16_t{0});
    m_pFreq.fill(0);
}

void CLhaEncoder::CountTFreq()
{
    m_tFreq.fill(0);
    int n = kEncoderNC;
    while (n > 0 && m_cLen[n - 1] == 0)
        --n;
    int i = 0;
    while (i < n) {
        const int k = m_cLen[i++];
        if (k != 0) {
            ++m_tFreq[k + 2];
            continue;
        }
        int run = 1;
        while (i < n && m_cLen[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            m_tFreq[0] = static_cast<uint16_t>(m_tFreq[0] + run);
        } else if (run <= 18) {
            ++m_tFreq[1];
        } else if (run == 19) {
            ++m_tFreq[0];
            ++m_tFreq[1];
        } else {
            ++m_tFreq[2];
        }
    }
}

void CLhaEncoder::WritePtLengths(int n, int bits, int special)
{
    while (n > 0 && m_ptLen[n - 1] == 0)
        --n;
    m_out.PutBits(static_cast<unsigned>(bits), static_cast<uint16_t>(n));
    int i = 0;
    while (i < n) {
        const int k = m_ptLen[i++];
        if (k <= 6)
            m_out.PutBits(3, static_cast<uint16_t>(k));
        else
            m_out.PutBits(static_cast<unsigned>(k - 3), 0xFFFE);  // k - 4 ones and a zero
        if (i == special) {
            while (i < 6 && m_ptLen[i] == 0)
                ++i;
            m_out.PutBits(2, static_cast<uint16_t>(i - special));
        }
    }
}

void CLhaEncoder::WriteCLengths()
{
    int n = kEncoderNC;
    while (n > 0 && m_cLen[n - 1] == 0)
        --n;
    m_out.PutBits(kCBit, static_cast<uint16_t>(n));
    int i = 0;
    while (i < n) {
        const int k = m_cLen[i++];
        if (k != 0) {
            PutT(static_cast<unsigned>(k + 2));
            continue;
        }
        int run = 1;
        while (i < n && m_cLen[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            for (int r = 0; r < run; ++r)
                PutT(0);
        } else if (run <= 18) {
            PutT(1);
            m_out.PutBits(4, static_cast<uint16_t>(run - 3));
        } else if (run == 19) {
            PutT(0);
            PutT(1);
            m_out.PutBits(4, 15);
        } else {
            PutT(2);
            m_out.PutBits(kCBit, static_cast<uint16_t>(run - 20));
        }
    }
}

void CLhaEncoder::DownHeap(int i, const uint16_t* freq)
{
    const int k = m_heap[i];
    int j;
    while ((j = 2 * i) <= m_heapSize) {
        if (j < m_heapSize && freq[m_heap[j]] > freq[m_heap[j + 1]])
            ++j;
        if (freq[k] <= freq[m_heap[j]])
            break;
        m_heap[i] = m_heap[j];
        i = j;
    }
    m_heap[i] = k;
}

int CLhaEncoder::MakeTree(int n, uint16_t* freq, uint8_t* lengths, uint16_t* codes)
{
    int avail = n;
    m_heapSize = 0;
    m_heap[1] = 0;
    for (int i = 0; i < n; ++i) {
        lengths[i] = 0;
        if (freq[i])
            m_heap[++m_heapSize] = i;
    }
    if (m_heapSize < 2) {
        codes[m_heap[1]] = 0;
        return m_heap[1];
    }
    for (int i = m_heapSize / 2; i >= 1; --i)
        DownHeap(i, freq);
    m_sortCount = 0;
    int k;
    do {
        const int i = m_heap[1];
        if (i < n)
            m_sort[m_sortCount++] = i;
        m_heap[1] = m_heap[m_heapSize--];
        DownHeap(1, freq);
        const int j = m_heap[1];
        if (j < n)
            m_sort[m_sortCount++] = j;
        k = avail++;
        freq[k] = static_cast<uint16_t>(freq[i] + freq[j]);
        m_heap[1] = k;
        DownHeap(1, freq);
        m_left[k] = static_cast<uint16_t>(i);
        m_right[k] = static_cast<uint16_t>(j);
    } while (m_heapSize > 1);
    MakeLengths(k, n, lengths);
    MakeCodes(n, lengths, codes);
    return k;
}

void CLhaEncoder::MakeLengths(int root, int n, uint8_t* lengths)
{
    m_lenCount.fill(0);
    // Leaves by depth, depths of 16 or more counting as 16.
    std::array<std::pair<int, int>, 1019> stack;
    int top = 0;
    stack[top++] = {root, 0};
    while (top > 0) {
        const auto [node, depth] = stack[--top];
        if (node < n) {
            ++m_lenCount[std::min(depth, 16)];
        } else {
            stack[top++] = {m_left[node], depth + 1};
            stack[top++] = {m_right[node], depth + 1};
        }
    }
    // Move the overflow of the capped leaves back within 16 bits.
    uint16_t cum = 0;
    for (int d = 1; d <= 16; ++d)
        cum = static_cast<uint16_t>(cum + (m_lenCount[d] << (16 - d)));
    if (cum != 0) {
        m_lenCount[16] = static_cast<uint16_t>(m_lenCount[16] - cum);
        for (; cum > 0; --cum) {
            for (int d = 15; d >= 1; --d) {
                if (m_lenCount[d] != 0) {
                    --m_lenCount[d];
                    m_lenCount[d + 1] = static_cast<uint16_t>(m_lenCount[d + 1] + 2);
                    break;
                }
            }
        }
    }
    int s = 0;
    for (int d = 16; d >= 1; --d)
        for (int c = m_lenCount[d]; c > 0; --c)
            lengths[m_sort[s++]] = static_cast<uint8_t>(d);
}

void CLhaEncoder::MakeCodes(int n, const uint8_t* lengths, uint16_t* codes)
{
    uint16_t start[18] = {};
    for (int d = 1; d <= 16; ++d)
        start[d + 1] = static_cast<uint16_t>(start[d] + (m_lenCount[d] << (16 - d)));
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (len == 0)
            continue;
        codes[s] = start[len];
        start[len] = static_cast<uint16_t>(start[len] + (1u << (16 - len)));
    }
}

// ---- -lh1- ----

void CLhaEncoder::BeginDynamic()
{
    if (!m_tree)
        m_tree = std::make_unique<CLhaDynamicTree>();
    m_tree->Start();
    m_posLen = CLhaDynamicTree::FixedPositionLengths();
    uint32_t code = 0;
    for (int v = 0; v < 64; ++v) {
        m_posCode[v] = static_cast<uint16_t>(code);
        code += 1u << (16 - m_posLen[v]);
    }
}

void CLhaEncoder::OutputDynamic(unsigned symbol, unsigned position)
{
    m_tree->EncodeSymbol(m_out, static_cast<int>(symbol));
    if (symbol >= 256) {
        const unsigned top = (position >> 6) & 63;
        m_out.PutCode(m_posLen[top], m_posCode[top]);
        m_out.PutBits(6, static_cast<uint16_t>(position & 63));
    }
}

void CLhaEncoder::EndDynamic()
{
    m_out.EndStream();
}
