// The copy benchmark: Keltox64.exe started as a process on the source folder and driven as a
// user drives it (the cursor on a folder, C or M, the target typed, OK, OK at the capacity
// check), timed from that last OK until every byte is on the target and the program is idle,
// beside the system's own ways over the same tree: CopyFileExW in a loop, the shell's copy
// (SHFileOperationW) and xcopy; for the move to another volume, a copy then a delete per file
// and the shell's move. The ways take turns in interleaved rounds; every copy is checked byte
// for byte. A program of its own, never a test (tools/bench-copy.sh makes the trees and runs
// it):
//   copy_bench.exe --source C:\kcopy\src --target C:\kcopy\dst --other X:\kmove
//                  [--rounds N] [--sets big,medium,small,move] [--program Keltox64.exe]...
// The source folder holds the sets as folders: 1big, 2medium, 3small (in this order of names).
#include "KeltoxProgram.h"

#include "CommandIds.h"
#include "FileOpsResource.h"
#include "WindowSearch.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool IsDots(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

// Calls visit(relative path, is folder) for every entry below root, folders before their files.
void Walk(const std::wstring& root, const std::wstring& relative,
          const std::function<void(const std::wstring&, bool)>& visit)
{
    WIN32_FIND_DATAW found;
    const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> folders;
    do {
        if (IsDots(found.cFileName))
            continue;
        const std::wstring path = relative.empty() ? found.cFileName : relative + L"\\" + found.cFileName;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        visit(path, isFolder);
        if (isFolder)
            folders.push_back(path);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const std::wstring& sub : folders)
        Walk(root, sub, visit);
}

bool CopyTree(const std::wstring& from, const std::wstring& to, bool deleteEach)
{
    bool ok = CreateDirectoryW(to.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    std::vector<std::wstring> folders;
    Walk(from, L"", [&](const std::wstring& path, bool folder) {
        if (folder) {
            ok = CreateDirectoryW((to + L"\\" + path).c_str(), nullptr) && ok;
            folders.push_back(path);
            return;
        }
        const std::wstring source = from + L"\\" + path;
        ok = CopyFileExW(source.c_str(), (to + L"\\" + path).c_str(), nullptr, nullptr, nullptr, 0) && ok;
        if (deleteEach)
            ok = DeleteFileW(source.c_str()) && ok;
    });
    if (deleteEach) {
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            RemoveDirectoryW((from + L"\\" + *folder).c_str());
        RemoveDirectoryW(from.c_str());
    }
    return ok;
}

bool ShellWay(UINT operation, const std::wstring& from, const std::wstring& toFolder)
{
    std::wstring source = from + L'\0', target = toFolder + L'\0';
    SHFILEOPSTRUCTW op{};
    op.wFunc = operation;
    op.pFrom = source.c_str();
    op.pTo = target.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

bool SameBytes(const std::wstring& a, const std::wstring& b)
{
    HANDLE one = CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE two = CreateFileW(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = one != INVALID_HANDLE_VALUE && two != INVALID_HANDLE_VALUE;
    constexpr DWORD kChunk = 4 << 20;
    static std::vector<char> x(kChunk), y(kChunk);
    while (same) {
        DWORD n = 0, m = 0;
        same = ReadFile(one, x.data(), kChunk, &n, nullptr) && ReadFile(two, y.data(), kChunk, &m, nullptr) && n == m &&
               std::equal(x.begin(), x.begin() + n, y.begin());
        if (n == 0)
            break;
    }
    if (one != INVALID_HANDLE_VALUE)
        CloseHandle(one);
    if (two != INVALID_HANDLE_VALUE)
        CloseHandle(two);
    return same;
}

// Every entry of the reference tree is in the copy with the same bytes, and nothing more.
bool SameTree(const std::wstring& reference, const std::wstring& copy)
{
    size_t entries = 0, copied = 0;
    bool same = true, told = false;
    Walk(reference, L"", [&](const std::wstring& path, bool folder) {
        ++entries;
        const std::wstring there = copy + L"\\" + path;
        if (folder)
            same = same && (GetFileAttributesW(there.c_str()) & FILE_ATTRIBUTE_DIRECTORY) &&
                   GetFileAttributesW(there.c_str()) != INVALID_FILE_ATTRIBUTES;
        else
            same = same && SameBytes(reference + L"\\" + path, there);
        if (!same && !told) {
            std::fprintf(stderr, "differs: %ls\n", there.c_str());
            told = true;
        }
    });
    Walk(copy, L"", [&](const std::wstring&, bool) { ++copied; });
    if (same && entries != copied)
        std::fprintf(stderr, "%ls: %zu entries, %ls: %zu\n", reference.c_str(), entries, copy.c_str(), copied);
    return same && entries == copied && entries > 0;
}

void Remove(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ktest::RemoveTree(path);
}

// A control's text as its window procedure gives it: GetWindowTextW gives only the caption
// of another process's window.
std::wstring BoxText(HWND control)
{
    wchar_t text[1024] = {};
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000, &answer);
    return text;
}

// The running program, on the source folder.
class Keltox {
public:
    Keltox(const std::wstring& program, const std::wstring& folder)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, keltox_process::kSettings);
        keltox_process::NoSplash();
        // KELTO_BENCH_WINEDEBUG: Wine's debug channels for the program alone, for a profile.
        wchar_t channels[256] = {}, saved[256] = {};
        const bool profile = GetEnvironmentVariableW(L"KELTO_BENCH_WINEDEBUG", channels, 256) > 0;
        if (profile) {
            GetEnvironmentVariableW(L"WINEDEBUG", saved, 256);
            SetEnvironmentVariableW(L"WINEDEBUG", channels);
        }
        m_program = std::make_unique<ktest::Process>(std::wstring(), L"\"" + program + L"\" \"" + folder + L"\"");
        if (profile)
            SetEnvironmentVariableW(L"WINEDEBUG", saved);
        ktest::WaitFor(
            [&] {
                m_frame = OwnFrame();
                return !m_program->Started() || (m_frame && IsWindowVisible(m_frame));
            },
            "the main window", 60000);
        if (m_frame && m_program->WaitUntilReady(m_frame))
            m_list = keltox_process::FileList(m_frame);
    }
    ~Keltox()
    {
        if (m_frame && IsWindow(m_frame)) {
            PostMessageW(m_frame, WM_CLOSE, 0, 0);
            m_program->Ended(60000);
        }
    }
    bool Ready() const { return m_list != nullptr; }

    // The entry's copy (or move) into the target folder, in seconds; -1 when it went wrong.
    // The options name the chosen entry by what it holds: `shows` is how their text starts.
    double Copy(int entry, const std::wstring& shows, const std::wstring& target, bool move)
    {
        Refresh();
        for (WORD key : {VK_UP, VK_UP, VK_DOWN})
            Key(key);
        for (int i = 0; i < entry; ++i)
            Key(VK_DOWN);
        Key(move ? 'M' : 'C');
        HWND options = keltox_process::WaitForProcessWindow(*m_program, move ? L"ファイルの移動" : L"ファイルの複写");
        if (!options)
            return Failed("no copy options");
        const std::wstring shown = ktest::WindowText(GetDlgItem(options, IDC_FO_DISPLAY_NAME));
        if (shown.rfind(shows, 0) != 0) {
            PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
            return Failed("the options name " + ktest::Narrow(shown));
        }
        // The target is typed until the dialog holds it: a text set before the dialog has
        // finished setting up its folder box is lost, and OK would then copy elsewhere.
        HWND combo = GetDlgItem(options, IDC_FO_FOLDER_COMBO);
        const bool typed = ktest::WaitFor(
            [&] {
                if (HWND edit = GetWindow(combo, GW_CHILD))
                    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
                Sleep(50);
                return BoxText(combo) == target;
            },
            "the target typed", 10000);
        m_seen.clear();
        Note(L"typed", BoxText(combo));
        Note(L"frame", keltox_process::WindowTitle(m_frame));
        if (!typed) {
            PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
            Tell();
            return Failed("the options never held the target");
        }
        PostMessageW(GetDlgItem(options, IDOK), BM_CLICK, 0, 0);
        HWND capacity = keltox_process::WaitForProcessWindow(*m_program, L"ドライブ空き容量の確認", 60000);
        if (!capacity)
            return Failed("no capacity check");
        NoteWindows();
        const auto start = Clock::now();
        PostMessageW(GetDlgItem(capacity, IDOK), BM_CLICK, 0, 0);
        // The progress window lives on the copy's own thread from its start to its end.
        const bool begun = ktest::WaitFor(
            [&] {
                NoteWindows();
                return keltox_process::BackgroundWorkShows(*m_program, m_frame);
            },
            "the copy's start", 10000);
        // The copy's windows come and go as it starts (the progress window is not yet shown
        // a moment after the first one): it has ended once none has shown for half a second.
        // Taking a gap for the end closed the program under a copy that had hardly begun.
        // A window found is then watched alone: going over every window of the desktop each
        // time asks the Wine server as often as the copy itself does, and slowed it.
        auto end = Clock::now();
        HWND watched = nullptr;
        while (begun && Clock::now() - end < std::chrono::milliseconds(500)) {
            if (watched && IsWindow(watched)) {
                end = Clock::now();
            } else if ((watched = keltox_process::BackgroundWorkWindow(*m_program, m_frame)) != nullptr) {
                NoteWindows();
                end = Clock::now();
            }
            Sleep(20);
        }
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(m_frame, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        const double took = std::chrono::duration<double>(end - start).count();
        return begun ? took : Failed("the copy never showed");
    }

    void Refresh()
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(m_frame, WM_COMMAND, ID_VIEW_REFRESH, 0, SMTO_NORMAL, 60000, &answer);
        ktest::WaitFor([&] { return keltox_process::WindowTitle(m_frame).find(L"読み込み中") == std::wstring::npos; },
                       "the list read", 60000);
        WaitForInputIdle(m_program->Handle(), 10000);
        SendMessageTimeoutW(m_list, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
    }

    // Says what went wrong and which windows the program shows.
    double Failed(const std::string& why) const;

    // What the program was told and showed during the last copy, for a copy that went wrong.
    void Tell() const
    {
        for (const std::wstring& line : m_seen)
            std::fprintf(stderr, "  %s\n", ktest::Narrow(line).c_str());
    }

private:
    // The main window this process registered: under the first free number, which is not 0
    // while another copy of the program (or one that is still ending) holds that.
    HWND OwnFrame() const
    {
        for (int n = 0; n < 10; ++n) {
            HWND window = keltox_process::ToWindow(
                keltox_process::ReadSetting(L"MainFrame", (L"Handle64" + std::to_wstring(n)).c_str()));
            DWORD owner = 0;
            if (window && GetWindowThreadProcessId(window, &owner) && owner == m_program->Id())
                return window;
        }
        return nullptr;
    }
    void Note(LPCWSTR what, const std::wstring& text)
    {
        const std::wstring line = std::wstring(what) + L": " + text;
        if (std::find(m_seen.begin(), m_seen.end(), line) == m_seen.end())
            m_seen.push_back(line);
    }
    void NoteWindows()
    {
        ktest::WindowSpec spec;
        spec.process = m_program->Id();
        for (HWND window : ktest::FindTopWindows(spec)) {
            std::wstring texts = ktest::WindowText(window) + L" |";
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (IsWindowVisible(child))
                    texts += L" " + ktest::WindowText(child);
            Note(L"window", texts);
        }
    }
    void Key(WORD key)
    {
        PostMessageW(m_list, WM_KEYDOWN, key, 1);
        PostMessageW(m_list, WM_KEYUP, key, 0xC0000001);
    }

    std::vector<std::wstring> m_seen;
    std::unique_ptr<ktest::Process> m_program;
    HWND m_frame = nullptr;
    HWND m_list = nullptr;
};

double Keltox::Failed(const std::string& why) const
{
    std::fprintf(stderr, "(started %d, exit code %lu, main window %p, list %p) ", m_program->Started() ? 1 : 0,
                 static_cast<unsigned long>(m_program->ExitCode()),
                 static_cast<void*>(m_frame), static_cast<void*>(m_list));
    std::fprintf(stderr, "the program: %s; its windows:", why.c_str());
    ktest::WindowSpec spec;
    spec.process = m_program->Id();
    for (HWND window : ktest::FindTopWindows(spec))
        std::fprintf(stderr, " \"%s\" (%s)", ktest::Narrow(ktest::WindowText(window)).c_str(),
                     ktest::Narrow(ktest::WindowText(GetDlgItem(window, 0xFFFF))).c_str());
    std::fprintf(stderr, "\n");
    return -1;
}

struct Way {
    using Run = std::function<double(const std::wstring& source, const std::wstring& target)>;
    Way(const char* name, Run run) : name(name), run(std::move(run)) {}
    const char* name;
    // Runs the way from the set's source folder into a fresh target folder, in seconds.
    Run run;
    std::vector<double> times;
};

double Timed(const std::function<bool()>& step)
{
    const auto start = Clock::now();
    const bool ok = step();
    const double took = Since(start);
    return ok ? took : -1;
}

double Median(std::vector<double> times)
{
    times.erase(std::remove_if(times.begin(), times.end(), [](double t) { return t < 0; }), times.end());
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

std::wstring SystemProgram(LPCWSTR name)
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// "'F 個 のフォルダ、N 個 のファイル": how the options name a folder that holds F - 1 folders
// and N files.
std::wstring OneFolderOf(const std::wstring& folder)
{
    size_t files = 0, folders = 1;
    Walk(folder, L"", [&](const std::wstring&, bool isFolder) { ++(isFolder ? folders : files); });
    auto grouped = [](size_t n) {
        std::wstring text = std::to_wstring(n);
        for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
            text.insert(static_cast<size_t>(at), L",");
        return text;
    };
    return L"'" + grouped(folders) + L" 個 のフォルダ、" + grouped(files) + L" 個 のファイル";
}

std::wstring Leaf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int rounds = 3;
    std::wstring source, target, other, sets = L"big,medium,small,move";
    std::vector<std::wstring> programs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i], value = argv[i + 1];
        if (option == L"--rounds")
            rounds = std::max(1, _wtoi(value.c_str()));
        else if (option == L"--source")
            source = value;
        else if (option == L"--target")
            target = value;
        else if (option == L"--other")
            other = value;
        else if (option == L"--sets")
            sets = value;
        else if (option == L"--program")
            programs.push_back(value);
    }
    if (source.empty() || target.empty() || other.empty()) {
        std::fprintf(stderr, "copy_bench.exe --source F --target F --other F [--rounds N] [--sets S] "
                             "[--program Keltox64.exe]...\n");
        return 2;
    }
    if (programs.empty())
        programs.push_back(keltox_process::ProgramPath());
    for (size_t p = 0; p < programs.size(); ++p)
        std::printf("program %zu: %ls\n", p + 1, programs[p].c_str());
    // A first start in a new prefix may not come up in time: each program starts once first.
    for (const std::wstring& program : programs) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Keltox(program, source).Ready())
                break;
        }
    }
    CreateDirectoryW(target.c_str(), nullptr);
    CreateDirectoryW(other.c_str(), nullptr);
    bool allSame = true;
    struct Set {
        const wchar_t* key;
        const wchar_t* folder;
        int entry;
        bool move;
    };
    const Set all[] = {{L"big", L"1big", 0, false},
                       {L"medium", L"2medium", 1, false},
                       {L"small", L"3small", 2, false},
                       {L"move", L"3small", 3, true}};
    std::printf("%-8s %-20s %s\n", "set", "way", "seconds per round | median");
    for (const Set& set : all) {
        if (sets.find(set.key) == std::wstring::npos)
            continue;
        const std::wstring reference = source + L"\\" + set.folder;
        const std::wstring shows = OneFolderOf(reference);
        // A move's source is a fresh copy of the small set, made before each way's turn: the
        // program's in the folder it shows, as its fourth entry.
        const std::wstring moveSource = source + L"\\4tomove", otherSource = target + L"\\tomove";
        std::vector<Way> ways;
        std::vector<std::string> names;
        for (size_t p = 0; p < programs.size(); ++p)
            names.push_back("program " + std::to_string(p + 1));
        for (size_t p = 0; p < programs.size(); ++p) {
            const std::wstring program = programs[p];
            ways.emplace_back(names[p].c_str(), [&, program, p](const std::wstring& from, const std::wstring& to) {
                if (set.move) {
                    Remove(moveSource);
                    CopyTree(from, moveSource, false);
                }
                CreateDirectoryW(to.c_str(), nullptr);
                Keltox keltox(program, source);
                if (!keltox.Ready())
                    return keltox.Failed("no main window");
                const double took = keltox.Copy(set.entry, shows, to, set.move);
                if (took >= 0 && GetFileAttributesW((to + L"\\" + (set.move ? L"4tomove" : set.folder)).c_str()) ==
                                     INVALID_FILE_ATTRIBUTES) {
                    std::fprintf(stderr, "%ls by %s: nothing landed in %ls after %.2f s; it holds:", set.key,
                                 names[p].c_str(), to.c_str(), took);
                    Walk(to, L"", [](const std::wstring& path, bool) { std::fprintf(stderr, " %ls", path.c_str()); });
                    std::fprintf(stderr, "\n");
                    keltox.Tell();
                }
                return took;
            });
        }
        if (!set.move) {
            ways.emplace_back("CopyFileExW", [](const std::wstring& from, const std::wstring& to) {
                CreateDirectoryW(to.c_str(), nullptr);
                return Timed([&] { return CopyTree(from, to + L"\\" + Leaf(from), false); });
            });
            ways.emplace_back("SHFileOperationW", [](const std::wstring& from, const std::wstring& to) {
                CreateDirectoryW(to.c_str(), nullptr);
                return Timed([&] { return ShellWay(FO_COPY, from, to); });
            });
            ways.emplace_back("xcopy", [](const std::wstring& from, const std::wstring& to) {
                CreateDirectoryW(to.c_str(), nullptr);
                const std::wstring args = L"\"" + from + L"\" \"" + to + L"\\" + Leaf(from) + L"\" /E /I /Q /Y /K /H";
                return Timed([&] { return ktest::RunAndWait(SystemProgram(L"xcopy.exe"), args, 600000) == 0; });
            });
        } else {
            ways.emplace_back("copy+delete per file", [&](const std::wstring& from, const std::wstring& to) {
                Remove(otherSource);
                CopyTree(from, otherSource, false);
                CreateDirectoryW(to.c_str(), nullptr);
                return Timed([&] { return CopyTree(otherSource, to + L"\\tomove", true); });
            });
        }
        for (int round = 0; round < rounds; ++round) {
            for (size_t turn = 0; turn < ways.size(); ++turn) {
                const size_t w = (turn + round) % ways.size();
                Way& way = ways[w];
                const bool program = w < programs.size();
                const std::wstring to = (set.move ? other : target) + L"\\w" + std::to_wstring(w);
                Remove(to);
                double took = way.run(reference, to);
                const std::wstring landed =
                    to + L"\\" + (!set.move ? std::wstring(set.folder) : program ? L"4tomove" : L"tomove");
                if (took >= 0 && !SameTree(reference, landed)) {
                    Sleep(5000);
                    std::fprintf(stderr, "%ls by %s: the copy differs (%s five seconds later)\n", set.key, way.name,
                                 SameTree(reference, landed) ? "but not" : "and still");
                    allSame = false;
                    took = -1;
                }
                const std::wstring moved = program ? moveSource : otherSource;
                if (set.move && took >= 0 && GetFileAttributesW(moved.c_str()) != INVALID_FILE_ATTRIBUTES) {
                    std::fprintf(stderr, "%ls by %s: the source is still there\n", set.key, way.name);
                    took = -1;
                }
                way.times.push_back(took);
                if (took >= 0)
                    Remove(to);  // a wrong copy stays for a look until the way's next turn
            }
        }
        double fastest = -1;
        for (size_t w = programs.size(); w < ways.size(); ++w) {
            const double m = Median(ways[w].times);
            if (m > 0 && (fastest < 0 || m < fastest))
                fastest = m;
        }
        for (const Way& way : ways) {
            std::printf("%-8ls %-20s", set.key, way.name);
            for (double t : way.times)
                std::printf(" %7.2f", t);
            std::printf("  | %7.2f\n", Median(way.times));
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            const double program = Median(ways[p].times);
            std::printf("%-8ls fastest system way / program %zu: %.2f\n", set.key, p + 1,
                        program > 0 && fastest > 0 ? fastest / program : 0.0);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return allSame ? 0 : 1;
}
