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

}  // namespace
