// GIF files to screen-sized paletted images: the block parser, the LZW decoder and the pixel
// writer, kept inside the file image whatever its sizes and counts claim.
#pragma once
#include "DibTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace picture {

// Laid out as the picture record's frame record.
struct GifFrameInfo {
    uint16_t screenWidth;
    uint16_t screenHeight;
    uint16_t width;
    uint16_t height;
    uint16_t left;
    uint16_t top;
    int32_t transparent;
    uint8_t transparentIndex;
    uint32_t transparentColor;  // red in the low byte; 0 without transparency
    uint16_t backgroundIndex;
    uint32_t backgroundColor;   // red in the low byte
    uint16_t disposal;
};

// One decoded image covering the logical screen: the header with up to 256 colour-table
// entries (blue, green, red, 0 as one value, blue in the low byte) and bottom-up rows.
struct GifImage {
    DibHeader header{};
    uint32_t colors[256]{};
    std::unique_ptr<uint8_t[]> pixels;  // header.sizeImage + 4 bytes, from new[]
    size_t pixelBytes = 0;
    GifFrameInfo info{};
    bool interlaced = false;
};

struct GifDecoded {
    std::vector<GifImage> images;
    std::vector<uint32_t> delays;  // milliseconds per image, 0 where no extension set one
    int loopCount = 1;
    std::string signature;         // the 6 bytes that start the data
    bool palettesDiffer = false;
    bool animated = false;         // the name gets its suffixes: more than one image...
    bool interlaced = false;       // ...and some image interlaced
    bool framesLeftOut = false;    // later images did not fit the budget of all images
};

// The error codes of a decode; 0 is success.
enum GifError : int {
    kGifNoMemory = 101,
    kGifNoSignature = 105,
    kGifCutInColorTable = 106,
    kGifCutInPlainTextHeader = 107,
    kGifCutInPlainText = 108,
    kGifCutInGraphicControl = 109,
    kGifCutInApplicationHeader = 111,
    kGifCutInApplication = 112,
    kGifCutInDescriptor = 114,
    kGifCutInLocalTable = 115,
    kGifCutInSkippedImage = 117,
    kGifCutBeforeImage = 118,
};

// Parses `size` bytes (nothing past them is read) into `out`; 0 or an error code, with the
// images decoded before a late error kept. An image whose buffer would exceed
// `maxPixelBytes` counts as one that cannot be allocated. Each image covers the whole
// screen; once the images' buffers would exceed `maxTotalBytes` together, the first ones
// are kept and the rest left out (framesLeftOut).
int DecodeGif(const uint8_t* data, size_t size, GifDecoded& out, uint64_t maxPixelBytes = UINT64_MAX,
              uint64_t maxTotalBytes = UINT64_MAX);

// A run of decoded pixels and where the previous run left the frame.
struct GifRun {
    const uint8_t* pixels;
    size_t count;
    uint8_t* buffer;       // the screen-sized frame buffer, bottom-up rows
    size_t bufferBytes;
    size_t stride;
    int bits;              // 1, 4 or 8
    int screenWidth, screenHeight;
    int left, top, width, height;
    bool interlaced;
    int pass1, pass2, pass3;
    int x, row;            // column in the frame, decoded row
};
// Writes the run; 1 when the frame is complete (or the next row lies outside the buffer), 0
// to go on.
int WriteGifPixels(GifRun& run);

// The frame row that decoded row r lands on.
int GifInterlacedRow(int r, int pass1, int pass2, int pass3);
void GifPassBoundaries(int height, int& pass1, int& pass2, int& pass3);

}  // namespace picture
