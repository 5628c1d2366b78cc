/*
 * Checks the image fills and the four-byte copy by comparing whole buffers, row padding included,
 * with a result computed byte by byte. The cases run inside ForEachCpuLevel, so the same
 * expectations apply to every level it visits. An expected image always starts from the
 * destination's old contents, so a stray write into the padding fails the comparison, while the
 * guards cover the memory around it. Further tests cover unusual steps, the order of argument
 * checks and regions larger than the cache.
 */
#include "ImageFillCopy.h"

#include "SimdTestSupport.h"

namespace {

// Works on its own copy of the bytes and changes just the first width * bpp bytes of each row. The
// gap up to the next step keeps its old contents, which is how padding writes are detected.
std::vector<uint8_t> ModelFill(std::vector<uint8_t> bytes, int32_t step, ImageSize roi, const uint8_t* value, int bpp)
{
    for (int32_t y = 0; y < roi.height; ++y)
        for (int32_t x = 0; x < roi.width * bpp; ++x)
            bytes[size_t(y) * size_t(step) + size_t(x)] = value[x % bpp];
    return bytes;
}

TEST(ImageFillCopy, FillsEveryPixelAndNothingElse)
{
    const uint8_t value[4] = {1, 2, 3, 4};
    ForEachCpuLevel([&](int) {
        for (int32_t w : WidthsUpTo67())
            for (int32_t h : {1, 3})
                for (int32_t padding : {0, 5})
                    for (size_t offset : {0, 1, 3}) {
                        SCOPED_TRACE(::testing::Message() << w << "x" << h << " +" << padding << " @" << offset);
                        TestImage c4(w, h, 4, padding, offset, uint32_t(w));
                        auto want = ModelFill(c4.Bytes(), c4.Step(), c4.Size(), value, 4);
                        ASSERT_EQ(FillImage8uC4(value, c4.Data(), c4.Step(), c4.Size()), SimdOk);
                        EXPECT_EQ(c4.Bytes(), want);
                        EXPECT_TRUE(c4.GuardsIntact());

                        TestImage c1(w, h, 1, padding, offset, uint32_t(w));
                        // The model reads its single byte from value + 2, which is 3, the same
                        // constant passed to the fill below.
                        want = ModelFill(c1.Bytes(), c1.Step(), c1.Size(), value + 2, 1);
                        ASSERT_EQ(FillImage8uC1(3, c1.Data(), c1.Step(), c1.Size()), SimdOk);
                        EXPECT_EQ(c1.Bytes(), want);
                        EXPECT_TRUE(c1.GuardsIntact());
                    }
    });
}

TEST(ImageFillCopy, CopiesEveryPixelAndNothingElse)
{
    ForEachCpuLevel([&](int) {
        for (int32_t w : WidthsUpTo67())
            for (int32_t h : {1, 2, 3})
                for (auto [srcPad, dstPad] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{7, 1}})
                    for (size_t offset : {0, 2}) {
                        SCOPED_TRACE(::testing::Message() << w << "x" << h << " +" << srcPad << "/" << dstPad);
                        // Source and destination get different padding, so using one step for both
                        // images would shift every row after the first. Without padding on either
                        // side the rows follow each other directly, and different seeds make
                        // missed pixels visible.
                        TestImage src(w, h, 4, srcPad, 5, 1), dst(w, h, 4, dstPad, offset, 2);
                        auto want = dst.Bytes();
                        auto from = src.Bytes();
                        for (int32_t y = 0; y < h; ++y)
                            std::memcpy(&want[size_t(y * dst.Step())], &from[size_t(y * src.Step())], size_t(w) * 4);
                        ASSERT_EQ(CopyImage8uC4(src.Data(), src.Step(), dst.Data(), dst.Step(), dst.Size()), SimdOk);
                        EXPECT_EQ(dst.Bytes(), want);
                        EXPECT_TRUE(dst.GuardsIntact());
                    }
    });
}

TEST(ImageFillCopy, ZeroAndNegativeSteps)
{
    const uint8_t value[4] = {9, 8, 7, 6};
    ForEachCpuLevel([&](int) {
        // A step of 0 writes the same row height times.
        TestImage row(5, 1, 4, 0, 1, 3);
        ASSERT_EQ(FillImage8uC4(value, row.Data(), 0, {5, 4}), SimdOk);
        // The image is exactly one row of 20 bytes, so applying the model to the result changes
        // nothing precisely when every byte is already right.
        EXPECT_EQ(row.Bytes(), ModelFill(row.Bytes(), 20, {5, 1}, value, 4));
        EXPECT_TRUE(row.GuardsIntact());

        // A negative step walks upwards from the last row.
        TestImage up(3, 3, 1, 2, 0, 4);
        auto want = ModelFill(up.Bytes(), up.Step(), up.Size(), value, 1);
        // The step is 3 + 2 = 5, so the start is byte 10 and the rows are written at 10, 5 and 0.
        // The fill is the same for every row, so the ordinary top-down model still applies.
        ASSERT_EQ(FillImage8uC1(9, up.Data() + 2 * up.Step(), -up.Step(), up.Size()), SimdOk);
        EXPECT_EQ(up.Bytes(), want);

        TestImage src(4, 3, 4, 0, 0, 5), dst(4, 3, 4, 0, 0, 6);
        // Reading the source upwards while writing downwards flips the picture: destination row 0
        // holds source bytes 32 to 47.
        ASSERT_EQ(CopyImage8uC4(src.Data() + 2 * src.Step(), -src.Step(), dst.Data(), dst.Step(), dst.Size()), SimdOk);
        auto s = src.Bytes(), d = dst.Bytes();
        for (int y = 0; y < 3; ++y)
            EXPECT_TRUE(std::equal(d.begin() + 16 * y, d.begin() + 16 * y + 16, s.begin() + 16 * (2 - y)));
    });
}

TEST(ImageFillCopy, BadArgumentsWriteNothing)
{
    const uint8_t value[4] = {1, 2, 3, 4};
    uint8_t pixel[4] = {0, 0, 0, 0};
    ForEachCpuLevel([&](int) {
        EXPECT_EQ(FillImage8uC4(nullptr, pixel, 4, {1, 1}), SimdErrNullPointer);
        // A null pointer is reported before an empty size when both are wrong.
        EXPECT_EQ(FillImage8uC4(value, nullptr, 4, {0, 1}), SimdErrNullPointer);
        EXPECT_EQ(FillImage8uC4(value, pixel, 4, {0, 1}), SimdErrSize);
        EXPECT_EQ(FillImage8uC4(value, pixel, 4, {1, -1}), SimdErrSize);
        EXPECT_EQ(FillImage8uC1(1, nullptr, 4, {0, 0}), SimdErrNullPointer);
        EXPECT_EQ(FillImage8uC1(1, pixel, 4, {1, 0}), SimdErrSize);
        EXPECT_EQ(CopyImage8uC4(nullptr, 4, pixel, 4, {1, 1}), SimdErrNullPointer);
        EXPECT_EQ(CopyImage8uC4(value, 4, nullptr, 4, {1, 1}), SimdErrNullPointer);
        EXPECT_EQ(CopyImage8uC4(value, 4, pixel, 4, {-2, 1}), SimdErrSize);
        EXPECT_EQ(pixel[0] | pixel[1] | pixel[2] | pixel[3], 0);
    });
}

// Regions beyond the cache are written around it; the bytes are the same as with cached stores.
TEST(ImageFillCopy, LargeRegions)
{
    FakeCpu intel("GenuineIntel", 4);
    // The size is the product of the fields, each stored less one: 16 ways * 64 bytes per line *
    // 256 sets = 262144 bytes.
    intel.Set(4, 0, {0x143, (15u << 22) | 63u, 255, 0});  // a 256 KiB cache
    const uint8_t value[4] = {0x10, 0x20, 0x30, 0x40};
    // The first pass uses the processor's own cache data, the second the fake's. The order
    // matters, because the fake stays installed once set.
    for (bool fake : {false, true}) {
        if (fake)
            intel.Install();
        ForEachCpuLevel([&](int) {
            // At 512 pixels the copy covers 1 MiB and the fill about 600 KB, both above the fake
            // cache size. 513 pixels make a row of 2052 bytes, which leaves a remainder after
            // 16-byte blocks.
            for (int32_t w : {512, 513}) {
                TestImage src(w, 512, 4, 0, 0, 8), dst(w, 512, 4, 0, 4, 9);
                ASSERT_EQ(CopyImage8uC4(src.Data(), src.Step(), dst.Data(), dst.Step(), dst.Size()), SimdOk);
                EXPECT_TRUE(dst.Bytes() == src.Bytes()) << w;
                TestImage padded(w, 300, 4, 12, 0, 10);
                auto want = ModelFill(padded.Bytes(), padded.Step(), padded.Size(), value, 4);
                ASSERT_EQ(FillImage8uC4(value, padded.Data(), padded.Step(), padded.Size()), SimdOk);
                EXPECT_TRUE(padded.Bytes() == want);
                EXPECT_TRUE(dst.GuardsIntact());
                EXPECT_TRUE(padded.GuardsIntact());
            }
        });
    }
}

}  // namespace
