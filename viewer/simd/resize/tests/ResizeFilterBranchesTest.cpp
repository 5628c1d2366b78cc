/*
 * Tests the cubic-family and Lanczos resize through the fast path of the runnable builds.
 * RunFastPath reports the geometry it used in a ResizeSetup, and FilterValue takes its mapping
 * from there to compute the expected value in double precision. In the randomized checks the first
 * build is compared with that model, and the builds are then held to its exact bytes. Further
 * tests cover wide rows, identity, overshoot, bottom-up sources and separate planes. Outside
 * Windows, a last test writes synthetic pictures to files, has external tools resize them and
 * bounds the differences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "ResizeFilterReference.h"
#include "ResizeTestSupport.h"

using namespace resize_test;

namespace {

// The stride is the distance between pixels in elements, and channels says how many of those are
// resized. With {4, 3} the fourth element must keep its old value.
struct Layout {
    int stride;
    int channels;
};
constexpr Layout kLayouts[] = {{1, 1}, {3, 3}, {4, 4}, {4, 3}};
constexpr int32_t kCodes[] = {ResizeLagrangeCubic, ResizeBSpline, ResizeCatmullRom, ResizeMitchellNetravali,
                              ResizeLanczos};

// Every code, type and layout against the double-precision model, on random geometries;
// every build gives the same bytes; nothing outside the rectangle (or the fourth element of
// 4-element pixels with three channels) is written.
template <typename T>
void CheckFilters(uint32_t seed)
{
    // The geometries follow from the seed and the order of the draws, so adding or moving a draw
    // changes the later rounds and may move the count of cases checked at the end.
    std::mt19937 rng(seed);
    const double factors[] = {0.3, 0.55, 0.8, 1.0, 1.3, 2.0, 2.6, 4.0};
    const auto builds = RunnableBuilds();
    int ran = 0;
    for (int round = 0; round < 25; ++round) {
        // Sizes run from 4x4 to 33x23. At a width of 4 the six Lanczos taps cannot fit, so a
        // single pixel may clamp at both edges.
        const ImageSize size{4 + static_cast<int>(rng() % 30), 4 + static_cast<int>(rng() % 20)};
        Request r{};
        r.code = kCodes[rng() % 5];
        r.xFactor = factors[rng() % 8];
        r.yFactor = factors[rng() % 8];
        // About one round in three is shifted, by up to 4 * 0.37 = 1.48 pixels either way.
        r.xShift = rng() % 3 == 0 ? (static_cast<int>(rng() % 9) - 4) * 0.37 : 0.0;
        r.yShift = rng() % 3 == 0 ? (static_cast<int>(rng() % 9) - 4) * 0.29 : 0.0;
        r.srcRoi = {0, 0, size.width, size.height};
        if (rng() % 3 == 0) {
            // The start lies inside the image, but the extent may pass the far edge: with a width
            // of 10, a start of 8 and an extent of 10 reach 18. The checks below therefore use the
            // rectangle reported in setup and not the requested one.
            r.srcRoi = {static_cast<int>(rng() % size.width), static_cast<int>(rng() % size.height),
                        1 + static_cast<int>(rng() % size.width), 1 + static_cast<int>(rng() % size.height)};
        }
        r.dstRoi = {0, 0, 130, 90};
        for (const Layout& layout : kLayouts) {
            TestImage<T> src(size.width, size.height, layout.stride);
            src.FillRandom(seed + round);
            TestImage<T> first(130, 90, layout.stride);
            ResizeSetup setup{};
            // A geometry that the setup or the fast path turns down is skipped, not failed; the
            // count after the loops keeps this from hiding too much.
            if (RunFastPath(builds[0].fastPath, src, first, r, layout.channels, round % 16, &setup) != SimdOk) {
                continue;
            }
            ++ran;
            SCOPED_TRACE(testing::Message() << "code " << setup.code << " source " << size.width << "x"
                                            << size.height << " factors " << r.xFactor << ", " << r.yFactor
                                            << " shifts " << r.xShift << ", " << r.yShift << " layout "
                                            << layout.channels << "/" << layout.stride);
            const ImageRect& d = setup.dstRect;
            // A fresh image shows what unwritten elements hold, so this check needs new images to
            // start with the same content.
            const TestImage<T> untouched(130, 90, layout.stride);
            for (int y = 0; y < 90; ++y) {
                for (int x = 0; x < 130; ++x) {
                    const bool inside = x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
                    for (int c = 0; c < layout.stride; ++c) {
                        if (!inside || c >= layout.channels) {
                            ASSERT_EQ(first.At(x, y, c), untouched.At(x, y, c)) << x << "," << y << " written";
                            continue;
                        }
                        // The model is clamped but not rounded: 270 becomes 255 for 8 bits, while
                        // 99.6 stays as it is.
                        const double expected = Saturate<T>(FilterValue(src, setup, x, y, c));
                        // For integers, 1.0 covers the rounding of up to 0.5 plus single-precision
                        // error near a half. For float the bound grows with the value: an expected
                        // 200 allows about 0.2.
                        const double tolerance = std::is_same_v<T, float> ? 1e-3 * (1 + std::fabs(expected)) : 1.0;
                        ASSERT_NEAR(first.At(x, y, c), expected, tolerance) << x << "," << y << " channel " << c;
                    }
                }
            }
            for (const Build& b : builds) {
                TestImage<T> dst(130, 90, layout.stride);
                // The last argument differs from the first run for some builds, so the bytes must
                // not depend on it either.
                RunFastPath(b.fastPath, src, dst, r, layout.channels, (round + b.level) % 16);
                ASSERT_TRUE(dst.SameBytes(first)) << b.name << ": " << dst.FirstDifference(first);
            }
        }
    }
    // 25 rounds with 4 layouts give at most 100 cases, and more than 60 of them must have run.
    EXPECT_GT(ran, 60);
}

TEST(ResizeFilterBranches, MatchTheModelForEveryTypeAndLayout)
{
    CheckFilters<uint8_t>(1);
    CheckFilters<uint16_t>(2);
    CheckFilters<int16_t>(3);
    CheckFilters<float>(4);
}

// Wide rows exercise every block of the 8-bit vector kernels.
TEST(ResizeFilterBranches, WideEightBitRowsAgreeAcrossBuilds)
{
    const auto builds = RunnableBuilds();
    // One kernel with four taps and one with six.
    for (int32_t code : {ResizeCatmullRom, ResizeLanczos}) {
        for (const Layout& layout : kLayouts) {
            for (double factor : {0.7, 1.0, 2.3}) {
                // An odd width of 131 leaves a remainder after blocks of 2, 4, 8 or 16 pixels, so
                // the row ends are covered too.
                TestImage<uint8_t> src(131, 12, layout.stride);
                src.FillRandom(17);
                // The largest result, 131 * 2.3 = 301.3 by 12 * 2.1 = 25.2, still fits into
                // 310x30.
                const Request r{{0, 0, 131, 12}, {0, 0, 310, 30}, factor, 2.1, 0.0, 0.0, code};
                TestImage<uint8_t> first(310, 30, layout.stride);
                ASSERT_EQ(RunFastPath(builds[0].fastPath, src, first, r, layout.channels, 0), SimdOk);
                for (const Build& build : builds) {
                    TestImage<uint8_t> dst(310, 30, layout.stride);
                    RunFastPath(build.fastPath, src, dst, r, layout.channels, 5);
                    EXPECT_TRUE(dst.SameBytes(first)) << build.name << " code " << code << " " << layout.channels
                                                      << "/" << layout.stride << ": " << dst.FirstDifference(first);
                }
            }
        }
    }
}

// The identity keeps every sample for the interpolating kernels (weights 0, 1, 0, 0 and
// 0, 0, 1, 0, 0, 0), whatever the type.
TEST(ResizeFilterBranches, InterpolatingKernelsReproduceTheSourceAtIdentity)
{
    // B-spline and Mitchell are left out because they blend neighbours even at a fraction of 0:
    // the B-spline weights there are 1/6, 2/3, 1/6, 0.
    for (int32_t code : {ResizeLagrangeCubic, ResizeCatmullRom, ResizeLanczos}) {
        TestImage<int16_t> src(17, 13, 3);
        src.FillRandom(code);
        for (const Build& build : RunnableBuilds()) {
            TestImage<int16_t> dst(17, 13, 3);
            RunFastPath(build.fastPath, src, dst, {{0, 0, 17, 13}, {0, 0, 17, 13}, 1, 1, 0, 0, code}, 3);
            EXPECT_TRUE(dst.SameBytes(src)) << build.name << " code " << code << ": " << dst.FirstDifference(src);
        }
    }
}

// Sharp steps ring past the sample range: integer results saturate, they never wrap.
TEST(ResizeFilterBranches, OvershootSaturates)
{
    TestImage<uint16_t> src(12, 8, 1);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The rows are identical, so the ringing comes from the horizontal pass alone, and row
            // 3 can stand for the whole image.
            src.At(x, y, 0) = x < 6 ? 0 : 65535;
        }
    }
    for (int32_t code : {ResizeCatmullRom, ResizeLanczos}) {
        TestImage<uint16_t> dst(48, 8, 1);
        ResizeSetup setup{};
        RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 12, 8}, {0, 0, 48, 8}, 4, 1, 0, 0, code}, 1, 0,
                    &setup);
        bool under = false, over = false;
        for (int x = 0; x < 48; ++x) {
            const double model = FilterValue(src, setup, x, 3, 0);
            // With Catmull-Rom, x = 20 maps to 20.5 / 4 - 0.5 = 4.625. Its last tap, sample 6, has
            // weight -0.073, so the model gives about -4800 and the stored value must be 0. By
            // symmetry, x = 27 gives about 70335, which must become 65535.
            under |= model < -1;
            over |= model > 65536;
            EXPECT_NEAR(dst.At(x, 3, 0), Saturate<uint16_t>(model), 1.0) << "code " << code << " x " << x;
        }
        // Without real overshoot on both sides the comparison above would say nothing about
        // saturation.
        EXPECT_TRUE(under && over) << "the step should ring past both ends";
    }
}

// Bottom-up images (negative steps) give the same bytes as top-down ones, the bottom band
// included.
TEST(ResizeFilterBranches, NegativeSourceStepMatchesTopDown)
{
    for (int32_t code : {ResizeLagrangeCubic, ResizeMitchellNetravali, ResizeLanczos}) {
        for (const Layout& layout : kLayouts) {
            TestImage<uint8_t> topDown(19, 15, layout.stride);
            TestImage<uint8_t> bottomUp(19, 15, layout.stride, true);
            topDown.FillRandom(31);
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 19; ++x) {
                    for (int c = 0; c < layout.stride; ++c) {
                        // At() addresses both images by logical row, so they show the same picture
                        // while their rows lie in opposite order in memory.
                        bottomUp.At(x, y, c) = topDown.At(x, y, c);
                    }
                }
            }
            for (double f : {0.45, 1.0, 2.5}) {
                // The shifts put even factor 1.0 between samples, so the kernels have to mix rows
                // there as well.
                const Request r{{0, 0, 19, 15}, {0, 0, 60, 50}, f, f, 0.15, -0.2, code};
                for (const Build& build : RunnableBuilds()) {
                    TestImage<uint8_t> a(60, 50, layout.stride);
                    TestImage<uint8_t> b(60, 50, layout.stride);
                    RunFastPath(build.fastPath, topDown, a, r, layout.channels);
                    RunFastPath(build.fastPath, bottomUp, b, r, layout.channels);
                    EXPECT_TRUE(a.SameBytes(b)) << build.name << " code " << code << ": " << a.FirstDifference(b);
                }
            }
        }
    }
}

TEST(ResizeFilterBranches, PlanesAreResizedOneByOne)
{
    for (int32_t code : {ResizeBSpline, ResizeLanczos}) {
        for (int planes : {3, 4}) {
            std::vector<TestImage<float>> src, dst, single;
            const void* srcPlanes[4];
            void* dstPlanes[4];
            for (int p = 0; p < planes; ++p) {
                src.emplace_back(21, 14, 1);
                src.back().FillRandom(80 + p);
                dst.emplace_back(50, 40, 1);
                single.emplace_back(50, 40, 1);
            }
            // Pointers are taken in a second loop, once the vectors have stopped growing, because
            // emplace_back may reallocate and move the images.
            for (int p = 0; p < planes; ++p) {
                srcPlanes[p] = src[p].Origin();
                dstPlanes[p] = dst[p].Origin();
            }
            const Request r{{0, 0, 21, 14}, {1, 2, 47, 36}, 2.1, 1.6, 0.3, 0.2, code};
            ResizeSetup setup{};
            for (int p = 0; p < planes; ++p) {
                // The reference for each plane is its own one-channel run. The request is the same
                // each time, so the setup left by the last run holds for the joint call too.
                RunFastPath(RunnableBuilds()[0].fastPath, src[p], single[p], r, 1, 0, &setup);
            }
            int32_t bytes = 0;
            // This test calls the fast path directly, so it has to size and supply the work buffer
            // itself, here for the number of planes; the guards then show whether that size was
            // enough.
            ASSERT_EQ(GetResizeBufferSizeImpl(r.srcRoi, r.dstRoi, planes, code, &bytes), SimdOk);
            for (const Build& build : RunnableBuilds()) {
                WorkBuffer work(bytes, 11);
                const ImageRect& d = setup.dstRect;
                // The plane pointers stay at the image origin, and the destination rectangle is
                // passed separately as position and size. One step serves all planes, which works
                // because they have equal dimensions.
                build.fastPath(srcPlanes, {21, 14}, src[0].StepBytes(), dstPlanes, dst[0].StepBytes(), d.x, d.y,
                               d.width, d.height, setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset,
                               0.0, code, work.Data(), 0, planes, ResizeType32f, 1);
                EXPECT_TRUE(work.GuardsIntact());
                for (int p = 0; p < planes; ++p) {
                    EXPECT_TRUE(dst[p].SameBytes(single[p])) << build.name << " plane " << p;
                }
            }
        }
    }
}

}  // namespace

#ifndef _WIN32
namespace peers {

// A smooth synthetic picture, with a few hard-edged blocks when asked for.
TestImage<uint8_t> Synthetic(int w, int h, int channels, bool blocks)
{
    TestImage<uint8_t> img(w, h, channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Stays within 128 +- 90, that is 38 to 218, so the cast below cannot overflow.
                double v = 128 + 90 * std::sin(0.11 * x + 0.7 * c) * std::cos(0.07 * y);
                // Tiles of 16x12 pixels: an 80x60 picture has 5x5 of them, and one in each tile
                // row becomes a block.
                if (blocks && (x / 16 + y / 12) % 5 == 0) {
                    v = c == 0 ? 250 : 10;
                }
                img.At(x, y, c) = static_cast<uint8_t>(v);
            }
        }
    }
    return img;
}

void WritePnm(const std::string& path, const TestImage<uint8_t>& img)
{
    std::ofstream f(path, std::ios::binary);
    // P5 is grey and P6 is RGB, so only images with 1 or 3 elements per pixel can be written. A
    // single newline must separate the header from the samples.
    f << (img.Stride() == 1 ? "P5" : "P6") << "\n" << img.Width() << " " << img.Height() << "\n255\n";
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            for (int c = 0; c < img.Stride(); ++c) {
                f.put(static_cast<char>(img.At(x, y, c)));
            }
        }
    }
}

bool ReadPnm(const std::string& path, TestImage<uint8_t>& img)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    f >> magic >> w >> h >> maxval;
    // Skips exactly the one whitespace byte after the header. Skipping more could eat samples,
    // since a value such as 10 is also a newline.
    f.get();
    // Also catches a file that could not be opened or whose header did not parse, because the
    // numbers are then left at 0.
    if (w != img.Width() || h != img.Height() || maxval != 255) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < img.Stride(); ++c) {
                img.At(x, y, c) = static_cast<uint8_t>(f.get());
            }
        }
    }
    // Reading past the end sets the fail state, so a truncated file returns false.
    return static_cast<bool>(f);
}

struct Peer {
    const char* name;
    int32_t code;
    std::string command;  // %in, %out, %w, %h substituted
    int smoothBound;      // largest difference allowed away from the edges on the smooth picture
};

std::string Substitute(std::string s, const std::string& key, const std::string& value)
{
    // The search restarts from the beginning after each replacement, so value must not contain
    // key, or the loop would not end.
    for (size_t at; (at = s.find(key)) != std::string::npos;) {
        s.replace(at, key.size(), value);
    }
    return s;
}

}  // namespace peers

// Independent resizers from Debian, black-box on the same synthetic input. They treat the
// image edges their own way and round or clamp between their two passes (which shows at
// the corners of hard-edged blocks), and ImageMagick's Mitchell filter has B = C = 1/3: the
// bounds are a sanity check, tight on a smooth picture away from the edges.
TEST(ResizeFilterBranches, AgreeWithIndependentResizers)
{
    using namespace peers;
    // A zero exit status means the tool is there; the test is skipped only when both probes fail.
    const bool pil = std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
    const bool magick = std::system("/usr/bin/convert -version >/dev/null 2>&1") == 0;
    if (!pil && !magick) {
        GTEST_SKIP() << "neither python3-pil nor imagemagick is installed";
    }
    const std::string pillow = "/usr/bin/python3 -c \"from PIL import Image; Image.open('%in').resize((%w, %h), "
                               "Image.%f).save('%out')\"";
    // The exclamation mark makes ImageMagick use the exact size instead of keeping the aspect
    // ratio. The filter name is filled in once per peer, the paths and sizes for each run.
    const std::string im = "/usr/bin/convert %in -filter %f -resize %wx%h! %out";
    std::vector<Peer> list;
    if (pil) {
        list.push_back({"Pillow LANCZOS", ResizeLanczos, Substitute(pillow, "%f", "LANCZOS"), 2});
        // Pillow's BICUBIC uses a = -0.5, which is the Catmull-Rom kernel.
        list.push_back({"Pillow BICUBIC", ResizeCatmullRom, Substitute(pillow, "%f", "BICUBIC"), 2});
    }
    if (magick) {
        list.push_back({"ImageMagick Lanczos", ResizeLanczos, Substitute(im, "%f", "Lanczos"), 2});
        list.push_back({"ImageMagick Catrom", ResizeCatmullRom, Substitute(im, "%f", "Catrom"), 2});
        // The looser bound allows for a different kernel: B = C = 1/3 has 8/9 at its centre, the
        // model's formula 5/6.
        list.push_back({"ImageMagick Mitchell", ResizeMitchellNetravali, Substitute(im, "%f", "Mitchell"), 12});
    }
    const std::string dir = testing::TempDir();
    const std::string in = dir + "resize_peer_in.pnm";
    const std::string out = dir + "resize_peer_out.pnm";
    for (int picture = 0; picture < 3; ++picture) {
        const int channels = picture == 0 ? 1 : 3;
        const bool blocks = picture == 2;
        const int w = 80, h = 60;
        const TestImage<uint8_t> src = Synthetic(w, h, channels, blocks);
        WritePnm(in, src);
        // Both factors enlarge. When shrinking, these tools widen their kernels, while the model
        // here keeps 4 or 6 taps.
        for (double factor : {2.0, 1.5}) {
            const int dw = static_cast<int>(w * factor), dh = static_cast<int>(h * factor);
            for (const Peer& peer : list) {
                std::string cmd = Substitute(Substitute(peer.command, "%in", in), "%out", out);
                cmd = Substitute(Substitute(cmd, "%w", std::to_string(dw)), "%h", std::to_string(dh));
                // A tool that passed the probe must also succeed here; a failure ends the test and
                // prints the command.
                ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
                TestImage<uint8_t> theirs(dw, dh, channels);
                ASSERT_TRUE(ReadPnm(out, theirs)) << peer.name;
                TestImage<uint8_t> ours(dw, dh, channels);
                RunFastPath(RunnableBuilds().back().fastPath, src, ours,
                            {{0, 0, w, h}, {0, 0, dw, dh}, static_cast<double>(dw) / w, static_cast<double>(dh) / h,
                             0, 0, peer.code},
                            channels);
                int worstInterior = 0, worst = 0;
                double sum = 0;
                // In destination pixels. At factor 2 the six-tap border is 5 pixels wide, so 8
                // leaves out the pixels that depend on edge handling.
                const int margin = 8;
                for (int y = 0; y < dh; ++y) {
                    for (int x = 0; x < dw; ++x) {
                        for (int c = 0; c < channels; ++c) {
                            const int d = std::abs(ours.At(x, y, c) - theirs.At(x, y, c));
                            worst = std::max(worst, d);
                            sum += d;
                            if (x >= margin && y >= margin && x < dw - margin && y < dh - margin) {
                                worstInterior = std::max(worstInterior, d);
                            }
                        }
                    }
                }
                const double mean = sum / (static_cast<double>(dw) * dh * channels);
                std::printf("  %-20s %s x%.1f %d channel(s): interior max %d, overall max %d, mean %.3f\n", peer.name,
                            blocks ? "blocks" : "smooth", factor, channels, worstInterior, worst, mean);
                // The mean below also includes the edges, so it limits how much the differences
                // left out of this interior check can add up.
                EXPECT_LE(worstInterior, blocks ? 24 : peer.smoothBound) << peer.name << " x" << factor;
                EXPECT_LE(mean, 0.5) << peer.name << " x" << factor;
            }
        }
    }
}
#endif
