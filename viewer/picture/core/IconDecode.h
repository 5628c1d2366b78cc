// Windows icon and cursor files: the directory and every image in it, bitmap images with
// their AND mask turned into a top-down mask of set-means-opaque bits, PNG images as the
// stream for the PNG codec.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

struct IconImage {
    int width = 0;   // from the directory; 0 there means 256
    int height = 0;
    std::vector<uint8_t> header;  // the bitmap header with the directory's size, then the colour table
    std::vector<uint8_t> pixels;  // pixel size + 4 bytes
    uint64_t pixelSize = 0;
    // Rows of maskRowBytes from the top, a set bit an opaque pixel; empty when there is none.
    std::vector<uint8_t> mask;
    uint32_t maskRowBytes = 0;
    bool png = false;
    std::vector<uint8_t> pngStream;  // the entry's whole stream
    // Of the header: a PNG image has one once the codec decoded it.
    int BitCount() const;
    int HeaderWidth() const;
};

enum class IconStatus { Ok, Refused };

struct IconFile {
    int type = 0;  // 1 icon, else cursor
    std::vector<IconImage> images;
};

// The images of the file in directory order. Refused when the head or directory is short or
// wrong, or a bitmap image is compressed beyond 5. Reading stops at an image whose header lies
// past the end; an image whose other data lie past the end is dropped.
IconStatus ReadIconFile(const uint8_t* bytes, size_t size, IconFile& out);

// The image to show: the greatest bit count up to 32, the widest of equals, the first of
// equal widths; -1 when none qualifies.
int ChooseIconImage(const std::vector<IconImage>& images);

}  // namespace picture
