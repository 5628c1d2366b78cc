// The file manager on big folders: Keltox64.exe started as a process on each folder named on
// the command line, timed from the start until its window answers with the list read and
// drawn, then F5, each sort order, End, Home, PageDown, the picture viewer's first step to the
// next picture and marking every entry, beside the floor of reading the same folder with
// FindFirstFileW and FindNextFileW. A program of its own, never a test
// (tools/bench-folders.sh makes the folders and runs it):
//   folder_bench.exe [--runs N] folder...
#include "BenchFigures.h"
#include "KeltoxProgram.h"

#include "CommandIds.h"
#include "WindowSearch.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using keltox_process::FileList;
using keltox_process::kSettings;
using keltox_process::ReadSetting;
constexpr DWORD kPatience = 300000;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ReadFloor(const std::wstring& folder, size_t& entries)
{
    const auto start = Clock::now();
    WIN32_FIND_DATAW found;
    entries = 0;
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            ++entries;
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    return Since(start);
}

std::wstring Title(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

bool Answers(HWND window)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &answer) != 0;
}

// One step sent to the program and its painting forced, in milliseconds; -1 when it did not
// answer.
double Step(HWND target, UINT message, WPARAM w, LPARAM l, HWND list)
{
    const auto start = Clock::now();
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(target, message, w, l, SMTO_NORMAL, kPatience, &answer))
        return -1;
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!Answers(list))
        return -1;
    return Since(start);
}

double Key(HWND list, UINT key)
{
    const auto start = Clock::now();
    if (Step(list, WM_KEYDOWN, key, 1, list) < 0)
        return -1;
    Step(list, WM_KEYUP, key, 0xC0000001, list);
    return Since(start);
}

// The pictures that tools/bench-folders.sh puts in each folder, newer than all else and in
// this order of their times, which is not that of their names.
constexpr const wchar_t* kPictures[] = {L"画像見本_c.bmp", L"画像見本_a.bmp", L"画像見本_d.bmp", L"画像見本_b.bmp"};
constexpr int kPictureCount = sizeof kPictures / sizeof kPictures[0];

HWND WindowTitled(const ktest::Process& program, const std::wstring& start)
{
    ktest::WindowSpec spec;
    spec.process = program.Id();
    for (HWND window : ktest::FindTopWindows(spec))
        if (Title(window).rfind(start, 0) == 0)
            return window;
    return nullptr;
}

// The viewer opened from the list on the oldest picture in the order by date, and its first
// next-picture key, which must show the next picture in that order (the list's own, which the
// viewer steps through); -1 when it did not.
double PictureStep(const ktest::Process& program, HWND frame, HWND list)
{
    Step(frame, WM_COMMAND, ID_SORT_BY_DATE, 0, list);
    Key(list, VK_END);
    for (int i = 1; i < kPictureCount; ++i)
        Key(list, VK_UP);
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    const std::wstring first = std::wstring(L"Pavix2008 - ") + kPictures[0] + L" (";
    const std::wstring second = std::wstring(L"Pavix2008 - ") + kPictures[1] + L" (";
    HWND viewer = nullptr;
    for (const auto start = Clock::now(); !viewer && Since(start) < kPatience; Sleep(5))
        viewer = WindowTitled(program, first);
    double took = -1;
    if (viewer && Answers(viewer)) {
        const auto start = Clock::now();
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(viewer, WM_KEYDOWN, VK_DOWN, 1, SMTO_NORMAL, kPatience, &answer))
            took = Since(start);
        PostMessageW(viewer, WM_KEYUP, VK_DOWN, 0xC0000001);
        if (Title(viewer).rfind(second, 0) != 0) {
            std::fprintf(stderr, "the step showed %ls\n", Title(viewer).c_str());
            took = -1;
        }
        PostMessageW(viewer, WM_KEYDOWN, VK_ESCAPE, 1);
        for (const auto start = Clock::now(); IsWindow(viewer) && Since(start) < kPatience;)
            Sleep(5);
    } else {
        std::fprintf(stderr, "no viewer on %ls\n", kPictures[0]);
    }
    Step(frame, WM_COMMAND, ID_SORT_BY_NAME, 0, list);
    return took;
}

using ktest::Best;

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = 1;
    std::vector<std::wstring> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--runs" && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else
            folders.emplace_back(argv[i]);
    }
    const char* names[] = {"read (floor)", "open", "F5", "sort ext", "sort date", "sort size", "sort name",
                           "End", "Home", "PageDown", "next picture", "mark all", "commit MB"};
    constexpr int kFigures = sizeof names / sizeof names[0];
    std::vector<std::vector<double>> table;
    std::vector<size_t> counts;
    for (const std::wstring& folder : folders) {
        std::vector<double> best(kFigures, -1);
        size_t entries = 0;
        for (int run = 0; run < runs; ++run) {
            Best(best[0], ReadFloor(folder, entries));
            RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
            keltox_process::NoSplash();
            const auto start = Clock::now();
            ktest::Process program(std::wstring(), L"\"" + ktest::Deliverable(L"Keltox64.exe") + L"\" \"" + folder + L"\"");
            HWND frame = nullptr, list = nullptr;
            while (Since(start) < kPatience) {
                frame = reinterpret_cast<HWND>(
                    static_cast<UINT_PTR>(wcstoull(ReadSetting(L"MainFrame", L"Handle640").c_str(), nullptr, 16)));
                if (frame && IsWindow(frame) && IsWindowVisible(frame))
                    break;
                frame = nullptr;
                Sleep(5);
            }
            if (frame)
                list = FileList(frame);
            if (!list || !Answers(frame)) {
                std::fprintf(stderr, "%ls: no window\n", folder.c_str());
                return 1;
            }
            while (Title(frame).find(L"読み込み中") != std::wstring::npos && Since(start) < kPatience)
                Sleep(5);
            RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            Answers(list);
            Best(best[1], Since(start));
            Best(best[2], Step(frame, WM_COMMAND, ID_VIEW_REFRESH, 0, list));
            const UINT sorts[] = {ID_SORT_BY_EXTENSION, ID_SORT_BY_DATE, ID_SORT_BY_SIZE, ID_SORT_BY_NAME};
            for (int s = 0; s < 4; ++s)
                Best(best[3 + s], Step(frame, WM_COMMAND, sorts[s], 0, list));
            Best(best[7], Key(list, VK_END));
            Best(best[8], Key(list, VK_HOME));
            Best(best[9], Key(list, VK_NEXT));
            Best(best[10], PictureStep(program, frame, list));
            Best(best[11], Step(frame, WM_COMMAND, ID_EDIT_SELECT_ALL_OBJECTS, 0, list));
            PROCESS_MEMORY_COUNTERS_EX memory{};
            memory.cb = sizeof memory;
            if (GetProcessMemoryInfo(program.Handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
                Best(best[12], static_cast<double>(std::max(memory.PrivateUsage, memory.PagefileUsage)) / (1 << 20));
            PostMessageW(frame, WM_CLOSE, 0, 0);
            program.Ended(60000);
        }
        table.push_back(best);
        counts.push_back(entries);
    }
    std::printf("%-14s", "ms");
    for (size_t n : counts)
        std::printf(" %12zu %7s", n, "xfloor");
    std::printf("\n");
    for (int f = 0; f < kFigures; ++f) {
        std::printf("%-14s", names[f]);
        for (const auto& column : table)
            std::printf(" %12.1f %7.1f", column[f], column[0] > 0 ? column[f] / column[0] : 0.0);
        std::printf("\n");
    }
    if (table.size() >= 2) {
        const size_t a = table.size() - 2, b = table.size() - 1;
        if (counts[b] > counts[a])
            std::printf("memory per entry: %.0f bytes\n",
                        (table[b][12] - table[a][12]) * (1 << 20) / static_cast<double>(counts[b] - counts[a]));
        std::printf("growth of the last two folders:\n");
        for (int f = 0; f < kFigures; ++f) {
            const double a = table[table.size() - 2][f], b = table.back()[f];
            std::printf("  %-14s %5.2f\n", names[f], a > 0 ? b / a : 0.0);
        }
    }
    return 0;
}
