/*
 * Reads an icon or cursor file from memory into a list of images and picks the one to show.
 * ReadIconFile walks the directory, keeps PNG entries as raw streams and hands the others to
 * ReadBitmapImage, which copies header, colours and pixels and converts the mask. ChooseIconImage
 * compares the headers stored with the images, so a PNG entry takes no part until its header has
 * been filled in.
 */
#include "IconDecode.h"

#include "DibTypes.h"
#include "ImageMirror.h"
#include "ReaderPicture.h"

#include <cstring>
#include <new>

namespace picture {

namespace {

constexpr uint32_t kPngMagic = 0x474E5089;

uint32_t IconLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t IconLe16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

DibHeader IconHeaderOf(const std::vector<uint8_t>& header)
{
    DibHeader h;
    // Copied out because the vector's bytes need not be aligned for the struct. Callers check
    // first that a whole header is there.
    std::memcpy(&h, header.data(), sizeof h);
    return h;
}

// Colours of the table: the header's count, or the full table, below 9 bits.
uint64_t IconColorCount(const DibHeader& h)
{
    if (h.bitCount >= 9)
        return 0;
    return h.clrUsed ? h.clrUsed : uint64_t{1} << h.bitCount;
}

// A bitmap image at `at`; false when its data do not all lie in the file.
bool ReadBitmapImage(const uint8_t* bytes, size_t size, uint64_t at, IconImage& image)
{
    DibHeader h;
    std::memcpy(&h, bytes + at, sizeof h);
    // The header's own height counts colour rows and mask rows together, 64 for a 32-pixel icon,
    // so the directory's size replaces it before anything is computed from it.
    h.width = image.width;
    h.height = image.height;
    const uint64_t colors = IconColorCount(h);
    const uint64_t tableAt = at + sizeof h;
    if (!ReaderSpanInside(tableAt, colors * 4, size))
        return false;
    const uint64_t stride = DibRowStride(h.width, h.bitCount);
    image.pixelSize = h.compression != kBiRgb && h.sizeImage ? h.sizeImage : uint64_t(h.height) * stride;
    const uint64_t pixelsAt = tableAt + colors * 4;
    if (!ReaderSpanInside(pixelsAt, image.pixelSize, size))
        return false;
    try {
        image.header.assign(sizeof h + size_t(colors) * 4, 0);
        std::memcpy(image.header.data(), &h, sizeof h);
        std::memcpy(image.header.data() + sizeof h, bytes + tableAt, size_t(colors) * 4);
        image.pixels.assign(size_t(image.pixelSize) + 4, 0);
        std::memcpy(image.pixels.data(), bytes + pixelsAt, size_t(image.pixelSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (h.compression != kBiRgb || h.bitCount >= 32)
        return true;
    // The AND mask: bottom row first, a set bit a transparent pixel. A mask cut short is none.
    const uint32_t rowBytes = uint32_t((image.width + 31) / 8) & ~3u;
    // Mask rows are padded to 4 bytes: width 33 gives 64 / 8 = 8 bytes, and width 48 gives 79 / 8
    // = 9, cut down to 8.
    const uint64_t maskBytes = uint64_t(image.height) * rowBytes;
    const uint64_t maskAt = pixelsAt + image.pixelSize;
    if (!rowBytes || !ReaderSpanInside(maskAt, maskBytes, size))
        return true;
    image.mask.assign(bytes + maskAt, bytes + maskAt + maskBytes);
    // Passing each mask byte as one pixel reverses the order of the rows and leaves the bits
    // within a row as they were.
    MirrorImage8uC1(image.mask.data(), int32_t(rowBytes), ImageSize{int32_t(rowBytes), image.height}, 0);
    for (uint8_t& b : image.mask)
        b = uint8_t(~b);
    image.maskRowBytes = rowBytes;
    return true;
}

}  // namespace

int IconImage::BitCount() const
{
    return header.size() < sizeof(DibHeader) ? 0 : IconHeaderOf(header).bitCount;
}

int IconImage::HeaderWidth() const
{
    return header.size() < sizeof(DibHeader) ? 0 : IconHeaderOf(header).width;
}

// The result is emptied first, so a refusal leaves no images. Ok can also come with an empty list,
// when the entries were all dropped, so callers have to allow for that.
IconStatus ReadIconFile(const uint8_t* bytes, size_t size, IconFile& out)
{
    out = IconFile{};
    if (size < 6 || IconLe16(bytes) != 0)
        return IconStatus::Refused;
    out.type = IconLe16(bytes + 2);
    const uint32_t count = IconLe16(bytes + 4);
    if (count == 0 || count > 256 || !ReaderSpanInside(6, uint64_t{count} * 16, size))
        return IconStatus::Refused;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + 6 + i * 16;
        const uint64_t imageSize = IconLe32(entry + 8);
        const uint64_t at = IconLe32(entry + 12);
        if (!ReaderSpanInside(at, sizeof(DibHeader), size))
            break;
        IconImage image;
        image.width = entry[0] ? entry[0] : 256;
        image.height = entry[1] ? entry[1] : 256;
        if (IconLe32(bytes + at) == kPngMagic) {
            // The directory's byte count matters only for PNG entries; a bitmap's extent is worked
            // out from its own header.
            if (!ReaderSpanInside(at, imageSize, size))
                continue;
            image.png = true;
            image.pngStream.assign(bytes + at, bytes + at + imageSize);
            out.images.push_back(std::move(image));
            continue;
        }
        DibHeader h;
        std::memcpy(&h, bytes + at, sizeof h);
        if (h.compression > 5) {
            out.images.clear();
            return IconStatus::Refused;
        }
        if (ReadBitmapImage(bytes, size, at, image))
            out.images.push_back(std::move(image));
    }
    return IconStatus::Ok;
}

int ChooseIconImage(const std::vector<IconImage>& images)
{
    int best = -1, bestBits = 0, bestWidth = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const int bits = images[i].BitCount();
        const int width = images[i].HeaderWidth();
        if (bits > 32 || bits == 0)
            continue;
        // Depth outranks width, and the strict comparisons keep the first of equals: 32-bit images
        // 16 and 48 wide and an 8-bit one 256 wide give index 1.
        if (bits > bestBits || (bits == bestBits && width > bestWidth)) {
            best = int(i), bestBits = bits, bestWidth = width;
        }
    }
    return best;
}

}  // namespace picture
