// The text viewer on big files, opened as the file manager opens it: Pavix64.dll loaded by
// name and its export OpenPavix called with the library's default settings. For each file
// it times the call until the first text rows show on the screen (a watcher thread looks
// at the pixels of the top rows) and until OpenPavix returns with the whole text loaded and
// laid out, beside the time to read the file, and the memory the viewer took. A program of
// its own, never a test (tools/bench-texts.sh makes the files and runs it):
//   text_bench.exe [--runs N] [--cap MB] file... [--cap MB] file...
// --cap sets MaxReadSize for the files after it (missing: the default).
#include "BenchFigures.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kParameter[] = L"Software\\Vendrel\\Pavix64\\Parameter";

using Clock = std::chrono::steady_clock;
using OpenFn = INT_PTR(WINAPI*)(HWND, LPCWSTR);

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ReadTime(const std::wstring& path, ULONGLONG& size)
{
    const auto start = Clock::now();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    size = 0;
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER length{};
    GetFileSizeEx(file, &length);
    std::vector<char> buffer(static_cast<size_t>(length.QuadPart) + 1);
    DWORD read = 0;
    ReadFile(file, buffer.data(), static_cast<DWORD>(length.QuadPart), &read, nullptr);
    CloseHandle(file);
    size = read;
    return Since(start);
}

double ResidentMegabytes()
{
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return static_cast<double>(memory.WorkingSetSize) / (1 << 20);
}

// Text (white) on the viewer's background in its top text rows on the screen.
bool ShowsText(HWND viewer)
{
    constexpr int kWidth = 160, kHeight = 64;
    POINT origin{0, 24};
    ClientToScreen(viewer, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    // A window not yet painted may show anything: the text counts only on the viewer's
    // background (dark blue, 0x400000).
    int text = 0, back = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const DWORD p = pixels[i] & 0xFFFFFF;
        text += (p & 0xC0C0C0) == 0xC0C0C0;
        back += p == 0x000040;
    }
    const bool found = text > 0 && back > kWidth * kHeight / 2;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return found;
}

struct Watch {
    DWORD thread = 0;
    Clock::time_point start;
    std::atomic<bool> stop{false};
    std::atomic<double> firstText{-1};
    std::atomic<double> peak{0};
};

BOOL CALLBACK FindViewer(HWND window, LPARAM found)
{
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (wcsncmp(title, L"Pavix2008 - ", 12) == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI Watcher(LPVOID param)
{
    Watch& watch = *static_cast<Watch*>(param);
    HWND viewer = nullptr;
    while (!watch.stop) {
        watch.peak = std::max<double>(watch.peak, ResidentMegabytes());
        if (watch.firstText < 0) {
            if (!viewer || !IsWindow(viewer)) {
                viewer = nullptr;
                EnumThreadWindows(watch.thread, FindViewer, reinterpret_cast<LPARAM>(&viewer));
            }
            if (viewer && ShowsText(viewer))
                watch.firstText = Since(watch.start);
        }
        Sleep(watch.firstText < 0 ? 1 : 10);
    }
    return 0;
}

void Pump()
{
    MSG msg;
    const auto start = Clock::now();
    while (Since(start) < 200) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

struct Figures {
    double read = -1, first = -1, whole = -1, memory = -1;
};

using ktest::Best;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = 1;
    struct Job {
        std::wstring path;
        int cap;
    };
    std::vector<Job> jobs;
    int cap = -1;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg == L"--runs" && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else if (arg == L"--cap" && i + 1 < argc)
            cap = _wtoi(argv[++i]);
        else
            jobs.push_back({arg, cap});
    }
    std::wstring folder = L"Z:" + std::wstring(KELTO_OUTPUT_DIR_W);
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    HMODULE library = LoadLibraryW((folder + L"\\Pavix64.dll").c_str());
    auto open = library ? reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(library, "OpenPavix")))
                        : nullptr;
    if (!open) {
        std::fprintf(stderr, "no Pavix64.dll\n");
        return 1;
    }
    std::printf("%-28s %6s %10s %10s %10s %10s %8s\n", "file", "cap", "MB", "read ms", "first ms", "whole ms",
                "mem MB");
    for (const Job& job : jobs) {
        Figures best;
        ULONGLONG size = 0;
        for (int run = 0; run < runs; ++run) {
            Best(best.read, ReadTime(job.path, size));
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64");
            if (job.cap >= 0) {
                DWORD value = static_cast<DWORD>(job.cap);
                RegSetKeyValueW(HKEY_CURRENT_USER, kParameter, L"MaxReadSize", REG_DWORD, &value, sizeof value);
            }
            Pump();
            Watch watch;
            watch.thread = GetCurrentThreadId();
            const double base = ResidentMegabytes();
            watch.peak = base;
            watch.start = Clock::now();
            HANDLE watcher = CreateThread(nullptr, 0, Watcher, &watch, 0, nullptr);
            HWND viewer = reinterpret_cast<HWND>(open(nullptr, job.path.c_str()));
            const double whole = Since(watch.start);
            // The text rows may show only when the window's paint comes after the call.
            const auto after = Clock::now();
            while (watch.firstText < 0 && Since(after) < 20000) {
                MSG msg;
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
                Sleep(1);
            }
            watch.stop = true;
            WaitForSingleObject(watcher, INFINITE);
            CloseHandle(watcher);
            if (!viewer) {
                std::fprintf(stderr, "%ls: OpenPavix gave 0\n", job.path.c_str());
                return 1;
            }
            Best(best.whole, whole);
            Best(best.first, watch.firstText);
            Best(best.memory, std::max<double>(watch.peak, ResidentMegabytes()) - base);
            DestroyWindow(viewer);
            Pump();
        }
        std::wstring name = job.path.substr(job.path.find_last_of(L"\\/") + 1);
        char capText[16];
        if (job.cap < 0)
            std::snprintf(capText, sizeof capText, "def");
        else
            std::snprintf(capText, sizeof capText, "%d", job.cap);
        std::printf("%-28ls %6s %10.2f %10.1f %10.1f %10.1f %8.1f\n", name.c_str(), capText,
                    static_cast<double>(size) / (1 << 20), best.read, best.first, best.whole, best.memory);
    }
    return 0;
}
