// The picture viewer's options sheet, as the host's options command runs it.
#pragma once
#include "Framework.h"

// Runs the sheet modally over the parent with the progress switch and the four display
// values; nonzero after OK (the sheet has written its settings), 0 after Cancel.
BOOL RunPictureOptionsSheet(CWnd* parent, int* dispProgress, int scrollType, int decreaseColor, int paletteMode,
                            int refSysPalette);
