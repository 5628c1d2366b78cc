/*
 * Parses a GIF stream into screen-sized, bottom-up bitmaps with their placement, transparency and
 * delays. Run finds the signature, reads the screen and global table, then sends each block to
 * Extension or Image; Image prepares a buffer, and Decode unpacks the codes into it through
 * WriteGifPixels. All of them advance the shared position, and a graphic control block's values
 * wait in the gc fields for the following image, so blocks must be handled in file order. A cut in
 * the data fails the whole file only while fewer than two images are counted.
 */
#include "GifDecode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace picture {

namespace {

constexpr int kTableSize = 4096;

// Tables of 2 or 3 bits are widened to 4 and those of 5 to 7 bits to 8, so that rows have a depth
// that bitmaps know.
int DepthForBits(int bits)
{
    return bits <= 1 ? 1 : bits <= 4 ? 4 : 8;
}

// Colour-table order: blue in the low byte.
uint32_t TableColor(const uint8_t* rgb)
{
    // The bytes 11, 22, 33 (hexadecimal) become 0x112233.
    return static_cast<uint32_t>(rgb[2]) | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[0]) << 16;
}

// Red in the low byte.
uint32_t ColorRef(uint32_t tableColor)
{
    // Swaps the outer bytes: 0x112233 becomes 0x332211.
    return (tableColor >> 16 & 0xFF) | (tableColor & 0xFF00) | (tableColor & 0xFF) << 16;
}

// Reads the caller's data in place and writes straight into the caller's result, so both must
// outlive it. One object serves one Run, as its counters are not reset.
class Parser {
public:
    Parser(const uint8_t* data, size_t size, GifDecoded& out, uint64_t maxPixelBytes, uint64_t maxTotalBytes)
        : d(data), n(size), out(out), maxPixelBytes(maxPixelBytes), maxTotalBytes(maxTotalBytes)
    {
    }

    int Run();

private:
    // End stops and keeps everything; EndQuiet also keeps the images but withholds the animated
    // and interlaced marks; Fail drops the images and returns `error`.
    enum class Step { Go, End, EndQuiet, Fail };

    // Bytes past the end read as 0, so header fields can be read without a check of their own;
    // where a cut matters, Remaining is asked first.
    uint8_t At(size_t p) const { return p < n ? d[p] : 0; }
    uint16_t U16(size_t p) const { return static_cast<uint16_t>(At(p) | At(p + 1) << 8); }
    size_t Remaining(size_t p) const { return p < n ? n - p : 0; }
    // Sub-blocks from the size byte at p; false when the data end inside them.
    bool SkipSubBlocks(size_t& p) const
    {
        for (;;) {
            if (p >= n)
                return false;
            const uint8_t s = d[p];
            if (s == 0) {
                ++p;
                return true;
            }
            // A block may end exactly at the end of the data; the next turn then finds no size
            // byte and gives false.
            if (n - p - 1 < s)
                return false;
            p += 1 + static_cast<size_t>(s);
        }
    }
    // A truncation that only counts while fewer than `limit` images are counted.
    Step Cut(int code, int limit = 2)
    {
        // Image raises `counted` before its first check, so a cut inside the first image fails,
        // while one inside the second keeps the first.
        if (counted < limit) {
            error = code;
            return Step::Fail;
        }
        return Step::EndQuiet;
    }

    Step Extension();
    Step Image();
    void Decode(GifImage& image, int codeSize, size_t& p);

    const uint8_t* d;
    size_t n;
    GifDecoded& out;
    uint64_t maxPixelBytes;
    uint64_t maxTotalBytes;
    uint64_t totalBytes = 0;
    size_t pos = 0;
    int error = 0;
    // Images begun, less those taken back for a bad code size or no data; also the index of the
    // coming image's delay.
    int counted = 0;
    int screenWidth = 0, screenHeight = 0, screenBackground = 0;
    bool hasGlobal = false;
    int globalCount = 0, globalDepth = 1;
    const uint8_t* global = nullptr;
    // Whether a first image has set the standard, and whether it used the global table; later
    // images are compared with this for palettesDiffer.
    bool baseSet = false, baseGlobal = false;
    bool gcTransparent = false;
    int gcIndex = 0, gcDisposal = 0;
};

int Parser::Run()
{
    out = GifDecoded{};
    size_t start = 0;
    for (;; ++start) {
        // The length is tested first, since n - 4 would wrap for shorter data. The signature may
        // start anywhere, and later offsets count from it.
        if (n < 4 || start > n - 4)
            return kGifNoSignature;
        if (std::memcmp(d + start, "GIF8", 4) == 0)
            break;
    }
    for (size_t i = 0; i < 6; ++i)
        out.signature += static_cast<char>(At(start + i));
    // The screen's 7 bytes come before the table: data ending in them end it too.
    if (Remaining(start) < 13)
        return kGifCutInColorTable;
    screenWidth = U16(start + 6);
    screenHeight = U16(start + 8);
    const uint8_t flags = At(start + 10);
    screenBackground = At(start + 11);
    pos = start + 13;
    if (flags & 0x80) {
        // The low three bits hold the table's bits less one: 7 gives 8 bits, 256 entries and 768
        // bytes.
        const int bits = (flags & 7) + 1;
        globalCount = 1 << bits;
        if (Remaining(pos) < 3 * static_cast<size_t>(globalCount))
            return kGifCutInColorTable;
        hasGlobal = true;
        global = d + pos;
        globalDepth = DepthForBits(bits);
        pos += 3 * static_cast<size_t>(globalCount);
    }

    bool suffixes = true;
    for (;;) {
        // Data may end without the closing 0x3B once an image has been counted.
        if (pos >= n) {
            if (counted == 0)
                return kGifCutBeforeImage;
            break;
        }
        const uint8_t introducer = d[pos];
        Step step = Step::Go;
        if (introducer == 0x3B)
            break;
        // Bytes that introduce nothing are passed one at a time. The comment case in Extension
        // relies on this, as it stops on a zero byte.
        if (introducer == 0x21)
            step = Extension();
        else if (introducer == 0x2C)
            step = Image();
        else
            ++pos;
        if (step == Step::Fail) {
            out.images.clear();
            return error;
        }
        if (step == Step::EndQuiet)
            suffixes = false;
        if (step != Step::Go)
            break;
    }
    // Delays are stored by `counted`, so a control block with no image after it leaves one too
    // many, and images without control blocks leave too few.
    out.delays.resize(out.images.size());
    out.animated = suffixes && out.images.size() > 1;
    if (!suffixes)
        out.interlaced = false;
    return 0;
}

Parser::Step Parser::Extension()
{
    const uint8_t label = At(pos + 1);
    switch (label) {
    case 0xF9: {
        // Introducer, label, size, flags, two delay bytes, index and terminator make 8.
        if (Remaining(pos) < 8)
            return Cut(kGifCutInGraphicControl);
        const uint8_t packed = d[pos + 3];
        gcTransparent = packed & 1;
        // Flags of 9 mean transparent with disposal 2.
        gcDisposal = packed >> 2 & 7;
        const int delay = U16(pos + 4);
        gcIndex = d[pos + 6];
        // The image that this block describes is not counted yet, so `counted` is already its
        // index.
        const size_t k = static_cast<size_t>(counted);
        if (out.delays.size() <= k)
            out.delays.resize(k + 1);
        // Hundredths of a second become milliseconds: 5 gives 50, and 0 is taken as 100.
        out.delays[k] = delay ? static_cast<uint32_t>(delay) * 10 : 100;
        pos += 8;
        return Step::Go;
    }
    case 0x01: {
        if (Remaining(pos) < 15)
            return Cut(kGifCutInPlainTextHeader);
        size_t p = pos + 15;
        if (!SkipSubBlocks(p))
            return Cut(kGifCutInPlainText);
        pos = p;
        return Step::Go;
    }
    case 0xFF: {
        if (Remaining(pos) < 14)
            return Cut(kGifCutInApplicationHeader);
        size_t p = pos + 14;
        // Only the first 8 of the 11 identifier bytes are compared, in either case.
        bool netscape = true;
        for (int i = 0; i < 8; ++i) {
            const char c = static_cast<char>(d[pos + 3 + i]);
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            netscape = netscape && upper == "NETSCAPE"[i];
        }
        const uint8_t s = At(p);
        // The loop count follows a sub-block's leading 1, so the block must hold at least 3 bytes,
        // all present. p stays on the size byte, and SkipSubBlocks then passes this block with the
        // rest.
        if (netscape && s >= 3 && Remaining(p) > s && d[p + 1] == 1)
            out.loopCount = U16(p + 2);
        if (!SkipSubBlocks(p))
            return Cut(kGifCutInApplication);
        pos = p;
        return Step::Go;
    }
    case 0xFE: {
        if (At(pos + 2) == 0) {
            pos += 3;
            return Step::Go;
        }
        // The comment runs to its first zero byte; the scan goes on there.
        size_t p = pos + 3;
        while (p < n && d[p] != 0)
            ++p;
        pos = p;
        return Step::Go;
    }
    default:
        // The label is taken as the next introducer.
        ++pos;
        return Step::Go;
    }
}

Parser::Step Parser::Image()
{
    ++counted;
    size_t p = pos;
    if (Remaining(p) < 10)
        return Cut(kGifCutInDescriptor);
    int left = U16(p + 1), top = U16(p + 3), width = U16(p + 5), height = U16(p + 7);
    const uint8_t flags = d[p + 9];
    p += 10;
    // A rectangle that does not fit is replaced by the whole screen, not clipped: left 90 and
    // width 20 on a screen 100 wide become 0 and 100.
    if (left + width > screenWidth || top + height > screenHeight) {
        left = top = 0;
        width = screenWidth;
        height = screenHeight;
    }
    const bool hasLocal = flags & 0x80;
    const int localBits = (flags & 7) + 1;
    const int localCount = hasLocal ? 1 << localBits : 0;
    const uint8_t* local = nullptr;
    if (hasLocal) {
        if (Remaining(p) < 3 * static_cast<size_t>(localCount))
            return Cut(kGifCutInLocalTable);
        local = d + p;
        p += 3 * static_cast<size_t>(localCount);
    }

    GifImage image;
    image.interlaced = flags & 0x40;
    int count = 0;
    // A local table that repeats the start of the global one counts as global. The size test must
    // come before memcmp, which would otherwise read past the global table.
    const bool likeGlobal = hasLocal && hasGlobal && globalCount >= localCount &&
                            std::memcmp(local, global, 3 * static_cast<size_t>(localCount)) == 0;
    if (hasLocal && !likeGlobal) {
        for (int i = 0; i < localCount; ++i)
            image.colors[i] = TableColor(local + 3 * i);
        count = localCount;
        // Only the first image can set the standard; a later table of its own counts as different
        // without being compared with the first.
        if (!baseSet)
            baseSet = true, baseGlobal = false;
        else
            out.palettesDiffer = true;
    } else {
        if (!baseSet)
            baseSet = true, baseGlobal = true;
        else if (!baseGlobal)
            out.palettesDiffer = true;
        if (hasGlobal) {
            count = likeGlobal ? localCount : globalCount;
            for (int i = 0; i < count; ++i)
                image.colors[i] = TableColor(global + 3 * i);
        } else {
            // With no table at all the image gets black and white.
            image.colors[0] = 0;
            image.colors[1] = 0xFFFFFF;
            count = 2;
        }
    }

    int background = screenBackground;
    int depth = globalDepth;
    bool transparent = gcTransparent;
    if (hasLocal) {
        depth = DepthForBits(localBits);
        if (depth == 1 || depth == 4) {
            if (background < localCount) {
                // The background index points into the global table. If the local table has
                // another colour there, the same colour is looked for and its index used; if none
                // matches, the index stays.
                if (hasGlobal && background < globalCount) {
                    const uint32_t want = TableColor(global + 3 * background);
                    if (image.colors[background] != want) {
                        for (int i = 0; i < localCount; ++i)
                            if (image.colors[i] == want) {
                                background = i;
                                break;
                            }
                    }
                }
            } else {
                // The global entries beyond the local ones complete the table; the depth
                // must hold both, or the local pixels would lose their high bits.
                depth = std::max(globalDepth, depth);
                for (int i = localCount; i < globalCount; ++i)
                    image.colors[i] = TableColor(global + 3 * i);
                count = std::max(localCount, globalCount);
            }
        }
        // An index outside the local table names none of its colours.
        if (gcIndex >= localCount)
            transparent = false;
    }

    const int codeSize = At(p);
    ++p;
    // The first codes are one bit wider than this size, so 11 already gives the widest code of 12
    // bits. Such an image is passed over and uncounted, and its control values stay for the next
    // one.
    if (codeSize < 2 || codeSize > 11) {
        --counted;
        if (!SkipSubBlocks(p))
            return Cut(kGifCutInSkippedImage);
        pos = p;
        return Step::Go;
    }

    const uint64_t stride = DibRowStride(screenWidth, depth);
    const uint64_t imageSize = stride * static_cast<uint64_t>(screenHeight);
    // The buffer has 4 bytes beyond the rows; they are zeroed below and counted in pixelBytes.
    const uint64_t bytes = imageSize + 4;
    if (bytes > maxPixelBytes || bytes > SIZE_MAX) {
        error = kGifNoMemory;
        return Step::Fail;
    }
    // The first image is exempt from the total. std::min keeps the subtraction from wrapping when
    // that image alone exceeded it: 120 used of 100 leaves 0. Images already decoded are kept.
    if (!out.images.empty() && bytes > maxTotalBytes - std::min(totalBytes, maxTotalBytes)) {
        out.framesLeftOut = true;
        return Step::End;
    }
    image.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (!image.pixels) {
        error = kGifNoMemory;
        return Step::Fail;
    }
    image.pixelBytes = static_cast<size_t>(bytes);
    DibHeader& h = image.header;
    h.size = 40;
    h.width = screenWidth;
    h.height = screenHeight;
    h.planes = 1;
    h.bitCount = static_cast<uint16_t>(depth);
    h.compression = kBiRgb;
    h.sizeImage = static_cast<uint32_t>(imageSize);
    h.clrUsed = static_cast<uint32_t>(count);

    GifFrameInfo& info = image.info;
    info.screenWidth = static_cast<uint16_t>(screenWidth);
    info.screenHeight = static_cast<uint16_t>(screenHeight);
    info.width = static_cast<uint16_t>(width);
    info.height = static_cast<uint16_t>(height);
    info.left = static_cast<uint16_t>(left);
    info.top = static_cast<uint16_t>(top);
    info.transparent = transparent;
    info.transparentIndex = static_cast<uint8_t>(gcIndex);
    info.transparentColor = transparent && gcIndex < count ? ColorRef(image.colors[gcIndex]) : 0;
    info.backgroundIndex = static_cast<uint16_t>(background);
    info.backgroundColor = background < count ? ColorRef(image.colors[background]) : 0;
    info.disposal = static_cast<uint16_t>(gcDisposal);

    // Pixels that the frame does not cover keep this fill. At 1 bit the lowest background bit
    // decides; at 4 bits index 5 gives 0x55; without a global table it stays 0 at these deeper
    // formats.
    uint8_t fill = 0;
    if (depth == 1)
        fill = background & 1 ? 0xFF : 0;
    else if (hasGlobal && background != 0)
        fill = depth == 4 ? static_cast<uint8_t>((background & 15) * 17) : static_cast<uint8_t>(background);
    std::memset(image.pixels.get(), fill, static_cast<size_t>(imageSize));
    std::memset(image.pixels.get() + imageSize, 0, 4);

    // At also gives 0 past the end, so data cut right after the code size come here too.
    if (At(p) == 0) {
        // An image without data ends the file.
        --counted;
        return Step::End;
    }
    Decode(image, codeSize, p);
    out.interlaced = out.interlaced || image.interlaced;
    totalBytes += bytes;
    out.images.push_back(std::move(image));
    // A control block serves one image; without the reset its transparency and disposal would pass
    // to the next.
    gcTransparent = false;
    gcIndex = 0;
    gcDisposal = 0;
    pos = p;
    return Step::Go;
}

// The codes of one image into its buffer; p ends after the image's data.
void Parser::Decode(GifImage& image, int codeSize, size_t& p)
{
    // Row and column start at 0 and stay in `run` between codes, so each string goes on where the
    // last one stopped.
    GifRun run{};
    run.buffer = image.pixels.get();
    run.bufferBytes = image.pixelBytes;
    run.bits = image.header.bitCount;
    run.stride = static_cast<size_t>(DibRowStride(screenWidth, run.bits));
    run.screenWidth = screenWidth;
    run.screenHeight = screenHeight;
    run.left = image.info.left;
    run.top = image.info.top;
    run.width = image.info.width;
    run.height = image.info.height;
    run.interlaced = image.interlaced;
    GifPassBoundaries(run.height, run.pass1, run.pass2, run.pass3);

    size_t blockLeft = 0;
    bool terminated = false;
    uint32_t acc = 0;
    int pending = 0;
    // The next code, or -1 where the data or its sub-blocks end.
    auto read = [&](int width) -> int {
        // Codes are packed from the low bit up and may cross bytes and sub-blocks. With width 3,
        // the byte 0x8C gives 4, then 1, and leaves two bits for the next code.
        while (pending < width) {
            if (blockLeft == 0) {
                if (p >= n)
                    return -1;
                const uint8_t s = d[p++];
                if (s == 0) {
                    terminated = true;
                    return -1;
                }
                blockLeft = s;
            }
            if (p >= n)
                return -1;
            acc |= static_cast<uint32_t>(d[p++]) << pending;
            pending += 8;
            --blockLeft;
        }
        const int code = static_cast<int>(acc & ((1u << width) - 1));
        acc >>= width;
        pending -= width;
        return code;
    };

    std::unique_ptr<uint16_t[]> prefix(new (std::nothrow) uint16_t[kTableSize]());
    std::unique_ptr<uint8_t[]> suffix(new (std::nothrow) uint8_t[kTableSize]());
    std::unique_ptr<uint8_t[]> stack(new (std::nothrow) uint8_t[kTableSize]());
    if (prefix && suffix && stack) {
        const int clear = 1 << codeSize, end = clear + 1;
        for (int i = 0; i < clear; ++i)
            suffix[i] = static_cast<uint8_t>(i);
        // `next` starts at the end code's own number. The first code after a clear adds an entry
        // there that is never looked up, so usable entries begin at clear + 2.
        int width = codeSize + 1, limit = (1 << width) - 1, next = clear + 1;
        int prev = 0, first = 0;
        for (;;) {
            const int code = read(width);
            if (code < 0 || code == end)
                break;
            if (code == clear) {
                std::fill(prefix.get(), prefix.get() + clear, uint16_t{0});
                width = codeSize + 1;
                limit = (1 << width) - 1;
                next = clear + 1;
                continue;
            }
            int sp = 0, c = code;
            // A code not yet in the table stands for the previous string plus its own first pixel.
            // With code size 2, the codes 4, 1, 6 give 1 and then 1, 1, as 6 is the next free
            // entry.
            if (code >= next) {
                stack[sp++] = static_cast<uint8_t>(first);
                c = prev;
            }
            // Walks from the last pixel back to the root, so the string comes out reversed. The
            // bound keeps it within the stack whatever the links hold.
            while (c >= clear && sp < kTableSize) {
                stack[sp++] = suffix[c];
                c = prefix[c];
            }
            if (sp >= kTableSize)
                break;
            stack[sp++] = static_cast<uint8_t>(c);
            first = c;
            std::reverse(stack.get(), stack.get() + sp);
            run.pixels = stack.get();
            run.count = static_cast<size_t>(sp);
            // A nonzero answer means the rectangle is full or a pixel fell outside; the codes left
            // over are skipped below.
            if (WriteGifPixels(run))
                break;
            // A full table stays as it is, with 12-bit codes, until a clear code.
            if (next < kTableSize) {
                prefix[next] = static_cast<uint16_t>(prev);
                suffix[next] = static_cast<uint8_t>(first);
                ++next;
            }
            prev = code;
            // The width grows once the next entry no longer fits: with width 3, when `next`
            // reaches 8.
            if (next > limit && width < 12) {
                ++width;
                limit = width == 12 ? kTableSize : (1 << width) - 1;
            }
        }
    } else {
        // Without its tables the image keeps its background.
    }
    // What the decoder left of the image's data is skipped by the sizes, so that none of it
    // is taken for a block.
    if (terminated)
        return;
    // blockLeft is the unread rest of the current sub-block; past it p is on a size byte, as
    // SkipSubBlocks needs.
    p = std::min(n, p + blockLeft);
    if (!SkipSubBlocks(p))
        p = n;
}

}  // namespace

void GifPassBoundaries(int height, int& pass1, int& pass2, int& pass3)
{
    // Each value is the stored row at which a pass ends. Height 10 gives 2, 3 and 5: rows 0 and 8,
    // then 4, then 2 and 6, then the five odd rows.
    pass1 = (height + 7) / 8;
    pass2 = pass1 + (height + 3) / 8;
    pass3 = pass2 + (height + 1) / 4;
}

int GifInterlacedRow(int r, int pass1, int pass2, int pass3)
{
    // With those boundaries, stored row 4 is in the third pass and gives 4 * (4 - 3) + 2 = 6.
    if (r < pass1)
        return 8 * r;
    if (r < pass2)
        return 8 * (r - pass1) + 4;
    if (r < pass3)
        return 4 * (r - pass2) + 2;
    return 2 * (r - pass3) + 1;
}

// Gives 1 when decoding should stop and 0 while the rectangle has room. Each pixel is checked
// before it is written, so those before a bad one stay.
int WriteGifPixels(GifRun& run)
{
    if (run.width <= 0 || run.height <= 0)
        return 1;
    for (size_t i = 0; i < run.count; ++i) {
        if (run.row >= run.height)
            return 1;
        const int y = run.interlaced ? GifInterlacedRow(run.row, run.pass1, run.pass2, run.pass3) : run.row;
        // Rows are stored from the bottom: on a screen 100 high with top 10, the frame's row 0 is
        // buffer row 89.
        const int64_t bufferRow = static_cast<int64_t>(run.screenHeight) - run.top - 1 - y;
        const int64_t column = static_cast<int64_t>(run.left) + run.x;
        if (y < 0 || y >= run.height || bufferRow < 0 || bufferRow >= run.screenHeight || column < 0 ||
            column >= run.screenWidth)
            return 1;
        // Multiplied before the division, so that packed pixels find their byte: column 5 at 4
        // bits is byte 20 / 8 = 2.
        const size_t at = static_cast<size_t>(bufferRow) * run.stride + static_cast<size_t>(column) * run.bits / 8;
        if (at >= run.bufferBytes)
            return 1;
        const uint8_t v = run.pixels[i];
        uint8_t& b = run.buffer[at];
        if (run.bits == 8) {
            b = v;
        } else if (run.bits == 4) {
            b = column & 1 ? static_cast<uint8_t>((b & 0xF0) | (v & 15)) : static_cast<uint8_t>((b & 15) | (v & 15) << 4);
        } else {
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (column & 7));
            b = v & 1 ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
        }
        if (++run.x >= run.width) {
            run.x = 0;
            ++run.row;
        }
    }
    // Reporting a full rectangle at its last pixel spares Decode from reading another code.
    return run.row >= run.height ? 1 : 0;
}

int DecodeGif(const uint8_t* data, size_t size, GifDecoded& out, uint64_t maxPixelBytes, uint64_t maxTotalBytes)
{
    // Null data are treated as empty whatever the size says, and end in kGifNoSignature.
    Parser parser(data ? data : reinterpret_cast<const uint8_t*>(""), data ? size : 0, out, maxPixelBytes,
                  maxTotalBytes);
    return parser.Run();
}

}  // namespace picture
