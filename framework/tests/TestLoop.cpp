#include "TestLoop.h"

#include <map>

namespace {

std::map<UINT_PTR, std::function<void()>>& Steps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto it = Steps().find(id);
    if (it == Steps().end())
        return;
    auto step = std::move(it->second);
    Steps().erase(it);
    step();
}

}  // namespace

namespace test {

void Later(std::function<void()> step, UINT delay)
{
    UINT_PTR id = ::SetTimer(nullptr, 0, delay, &RunStep);
    Steps()[id] = std::move(step);
}

void Pump(DWORD ms)
{
    DWORD end = ::GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            AfxGetThread()->PumpMessage();
        }
        AfxGetThread()->OnIdle(0);
        AfxGetThread()->OnIdle(1);
        if (static_cast<LONG>(end - ::GetTickCount()) <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void DropQuit()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void Screenshot(HWND window, LPCTSTR name)
{
    wchar_t folder[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"FW_SCREENSHOT_DIR", folder, MAX_PATH))
        return;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    RECT r;
    ::GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    DWORD stride = ((w * 3 + 3) & ~3u), size = stride * h;
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof file + sizeof info.bmiHeader + size), 0, 0,
                          static_cast<DWORD>(sizeof file + sizeof info.bmiHeader)};
    CString path = CString(folder) + L"\\" + name + L".bmp";
    HANDLE out = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    ::WriteFile(out, &file, sizeof file, &written, nullptr);
    ::WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr);
    ::WriteFile(out, bits, size, &written, nullptr);
    ::CloseHandle(out);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace test
