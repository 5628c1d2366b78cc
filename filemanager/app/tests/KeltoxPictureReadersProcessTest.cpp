// Pictures that the viewer's own readers decode, opened by Enter in the real program's file
// list: a PPM, a plain PPM, a PBM, a SUN raster, an X window dump and a MAG.
#include "KeltoxProgram.h"
#include "MagTestEncoder.h"
#include "WindowPicture.h"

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

struct KeltoxPictureReaders : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        const struct {
            const char* fixture;
            LPCWSTR name;
        } files[] = {{"rgb.ppm", L"a-pixmap.ppm"}, {"rgb-plain.ppm", L"b-plain.ppm"}, {"mono.pbm", L"c-bitmap.pbm"},
                     {"rgb.ras", L"d-sun.ras"},     {"rgb-pnm.xwd", L"e-dump.xwd"}};
        for (const auto& f : files)
            ASSERT_TRUE(CopyFileW(UnixPathOnZ(std::string(KELTO_READER_FIXTURES "/") + f.fixture).c_str(),
                                  (root / f.name).c_str(), FALSE))
                << f.fixture;
        ASSERT_TRUE(ktest::WriteBytes(root / L"f-maki.mag", ReadersRedMag()));
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        KeltoxProcess::TearDown();
    }
    void Press(WPARAM key)
    {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    HWND WaitForViewer(const std::wstring& title) { return WaitForWindowTitled(*program, title); }
    bool Shows(HWND window, SIZE picture, POINT p, COLORREF want)
    {
        return ShowsPictureColour(window, picture, p, want, 2);
    }
    ktest::TempFolder root{L"自前読み込み"};
    std::unique_ptr<Program> program;
    HWND frame = nullptr, list = nullptr;
};

// The fixtures' gradient: red, green and blue from the column and row.
COLORREF ReadersGradient(int x, int y)
{
    return RGB((x * 19 + y * 7) & 255, (x * 3 + y * 37) & 255, (x * y * 5 + 60) & 255);
}

TEST_F(KeltoxPictureReaders, EnterOnEachFormatShowsItInTheViewer)
{
    program = std::make_unique<Program>(L"\"" + root.Path() + L"\"");
    list = IdleFileList(*program, frame);
    ASSERT_NE(list, nullptr);
    const struct {
        LPCWSTR name;
        SIZE size;
        POINT at;
        COLORREF want;
        LPCWSTR shot;
    } pictures[] = {
        {L"a-pixmap.ppm", {37, 11}, {20, 5}, ReadersGradient(20, 5), L"keltox-readers-ppm"},
        {L"b-plain.ppm", {37, 11}, {30, 8}, ReadersGradient(30, 8), L"keltox-readers-plain"},
        {L"c-bitmap.pbm", {37, 11}, {20, 5}, RGB(255, 255, 255), L"keltox-readers-pbm"},
        {L"d-sun.ras", {37, 11}, {12, 3}, ReadersGradient(12, 3), L"keltox-readers-ras"},
        {L"e-dump.xwd", {37, 11}, {36, 10}, ReadersGradient(36, 10), L"keltox-readers-xwd"},
        {L"f-maki.mag", {16, 10}, {8, 5}, RGB(255, 0, 0), L"keltox-readers-mag"},
    };
    for (size_t i = 0; i < std::size(pictures); ++i) {
        const auto& p = pictures[i];
        // The files sort by name; the last one is the MAG.
        Press(VK_END);
        for (size_t up = i + 1; up < std::size(pictures); ++up)
            Press(VK_UP);
        Press(VK_RETURN);
        const std::wstring title = std::wstring(L"Pavix2008 - ") + p.name + L" (" + std::to_wstring(p.size.cx) + L"x" +
                                   std::to_wstring(p.size.cy) + L")";
        HWND viewer = WaitForViewer(title);
        ASSERT_NE(viewer, nullptr) << ktest::Narrow(p.name);
        EXPECT_TRUE(Shows(viewer, p.size, p.at, p.want)) << ktest::Narrow(p.name);
        SaveWindowPicture(viewer, p.shot);
        PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close"));
    }
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    EXPECT_EQ(program->ExitCode(), 0u);
}

}  // namespace
