// Small icons as 32-bit bitmaps with alpha for menu items, through the theme library's
// buffered painting.
#pragma once
#include "Framework.h"

#include <uxtheme.h>

class CMenuIconPainter {
public:
    CMenuIconPainter();
    ~CMenuIconPainter();
    CMenuIconPainter(const CMenuIconPainter&) = delete;
    CMenuIconPainter& operator=(const CMenuIconPainter&) = delete;

    // A 32-bit bitmap of the small-icon size holding the icon, or null.
    HBITMAP IconToBitmap(HICON icon);

private:
    using InitProc = HRESULT(WINAPI*)();
    using BeginProc = HPAINTBUFFER(WINAPI*)(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*);
    using EndProc = HRESULT(WINAPI*)(HPAINTBUFFER, BOOL);
    using BitsProc = HRESULT(WINAPI*)(HPAINTBUFFER, RGBQUAD**, int*);

    HMODULE m_hTheme = nullptr;
    int m_cx = 16;
    int m_cy = 16;
    HPAINTBUFFER m_hBuffer = nullptr;
    BOOL m_bStarted = FALSE;
    InitProc m_pfnInit = nullptr;
    BeginProc m_pfnBegin = nullptr;
    EndProc m_pfnEnd = nullptr;
    BitsProc m_pfnBits = nullptr;
    InitProc m_pfnUnInit = nullptr;
};
