/*
 * Checks in-place mirroring of one-, three- and four-byte pixels against a model that returns both
 * the expected bytes and the expected status. A small dispatcher picks the function for a pixel
 * size, so the same loops serve all three. Sizes that cannot be mirrored are part of the sweep,
 * and there the image must come back unchanged. The remaining tests fix the order of the argument
 * checks and repeat a mirror on wide rows to get the original back.
 */
#include "ImageMirror.h"

#include "SimdTestSupport.h"

namespace {

// Axis 0 reverses the order of the rows, 1 the pixels within a row, and 2 does both. On an error
// the bytes are left as they were, so callers can compare the buffer in either case.
SimdStatus ModelMirror(std::vector<uint8_t>& bytes, int32_t step, ImageSize roi, int bpp, int32_t axis)
{
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    if (axis < 0 || axis > 2)
        return SimdErrMirrorAxis;
    // Each reversed direction needs at least two lines. A region 1 wide and 5 high is accepted for
    // axis 0 but refused for axes 1 and 2.
    if ((axis != 1 && roi.height < 2) || (axis != 0 && roi.width < 2))
        return SimdErrSize;
    // Writing to a copy keeps every source pixel readable until the end and carries the padding
    // over unchanged.
    std::vector<uint8_t> out = bytes;
    for (int32_t y = 0; y < roi.height; ++y)
        for (int32_t x = 0; x < roi.width; ++x) {
            int32_t sy = axis == 1 ? y : roi.height - 1 - y;
            int32_t sx = axis == 0 ? x : roi.width - 1 - x;
            for (int c = 0; c < bpp; ++c)
                out[size_t(y * step + x * bpp + c)] = bytes[size_t(sy * step + sx * bpp + c)];
        }
    bytes = out;
    return SimdOk;
}

// Pixel sizes other than 1 and 3 go to the four-byte function, so callers should pass 1, 3 or 4.
SimdStatus Mirror(int bpp, uint8_t* p, int32_t step, ImageSize roi, int32_t axis)
{
    switch (bpp) {
    case 1:
        return MirrorImage8uC1(p, step, roi, axis);
    case 3:
        return MirrorImage8uC3(p, step, roi, axis);
    default:
        return MirrorImage8uC4(p, step, roi, axis);
    }
}

TEST(ImageMirror, EveryAxisMatchesTheModel)
{
    ForEachCpuLevel([](int) {
        for (int bpp : {1, 3, 4})
            for (int32_t w : WidthsUpTo67())
                for (int32_t h : {1, 2, 3, 4, 5})
                    for (int32_t axis : {0, 1, 2})
                        for (int32_t padding : {0, 3}) {
                            SCOPED_TRACE(::testing::Message() << bpp << " bytes " << w << "x" << h << " axis " << axis
                                                              << " +" << padding);
                            TestImage image(w, h, bpp, padding, size_t(w % 3), uint32_t(w * 7 + h));
                            auto want = image.Bytes();
                            // Widths or heights of 1 produce an error status for some axes, and
                            // the following comparison then proves that nothing was written.
                            SimdStatus status = ModelMirror(want, image.Step(), image.Size(), bpp, axis);
                            ASSERT_EQ(Mirror(bpp, image.Data(), image.Step(), image.Size(), axis), status);
                            ASSERT_EQ(image.Bytes(), want);
                            ASSERT_TRUE(image.GuardsIntact());
                        }
    });
}

TEST(ImageMirror, ChecksComeInOrder)
{
    uint8_t pixel[4] = {1, 2, 3, 4};
    ForEachCpuLevel([&](int) {
        for (int bpp : {1, 3, 4}) {
            // Every argument is bad here and the pointer wins. The next lines repair one at a
            // time, giving the order pointer, empty size, axis, and last the minimum of two along
            // a reversed direction.
            EXPECT_EQ(Mirror(bpp, nullptr, 4, {0, 0}, 7), SimdErrNullPointer);
            EXPECT_EQ(Mirror(bpp, pixel, 4, {0, 1}, 7), SimdErrSize);
            EXPECT_EQ(Mirror(bpp, pixel, 4, {1, 1}, 7), SimdErrMirrorAxis);
            EXPECT_EQ(Mirror(bpp, pixel, 4, {1, 1}, -1), SimdErrMirrorAxis);
            for (int32_t axis : {0, 1, 2})
                EXPECT_EQ(Mirror(bpp, pixel, 4, {1, 1}, axis), SimdErrSize);
            EXPECT_EQ(Mirror(bpp, pixel, 4, {1, 5}, 2), SimdErrSize);
            EXPECT_EQ(Mirror(bpp, pixel, 4, {5, 1}, 2), SimdErrSize);
        }
        EXPECT_EQ(pixel[0] + pixel[1] + pixel[2] + pixel[3], 10);
    });
}

// Large rows take the widest blocks; twice the same axis gives the region back.
TEST(ImageMirror, WideRowsTwice)
{
    ForEachCpuLevel([](int) {
        for (int bpp : {1, 3, 4})
            for (int32_t axis : {0, 1, 2}) {
                // Both dimensions are odd, so there is a middle row and a middle column. With axis
                // 2 the middle row (index 3) has no partner and must be reversed within itself.
                TestImage image(1001, 7, bpp, 1, 1, 11);
                auto original = image.Bytes();
                auto want = original;
                // The returned status can be ignored, since both dimensions exceed one and the
                // axis is valid.
                ModelMirror(want, image.Step(), image.Size(), bpp, axis);
                ASSERT_EQ(Mirror(bpp, image.Data(), image.Step(), image.Size(), axis), SimdOk);
                EXPECT_TRUE(image.Bytes() == want) << bpp << " " << axis;
                ASSERT_EQ(Mirror(bpp, image.Data(), image.Step(), image.Size(), axis), SimdOk);
                EXPECT_TRUE(image.Bytes() == original);
            }
    });
}

}  // namespace
