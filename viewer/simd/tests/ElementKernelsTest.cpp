/*
 * Compares the simd_ref row kernels for masked writes, pattern fills, partial copies, reversals
 * and plain fills with simple byte loops. The tests sweep element size, length and start offset,
 * so that short rows, leftovers and unaligned starts are all exercised. Destinations mostly live
 * in a GuardedBuffer, whose guards are checked after the call to catch stores outside the row.
 * Expected bytes are taken from the buffer before the kernel runs, which also exposes writes to
 * elements that should have been left alone.
 */
#include "ElementKernels.h"

#include "SimdTestSupport.h"

namespace {

using SetMasked = void (*)(const uint8_t*, void*, uint32_t, const uint8_t*);
using CopyMasked = void (*)(const void*, void*, uint32_t, const uint8_t*);
using FillRow = void (*)(const uint8_t*, uint8_t*, uint32_t, uint32_t);

TEST(ElementKernels, MaskedSetAndCopyWriteOnlySelectedElements)
{
    struct {
        size_t size;
        SetMasked set;
        CopyMasked copy;
    } kernels[] = {{1, simd_ref::SetMaskedKernel8, simd_ref::CopyMaskedKernel8},
                   {2, simd_ref::SetMaskedKernel16, simd_ref::CopyMaskedKernel16},
                   {3, simd_ref::SetMaskedKernel24, simd_ref::CopyMaskedKernel24},
                   {4, simd_ref::SetMaskedKernel32, simd_ref::CopyMaskedKernel32},
                   {6, simd_ref::SetMaskedKernel48, simd_ref::CopyMaskedKernel48},
                   {12, simd_ref::SetMaskedKernel96, simd_ref::CopyMaskedKernel96}};
    // Seventeen distinct values in a row mean that no two bytes of an element are equal, even at
    // 12 bytes, so a byte taken from the wrong position shows up.
    std::vector<uint8_t> pattern(64);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(0xC0 + i % 17);
    for (const auto& k : kernels)
        for (uint32_t count : {1u, 5u, 16u, 33u, 70u})
            for (size_t offset : {0, 1, 2, 3, 8})
                for (int maskKind = 0; maskKind < 4; ++maskKind) {
                    SCOPED_TRACE(::testing::Message() << k.size << "-byte elements, " << count << " @" << offset
                                                      << " mask kind " << maskKind);
                    // Pattern of the set kernels: the element (its first k.size bytes) repeated.
                    std::vector<uint8_t> element(pattern.begin(), pattern.begin() + long(k.size)), repeated(64);
                    // The set kernels receive the element repeated over 64 bytes, not a single
                    // copy. With 3-byte elements the last byte, index 63, is element[0] again.
                    for (size_t i = 0; i < 64; ++i)
                        repeated[i] = element[i % k.size];
                    std::vector<uint8_t> mask(count);
                    auto noise = RandomBytes(count, count);
                    // Any non-zero mask byte selects its element. Kind 0 selects nothing, kind 1
                    // alternates 0x80 and 0x01 so that testing just the top or just the low bit
                    // fails, kind 2 selects everything with 0xFF, and kind 3 is a random mix of 0
                    // and 1.
                    for (uint32_t i = 0; i < count; ++i)
                        mask[i] = maskKind == 0 ? 0 : maskKind == 1 ? (i % 2 ? 0x01 : 0x80) : maskKind == 2 ? 0xFF : noise[i] & 1;
                    auto src = RandomBytes(count * k.size, 3);
                    GuardedBuffer a(count * k.size, offset), b(count * k.size, offset);
                    a.Set(RandomBytes(a.Size(), 4));
                    // Both buffers start with identical bytes, so the two expected results can be
                    // derived from the first one.
                    b.Set(a.Bytes());
                    auto wantSet = a.Bytes(), wantCopy = a.Bytes();
                    for (uint32_t i = 0; i < count; ++i)
                        if (mask[i])
                            for (size_t c = 0; c < k.size; ++c) {
                                wantSet[i * k.size + c] = element[c];
                                wantCopy[i * k.size + c] = src[i * k.size + c];
                            }
                    k.set(repeated.data(), a.Data(), count, mask.data());
                    k.copy(src.data(), b.Data(), count, mask.data());
                    ASSERT_EQ(a.Bytes(), wantSet);
                    ASSERT_EQ(b.Bytes(), wantCopy);
                    ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact());
                }
}

TEST(ElementKernels, PatternFillsStayInPhase)
{
    struct {
        size_t size;
        FillRow fill;
    } kernels[] = {{2, simd_ref::FillRowKernel16}, {3, simd_ref::FillRowKernel24}, {6, simd_ref::FillRowKernel48},
                   {8, simd_ref::FillRowKernel64}, {12, simd_ref::FillRowKernel96}, {16, simd_ref::FillRowKernel128}};
    for (const auto& k : kernels) {
        std::vector<uint8_t> pattern(64);
        // Values run from 1 to the element size, for example 1, 2, 3, 1, 2, 3 for 3 bytes, so each
        // byte names its place in the element.
        for (size_t i = 0; i < 64; ++i)
            pattern[i] = uint8_t(1 + i % k.size);
        for (size_t elements : {0, 1, 2, 5, 7, 16, 21, 40, 100})
            for (size_t offset : {0, 1, 5, 8, 15})
                for (uint32_t nt : {0u, 1u}) {
                    size_t len = elements * k.size;
                    GuardedBuffer buf(len, offset);
                    // The length is in bytes, unlike the element counts of the masked kernels. It
                    // may be 0, in which case the guards must still be intact.
                    k.fill(pattern.data(), buf.Data(), uint32_t(len), nt);
                    std::vector<uint8_t> want(len);
                    // The phase counts from the start of the row, not from an aligned address.
                    // After 11 leading bytes of a 3-byte pattern the next byte must be 1 + 11 % 3
                    // = 3. The last kernel argument must not change the bytes.
                    for (size_t i = 0; i < len; ++i)
                        want[i] = uint8_t(1 + i % k.size);
                    ASSERT_EQ(buf.Bytes(), want) << k.size << " " << len << " @" << offset;
                    ASSERT_TRUE(buf.GuardsIntact());
                }
    }
}

TEST(ElementKernels, CopiesKeepTheFourthElement)
{
    for (uint32_t pixels : {1u, 3u, 4u, 9u, 17u})
        for (size_t offset : {0, 1, 2, 6}) {
            // Eight random bytes per pixel are enough for the 16-bit copy; the 8-bit copy uses the
            // first half of them.
            auto src = RandomBytes(pixels * 8, pixels);
            // Clearing the low bit keeps the 16-bit destination on an even offset: 1 becomes 0,
            // while 2 and 6 stay.
            GuardedBuffer d8(pixels * 4, offset), d16(pixels * 8, offset & ~size_t(1));
            d8.Set(RandomBytes(d8.Size(), 1));
            d16.Set(RandomBytes(d16.Size(), 2));
            auto want8 = d8.Bytes(), want16 = d16.Bytes();
            for (size_t i = 0; i < pixels * 4; ++i)
                if (i % 4 != 3)
                    want8[i] = src[i];
            // The fourth 16-bit element occupies bytes 6 and 7 of each pixel and keeps the
            // destination's value.
            for (size_t i = 0; i < pixels * 8; ++i)
                if (i % 8 < 6)
                    want16[i] = src[i];
            // Both kernels take the length in elements, four per pixel, so 9 pixels are passed as
            // 36 whatever the element width.
            simd_ref::CopyRowKernel8uAC4(src.data(), d8.Data(), pixels * 4);
            simd_ref::CopyRowKernel16uAC4(reinterpret_cast<const uint16_t*>(src.data()),
                                          reinterpret_cast<uint16_t*>(d16.Data()), pixels * 4);
            EXPECT_EQ(d8.Bytes(), want8);
            EXPECT_EQ(d16.Bytes(), want16);
            EXPECT_TRUE(d8.GuardsIntact() && d16.GuardsIntact());
        }
}

TEST(ElementKernels, ChannelCopiesRoundTrip)
{
    for (uint32_t count : {1u, 7u, 8u, 33u})
        for (size_t channel = 0; channel < 4; ++channel) {
            auto plane = RandomBytes(count, count);
            auto image = RandomBytes(count * 4, 9);
            auto want = image;
            for (size_t i = 0; i < count; ++i)
                want[4 * i + channel] = plane[i];
            // The channel is chosen by advancing the image pointer. For channel 3 the last byte
            // touched is the last byte of the image, so a kernel that handled four whole bytes
            // from there would run past the end.
            simd_ref::CopyToChannelKernel8u(plane.data(), image.data() + channel, count);
            EXPECT_EQ(image, want);
            std::vector<uint8_t> back(count);
            simd_ref::CopyFromChannelKernel8u(image.data() + channel, back.data(), count);
            EXPECT_EQ(back, plane);
        }
}

TEST(ElementKernels, ReverseCopiesAndExchanges)
{
    using Reverse = void (*)(const void*, void*, uint32_t, uint32_t);
    struct {
        size_t size;
        Reverse copy;
    } copies[] = {{4, simd_ref::CopyReversed32Kernel}, {8, simd_ref::CopyReversed64Kernel},
                  {16, simd_ref::CopyReversed128Kernel}};
    for (const auto& k : copies)
        for (uint32_t count : {1u, 2u, 17u, 40u})
            for (size_t offset : {0, 4, 8, 12, 3})
                for (uint32_t nt : {0u, 1u}) {
                    auto src = RandomBytes(count * k.size, count);
                    GuardedBuffer dst(count * k.size, offset);
                    // The destination argument points one past the end of the row, and the kernel
                    // works downwards from it. Source element 0 therefore lands in the last slot:
                    // slot 16 when the count is 17.
                    k.copy(src.data(), dst.Data() + dst.Size(), count, nt);
                    std::vector<uint8_t> want(src.size());
                    for (size_t i = 0; i < count; ++i)
                        std::memcpy(&want[(count - 1 - i) * k.size], &src[i * k.size], k.size);
                    ASSERT_EQ(dst.Bytes(), want) << k.size << " " << count << " @" << offset << " nt " << nt;
                    ASSERT_TRUE(dst.GuardsIntact());
                }
    using Swap = void (*)(void*, void*, uint32_t);
    // The second pointer is again one past the end, so front element i trades places with back
    // element count - 1 - i. A count of 0 must change nothing.
    for (auto [size, swap] : {std::pair<size_t, Swap>{8, simd_ref::SwapReversed64Kernel},
                              std::pair<size_t, Swap>{16, simd_ref::SwapReversed128Kernel}})
        for (uint32_t count : {0u, 1u, 3u, 9u}) {
            auto front = RandomBytes(count * size, 1), back = RandomBytes(count * size, 2);
            auto f0 = front, b0 = back;
            swap(front.data(), back.data() + back.size(), count);
            for (size_t i = 0; i < count; ++i) {
                EXPECT_TRUE(std::equal(front.begin() + long(i * size), front.begin() + long((i + 1) * size),
                                       b0.end() - long((i + 1) * size)));
            }
            // The exchange is its own inverse. Restoring both arrays also proves that the first
            // call wrote the back one, since otherwise the front could not get its old bytes
            // again.
            swap(front.data(), back.data() + back.size(), count);
            EXPECT_EQ(front, f0);
            EXPECT_EQ(back, b0);
        }
}

TEST(ElementKernels, ElementFills)
{
    const uint16_t word = 0xA1B2;
    uint8_t value16[16];
    for (int i = 0; i < 16; ++i)
        value16[i] = uint8_t(0x30 + i);
    for (uint32_t n : {1u, 2u, 7u, 8u, 9u, 33u, 300u})
        for (size_t offset : {0, 1, 2, 8, 9}) {
            GuardedBuffer w(n * 2, offset), v(n * 16, offset);
            // The counts are in elements, and both kernels return the destination they were given.
            // Odd offsets give starts that are not aligned to the element.
            EXPECT_EQ(simd_ref::SetWords16Kernel(&word, reinterpret_cast<uint16_t*>(w.Data()), n),
                      reinterpret_cast<uint16_t*>(w.Data()));
            EXPECT_EQ(simd_ref::SetWords128Kernel(value16, v.Data(), n), v.Data());
            auto wb = w.Bytes(), vb = v.Bytes();
            for (size_t i = 0; i < n; ++i) {
                // The word is rebuilt from single bytes, low byte first: 0xB2 then 0xA1.
                ASSERT_EQ(wb[2 * i] | wb[2 * i + 1] << 8, word) << n << " @" << offset;
                ASSERT_EQ(std::memcmp(&vb[16 * i], value16, 16), 0) << n << " @" << offset;
            }
            ASSERT_TRUE(w.GuardsIntact() && v.GuardsIntact());
        }
}

}  // namespace
