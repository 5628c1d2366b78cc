#include "DisplayAreas.h"

namespace {

void ScreenWorkArea(RECT* area)
{
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, area, 0))
        ::SetRect(area, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

int g_screenDepthOverride = 0;
const viewgeo::Screens* g_screensOverride = nullptr;

// A test of the whole program stands in a screen depth through its environment (the test
// screen shows 32 bits); read once.
int EnvironmentScreenDepth()
{
    static const int bits = [] {
        wchar_t value[8] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"KELTO_SCREEN_BITS", value, 8);
        // A length of 8 or more means the value did not fit and the buffer cannot be used.
        const int n = length && length < 8 ? _wtoi(value) : 0;
        // 24 is taken as it stands; 40, text that is no number and an unset variable all give 0,
        // which leaves the question to the screen.
        return n >= 1 && n <= 32 ? n : 0;
    }();
    return bits;
}

}  // namespace

int ScreenBitsPerPixel()
{
    if (g_screenDepthOverride)
        return g_screenDepthOverride;
    if (const int bits = EnvironmentScreenDepth())
        return bits;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Depth is bits times planes: 4 planes of 1 bit make 4. Without a device context the result is
    // 0, which IsHighColorDisplay takes as low colour.
    int bits = memory ? ::GetDeviceCaps(memory, BITSPIXEL) * ::GetDeviceCaps(memory, PLANES) : 0;
    if (memory)
        ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return bits;
}

void SetScreenDepthOverride(int bitsPerPixel)
{
    g_screenDepthOverride = bitsPerPixel;
}

BOOL IsHighColorDisplay()
{
    return ScreenBitsPerPixel() > 8;
}

// Both go through the screens a test may stand in, so the monitors they report agree with
// the viewer's placement.
int GetDesktopWorkArea(RECT* area)
{
    const viewgeo::Screens screens = CurrentScreens();
    const viewgeo::Rect r = viewgeo::DesktopArea(screens);
    ::SetRect(area, r.left, r.top, r.right, r.bottom);
    return screens.monitors;
}

int GetMonitorWorkArea(POINT point, RECT* area)
{
    const viewgeo::Screens screens = CurrentScreens();
    ::SetRect(area, screens.work.left, screens.work.top, screens.work.right, screens.work.bottom);
    // The right and bottom edges lie outside: with an area from 0 to 1920, x = 1920 is not in it.
    if (::PtInRect(area, point))
        return 1;
    viewgeo::Rect nearest;
    // On this path the area keeps the main work area set above, so the caller has a usable
    // rectangle even with 0.
    if (screens.monitors < 2 || !screens.nearestWorkArea || !screens.nearestWorkArea(point.x, point.y, nearest))
        return 0;
    ::SetRect(area, nearest.left, nearest.top, nearest.right, nearest.bottom);
    return 1;
}

viewgeo::Screens CurrentScreens()
{
    if (g_screensOverride)
        return *g_screensOverride;
    viewgeo::Screens screens;
    screens.monitors = ::GetSystemMetrics(SM_CMONITORS);
    RECT work{};
    ScreenWorkArea(&work);
    screens.work = {work.left, work.top, work.right, work.bottom};
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The origin is negative when a monitor stands left of the main one: x = -1920 with a width of
    // 3840 gives a right edge of 1920.
    screens.virtualScreen = {x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    screens.nearestWorkArea = [](int px, int py, viewgeo::Rect& area) {
        // GetMonitorInfoW requires the structure's size in its first field.
        MONITORINFO info{sizeof info};
        if (!::GetMonitorInfoW(::MonitorFromPoint(POINT{px, py}, MONITOR_DEFAULTTONEAREST), &info))
            return false;
        area = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        return true;
    };
    return screens;
}

void SetScreensOverride(const viewgeo::Screens* screens)
{
    // Only the address is kept, so the caller's object must live until null is set here.
    g_screensOverride = screens;
}

// The values are read anew at each call, so changed system settings show in the next one.
viewgeo::FrameMetrics SystemFrameMetrics()
{
    viewgeo::FrameMetrics m;
    m.cxFrame = ::GetSystemMetrics(SM_CXFRAME);
    m.cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    m.cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    m.cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    m.cyCaption = ::GetSystemMetrics(SM_CYCAPTION);
    m.cyMenu = ::GetSystemMetrics(SM_CYMENU);
    m.cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m.cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m.cxMin = ::GetSystemMetrics(SM_CXMIN);
    return m;
}
