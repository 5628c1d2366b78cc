// Pixel sizes laid out for 96 dots per inch, scaled to the screen's DPI. The program
// declares itself system-aware, so the system no longer stretches its window at 125-200 %
// and every fixed size it draws at must follow the DPI itself. Fonts made from point sizes
// follow already.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The screen's dots per inch, read once.
int ScreenDpi();
// `pixels` at 96 DPI as many pixels at `dpi`.
int ScaleToDpi(int pixels, int dpi);
// `pixels` at 96 DPI as many pixels on this screen.
int Scaled(int pixels);

class CToolBar;
// A copy of `source` with each picture stretched to `width` by `height`: pictures made for
// 96 DPI on a larger screen. The caller owns it; null when it cannot be made.
HIMAGELIST StretchedImageList(HIMAGELIST source, int width, int height);
// The bar's pictures and buttons, laid out for 96 DPI, at this screen's DPI. The bar's former
// picture list is left as it was: the caller destroys it where it owns it.
void ScaleToolBar(CToolBar& bar);
