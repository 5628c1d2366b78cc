/*
 * Turns pixels stored blue, green, red into 8-bit indexes and a palette by two separate routes.
 * MedianCut copies the picture into WorkRows, counts its colours in a ColorHash, splits that
 * histogram into boxes and maps every pixel to the nearest box mean, with a second ColorHash as
 * cache. ReduceOptimized runs inside one caller-supplied block that Lay divides up: 5-6-5 cell
 * counts feed MedianCutBoxes and BoxColor. The same cells are then cleared and become an inverse
 * colour map, which FillBlock fills on demand while the error diffusion walks the rows.
 */
#include "ColorQuantize.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace picture {

namespace {

// Median cut ------------------------------------------------------------------------------

constexpr int kBuckets = 6553;
// More distinct colours than this make MedianCut coarsen its working copy and count again.
constexpr int kMaxHistogram = 32767;

inline int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

inline int Bucket(uint32_t c)
{
    // The largest sum is 255 * 90047 = 22961985, so the unsigned arithmetic cannot wrap, and the
    // remainder is always a valid bucket.
    return static_cast<int>((static_cast<uint32_t>(Red(c)) * 33023u + Green(c) * 30013u + Blue(c) * 27011u) %
                            kBuckets);
}

struct HashEntry {
    uint32_t color;
    uint32_t value;  // a count, or a palette index
    HashEntry* next;
};

// Buckets of chained entries, all freed with the table.
class ColorHash {
public:
    bool Make()
    {
        // The trailing parentheses null every head; Find and Free rely on that to end their walks.
        m_buckets.reset(new (std::nothrow) HashEntry*[kBuckets]());
        return m_buckets != nullptr;
    }
    ~ColorHash() { Free(); }
    // Leaves the table without buckets, so the destructor may follow it harmlessly and Make may
    // start a fresh count. Make alone would drop the old chains without deleting their entries.
    void Free()
    {
        if (!m_buckets)
            return;
        for (int i = 0; i < kBuckets; ++i)
            for (HashEntry* e = m_buckets[i]; e;) {
                HashEntry* next = e->next;
                delete e;
                e = next;
            }
        m_buckets.reset();
    }
    // Needs a successful Make first, as the bucket array is not tested here.
    HashEntry* Find(uint32_t color) const
    {
        for (HashEntry* e = m_buckets[Bucket(color)]; e; e = e->next)
            if (e->color == color)
                return e;
        return nullptr;
    }
    // Does not look for an existing entry, so callers must Find first or a colour would get two.
    // Null means the allocation failed and the table is unchanged.
    HashEntry* Add(uint32_t color, uint32_t value)
    {
        auto* e = new (std::nothrow) HashEntry{color, value, nullptr};
        if (!e)
            return nullptr;
        HashEntry*& head = m_buckets[Bucket(color)];
        e->next = head;
        head = e;
        return e;
    }
    HashEntry* Head(int bucket) const { return m_buckets[bucket]; }

private:
    std::unique_ptr<HashEntry*[]> m_buckets;
};

struct HistEntry {
    uint32_t color;
    uint32_t count;
};

// A run of histogram entries starting at `first`; `sum` is the number of pixels they stand for,
// not the number of colours.
struct Box {
    int first;
    int colors;
    uint32_t sum;
};

// The working copy: one array per row.
class WorkRows {
public:
    ~WorkRows()
    {
        if (m_rows)
            for (int y = 0; y < m_count; ++y)
                delete[] m_rows[y];
    }
    MedianCutStatus Make(int height, int width)
    {
        m_rows.reset(new (std::nothrow) uint32_t*[height]());
        if (!m_rows)
            return MedianCutStatus::NoRowArray;
        // Set before the rows are allocated, so that the destructor also frees a partly built
        // copy; rows not reached are still null, which delete[] accepts.
        m_count = height;
        for (int y = 0; y < height; ++y)
            if (!(m_rows[y] = new (std::nothrow) uint32_t[width]))
                return MedianCutStatus::NoRow;
        return MedianCutStatus::Ok;
    }
    uint32_t* operator[](int y) const { return m_rows[y]; }

private:
    std::unique_ptr<uint32_t*[]> m_rows;
    int m_count = 0;
};

}  // namespace

const char* MedianCutMessage(MedianCutStatus status)
{
    switch (status) {
    case MedianCutStatus::NoRowArray: return "couldn't allocate 'Pixels' array";
    case MedianCutStatus::NoRow: return "couldn't allocate a nRow of Pixels array";
    case MedianCutStatus::NoHashTable: return "ran out of memory allocating hash table";
    case MedianCutStatus::NoHashEntry: return "ran out of memory computing hash table";
    case MedianCutStatus::NoHistogram: return "ran out of memory generating histogram";
    case MedianCutStatus::NoBoxes: return "unable to malloc in PpmMedianCut()";
    case MedianCutStatus::NoCacheEntry: return "ran out of memory adding to hash table";
    default: return nullptr;
    }
}

MedianCutStatus MedianCut(const uint8_t* src, size_t srcStride, int bytesPerPixel, int width, int height, int colors,
                          PixelProgress* progress, uint8_t* dst, size_t dstStride, PaletteColor palette[256],
                          int* used)
{
    // Takes the progress calls when the caller passes null, so the loops below need no test.
    PixelProgress none;
    if (!progress)
        progress = &none;
    // An index must fit a byte, and usedIndex and the palette have 256 places.
    colors = std::clamp(colors, 1, 256);
    WorkRows rows;
    if (MedianCutStatus s = rows.Make(height, width); s != MedianCutStatus::Ok)
        return s;
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = s + static_cast<size_t>(bytesPerPixel) * x;
            // The mask keeps 5 bits of red, 6 of green and 5 of blue, which caps the distinct
            // colours at 65536. Red 200, green 101, blue 55 becomes 200, 100, 48.
            rows[y][x] = (static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]) & 0xF8FCF8;
        }
    }

    // The histogram; too many colours halve the scale until they fit.
    progress->Stage(kStageHistogram);
    int maxval = 255, distinct = 0;
    ColorHash counts;
    // Each retry counts from zero on the rescaled rows. The loop must end: at maxval 15 a channel
    // has at most 16 levels, so no more than 4096 colours are left.
    for (;;) {
        if (!counts.Make())
            return MedianCutStatus::NoHashTable;
        distinct = 0;
        bool tooMany = false;
        for (int y = 0; y < height && !tooMany; ++y) {
            progress->Step(height, y);
            for (int x = 0; x < width; ++x) {
                if (HashEntry* e = counts.Find(rows[y][x])) {
                    ++e->value;
                    continue;
                }
                if (++distinct > kMaxHistogram) {
                    tooMany = true;
                    break;
                }
                if (!counts.Add(rows[y][x], 1))
                    return MedianCutStatus::NoHashEntry;
            }
        }
        if (!tooMany)
            break;
        counts.Free();
        // Rescales from the old maximum to the new one, rounding down: red 248 becomes 248 * 127 /
        // 255 = 123, and on a further pass 123 * 63 / 127 = 61.
        const int newMax = maxval >> 1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t c = rows[y][x];
                rows[y][x] = static_cast<uint32_t>(Red(c) * newMax / maxval) << 16 |
                             static_cast<uint32_t>(Green(c) * newMax / maxval) << 8 |
                             static_cast<uint32_t>(Blue(c) * newMax / maxval);
            }
        // From here on the rows, the histogram and the box means are all on this scale; only the
        // final palette goes back to 0..255.
        maxval = newMax;
    }
    std::unique_ptr<HistEntry[]> hist(new (std::nothrow) HistEntry[distinct ? distinct : 1]);
    if (!hist)
        return MedianCutStatus::NoHistogram;
    int n = 0;
    for (int b = 0; b < kBuckets; ++b)
        for (HashEntry* e = counts.Head(b); e; e = e->next)
            hist[n++] = HistEntry{e->color, e->value};
    counts.Free();

    // Median cut of the colour space.
    progress->Stage(kStageSplitting);
    // Never more boxes than palette entries, so one array of `colors` is enough for each.
    std::unique_ptr<Box[]> boxes(new (std::nothrow) Box[colors]);
    std::unique_ptr<uint32_t[]> map(new (std::nothrow) uint32_t[colors]);
    if (!boxes || !map)
        return MedianCutStatus::NoBoxes;
    int boxCount = 1;
    // The first box covers the whole histogram, and its sum is the pixel count because every pixel
    // was counted once.
    boxes[0] = Box{0, distinct, static_cast<uint32_t>(static_cast<uint64_t>(width) * height)};
    while (boxCount < colors) {
        // The boxes are kept in falling order of sum, so the first one with two or more colours is
        // the most populous that can still be split. When none is left, the picture has fewer
        // colours than asked for and the loop stops early.
        int bi = 0;
        while (bi < boxCount && boxes[bi].colors < 2)
            ++bi;
        if (bi == boxCount)
            break;
        Box& box = boxes[bi];
        HistEntry* first = &hist[box.first];
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int i = 0; i < box.colors; ++i) {
            const int v[3] = {Red(first[i].color), Green(first[i].color), Blue(first[i].color)};
            for (int c = 0; c < 3; ++c)
                lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
        }
        // The ranges are weighted by the usual luma shares in 256ths. Ranges of 100 red, 60 green
        // and 200 blue give 7700, 9000 and 5800, so green is cut although blue is wider. Ties go
        // to red, then green.
        const int r = 77 * (hi[0] - lo[0]), g = 150 * (hi[1] - lo[1]), b = 29 * (hi[2] - lo[2]);
        const int shift = r >= g && r >= b ? 16 : g >= b ? 8 : 0;
        std::sort(first, first + box.colors,
                  [shift](const HistEntry& a, const HistEntry& z) { return (a.color >> shift & 0xFF) < (z.color >> shift & 0xFF); });
        uint32_t lower = first[0].count;
        const uint32_t half = box.sum / 2;
        // Starting at 1 and stopping before the last colour leaves at least one colour on each
        // side. With sorted counts 2, 3, 4, 1 the half is 5; `lower` reaches it at i = 2, giving
        // two boxes of two colours and 5 pixels each.
        int i = 1;
        for (; i < box.colors - 1; ++i) {
            if (lower >= half)
                break;
            lower += first[i].count;
        }
        // The upper part must be taken from the box before its own fields are cut down to the
        // lower part.
        boxes[boxCount] = Box{box.first + i, box.colors - i, box.sum - lower};
        box.colors = i;
        box.sum = lower;
        ++boxCount;
        // Restores the falling order the search above depends on. The reference `box` may name a
        // different box afterwards, so it must not be used past this point.
        std::stable_sort(boxes.get(), boxes.get() + boxCount, [](const Box& a, const Box& z) { return a.sum > z.sum; });
    }
    for (int bi = 0; bi < boxCount; ++bi) {
        // Means are weighted by pixel count, and 64-bit sums keep large pictures from overflowing.
        uint64_t sums[3] = {}, total = 0;
        for (int i = 0; i < boxes[bi].colors; ++i) {
            const HistEntry& e = hist[boxes[bi].first + i];
            sums[0] += static_cast<uint64_t>(Red(e.color)) * e.count;
            sums[1] += static_cast<uint64_t>(Green(e.color)) * e.count;
            sums[2] += static_cast<uint64_t>(Blue(e.color)) * e.count;
            total += e.count;
        }
        uint32_t mean[3] = {};
        for (int c = 0; c < 3; ++c)
            mean[c] = static_cast<uint32_t>(std::min<uint64_t>(total ? sums[c] / total : 0, maxval));
        map[bi] = mean[0] << 16 | mean[1] << 8 | mean[2];
    }
    // The colours now live in `map`, so the histogram's memory is released before the cache grows.
    hist.reset();

    // Nearest colour of every pixel, each distinct colour searched once.
    ColorHash cache;
    if (!cache.Make())
        return MedianCutStatus::NoHashTable;
    bool usedIndex[256] = {};
    for (int y = 0; y < height; ++y) {
        uint8_t* d = dst + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rows[y][x];
            HashEntry* e = cache.Find(c);
            if (!e) {
                // A linear search by squared distance; -1 marks that nothing has been measured
                // yet, and a tie keeps the lower index. Both sides are on the maxval scale, so
                // they compare directly.
                int best = 0;
                long bestDistance = -1;
                for (int k = 0; k < boxCount; ++k) {
                    const long dr = Red(c) - Red(map[k]), dg = Green(c) - Green(map[k]), db = Blue(c) - Blue(map[k]);
                    const long distance = dr * dr + dg * dg + db * db;
                    if (bestDistance < 0 || distance < bestDistance)
                        best = k, bestDistance = distance;
                }
                if (!(e = cache.Add(c, static_cast<uint32_t>(best))))
                    return MedianCutStatus::NoCacheEntry;
            }
            d[x] = static_cast<uint8_t>(e->value);
            usedIndex[e->value] = true;
        }
        // A cancel leaves the rows mapped so far in dst, while the palette and `used` are not
        // written.
        progress->Step(height, y);
        if (!progress->Continue())
            return MedianCutStatus::Cancelled;
    }
    // Counts up to the highest index in use, so unused entries below it stay and the indexes in
    // dst need no renumbering. It is 1 even for a picture without pixels.
    int count = 1;
    for (int k = 0; k < 256; ++k)
        if (usedIndex[k])
            count = k + 1;
    for (int k = 0; k < count; ++k) {
        const uint32_t c = k < boxCount ? map[k] : 0;
        // Stretches each channel back to 0..255: at maxval 127 a red of 123 becomes 123 * 255 /
        // 127 = 246, and at maxval 255 nothing changes.
        palette[k] = PaletteColor{static_cast<uint8_t>(Blue(c) * 255 / maxval),
                                  static_cast<uint8_t>(Green(c) * 255 / maxval),
                                  static_cast<uint8_t>(Red(c) * 255 / maxval), 0};
    }
    *used = count;
    return MedianCutStatus::Ok;
}

// Optimised palette ---------------------------------------------------------------------

namespace {

constexpr int kRedCells = 32, kGreenCells = 64, kBlueCells = 32;

// Bounds are inclusive cell numbers. `volume` is a weighted squared diagonal, 0 for a single cell,
// and `colorCount` counts occupied cells, not pixels.
struct QuantBox {
    int r0, r1, g0, g1, b0, b1;
    int32_t volume, colorCount;
};

// Pointers into the caller's work block, which they do not own. `histogram` first holds pixel
// counts and later palette index + 1, with 0 for a cell not mapped yet.
struct Tables {
    QuantBox* boxes;       // 256
    int32_t* errorLimit;   // 511, centred
    uint16_t* histogram;   // 32 x 64 x 32
    uint8_t* map[3];       // red, green, blue, 256 each
    int16_t* errorRow;     // (width + 2) x 3

    uint16_t& Cell(int r, int g, int b) { return histogram[(r * kGreenCells + g) * kBlueCells + b]; }
};

// Lay and OptimizedWorkBytes both build on these sizes, so a change to one part must keep the two
// in step. The parts run from 4-byte to 2-byte to 1-byte elements, and the 768 map bytes leave the
// error row on an even offset.
constexpr size_t kBoxBytes = 256 * sizeof(QuantBox);
constexpr size_t kLimitBytes = 512 * sizeof(int32_t);
constexpr size_t kHistogramBytes = kRedCells * kGreenCells * kBlueCells * sizeof(uint16_t);
constexpr size_t kMapBytes = 3 * 256;

Tables Lay(void* work)
{
    auto* p = static_cast<uint8_t*>(work);
    Tables t{};
    t.boxes = reinterpret_cast<QuantBox*>(p);
    // Moved to the middle so that it can be indexed directly from -255 to 255.
    t.errorLimit = reinterpret_cast<int32_t*>(p + kBoxBytes) + 255;
    t.histogram = reinterpret_cast<uint16_t*>(p + kBoxBytes + kLimitBytes);
    uint8_t* maps = p + kBoxBytes + kLimitBytes + kHistogramBytes;
    for (int c = 0; c < 3; ++c)
        t.map[c] = maps + 256 * c;
    t.errorRow = reinterpret_cast<int16_t*>(maps + kMapBytes);
    return t;
}

// Moves each side inward while its outermost plane of cells is empty, but never below one cell of
// thickness, then recomputes volume and colorCount. Afterwards the outer planes of a box with
// pixels are all occupied.
void Shrink(Tables& t, QuantBox& b)
{
    auto empty = [&](int r0, int r1, int g0, int g1, int b0, int b1) {
        for (int r = r0; r <= r1; ++r)
            for (int g = g0; g <= g1; ++g)
                for (int bl = b0; bl <= b1; ++bl)
                    if (t.Cell(r, g, bl))
                        return false;
        return true;
    };
    while (b.r0 < b.r1 && empty(b.r0, b.r0, b.g0, b.g1, b.b0, b.b1)) ++b.r0;
    while (b.r1 > b.r0 && empty(b.r1, b.r1, b.g0, b.g1, b.b0, b.b1)) --b.r1;
    while (b.g0 < b.g1 && empty(b.r0, b.r1, b.g0, b.g0, b.b0, b.b1)) ++b.g0;
    while (b.g1 > b.g0 && empty(b.r0, b.r1, b.g1, b.g1, b.b0, b.b1)) --b.g1;
    while (b.b0 < b.b1 && empty(b.r0, b.r1, b.g0, b.g1, b.b0, b.b0)) ++b.b0;
    while (b.b1 > b.b0 && empty(b.r0, b.r1, b.g0, b.g1, b.b1, b.b1)) --b.b1;
    // The factors are the cell size times a channel weight: 8 * 2 for red, 4 * 3 for green, 8 * 1
    // for blue. The full box gives 496, 756 and 248, whose squares add up to 879056.
    const int32_t dr = (b.r1 - b.r0) * 16, dg = (b.g1 - b.g0) * 12, db = (b.b1 - b.b0) * 8;
    b.volume = dr * dr + dg * dg + db * db;
    b.colorCount = 0;
    for (int r = b.r0; r <= b.r1; ++r)
        for (int g = b.g0; g <= b.g1; ++g)
            for (int bl = b.b0; bl <= b.b1; ++bl)
                if (t.Cell(r, g, bl))
                    ++b.colorCount;
}

// Returns the number of boxes made, which is below `wanted` once every box has shrunk to a single
// cell.
int MedianCutBoxes(Tables& t, int wanted)
{
    QuantBox* boxes = t.boxes;
    boxes[0] = QuantBox{0, kRedCells - 1, 0, kGreenCells - 1, 0, kBlueCells - 1, 0, 0};
    Shrink(t, boxes[0]);
    int count = 1;
    while (count < wanted) {
        QuantBox* chosen = nullptr;
        // The first splits go to the box with the most occupied cells, the later ones to the
        // largest volume. For 236 wanted boxes the change comes when 119 exist.
        if (count * 2 <= wanted) {
            for (int i = 0; i < count; ++i)
                if (boxes[i].volume > 0 && (!chosen || boxes[i].colorCount > chosen->colorCount))
                    chosen = &boxes[i];
        } else {
            for (int i = 0; i < count; ++i)
                if (boxes[i].volume > 0 && (!chosen || boxes[i].volume > chosen->volume))
                    chosen = &boxes[i];
        }
        if (!chosen)
            break;
        QuantBox& b2 = boxes[count];
        b2 = *chosen;
        const int r = (chosen->r1 - chosen->r0) * 16, g = (chosen->g1 - chosen->g0) * 12,
                  b = (chosen->b1 - chosen->b0) * 8;
        // Cuts the longest weighted side at its middle, with ties favouring green: cells 0..31
        // become 0..15 and 16..31. A volume above 0 means the chosen side spans at least two
        // cells, and since both its outer planes are occupied, neither half is empty.
        if (b > r && b > g) {
            const int m = (chosen->b1 + chosen->b0) / 2;
            chosen->b1 = m, b2.b0 = m + 1;
        } else if (r > g) {
            const int m = (chosen->r1 + chosen->r0) / 2;
            chosen->r1 = m, b2.r0 = m + 1;
        } else {
            const int m = (chosen->g1 + chosen->g0) / 2;
            chosen->g1 = m, b2.g0 = m + 1;
        }
        Shrink(t, *chosen);
        Shrink(t, b2);
        ++count;
    }
    return count;
}

// Averages the centres of the occupied cells, weighted by their counts and rounded to nearest. A
// box holding only the top cell gives red 252, green 254, blue 252.
void BoxColor(Tables& t, const QuantBox& b, PaletteColor& out)
{
    uint64_t total = 0, sr = 0, sg = 0, sb = 0;
    for (int r = b.r0; r <= b.r1; ++r)
        for (int g = b.g0; g <= b.g1; ++g)
            for (int bl = b.b0; bl <= b.b1; ++bl)
                if (const uint64_t c = t.Cell(r, g, bl)) {
                    total += c;
                    sr += (r * 8 + 4) * c;
                    sg += (g * 4 + 2) * c;
                    sb += (bl * 8 + 4) * c;
                }
    // Avoids a division by zero; a box without pixels would come out black.
    if (!total)
        total = 1;
    out = PaletteColor{static_cast<uint8_t>((sb + total / 2) / total), static_cast<uint8_t>((sg + total / 2) / total),
                       static_cast<uint8_t>((sr + total / 2) / total), 0};
}

// The 4 x 8 x 4 cells of the colour block around a cell, each given its nearest entry.
void FillBlock(Tables& t, int count, int rCell, int gCell, int bCell)
{
    // Rounds down to the block's first cell: red cell 13 starts at 12, whose centre is 12 * 8 + 4
    // = 100, and the last centre in the block is 124.
    const int r0 = rCell >> 2 << 2, g0 = gCell >> 3 << 3, b0 = bCell >> 2 << 2;
    const int minR = r0 * 8 + 4, maxR = minR + 24, minG = g0 * 4 + 2, maxG = minG + 28, minB = b0 * 8 + 4,
              maxB = minB + 24;
    // Adds one channel's weighted squared distance from x to the nearest and to the farthest point
    // of the range lo..hi. Inside the range the nearest distance is 0.
    auto axis = [](int x, int lo, int hi, int scale, long& minD, long& maxD) {
        const int centre = (lo + hi) / 2;
        long near = 0, far;
        if (x < lo) {
            near = (x - lo) * scale;
            far = (x - hi) * scale;
        } else if (x > hi) {
            near = (x - hi) * scale;
            far = (x - lo) * scale;
        } else {
            far = (x <= centre ? x - hi : x - lo) * scale;
        }
        minD += near * near;
        maxD += far * far;
    };
    // smallestMax is a distance that some entry stays within for the whole block. An entry whose
    // nearest distance is larger can win no cell and is skipped; the entry that set the limit
    // always passes, so with count of at least 1 there is a candidate.
    long minDist[256], smallestMax = -1;
    for (int i = 0; i < count; ++i) {
        long lo = 0, hi = 0;
        axis(t.map[0][i], minR, maxR, 2, lo, hi);
        axis(t.map[1][i], minG, maxG, 3, lo, hi);
        axis(t.map[2][i], minB, maxB, 1, lo, hi);
        minDist[i] = lo;
        if (smallestMax < 0 || hi < smallestMax)
            smallestMax = hi;
    }
    int candidates[256], n = 0;
    for (int i = 0; i < count; ++i)
        if (minDist[i] <= smallestMax)
            candidates[n++] = i;
    for (int ir = 0; ir < 4; ++ir)
        for (int ig = 0; ig < 8; ++ig)
            for (int ib = 0; ib < 4; ++ib) {
                const int cr = minR + ir * 8, cg = minG + ig * 4, cb = minB + ib * 8;
                int best = candidates[0];
                long bestD = -1;
                for (int k = 0; k < n; ++k) {
                    const int i = candidates[k];
                    // The weights 2, 3 and 1 must match those given to `axis`, or the pruning
                    // could drop the true nearest entry.
                    const long dr = 2L * (cr - t.map[0][i]), dg = 3L * (cg - t.map[1][i]), db = cb - t.map[2][i];
                    const long d = dr * dr + dg * dg + db * db;
                    if (bestD < 0 || d < bestD)
                        best = i, bestD = d;
                }
                // Stored one higher, because 0 means that the cell still has to be filled.
                t.Cell(r0 + ir, g0 + ig, b0 + ib) = static_cast<uint16_t>(best + 1);
            }
}

}  // namespace

int OptimizedErrorLimit(int e)
{
    // Small errors pass whole, middling ones at half slope, and the rest stop at 32, with the sign
    // kept: 10 stays 10, 30 gives 16 + 14 / 2 = 23, and 48 or more gives 32. This holds down
    // streaks from large accumulated errors.
    const int a = e < 0 ? -e : e;
    const int f = a <= 15 ? a : a <= 47 ? 16 + (a - 16) / 2 : 32;
    return e < 0 ? -f : f;
}

size_t OptimizedWorkBytes(int width)
{
    return kBoxBytes + kLimitBytes + kHistogramBytes + kMapBytes + (static_cast<size_t>(width) + 2) * 3 * sizeof(int16_t);
}

int ReduceOptimized(const OptimizedRequest& q, void* work, uint8_t* dst, size_t dstStride, PaletteColor palette[256])
{
    if (!q.src || !work || !dst || q.width <= 0 || q.height <= 0 || q.colors < 1 || q.colors > 256)
        return 0;
    // The zeros matter: the counts start from them, and the first row finds no error from above.
    std::memset(work, 0, OptimizedWorkBytes(q.width));
    Tables t = Lay(work);
    for (int e = -255; e <= 255; ++e)
        t.errorLimit[e] = OptimizedErrorLimit(e);

    // At least 20 entries are required because the loop below may read that many.
    const bool system = q.systemColors && q.systemCount >= 20;
    int computed = q.colors, reserve = 0;
    if (system) {
        // Room is set aside only for these sizes: 236 computes 226 colours, 246 and 256 compute
        // 236. Other sizes may use every entry for the picture.
        if (q.colors == 236 || q.colors == 246)
            computed = q.colors - 10, reserve = 10;
        else if (q.colors == 256)
            computed = 236, reserve = 20;
    }

    for (int y = 0; y < q.height; ++y) {
        const uint8_t* s = q.src + static_cast<size_t>(y) * q.srcStride;
        for (int x = 0; x < q.width; ++x, s += q.bytesPerPixel) {
            uint16_t& cell = t.Cell(s[2] >> 3, s[1] >> 2, s[0] >> 3);
            // Stops at the 16-bit maximum; wrapping to 0 would make a very common colour look
            // absent.
            if (cell != 65535)
                ++cell;
        }
    }
    const int boxes = MedianCutBoxes(t, computed);
    for (int i = 0; i < boxes; ++i)
        BoxColor(t, t.boxes[i], palette[i]);
    int count = boxes;
    if (system && reserve + boxes <= 256) {
        // Keeps the total within q.colors: 226 boxes of 236 leave room for the first ten system
        // colours, while a picture with only 5 boxes can take all 20.
        const int k = std::min(20, q.colors - boxes);
        for (int i = 0; i < k; ++i) {
            const PaletteColor& c = q.systemColors[i];
            bool present = false;
            // Compares with the entries already appended too, so a repeated system colour is added
            // once.
            for (int j = 0; j < count && !present; ++j)
                present = palette[j].red == c.red && palette[j].green == c.green && palette[j].blue == c.blue;
            if (!present)
                palette[count++] = PaletteColor{c.blue, c.green, c.red, 0};
        }
    }
    for (int i = 0; i < count; ++i) {
        t.map[0][i] = palette[i].red;
        t.map[1][i] = palette[i].green;
        t.map[2][i] = palette[i].blue;
    }

    // Floyd-Steinberg in serpentine order through the inverse colour map.
    std::memset(t.histogram, 0, kHistogramBytes);
    for (int y = 0; y < q.height; ++y) {
        const bool leftward = y % 2 == 1;
        const int dir = leftward ? -1 : 1;
        const uint8_t* in = q.src + static_cast<size_t>(y) * q.srcStride;
        uint8_t* out = dst + static_cast<size_t>(y) * dstStride;
        int x = leftward ? q.width - 1 : 0;
        // Starts one slot behind the first pixel in walking direction, so that err[3 * dir] is the
        // current pixel's share from the row above. The spare slot at each end keeps this in
        // bounds.
        int16_t* err = t.errorRow + (leftward ? (q.width + 1) * 3 : 0);
        int cur[3] = {}, below[3] = {}, prevBelow[3] = {};
        for (int n = 0; n < q.width; ++n, x += dir, err += 3 * dir) {
            const uint8_t* p = in + static_cast<size_t>(x) * q.bytesPerPixel;
            const int source[3] = {p[2], p[1], p[0]};
            for (int c = 0; c < 3; ++c) {
                // Sums are in sixteenths; adding 8 rounds the shift. A previous error of 10 leaves
                // 70, and with 58 from above (70 + 58 + 8) >> 4 is 8.
                int v = (cur[c] + err[3 * dir + c] + 8) >> 4;
                v = t.errorLimit[std::clamp(v, -255, 255)];
                cur[c] = std::clamp(v + source[c], 0, 255);
            }
            // A reference, so that the value FillBlock writes is the one read for the index.
            uint16_t& cell = t.Cell(cur[0] >> 3, cur[1] >> 2, cur[2] >> 3);
            if (!cell)
                FillBlock(t, count, cur[0] >> 3, cur[1] >> 2, cur[2] >> 3);
            const int index = cell - 1;
            out[x] = static_cast<uint8_t>(index);
            for (int c = 0; c < 3; ++c) {
                const int e = cur[c] - t.map[c][index];
                // The error is shared out as 7 ahead, 3 below behind, 5 below and 1 below ahead.
                // The slot written belongs to the previous pixel, whose old value has already been
                // read, so a single row of errors serves both rows.
                err[c] = static_cast<int16_t>(prevBelow[c] + 3 * e);
                prevBelow[c] = below[c] + 5 * e;
                below[c] = e;
                cur[c] = 7 * e;
            }
        }
        // The last pixel's slot still lacks its sum; the share that would fall beyond the edge is
        // dropped.
        for (int c = 0; c < 3; ++c)
            err[c] = static_cast<int16_t>(prevBelow[c]);
    }
    return count;
}

}  // namespace picture
