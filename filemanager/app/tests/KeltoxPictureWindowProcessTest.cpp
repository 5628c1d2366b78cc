// The picture viewer window's own size in the real program: a maximised viewer fits the
// picture into its client and stays maximised; a viewer on a small picture is wide enough
// for its menu bar on one row.
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using namespace keltox_process;

// A 24-bit bitmap of one colour.
std::string SolidBitmap(int width, int height, COLORREF colour)
{
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(stride * height);
    std::string b(54 + pixels, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y) * stride + x * 3;
            b[at] = static_cast<char>(GetBValue(colour));
            b[at + 1] = static_cast<char>(GetGValue(colour));
            b[at + 2] = static_cast<char>(GetRValue(colour));
        }
    return b;
}

// In list order: a blue picture of 300 x 200 and one of 9 x 5.
struct KeltoxPictureWindow : KeltoxViewerProcess {
    KeltoxPictureWindow() : KeltoxViewerProcess(L"画像窓の大きさ") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        ASSERT_TRUE(ktest::WriteBytes(root / L"a-blue.bmp", SolidBitmap(300, 200, RGB(0, 0, 255))));
        ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", L"b-small.bmp"));
        Start();
    }
    void Command(HWND viewer, UINT id)
    {
        PostMessageW(viewer, WM_COMMAND, id, 0);
        ASSERT_TRUE(program->WaitUntilReady(viewer));
    }
    // The height of the frame around the client with the menu bar on one row.
    static int OneRowFrameHeight()
    {
        return 2 * (GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYEDGE)) + GetSystemMetrics(SM_CYCAPTION) +
               GetSystemMetrics(SM_CYMENU);
    }
};

TEST_F(KeltoxPictureWindow, AMaximisedViewerFitsThePictureIntoItsClientAndStaysMaximised)
{
    HWND viewer = OpenViewerFromEnd(*this, 1, L"Pavix2008 - a-blue.bmp (300x200)");
    ASSERT_NE(viewer, nullptr);
    PostMessageW(viewer, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(ktest::WaitFor([&] { return IsZoomed(viewer) != 0; }, "the viewer maximised"));
    ASSERT_TRUE(program->WaitUntilReady(viewer));
    RECT maximised{};
    GetWindowRect(viewer, &maximised);
    // Fit to the window (A), then the window to the picture (F): neither leaves the maximised frame.
    for (UINT id : {PictureViewIds::kZoomToWindowCommand, PictureViewIds::kFitWindowCommand}) {
        SCOPED_TRACE(id);
        Command(viewer, id);
        EXPECT_TRUE(IsZoomed(viewer));
        RECT now{};
        GetWindowRect(viewer, &now);
        EXPECT_TRUE(EqualRect(&now, &maximised))
            << now.left << "," << now.top << "," << now.right << "," << now.bottom << " instead of " << maximised.left
            << "," << maximised.top << "," << maximised.right << "," << maximised.bottom;
        // The picture scaled into the client with its 3:2 kept, centred: blue inside each edge
        // and in the corner where the frame's move left old pixels.
        RECT client{};
        GetClientRect(viewer, &client);
        const double scale = std::min(client.right / 300.0, client.bottom / 200.0);
        const int width = static_cast<int>(300 * scale), height = static_cast<int>(200 * scale);
        const int left = (client.right - width) / 2, top = (client.bottom - height) / 2;
        for (POINT p : {POINT{client.right / 2, top + 3}, POINT{client.right / 2, top + height - 4},
                        POINT{left + 3, client.bottom / 2}, POINT{left + width - 4, client.bottom / 2},
                        POINT{left + width - 4, top + 3}})
            EXPECT_TRUE(ktest::WaitFor([&] { return ScreenPixelAt(viewer, p) == RGB(0, 0, 255); },
                                       "blue at " + std::to_string(p.x) + "," + std::to_string(p.y)));
    }
    SaveScreenAreaPicture(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                          L"keltox-picture-maximised-fit");
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureWindow, AViewerOnASmallPictureKeepsItsMenuBarOnOneRow)
{
    HWND viewer = OpenViewerFromEnd(*this, 0, L"Pavix2008 - b-small.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);
    // As opened, and after fitting the window to the picture again (F).
    for (bool fitted : {false, true}) {
        SCOPED_TRACE(fitted ? "fitted" : "opened");
        if (fitted)
            Command(viewer, PictureViewIds::kFitWindowCommand);
        RECT window{}, client{};
        GetWindowRect(viewer, &window);
        GetClientRect(viewer, &client);
        EXPECT_EQ(client.bottom, 5);
        EXPECT_EQ(window.bottom - window.top - client.bottom, OneRowFrameHeight()) << "one menu row";
    }
    SaveWindowPicture(viewer, L"keltox-picture-small-window");
    CloseViewer(viewer);
}

}  // namespace
