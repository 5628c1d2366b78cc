// The own readers against the files that the peers wrote, pixel for pixel against the
// source pictures they were made from.
#include "MagDecode.h"
#include "PnmDecode.h"
#include "RasDecode.h"
#include "ReaderTestSupport.h"
#include "TiffDecode.h"
#include "XwdDecode.h"

#include <gtest/gtest.h>

using namespace picture;
using namespace readertest;

namespace {

std::string ReaderFixture(const std::string& name)
{
    return ReaderFixturePath(name);
}

// Decodes by the file's extension; true when the reader took it.
bool DecodePeerFile(const std::string& name, const ExactFile& f, ReaderPicture& out, int* tiffCode = nullptr)
{
    // The reader is chosen by the text after the last dot; an extension not listed below goes to
    // the TIFF reader.
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "ppm" || ext == "pgm" || ext == "pbm" || ext == "pam")
        return DecodePnm(f.data.get(), f.size, out) == PnmStatus::Ok;
    if (ext == "ras")
        return DecodeRas(f.data.get(), f.size, out);
    if (ext == "xwd")
        return DecodeXwd(f.data.get(), f.size, out) == XwdStatus::Ok;
    const int code = DecodeTiff(f.data.get(), f.size, out);
    // The code is passed on for failures too, so a caller can tell a file left to another reader
    // from one that is broken.
    if (tiffCode)
        *tiffCode = code;
    return code == kTiffOk;
}

// What one peer file must give. The bits are those of the decoded picture, not of the file's
// samples.
struct PeerCase {
    const char* file;
    const char* formatName;
    int bits;
};

class ReaderPeerFiles : public ::testing::TestWithParam<PeerCase> {};

// Reads the peer's file and the source pixels recorded beside it, decodes the file, and compares
// name, depth and size before the pixels.
TEST_P(ReaderPeerFiles, ShowTheSourcePicture)
{
    const PeerCase& c = GetParam();
    const Bytes bytes = ReadWholeFile(ReaderFixture(c.file));
    // A missing file reads as empty and skips the test, so a machine without that peer reports no
    // failure.
    if (bytes.empty())
        GTEST_SKIP() << c.file << " was not written (peer missing)";
    // The source's name is the full file name with .rgb added, so rgb.ppm is compared with
    // rgb.ppm.rgb.
    const SourcePixels source = ReadSourcePixels(ReaderFixture(std::string(c.file) + ".rgb"));
    // A source without a width would leave nothing to compare, and the test would pass without
    // proving anything.
    ASSERT_GT(source.width, 0u);
    const ExactFile f(bytes);
    ReaderPicture p;
    ASSERT_TRUE(DecodePeerFile(c.file, f, p)) << c.file;
    EXPECT_EQ(p.formatName, c.formatName);
    EXPECT_EQ(p.bits, c.bits);
    // The sizes are asserted, not just expected, because comparing pixels makes sense only between
    // pictures of equal size.
    ASSERT_EQ(uint32_t(p.width), source.width);
    ASSERT_EQ(uint32_t(p.height), source.height);
    ExpectPixelsOfSource(p, source, c.file);
}

// A new row needs both the peer's file and its .rgb twin among the fixtures. Some depths differ
// from the file's: grey65535.pgm has samples of two bytes yet gives 8 bits, and pal-im.ras comes
// out with 4 because a small map is packed.
const PeerCase kReaderPeerCases[] = {
    {"rgb.ppm", "PPM - P6(raw pixmap)", 24},
    {"rgb-plain.ppm", "PPM - P3(ascii pixmap)", 24},
    {"rgb65535.ppm", "PPM - P6(raw pixmap)", 24},
    {"grey.pgm", "PGM - P5(raw greymap)", 8},
    {"grey-plain.pgm", "PGM - P2(ascii greymap)", 8},
    {"grey15.pgm", "PGM - P5(raw greymap)", 8},
    {"grey15-plain.pgm", "PGM - P2(ascii greymap)", 8},
    {"grey65535.pgm", "PGM - P5(raw greymap)", 8},
    {"mono.pbm", "PBM - P4(raw bitmap)", 1},
    {"mono-plain.pbm", "PBM - P1(ascii bitmap)", 1},
    {"rgb.pam", "PAM - P7(raw arbitrary map)", 24},
    {"grey.pam", "PAM - P7(raw arbitrary map)", 8},
    {"rgba.pam", "PAM - P7(raw arbitrary map)", 24},
    {"rgb.ras", "SUN Rasterfile", 24},
    {"rgb-rle.ras", "SUN Rasterfile", 24},
    {"runs.ras", "SUN Rasterfile", 24},
    {"runs-type2.ras", "SUN Rasterfile", 24},
    {"grey.ras", "SUN Rasterfile", 8},
    {"grey-rle.ras", "SUN Rasterfile", 8},
    {"mono.ras", "SUN Rasterfile", 1},
    {"mono-rle.ras", "SUN Rasterfile", 1},
    {"pal.ras", "SUN Rasterfile", 8},
    {"pal-rle.ras", "SUN Rasterfile", 8},
    {"pal-im.ras", "SUN Rasterfile", 4},
    {"rgb-im.ras", "SUN Rasterfile", 24},
    {"rgba-im.ras", "SUN Rasterfile", 24},
    {"rgb-pnm.xwd", "XWD( DirectColor )", 24},
    {"grey-pnm.xwd", "XWD( StaticGray )", 8},
    {"mono-pnm.xwd", "XWD( StaticGray )", 1},
    {"pal-pnm.xwd", "XWD( PseudoColor )", 8},
    {"rgb-im.xwd", "XWD( DirectColor )", 24},
    {"pal-im.xwd", "XWD( PseudoColor )", 8},
    {"screen.xwd", "XWD( TrueColor )", 24},
    {"rgb-le.tif", "TIFF(Tag Image File Format)", 24},
    {"rgb-be.tif", "TIFF(Tag Image File Format)", 24},
    {"rgb-back.tif", "TIFF(Tag Image File Format)", 24},
    {"pal-le.tif", "TIFF(Tag Image File Format)", 8},
    {"pal-be.tif", "TIFF(Tag Image File Format)", 8},
};
// Without a name function the tests are numbered by their place in the table, so a row put in the
// middle renumbers those after it. The messages therefore carry the file name.
INSTANTIATE_TEST_SUITE_P(Peers, ReaderPeerFiles, ::testing::ValuesIn(kReaderPeerCases));

// Compressed data, colour planes one after the other and 16-bit grey are left to the other
// readers, never shown as noise.
TEST(ReaderPeerTiff, LzwPlanesAndGreyWordsGoToTheOtherReaders)
{
    for (const char* name : {"rgb-lzw.tif", "rgb-planar.tif", "grey16.tif"}) {
        const Bytes bytes = ReadWholeFile(ReaderFixture(name));
        // The skip leaves the whole test, not just this turn of the loop, so files after a missing
        // one are not checked either.
        if (bytes.empty())
            GTEST_SKIP() << name << " was not written (peer missing)";
        const ExactFile f(bytes);
        ReaderPicture p;
        // Starts at -1 and is overwritten by DecodePeerFile, which stores the TIFF reader's own
        // code even though it returns false.
        int code = -1;
        EXPECT_FALSE(DecodePeerFile(name, f, p, &code)) << name;
        // A plain failure is not enough: this particular code marks the file as one for another
        // reader, and no half-decoded pixels may remain.
        EXPECT_EQ(code, kTiffOtherReader) << name;
        EXPECT_TRUE(p.pixels.empty()) << name;
    }
}

}  // namespace
