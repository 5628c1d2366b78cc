/*
 * Checks the adaptive Huffman tree both through its own arrays and through a coded stream.
 * ExpectConsistent and Depth read the tree's public arrays, and the tests call them between
 * updates. The stream test drives one tree as encoder and a second, freshly started one as
 * decoder; the two agree only while both change in the same way after each symbol.
 */
#include "LhaDynamicTree.h"

#include "LhaMemoryStreams.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The invariants that keep encoder and decoder in step.
void ExpectConsistent(const CLhaDynamicTree& t)
{
    // A failed ASSERT leaves just this helper, so the calling test runs on after it.
    for (int n = 0; n < CLhaDynamicTree::kNodes; ++n) {
        if (n > 0) {
            ASSERT_GE(t.freq[n - 1], t.freq[n]) << "frequencies rise at node " << n;
        }
        // A negative child marks a leaf: ~c is its symbol, so -1 stands for symbol 0. Otherwise
        // the children are the neighbours c and c - 1.
        const int c = t.child[n];
        if (c < 0) {
            ASSERT_EQ(t.s_node[~c], n);
        } else {
            ASSERT_EQ(t.parent[c], n);
            ASSERT_EQ(t.parent[c - 1], n);
            ASSERT_EQ(t.freq[n], t.freq[c] + t.freq[c - 1]) << "node " << n;
        }
        // Blocks are the runs of equal frequency, led by their lowest node.
        const bool sameAsPrevious = n > 0 && t.freq[n] == t.freq[n - 1];
        if (sameAsPrevious)
            ASSERT_EQ(t.block[n], t.block[n - 1]);
        else
            ASSERT_EQ(t.edge[t.block[n]], n);
    }
}

// Climbs from the symbol's leaf to the root, node 0; the number of steps is the symbol's present
// code length.
int Depth(const CLhaDynamicTree& t, int symbol)
{
    int depth = 0;
    for (int n = t.s_node[symbol]; n != 0; n = t.parent[n])
        ++depth;
    return depth;
}

TEST(LhaDynamicTree, StartsBalancedWithEightOrNineBitCodes)
{
    CLhaDynamicTree t;
    t.Start();
    ExpectConsistent(t);
    // The root holds the sum of the starting counts. As 314 lies between 2^8 and 2^9, a balanced
    // tree of that many leaves has them at depths 8 and 9.
    EXPECT_EQ(t.freq[0], 314);
    for (int s = 0; s < CLhaDynamicTree::kSymbols; ++s) {
        const int d = Depth(t, s);
        EXPECT_TRUE(d == 8 || d == 9) << s;
    }
}

TEST(LhaDynamicTree, StaysConsistentThroughReconstruction)
{
    CLhaDynamicTree t;
    t.Start();
    std::mt19937 rng(5);
    std::geometric_distribution<int> skew(0.05);
    bool rebuilt = false;
    for (int i = 0; i < 70000; ++i) {
        const uint16_t before = t.freq[0];
        t.Update(std::min(skew(rng), CLhaDynamicTree::kSymbols - 1));
        // An update raises the root's count, so a fall from one step to the next shows that the
        // tree was rebuilt with smaller counts.
        rebuilt |= t.freq[0] < before;
        if (i % 5000 == 0)
            ExpectConsistent(t);
    }
    ExpectConsistent(t);
    EXPECT_TRUE(rebuilt);
    EXPECT_LE(t.freq[0], 0x8000);
}

TEST(LhaDynamicTree, SkewedHistoryGivesCodesOver16BitsThatDecodeBack)
{
    // Fibonacci frequencies make the deepest tree the frequencies allow.
    std::vector<int> symbols;
    uint32_t a = 1, b = 1;
    // Symbol 276 gets 1 copy, 275 also 1, 274 gets 2, and so on up to 10946 copies of 256. The
    // reversal below puts the common symbols first.
    for (int s = 20; s >= 0; --s) {
        for (uint32_t i = 0; i < a; ++i)
            symbols.push_back(256 + s);
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::reverse(symbols.begin(), symbols.end());
    for (int s = 0; s < 40; ++s)
        symbols.push_back(s);  // rare literals at the end of a long skewed history

    CLhaDynamicTree encoder;
    encoder.Start();
    LhaMemoryFile sink;
    CLhaBitWriter out;
    out.Start(sink, 1 << 24);
    int deepest = 0;
    for (int s : symbols) {
        // Measured before the call, because coding the symbol also changes the tree.
        deepest = std::max(deepest, Depth(encoder, s));
        encoder.EncodeSymbol(out, s);
    }
    out.EndStream();
    out.Flush();
    EXPECT_GT(deepest, 16);

    CLhaDynamicTree decoder;
    decoder.Start();
    const std::vector<uint8_t> bytes = sink.Bytes();
    LhaMemorySource source(bytes);
    CLhaBitReader in;
    in.Start(source, bytes.size());
    for (std::size_t i = 0; i < symbols.size(); ++i)
        ASSERT_EQ(decoder.DecodeSymbol(in), symbols[i]) << i;
    EXPECT_FALSE(in.Overrun());
}

TEST(LhaDynamicTree, FixedPositionCodeFillsTheCodeSpace)
{
    const auto lengths = CLhaDynamicTree::FixedPositionLengths();
    EXPECT_EQ(lengths[0], 3);
    EXPECT_EQ(lengths[1], 4);
    EXPECT_EQ(lengths[3], 4);
    EXPECT_EQ(lengths[4], 5);
    EXPECT_EQ(lengths[12], 6);
    EXPECT_EQ(lengths[24], 7);
    EXPECT_EQ(lengths[47], 7);
    EXPECT_EQ(lengths[48], 8);
    EXPECT_EQ(lengths[63], 8);
    uint32_t space = 0;
    // A code of length l takes 2^(16 - l) of 65536 slots, so length 3 takes 8192. A sum of exactly
    // 65536 means a complete prefix code with no unused bit pattern.
    for (uint8_t l : lengths)
        space += 1u << (16 - l);
    EXPECT_EQ(space, 1u << 16);
}

}  // namespace
