// Closing a picture viewer of the real program while it loads: the next picture of the list is
// a large PNM, whose reader dispatches the waiting messages, and a close waits behind the
// command that loads it. The close box, Alt+F4, a double click, the close command and Q in
// another viewer each cancel the load and close the window once the load has returned (the
// viewer's log says so); the program lives on, many times over.
#include "KeltoxViewerProcess.h"
#include "PictureViewIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// A pixmap of that size, a gradient, in binary form.
std::string LargePixmap(int width, int height)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ppm.reserve(ppm.size() + static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ppm += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x + y)};
    return ppm;
}

// a.bmp, b-large.ppm and c.bmp, in this order in the list; the viewer's log.
struct KeltoxPictureClose : KeltoxViewerProcess {
    KeltoxPictureClose() : KeltoxViewerProcess(L"読込中に閉じる") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        KeepViewerLog(logFolder / L"viewer.log");
        for (LPCWSTR name : {L"a.bmp", L"c.bmp"})
            ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", name));
        ASSERT_TRUE(ktest::WriteBytes(root / L"b-large.ppm", LargePixmap(1600, 1200)));
        Start();
    }
    // The log's lines about closing, in order.
    std::vector<std::string> CloseLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines())
            if (line.rfind("close ", 0) == 0 || line.rfind("closed ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    ktest::TempFolder logFolder{L"閉じる記録"};
};

TEST_F(KeltoxPictureClose, EveryCloseDuringALoadWaitsForTheLoadAndTheProgramLivesOn)
{
    enum class Close { Box, AltF4, DoubleClick, Command, QInAnother };
    const struct {
        Close how;
        const char* what;
    } kinds[] = {{Close::Box, "the close box"},
                 {Close::AltF4, "Alt+F4"},
                 {Close::DoubleClick, "a double click"},
                 {Close::Command, "the close command"},
                 {Close::QInAnother, "Q in another viewer"}};
    const std::vector<std::wstring> dialogsBefore = ProcessDialogs(program->Id());
    // Left alone, the next picture is the large one.
    HWND first = OpenViewerFromEnd(*this, 2, L"Pavix2008 - a.bmp (9x5)");
    ASSERT_NE(first, nullptr);
    PostMessageW(first, WM_COMMAND, PictureViewIds::kNextCommand, 0);
    ASSERT_NE(WaitForWindowTitled(*program, L"Pavix2008 - b-large.ppm (1600x1200)"), nullptr);
    PostMessageW(first, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(Gone(first, "the viewer of the large picture to close"));
    // That close may have come while the step still ran, and waited for it.
    std::vector<std::string> expected = CloseLines();
    for (int round = 0; round < 11; ++round) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(testing::Message() << kind.what << ", round " << round);
            // The list's cursor stays on a.bmp, from where the host steps to the large picture.
            HWND other = nullptr;
            if (kind.how == Close::QInAnother) {
                other = OpenViewerFromEnd(*this, 0, L"Pavix2008 - c.bmp (9x5)");
                ASSERT_NE(other, nullptr);
            }
            HWND viewer = OpenViewerFromEnd(*this, 2, L"Pavix2008 - a.bmp (9x5)");
            ASSERT_NE(viewer, nullptr);
            // The load runs from the command; its reader's pump finds the close behind it.
            PostMessageW(viewer, WM_COMMAND, PictureViewIds::kNextCommand, 0);
            switch (kind.how) {
            case Close::Box: PostMessageW(viewer, WM_SYSCOMMAND, SC_CLOSE, 0); break;
            case Close::AltF4: PostMessageW(viewer, WM_SYSKEYDOWN, VK_F4, 0x20000001); break;
            case Close::DoubleClick: PostMessageW(viewer, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 3)); break;
            case Close::Command: PostMessageW(viewer, WM_COMMAND, PictureViewIds::kCloseCommand, 0); break;
            case Close::QInAnother:
                PressOn(other, 'Q');
                break;
            }
            ASSERT_TRUE(Gone(viewer, "the viewer to close after its load"));
            if (other) {
                ASSERT_TRUE(Gone(other, "the viewer of Q to close"));
            }
            ASSERT_EQ(program->ExitCode(), static_cast<DWORD>(STILL_ACTIVE)) << "the program ended";
            ASSERT_TRUE(program->WaitUntilReady(list));
            expected.insert(expected.end(), {"close waits for the load", "closed after the load"});
            ASSERT_EQ(CloseLines(), expected);
        }
    }
    EXPECT_EQ(ProcessDialogs(program->Id()), dialogsBefore) << "no message was left open";
}

}  // namespace
