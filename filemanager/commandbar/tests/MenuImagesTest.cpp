/*
 * Checks which bitmap each item of a popup menu receives from the frame's m_images. The fixture
 * builds a real frame and a five-item popup, and the tests refer to the items by position, so the
 * order of the ids in SetUp matters. Two tests pretend a Windows version and call the image
 * handlers directly, one for cached bitmaps and one for owner drawing. The last opens the popup
 * through the frame, so the images must arrive by way of the frame's own message handling.
 */
#include "CommandBarTestFrame.h"

#include "VersionTests.h"

#include <gtest/gtest.h>

namespace {

struct MenuImages : ::testing::Test {
    void SetUp() override
    {
        bartest::ClearProfile();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        frame = CCommandBarTestFrame::Make();
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs,
        // with popup and possibly frame still null.
        ASSERT_NE(frame, nullptr);
        bartest::Pump(20);
        popup = ::CreatePopupMenu();
        for (UINT id : {57601u, 33246u, 33420u, 40000u, 59410u})
            ::AppendMenuW(popup, MF_STRING, id, L"item");
    }
    void TearDown() override
    {
        // Set back to 0 so that the version one test pretended does not carry over into the next.
        PretendWindowsVersion(0);
        ::DestroyMenu(popup);
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        bartest::Pump();
        bartest::ClearProfile();
        CoUninitialize();
    }
    HBITMAP ItemBitmap(int position)
    {
        // Zeroed first, so a failed query reads as "no bitmap" instead of garbage.
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_BITMAP;
        ::GetMenuItemInfoW(popup, static_cast<UINT>(position), TRUE, &item);
        return item.hbmpItem;
    }
    CCommandBarTestFrame* frame = nullptr;
    HMENU popup = nullptr;
};

TEST_F(MenuImages, ItemsWithABarButtonOrASpecialFolderGetCachedBitmaps)
{
    PretendWindowsVersion(0x60001);
    CMenuImages& images = frame->m_images;
    images.OnInitMenuPopup(popup);
    HBITMAP open = ItemBitmap(0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, images.CachedBitmap(57601));
    BITMAP info{};
    ::GetObjectW(open, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_NE(ItemBitmap(1), nullptr);  // the recycle-bin item borrows the bar's bin
    // "My Computer" shows the shell's icon for its folder.
    EXPECT_NE(ItemBitmap(2), nullptr);
    EXPECT_GE(images.GetSpecialFolderIndex(33420), 0);
    EXPECT_EQ(ItemBitmap(3), nullptr);  // no image anywhere
    EXPECT_EQ(ItemBitmap(4), nullptr);  // the framework's view-style commands are skipped
    MENUINFO style{};
    style.cbSize = sizeof style;
    style.fMask = MIM_STYLE;
    ::GetMenuInfo(popup, &style);
    EXPECT_TRUE(style.dwStyle & MNS_CHECKORBMP);

    // Made once per command and reused.
    HMENU again = ::CreatePopupMenu();
    ::AppendMenuW(again, MF_STRING, 57601, L"again");
    images.OnInitMenuPopup(again);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_BITMAP;
    ::GetMenuItemInfoW(again, 0, TRUE, &item);
    EXPECT_EQ(item.hbmpItem, open);
    ::DestroyMenu(again);
}

TEST_F(MenuImages, BeforeVistaTheFrameDrawsTheImagesItself)
{
    PretendWindowsVersion(0x50001);
    CMenuImages& images = frame->m_images;
    images.OnInitMenuPopup(popup);
    // HBMMENU_CALLBACK is a marker, not a real bitmap: it makes Windows ask the menu's owner to
    // measure and draw the image, which the calls below imitate.
    EXPECT_EQ(ItemBitmap(0), HBMMENU_CALLBACK);
    EXPECT_EQ(ItemBitmap(1), HBMMENU_CALLBACK);
    EXPECT_EQ(ItemBitmap(3), nullptr);
    EXPECT_EQ(images.GetCommandImageIndex(57601), 0);
    // 33246 must resolve to the same image index that the bar reports for 33207.
    EXPECT_EQ(images.GetCommandImageIndex(33246), frame->m_bar.GetCommandImage(33207));
    EXPECT_EQ(images.GetCommandImageIndex(40000), -1);

    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 57601;
    images.OnMeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 22u);
    EXPECT_EQ(measure.itemHeight, 18u);

    // The image lands 4 pixels in, centred; a disabled one is drawn too (greyed).
    for (UINT state : {0u, static_cast<UINT>(ODS_DISABLED)}) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so row y starts at pixels[y * 30]; at 32
        // bits per pixel the rows need no padding.
        info.bmiHeader = {sizeof info.bmiHeader, 30, -24, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, target);
        RECT all{0, 0, 30, 24};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = 32773;
        draw.itemState = state;
        draw.hDC = dc;
        draw.rcItem = all;
        images.OnDrawItem(&draw);
        ::GdiFlush();
        auto* pixels = static_cast<DWORD*>(bits);
        int drawn = 0, outside = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 30; ++x) {
                // The top byte is masked off because it carries no colour in a BI_RGB bitmap.
                bool white = (pixels[y * 30 + x] & 0xFFFFFF) == 0xFFFFFF;
                // A 16 by 16 box: 4 pixels from the left, and (24 - 16) / 2 = 4 from the top, so
                // both x and y run from 4 to 19.
                bool inside = x >= 4 && x < 20 && y >= 4 && y < 20;
                if (!white)
                    (inside ? drawn : outside)++;
            }
        EXPECT_GT(drawn, 40) << state;
        EXPECT_EQ(outside, 0) << state;
        ::SelectObject(dc, old);
        ::DeleteObject(target);
        ::DeleteDC(dc);
    }
}

TEST_F(MenuImages, AMenuOfTheFrameShowsTheImages)
{
    HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"File");
    // Runs while the menu is open; EndMenu then closes it, which lets the blocking TrackPopupMenu
    // call return.
    auto look = [](HWND) {
        bartest::Screenshot(L"commandbar-menu-images");
        ::EndMenu();
    };
    bartest::WithOpenMenu(look, [&] { return ::TrackPopupMenu(popup, TPM_LEFTALIGN, 100, 100, 0, frame->m_hWnd, nullptr); });
    EXPECT_NE(ItemBitmap(0), nullptr);  // set when the frame's popup opened
    ::RemoveMenu(bar, 0, MF_BYPOSITION);
    ::DestroyMenu(bar);
}

}  // namespace
