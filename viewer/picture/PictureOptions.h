// The picture viewer's options sheet, as the viewer's options command and the host's
// SetGViewOption run it.
#pragma once
#include "Framework.h"

#include "PictureOptionsIds.h"

// The page the next sheet opens on: the one shown last while the library is loaded.
extern int g_lastOptionsPage;

// Runs the sheet modally over the parent with the five values its caller keeps: the
// progress switch, the scroll type, the decrease-colour method, the palette mode and the
// system-colour switch. After OK (nonzero) the five hold the user's choice and the sheet has
// written its settings, all but "DispProgress"; after Cancel (0) nothing changed.
BOOL RunPictureOptionsSheet(CWnd* parent, int* dispProgress, int* scrollType, int* decreaseColor, int* paletteMode,
                            int* refSysPalette);
