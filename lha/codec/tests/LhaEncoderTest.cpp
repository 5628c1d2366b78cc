#include "LhaEncoder.h"

#include "LhaCrc16.h"
#include "LhaResult.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

using namespace lhatest;

namespace {

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, EveryCorpusItemDecodesBackUnlessItDoesNotPack)
{
    const int method = GetParam();
    for (const CorpusItem& item : Corpus()) {
        SCOPED_TRACE(item.name);
        Packed packed = Encode(method, item.data);
        ASSERT_EQ(packed.result, 0u);
        EXPECT_EQ(packed.params.wCrc, UpdateCrc16(0, item.data.data(), item.data.size()));
        EXPECT_LE(packed.data.size(), item.data.size());
        if (packed.params.bUnpackable)
            continue;
        EXPECT_EQ(packed.params.nOriginalSize, item.data.size());
        EXPECT_EQ(packed.params.nPackedSize, packed.data.size());
        Unpacked back = Decode(method, packed.data, item.data.size(), packed.params.wCrc);
        EXPECT_EQ(back.result, 0u);
        EXPECT_EQ(back.data, item.data);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, RoundTrip, ::testing::Values(1, 5, 6, 7));

TEST(LhaEncoder, EqualBytesBecomeOneLiteralAndLongMatches)
{
    const std::vector<uint8_t> same(10000, 'a');
    for (int method : {5, 6, 7}) {
        const Packed packed = Encode(method, same);
        ASSERT_EQ(packed.result, 0u);
        // One block: tables, one literal, 39 matches of 256 at distance 1 and one of 15.
        EXPECT_LT(packed.data.size(), 40u) << method;
        EXPECT_EQ(Decode(method, packed.data, same.size(), packed.params.wCrc).data, same);
    }
}

TEST(LhaEncoder, EachMethodReachesAsFarBackAsItsDictionary)
{
    // A second copy of 40 000 random bytes: only the 64 KB window finds it.
    auto data = RandomBytes(40000, 21);
    data.insert(data.end(), data.begin(), data.end());
    const Packed lh5 = Encode(5, data);
    const Packed lh6 = Encode(6, data);
    const Packed lh7 = Encode(7, data);
    EXPECT_TRUE(lh5.params.bUnpackable);
    EXPECT_TRUE(lh6.params.bUnpackable);
    ASSERT_FALSE(lh7.params.bUnpackable);
    EXPECT_LT(lh7.data.size(), 42000u);
    EXPECT_EQ(Decode(7, lh7.data, data.size(), lh7.params.wCrc).data, data);
}

TEST(LhaEncoder, DataThatDoesNotPackStopsAtItsOwnSize)
{
    const auto noise = RandomBytes(100000, 4);
    for (int method : {1, 5, 7}) {
        const Packed packed = Encode(method, noise);
        EXPECT_EQ(packed.result, 0u);
        EXPECT_TRUE(packed.params.bUnpackable) << method;
        EXPECT_LE(packed.data.size(), noise.size());
        if (method == 1) {
            EXPECT_LT(packed.params.nOriginalSize, noise.size()) << "the adaptive coder ends early";
        }
    }
}

TEST(LhaEncoder, MethodsWithoutEncoder)
{
    CLhaEncoder encoder;
    EXPECT_EQ(encoder.SetMethod(0), 0);
    for (int code : {2, 3, 4, 8, 9})
        EXPECT_EQ(encoder.SetMethod(code), -1) << code;
    EXPECT_EQ(encoder.SetMethod(7), 7);
    tagEncodeParams params;
    encoder.SetMethod(3);
    EXPECT_EQ(encoder.Encode(nullptr, params), LhaResult::kNoEncoder);
}

}  // namespace
