// The picture viewer steps through the pictures in the order the file list shows them, not in
// the order of their names in the folder: forward and back, with the keys and the commands.
#include "KeltoxProgram.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keltox_process;

constexpr UINT kNextPicture = 32794;
constexpr UINT kPreviousPicture = 32795;

struct KeltoxPictureOrder : KeltoxListProcess {
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    }
    void TearDown() override
    {
        KeltoxListProcess::TearDown();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    }
    // A file of the folder last written that many hours into 2024.
    void Made(const std::wstring& name, int hours, bool picture = true)
    {
        const std::wstring path = root / name;
        if (picture)
            ASSERT_TRUE(CopyFileW(KELTO_PICTURE_FIXTURES_W L"/pil-24bit.bmp", path.c_str(), FALSE));
        else
            ASSERT_TRUE(ktest::WriteBytes(path, "not a picture\r\n"));
        SYSTEMTIME when{2024, 1, 0, 1, static_cast<WORD>(hours), 0, 0, 0};
        FILETIME time;
        ASSERT_TRUE(SystemTimeToFileTime(&when, &time));
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
        CloseHandle(file);
    }
    ktest::TempFolder root{L"画像の日付順"};
};

TEST_F(KeltoxPictureOrder, TheStepsFollowTheListsOrderByDateBothWays)
{
    // By date: b.bmp, d.bmp, note.txt, a.bmp, c.bmp; by name the pictures are a, b, c, d.
    ASSERT_TRUE(CreateDirectoryW((root / L"folder").c_str(), nullptr));
    Made(L"a.bmp", 4);
    Made(L"b.bmp", 1);
    Made(L"c.bmp", 5);
    Made(L"d.bmp", 2);
    Made(L"note.txt", 3, false);
    Start(root.Path());
    Command(ID_SORT_BY_DATE);
    HWND viewer = OpenViewerFromEnd(*this, 4, L"Pavix2008 - b.bmp (9x5)");
    ASSERT_NE(viewer, nullptr);

    const struct {
        UINT key;  // 0: the command
        UINT command;
        const wchar_t* shown;
    } steps[] = {
        {VK_DOWN, 0, L"d.bmp"}, {VK_DOWN, 0, L"a.bmp"}, {0, kNextPicture, L"c.bmp"}, {VK_UP, 0, L"a.bmp"},
        {0, kPreviousPicture, L"d.bmp"},
        // A column back from d.bmp is before the list's first entry: the first picture.
        {VK_LEFT, 0, L"b.bmp"}, {VK_SPACE, 0, L"d.bmp"},
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(StepViewer(viewer, s.key, s.command));
        const std::wstring title = std::wstring(L"Pavix2008 - ") + s.shown + L" (9x5)";
        ASSERT_EQ(WaitForTitle(viewer, title), title) << s.key << " " << s.command;
    }
    PostMessageW(viewer, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "Esc to close the viewer"));
}

}  // namespace
