// The arithmetic of the viewer's zoom and scroll steps.
#pragma once
#include <algorithm>

namespace viewsteps {

// The position after a key step of range / divisor (at least 1) forward or back, inside
// 0 to range: painting draws positions up to the range and no further.
inline int KeyScroll(int position, int range, int divisor, bool forward)
{
    const int step = std::max(range / divisor, 1);
    return forward ? std::min(position + step, range) : std::max(position - step, 0);
}

// The position after a wheel turn: a notch (120) is a quarter of the range, at least one
// pixel; turning away from the user (delta above 0) scrolls up.
inline int WheelScroll(int position, int range, int delta)
{
    int step = static_cast<int>((range / 4) * (delta / 120.0));
    if (delta > 0)
        return std::max(position - std::max(step, 1), 0);
    if (step == 0)
        step = -1;
    return std::min(position - step, range);
}

// The next multiple of 25 above the zoom, and the one below it less one step.
inline int ZoomInFrom(int zoom)
{
    return (zoom + 25) / 25 * 25;
}
inline int ZoomOutFrom(int zoom)
{
    return (zoom - 25) / 25 * 25;
}

// The zoom at which a picture of that size fills the client on its tighter side.
inline int ZoomToFit(int clientWidth, int clientHeight, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 100;
    const double scale = std::min(static_cast<double>(clientWidth) / width, static_cast<double>(clientHeight) / height);
    return static_cast<int>(scale * 100 + 0.9);
}

}  // namespace viewsteps
