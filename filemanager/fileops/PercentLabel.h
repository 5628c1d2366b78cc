// The capacity bars and the percentage drawn over them of the volume-label dialog and of the copy's
// target-drive check.
#pragma once
#include "Framework.h"

// "%.1lf%%" of the fraction (0 to 1).
CString PercentLabelText(double fraction);
// The percentage centred on one line in the rectangle, in italic Tahoma as high as the
// rectangle less one, black over a light grey shadow one pixel right and down. The DC's
// text colour, font and background mode are left as they were.
void DrawPercentLabel(CDC* dc, double fraction, const RECT& rect);

// The used part of a bar from left + 1 to usedX in two vertical gradients split at the
// middle: colours top, middle of the upper half, middle and bottom of the lower half.
void FillUsedBar(CDC* dc, const RECT& bar, int usedX, const COLORREF (&colours)[4]);
