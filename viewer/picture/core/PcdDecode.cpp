/*
 * Decodes a Photo CD pack into three planes, one of luminance and two of chrominance, and converts
 * them to a 24-bit picture. DecodePcd allocates the planes at the final size and stride, copies
 * the largest usable base picture into their top-left corner, then doubles them in place until the
 * requested level is reached. After a doubling, DecodePcdResiduals may add signed corrections to
 * the samples already there, reading the file through PcdBitReader. The PcdStage position is the
 * shared state: it moves on by whole blocks as bits are read, and DecodePcd derives the start of
 * the next stage from it. Chrominance stays at half size until one last doubling before
 * PcdYccToBgr.
 */
#include "PcdDecode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace picture {

namespace {

constexpr uint8_t kPcdTone[351] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 51,
    52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106,
    107, 108, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 129, 130, 131, 132, 133,
    134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
    159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 176, 177, 178, 179, 180, 181, 182,
    183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 193, 194, 195, 196, 197, 198, 199, 200, 201, 201, 202, 203, 204, 205,
    206, 207, 207, 208, 209, 210, 211, 211, 212, 213, 214, 215, 215, 216, 217, 218, 218, 219, 220, 221, 221, 222, 223, 224, 224,
    225, 226, 226, 227, 228, 228, 229, 230, 230, 231, 232, 232, 233, 234, 234, 235, 236, 236, 237, 237, 238, 238, 239, 240, 240,
    241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 245, 246, 246, 247, 247, 247, 248, 248, 248, 249, 249, 249, 249, 250, 250,
    250, 250, 251, 251, 251, 251, 251, 252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253,
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255,};

// Holds an index outside the table to its ends: below 0 gives 0 and above 350, the last entry,
// gives 255. The colour sums may therefore run past either end.
uint8_t PcdTone(int value)
{
    if (value < 0)
        return 0;
    return value > 350 ? 255 : kPcdTone[value];
}

// One residual plane's code table, looked up by the next 16 bits of the stream: the first
// entry whose code matches, as its length and value; length 0 where none matches.
struct PcdTable {
    // A length of 0 marks a 16-bit pattern that no code covers; `value` has no meaning there and
    // must not be read.
    uint8_t length[65536];
    int8_t value[65536];
};

// The stage's bits, most significant first, read in 2048-byte blocks; `ended` once a block
// cannot be had whole.
class PcdBitReader {
public:
    explicit PcdBitReader(PcdStage& stage) : m_stage(stage) {}

    // m_at and m_blockEnd both start at 0, so the first call already fetches a block. The stage
    // position jumps to the end of that block at once, not byte by byte.
    bool NextByte(uint8_t& byte)
    {
        if (m_at == m_blockEnd) {
            // The position is compared first because the unsigned subtraction would wrap if it lay
            // past the size. A last block shorter than 2048 bytes counts as the end.
            if (m_stage.position > m_stage.size || m_stage.size - m_stage.position < kPcdSector) {
                m_ended = true;
                return false;
            }
            m_at = m_stage.position;
            m_blockEnd = m_at + kPcdSector;
            m_stage.position = m_blockEnd;
        }
        byte = m_stage.bytes[m_at++];
        return true;
    }
    // Tops the window up to at least 25 bits while data lasts. With 5 bits held, the new byte is
    // shifted by 19 and lands directly below them. Past the end, zeros move in from the right.
    void Fill()
    {
        uint8_t byte = 0;
        while (m_count <= 24 && NextByte(byte)) {
            m_window |= uint32_t(byte) << (24 - m_count);
            m_count += 8;
        }
    }
    // Callers drop 1 to 24 bits, which the preceding refill covers while data lasts; a shift of 32
    // or more would be undefined.
    void Drop(int n)
    {
        m_window <<= n;
        m_count -= n;
        Fill();
    }
    uint32_t Window() const { return m_window; }
    bool Ended() const { return m_ended; }

private:
    PcdStage& m_stage;
    size_t m_at = 0;
    size_t m_blockEnd = 0;
    uint32_t m_window = 0;
    int m_count = 0;
    bool m_ended = false;
};

// The sync is 23 one bits and a zero at the top of the window; the low 8 bits are ignored.
bool PcdAtSync(uint32_t window)
{
    return (window & 0xFFFFFF00u) == 0xFFFFFE00u;
}

// Reads one table; -1 when the file ended, 0 on a code length above 16, 1 when read.
int ReadPcdTable(PcdBitReader& bits, PcdTable& table)
{
    std::memset(table.length, 0, sizeof table.length);
    uint8_t count = 0;
    if (!bits.NextByte(count))
        return -1;
    // The count byte holds one less than the number of entries, so 0 means one entry and 255 means
    // 256.
    for (int i = 0; i <= count; ++i) {
        uint8_t e[4];
        for (uint8_t& b : e)
            if (!bits.NextByte(b))
                return -1;
        // An entry is four bytes: code length less one, two bytes with the code aligned to the
        // left, and the signed correction.
        const int length = e[0] + 1;
        if (length > 16)
            return 0;
        // Clears the bits below the code, then fills each index that begins with it. Length 3 with
        // the bytes A5 00 gives first = 0xA000 and span = 8192, so 0xA000 to 0xBFFF are covered.
        // As first is a multiple of span, the range cannot pass 65536.
        const uint32_t first = uint32_t(e[1] << 8 | e[2]) >> (16 - length) << (16 - length);
        const uint32_t span = uint32_t{1} << (16 - length);
        for (uint32_t k = first; k < first + span; ++k)
            if (!table.length[k]) {
                table.length[k] = uint8_t(length);
                table.value[k] = static_cast<int8_t>(e[3]);
            }
    }
    return 1;
}

}  // namespace

// The factors are scaled by 16384 and 8192 rounds to nearest. The constants centre c1 on 156 and
// c2 on 137: y = 100 with those two gives index 136 in all three sums, a grey. Negative sums are
// left to PcdTone.
void PcdYccToBgr(int y, int c1, int c2, uint8_t* bgr)
{
    const int r = (22256 * y + 29843 * c2 - 4088491 + 8192) >> 14;
    const int g = (22256 * y - 7050 * c1 + 1099800 - 15190 * c2 + 2081030 + 8192) >> 14;
    const int b = (22256 * y + 36338 * c1 - 5668728 + 8192) >> 14;
    bgr[0] = PcdTone(b);
    bgr[1] = PcdTone(g);
    bgr[2] = PcdTone(r);
}

// The plane needs room for 2 × height rows and a stride of at least 2 × width. A row of 10, 20
// becomes 10, 15, 20, 20: originals on even places, rounded means between them, the last one
// repeated.
void UpsamplePlane2x(int width, int height, size_t stride, uint8_t* plane)
{
    if (width < 1 || height < 1)
        return;
    const int w = width;
    // Runs from the bottom up because row r is written to row 2r; the rows still to be read all
    // lie above it.
    for (int r = height - 1; r >= 0; --r) {
        const uint8_t* s = plane + size_t(r) * stride;
        uint8_t* d = plane + size_t(2 * r) * stride;
        // Kept aside because row 0 is widened over itself, and the loop overwrites its last sample
        // before it is needed.
        const uint8_t last = s[w - 1];
        // From the right, so that the first row may widen over itself.
        for (int x = w - 1; x >= 1; --x) {
            const uint8_t left = s[x - 1], right = s[x];
            d[2 * x - 1] = uint8_t((left + right + 1) / 2);
            d[2 * x - 2] = left;
        }
        d[2 * w - 2] = d[2 * w - 1] = last;
    }
    // Fills the odd rows from the finished even rows above and below: a mean of two under an
    // original sample, a mean of four between columns.
    for (int r = 0; r + 1 < height; ++r) {
        const uint8_t* a = plane + size_t(2 * r) * stride;
        const uint8_t* b = a + 2 * stride;
        uint8_t* o = plane + size_t(2 * r + 1) * stride;
        for (int k = 0; k + 1 < w; ++k) {
            o[2 * k] = uint8_t((a[2 * k] + b[2 * k] + 1) / 2);
            o[2 * k + 1] = uint8_t((a[2 * k] + a[2 * k + 2] + b[2 * k] + b[2 * k + 2] + 2) / 4);
        }
        o[2 * w - 2] = uint8_t((a[2 * w - 2] + b[2 * w - 2] + 1) / 2);
        o[2 * w - 1] = uint8_t((a[2 * w - 1] + b[2 * w - 1] + 1) / 2);
    }
    // The last row has no row below it to average with, so it repeats its neighbour.
    std::memcpy(plane + size_t(2 * height - 1) * stride, plane + size_t(2 * height - 2) * stride, size_t(2 * w));
}

// Adds corrections to samples that must already hold the doubled picture. The code tables come
// first, then rows that each carry a sync, a plane and a row number, so rows may come in any
// order.
int DecodePcdResiduals(PcdStage& stage, uint8_t* y, uint8_t* c1, uint8_t* c2)
{
    PcdBitReader bits(stage);
    // The detail of the larger stages carries chrominance too.
    const int tableCount = stage.width > 1536 ? 3 : 1;
    // Each table takes 128 KiB, hence the heap. A failed allocation returns 0, which makes the
    // caller go on with doubling only.
    std::unique_ptr<PcdTable[]> tables(new (std::nothrow) PcdTable[tableCount]);
    if (!tables)
        return 0;
    for (int t = 0; t < tableCount; ++t) {
        const int read = ReadPcdTable(bits, tables[t]);
        if (read <= 0)
            return read < 0 ? 1 : 0;
    }
    // The tables are read byte by byte past the window, so it may be filled only after the last of
    // them.
    bits.Fill();
    for (;;) {
        // Hunt for the next row's sync.
        while ((bits.Window() & 0x00FFF000u) != 0x00FFF000u && !bits.Ended())
            bits.Drop(8);
        // The byte steps above stop at twelve ones in bits 12 to 23. A sync starting 0 to 8 bits
        // below the top shows them, so steps of 8 cannot jump over it; single bits then bring it
        // to the top.
        while (!PcdAtSync(bits.Window()) && !bits.Ended())
            bits.Drop(1);
        if (bits.Ended())
            return 1;
        // Behind the 24 sync bits stand 2 bits of plane, 13 of row and one unused. Header bits
        // 0x8014 give plane 2, row 10.
        bits.Drop(24);
        const uint32_t header = bits.Window();
        bits.Drop(16);
        const int plane = int(header >> 30);
        const int row = int(header >> 17 & 0x1FFF);
        // Tested before the plane, so the end row counts whatever plane it names.
        if (row == stage.height)
            return 1;
        if (plane == 1)
            return 0;
        // A row outside the stage is dropped.
        if (row > stage.height || (plane != 0 && tableCount < 3))
            continue;
        // Planes 2 and 3 use tables 1 and 2. Their row numbers count luminance rows, so row 10
        // corrects chrominance row 5.
        const PcdTable& table = tables[plane == 0 ? 0 : plane - 1];
        uint8_t* sample = plane == 0 ? y + size_t(row) * stage.stride
                                     : (plane == 2 ? c1 : c2) + size_t(row / 2) * stage.stride;
        const int samples = plane == 0 ? stage.width : stage.width / 2;
        // An unmatched code or an early sync ends only this row: its remaining samples keep their
        // doubled values and the hunt for the next sync resumes.
        for (int x = 0; x < samples && !bits.Ended() && !PcdAtSync(bits.Window()); ++x) {
            const uint32_t top = bits.Window() >> 16;
            const int length = table.length[top];
            if (!length)
                break;
            sample[x] = uint8_t(std::clamp(sample[x] + table.value[top], 0, 255));
            bits.Drop(length);
        }
    }
}

PcdStatus DecodePcd(const uint8_t* bytes, size_t size, int imageSize, ReaderPicture& out, PcdResult& result)
{
    out.Release();
    // The size test comes first; it keeps both signature comparisons and the attribute byte at
    // 3586 inside the file.
    if (size < 3 * kPcdSector || std::memcmp(bytes, "PCD_OPA", 8) == 0 || std::memcmp(bytes + kPcdSector, "PCD", 3) != 0)
        return PcdStatus::Refused;
    result.rotation = bytes[3586] & 3;
    if (imageSize < 0 || imageSize > 5)
        imageSize = 2;
    // At most level 3 is read directly and the rest is made by doubling. An imageSize of 4 is
    // level 5: a 768 × 512 base, doubled twice to 3072 × 2048.
    const int level = imageSize + 1;
    const int stored = std::min(level, 3);
    const int baseWidth = 192 << (stored - 1), baseHeight = 128 << (stored - 1);
    const int width = baseWidth << (level - stored), height = baseHeight << (level - stored);
    const size_t stride = size_t(width);
    std::vector<uint8_t> y, c1, c2;
    try {
        y.assign(stride * height + 1, 0);
        c1.assign(stride * height + 1, 0);
        c2.assign(stride * height + 1, 0);
    } catch (const std::bad_alloc&) {
        return PcdStatus::NoMemory;
    }
    if (!out.Allocate(uint64_t(width), uint64_t(height), 24, 0, 0))
        return PcdStatus::NoMemory;
    out.formatName = "Photo CD";

    const size_t baseAt = 3 * kPcdSector + size_t(stored == 1 ? 1 : stored == 2 ? 20 : 93) * kPcdSector;
    // A group is two luminance rows followed by one half-width row of each chrominance plane: 768
    // + 768 + 384 + 384 = 2304 bytes for the largest base.
    const size_t group = size_t(baseWidth) * 3;
    int groups = 0;
    for (; groups < baseHeight / 2; ++groups) {
        const size_t at = baseAt + group * size_t(groups);
        if (!ReaderSpanInside(at, group, size))
            break;
        const uint8_t* g = bytes + at;
        std::memcpy(&y[size_t(2 * groups) * stride], g, size_t(baseWidth));
        std::memcpy(&y[size_t(2 * groups + 1) * stride], g + baseWidth, size_t(baseWidth));
        std::memcpy(&c1[size_t(groups) * stride], g + 2 * baseWidth, size_t(baseWidth / 2));
        std::memcpy(&c2[size_t(groups) * stride], g + 2 * baseWidth + baseWidth / 2, size_t(baseWidth / 2));
    }

    // Each larger level doubles the picture and adds its detail; after a stage with invalid
    // data the later ones are only doubled.
    bool detail = true;
    int stageWidth = baseWidth, stageHeight = baseHeight;
    size_t next = baseAt + group * size_t(baseHeight / 2) + 4 * kPcdSector;
    for (int l = 4; l <= level; ++l) {
        UpsamplePlane2x(stageWidth, stageHeight, stride, y.data());
        UpsamplePlane2x(stageWidth / 2, stageHeight / 2, stride, c1.data());
        UpsamplePlane2x(stageWidth / 2, stageHeight / 2, stride, c2.data());
        stageWidth *= 2, stageHeight *= 2;
        // Level 6 has no detail read for it. Once a stage fails, `next` can no longer be relied
        // on, so later stages are skipped too.
        if (l == 6 || !detail)
            continue;
        PcdStage stage;
        stage.bytes = bytes;
        stage.size = size;
        stage.position = next;
        stage.stride = stride;
        stage.width = stageWidth;
        stage.height = stageHeight;
        detail = DecodePcdResiduals(stage, y.data(), c1.data(), c2.data()) == 1;
        // The position is at a block end here, so the next stage starts 12 sectors after the last
        // block read.
        next = (stage.position / kPcdSector + 12) * kPcdSector;
    }
    UpsamplePlane2x(width / 2, height / 2, stride, c1.data());
    UpsamplePlane2x(width / 2, height / 2, stride, c2.data());

    // Rows the file did not hold stay black.
    const int rows = int(int64_t(groups) * 2 * height / baseHeight);
    // With 100 groups held of a 512-row base and a 2048-row result, `rows` is 800.
    for (int r = 0; r < rows; ++r) {
        uint8_t* pixel = out.TopRow(uint64_t(r));
        const size_t at = size_t(r) * stride;
        for (int x = 0; x < width; ++x, pixel += 3)
            PcdYccToBgr(y[at + x], c1[at + x], c2[at + x], pixel);
    }
    return PcdStatus::Ok;
}

}  // namespace picture
