// Packed bitmaps in and out of the picture: blocks another program may have made, crops of
// the selection at a zoom and off the edge, the clipboard's data, the save modes with the
// run-length compression of the system's video compressors.
#include "PictureResample.h"
#include "PictureTestSupport.h"

#include <gtest/gtest.h>

#include <vfw.h>

#include <cstring>
#include <string>
#include <vector>

using namespace picturetest;
using namespace bmptest;

namespace {

// A movable block of a packed bitmap: the file's bytes less the file header.
HGLOBAL PackedDibBlock(const std::string& bytes)
{
    // GMEM_MOVEABLE yields a handle, not an address, so the bytes can be copied only between lock
    // and unlock. The caller owns the returned block and frees it.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
    ::GlobalUnlock(block);
    return block;
}

// Cuts off the 14 bytes of a BITMAPFILEHEADER, so the result starts at the info header. The file
// must be at least 14 bytes long, or substr throws.
std::string PackedOf(const std::string& file)
{
    return file.substr(14);
}

// The string is 40 bytes whatever is passed as size, so a case can declare a header size that the
// block does not have. A negative height goes through the cast as two's complement, which is how a
// bitmap says that its rows run from the top down. biSizeImage stays zero.
std::string DibHeader40(int width, int height, int bits, uint32_t compression, uint32_t colors = 0, uint32_t size = 40)
{
    std::string h(40, '\0');
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&h[at], &v, 4); };
    put32(0, size);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    // Planes and bit count are 16-bit little-endian fields; writing the low byte is enough because
    // the string was filled with zeros.
    h[12] = 1;
    h[14] = static_cast<char>(bits);
    put32(16, compression);
    put32(32, colors);
    return h;
}

// The order of the members matters: app is constructed before picture and destroyed after it.
struct LoadedDib {
    TestApp app;
    CPicture picture;
    BOOL Load(const std::string& packed)
    {
        HGLOBAL block = PackedDibBlock(packed);
        // The caller keeps ownership of the block and frees it straight after the load, so
        // whatever the tests read from the picture later must be the picture's own copy.
        const BOOL loaded = picture.LoadFromDibHandle(nullptr, L"untitled", block);
        ::GlobalFree(block);
        return loaded;
    }
};

TEST(PictureDibImport, ReadsEachKindOfBlock)
{
    {
        LoadedDib l;
        ASSERT_TRUE(l.Load(PackedOf(Paletted8())));
        EXPECT_EQ(l.picture.m_strFormatName, L"Windows Bitmap (RGB)");
        EXPECT_EQ(l.picture.m_nWidth, 5);
        EXPECT_EQ(l.picture.m_nHeight, 3);
        EXPECT_TRUE(l.picture.m_hBitmap);
        EXPECT_TRUE(l.picture.m_bPaletteMade);
    }
    {
        // 16 bits of 5-6-5 masks: 24 bits, named by the bit count.
        LoadedDib l;
        // The explicit length keeps the embedded zeros, which would otherwise end the string. Read
        // as little-endian values the masks are 0xF800, 0x07E0 and 0x001F; the two pixels that
        // follow are 0xF800, pure red, and 0x001F, pure blue.
        const std::string masks("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
        ASSERT_TRUE(l.Load(DibHeader40(2, 1, 16, BI_BITFIELDS) + masks + std::string("\x00\xF8\x1F\x00", 4)));
        EXPECT_EQ(l.picture.m_strFormatName, L"Windows BMP (BITFIELDS-16)");
        EXPECT_EQ(HeaderOf(l.picture)->biBitCount, 24);
        // Five bits of red and blue widened by a shift.
        EXPECT_EQ(DisplayPixels(l.picture.m_hBitmap, 2, 1), std::string("\xF8\x00\x00\x00\x00\xF8", 6));
    }
    {
        LoadedDib l;
        // Two colours of four bytes: entry 0 stays black and entry 1 becomes white, so two pixels
        // of colour 1 read back as six bytes of 0xFF.
        std::string table(8, '\0');
        table[4] = table[5] = table[6] = '\xFF';
        // Two pixels of colour 1, end of line, end of bitmap.
        ASSERT_TRUE(l.Load(DibHeader40(2, 1, 8, BI_RLE8, 2) + table + std::string("\x02\x01\x00\x00\x00\x01", 6)));
        EXPECT_EQ(l.picture.m_strFormatName, L"Windows Bitmap (RLE8)");
        EXPECT_EQ(DisplayPixels(l.picture.m_hBitmap, 2, 1), std::string(6, '\xFF'));
    }
}

TEST(PictureDibImport, HostileBlocksAreRefusedOrPadded)
{
    struct Case {
        const char* what;
        std::string block;
        bool loads;
    };
    const std::string masks("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
    // The refused blocks state something that their bytes or their format cannot bear: 200 colours
    // need 800 bytes of table where 16 follow, and a depth of four bits has 16 colours, so 17 is
    // one too many even with the whole table present. The last three have a sound header and
    // merely lack pixels, and those must load.
    const Case cases[] = {
        {"header size 2^31", DibHeader40(2, 1, 24, BI_RGB, 0, 0x80000000u) + std::string(8, '\0'), false},
        {"header shorter than its kind", std::string(20, '\x28'), false},
        {"colour table past the block", DibHeader40(2, 1, 8, BI_RGB, 200) + std::string(16, '\0'), false},
        {"more colours than the depth has", DibHeader40(2, 1, 4, BI_RGB, 17) + std::string(17 * 4 + 4, '\0'), false},
        {"16-bit bit fields without masks", DibHeader40(2, 1, 16, BI_BITFIELDS), false},
        {"24-bit bit fields", DibHeader40(2, 1, 24, BI_BITFIELDS) + masks + std::string(8, '\0'), false},
        {"unknown compression", DibHeader40(2, 1, 24, 7) + std::string(8, '\0'), false},
        {"zero width", DibHeader40(0, 1, 24, BI_RGB) + std::string(8, '\0'), false},
        {"rows beyond any memory", DibHeader40(0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB), false},
        {"height -10^6, one row held", DibHeader40(1, -1000000, 24, BI_RGB) + std::string(4, '\x7F'), true},
        {"short pixels", DibHeader40(4, 4, 24, BI_RGB) + std::string(5, '\x40'), true},
        {"bit fields with masks, no rows", DibHeader40(3, 3, 16, BI_BITFIELDS) + masks, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedDib l;
        // BOOL is an int, so it is turned into a bool before it is compared with the expectation.
        EXPECT_EQ(l.Load(c.block) != FALSE, c.loads);
        // A refused block must leave no half-made picture behind: neither a header nor a load
        // result.
        if (!c.loads) {
            EXPECT_FALSE(l.picture.m_hDib);
            EXPECT_EQ(l.picture.m_nLoadResult, 0);
        }
    }
    // The padded rows are all there: the last one is zero, the first held.
    LoadedDib l;
    // One pixel of 24 bits takes three bytes, padded to a row of four, so the block holds exactly
    // the first of a million rows. The other 3,999,996 bytes have to be supplied by the import.
    ASSERT_TRUE(l.Load(DibHeader40(1, -1000000, 24, BI_RGB) + std::string(4, '\x7F')));
    // The negative height of the header comes out as a positive number of rows.
    EXPECT_EQ(l.picture.m_nHeight, 1000000);
    EXPECT_EQ(l.picture.m_pBits[0], 0x7F);
    // First byte of the last row: row 999999 at four bytes a row.
    EXPECT_EQ(l.picture.m_pBits[4u * 999999u], 0);
}

// A picture loaded from the packed block, shown at 100 % from the corner (20, 10).
struct ShownDib : LoadedDib {
    // EXPECT rather than ASSERT, because the fatal macros return from the function and cannot be
    // used in a constructor. A failed load is therefore reported, but the test goes on.
    explicit ShownDib(const std::string& packed)
    {
        EXPECT_TRUE(Load(packed));
        // The corner is away from (0, 0) so that code which forgets to subtract it cuts the wrong
        // region.
        picture.m_rcShown = RECT{20, 10, 20 + picture.m_nWidth, 10 + picture.m_nHeight};
    }
    // Takes screen pixels counted from the corner of the shown picture. They equal picture pixels
    // only at 100 %; at another zoom the export has to scale them.
    void Select(LONG left, LONG top, LONG right, LONG bottom)
    {
        picture.m_rcSelection = RECT{20 + left, 10 + top, 20 + right, 10 + bottom};
    }
    // Leaves the block locked; the caller unlocks it before freeing it.
    const BITMAPINFOHEADER* Lock(HGLOBAL block) { return static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block)); }
};

TEST(PictureDibExport, OneBitCropStartsInsideAByte)
{
    // 16 × 2 of one bit: row bytes 0b00010110 0b10000000 in each row.
    std::string table(8, '\0');
    table[4] = table[5] = table[6] = '\xFF';
    // Each row has two bytes of pixels and two of padding, since rows end on a four-byte boundary.
    ShownDib s(DibHeader40(16, 2, 1, BI_RGB) + table + std::string("\x16\x80\x00\x00\x16\x80\x00\x00", 8));
    // Nine pixels starting at bit 3 of the first byte. Nine bits need two bytes, padded to four,
    // and two rows of that make the 8 bytes expected in biSizeImage.
    s.Select(3, 0, 12, 2);
    HGLOBAL block = s.picture.CropDib(s.picture.m_hDib, s.picture.m_pBits);
    ASSERT_TRUE(block);
    const BITMAPINFOHEADER* h = s.Lock(block);
    EXPECT_EQ(h->biWidth, 9);
    EXPECT_EQ(h->biHeight, 2);
    EXPECT_EQ(h->biSizeImage, 8u);
    // The pixels follow the 40-byte header and two colours of four bytes. Each output byte is
    // joined from two source bytes: 0x16 << 3 gives 0xB0, 0x80 >> 5 gives 0x04, together 0xB4.
    const BYTE* rows = reinterpret_cast<const BYTE*>(h) + 40 + 8;
    // The source's pixels 3 to 11: 1 0 1 1 0 1 0 0 | 0.
    EXPECT_EQ(rows[0], 0xB4);
    EXPECT_EQ(rows[1], 0x00);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

TEST(PictureDibExport, SelectionAtHalfSizeGivesTwiceItsScreenSize)
{
    ShownDib s(PackedOf(Rgb24(40, 30)));
    s.picture.m_nEffectiveZoom = 50;
    // Half of 40 × 30, replacing the full-size rectangle that the constructor set.
    s.picture.m_rcShown = RECT{20, 10, 40, 25};
    // 10 × 6 pixels on the screen, which at 50 % cover 20 × 12 pixels of the picture.
    s.Select(2, 3, 12, 9);
    HGLOBAL block = static_cast<HGLOBAL>(s.picture.MakeClipboardData(CF_DIB, 1));
    ASSERT_TRUE(block);
    const BITMAPINFOHEADER* h = s.Lock(block);
    EXPECT_EQ(h->biWidth, 20);
    EXPECT_EQ(h->biHeight, 12);
    EXPECT_EQ(h->biBitCount, 24);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

TEST(PictureDibExport, RegionsAreKeptInsideThePicture)
{
    ShownDib s(PackedOf(Rgb24(8, 6)));
    // The selection is counted from the corner of the shown picture, the region in picture pixels;
    // at 100 % the two differ only by the clipping.
    struct Case {
        RECT selection;
        RECT region;  // empty: nothing to cut
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 8, 6}},     // no selection: the whole picture
        {{5, 4, 30, 30}, {5, 4, 8, 6}},   // past the corner
        {{-6, -2, 3, 2}, {0, 0, 3, 2}},   // before it
        {{9, 0, 12, 4}, {0, 0, 0, 0}},    // off the picture
    };
    for (const Case& c : cases) {
        // No selection is an all-zero rectangle. Select would add the corner and store (20, 10,
        // 20, 10) instead.
        if (::IsRectEmpty(&c.selection))
            ::SetRectEmpty(&s.picture.m_rcSelection);
        else
            s.Select(c.selection.left, c.selection.top, c.selection.right, c.selection.bottom);
        RECT region{};
        const BOOL cut = s.picture.ExportRegion(&region);
        EXPECT_EQ(cut != FALSE, !::IsRectEmpty(&c.region)) << c.selection.left;
        if (cut) {
            EXPECT_TRUE(::EqualRect(&region, &c.region)) << region.left << "," << region.top << "," << region.right
                                                         << "," << region.bottom;
        }
        HGLOBAL block = s.picture.CropDib(s.picture.m_hDib, s.picture.m_pBits);
        HBITMAP bitmap = s.picture.CropBitmap(s.picture.m_hBitmap);
        // Both crops must agree with ExportRegion: a region gives a block and a bitmap, no region
        // gives null for both.
        EXPECT_EQ(block != nullptr, cut != FALSE);
        EXPECT_EQ(bitmap != nullptr, cut != FALSE);
        if (block) {
            EXPECT_EQ(s.Lock(block)->biWidth, region.right - region.left);
            ::GlobalUnlock(block);
            ::GlobalFree(block);
        }
        if (bitmap)
            ::DeleteObject(bitmap);
    }
}

TEST(PictureDibExport, ClipboardDataOfReducedAndDeepPictures)
{
    TestApp app;
    {
        // Reduced for a palette screen with the original kept: the copy is the original.
        ScreenDepth screen(8);
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, Rgb24(5, 3), kReduceFixed));
        ASSERT_EQ(HeaderOf(picture)->biBitCount, 8);
        HGLOBAL block = static_cast<HGLOBAL>(picture.MakeClipboardData(CF_DIB, 1));
        ASSERT_TRUE(block);
        // The picture in use has 8 bits by now, so 24 shows that the data came from the kept
        // original.
        EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block))->biBitCount, 24);
        ::GlobalUnlock(block);
        ::GlobalFree(block);
        // The kind of handle depends on the format: a palette is a GDI object and is released with
        // DeleteObject, while the bitmap block is global memory.
        HPALETTE palette = static_cast<HPALETTE>(picture.MakeClipboardData(CF_PALETTE, 1));
        ASSERT_TRUE(palette);
        // With no buffer given, GetPaletteEntries returns the number of entries.
        EXPECT_EQ(::GetPaletteEntries(palette, 0, 0, nullptr), 256u);
        ::DeleteObject(palette);
        EXPECT_EQ(picture.GetPaletteColorCount(), 0);  // the original is what the information names
    }
    {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, Rgb24(5, 3)));
        // A deep picture on a deep screen has no palette to offer, and text is not a format the
        // picture makes; both answers are null.
        EXPECT_FALSE(picture.MakeClipboardData(CF_PALETTE, 1));
        EXPECT_FALSE(picture.MakeClipboardData(CF_TEXT, 1));
    }
}

TEST(PictureDibExport, APictureOfOnlyADisplayBitmapIsCopiedUncompressed)
{
    TestApp app;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Rgb24(5, 3)));
    const std::string shown = DisplayPixels(picture.m_hBitmap, 5, 3);
    // As a reader that hands over only a device bitmap leaves it.
    ::GlobalFree(picture.m_hDib);
    // The header is global memory but the pixels come from new[], so each needs its own way of
    // being released.
    delete[] picture.m_pBits;
    // Cleared at once, or the picture would go on holding pointers to freed memory.
    picture.m_hDib = nullptr;
    picture.m_pBits = nullptr;
    HGLOBAL block = static_cast<HGLOBAL>(picture.MakeClipboardData(CF_DIB, 1));
    ASSERT_TRUE(block);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block));
    EXPECT_EQ(h->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biWidth, 5);
    ::GlobalUnlock(block);
    // And back through the import.
    CPicture again;
    ASSERT_TRUE(again.LoadFromDibHandle(nullptr, L"untitled", block));
    EXPECT_EQ(DisplayPixels(again.m_hBitmap, 5, 3), shown);
    ::GlobalFree(block);

    // The transforms start from the display bitmap then.
    ASSERT_TRUE(picture.Rotate90(TRUE));
    // A quarter turn of 5 × 3 makes the width 3. The rotation also had to produce pixels, as there
    // were none to turn.
    EXPECT_EQ(picture.m_nWidth, 3);
    ASSERT_TRUE(picture.m_pBits);
    HGLOBAL header = nullptr;
    BYTE* bits = nullptr;
    // Now that the picture has pixels again, the call returns 0 and leaves the header null.
    EXPECT_EQ(picture.GetDibFromBitmap(picture.m_hBitmap, &header, &bits), 0);
    EXPECT_FALSE(header);
}

TEST(PictureDibExport, SaveModes)
{
    TestApp app;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Paletted8()));
    HGLOBAL plain = picture.GetDibForSave(1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(::GlobalSize(plain) % 4, 0u);
    // Mode 4 is not one of the save modes and gives null.
    EXPECT_FALSE(picture.GetDibForSave(4));
    // Eight bits asked of a paletted picture that keeps no original: only deep ones become 8-bit.
    EXPECT_FALSE(picture.GetDibForSave(2));

    // Run-length coding, where a compressor of this system answers; null where none does.
    HGLOBAL rle = picture.GetDibForSave(3);
    ::testing::Test::RecordProperty("rle8", rle ? "compressed" : "none");
    if (rle) {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(rle));
        ASSERT_EQ(h->biCompression, static_cast<DWORD>(BI_RLE8));
        // The compressed data starts after the header and a full table of 256 colours, here taken
        // as present whatever biClrUsed says.
        const SIZE_T headerBytes = h->biSize + 4 * 256;
        // GPTR memory is fixed, so the handle is itself the address and can be copied to without a
        // lock.
        HGLOBAL header = ::GlobalAlloc(GPTR, headerBytes);
        std::memcpy(header, h, headerBytes);
        HGLOBAL plainHeader = nullptr;
        BYTE* decoded = nullptr;
        ASSERT_TRUE(DecodeRleDib(header, reinterpret_cast<const BYTE*>(h) + headerBytes, h->biSizeImage,
                                 &plainHeader, &decoded));
        // Rows of five bytes are padded to eight, so 24 bytes are compared, padding included.
        EXPECT_EQ(std::memcmp(decoded, picture.m_pBits, DibStride(5, 8) * 3), 0);
        ::GlobalUnlock(rle);
        ::GlobalFree(rle);
        ::GlobalFree(header);
        ::GlobalFree(plainHeader);
        delete[] decoded;
    }
    // Which step of the system gave nothing, for the record.
    std::vector<BYTE> wanted(40 + 1024);
    std::memcpy(wanted.data(), HeaderOf(picture), wanted.size());
    reinterpret_cast<BITMAPINFOHEADER*>(wanted.data())->biCompression = BI_RLE8;
    // A handler of 0 lets the system choose any video compressor that turns the picture's format
    // into the wanted one. ICLocate opens what it finds, so it has to be closed. The casts are
    // needed because the function takes pointers to non-const headers.
    HIC compressor = ::ICLocate(ICTYPE_VIDEO, 0, const_cast<BITMAPINFOHEADER*>(HeaderOf(picture)),
                                reinterpret_cast<BITMAPINFOHEADER*>(wanted.data()), ICMODE_COMPRESS);
    if (compressor)
        ::ICClose(compressor);
    std::printf("RLE8 through the system's compressor: %s (a compressor %s)\n", rle ? "compressed" : "none (null)",
                compressor ? "was found" : "was not found");
    ::GlobalFree(plain);
}

TEST(PictureDibExport, EightBitsForSaveReducesADeepPicture)
{
    TestApp app;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Rgb24(5, 3), kReduceFixed));
    // The screen is not an 8-bit one here, so loading with kReduceFixed has not reduced anything
    // yet; the 8 bits below are the work of the save.
    ASSERT_EQ(HeaderOf(picture)->biBitCount, 24);
    HGLOBAL block = picture.GetDibForSave(2);
    ASSERT_TRUE(block);
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block))->biBitCount, 8);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    // Saving works on the picture itself, so it must still be displayable afterwards and have its
    // deep original kept.
    EXPECT_TRUE(picture.m_hBitmap);
    EXPECT_EQ(picture.m_nLoadResult, 1);
    ASSERT_TRUE(picture.m_hOriginalDib);
}

}  // namespace
