/*
 * Checks a decoded bitmap's header and works out how many bytes its pixels take. The fields come
 * first, then the masks and colour table, which must fit in headerBytes, and last the pixel total.
 */
#include "DecodedDib.h"

#include "DibTypes.h"

#include <cstring>

namespace picture {

bool CheckDecodedDib(const uint8_t* header, size_t headerBytes, DecodedDibNeed& need)
{
    need = DecodedDibNeed{};
    if (!header || headerBytes < sizeof(DibHeader))
        return false;
    DibHeader h;
    // Copied out, so the caller's bytes need no particular alignment.
    std::memcpy(&h, header, sizeof h);
    if (h.size < sizeof(DibHeader) || h.size > headerBytes || h.width <= 0 || h.height == 0 ||
        h.height == INT32_MIN || h.planes != 1)
        return false;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
    }
    uint64_t tableBytes = 0;
    if (h.compression == kBiBitfields) {
        if (h.bitCount != 16 && h.bitCount != 32)
            return false;
        // The masks follow a 40-byte header; a longer one holds them itself.
        if (h.size == sizeof(DibHeader))
            tableBytes = 12;
    } else if (h.compression != kBiRgb) {
        return false;
    }
    if (h.bitCount <= 8) {
        if (h.clrUsed > (1u << h.bitCount))
            return false;
        tableBytes += uint64_t{DibColorCount(h)} * 4;
    } else if (h.clrUsed && h.size + tableBytes + uint64_t{h.clrUsed} * 4 > headerBytes) {
        // Above 8 bits the pixels do not need the table, so one that does not fit is flagged for
        // dropping instead of failing the header.
        need.dropTable = true;
    } else {
        tableBytes += uint64_t{h.clrUsed} * 4;
    }
    if (h.size + tableBytes > headerBytes)
        return false;
    const uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -static_cast<int64_t>(h.height) : h.height);
    const uint64_t bytes = DibRowStride(h.width, h.bitCount) * rows;
    // Totals of 2 GiB or more are refused, so an accepted size fits a signed 32-bit integer.
    if (bytes == 0 || bytes >= (uint64_t{1} << 31))
        return false;
    need.pixelBytes = bytes;
    return true;
}

}  // namespace picture
