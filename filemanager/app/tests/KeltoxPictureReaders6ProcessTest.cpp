// Pictures of the camera, icon, Photo CD and X pixmap readers, opened by Enter in the real
// program's file list: an icon drawn over the background through its mask, a Casio QV file
// at its display size, a Photo CD pack and an X pixmap.
#include "KeltoxViewerProcess.h"
#include "MoreReadersTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace keltox_process;

struct KeltoxPictureReaders6 : KeltoxViewerProcess {
    KeltoxPictureReaders6() : KeltoxViewerProcess(L"カメラとアイコン") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        // A black background behind transparent pixels.
        const DWORD black = 2;
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Graphics").c_str(), L"Gif Back Color",
                        REG_DWORD, &black, sizeof black);
        const struct {
            const char* fixture;
            LPCWSTR name;
        } files[] = {{"widths.ico", L"a-icon.ico"}, {"base.pcd", L"c-photo.pcd"}, {"pal-pnm.xpm", L"d-pixmap.xpm"}};
        for (const auto& f : files) {
            const std::string from = moretest::MoreFixturePath(f.fixture);
            ASSERT_TRUE(CopyIn(std::wstring(from.begin(), from.end()), f.name));
        }
        const moretest::Bytes jpeg = moretest::MoreFixture("cam.jpg");
        ASSERT_FALSE(jpeg.empty());
        const moretest::Bytes cam = moretest::CamFile({{4, jpeg}});
        ASSERT_TRUE(ktest::WriteBytes(root / L"b-casio.cam", std::string(cam.begin(), cam.end())));
    }
};

// A pixel of a fixture's expected pixels (after a head of `head` bytes, `channels` a pixel).
COLORREF Readers6Pixel(const char* file, size_t head, int channels, int width, int x, int y)
{
    const moretest::Bytes b = moretest::MoreFixture(file);
    const size_t at = head + (size_t(y) * width + x) * channels;
    return b.size() > at + 2 ? RGB(b[at], b[at + 1], b[at + 2]) : RGB(1, 2, 3);
}

TEST_F(KeltoxPictureReaders6, EnterOnAnIconACamAPcdAndAnXpmShowsEach)
{
    Start();
    ShowEachFromEnd(
        {
            {L"a-icon.ico", {48, 48}, {40, 40}, Readers6Pixel("widths.ico.rgba", 12, 4, 48, 40, 40), 2,
             L"keltox-readers6-icon"},
            // Shown 1.5 times its height: the screen's row 180 is the picture's row 120.
            {L"b-casio.cam", {480, 360}, {240, 180}, Readers6Pixel("cam.jpg.rgb", 8, 3, 480, 240, 120), 40,
             L"keltox-readers6-cam"},
            {L"c-photo.pcd", {768, 512}, {0, 0}, RGB(0, 0, 0), 2, L"keltox-readers6-pcd"},
            {L"d-pixmap.xpm", {37, 11}, {0, 0}, RGB(255, 0, 0), 2, L"keltox-readers6-xpm"},
        },
        [](HWND viewer, const ShownPicture& p) {
            // The icon's transparent corner shows the background through the mask.
            if (std::wstring(p.name) == L"a-icon.ico") {
                EXPECT_TRUE(ShowsPictureColour(viewer, p.size, {4, 4}, RGB(0, 0, 0), 2));
            }
        });
    EndProgram();
}

}  // namespace
