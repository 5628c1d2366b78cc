/*
 * Checks the method lookup by text and by code, where an unknown, incomplete or, on request,
 * differently cased text gives a null pointer.
 */
#include "LhaMethods.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaMethods, LooksUpMethodTextsWithOrWithoutCase)
{
    ASSERT_NE(FindLhaMethod("-lh5-"), nullptr);
    EXPECT_EQ(FindLhaMethod("-lh5-")->nDictBits, 13);
    EXPECT_EQ(FindLhaMethod("-LH7-")->nCode, 7);
    EXPECT_EQ(FindLhaMethod("-LH7-", false), nullptr);
    EXPECT_EQ(FindLhaMethod("-lhd-"), nullptr);
    EXPECT_EQ(FindLhaMethod("-lh"), nullptr);
    EXPECT_EQ(FindLhaMethodByCode(1)->nDictBits, 12);
    EXPECT_EQ(FindLhaMethodByCode(2), nullptr);
}

}  // namespace
