/*
 * Copies screen pixels into a 24-bit bitmap and writes it out as a BMP file. The window and
 * whole-screen variants only work out a rectangle and pass it to SaveScreenAreaPicture, so
 * whatever covers a window appears in its picture too. Failures end quietly, without a result for
 * the caller.
 */
#include "WindowPicture.h"

#include <string>

namespace {

bool PictureFolder(std::wstring& folder)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"KELTO_SCREENSHOT_DIR", buffer, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return false;
    folder.assign(buffer, length);
    return true;
}

// Frees the GDI objects on every return path. The memory context is made from the screen's, so
// screen must stay declared before it.
struct ScreenCopy {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    ~ScreenCopy()
    {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
};

}  // namespace

void SaveScreenAreaPicture(const RECT& area, const wchar_t* name)
{
    std::wstring folder;
    if (!PictureFolder(folder))
        return;
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    ScreenCopy copy;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    void* bits = nullptr;
    copy.bitmap = CreateDIBSection(copy.screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy.bitmap)
        return;
    HGDIOBJ old = SelectObject(copy.memory, copy.bitmap);
    BitBlt(copy.memory, 0, 0, width, height, copy.screen, area.left, area.top, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, so the old one goes back before
    // copy ends.
    SelectObject(copy.memory, old);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u), bytes = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + bytes;
    std::wstring path = folder + L"\\" + name + L".bmp";
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
    WriteFile(out, bits, bytes, &written, nullptr);
    CloseHandle(out);
}

void SaveWindowPicture(HWND window, const wchar_t* name)
{
    if (!IsWindow(window))
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    RECT area;
    GetWindowRect(window, &area);
    SaveScreenAreaPicture(area, name);
}

void SaveScreenPicture(const wchar_t* name)
{
    // These metrics measure the primary monitor, whose top left corner is (0, 0).
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SaveScreenAreaPicture(area, name);
}
