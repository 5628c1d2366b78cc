/*
 * Checks an owner-drawn popup menu that shows a picture beside each text. Measuring and drawing
 * are mostly called directly, with hand-made records and a memory surface whose pixels are then
 * read, so no menu has to open. The last test opens a real menu, where Windows asks for both
 * through the owner window, and picks an item by keyboard. The menu is given plain pointers to the
 * pictures, so these have to live as long as it does.
 */
#include "ChevronMenu.h"

#include "CustomiseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 16 x 16 picture: red with a blue pixel at its top left.
std::unique_ptr<CBitmap> MakePicture()
{
    HDC screen = ::GetDC(nullptr);
    auto bitmap = std::make_unique<CBitmap>();
    // Made from the screen's context: a new memory context holds a one-colour bitmap, and one made
    // to match it would have no colours.
    bitmap->Attach(::CreateCompatibleBitmap(screen, 16, 16));
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // A bitmap can be selected into only one context at a time, so it is taken out again before
    // the menu gets to draw it.
    HGDIOBJ old = ::SelectObject(dc, bitmap->GetSafeHandle());
    RECT all{0, 0, 16, 16};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &all, red);
    ::DeleteObject(red);
    ::SetPixel(dc, 0, 0, RGB(0, 0, 255));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

// A 32-bit memory surface filled with one colour.
struct Surface {
    explicit Surface(int cx, int cy) : width(cx), height(cy)
    {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
        // A near-black that neither the pictures nor the frame use, so a pixel that still has it
        // was not painted.
        Fill(RGB(1, 2, 3));
    }
    // The old bitmap goes back in first, because one that is still selected cannot be deleted.
    ~Surface()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    void Fill(COLORREF color)
    {
        RECT all{0, 0, width, height};
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
    }
    bool AllAre(COLORREF color) const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (::GetPixel(dc, x, y) != color)
                    return false;
        return true;
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// Fills the record Windows sends with WM_DRAWITEM for a menu. hwndItem then holds the menu's
// handle, and itemData the value stored with the item, here the address of its picture.
DRAWITEMSTRUCT DrawRecord(CChevronMenu& menu, UINT id, ULONG_PTR data, UINT state, HDC dc, int cx, int cy)
{
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    draw.hDC = dc;
    draw.rcItem = {0, 0, cx, cy};
    draw.itemData = data;
    return draw;
}

SIZE GuiTextExtent(LPCWSTR text)
{
    HDC dc = ::GetDC(nullptr);
    // Expected sizes are taken with the default GUI font, the one the menu's measurements are
    // compared against.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return extent;
}

TEST(ChevronMenu, MeasuresTheTextRoundedToEightPlusFortyAndAtLeastNineteenHigh)
{
    CChevronMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const wchar_t* texts[] = {L"", L"i", L"削除", L"プロパティ", L"カスタマイズ (F10)"};
    for (UINT i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(menu.AppendBitmapItem(100 + i, texts[i], nullptr));

    for (UINT i = 0; i < std::size(texts); ++i) {
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = 100 + i;
        menu.MeasureItem(&measure);
        SIZE text = GuiTextExtent(texts[i]);
        if (text.cx == 0) {
            EXPECT_EQ(measure.itemWidth, 40u) << i;
        } else {
            // The text width is rounded up to a multiple of 8 before 40 is added. A text 13 pixels
            // wide gives 16 + 40 = 56, which lies from 53 up to but not including 61.
            EXPECT_EQ(measure.itemWidth % 8, 0u) << i;
            EXPECT_GE(static_cast<LONG>(measure.itemWidth), text.cx + 40) << i;
            EXPECT_LT(static_cast<LONG>(measure.itemWidth), text.cx + 48) << i;
        }
        EXPECT_EQ(measure.itemHeight, static_cast<UINT>(std::max<LONG>(text.cy, 19))) << i;
    }
    // The default GUI font is lower than 19 pixels: an empty text gives exactly 40 x 19.
    MEASUREITEMSTRUCT empty{};
    empty.CtlType = ODT_MENU;
    empty.itemID = 100;
    menu.MeasureItem(&empty);
    EXPECT_EQ(empty.itemWidth, 40u);
    EXPECT_EQ(empty.itemHeight, 19u);
}

TEST(ChevronMenu, AnItemWithoutItsBitmapStaysBlank)
{
    auto picture = MakePicture();
    auto stranger = MakePicture();  // a bitmap the menu was never given
    CChevronMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendBitmapItem(200, L"なし", nullptr));
    ASSERT_TRUE(menu.AppendBitmapItem(201, L"あり", picture.get()));

    Surface surface(120, 22);
    // No picture, a real bitmap from elsewhere and an address that points to nothing. The menu has
    // to compare the value with its own pictures before using it, or the last one would crash.
    ULONG_PTR datas[] = {0, reinterpret_cast<ULONG_PTR>(stranger.get()), 0x12345678};
    for (ULONG_PTR data : datas) {
        DRAWITEMSTRUCT draw = DrawRecord(menu, 200, data, 0, surface.dc, 120, 22);
        menu.DrawItem(&draw);
        EXPECT_TRUE(surface.AllAre(RGB(1, 2, 3))) << data;
    }
    // An item whose text cannot be read (no such id) is not drawn either.
    DRAWITEMSTRUCT unknown = DrawRecord(menu, 999, reinterpret_cast<ULONG_PTR>(picture.get()), 0, surface.dc, 120, 22);
    menu.DrawItem(&unknown);
    EXPECT_TRUE(surface.AllAre(RGB(1, 2, 3)));
}

TEST(ChevronMenu, DrawsThePictureAndTheStatesColours)
{
    auto picture = MakePicture();
    CChevronMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendBitmapItem(300, L"削除", picture.get()));
    const int cx = 120, cy = 22;
    // The picture's rectangle: 17 x 17 from the item's left, top (22 - 16) / 2 - 1 = 2; the
    // bitmap goes one pixel inside it.
    const int top = 2;
    auto data = reinterpret_cast<ULONG_PTR>(picture.get());

    Surface plain(cx, cy);
    DRAWITEMSTRUCT draw = DrawRecord(menu, 300, data, 0, plain.dc, cx, cy);
    menu.DrawItem(&draw);
    // The bitmap's pixel (0, 0) lands at (1, 3), one to the right of and below the rectangle's
    // corner.
    EXPECT_EQ(::GetPixel(plain.dc, 1, top + 1), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(plain.dc, 8, top + 8), RGB(255, 0, 0));
    // The right-hand column is clear of picture and short text, so it shows the item's background.
    EXPECT_EQ(::GetPixel(plain.dc, cx - 1, 0), ::GetSysColor(COLOR_MENU));

    // Each state gets a fresh surface, so no pixel of an earlier drawing can satisfy a check.
    Surface selected(cx, cy);
    draw = DrawRecord(menu, 300, data, ODS_SELECTED, selected.dc, cx, cy);
    menu.DrawItem(&draw);
    EXPECT_EQ(::GetPixel(selected.dc, cx - 1, 0), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(::GetPixel(selected.dc, 0, top), ::GetSysColor(COLOR_BTNHIGHLIGHT));  // raised frame
    // The rectangle runs from (0, 2) to (16, 18). Light at the top left and shadow at the bottom
    // right make it look raised; the checked state below swaps the two.
    EXPECT_EQ(::GetPixel(selected.dc, 16, top + 16), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(::GetPixel(selected.dc, 8, top + 8), RGB(255, 0, 0));

    Surface checked(cx, cy);
    draw = DrawRecord(menu, 300, data, ODS_CHECKED, checked.dc, cx, cy);
    menu.DrawItem(&draw);
    EXPECT_EQ(::GetPixel(checked.dc, 0, top), ::GetSysColor(COLOR_BTNSHADOW));  // sunken frame
    EXPECT_EQ(::GetPixel(checked.dc, 16, top + 16), ::GetSysColor(COLOR_BTNHIGHLIGHT));

    Surface disabled(cx, cy);
    draw = DrawRecord(menu, 300, data, ODS_DISABLED, disabled.dc, cx, cy);
    menu.DrawItem(&draw);
    EXPECT_NE(::GetPixel(disabled.dc, 8, top + 8), RGB(255, 0, 0));  // grey, not the picture
    EXPECT_EQ(::GetPixel(disabled.dc, cx - 1, 0), ::GetSysColor(COLOR_MENU));
}

TEST(ChevronMenu, OpenMenuIsDrawnByItsItemsAndReturnsTheChoice)
{
    // A plain CWnd will do as owner, because MFC passes a menu's measure and draw messages on to
    // the CMenu object's own methods.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"chevron", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300,
                               200, nullptr, nullptr));
    // Declared before the menu, so the pictures are destroyed after it.
    auto first = MakePicture();
    auto second = MakePicture();
    CChevronMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendBitmapItem(401, L"削除", first.get());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendBitmapItem(402, L"プロパティ", second.get());
    menu.AppendBitmapItem(403, L"絵なし", nullptr);
    menu.EnableMenuItem(403, MF_BYCOMMAND | MF_GRAYED);

    // The keys are posted, so they wait until the menu's own loop reads them. The first Down
    // selects 401, the second skips the separator to 402, and Return chooses it.
    auto choose = [&](HWND seen) {
        HoldForLook();
        ::PostMessageW(seen, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(seen, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(seen, WM_KEYDOWN, VK_RETURN, 0);
    };
    UINT chosen = ktest::RunWhenShown(ktest::MenuOfThisThread(), choose, [&] {
        // TPM_RETURNCMD makes the call return the chosen id instead of posting a command to the
        // owner.
        return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 60, 60, &owner);
    });
    EXPECT_EQ(chosen, 402u);
    owner.DestroyWindow();
}

}  // namespace
