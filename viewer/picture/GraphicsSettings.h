// The picture viewer's display settings that the library's exports read and write
// (section Graphics of the library's profile).
#pragma once
#include "Framework.h"

int GetDispProgress();
void SetDispProgress(int value);
// "Scroll Type", "Decrease Color", "Palette Mode" and "RefSysPalette".
void GetPictureDisplayDefaults(int* scrollType, int* decreaseColor, int* paletteMode, int* refSysPalette);
