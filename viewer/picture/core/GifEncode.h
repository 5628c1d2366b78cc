// An 8-bit paletted bitmap to a single-image GIF87a stream: LZW with a hashed string table,
// or every pixel a literal code. The bytes go to a writer that says whether they were
// written, so that no failed write passes unnoticed.
#pragma once
#include "DibTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace picture {

// Writes the bytes; false when they were not all written.
using GifWriter = std::function<bool(const uint8_t* data, size_t size)>;
// The percentage of the rows compressed, at every multiple of 4.
using GifProgress = std::function<void(int percent)>;

// The bitmap: header, colour table (blue in the low byte) and bottom-up 8-bit rows.
struct GifBitmap {
    const DibHeader* header;
    const uint32_t* colors;
    size_t colorCount;
    const uint8_t* pixels;
};

// The bitmap row that is the index-th row written (interlaced or not), or null when the row
// lies outside the picture.
const uint8_t* GetGifRowPointer(const GifBitmap& bitmap, bool interlace, int index);

class GifEncoder {
public:
    GifEncoder();
    // The whole file; false when a write failed.
    bool Encode(const GifWriter& out, const GifBitmap& bitmap, bool compress, bool interlace,
                const GifProgress& progress = {});

    // The image data as sub-blocks of 254 bytes, without the terminator.
    bool Compress(const GifWriter& out, int initBits, const GifBitmap& bitmap, size_t pixelCount,
                  const GifProgress& progress);
    // The image data as literal codes in sub-blocks of 255 bytes, without the terminator.
    bool WriteUncompressed(const GifWriter& out, int codeSize, const GifBitmap& bitmap);

private:
    void Output(int code);
    void Flush();
    void ClearHash();
    template <class F>
    void ForEachPixel(const GifBitmap& bitmap, F f);

    uint8_t m_map[256];
    int m_initBits = 0;
    const GifWriter* m_out = nullptr;
    int m_clear = 0;
    int m_end = 0;
    int m_hashSize = 5003;
    int m_freeCode = 0;
    uint32_t m_acc = 0;
    int m_accBits = 0;
    int m_packetBytes = 0;
    size_t m_pixelCount = 0;
    bool m_interlace = false;
    uint8_t m_packet[256];
    int m_bits = 0;
    int m_maxBits = 12;
    int m_maxCode = 0;
    int m_codeLimit = 4096;
    int32_t m_hash[5003];
    uint16_t m_codes[5003];
    bool m_clearFlag = false;
    int m_packetLimit = 254;
    bool m_failed = false;
    bool m_grow = true;
};

}  // namespace picture
