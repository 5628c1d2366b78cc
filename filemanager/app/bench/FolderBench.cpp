// The file manager on big folders: Keltox64.exe started as a process on each folder named on
// the command line, timed from the start until its window answers with the list read and
// drawn, then F5, each sort order, End, Home, PageDown, the picture viewer's first step to the
// next picture and marking every entry, beside the floor of reading the same folder with
// FindFirstFileW and FindNextFileW. The start on an empty folder is timed in each run too, and
// what the open takes beyond it is what the folder itself costs. Each --program (a
// Keltox64.exe of another build, with its own folder's files) gets its own columns, so that
// builds compare in one run on the same machine load. A program of its own, never a test
// (tools/bench-folders.sh makes the folders and runs it):
//   folder_bench.exe [--runs N] [--empty folder] [--program exe]... folder...
#include "BenchFigures.h"
#include "KeltoxProgram.h"

#include "CommandIds.h"
#include "WindowSearch.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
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

struct Opened {
    std::unique_ptr<ktest::Process> program;
    double took = -1;
};

// The program started on the folder, timed until its window answers with the list read and
// drawn; no program when its window never came.
Opened Open(const std::wstring& exe, const std::wstring& folder, HWND& frame, HWND& list)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
    keltox_process::NoSplash();
    Opened opened;
    const auto start = Clock::now();
    opened.program = std::make_unique<ktest::Process>(std::wstring(), L"\"" + exe + L"\" \"" + folder + L"\"");
    frame = list = nullptr;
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
        opened.program.reset();
        return opened;
    }
    while (Title(frame).find(L"読み込み中") != std::wstring::npos && Since(start) < kPatience)
        Sleep(5);
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Answers(list);
    opened.took = Since(start);
    return opened;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = 1;
    std::wstring empty;
    std::vector<std::wstring> folders, programs;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--runs" && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else if (arg == L"--empty" && i + 1 < argc)
            empty = argv[++i];
        else if (arg == L"--program" && i + 1 < argc)
            programs.emplace_back(argv[++i]);
        else
            folders.emplace_back(arg);
    }
    if (programs.empty())
        programs.push_back(ktest::Deliverable(L"Keltox64.exe"));
    const char* names[] = {"read (floor)", "open", "open empty", "open - empty", "F5", "sort ext",
                           "sort date", "sort size", "sort name", "End", "Home", "PageDown",
                           "next picture", "mark all", "commit MB"};
    constexpr int kFigures = sizeof names / sizeof names[0];
    constexpr int kMemory = kFigures - 1;
    // One column per folder and program, the programs of a folder side by side; the runs
    // take the programs in turn, so that a change of the machine's load falls on all of them.
    std::vector<std::vector<double>> table(folders.size() * programs.size(), std::vector<double>(kFigures, -1));
    std::vector<size_t> counts(folders.size());
    for (size_t f = 0; f < folders.size(); ++f) {
        const std::wstring& folder = folders[f];
        for (int run = 0; run < runs; ++run) {
            for (size_t p = 0; p < programs.size(); ++p) {
                const std::wstring& exe = programs[p];
                std::vector<double>& best = table[f * programs.size() + p];
                Best(best[0], ReadFloor(folder, counts[f]));
                if (!empty.empty()) {
                    HWND frame = nullptr, list = nullptr;
                    Opened opened = Open(exe, empty, frame, list);
                    if (!opened.program) {
                        std::fprintf(stderr, "%ls: no window\n", empty.c_str());
                        return 1;
                    }
                    Best(best[2], opened.took);
                    PostMessageW(frame, WM_CLOSE, 0, 0);
                    opened.program->Ended(60000);
                }
                HWND frame = nullptr, list = nullptr;
                Opened opened = Open(exe, folder, frame, list);
                if (!opened.program) {
                    std::fprintf(stderr, "%ls: no window\n", folder.c_str());
                    return 1;
                }
                ktest::Process& program = *opened.program;
                Best(best[1], opened.took);
                Best(best[4], Step(frame, WM_COMMAND, ID_VIEW_REFRESH, 0, list));
                const UINT sorts[] = {ID_SORT_BY_EXTENSION, ID_SORT_BY_DATE, ID_SORT_BY_SIZE, ID_SORT_BY_NAME};
                for (int s = 0; s < 4; ++s)
                    Best(best[5 + s], Step(frame, WM_COMMAND, sorts[s], 0, list));
                Best(best[9], Key(list, VK_END));
                Best(best[10], Key(list, VK_HOME));
                Best(best[11], Key(list, VK_NEXT));
                Best(best[12], PictureStep(program, frame, list));
                Best(best[13], Step(frame, WM_COMMAND, ID_EDIT_SELECT_ALL_OBJECTS, 0, list));
                PROCESS_MEMORY_COUNTERS_EX memory{};
                memory.cb = sizeof memory;
                if (GetProcessMemoryInfo(program.Handle(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory))
                    Best(best[kMemory], static_cast<double>(std::max(memory.PrivateUsage, memory.PagefileUsage)) / (1 << 20));
                PostMessageW(frame, WM_CLOSE, 0, 0);
                program.Ended(60000);
            }
        }
    }
    for (std::vector<double>& column : table)
        if (column[1] >= 0 && column[2] >= 0)
            column[3] = column[1] - column[2];
    // The floor belongs to the folder, not to a program: each program's figures are set
    // against the best read of the folder in the whole run.
    for (size_t f = 0; f < folders.size(); ++f) {
        double floor = -1;
        for (size_t p = 0; p < programs.size(); ++p)
            Best(floor, table[f * programs.size() + p][0]);
        for (size_t p = 0; p < programs.size(); ++p)
            table[f * programs.size() + p][0] = floor;
    }
    std::printf("%-14s", "ms");
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t p = 0; p < programs.size(); ++p)
            std::printf(" %12zu %7s", counts[f], "xfloor");
    std::printf("\n");
    if (programs.size() > 1) {
        std::printf("%-14s", "program");
        for (size_t f = 0; f < folders.size(); ++f)
            for (size_t p = 0; p < programs.size(); ++p)
                std::printf(" %12zu %7s", p + 1, "");
        std::printf("\n");
    }
    for (int k = 0; k < kFigures; ++k) {
        std::printf("%-14s", names[k]);
        for (const auto& column : table)
            std::printf(" %12.1f %7.2f", column[k], column[0] > 0 ? column[k] / column[0] : 0.0);
        std::printf("\n");
    }
    for (size_t p = 0; p < programs.size(); ++p)
        std::printf("program %zu: %ls\n", p + 1, programs[p].c_str());
    if (folders.size() >= 2) {
        for (size_t p = 0; p < programs.size(); ++p) {
            const std::vector<double>& a = table[(folders.size() - 2) * programs.size() + p];
            const std::vector<double>& b = table[(folders.size() - 1) * programs.size() + p];
            const size_t na = counts[folders.size() - 2], nb = counts[folders.size() - 1];
            if (nb > na)
                std::printf("program %zu, memory per entry: %.0f bytes\n", p + 1,
                            (b[kMemory] - a[kMemory]) * (1 << 20) / static_cast<double>(nb - na));
            std::printf("program %zu, growth of the last two folders:\n", p + 1);
            for (int k = 0; k < kFigures; ++k)
                std::printf("  %-14s %5.2f\n", names[k], a[k] > 0 ? b[k] / a[k] : 0.0);
        }
    }
    return 0;
}
