// Icons as 32-bit premultiplied bitmaps for menu items, drawn through the theme library's
// buffered painting (Windows Vista or later).
#pragma once
#include "Framework.h"

#include <uxtheme.h>

// Zero-filled by its owner; initialised once and released at the owner's end.
struct MenuIconPainter {
    HMODULE uxTheme;
    int iconWidth;
    int iconHeight;
    HPAINTBUFFER paintBuffer;
    BOOL initialised;
    HRESULT(WINAPI* bufferedPaintInit)();
    HRESULT(WINAPI* bufferedPaintUnInit)();
    HPAINTBUFFER(WINAPI* beginBufferedPaint)(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*);
    HRESULT(WINAPI* endBufferedPaint)(HPAINTBUFFER, BOOL);
    HRESULT(WINAPI* getBufferedPaintBits)(HPAINTBUFFER, RGBQUAD**, int*);
};

// Loads the theme library and starts buffered painting; the HRESULT of that, or 0 when
// nothing was done (before Vista, or already initialised).
HRESULT InitMenuIconPainter(MenuIconPainter* painter);
void ReleaseMenuIconPainter(MenuIconPainter* painter);
// A 32-bit bitmap of the small-icon size with premultiplied alpha for hbmpItem, or null.
HBITMAP IconToMenuBitmap(MenuIconPainter* painter, HICON icon);
// A 32-bit bottom-up DIB section of the size on the device context
// (null: the screen's).
HRESULT CreateBitmap32(HDC dc, SIZE size, HBITMAP* bitmap);
