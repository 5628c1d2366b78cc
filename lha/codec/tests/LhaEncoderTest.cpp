/*
 * Tests the encoder from outside: data goes through Encode, and the result is either decoded back
 * or compared with recorded sizes and digests. A round trip shows that a stream is valid, while
 * the digests also pin which matches the search chose. Other tests cover how far back each method
 * reaches, what happens to data that does not pack, and the method numbers that have no encoder.
 */
#include "LhaEncoder.h"

#include "LhaCrc16.h"
#include "LhaResult.h"
#include "LhaTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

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
        // The encoder may have stopped before the end of an unpackable item, so there need not be
        // a full stream to decode. The CRC and the size limit above are still checked for it.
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
    // The lengths add up as 1 + 39 * 256 + 15 = 10000.
    const std::vector<uint8_t> same(10000, 'a');
    for (int method : {5, 6, 7}) {
        const Packed packed = Encode(method, same);
        ASSERT_EQ(packed.result, 0u);
        // One block: tables, one literal, 39 matches of 256 at distance 1 and one of 15.
        EXPECT_LT(packed.data.size(), 40u) << method;
        EXPECT_EQ(Decode(method, packed.data, same.size(), packed.params.wCrc).data, same);
    }
}

// Inputs whose hashes have chains past 256 positions, whose searches shift to later groups
// and whose windows slide: words of a small vocabulary, sparse bytes among zeros, a short
// period with noise, and code-like pieces whose bytes differ in their top bits, which the
// three-byte hash drops, so its chains are mostly of other bytes.
std::vector<uint8_t> LongChainInput(int kind)
{
    // The seed differs for each kind, and mt19937 is specified to give the same sequence for a
    // given seed. The recorded digests rest on these bytes, so adding, dropping or reordering a
    // draw means recording them again.
    std::mt19937 rng(static_cast<uint32_t>(kind + 90));
    std::vector<uint8_t> data;
    if (kind == 0) {
        const char* const words[] = {"the ", "then ", "there ", "other ", "these ", "them ", "three ", "theme ",
                                     "at ", "that ", "than ", "thank "};
        // The last word may carry the size a few bytes past 200000.
        while (data.size() < 200000) {
            const char* w = words[rng() % 12];
            data.insert(data.end(), w, w + std::strlen(w));
            if (rng() % 50 == 0)
                data.push_back(static_cast<uint8_t>('\n'));
        }
    } else if (kind == 1) {
        data.assign(150000, 0);
        // Steps of 1 to 40 leave gaps of zeros between the written bytes. About three in four
        // written bytes are 1, the rest random.
        for (std::size_t i = 0; i < data.size(); i += 1 + rng() % 40)
            data[i] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 1);
    } else if (kind == 2) {
        // The string has 37 characters, so the period is 37. About one byte in a hundred is
        // replaced by a random one, which cuts the long matches.
        for (std::size_t i = 0; i < 140000; ++i)
            data.push_back(static_cast<uint8_t>(rng() % 100 == 0 ? rng() : "abcdefghijklmnopqrstuvwxyz0123456789."[i % 37]));
    } else {
        std::vector<std::array<uint8_t, 6>> pieces(48);
        // Each byte gets a value from 0 to 7 in its top three bits and one from 0 to 3 in its
        // lowest two, so many bytes differ in the top bits alone.
        for (auto& piece : pieces)
            for (uint8_t& b : piece)
                b = static_cast<uint8_t>((rng() % 8) << 5 | rng() % 4);
        while (data.size() < 180000) {
            const auto& piece = pieces[rng() % pieces.size()];
            // Takes the first 2 to 6 bytes of a piece. For about a third of these prefixes the top
            // three bits of the first byte are also scrambled, so equal tails follow differing
            // starts.
            const std::size_t n = 2 + rng() % 5;
            for (std::size_t i = 0; i < n; ++i)
                data.push_back(static_cast<uint8_t>(piece[i] ^ (i == 0 && rng() % 3 == 0 ? (rng() % 8) << 5 : 0)));
        }
    }
    return data;
}

// A 64-bit FNV-1a hash: the xor comes before the multiplication, and the product wraps modulo
// 2^64. It lets the test keep one number per stream instead of the packed bytes.
uint64_t Digest(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// The packed bytes of inputs that flag long chains, shift searches and slide, as the plain
// walk of every chain gave them: the faster search must choose every match it chose.
TEST(LhaEncoder, LongChainsGiveThePackedBytesOfThePlainWalk)
{
    struct Expected {
        int method;
        uint64_t digest;
        std::size_t size;
    };
    // The first index is the kind passed to LongChainInput, so the rows must stay in the order of
    // its branches.
    const Expected expected[4][4] = {
        {{1, 0x08dc6b64db2d3d3cull, 30814}, {5, 0xca9691a84417fc71ull, 29304}, {6, 0x9d7eda5e578edcc2ull, 28029},
         {7, 0x8de9aa760bf87e81ull, 27859}},
        {{1, 0x4c2672cffb597d84ull, 10571}, {5, 0xaff15fb0d62bc97eull, 10354}, {6, 0x3e541f891565712aull, 10160},
         {7, 0x96f40547948fe95cull, 10115}},
        {{1, 0x0f55d31c27df9f60ull, 6936}, {5, 0x4c4f8d18ec0824cdull, 4977}, {6, 0x75a1163f19fc8f2cull, 4956},
         {7, 0xa8a37d2987ff3d7eull, 4958}},
        {{1, 0xfb8a6d58bc841cd8ull, 80321}, {5, 0x5d2bdd1dc036f628ull, 80222}, {6, 0xf5d586b6f24ff418ull, 79379},
         {7, 0xf16e43ecf67c71a4ull, 78427}}};
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<uint8_t> data = LongChainInput(kind);
        for (const Expected& e : expected[kind]) {
            const Packed packed = Encode(e.method, data);
            ASSERT_EQ(packed.result, 0u);
            // The size is compared as well as the digest because it shows how far a changed result
            // has moved, which a hash cannot.
            EXPECT_EQ(packed.data.size(), e.size) << "input " << kind << " method " << e.method;
            EXPECT_EQ(Digest(packed.data), e.digest) << "input " << kind << " method " << e.method;
        }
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
    // The first copy costs about its own 40000 bytes. The second needs some 157 matches of up to
    // 256 bytes, which fit easily in the 2000 bytes left.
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
    // Method 7 was accepted just before. The refused method must not leave it in force, or Encode
    // would go on to use the null source.
    encoder.SetMethod(3);
    EXPECT_EQ(encoder.Encode(nullptr, params), LhaResult::kNoEncoder);
}

}  // namespace
