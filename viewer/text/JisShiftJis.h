// The arithmetic from JIS X 0208 row and cell to Shift_JIS that the reader and the attachment
// names share.
#pragma once
#include <cstdint>

namespace textcodes {

// Row and cell 0x21-0x7E each to a Shift_JIS lead and trail byte.
inline void JisToShiftJis(int row, int cell, uint8_t& lead, uint8_t& trail)
{
    const int k = row * 94 + cell - 3135;
    const int q = k / 188, r = k % 188;
    lead = static_cast<uint8_t>(q + 0x81 <= 0x9F ? q + 0x81 : q + 0xC1);
    trail = static_cast<uint8_t>(r + 0x40 <= 0x7E ? r + 0x40 : r + 0x41);
}

}  // namespace textcodes
