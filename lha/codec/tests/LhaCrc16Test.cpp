/*
 * Checks the CRC-16 used for members, its lookup table and its use over data that comes in pieces.
 */
#include "LhaCrc16.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaCrc16, CheckValueOfTheCatalogue)
{
    EXPECT_EQ(UpdateCrc16(0, "123456789", 9), 0xBB3D);
}

TEST(LhaCrc16, RunsInPiecesAndLeavesTheCrcAloneOverNoBytes)
{
    const uint16_t first = UpdateCrc16(0, "12345", 5);
    EXPECT_EQ(UpdateCrc16(first, "6789", 4), 0xBB3D);
    EXPECT_EQ(UpdateCrc16(0x1234, "x", 0), 0x1234);
}

TEST(LhaCrc16, TableIsTheReflectedPolynomial)
{
    EXPECT_EQ(LhaCrcTable()[0], 0x0000);
    EXPECT_EQ(LhaCrcTable()[1], 0xC0C1);
    // Index 128 reaches the low bit after seven shifts, so the eighth yields the polynomial
    // itself.
    EXPECT_EQ(LhaCrcTable()[128], 0xA001);
    EXPECT_EQ(LhaCrcTable()[255], 0x4040);
}

}  // namespace
