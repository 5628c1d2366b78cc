/*
 * Checks the icon functions against the live shell: indexes into the system image list, icons
 * extracted at a given size, and the results for items that do not exist. The fixture makes one
 * text file and one subfolder, so that two kinds of item can be compared. Icons handed out belong
 * to the test, which destroys them; the system image list is only borrowed.
 */
#include "ShellIcons.h"

#include "PathTestFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    SIZE size = {};
    // GetIconInfo creates new bitmaps for the caller, so both must be deleted here.
    if (GetIconInfo(icon, &info)) {
        BITMAP bitmap = {};
        GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
        // An icon without a colour bitmap stacks its two masks in one: a mask 32 wide and 64 high
        // is a 32 by 32 icon.
        size = {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
    return size;
}

class ShellIconsTest : public testing::Test {
protected:
    ShellIconsTest() : m_folder(L"icons")
    {
        OleInitialize(nullptr);
        m_file = m_folder / L"絵.txt";
        PathTestFolder::MakeFile(m_file);
        m_subfolder = m_folder.MakeFolders(L"sub");
    }
    ~ShellIconsTest() override { OleUninitialize(); }
    PathTestFolder m_folder;
    std::wstring m_file, m_subfolder;
};

TEST_F(ShellIconsTest, SystemImageListGivesIconsForAFolderAndAFile)
{
    HIMAGELIST small = GetSystemImageList(SHIL_SMALL);
    ASSERT_NE(small, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(small, &cx, &cy);
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(GetSystemImageList(SHIL_SMALL), small);  // the shell's one list

    for (LPCWSTR name : {L"絵.txt", L"sub"}) {
        // -2 is no valid result, so an output that was never written fails the checks below.
        int icon = -2, overlay = -2;
        ASSERT_TRUE(GetShellIconIndexes(nullptr, m_folder.Path().c_str(), name, &icon, &overlay)) << name;
        EXPECT_GE(icon, 0);
        EXPECT_TRUE(overlay == -1 || overlay > 0);
        HICON drawn = ImageList_GetIcon(small, icon, ILD_NORMAL);
        EXPECT_NE(drawn, nullptr) << name;
        DestroyIcon(drawn);
    }
    // Both start at -1, so two calls that wrote nothing would leave them equal and fail the
    // comparison.
    int file = -1, folder = -1;
    GetShellIconIndexes(nullptr, m_folder.Path().c_str(), L"絵.txt", &file, nullptr);
    GetShellIconIndexes(nullptr, m_folder.Path().c_str(), L"sub", &folder, nullptr);
    EXPECT_NE(file, folder);
}

TEST_F(ShellIconsTest, MissingItemsGiveNoIndexes)
{
    // 5 could pass for a real index, so the -1 checks show that a failed call resets both outputs.
    int icon = 5, overlay = 5;
    EXPECT_FALSE(GetShellIconIndexes(nullptr, m_folder.Path().c_str(), L"", &icon, &overlay));
    EXPECT_EQ(icon, -1);
    EXPECT_EQ(overlay, -1);
    EXPECT_FALSE(GetShellIconIndexes(nullptr, m_folder.Path().c_str(), L"missing.txt", &icon, nullptr));
    EXPECT_FALSE(GetShellIconIndexesOf(nullptr, nullptr, L"x", &icon, nullptr));
    HICON extracted = nullptr;
    EXPECT_FALSE(ExtractShellIcon(nullptr, (m_folder / L"missing.txt").c_str(), &extracted, 48));
    EXPECT_EQ(ExtractThumbnail(nullptr, (m_folder / L"missing.txt").c_str(), 60, 60, nullptr), nullptr);
}

TEST_F(ShellIconsTest, ExtractedAndExtraLargeIconsHaveTheirSizes)
{
    HICON icon = nullptr;
    ASSERT_TRUE(ExtractShellIcon(nullptr, m_file.c_str(), &icon, 48));
    EXPECT_EQ(IconSize(icon).cx, 48);
    DestroyIcon(icon);

    int size = 0;
    HICON large = GetExtraLargeIcon(nullptr, m_subfolder.c_str(), &size);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(size, 48);
    EXPECT_EQ(IconSize(large).cx, size);
    DestroyIcon(large);
}

}  // namespace
