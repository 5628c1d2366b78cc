#include "PictureOptions.h"

BOOL RunPictureOptionsSheet(CWnd*, int*, int, int, int, int)
{
    // The sheet has no pages yet: it counts as cancelled.
    return FALSE;
}
