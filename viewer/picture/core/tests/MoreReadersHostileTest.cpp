// Hostile files for the camera, icon, Photo CD and X picture readers: prefixes of good
// files, fields set to all ones or zeros, cut and broken text. Each is refused or read
// partly; the sanitizers see any access outside the file image or the picture.
#include "CameraJpeg.h"
#include "IconDecode.h"
#include "MoreReadersTestSupport.h"
#include "PcdDecode.h"
#include "XBitmapDecode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace picture;
using namespace readertest;
using namespace moretest;

namespace {

enum class MoreHostileReader { Cam, J6i, Icon, Pcd, Xbm, Xpm };

// States what a reader promises its caller: after success the pixels are exactly four bytes longer
// than the image size and the header holds at least 40 bytes; after a refusal no pixels remain. A
// failed ASSERT leaves just this function, so the caller's loop goes on with its next input.
void CheckHostilePicture(bool ok, const ReaderPicture& p)
{
    if (ok) {
        ASSERT_EQ(p.pixels.size(), p.imageSize + 4);
        ASSERT_GE(p.header.size(), 40u);
    } else {
        ASSERT_TRUE(p.pixels.empty());
    }
}

// Runs one input through one reader and checks what must hold whether the input is accepted or
// not. The ASSERT macros need a function that returns void, so failures are reported through
// GoogleTest and not by a result.
void DecodeMoreHostile(MoreHostileReader reader, const Bytes& bytes)
{
    const ExactFile f(bytes);
    ReaderPicture p;
    switch (reader) {
    case MoreHostileReader::Cam: {
        Bytes jpeg;
        // The status itself is free here. What counts is that a failure hands out no partial JPEG.
        if (CamToJpeg(f.data.get(), f.size, jpeg) != CamStatus::Ok) {
            ASSERT_TRUE(jpeg.empty());
        }
        break;
    }
    // Written this way the check admits a position equal to the size but none beyond it, and it
    // also holds for an empty file.
    case MoreHostileReader::J6i: ASSERT_LT(FindJ6iJpeg(f.data.get(), f.size), f.size + 1); break;
    case MoreHostileReader::Icon: {
        IconFile icon;
        if (ReadIconFile(f.data.get(), f.size, icon) != IconStatus::Ok) {
            ASSERT_TRUE(icon.images.empty());
        }
        for (const IconImage& image : icon.images) {
            if (image.png)
                continue;
            ASSERT_EQ(image.pixels.size(), image.pixelSize + 4);
            // A mask may be absent, in which case the expected size is 0. Otherwise it must cover
            // the full height.
            ASSERT_EQ(image.mask.size(), size_t(image.maskRowBytes) * (image.mask.empty() ? 0 : image.height));
        }
        // The choice is dropped; the call is made for its accesses alone. After a failed read it
        // gets an empty list.
        ChooseIconImage(icon.images);
        break;
    }
    case MoreHostileReader::Pcd: {
        PcdResult result;
        // Size 0 is the smallest stored picture, while size 3 also reads the detail area behind
        // the Base picture. Both decode into the same p, so a refusal at size 3 must clear what
        // size 0 left there.
        for (const int size : {0, 3}) {
            CheckHostilePicture(DecodePcd(f.data.get(), f.size, size, p, result) == PcdStatus::Ok, p);
            ASSERT_LE(result.rotation, 3);
        }
        break;
    }
    case MoreHostileReader::Xbm:
    case MoreHostileReader::Xpm: {
        MemoryTextReader text(f.data.get(), f.size);
        const bool ok = (reader == MoreHostileReader::Xbm ? DecodeXbm(text, p) : DecodeXpm(text, p)) == XStatus::Ok;
        CheckHostilePicture(ok, p);
        break;
    }
    }
}

struct MoreHostileCase {
    const char* name;
    MoreHostileReader reader;
    // A function and not the bytes, so that the fixture is read when the test runs and not while
    // the static table is set up.
    std::function<Bytes()> make;
    // Each range is half open and is cut at the end of the file, so it may reach past a short
    // fixture.
    std::vector<std::pair<size_t, size_t>> fields;  // byte ranges overwritten one by one
    size_t prefixStep;                               // after the first 512 bytes
};

class MoreReadersHostile : public ::testing::TestWithParam<MoreHostileCase> {};

TEST_P(MoreReadersHostile, EveryPrefixAndBrokenField)
{
    const MoreHostileCase& c = GetParam();
    const Bytes good = c.make();
    if (good.empty())
        GTEST_SKIP() << c.name << ": fixture missing";
    // The first 512 lengths are tried one by one, since the headers lie there, and later ones in
    // steps. With a step of 61 the lengths go 511, 512, 573.
    for (size_t n = 0; n <= good.size(); n += n < 512 ? 1 : c.prefixStep)
        DecodeMoreHostile(c.reader, Bytes(good.begin(), good.begin() + long(n)));
    for (const auto& [from, to] : c.fields)
        for (size_t at = from; at < std::min(to, good.size()); ++at)
            for (const uint8_t fill : {uint8_t{0xFF}, uint8_t{0x00}}) {
                // Starts from a fresh copy for each position and fill value, so damage does not
                // pile up. The same copy is then used twice: first with one byte changed, then
                // with up to four from the same position.
                Bytes broken = good;
                broken[at] = fill;
                DecodeMoreHostile(c.reader, broken);
                // A 32-bit field of all ones.
                for (size_t k = at; k < std::min(at + 4, broken.size()); ++k)
                    broken[k] = fill;
                DecodeMoreHostile(c.reader, broken);
            }
}

// The lambda keeps the pointer and not a copy of the text, so the name must outlive the table.
// String literals do.
std::function<Bytes()> MoreHostileFixture(const char* name)
{
    return [name] { return MoreFixture(name); };
}

// A small block of type 1 stands in front, so the reader has to step over it to reach the type 3
// data.
Bytes HostileCamType3()
{
    const Bytes type3 = MoreFixture("cam-type3.bin");
    return type3.empty() ? type3 : CamFile({{1, Bytes(3, 1)}, {3, type3}});
}

// Takes the first 600 bytes of the JPEG, so the fixture must have at least that many. The short
// file lets the table try every length with a step of 1.
Bytes HostileCamPrefixed()
{
    const Bytes jpeg = MoreFixture("cam.jpg");
    return jpeg.empty() ? jpeg : CamFile({{4, Bytes(jpeg.begin(), jpeg.begin() + 600)}}, "CAMfQVTm");
}

// The Base pack with a 4Base area of two rows.
Bytes HostilePcd()
{
    Bytes pack = MoreFixture("base.pcd");
    if (pack.empty())
        return pack;
    // Brings the pack to exactly 388 sectors of 2048 bytes, because the detail area has to begin
    // at sector 388.
    pack.resize(388 * 2048, 0);
    const std::vector<PcdTableEntry> table = {{1, 0x0000, 10}, {2, 0x8000, -5}, {2, 0xC000, 127}};
    const Bytes area = PcdResidualArea(
        {table}, {{0, 0, std::vector<std::pair<uint32_t, int>>(1536, {0, 1})}, {0, 1, {{2, 2}, {3, 2}}}}, 1024);
    pack.insert(pack.end(), area.begin(), area.end());
    return pack;
}

const size_t kPcdArea = 388 * 2048;

// The ranges aim at the bytes the readers decide by. For the Photo CD pack these are the marks at
// 0 and 2048, the rotation byte at 3586 and the first 20 bytes of the detail area: 13 bytes of
// code table (1 + 3 × 4) and the start of the bit stream. Its step is no multiple of 2048, so the
// cuts move through the sectors.
const MoreHostileCase kMoreHostileCases[] = {
    {"CamType3", MoreHostileReader::Cam, HostileCamType3, {{0, 56}}, 61},
    {"CamPrefixed", MoreHostileReader::Cam, HostileCamPrefixed, {{60, 160}}, 1},
    {"J6i", MoreHostileReader::J6i, [] { return J6iFile(Bytes(50, 1), "DSCIM", "VIDEO1", false, 128); }, {{0, 200}}, 1},
    {"IconDepths", MoreHostileReader::Icon, MoreHostileFixture("depths.ico"), {{0, 120}}, 7},
    {"IconPng", MoreHostileReader::Icon, MoreHostileFixture("png.ico"), {{0, 80}}, 101},
    {"Cursor", MoreHostileReader::Icon, MoreHostileFixture("pointer.cur"), {{0, 80}}, 3},
    {"Pcd", MoreHostileReader::Pcd, HostilePcd, {{0, 9}, {2048, 2052}, {3586, 3587}, {kPcdArea, kPcdArea + 20}},
     41 * 2048 + 77},
    {"XbmPnm", MoreHostileReader::Xbm, MoreHostileFixture("mono-pbm.xbm"), {{0, 80}}, 1},
    {"XbmIm", MoreHostileReader::Xbm, MoreHostileFixture("mono-im.xbm"), {{0, 80}}, 1},
    {"XpmPnm", MoreHostileReader::Xpm, MoreHostileFixture("pal-pnm.xpm"), {{0, 140}}, 1},
    {"XpmTwoCharacters", MoreHostileReader::Xpm, MoreHostileFixture("wide-im.xpm"), {{0, 140}}, 3},
};
INSTANTIATE_TEST_SUITE_P(Files, MoreReadersHostile, ::testing::ValuesIn(kMoreHostileCases),
                         [](const ::testing::TestParamInfo<MoreHostileCase>& info) {
                             // GoogleTest wants unique test names of letters and digits, so new
                             // entries in the table must keep to that.
                             return std::string(info.param.name);
                         });

TEST(MoreReadersHostileText, BrokenPixmapsAreRefusedOrReadPartly)
{
    const Bytes good = MoreFixture("pal-pnm.xpm");
    if (good.empty())
        GTEST_SKIP() << "ppmtoxpm missing";
    const std::string text(good.begin(), good.end());
    // Every line left out in turn, and control characters in each line.
    size_t from = 0;
    // Here from is the start of a line and at its newline. Text after the last newline is not
    // visited.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        DecodeMoreHostile(MoreHostileReader::Xpm, TextBytes(text.substr(0, from) + text.substr(at + 1)));
        std::string controlled = text;
        // Overwrites the first character of the line. In an empty line that is the newline itself,
        // which joins the line to the next one.
        controlled[from] = '\x07';
        ReaderPicture p;
        const ExactFile f(TextBytes(controlled));
        MemoryTextReader reader(f.data.get(), f.size);
        const XStatus status = DecodeXpm(reader, p);
        // Inside a string it refuses the file; outside one it is dropped with the rest.
        EXPECT_TRUE(status == XStatus::Refused || status == XStatus::Ok);
        from = at + 1;
    }
    // Unterminated strings and comments, and a header of huge numbers.
    for (const char* broken : {"\"1 1 1 1", "/* \"1 1 1 1\",", "\"4294967295 4294967295 1 1\",\"a c red\",\"a\"",
                               "\"65536 65536 2 2\",\"aa c red\",\"bb\""}) {
        // 65536 × 65536 is 2^32, which becomes 0 in a 32-bit product, and 4294967295 is the
        // largest 32-bit value. A size check has to hold against both.
        DecodeMoreHostile(MoreHostileReader::Xpm, TextBytes(broken));
    }
}

}  // namespace
