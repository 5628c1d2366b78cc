// The screen's colour depth and work areas, for placing and painting the viewers.
#pragma once
#include "Framework.h"
#include "ViewGeometry.h"

// TRUE when the screen has more than 8 bits per pixel.
BOOL IsHighColorDisplay();
// Bits per pixel of a memory device context compatible with the screen.
int ScreenBitsPerPixel();
// Tests stand in a screen of this depth (the test screen shows 32 bits); 0 asks the screen.
void SetScreenDepthOverride(int bitsPerPixel);
// The screen's work area (the screen when that cannot be read), or the virtual screen with
// two or more monitors; the number of monitors.
int GetDesktopWorkArea(RECT* area);
// The work area that holds the point: 1 with that area, 0 when only the desktop's work
// area could be given.
int GetMonitorWorkArea(POINT point, RECT* area);
// The monitors and work areas the picture viewer places and fits its windows on; a test
// stands in others (null gives the system's back).
viewgeo::Screens CurrentScreens();
void SetScreensOverride(const viewgeo::Screens* screens);
// The sizes of a sizable frame with caption, menu and client edge, and of the scroll bars.
viewgeo::FrameMetrics SystemFrameMetrics();
