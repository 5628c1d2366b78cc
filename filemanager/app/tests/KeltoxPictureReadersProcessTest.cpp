// Pictures that the viewer's own readers decode, opened by Enter in the real program's file
// list: a PPM, a plain PPM, a PBM, a SUN raster, an X window dump and a MAG.
#include "KeltoxViewerProcess.h"
#include "MagTestEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace keltox_process;

// A MAG picture of 16 × 10 pixels in colour 1, pure red.
std::string ReadersRedMag()
{
    magtest::MagSource s = magtest::PatternedMag(false, 10, 15);
    s.units.assign(s.units.size(), 0x11);
    s.palette[3] = 0, s.palette[4] = 255, s.palette[5] = 0;  // green, red, blue
    const readertest::Bytes bytes = magtest::EncodeMag(s);
    return std::string(bytes.begin(), bytes.end());
}

struct KeltoxPictureReaders : KeltoxViewerProcess {
    KeltoxPictureReaders() : KeltoxViewerProcess(L"自前読み込み") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        const struct {
            const char* fixture;
            LPCWSTR name;
        } files[] = {{"rgb.ppm", L"a-pixmap.ppm"}, {"rgb-plain.ppm", L"b-plain.ppm"}, {"mono.pbm", L"c-bitmap.pbm"},
                     {"rgb.ras", L"d-sun.ras"},     {"rgb-pnm.xwd", L"e-dump.xwd"}};
        for (const auto& f : files)
            ASSERT_TRUE(CopyIn(UnixPathOnZ(std::string(KELTO_READER_FIXTURES "/") + f.fixture), f.name));
        ASSERT_TRUE(ktest::WriteBytes(root / L"f-maki.mag", ReadersRedMag()));
    }
};

// The fixtures' gradient: red, green and blue from the column and row.
COLORREF ReadersGradient(int x, int y)
{
    return RGB((x * 19 + y * 7) & 255, (x * 3 + y * 37) & 255, (x * y * 5 + 60) & 255);
}

TEST_F(KeltoxPictureReaders, EnterOnEachFormatShowsItInTheViewer)
{
    Start();
    // The files sort by name; the last one is the MAG.
    ShowEachFromEnd({
        {L"a-pixmap.ppm", {37, 11}, {20, 5}, ReadersGradient(20, 5), 2, L"keltox-readers-ppm"},
        {L"b-plain.ppm", {37, 11}, {30, 8}, ReadersGradient(30, 8), 2, L"keltox-readers-plain"},
        {L"c-bitmap.pbm", {37, 11}, {20, 5}, RGB(255, 255, 255), 2, L"keltox-readers-pbm"},
        {L"d-sun.ras", {37, 11}, {12, 3}, ReadersGradient(12, 3), 2, L"keltox-readers-ras"},
        {L"e-dump.xwd", {37, 11}, {36, 10}, ReadersGradient(36, 10), 2, L"keltox-readers-xwd"},
        {L"f-maki.mag", {16, 10}, {8, 5}, RGB(255, 0, 0), 2, L"keltox-readers-mag"},
    });
    EndProgram();
}

}  // namespace
