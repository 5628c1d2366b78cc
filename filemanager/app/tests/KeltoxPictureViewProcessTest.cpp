// The picture viewer window reached from the real program's file list: the picture viewer
// command on an LHA archive shows its first picture member, and a picture that the viewer
// refuses is not shown as text instead.
#include "CommandIds.h"
#include "KeltoxViewerProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace keltox_process;

// The folder in list order: the archive (a text member, then one.bmp of 40 x 30 red and
// two.bmp), a bitmap file that is none, and a picture of 9 x 5.
struct KeltoxPictureView : KeltoxViewerProcess {
    KeltoxPictureView() : KeltoxViewerProcess(L"画像窓一覧") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        ASSERT_TRUE(CopyIn(KELTO_PICTURE_ARCHIVE_W, L"1-二枚.lzh"));
        ASSERT_TRUE(ktest::WriteBytes(root / L"2-壊れ.bmp", "BM not a bitmap at all"));
        ASSERT_TRUE(CopyIn(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", L"3-写真.bmp"));
        Start();
    }
    void TearDown() override
    {
        if (frame && IsWindow(frame))
            EndProgram();
        KeltoxViewerProcess::TearDown();
    }
    // The cursor on the entry of that place (0 the first of the three).
    void Select(int place)
    {
        Key(VK_END);
        for (int i = place; i < 2; ++i)
            Key(VK_UP);
    }
    // The program's top-level windows whose titles start so.
    std::vector<HWND> Titled(const std::wstring& prefix)
    {
        ktest::WindowSpec spec;
        spec.process = program->Id();
        std::vector<HWND> found;
        for (HWND w : ktest::FindTopWindows(spec))
            if (ktest::WindowText(w).rfind(prefix, 0) == 0)
                found.push_back(w);
        return found;
    }
};

TEST_F(KeltoxPictureView, ThePictureViewerCommandOnAnArchiveShowsItsFirstPictureMember)
{
    Select(0);
    PostMessageW(list, WM_COMMAND, ID_TOOL_IMAGE_VIEWER, 0);
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - one.bmp (40x30)");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(ktest::WindowClass(viewer).rfind(L"Fw:", 0), 0u);
    RECT client{};
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.bottom, 30);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ScreenPixelAt(viewer, POINT{client.right / 2, 15}) == RGB(255, 0, 0); },
        "the member's red in the viewer"));
    SaveWindowPicture(viewer, L"keltox-picture-view-archive");
    CloseViewer(viewer);
}

TEST_F(KeltoxPictureView, EnterOnAPictureTheViewerRefusesOpensNoTextWindow)
{
    Select(1);
    Key(VK_RETURN);
    // The refusal is said, naming the file.
    HWND box = MessageBoxStarting(*program, root / L"2-壊れ.bmp\nを表示できませんでした。");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(program->WaitUntilReady(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Gone(box, "the message to close"));
    Key(VK_DOWN);
    Key(VK_RETURN);
    HWND photo = WaitForWindowTitled(*program, L"Pavix2008 - 3-写真.bmp (9x5)");
    ASSERT_NE(photo, nullptr);
    SaveWindowPicture(photo, L"keltox-picture-view-photo");
    for (HWND w : Titled(L"Pavix2008 - 2-壊れ.bmp"))
        ADD_FAILURE() << "shown: " << ktest::Narrow(ktest::WindowText(w));
    EXPECT_EQ(Titled(L"Pavix2008 - ").size(), 1u);
    CloseViewer(photo);
}

}  // namespace
