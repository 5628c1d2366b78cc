/*
 * Checks that the memory file grows on writing and that both streams read short, down to 0 bytes,
 * at and past their end.
 */
#include "LhaMemoryStreams.h"

#include <gtest/gtest.h>

namespace {

TEST(LhaMemoryStreams, FileGrowsOnWriteAndReadsBack)
{
    LhaMemoryFile file;
    file.Write("abcdef", 6);
    file.Seek(2);
    file.Write("XY", 2);
    file.Seek(10);
    file.Write("!", 1);
    EXPECT_EQ(file.Size(), 11u);
    file.Seek(0);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 11u);
    EXPECT_EQ(std::string(buffer, 6), "abXYef");
    // Writing at 10 after a size of 6 leaves a gap, which reads as zeros.
    EXPECT_EQ(buffer[8], 0);
    file.SetLength(3);
    // Shortening leaves the position at 11.
    EXPECT_EQ(file.Read(buffer, 1), 0u) << "position past the end";
    file.Seek(1);
    EXPECT_EQ(file.Read(buffer, 10), 2u);
}

TEST(LhaMemoryStreams, SourceReadsAView)
{
    const uint8_t bytes[] = {1, 2, 3};
    LhaMemorySource source(bytes);
    uint8_t out[4] = {};
    source.Seek(1);
    EXPECT_EQ(source.Read(out, 4), 2u);
    EXPECT_EQ(out[0], 2);
    source.Seek(100);
    EXPECT_EQ(source.Read(out, 4), 0u);
}

}  // namespace
