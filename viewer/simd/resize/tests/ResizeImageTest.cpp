/*
 * Runs the public resize entries for 8-bit images of one, three and four channels and compares
 * what they write, and the status they return, with a reference image, an untouched image or
 * another run. Most requests pass through a helper that asks for the work buffer size, runs the
 * entry on a guarded buffer of that size and hands back the status. The CPU level is global state
 * shared by these tests: the level loop forces it, runs a body and puts the old value back. Whole
 * destination images are compared, so a write outside the requested region fails as surely as a
 * wrong pixel.
 */
#include "Resize.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "AlignedMemory.h"
#include "CpuDispatch.h"
#include "ResizeReference.h"
#include "ResizeTestSupport.h"

using namespace resize_test;

namespace {

using ResizeEntry = decltype(&ResizeImage8uC3);

// Pairs an entry with its channel count, which the size query needs as an argument while the entry
// itself does not take it. The function type is deduced from the three-channel entry, so all three
// must keep the same signature.
struct Entry {
    ResizeEntry fn;
    int channels;
};
// Tests pick entries by position (0 is one channel, 1 is three, 2 is four), so reordering this
// table would pair their images with the wrong entry.
constexpr Entry kEntries[] = {{ResizeImage8uC1, 1}, {ResizeImage8uC3, 3}, {ResizeImage8uC4, 4}};

// Runs body at every CPU level this machine can run, through the public entries.
template <typename Body>
void AtEveryLevel(Body body)
{
    // The level is process-wide, so it is saved here and restored after the loop; otherwise later
    // tests would run at the last level tried. A fatal assertion inside a body only leaves that
    // body, so the restore still happens.
    const int32_t saved = g_cpuLevel;
    for (int level = 0; level <= 5; ++level) {
        // A level that cannot be set is skipped silently, which lets the same tests pass on
        // machines with fewer instruction sets.
        if (SetCpuLevelForTesting(level)) {
            SCOPED_TRACE(testing::Message() << "CPU level " << level);
            body(level);
        }
    }
    SetCpuLevelForTesting(saved);
}

SimdStatus Call(const Entry& e, const TestImage<uint8_t>& src, TestImage<uint8_t>& dst, const Request& r,
                int32_t interpolation)
{
    int32_t size = 0;
    // The size depends on both regions, the channel count and the interpolation, flags included,
    // so it must be asked with the same values the entry gets below.
    const SimdStatus s = GetResizeBufferSize(r.srcRoi, r.dstRoi, e.channels, interpolation, &size);
    // The size query may answer with the ignored-flag warning and still deliver a usable size, so
    // both results are accepted here. The entry's own status is left for the caller to judge.
    EXPECT_TRUE(s == SimdOk || s == SimdWarnFlagIgnored);
    WorkBuffer work(size, 5);
    const SimdStatus status = e.fn(src.Origin(), {src.Width(), src.Height()}, src.StepBytes(), r.srcRoi,
                                   dst.Origin(), dst.StepBytes(), r.dstRoi, r.xFactor, r.yFactor, r.xShift,
                                   r.yShift, interpolation, work.Data());
    // Checked after the run: the guards show whether the entry stayed within the size that was
    // reported to it.
    EXPECT_TRUE(work.GuardsIntact());
    return status;
}

TEST(ResizeImage, EveryLevelWritesExactlyTheReference)
{
    // The results do not fill their destination regions: 31 columns at 2.5 end at 77.5 of 80, and
    // 17 rows at 1.5 end at 25.5 of 60. The second request also moves both regions off the origin
    // and uses fractional shifts of either sign.
    const Request requests[] = {
        {{0, 0, 31, 17}, {0, 0, 80, 60}, 2.5, 1.5, 0, 0, ResizeLinear},
        {{3, 2, 20, 11}, {4, 3, 50, 40}, 0.7, 1.9, 0.4, -0.6, ResizeLinear},
        {{0, 0, 31, 17}, {0, 0, 80, 60}, 1.7, 0.45, 0, 0, ResizeNearest},
    };
    for (const Entry& e : kEntries) {
        TestImage<uint8_t> src(31, 17, e.channels);
        src.FillRandom(e.channels);
        for (const Request& r : requests) {
            TestImage<uint8_t> expected(90, 70, e.channels);
            ResizeSetup setup{};
            // Fatal on failure, because the reference below works from the setup this call fills
            // in.
            ASSERT_EQ(ResizeCheckAndSetup(src.Origin(), {31, 17}, r.srcRoi, expected.Origin(), r.dstRoi, r.xFactor,
                                          r.yFactor, r.xShift, r.yShift, r.code, "", &setup),
                      SimdOk);
            // The reference is computed once per request, outside the level loop, so each level is
            // held to the same bytes.
            ReferenceResize(src, expected, setup, e.channels);
            AtEveryLevel([&](int) {
                TestImage<uint8_t> dst(90, 70, e.channels);
                EXPECT_EQ(Call(e, src, dst, r, r.code), SimdOk);
                // Covers the whole 90 x 70 image, including the margin around the 80 x 60 region.
                EXPECT_TRUE(dst.SameBytes(expected)) << dst.FirstDifference(expected);
            });
        }
    }
}

TEST(ResizeImage, ErrorsAndWarningsWriteNothing)
{
    const Entry& e = kEntries[1];
    TestImage<uint8_t> src(10, 10, 3);
    src.FillRandom(1);
    // A fresh image that is never passed to an entry. Since fresh images of equal size hold equal
    // bytes, it stands for a destination nobody wrote to.
    const TestImage<uint8_t> untouched(20, 20, 3);
    // A valid doubling from 10 x 10 to 20 x 20. Each case below changes one thing in it, so the
    // expected status can be traced to that change.
    const Request base{{0, 0, 10, 10}, {0, 0, 20, 20}, 2, 2, 0, 0, ResizeLinear};
    // A fixed, generous buffer is used instead of the size query, since the requests here are
    // meant to be turned down by the entry itself.
    std::vector<uint8_t> work(100000);
    struct Case {
        Request r;
        int32_t interpolation;
        SimdStatus status;
    };
    Request outside = base;
    // Column 10 is the first one past a source 10 wide, so the region shares no pixel with the
    // image.
    outside.srcRoi.x = 10;
    Request empty = base;
    // The result would begin at column 25, beyond the 20 columns of the destination region.
    empty.xShift = 25;
    Request negative = base;
    negative.dstRoi.y = -1;
    Request zero = base;
    zero.yFactor = 0;
    Request enlarge = base;
    // The factors stay at 2, and super-sampling accepts no enlargement, so the factor is what gets
    // refused.
    enlarge.code = ResizeSuper;
    // The first two outcomes are warnings and the rest are errors, yet all must leave the
    // destination alone. The last three rows try each pair of the three flags, because they
    // exclude one another even when the base code is valid.
    const Case cases[] = {
        {outside, ResizeLinear, SimdWarnNoIntersection},
        {empty, ResizeLinear, SimdWarnNothingToDo},
        {negative, ResizeLinear, SimdErrSize},
        {zero, ResizeLinear, SimdErrResizeFactor},
        {enlarge, ResizeSuper, SimdErrResizeFactor},
        {base, 12, SimdErrInterpolation},
        {base, static_cast<int32_t>(ResizeLinear | ResizeBlendEdgesFlag | ResizeFadeEdgesFlag), SimdErrInterpolation},
        {base, static_cast<int32_t>(ResizeLinear | ResizeBlendEdgesFlag | ResizeGeneralPathFlag), SimdErrInterpolation},
        {base, static_cast<int32_t>(ResizeLinear | ResizeFadeEdgesFlag | ResizeGeneralPathFlag), SimdErrInterpolation},
    };
    for (const Case& k : cases) {
        TestImage<uint8_t> dst(20, 20, 3);
        const Request& r = k.r;
        EXPECT_EQ(e.fn(src.Origin(), {10, 10}, src.StepBytes(), r.srcRoi, dst.Origin(), dst.StepBytes(), r.dstRoi,
                       r.xFactor, r.yFactor, r.xShift, r.yShift, k.interpolation, work.data()),
                  k.status);
        EXPECT_TRUE(dst.SameBytes(untouched));
    }
    TestImage<uint8_t> dst(20, 20, 3);
    // Source and work buffer are passed as null one at a time, with everything else valid, so
    // neither check can hide behind the other.
    EXPECT_EQ(e.fn(nullptr, {10, 10}, 30, base.srcRoi, dst.Origin(), dst.StepBytes(), base.dstRoi, 2, 2, 0, 0,
                   ResizeLinear, work.data()),
              SimdErrNullPointer);
    EXPECT_EQ(e.fn(src.Origin(), {10, 10}, 30, base.srcRoi, dst.Origin(), dst.StepBytes(), base.dstRoi, 2, 2, 0, 0,
                   ResizeLinear, nullptr),
              SimdErrNullPointer);
    EXPECT_TRUE(dst.SameBytes(untouched));
}

// Row offsets of the index maps are int32: a source whose rows lie further apart than that
// is refused before anything is read or written.
TEST(ResizeImage, SourcesBeyondTheOffsetRangeAreRefused)
{
    // The requested region is a single pixel that would fit in these four bytes. The refusal has
    // to come from the declared source size: its last row starts 4000 * 999999 = 3999996000 bytes
    // in, above the int32 limit of 2147483647.
    uint8_t pixel[4] = {};
    std::vector<uint8_t> work(4096);
    uint8_t out[16] = {};
    EXPECT_EQ(ResizeImage8uC4(pixel, {1000, 1000000}, 4000, {0, 0, 1, 1}, out, 16, {0, 0, 1, 1}, 1, 1, 0, 0,
                              ResizeNearest, work.data()),
              SimdErrSize);
}

TEST(ResizeImage, GeneralPathFlagIsAnsweredWithItsWarningForNearestAndSuper)
{
    const Entry& e = kEntries[2];
    TestImage<uint8_t> src(12, 9, 4);
    src.FillRandom(3);
    for (int32_t code : {ResizeNearest, ResizeSuper}) {
        // Super-sampling needs a reduction and gets 0.6, while nearest is run as an enlargement at
        // 1.8. The larger result is 21.6 x 16.2, which fits in the 30 x 30 region.
        const double f = code == ResizeSuper ? 0.6 : 1.8;
        const Request r{{0, 0, 12, 9}, {0, 0, 30, 30}, f, f, 0, 0, code};
        TestImage<uint8_t> plain(30, 30, 4);
        TestImage<uint8_t> flagged(30, 30, 4);
        EXPECT_EQ(Call(e, src, plain, r, code), SimdOk);
        EXPECT_EQ(Call(e, src, flagged, r, static_cast<int32_t>(code | ResizeGeneralPathFlag)), SimdWarnFlagIgnored);
        // The warning is only informative: the flagged call must do the full work and write what
        // the plain call wrote.
        EXPECT_TRUE(plain.SameBytes(flagged));
    }
}

TEST(ResizeImage, EdgeFlagsWriteTheRingInsideTheRegion)
{
    const Entry& e = kEntries[0];
    TestImage<uint8_t> src(10, 10, 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            src.At(x, y, 0) = 200;
        }
    }
    // Shift 2.5: the result covers columns 3 .. 11 wholly, columns 2 and 12 half.
    const Request r{{0, 0, 10, 10}, {0, 0, 20, 20}, 1, 1, 2.5, 0, ResizeLinear};
    // Filled with a known background of 100, because blending reads the destination and the
    // expected ring values depend on it.
    TestImage<uint8_t> dst(20, 20, 1);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            dst.At(x, y, 0) = 100;
        }
    }
    EXPECT_EQ(Call(e, src, dst, r, static_cast<int32_t>(ResizeLinear | ResizeBlendEdgesFlag)), SimdOk);
    // Half coverage mixes source and background evenly: 0.5 * 200 + 0.5 * 100 = 150. Row 5 lies
    // well inside the ten covered rows, so only the horizontal edge has an effect here.
    EXPECT_EQ(dst.At(2, 5, 0), 150);
    EXPECT_EQ(dst.At(12, 5, 0), 150);
    EXPECT_EQ(dst.At(3, 5, 0), 200);
    EXPECT_EQ(dst.At(1, 5, 0), 100);
    EXPECT_EQ(dst.At(13, 5, 0), 100);
    // With no vertical shift the result covers rows 0 to 9 exactly, so row 10 is the first one
    // that must keep the background.
    EXPECT_EQ(dst.At(5, 10, 0), 100);
}

// The picture viewer's calls: 24-bit rows padded to 4 bytes, Lanczos to enlarge and
// super-sampling to reduce, a work buffer of the reported size from SimdMalloc. Every level
// writes the same bytes and leaves the row padding alone.
TEST(ResizeImage, PictureViewerResamplesAlikeAtEveryLevel)
{
    // The two size sets are mirror images, so one pass enlarges and the other reduces.
    for (const auto& [w, h, nw, nh] : {std::array<int, 4>{37, 23, 101, 66}, std::array<int, 4>{101, 66, 37, 23}}) {
        const int32_t code = nw > w ? ResizeLanczos : ResizeSuper;
        // Rounds the row up to a multiple of 4: 37 * 3 = 111 becomes 112 and 101 * 3 = 303 becomes
        // 304. Both widths therefore leave one padding byte per row for the check below.
        const int32_t srcStep = (w * 3 + 3) & ~3;
        const int32_t dstStep = (nw * 3 + 3) & ~3;
        std::vector<uint8_t> src(static_cast<size_t>(srcStep) * h);
        std::mt19937 rng(w);
        for (uint8_t& b : src) {
            b = static_cast<uint8_t>(rng());
        }
        const ImageRect srcRoi{0, 0, w, h};
        const ImageRect dstRoi{0, 0, nw, nh};
        int32_t size = 0;
        ASSERT_EQ(GetResizeBufferSize(srcRoi, dstRoi, 3, code, &size), SimdOk);
        std::vector<uint8_t> first;
        AtEveryLevel([&](int) {
            // The fill value is what the padding must still hold afterwards.
            std::vector<uint8_t> dst(static_cast<size_t>(dstStep) * nh, 0xA5);
            uint8_t* work = static_cast<uint8_t*>(SimdMalloc(size));
            // Leaves only this level's body when allocation fails; the level loop goes on and
            // restores the saved level.
            ASSERT_NE(work, nullptr);
            EXPECT_EQ(ResizeImage8uC3(src.data(), {w, h}, srcStep, srcRoi, dst.data(), dstStep, dstRoi,
                                      static_cast<double>(nw) / w, static_cast<double>(nh) / h, 0, 0, code, work),
                      SimdOk);
            SimdFree(work);
            for (int y = 0; y < nh; ++y) {
                for (int pad = nw * 3; pad < dstStep; ++pad) {
                    EXPECT_EQ(dst[static_cast<size_t>(y) * dstStep + pad], 0xA5);
                }
            }
            // The first level that runs supplies the bytes the later ones are compared with. No
            // model is involved, so this shows agreement between levels, not correctness of the
            // values.
            if (first.empty()) {
                first = dst;
            }
            EXPECT_EQ(dst, first);
        });
    }
}

// Lanczos on a source narrower than 6 pixels runs as the Lagrange cubic; narrower than 4,
// as linear.
TEST(ResizeImage, SmallSourcesRunTheNarrowerKernel)
{
    // Widths 5 and 3 fall just under the two limits. The height of 20 is above both, so the width
    // alone forces the narrower kernel, yet the match over the whole image shows that rows are
    // resampled with it too.
    for (const auto& [w, runs] : {std::pair<int, int32_t>{5, ResizeLagrangeCubic}, {3, ResizeLinear}}) {
        TestImage<uint8_t> src(w, 20, 1);
        src.FillRandom(w);
        const Request r{{0, 0, w, 20}, {0, 0, 3 * w, 50}, 3, 2.5, 0, 0, ResizeLanczos};
        TestImage<uint8_t> lanczos(3 * w, 50, 1);
        TestImage<uint8_t> narrower(3 * w, 50, 1);
        EXPECT_EQ(Call(kEntries[0], src, lanczos, r, ResizeLanczos), SimdOk);
        EXPECT_EQ(Call(kEntries[0], src, narrower, r, runs), SimdOk);
        EXPECT_TRUE(lanczos.SameBytes(narrower)) << w;
    }
}

}  // namespace
