// The super-sampling drivers of every data type and layout. Cells (source columns and rows
// of the covered span) are numbered from the first covered one; cells before the image
// repeat its first column or row, cells after it its last.
#include <cstddef>
#include <type_traits>

#include "ResizeStore.h"
#include "ResizeSuperCover.h"
#include "ResizeSuperFlat8u.h"
#include "ResizeSuperSampling.h"

namespace KELTO_SIMD_NS {
namespace {

// Shrinks an image by averaging the source area under each destination pixel. The source rows of a
// destination row are first summed column by column into a work row; each pixel then adds its
// cells from that row, and the total is scaled, and for integer types rounded and saturated. Whole
// ratios go through RunWhole with plain sums, others through RunGeneral, which weights partly
// covered cells as CoverChain reports them. When the work buffer cannot hold a padded row, the row
// is summed window by window.
template <typename T, typename S>
SIMD_INLINE T StoreSuper(S slot, double scale)
{
    const double v = static_cast<double>(slot) * scale;
    if constexpr (sizeof(T) == 4) {
        // Float output is neither rounded nor clamped.
        return static_cast<float>(v);
    } else if constexpr (static_cast<T>(-1) < 0) {
        // The half takes the sign of the value, so ties go away from zero: -2.5 becomes -3.0 and
        // 2.5 becomes 3.0 before truncation.
        return static_cast<T>(ClampInt(TruncToInt32(v > 0.0 ? v + 0.5 : v - 0.5), -32768, 32767));
    } else {
        // Saturated rather than wrapped: sums of a partly covered edge may round past the top.
        return static_cast<T>(ClampInt(TruncToInt32(v + 0.5), 0, sizeof(T) == 1 ? 255 : 65535));
    }
}

// The product is formed in double and rounded to float once; narrowing the weight first could
// change the last bits of a sum.
SIMD_INLINE float Weighted(float v, double w)
{
    return static_cast<float>(static_cast<double>(v) * w);
}

// The padded work row, held in windows of at most `capacity` cells of k slots.
template <typename S>
struct WorkRow {
    // Start of the driver's work buffer, borrowed rather than owned.
    S* slots;
    int32_t k;           // slots per pixel
    int64_t cells;       // colsLeft + srcCols + colsRight
    int64_t capacity;    // cells per window
    int64_t first = 0;   // first cell of the loaded window
    int64_t end = 0;     // end of the loaded window (nothing loaded when equal to first)

    // Valid for first <= index < end. With first 10 and k 3, cell 12 starts at slot 6.
    const S* Cell(int64_t index) const { return slots + (index - first) * k; }
};

// One resize call's parameters and the walks over them. L is the channel layout; Whole selects the
// accumulator S: 32-bit integers for integer pixels at whole ratios, which add without rounding,
// and float otherwise. The macros at the end fill the fields by position, so their order matters.
template <typename T, int L, bool Whole>
struct SuperDriver {
    using S = typename std::conditional<!Whole || sizeof(T) == 4, float,
                                        typename std::conditional<(static_cast<T>(-1) < 0), int32_t, uint32_t>::type>::type;
    // With layout 3, k may exceed E; the elements in between are neither summed nor written.
    static constexpr int E = L == 1 ? 1 : (L == 4 ? 4 : 3);  // elements per pixel that take part

    const T* src;
    T* dst;
    int32_t srcStep, dstStep, srcCols, srcRows, dstWidth, dstHeight;
    // How many cells beyond each side of the image are covered; they are served by repeating the
    // edge.
    int32_t rowsAbove, rowsBelow, colsLeft, colsRight;
    double firstColWeight, firstRowWeight, xRatio, yRatio, scale;
    int32_t k;  // elements (and slots) from one pixel to the next
    // Holds the row sums from slot 0 and, in the flat walk, possibly the column covers behind
    // them.
    S* work;
    // Length of work counted in S slots, not bytes.
    int32_t workSlots;

    // Turns a row cell into a source row. With 2 rows above and 5 source rows, cells 0 to 2 give
    // row 0, cell 6 gives row 4, and so does cell 9.
    const T* Row(int64_t cell) const
    {
        const int64_t r = Clamp64(cell - rowsAbove, 0, srcRows - 1);
        return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(r) * srcStep);
    }

    // Loads the window of the work row that starts at cell `from`: vertical sums of the
    // image columns it needs, padded with the edge copies that fall into it.
    template <typename AddRows>
    void Load(WorkRow<S>& row, int64_t from, AddRows addRows) const
    {
        // For 2 cells left, 5 columns, 1 cell right and capacity 4: the window from 0 holds 2
        // copies and columns 0 and 1, the window from 4 holds columns 2 to 4 and 1 copy.
        const int64_t to = from + row.capacity < row.cells ? from + row.capacity : row.cells;
        // The clamps leave at least one image column even for a window wholly inside the padding,
        // since the copies need a column to be taken from.
        const int64_t i0 = Clamp64(from - colsLeft, 0, srcCols - 1);
        const int64_t i1 = Clamp64(to - 1 - colsLeft, 0, srcCols - 1) + 1;
        const int64_t leftPad = Clamp64((to < colsLeft ? to : colsLeft) - from, 0, row.cells);
        const int64_t rightStart = from > colsLeft + srcCols ? from : colsLeft + srcCols;
        const int64_t rightPad = to > rightStart ? to - rightStart : 0;
        const int32_t count = static_cast<int32_t>(i1 - i0);
        // The sums must be in place, packed from slot 0, before the padding is made from them.
        addRows(i0, count);
        if (leftPad > 0 || rightPad > 0) {
            if constexpr (L == 1) {
                PadRowC1(row.slots, count, static_cast<int32_t>(leftPad), static_cast<int32_t>(rightPad));
            } else if constexpr (L == 4) {
                PadRowC4(row.slots, count, static_cast<int32_t>(leftPad), static_cast<int32_t>(rightPad));
            } else {
                PadRowC3(row.slots, count, static_cast<int32_t>(leftPad), static_cast<int32_t>(rightPad), k);
            }
        }
        // Set last, so that Cell translates indexes for the window just loaded.
        row.first = from;
        row.end = to;
    }

    // The count is in pixels; slots between E and k are cleared as well.
    void Clear(int32_t count) const
    {
        for (int64_t i = 0; i < static_cast<int64_t>(count) * k; ++i) {
            work[i] = 0;
        }
    }

    // Adds one source row, columns i0 .. i0 + count, into the work row.
    void AddRow(const T* row, int64_t i0, int32_t count, double weight, bool partial) const
    {
        // The source is offset by i0 but the sums start at slot 0, so the work row holds just the
        // requested columns.
        const T* p = row + i0 * k;
        for (int32_t i = 0; i < count; ++i) {
            for (int c = 0; c < E; ++c) {
                S& acc = work[i * k + c];
                if constexpr (Whole) {
                    // Weight and partial play no part here: at whole ratios each cell counts
                    // fully.
                    acc += static_cast<S>(p[i * k + c]);
                } else if (partial) {
                    acc += Weighted(static_cast<float>(p[i * k + c]), weight);
                } else {
                    acc += static_cast<float>(p[i * k + c]);
                }
            }
        }
    }

    // Elements of the destination pixel past E keep their old contents.
    void Store(int32_t x, const S* sums, T* out) const
    {
        for (int c = 0; c < E; ++c) {
            out[static_cast<ptrdiff_t>(x) * k + c] = StoreSuper<T>(sums[c], scale);
        }
    }

    T* DstRow(int32_t y) const
    {
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstStep);
    }

    // The new row has first and end both 0, which makes the first cell request load a window.
    WorkRow<S> MakeRow() const
    {
        WorkRow<S> row{work, k, static_cast<int64_t>(colsLeft) + srcCols + colsRight, 1};
        // Two pixels are held back: a window made up of padding also stores the column it copies,
        // and four-lane reads of three-channel sums run one slot past the last cell. For example,
        // 32 slots with k 3 give 10 - 2 = 8 cells.
        const int64_t fit = workSlots / k - 2;
        // At least one cell per window, or Load would make no progress.
        row.capacity = fit > 1 ? fit : 1;
        return row;
    }

    // Adds one source row into the whole work row of packed pixels, element by element.
    void AddFlatRow(const T* row, int32_t count, double weight, bool partial) const
    {
        // This compiles just where S is float, which holds for its callers in the non-Whole branch
        // of RunGeneralFlat.
        float* acc = work;
        const int32_t n = count * k;
        if (partial) {
            for (int32_t i = 0; i < n; ++i) {
                acc[i] += Weighted(static_cast<float>(row[i]), weight);
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                acc[i] += static_cast<float>(row[i]);
            }
        }
    }

    // The columns' coverage, kept in the work buffer behind the row sums when it has room
    // (null otherwise: each row walks the chain again, which gives the same covers).
    Cover* SpareCovers() const
    {
        // Row bytes are rounded up to a multiple of 16 before the covers: 5 columns of 3 floats
        // take 60 bytes, so the covers start at byte 64.
        const int64_t rowBytes = (static_cast<int64_t>(srcCols) * k * static_cast<int64_t>(sizeof(S)) + 15) & ~int64_t{15};
        const int64_t spare = static_cast<int64_t>(workSlots) * static_cast<int64_t>(sizeof(S)) - rowBytes;
        if (spare < static_cast<int64_t>(dstWidth) * static_cast<int64_t>(sizeof(Cover))) {
            return nullptr;
        }
        return reinterpret_cast<Cover*>(reinterpret_cast<uint8_t*>(work) + rowBytes);
    }

    // The general walk when the whole work row fits and there are no edges: every row sum is
    // one flat pass and pixels read their cells directly. It allocates nothing: the columns'
    // coverage lives in the work buffer or is walked per row. The sums keep the order of
    // RunGeneral, so the bytes are the same.
    bool RunGeneralFlat() const
    {
        if constexpr (Whole) {
            return false;
        } else {
            // Without edges a cell number is also a source column or row number, and with k equal
            // to E the flat passes touch no element that should be skipped.
            if (rowsAbove != 0 || rowsBelow != 0 || colsLeft != 0 || colsRight != 0 || k != E) {
                return false;
            }
            if constexpr (std::is_same_v<T, uint8_t> && E != 1) {
                // A false return comes before any output is written. It may leave column data in
                // work, which does no harm because the walk below clears the row sums first.
                if (ResizeSuperFlat8u(src, dst, srcStep, dstStep, srcCols, srcRows, dstWidth, dstHeight,
                                      firstColWeight, firstRowWeight, xRatio, yRatio, scale, E, work, workSlots)) {
                    return true;
                }
            }
            // The same two pixels of reserve as in MakeRow, so this walk runs where the windowed
            // one would need a single load.
            if (static_cast<int64_t>(srcCols) + 2 > workSlots / k) {
                return false;
            }
            Cover* covers = SpareCovers();
            // All columns are checked before the first output, so returning false lets RunGeneral
            // start from the beginning.
            CoverChain check(xRatio, firstColWeight);
            for (int32_t x = 0; x < dstWidth; ++x) {
                const Cover c = check.Next();
                // Cells past the image repeat its last column, as in the windowed walk.
                if (c.whole + c.n + (c.trailWeight > 0.0 ? 1 : 0) > srcCols) {
                    return false;
                }
                if (covers != nullptr) {
                    covers[x] = c;
                }
            }
            CoverChain rows(yRatio, firstRowWeight);
            for (int32_t y = 0; y < dstHeight; ++y) {
                const Cover rc = rows.Next();
                // Must precede the row sums, which add to what is there. The clear stops at the
                // last column's sums, so the stored covers behind them survive.
                Clear(srcCols);
                if (rc.leadWeight > 0.0) {
                    AddFlatRow(Row(rc.lead), srcCols, rc.leadWeight, true);
                }
                // Whole rows come between the leading and trailing ones because float addition
                // depends on order; RunGeneral adds in the same sequence.
                for (int32_t r = 0; r < rc.n; ++r) {
                    AddFlatRow(Row(rc.whole + r), srcCols, 1.0, false);
                }
                if (rc.trailWeight > 0.0) {
                    AddFlatRow(Row(rc.whole + rc.n), srcCols, rc.trailWeight, true);
                }
                T* out = DstRow(y);
                // The chain carries state from pixel to pixel, so each row needs a new one.
                CoverChain cols(xRatio, firstColWeight);
                for (int32_t x = 0; x < dstWidth; ++x) {
                    const Cover cc = covers != nullptr ? covers[x] : cols.Next();
                    float sums[E];
                    if (cc.leadWeight > 0.0) {
                        const float* v = work + cc.lead * E;
                        for (int c = 0; c < E; ++c) {
                            sums[c] = Weighted(v[c], cc.leadWeight);
                        }
                    } else {
                        for (int c = 0; c < E; ++c) {
                            sums[c] = 0.0f;
                        }
                    }
                    const float* v = work + cc.whole * E;
                    for (int32_t i = 0; i < cc.n; ++i) {
                        for (int c = 0; c < E; ++c) {
                            sums[c] += v[i * E + c];
                        }
                    }
                    if (cc.trailWeight > 0.0) {
                        // The trailing cell lies directly after the n whole ones; the next pixel
                        // takes the rest of it as its leading cell.
                        const float* t = v + static_cast<ptrdiff_t>(cc.n) * E;
                        for (int c = 0; c < E; ++c) {
                            sums[c] += Weighted(t[c], cc.trailWeight);
                        }
                    }
                    for (int c = 0; c < E; ++c) {
                        out[static_cast<ptrdiff_t>(x) * E + c] = StoreFinite(sums[c]);
                    }
                }
            }
            return true;
        }
    }

    // StoreSuper of a sum of bytes, which is finite and not negative, so its rounding is at
    // least 0.5 and converts without the checks of the general conversion.
    T StoreFinite(float sum) const
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            // With a sum of 1023 and a scale of 0.25 this gives 256, which the next line brings
            // down to 255.
            const int32_t v = static_cast<int32_t>(static_cast<double>(sum) * scale + 0.5);
            return static_cast<T>(v < 255 ? v : 255);
        } else {
            return StoreSuper<T>(sum, scale);
        }
    }

    // Tries the flat walk first; the windowed walk below handles edges, wider pixel strides and
    // rows longer than the work buffer.
    void RunGeneral() const
    {
        if (RunGeneralFlat()) {
            return;
        }
        // At ratio 2.5 and first weight 0, the first row takes cells 0 and 1 and half of 2; the
        // second takes the other half of 2, then 3 and 4.
        CoverChain rows(yRatio, firstRowWeight);
        for (int32_t y = 0; y < dstHeight; ++y) {
            const Cover rc = rows.Next();
            // Load may call this several times per destination row with different columns, so it
            // clears and sums all source rows of rc each time.
            auto addRows = [&](int64_t i0, int32_t count) {
                Clear(count);
                if (rc.leadWeight > 0.0) {
                    AddRow(Row(rc.lead), i0, count, rc.leadWeight, true);
                }
                for (int32_t r = 0; r < rc.n; ++r) {
                    AddRow(Row(rc.whole + r), i0, count, 1.0, false);
                }
                if (rc.trailWeight > 0.0) {
                    AddRow(Row(rc.whole + rc.n), i0, count, rc.trailWeight, true);
                }
            };
            // Made anew for each destination row, so that sums of the previous row are not reused.
            WorkRow<S> row = MakeRow();
            // Cells are asked for in increasing order: a window is loaded when the next one
            // lies past the loaded window (a whole row when it fits, in one load).
            auto cell = [&](int64_t index) {
                if (index >= row.end) {
                    // Cells past the padded row read its last cell, and the second test avoids
                    // loading again when that cell is already there.
                    index = index < row.cells ? index : row.cells - 1;
                    if (index >= row.end) {
                        Load(row, index, addRows);
                    }
                }
                return row.Cell(index);
            };
            CoverChain cols(xRatio, firstColWeight);
            T* out = DstRow(y);
            for (int32_t x = 0; x < dstWidth; ++x) {
                const Cover cc = cols.Next();
                float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                if (cc.leadWeight > 0.0) {
                    // The pointer holds until the next call of cell, which may overwrite the
                    // window.
                    const S* v = cell(cc.lead);
                    for (int c = 0; c < E; ++c) {
                        sums[c] = Weighted(v[c], cc.leadWeight);
                    }
                }
                for (int32_t i = 0; i < cc.n; ++i) {
                    const S* v = cell(cc.whole + i);
                    for (int c = 0; c < E; ++c) {
                        sums[c] += v[c];
                    }
                }
                if (cc.trailWeight > 0.0) {
                    const S* v = cell(cc.whole + cc.n);
                    for (int c = 0; c < E; ++c) {
                        sums[c] += Weighted(v[c], cc.trailWeight);
                    }
                }
                Store(x, sums, out);
            }
        }
    }

    // Averages blocks of nx by ny cells. The sumRows callback must write the sums of ny
    // consecutive source rows to the start of work.
    template <typename SumRows>
    void RunWhole(SumRows sumRows) const
    {
        const int32_t nx = FloorToInt(xRatio);
        const int32_t ny = FloorToInt(yRatio);
        if constexpr (std::is_same_v<T, float> && L == 1) {
            // Powers of two up to 16 without edges have kernels of their own.
            if (rowsAbove == 0 && rowsBelow == 0 && colsLeft == 0 && colsRight == 0 && nx <= 16 && ny <= 16 &&
                g_superBlockIndex[nx] >= 0 && g_superBlockIndex[ny] >= 0 && srcCols <= workSlots) {
                // The bound of 16 above keeps both lookups inside the table, and srcCols <=
                // workSlots is needed because these kernels sum a full source row into work.
                g_superBlockKernels[g_superBlockIndex[nx] * 4 + g_superBlockIndex[ny]](
                    src, dst, srcStep, dstStep, srcCols, dstHeight, scale, work);
                return;
            }
        }
        for (int32_t y = 0; y < dstHeight; ++y) {
            // Blocks start at multiples of ny, so no coverage chain is needed.
            const int64_t top = static_cast<int64_t>(y) * ny;
            // True when the block needs no repeated rows. With 1 row above, ny 4 and 11 source
            // rows, blocks at cells 4 and 8 are inside, those at 0 and 12 are not.
            const bool inside = top >= rowsAbove && top + ny - 1 - rowsAbove <= srcRows - 1;
            auto addRows = [&](int64_t i0, int32_t count) {
                if (inside) {
                    // This steps through memory by srcStep and cannot repeat an edge row, hence
                    // the row-by-row path for other blocks.
                    sumRows(Row(top) + i0 * k, count, ny);
                    return;
                }
                Clear(count);
                for (int32_t r = 0; r < ny; ++r) {
                    AddRow(Row(top + r), i0, count, 1.0, false);
                }
            };
            WorkRow<S> row = MakeRow();
            T* out = DstRow(y);
            int32_t x = 0;
            if (row.capacity >= row.cells) {
                Load(row, 0, addRows);
                // Counts the pixels whose nx cells all exist: 10 cells with nx 4 give 2, and a
                // third pixel is left to the clamped loop.
                const int32_t complete = static_cast<int32_t>(row.cells / nx < dstWidth ? row.cells / nx : dstWidth);
                if constexpr (std::is_same_v<T, uint8_t> && E != 1) {
                    // The group kernel expects pixels packed E slots apart; other strides use the
                    // scalar loop.
                    if (k == E) {
                        ResizeSuperGroups8u(row.slots, out, complete, nx, E, scale);
                        x = complete;
                    }
                }
                for (; x < complete; ++x) {
                    const S* v = row.slots + static_cast<ptrdiff_t>(x) * nx * k;
                    S sums[4] = {0, 0, 0, 0};
                    for (int32_t i = 0; i < nx; ++i) {
                        for (int c = 0; c < E; ++c) {
                            sums[c] += v[i * k + c];
                        }
                    }
                    Store(x, sums, out);
                }
            }
            // Finishes pixels that run past the last cell, or does the whole row when it needs
            // several windows.
            for (; x < dstWidth; ++x) {
                S sums[4] = {0, 0, 0, 0};
                for (int32_t i = 0; i < nx; ++i) {
                    // With 10 cells and nx 4, pixel 2 reads cells 8, 9, 9 and 9, so the divisor
                    // behind scale stays the same.
                    const int64_t index = Clamp64(static_cast<int64_t>(x) * nx + i, 0, row.cells - 1);
                    if (index < row.first || index >= row.end) {
                        Load(row, index, addRows);
                    }
                    const S* v = row.Cell(index);
                    for (int c = 0; c < E; ++c) {
                        sums[c] += v[c];
                    }
                }
                Store(x, sums, out);
            }
        }
    }
};

}  // namespace

// Defines the general and the whole-ratio entry point for one type and layout. The variadic part
// is empty or a parameter with its trailing comma. The whole variant passes 0.0 for both first
// weights, which RunWhole does not read.
#define RESIZE_SUPER_DRIVERS(T, t, L, stride, ...)                                                       \
    void ResizeSuper##t##C##L(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols,           \
                              int32_t dstWidth, int32_t dstHeight, int32_t rowsAbove, int32_t rowsBelow,         \
                              int32_t colsLeft, int32_t colsRight, double firstColWeight, double firstRowWeight, \
                              double xRatio, double yRatio, double scale, __VA_ARGS__ void* work,                \
                              int32_t srcRows, int32_t workSlots)                                                \
    {                                                                                                            \
        using D = SuperDriver<T, L, false>;                                                                      \
        const D d{src,      dst,       srcStep,        dstStep,        srcCols, srcRows, dstWidth,            \
                  dstHeight, rowsAbove, rowsBelow, colsLeft,       colsRight,      firstColWeight, firstRowWeight,  \
                  xRatio,   yRatio,    scale,     stride,         static_cast<D::S*>(work), workSlots};           \
        d.RunGeneral();                                                                                          \
    }                                                                                                            \
    void ResizeSuperWhole##t##C##L(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols,      \
                                   int32_t dstWidth, int32_t dstHeight, int32_t rowsAbove, int32_t rowsBelow,    \
                                   int32_t colsLeft, int32_t colsRight, double xRatio, double yRatio,            \
                                   double scale, __VA_ARGS__ void* work, int32_t srcRows, int32_t workSlots)     \
    {                                                                                                            \
        using D = SuperDriver<T, L, true>;                                                                       \
        const D d{src,       dst,      srcStep,  dstStep,   srcCols, srcRows, dstWidth, dstHeight, rowsAbove,     \
                  rowsBelow, colsLeft, colsRight, 0.0,      0.0,     xRatio,  yRatio,   scale,     stride,        \
                  static_cast<D::S*>(work), workSlots};                                                            \
        d.RunWhole([&](const T* first, int32_t count, int32_t rows) {                                            \
            RESIZE_SUM_CALL_##L(t, first, srcStep, count, rows, static_cast<D::S*>(work), stride);               \
        });                                                                                                      \
    }

// Chosen by pasting the layout number; just the three-channel sum takes a stride. Defining these
// after their use is fine, since the driver macro is expanded further down.
#define RESIZE_SUM_CALL_1(t, first, step, count, rows, out, stride) SumRows##t##C1(first, step, count, rows, out)
#define RESIZE_SUM_CALL_4(t, first, step, count, rows, out, stride) SumRows##t##C4(first, step, count, rows, out)
#define RESIZE_SUM_CALL_3(t, first, step, count, rows, out, stride) \
    SumRows##t##C3(first, step, count, rows, out, stride)

// The empty last argument supplies the comma after pixelStride in the parameter list.
#define RESIZE_SUPER_TYPE_DRIVERS(T, t)                           \
    RESIZE_SUPER_DRIVERS(T, t, 1, 1, )                            \
    RESIZE_SUPER_DRIVERS(T, t, 4, 4, )                            \
    RESIZE_SUPER_DRIVERS(T, t, 3, pixelStride, int32_t pixelStride, )

// Each line defines six functions: two entry points for each of three layouts.
RESIZE_SUPER_TYPE_DRIVERS(uint8_t, 8u)
RESIZE_SUPER_TYPE_DRIVERS(uint16_t, 16u)
RESIZE_SUPER_TYPE_DRIVERS(int16_t, 16s)
RESIZE_SUPER_TYPE_DRIVERS(float, 32f)

}  // namespace KELTO_SIMD_NS
