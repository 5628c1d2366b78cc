/*
 * Reads and writes whole numbers in the Graphics section of the application's profile. Without an
 * application object a read gives its fallback and a write does nothing, so callers can ask at any
 * time.
 */
#include "GraphicsSettings.h"

namespace {

constexpr wchar_t kGraphics[] = L"Graphics";

int ReadGraphics(LPCWSTR name, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(kGraphics, name, fallback)) : fallback;
}

}  // namespace

int GetDispProgress()
{
    return ReadGraphics(L"DispProgress", 0);
}

void SetDispProgress(int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kGraphics, L"DispProgress", value);
}

void GetPictureDisplayDefaults(int* scrollType, int* decreaseColor, int* paletteMode, int* refSysPalette)
{
    *scrollType = ReadGraphics(L"Scroll Type", 1);
    *decreaseColor = ReadGraphics(L"Decrease Color", 2);
    *paletteMode = ReadGraphics(L"Palette Mode", 2);
    *refSysPalette = ReadGraphics(L"RefSysPalette", 1);
}
