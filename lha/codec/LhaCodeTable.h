#pragma once
// A canonical Huffman code for decoding: a lookup table indexed by the top bits of the
// bit window, whose entry gives a short code's symbol and length in one load, with binary
// trees for codes longer than the table is wide. Building it
// rejects every length set that does not exactly fill the code space, so that a damaged
// table can never write outside the arrays or walk outside the tree.
#include "LhaBitReader.h"

#include <cstdint>
#include <vector>

class CLhaCodeTable {
public:
    CLhaCodeTable(unsigned maxCount, unsigned tableBits);

    // Code lengths of the symbols; filled by the caller before MakeTable.
    uint8_t* Lengths() { return m_lengths.data(); }
    uint8_t Length(unsigned symbol) const { return m_lengths[symbol]; }
    unsigned Count() const { return m_count; }
    unsigned MaxCount() const { return static_cast<unsigned>(m_lengths.size()); }

    // Builds the table from the first count lengths. False: the set is no complete
    // code (or a length exceeds 16); the table is then unusable.
    bool MakeTable(unsigned count);
    // Every code decodes to symbol without taking bits. False when symbol >= count.
    bool MakeSingle(unsigned count, unsigned symbol);

    // Takes one code from the bit window and returns its symbol.
    unsigned Decode(CLhaBitReader& in) const
    {
        const uint32_t entry = m_fast[in.BitBuf() >> m_shift];
        if (entry & kLong)
            return DecodeLong(in, entry & 0xFFFF);
        in.FillBuf(entry >> 16);
        return entry & 0xFFFF;
    }

private:
    // Fast entries: symbol | length << 16, or kLong | the tree's root for longer codes.
    static constexpr uint32_t kLong = 0x80000000u;

    unsigned DecodeLong(CLhaBitReader& in, unsigned node) const;

    unsigned m_bits;
    unsigned m_shift;
    std::vector<uint32_t> m_fast;
    unsigned m_count = 0;
    std::vector<uint8_t> m_lengths;
    std::vector<uint16_t> m_table;
    std::vector<uint16_t> m_left;
    std::vector<uint16_t> m_right;
};
