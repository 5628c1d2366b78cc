// The driver groups of the table that the fast path never selects, called through their
// slots at every CPU level: the 64-bit float drivers (slots 12 to 14, 32, 33, 44, 45, 56, 57)
// and the fixed-point linear group (slots 16 to 23), against a double model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ResizeDriverTableSupport.h"

using namespace resize_test;

namespace {

// How a slot takes its weights: Q14 pairs per column and a Q14 weight per row (16-bit
// elements), a fraction per column and row (float or double), or taps weights (double).
enum class GroupForm { Q14, Fraction32f, Fraction64f, Weights32f, Weights64f };

// Describes one table slot to call. `taps` is the filter width in both directions and also picks
// the driver signature; `oneChannel` picks the layouts the slot is run with; `form` fixes the type
// and number of the weights. A wrong `form` would make the driver read the weight bytes with
// another element size.
struct GroupSlot {
    int slot;
    int taps;
    bool oneChannel;
    GroupForm form;
};

// Model weights of the taps of one position, and the driver's bytes for all positions.
struct GroupAxis {
    std::vector<double> model;
    std::vector<uint8_t> bytes;

    // Appends the object bytes of `v` with no padding, so one buffer can hold 16-bit, float or
    // double weights. The element type is not recorded: it comes from the argument type, which is
    // why the callers cast explicitly.
    template <typename V>
    void Put(V v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof(V));
        std::memcpy(bytes.data() + at, &v, sizeof(V));
    }
};

// Builds both views of one axis. `model` gets `taps` doubles per position in every form, while
// `bytes` gets only what the driver takes: one value for a fraction, `taps` values for weights,
// and for Q14 a pair per column but a single value per row.
GroupAxis MakeGroupAxis(const AxisMap& m, int taps, GroupForm form, bool rows)
{
    GroupAxis a;
    for (float t : m.fraction) {
        if (form == GroupForm::Q14) {
            // Truncates to Q14; the 1e-7 keeps a product that lands just below a whole number from
            // dropping a step. A fraction of 0.1 gives 1638.4, so f = 1638 and the column pair is
            // (14746, 1638). The model uses the truncated f too, so this quantisation does not
            // count as a driver error.
            const int32_t f = static_cast<int32_t>(t * 16384.0 + 1e-7);
            a.model.push_back(1.0 - f / 16384.0);
            a.model.push_back(f / 16384.0);
            // Only columns carry the weight of the first tap. A row passes just f, the weight of
            // the lower row, so writing the pair for rows would shift the weight of each later
            // row.
            if (!rows) {
                a.Put(static_cast<uint16_t>(16384 - f));
            }
            a.Put(static_cast<uint16_t>(f));
        } else if (form == GroupForm::Fraction32f || form == GroupForm::Fraction64f) {
            a.model.push_back(1.0 - t);
            a.model.push_back(t);
            if (form == GroupForm::Fraction32f) {
                a.Put(t);
            } else {
                a.Put(static_cast<double>(t));
            }
        } else {
            // Sized for the longer filter; the four-tap case fills only the first four. The weight
            // forms therefore need `taps` to be 4 or 6.
            double w[6];
            if (taps == 6) {
                LanczosWeights(t, w);
            } else {
                for (int k = 0; k < 4; ++k) {
                    // The taps sit at -1, 0, 1 and 2 relative to the indexed sample, so a fraction
                    // of 0.25 gives distances 1.25, 0.25, 0.75 and 1.75.
                    w[k] = CubicKernel(ResizeCatmullRom, std::fabs(k - 1 - t));
                }
            }
            for (int k = 0; k < taps; ++k) {
                if (form == GroupForm::Weights32f) {
                    // The model takes the weight after rounding to float, the same value the
                    // driver reads, so the comparison measures the filtering and not the narrowing
                    // of the weights.
                    a.model.push_back(static_cast<float>(w[k]));
                    a.Put(static_cast<float>(w[k]));
                } else {
                    a.model.push_back(w[k]);
                    a.Put(w[k]);
                }
            }
        }
    }
    return a;
}

// Makes one driver call into a fresh destination and returns it with its guard elements, so that
// callers can compare whole buffers. The maps and both axes must have been built for the same
// `taps`, `form` and sizes; nothing here checks that.
template <typename T>
TestImage<T> RunGroupSlot(const ResizeRowDriver* table, const GroupSlot& g, const DriverLayout& layout,
                          const TestImage<T>& src, const std::vector<int32_t>& rowMap,
                          const std::vector<int32_t>& colMap, const GroupAxis& ya, const GroupAxis& xa, int dstW,
                          int dstH)
{
    const int C = layout.channels, P = layout.pixelStride;
    TestImage<T> dst(dstW, dstH, P);
    Ring<double> ring(g.taps, dstW * C);  // room for every ring element type
    const int32_t ss = ElementStep(src), ds = ElementStep(dst);
    const void* yw = ya.bytes.data();
    const void* xw = xa.bytes.data();
    const ResizeRowDriver& d = table[g.slot];
    // The tap count decides which member is called, because the signatures differ in the number of
    // ring rows: two, four or six. Any count other than 2 and 4 goes to the six-row call.
    if (g.taps == 2) {
        d.linear(src.Origin(), dst.Origin(), ss, ds, dstW, dstH, rowMap.data(), colMap.data(), yw, xw, ring[0], ring[1],
                 P, C);
    } else if (g.taps == 4) {
        d.cubic(src.Origin(), dst.Origin(), ss, ds, dstW, dstH, rowMap.data(), colMap.data(), yw, xw, ring[0], ring[1],
                ring[2], ring[3], P, C);
    } else {
        d.lanczos(src.Origin(), dst.Origin(), ss, ds, dstW, dstH, rowMap.data(), colMap.data(), yw, xw, ring[0],
                  ring[1], ring[2], ring[3], ring[4], ring[5], P, C);
    }
    return dst;
}

// Runs a slot on random shapes in two steps: all CPU levels must agree byte for byte, then one of
// the results is held against a plain double sum over taps x taps samples. Seeding with the slot
// number makes a failure repeatable.
template <typename T>
void CheckGroupSlot(const GroupSlot& g)
{
    std::mt19937 rng(static_cast<uint32_t>(g.slot));
    for (const DriverLayout& layout : kDriverLayouts) {
        if ((layout.channels == 1) != g.oneChannel) {
            continue;
        }
        for (int round = 0; round < 4; ++round) {
            const int C = layout.channels, P = layout.pixelStride;
            // At least one sample more than the filter needs, so the index range below is never
            // empty: two taps give widths from 3 to 16. The destination sizes start at 1, which
            // also covers rows shorter than a vector.
            const int srcW = g.taps + 1 + static_cast<int>(rng() % 14);
            const int srcH = g.taps + 1 + static_cast<int>(rng() % 14);
            const int dstW = 1 + static_cast<int>(rng() % 33), dstH = 1 + static_cast<int>(rng() % 27);
            SCOPED_TRACE(testing::Message() << "slot " << g.slot << " " << srcW << "x" << srcH << " -> " << dstW << "x"
                                            << dstH << " C" << C << " P" << P);
            // Odd rounds use a bottom-up source, so the row offsets and the source step are
            // negative there.
            TestImage<T> src(srcW, srcH, P, round % 2 == 1);
            src.FillRandom(static_cast<uint32_t>(rng()));
            // Number of taps before the indexed sample: 0, 1 or 2 for two, four or six taps.
            const int before = g.taps / 2 - 1;
            // These bounds keep each tap inside the source, as the drivers get no source size to
            // clamp with. With four taps and a width of 5 the index runs from 1 to 2, so the
            // samples read lie in columns 0 to 4.
            const AxisMap xs = SpreadAxis(dstW, before, srcW - 1 - g.taps / 2);
            const AxisMap ys = SpreadAxis(dstH, before, srcH - 1 - g.taps / 2);
            const GroupAxis xa = MakeGroupAxis(xs, g.taps, g.form, false);
            const GroupAxis ya = MakeGroupAxis(ys, g.taps, g.form, true);
            const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src));
            const std::vector<int32_t> colMap = Offsets(xs, C == 1 ? 1 : P);
            std::vector<TestImage<T>> results;
            // Every level gets the same source, maps and weights, so a difference between results
            // can come only from the driver.
            AtEveryForcedLevel([&](const ResizeRowDriver* table) {
                results.push_back(RunGroupSlot(table, g, layout, src, rowMap, colMap, ya, xa, dstW, dstH));
            });
            // Compares the whole storage, including row padding and guards, so a level that writes
            // outside its pixels shows up here even when the pixels match.
            for (size_t k = 1; k < results.size(); ++k) {
                EXPECT_TRUE(results[k].SameBytes(results[0])) << results[k].FirstDifference(results[0]);
            }
            const TestImage<T>& dst = results[0];
            for (int y = 0; y < dstH; ++y) {
                for (int x = 0; x < dstW; ++x) {
                    for (int c = 0; c < C; ++c) {
                        double v = 0, magnitude = 0;
                        for (int j = 0; j < g.taps; ++j) {
                            for (int k = 0; k < g.taps; ++k) {
                                // The first tap lies `before` samples ahead of the index, in both
                                // directions. Weights are stored position by position: with four
                                // taps, tap 1 of row 2 is element 9.
                                const double term = ya.model[g.taps * y + j] * xa.model[g.taps * x + k] *
                                                    src.At(xs.index[x] - before + k, ys.index[y] - before + j, c);
                                v += term;
                                // Sums the absolute terms, because negative weights or samples can
                                // cancel. Terms of 100 and -90 give v = 10 but a magnitude of 190,
                                // and rounding error follows the larger figure.
                                magnitude += std::fabs(term);
                            }
                        }
                        // A failed ASSERT leaves CheckGroupSlot at once, so the remaining rounds
                        // and layouts of this slot are skipped, unlike the EXPECT above.
                        ASSERT_TRUE(NearModel(dst.At(x, y, c), v, magnitude)) << "(" << x << ", " << y << ") " << c;
                    }
                    if (C == 3 && P == 4) {
                        ASSERT_TRUE(FourthElementKept(dst, x, y)) << "fourth element written";
                    }
                }
            }
        }
    }
}

TEST(ResizeTableGroups, DoubleDriversMatchTheModel)
{
    // FillRandom gives double images whole numbers up to 4294967295, so the samples themselves are
    // exact and non-negative.
    const GroupSlot slots[] = {{32, 2, true, GroupForm::Fraction64f},  {33, 2, false, GroupForm::Fraction64f},
                               {44, 4, true, GroupForm::Weights64f},   {45, 4, false, GroupForm::Weights64f},
                               {56, 6, true, GroupForm::Weights64f},   {57, 6, false, GroupForm::Weights64f}};
    for (const GroupSlot& g : slots) {
        CheckGroupSlot<double>(g);
    }
}

TEST(ResizeTableGroups, FixedPointLinearDriversMatchTheModel)
{
    // Slots 16 to 19 take several channels and 20 to 23 one channel, both in the order 8u, 16u,
    // 32f, 16s. The float slots take a fraction instead of Q14 weights.
    CheckGroupSlot<uint8_t>({16, 2, false, GroupForm::Q14});
    CheckGroupSlot<uint8_t>({20, 2, true, GroupForm::Q14});
    CheckGroupSlot<uint16_t>({17, 2, false, GroupForm::Q14});
    CheckGroupSlot<uint16_t>({21, 2, true, GroupForm::Q14});
    CheckGroupSlot<float>({18, 2, false, GroupForm::Fraction32f});
    CheckGroupSlot<float>({22, 2, true, GroupForm::Fraction32f});
    CheckGroupSlot<int16_t>({19, 2, false, GroupForm::Q14});
    CheckGroupSlot<int16_t>({23, 2, true, GroupForm::Q14});
}

// The scalar table's drivers give the main table's results, slot for slot.
template <typename T>
void CheckGroupTwin(const GroupSlot& g)
{
    // The offset of 100 gives shapes and pixels other than those CheckGroupSlot draws for the same
    // slot.
    std::mt19937 rng(static_cast<uint32_t>(100 + g.slot));
    for (const DriverLayout& layout : kDriverLayouts) {
        if ((layout.channels == 1) != g.oneChannel) {
            continue;
        }
        for (int round = 0; round < 3; ++round) {
            const int C = layout.channels, P = layout.pixelStride;
            const int srcW = g.taps + 1 + static_cast<int>(rng() % 14), srcH = g.taps + 1 + static_cast<int>(rng() % 14);
            const int dstW = 1 + static_cast<int>(rng() % 33), dstH = 1 + static_cast<int>(rng() % 27);
            TestImage<T> src(srcW, srcH, P, round == 1);
            src.FillRandom(static_cast<uint32_t>(rng()));
            const AxisMap xs = SpreadAxis(dstW, g.taps / 2 - 1, srcW - 1 - g.taps / 2);
            const AxisMap ys = SpreadAxis(dstH, g.taps / 2 - 1, srcH - 1 - g.taps / 2);
            const GroupAxis xa = MakeGroupAxis(xs, g.taps, g.form, false), ya = MakeGroupAxis(ys, g.taps, g.form, true);
            const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src)), colMap = Offsets(xs, C == 1 ? 1 : P);
            // Both calls share one set of inputs. The limit passed is 0 for two taps and 1 for the
            // longer filters, together with the sample scale of the element type.
            EXPECT_TRUE(TwinsAgree(
                RunGroupSlot(simd_ref::g_resizeRowDriverTable, g, layout, src, rowMap, colMap, ya, xa, dstW, dstH),
                RunGroupSlot(simd_ref::g_resizeScalarRowDriverTable, g, layout, src, rowMap, colMap, ya, xa, dstW,
                             dstH),
                g.taps == 2 ? 0 : 1, SampleScale<T>()))
                << "slot " << g.slot << " C" << C << " P" << P << " " << dstW << "x" << dstH;
        }
    }
}

// Slots 0 to 57 of the two tables: the same slots filled, nearest neighbour with the same
// drivers, and every filtering slot with the same results.
TEST(ResizeTableGroups, ScalarTwinsAgree)
{
    for (int slot = 0; slot < ResizeRowDriverSlots; ++slot) {
        // `nearest` serves as the test for a filled slot at every index, also for slots that are
        // called through another member.
        const bool main = simd_ref::g_resizeRowDriverTable[slot].nearest != nullptr;
        const bool twin = simd_ref::g_resizeScalarRowDriverTable[slot].nearest != nullptr;
        EXPECT_EQ(main, twin) << "slot " << slot;
        // Below slot 16 the two tables must hold the very same function pointers, so no pixels
        // need comparing.
        if (slot < 16) {
            EXPECT_EQ(simd_ref::g_resizeRowDriverTable[slot].nearest, simd_ref::g_resizeScalarRowDriverTable[slot].nearest);
        }
    }
    using F = GroupForm;
    for (int one = 0; one < 2; ++one) {
        const bool c1 = one == 1;
        // One-channel slots follow their multi-channel counterparts by four: 16s is slot 19 for
        // several channels and 23 for one. The double slots break this pattern, with the
        // one-channel slot first, and are chosen separately below.
        const int k = c1 ? 4 : 0;
        CheckGroupTwin<uint8_t>({16 + k, 2, c1, F::Q14});
        CheckGroupTwin<uint16_t>({17 + k, 2, c1, F::Q14});
        CheckGroupTwin<float>({18 + k, 2, c1, F::Fraction32f});
        CheckGroupTwin<int16_t>({19 + k, 2, c1, F::Q14});
        CheckGroupTwin<uint8_t>({24 + k, 2, c1, F::Q14});
        // In the group from slot 24 only 8u takes Q14 weights; 16u and 16s take float fractions
        // here, though slots 17 and 19 take Q14 for the same types.
        CheckGroupTwin<uint16_t>({25 + k, 2, c1, F::Fraction32f});
        CheckGroupTwin<float>({26 + k, 2, c1, F::Fraction32f});
        CheckGroupTwin<int16_t>({27 + k, 2, c1, F::Fraction32f});
        CheckGroupTwin<double>({c1 ? 32 : 33, 2, c1, F::Fraction64f});
        CheckGroupTwin<uint8_t>({36 + k, 4, c1, F::Weights32f});
        CheckGroupTwin<uint16_t>({37 + k, 4, c1, F::Weights32f});
        CheckGroupTwin<float>({38 + k, 4, c1, F::Weights32f});
        CheckGroupTwin<int16_t>({39 + k, 4, c1, F::Weights32f});
        CheckGroupTwin<double>({c1 ? 44 : 45, 4, c1, F::Weights64f});
        CheckGroupTwin<uint8_t>({48 + k, 6, c1, F::Weights32f});
        CheckGroupTwin<uint16_t>({49 + k, 6, c1, F::Weights32f});
        CheckGroupTwin<float>({50 + k, 6, c1, F::Weights32f});
        CheckGroupTwin<int16_t>({51 + k, 6, c1, F::Weights32f});
        CheckGroupTwin<double>({c1 ? 56 : 57, 6, c1, F::Weights64f});
    }
}

// The 8-bit members of the fixed-point group are the linear group's: slots 16 and 24, 20 and
// 28 give the same bytes.
TEST(ResizeTableGroups, FixedPoint8uEqualsTheLinearGroup)
{
    for (const DriverLayout& layout : kDriverLayouts) {
        const bool one = layout.channels == 1;
        // Both slots use the Q14 form, so the same maps and weight bytes can be passed to each
        // unchanged.
        const GroupSlot fixed{one ? 20 : 16, 2, one, GroupForm::Q14}, plain{one ? 28 : 24, 2, one, GroupForm::Q14};
        TestImage<uint8_t> src(13, 11, layout.pixelStride);
        src.FillRandom(1624);
        const AxisMap xs = SpreadAxis(29, 0, 11), ys = SpreadAxis(7, 0, 9);
        const GroupAxis xa = MakeGroupAxis(xs, 2, GroupForm::Q14, false), ya = MakeGroupAxis(ys, 2, GroupForm::Q14, true);
        const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src)),
                                   colMap = Offsets(xs, one ? 1 : layout.pixelStride);
        const ResizeRowDriver* table = simd_ref::g_resizeRowDriverTable;
        const TestImage<uint8_t> a = RunGroupSlot(table, fixed, layout, src, rowMap, colMap, ya, xa, 29, 7);
        const TestImage<uint8_t> b = RunGroupSlot(table, plain, layout, src, rowMap, colMap, ya, xa, 29, 7);
        EXPECT_TRUE(a.SameBytes(b)) << a.FirstDifference(b);
    }
}

// The packed 8-bit slots take kernels of their own for the fast path's column pairs
// (16384 - w, w); pairs of other sums, negative weights and saturating ones keep the general
// kernels. Every build gives the reference build's bytes either way, and with unit pairs alone
// the scalar twin's too (which keeps the low bits of other pairs' sums instead).
TEST(ResizeTableGroups, EightBitLinearPairsOfAnyWeights)
{
    // The sums are 40000, 16384 with a negative weight, 16385, 16384 twice, and -1. Entries 3 and
    // 4 are the extreme unit pairs, and the only ones used in the unit round.
    const int16_t odd[][2] = {{20000, 20000}, {-3000, 19384}, {16384, 1}, {0, 16384}, {16384, 0}, {-32768, 32767}};
    for (const DriverLayout& layout : kDriverLayouts) {
        if (layout.channels == 1) {
            // Slots 16 and 24 are multi-channel slots, so the one-channel layout does not apply.
            continue;
        }
        for (const bool unit : {true, false}) {
            const int srcW = 23, srcH = 9, dstW = 37, dstH = 11;
            TestImage<uint8_t> src(srcW, srcH, layout.pixelStride);
            src.FillRandom(static_cast<uint32_t>(90 + layout.pixelStride + unit));
            const AxisMap xs = SpreadAxis(dstW, 0, srcW - 2), ys = SpreadAxis(dstH, 0, srcH - 2);
            GroupAxis xa = MakeGroupAxis(xs, 2, GroupForm::Q14, false);
            const GroupAxis ya = MakeGroupAxis(ys, 2, GroupForm::Q14, true);
            // Unit pairs: their extremes, inside a vector step.
            for (int k = 0; k < (unit ? 2 : 6); ++k) {
                // A column pair takes 4 bytes, so this replaces columns 5 and 11 in the unit round
                // and 5, 11, 17, 23, 29 and 35 otherwise. The last must stay below dstW = 37.
                // `model` keeps the old weights, which is harmless as this test never reads it.
                std::memcpy(xa.bytes.data() + 4 * (5 + 6 * k), odd[unit ? 3 + k : k], 4);
            }
            const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src)),
                                       colMap = Offsets(xs, layout.pixelStride);
            for (int slot : {16, 24}) {
                const GroupSlot g{slot, 2, false, GroupForm::Q14};
                SCOPED_TRACE(testing::Message() << "slot " << slot << " C" << layout.channels << " P"
                                                << layout.pixelStride << (unit ? ", unit pairs" : ", odd pairs"));
                // The reference build's output is the yardstick for both checks below.
                const TestImage<uint8_t> first = RunGroupSlot(simd_ref::g_resizeRowDriverTable, g, layout, src,
                                                              rowMap, colMap, ya, xa, dstW, dstH);
                if (unit) {
                    const TestImage<uint8_t> twin = RunGroupSlot(simd_ref::g_resizeScalarRowDriverTable, g, layout,
                                                                 src, rowMap, colMap, ya, xa, dstW, dstH);
                    EXPECT_TRUE(first.SameBytes(twin)) << first.FirstDifference(twin);
                }
                AtEveryForcedLevel([&](const ResizeRowDriver* table) {
                    const TestImage<uint8_t> dst = RunGroupSlot(table, g, layout, src, rowMap, colMap, ya, xa, dstW, dstH);
                    EXPECT_TRUE(dst.SameBytes(first)) << dst.FirstDifference(first);
                });
            }
        }
    }
}

// Q14 16s rounds halves toward plus infinity in the horizontal pass; a row weight of 0 keeps
// the upper row.
TEST(ResizeTableGroups, FixedPoint16sRoundsHalvesUp)
{
    // Left sample, right sample, expected result. With equal weights the means are -0.5, -1.5,
    // -100.5 and 100.5. Rounding halves away from zero would give -1, -2 and -101 for the first
    // three, and rounding to even would give -2 for the second and 100 for the last.
    const int16_t pairs[][3] = {{-1, 0, 0}, {-3, 0, -1}, {-100, -101, -100}, {100, 101, 101}};
    for (const auto& p : pairs) {
        TestImage<int16_t> src(2, 2, 1);
        src.At(0, 0, 0) = p[0];
        src.At(1, 0, 0) = p[1];
        // A lower row far from the expected values, so any share of it in the result would show
        // despite the row weight of 0.
        src.At(0, 1, 0) = 9999;
        src.At(1, 1, 0) = 9999;
        const int32_t rowMap[1] = {0}, colMap[1] = {0};
        const uint16_t xw[2] = {8192, 8192}, yw[1] = {0};
        int16_t ring0[2], ring1[2];
        AtEveryForcedLevel([&](const ResizeRowDriver* table) {
            TestImage<int16_t> dst(1, 1, 1);
            // Pixel stride and channel count are passed as 0, so this test also requires that the
            // one-channel driver does not depend on them.
            table[23].linear(src.Origin(), dst.Origin(), ElementStep(src), ElementStep(dst), 1, 1, rowMap, colMap, yw,
                             xw, ring0, ring1, 0, 0);
            EXPECT_EQ(dst.At(0, 0, 0), p[2]) << p[0] << " and " << p[1];
        });
    }
}

// Nearest neighbour for 64-bit elements copies the picked pixel; three channels in 4-element
// pixels keep the fourth element.
TEST(ResizeTableGroups, DoubleNearestCopiesThePickedPixel)
{
    struct NearestSlot {
        int slot;
        DriverLayout layout;
    };
    // Slot 13 appears twice because it serves three channels both in packed pixels and in
    // 4-element pixels.
    const NearestSlot slots[] = {{12, {1, 1}}, {13, {3, 3}}, {13, {3, 4}}, {14, {4, 4}}};
    for (const NearestSlot& n : slots) {
        const int C = n.layout.channels, P = n.layout.pixelStride;
        TestImage<double> src(9, 7, P, true);
        src.FillRandom(static_cast<uint32_t>(n.slot));
        // The index may reach the last column and row, 8 and 6, since nearest neighbour reads no
        // sample beyond the picked one.
        const AxisMap xs = SpreadAxis(20, 0, 8), ys = SpreadAxis(5, 0, 6);
        const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src)), colMap = Offsets(xs, C == 1 ? 1 : P);
        AtEveryForcedLevel([&](const ResizeRowDriver* table) {
            TestImage<double> dst(20, 5, P);
            // No source step is passed: the row offsets already contain it, negative here because
            // the source is bottom-up.
            table[n.slot].nearest(src.Origin(), dst.Origin(), ElementStep(dst), 20, 5, rowMap.data(), colMap.data(), P);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 20; ++x) {
                    for (int c = 0; c < C; ++c) {
                        // Exact equality is right for a plain copy. A failure leaves only the
                        // lambda, so the next CPU level is still tried.
                        ASSERT_EQ(dst.At(x, y, c), src.At(xs.index[x], ys.index[y], c)) << n.slot;
                    }
                    if (C == 3 && P == 4) {
                        ASSERT_TRUE(FourthElementKept(dst, x, y)) << n.slot;
                    }
                }
            }
        });
    }
}

}  // namespace
