/*
 * Builds and walks the decoding tables of a canonical Huffman code. MakeTable checks that the
 * lengths fill the 16-bit code space, then gives each symbol a range of fast entries or a path
 * through a tree. DecodeLong finishes in that tree what the inline lookup began.
 */
#include "LhaCodeTable.h"

#include <algorithm>

CLhaCodeTable::CLhaCodeTable(unsigned maxCount, unsigned tableBits)
    : m_bits(tableBits),
      m_shift(16 - tableBits),
      m_fast(std::size_t{1} << tableBits, 0),
      m_lengths(maxCount, 0),
      m_table(std::size_t{1} << tableBits, 0),
      m_left(2 * maxCount, 0),
      m_right(2 * maxCount, 0)
{
}

bool CLhaCodeTable::MakeTable(unsigned count)
{
    if (count > m_lengths.size() || count == 0)
        return false;
    m_count = count;

    // Sums in 32 bits: 16-bit sums let over-subscribed sets wrap around to "complete".
    uint32_t number[17] = {};
    for (unsigned i = 0; i < count; ++i) {
        if (m_lengths[i] > 16)
            return false;
        ++number[m_lengths[i]];
    }
    // start[k] is the first code of length k, aligned to 16 bits. Lengths 1, 2, 2 start at 0 and
    // 0x8000 and add up to 0x10000, a complete code.
    uint32_t start[18] = {};
    uint32_t weight[17] = {};
    for (unsigned k = 1; k <= 16; ++k) {
        weight[k] = 1u << (16 - k);
        start[k + 1] = start[k] + weight[k] * number[k];
    }
    if (start[17] != (1u << 16))
        return false;

    const unsigned shift = 16 - m_bits;
    // Short lengths change to units of table slots: in a 12-bit table a code of length 3 fills 512
    // slots.
    for (unsigned k = 1; k <= m_bits; ++k) {
        start[k] >>= shift;
        weight[k] >>= shift;
    }
    const uint32_t tableSize = 1u << m_bits;
    const uint32_t firstLong = start[m_bits + 1] >> shift;
    if (firstLong < tableSize)
        std::fill(m_table.begin() + firstLong, m_table.end(), uint16_t{0});

    const uint32_t capacity = static_cast<uint32_t>(m_left.size());
    // Tree nodes are numbered from count up, so a value below count is a symbol.
    uint32_t avail = count;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        const unsigned k = m_lengths[symbol];
        if (k == 0)
            continue;
        const uint32_t next = start[k] + weight[k];
        if (k <= m_bits) {
            if (next > tableSize)
                return false;
            std::fill(m_fast.begin() + start[k], m_fast.begin() + next, symbol | (uint32_t{k} << 16));
        } else {
            const uint32_t slot = start[k] >> shift;
            if (slot >= tableSize)
                return false;
            uint16_t* p = &m_table[slot];
            // Shifts out the bits used as the slot index, so that the next code bit stands at
            // 0x8000.
            uint32_t code = start[k] << m_bits;
            for (unsigned i = k - m_bits; i > 0; --i) {
                if (*p == 0) {
                    if (avail >= capacity)
                        return false;
                    m_left[avail] = m_right[avail] = 0;
                    *p = static_cast<uint16_t>(avail++);
                } else if (*p < count) {
                    return false;  // a code would pass through a leaf
                }
                p = (code & 0x8000) ? &m_right[*p] : &m_left[*p];
                code <<= 1;
            }
            if (*p != 0)
                return false;
            *p = static_cast<uint16_t>(symbol);
        }
        start[k] = next;
    }
    // Only now are the tree roots known, so the long entries are filled in last.
    for (uint32_t slot = firstLong; slot < tableSize; ++slot)
        m_fast[slot] = kLong | m_table[slot];
    return true;
}

bool CLhaCodeTable::MakeSingle(unsigned count, unsigned symbol)
{
    if (count > m_lengths.size() || symbol >= count)
        return false;
    m_count = count;
    std::fill(m_lengths.begin(), m_lengths.begin() + count, uint8_t{0});
    // The length half of the entry is 0, which makes Decode take no bits.
    std::fill(m_fast.begin(), m_fast.end(), uint32_t{symbol});
    return true;
}

unsigned CLhaCodeTable::DecodeLong(CLhaBitReader& in, unsigned j) const
{
    // Drops the index bits first; the walk then only peeks, and the rest is dropped once the
    // length is known: 12 and then 2 for a 14-bit code in a 12-bit table.
    in.FillBuf(m_bits);
    unsigned mask = 0x8000;
    // A table that passed MakeTable ends every walk at a leaf within 16 - m_bits steps.
    while (j >= m_count && j < m_left.size() && mask != 0) {
        j = (in.BitBuf() & mask) ? m_right[j] : m_left[j];
        mask >>= 1;
    }
    if (j >= m_count)
        return 0;
    in.FillBuf(m_lengths[j] - m_bits);
    return j;
}
