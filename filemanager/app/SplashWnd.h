// The splash window: a picture without caption or border, centred, for 750 ms while the
// main window is made. A key or mouse-button press closes it early and is swallowed. The
// picture is "vensplash.bmp" in the program folder on a high-colour screen when that file
// is a sound bitmap, otherwise bitmap 103 of the program.
#pragma once
#include "Framework.h"

#include <cstddef>
#include <memory>

// Where the parts of a bitmap file lie, relative to the block after its 14-byte file
// header (information header, colour table, pixels).
struct SplashBitmapLayout {
    int colours = 0;            // colour-table entries
    size_t pixelOffset = 0;     // from the start of the information header
    size_t pixelBytes = 0;
    int width = 0;
    int height = 0;             // absolute
};

// A bitmap file we can draw: "BM", the 40-byte information header, uncompressed, a
// plausible size and depth, and a colour table and pixels that fit in the file. FALSE for
// anything else, short or crafted files included.
bool CheckSplashBitmap(const BYTE* file, size_t size, SplashBitmapLayout& layout);

// TRUE when the screen has more than 8 bits per pixel.
BOOL IsHighColorScreen();

class CSplashWnd : public CWnd {
public:
    ~CSplashWnd() override;

    // The shared switch, from SplashScreen of InitOption.
    static void EnableSplashScreen(bool enable) { s_enabled = enable; }
    // Creates and shows the splash window when enabled and none exists.
    static void ShowSplashScreen(CWnd* parent);
    // TRUE when the message closed the splash window and must go no further.
    static BOOL PreTranslateAppMessage(MSG* msg);
    static CSplashWnd* GetSplash() { return s_splash; }

    // The picture file; a seam for the tests (the program folder's file otherwise).
    static void SetPictureFile(LPCWSTR path);

    // What the window shows: the file's picture, or the built-in bitmap.
    bool UsesFile() const { return m_file != nullptr; }
    bool HasPalette() const { return m_palette != nullptr; }
    int PaletteEntries() const { return m_paletteEntries; }
    SIZE PictureSize() const { return m_size; }

protected:
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);

private:
    CSplashWnd() = default;
    bool LoadFile(LPCWSTR path);
    void MakePalette();
    static void CloseAndRepaintMain();

    HBITMAP m_builtIn = nullptr;
    std::unique_ptr<BYTE[]> m_file;  // the file after its 14-byte header
    const BITMAPINFO* m_info = nullptr;
    const BYTE* m_pixels = nullptr;
    HPALETTE m_palette = nullptr;
    int m_paletteEntries = 0;
    SIZE m_size{};

    static bool s_enabled;
    static CSplashWnd* s_splash;

    DECLARE_MESSAGE_MAP()
};
