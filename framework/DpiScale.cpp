/*
 * Converts sizes laid out for 96 DPI to the screen's DPI and applies this to toolbars.
 * ScaleToolBar stretches the bar's pictures into a new list, then sets matching button sizes. Each
 * call scales what it finds, so a bar should go through it once.
 */
#include "DpiScale.h"

#include "Framework.h"

#include <algorithm>

int ScreenDpi()
{
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen)
            ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int ScaleToDpi(int pixels, int dpi)
{
    // MulDiv rounds to the nearest pixel: 15 at 120 DPI is 18.75 and gives 19.
    return dpi == 96 ? pixels : ::MulDiv(pixels, dpi, 96);
}

int Scaled(int pixels)
{
    return ScaleToDpi(pixels, ScreenDpi());
}

HIMAGELIST StretchedImageList(HIMAGELIST source, int width, int height)
{
    const int count = source ? ::ImageList_GetImageCount(source) : 0;
    HIMAGELIST stretched = ::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, std::max(count, 1), 4);
    if (!stretched)
        return nullptr;
    ::ImageList_SetBkColor(stretched, CLR_NONE);
    for (int i = 0; i < count; ++i) {
        // Adding an icon draws it at the list's size; a picture that cannot be read keeps
        // its place so that the bar's indexes still hold.
        HICON icon = ::ImageList_GetIcon(source, i, ILD_NORMAL);
        int added = icon ? ::ImageList_AddIcon(stretched, icon) : -1;
        if (icon)
            ::DestroyIcon(icon);
        if (added < 0)
            ::ImageList_SetImageCount(stretched, static_cast<UINT>(i + 1));
    }
    return stretched;
}

void ScaleToolBar(CToolBar& bar)
{
    if (ScreenDpi() == 96 || !bar.GetSafeHwnd())
        return;
    CToolBarCtrl& control = bar.GetToolBarCtrl();
    auto images = reinterpret_cast<HIMAGELIST>(control.SendMessage(TB_GETIMAGELIST));
    int width = 0, height = 0;
    if (!images || !::ImageList_GetIconSize(images, &width, &height))
        return;
    // Read before the new list goes in, since the margins are worked out against the old picture
    // size.
    const CSize button = control.GetButtonSize();
    HIMAGELIST stretched = StretchedImageList(images, Scaled(width), Scaled(height));
    if (!stretched)
        return;
    control.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(stretched));
    // Margin and picture are scaled apart, so rounding cannot eat into the margin: at 120 DPI a 24
    // pixel button with an 18 pixel picture becomes 8 + 23 = 31, not 30.
    bar.SetSizes(CSize(Scaled(button.cx - width) + Scaled(width), Scaled(button.cy - height) + Scaled(height)),
                 CSize(Scaled(width), Scaled(height)));
}
