// Hostile files for every own reader: each prefix of a good file, and header fields set to
// all ones or zeros. Each is refused or shown partly; the sanitizers see any access outside
// the file image or the picture.
#include "MagDecode.h"
#include "MagTestEncoder.h"
#include "PnmDecode.h"
#include "RasDecode.h"
#include "ReaderTestSupport.h"
#include "SizeClaimingFiles.h"
#include "TiffDecode.h"
#include "XwdDecode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace picture;
using namespace readertest;

namespace {

enum class HostileReader { Mag, Tiff, Pnm, Ras, Xwd };

// Decodes and, when the reader took the file, checks that the picture is whole.
void DecodeHostile(HostileReader reader, const Bytes& bytes)
{
    const ExactFile f(bytes);
    ReaderPicture p;
    bool ok = false;
    switch (reader) {
    case HostileReader::Mag: ok = DecodeMag(f.data.get(), f.size, p) == kMagOk; break;
    case HostileReader::Tiff: ok = DecodeTiff(f.data.get(), f.size, p) == kTiffOk; break;
    case HostileReader::Pnm: ok = DecodePnm(f.data.get(), f.size, p) == PnmStatus::Ok; break;
    case HostileReader::Ras: ok = DecodeRas(f.data.get(), f.size, p); break;
    case HostileReader::Xwd: ok = DecodeXwd(f.data.get(), f.size, p) == XwdStatus::Ok; break;
    }
    if (ok) {
        ASSERT_EQ(p.pixels.size(), p.imageSize + 4);
        ASSERT_GE(p.header.size(), 40u);
        ASSERT_EQ(p.imageSize, p.stride * uint64_t(p.height));
    } else {
        ASSERT_TRUE(p.pixels.empty());
    }
}

struct HostileCase {
    const char* name;
    HostileReader reader;
    std::function<Bytes()> make;
    size_t fieldsFrom, fieldsTo;  // header bytes whose fields are overwritten
    size_t fieldStep;             // 4 for aligned 32-bit fields, 1 for every byte
};

class ReaderHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ReaderHostile, EveryPrefixAndBrokenField)
{
    const HostileCase& c = GetParam();
    const Bytes good = c.make();
    if (good.empty())
        GTEST_SKIP() << c.name << ": fixture missing";
    for (size_t n = 0; n <= good.size(); ++n)
        DecodeHostile(c.reader, Bytes(good.begin(), good.begin() + long(n)));
    for (size_t at = c.fieldsFrom; at < std::min(c.fieldsTo, good.size()); at += c.fieldStep)
        for (const uint8_t fill : {uint8_t{0xFF}, uint8_t{0x00}}) {
            Bytes broken = good;
            for (size_t k = 0; k < c.fieldStep && at + k < broken.size(); ++k)
                broken[at + k] = fill;
            DecodeHostile(c.reader, broken);
            if (c.fieldStep == 1)
                continue;
            // The same field cut short after it.
            broken.resize(std::min(broken.size(), at + 4));
            DecodeHostile(c.reader, broken);
        }
}

Bytes HostileFixture(const char* name)
{
    return ReadWholeFile(ReaderFixturePath(name));
}

std::function<Bytes()> Fixture(const char* name)
{
    return [name] { return HostileFixture(name); };
}

Bytes HostileMag(bool deep, bool doubled)
{
    magtest::MagSource s = magtest::PatternedMag(deep, 24, 31);
    s.doubled = doubled;
    return magtest::EncodeMag(s);
}

const HostileCase kReaderHostileCases[] = {
    {"Mag16", HostileReader::Mag, [] { return HostileMag(false, false); }, 0, 80, 1},
    {"Mag256Doubled", HostileReader::Mag, [] { return HostileMag(true, true); }, 0, 80, 1},
    {"TiffRgb", HostileReader::Tiff, Fixture("rgb-le.tif"), 0, 256, 2},
    {"TiffPaletteBigEndian", HostileReader::Tiff, Fixture("pal-be.tif"), 0, 256, 2},
    {"PnmRaw", HostileReader::Pnm, Fixture("rgb.ppm"), 0, 16, 1},
    {"PnmPlain", HostileReader::Pnm, Fixture("grey15-plain.pgm"), 0, 16, 1},
    {"PnmWide", HostileReader::Pnm, Fixture("grey65535.pgm"), 0, 16, 1},
    {"PnmBitmap", HostileReader::Pnm, Fixture("mono-plain.pbm"), 0, 16, 1},
    {"RasRgb", HostileReader::Ras, Fixture("rgb.ras"), 0, 32, 4},
    {"RasRuns", HostileReader::Ras, Fixture("pal-rle.ras"), 0, 32, 4},
    {"RasMono", HostileReader::Ras, Fixture("mono-rle.ras"), 0, 32, 4},
    {"XwdDirect", HostileReader::Xwd, Fixture("rgb-pnm.xwd"), 0, 100, 4},
    {"XwdPseudo", HostileReader::Xwd, Fixture("pal-im.xwd"), 0, 100, 4},
    {"XwdGrey", HostileReader::Xwd, Fixture("grey-pnm.xwd"), 0, 100, 4},
    {"XwdMono", HostileReader::Xwd, Fixture("mono-pnm.xwd"), 0, 100, 4},
};
INSTANTIATE_TEST_SUITE_P(Files, ReaderHostile, ::testing::ValuesIn(kReaderHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Files of a few dozen bytes that claim 8 x 50,331,648 pixels cost what they hold, not what
// they claim; a large picture cut short shows the rows it holds.
TEST(ReaderHostileSize, ClaimedPicturesCostWhatTheFileHolds)
{
    for (const SizeClaimingFile& c : SizeClaimingFiles()) {
        const ExactFile f(c.bytes);
        ReaderPicture p;
        ASSERT_TRUE(DecodeSizeClaimingFile(c, f.data.get(), f.size, p)) << c.name;
        EXPECT_EQ(p.width, 8) << c.name;
        EXPECT_GE(p.height, 1) << c.name;
        EXPECT_LE(p.height, 16) << c.name;
        EXPECT_LT(p.pixels.size(), size_t{1} << 20) << c.name;
    }

    // 2048 x 4096 grey, of which the file holds 1000 rows and a half.
    Bytes cut = TextBytes("P5 2048 4096 255\n");
    const size_t start = cut.size();
    cut.resize(start + 2048 * 1000 + 1024);
    for (size_t i = start; i < cut.size(); ++i)
        cut[i] = uint8_t((i - start) / 2048 + 1);
    const ExactFile f(cut);
    ReaderPicture p;
    ASSERT_EQ(DecodePnm(f.data.get(), f.size, p), PnmStatus::Ok);
    EXPECT_EQ(p.width, 2048);
    ASSERT_EQ(p.height, 1001);
    EXPECT_EQ(p.TopRow(999)[2047], uint8_t(1000));
    EXPECT_EQ(p.TopRow(1000)[0], uint8_t(1001));
    EXPECT_EQ(p.TopRow(1000)[1024], 0);
}

TEST(ReaderHostileMag, StreamsRunningShortAreNot105)
{
    const Bytes good = HostileMag(false, false);
    for (size_t n = 60; n < good.size(); n += 7) {
        ReaderPicture p;
        const ExactFile f(Bytes(good.begin(), good.begin() + long(n)));
        EXPECT_EQ(DecodeMag(f.data.get(), f.size, p), kMagBroken) << n;
    }
}

}  // namespace
