/*
 * Checks that four system error numbers from file work map to their own library codes.
 */
#include "LhaResult.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaResult, SystemErrorsOfFileFailures)
{
    EXPECT_EQ(LhaResult::MapFileError(30), 0x801Au);
    EXPECT_EQ(LhaResult::MapFileError(110), 0x8025u);
    EXPECT_EQ(LhaResult::MapFileError(112), 0x8005u);
    EXPECT_EQ(LhaResult::MapFileError(5), 0x8013u);
}

}  // namespace
