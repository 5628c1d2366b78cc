// A stand-in for the viewer library in the file list's tests: it exports what the list
// calls and records every call, so that a test can see what the list handed over and can
// drive the navigation callbacks the list registered.
#include <windows.h>

#include <string>

namespace {

struct FileData {
    wchar_t path[260];
    unsigned long long reserved;
    int filter;
    unsigned char spare[4];
};
using FileCallback = int(__cdecl*)(void*, int, FileData*);
using DirCallback = int(__cdecl*)(void*, wchar_t*, int);

std::wstring g_log;
void* g_textContext = nullptr;
FileCallback g_textCallback = nullptr;
void* g_pictureContext = nullptr;
FileCallback g_pictureCallback = nullptr;
void* g_dirContext = nullptr;
DirCallback g_dirCallback = nullptr;

void Record(const std::wstring& line)
{
    g_log += line;
    g_log += L'\n';
}

bool HasPictureExtension(const wchar_t* path)
{
    const wchar_t* dot = path ? wcsrchr(path, L'.') : nullptr;
    return dot && (lstrcmpiW(dot, L".bmp") == 0 || lstrcmpiW(dot, L".png") == 0);
}

}  // namespace

extern "C" {

#ifndef TEST_VIEWER_WITHOUT_VERSION
__declspec(dllexport) int WINAPI GetPavixVersion() { return 1; }
#endif

__declspec(dllexport) int WINAPI OpenPavix(HWND parent, const wchar_t* path)
{
    Record(std::wstring(L"OpenPavix ") + (parent ? L"parent " : L"") + path);
    return 1;
}

__declspec(dllexport) int WINAPI OpenGView(HWND owner, const wchar_t* path)
{
    Record(std::wstring(L"OpenGView ") + path);
    return 1;
}

__declspec(dllexport) void WINAPI SetPavixCallBack(void* context, FileCallback callback)
{
    Record(L"SetPavixCallBack");
    g_textContext = context;
    g_textCallback = callback;
}

__declspec(dllexport) void WINAPI SetGViewCallBack(void* context, FileCallback callback)
{
    Record(L"SetGViewCallBack");
    g_pictureContext = context;
    g_pictureCallback = callback;
}

__declspec(dllexport) void WINAPI SetDirCallBack(void* context, DirCallback callback)
{
    Record(L"SetDirCallBack");
    g_dirContext = context;
    g_dirCallback = callback;
}

__declspec(dllexport) void WINAPI SetEditorName(const wchar_t* editor, const wchar_t* options)
{
    Record(std::wstring(L"SetEditorName ") + (editor ? editor : L"") + L"|" + (options ? options : L""));
}

__declspec(dllexport) int WINAPI IsPicture(const wchar_t* path) { return HasPictureExtension(path); }
__declspec(dllexport) int WINAPI IsPicture2(const wchar_t* path) { return HasPictureExtension(path); }

// A background picture: a 4 x 4 red bitmap whatever the file holds.
__declspec(dllexport) BOOL WINAPI ExtractPicture2(const wchar_t* path, HBITMAP* bitmap, HPALETTE* palette, SIZE* size,
                                                  int brightness)
{
    Record(std::wstring(L"ExtractPicture2 ") + path + L" " + std::to_wstring(brightness));
    HDC screen = GetDC(nullptr);
    *bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, *bitmap);
    RECT all = {0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, red);
    DeleteObject(red);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    *palette = nullptr;
    *size = {4, 4};
    return TRUE;
}

// What the tests read and drive.
__declspec(dllexport) const wchar_t* WINAPI TestViewerLog() { return g_log.c_str(); }
__declspec(dllexport) void WINAPI TestViewerClear() { g_log.clear(); }

// Asks the registered text (0) or picture (1) callback as a viewer window would; the
// chosen path comes back in `path`.
__declspec(dllexport) int WINAPI TestViewerAsk(int picture, int action, int filter, wchar_t* path)
{
    FileCallback callback = picture ? g_pictureCallback : g_textCallback;
    void* context = picture ? g_pictureContext : g_textContext;
    if (!callback)
        return -1;
    FileData data{};
    lstrcpynW(data.path, path, 260);
    data.reserved = 0x1234;
    data.filter = filter;
    int result = callback(context, action, &data);
    lstrcpynW(path, data.path, 260);
    return data.filter == 0 && data.reserved == 0 ? result : -2;
}

__declspec(dllexport) int WINAPI TestViewerFolder(wchar_t* buffer, int size)
{
    return g_dirCallback ? g_dirCallback(g_dirContext, buffer, size) : -1;
}

}  // extern "C"
