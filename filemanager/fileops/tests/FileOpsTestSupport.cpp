/*
 * Supplies what the file operation tests run on: settings kept in a map, a main window that counts
 * reloads, sample trees, sorted listings and scripted dialog answers. A script owns a thread
 * timer, so its steps run from whatever message loop is active, including a modal dialog's. Each
 * tick looks for a window matching the first waiting step and, once found, removes that step and
 * runs its action. Windows already answered are remembered across scripts.
 */
#include "FileOpsTestSupport.h"

#include <algorithm>
#include <set>

namespace {

class CFileOpsTestApp : public CWinApp {
public:
    CFileOpsTestApp() : CWinApp(L"FileOpsTests") {}
};

// MFC needs one application object, built before the tests start.
CFileOpsTestApp theApp;

// Shared by the scripts, so that a dialog still visible after its answer isn't taken for the next
// one with the same caption.
std::set<HWND> g_answeredWindows;
std::vector<fo_test::DialogScript*> g_scripts;

}  // namespace

namespace fo_test {

int FakeHost::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    auto found = profile.find(std::wstring(section) + L"\\" + entry);
    return found != profile.end() ? found->second : defaultValue;
}

BOOL FakeHost::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    profile[std::wstring(section) + L"\\" + entry] = value;
    return TRUE;
}

int FakeHost::Get(const std::wstring& key, int missing) const
{
    auto found = profile.find(key);
    return found != profile.end() ? found->second : missing;
}

MainWindow::MainWindow()
{
    CreateEx(0, AfxRegisterWndClass(0), L"fileops test main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
    m_previous = AfxGetThread()->m_pMainWnd;
    AfxGetThread()->m_pMainWnd = this;
}

MainWindow::~MainWindow()
{
    // Put back before the window is destroyed: MFC posts a quit message when the thread's main
    // window goes, which would end later message loops.
    AfxGetThread()->m_pMainWnd = m_previous;
    DestroyWindow();
}

LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == 33110)
        ++m_reloads;
    return CWnd::WindowProc(message, wParam, lParam);
}

int MainWindow::Reloads()
{
    // A reload posted to the window is still in the queue until messages are handled.
    Pump(20);
    return m_reloads;
}

bool SetWriteTimeOffset(const std::wstring& path, int seconds)
{
    // Backup semantics are what lets CreateFile open a folder, so the time of a folder can be set
    // too.
    HANDLE file = CreateFileW(Long(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER value{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 nanoseconds, 10,000,000 to the second. An offset of -2 takes
    // 20,000,000 off, as the unsigned addition wraps round to the right value.
    value.QuadPart += static_cast<LONGLONG>(seconds) * 10000000LL;
    FILETIME time{value.LowPart, value.HighPart};
    BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok != FALSE;
}

namespace {

void ListInto(const std::wstring& folder, const std::wstring& relative, std::vector<std::string>& out)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Long(folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        // Following these two entries would make the recursion endless.
        if (name == L"." || name == L"..")
            continue;
        std::wstring child = relative.empty() ? name : relative + L"/" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(Narrow(child) + "/");
            ListInto(folder + L"\\" + name, child, out);
        } else {
            out.push_back(Narrow(child) + " = " + ReadFile(folder + L"\\" + name));
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

}  // namespace

std::vector<std::string> Listing(const std::wstring& folder)
{
    std::vector<std::string> out;
    ListInto(folder, std::wstring(), out);
    // The order in which the system returns entries depends on the file system; sorting makes
    // listings comparable.
    std::sort(out.begin(), out.end());
    return out;
}

std::wstring TestFolder::DeepFolder(size_t length, const std::wstring& under) const
{
    std::wstring path = under.empty() ? Path() : under;
    // A level adds 43 characters while its number has one digit, so the result may pass the wanted
    // length: from 60 characters, a length of 320 takes seven levels and ends at 361.
    for (int level = 0; path.size() < length; ++level)
        path += L"\\深い階層" + std::to_wstring(level) + L"-0123456789abcdefghijklmnopqrstuvwxyz";
    ktest::MakeFolders(path);
    return path;
}

std::wstring UnixTempFolder()
{
    wchar_t value[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"KELTO_UNIX_TEMP", value, MAX_PATH);
    // The length is 0 for an unset variable and at least the buffer size for a value that doesn't
    // fit; both lead to the default.
    if (length && length < MAX_PATH)
        return value;
    return L"Z:\\tmp";
}

void MakeSampleTree(const std::wstring& root)
{
    MakeFolders(root + L"\\日本語フォルダ\\空のフォルダ");
    MakeFolders(root + L"\\sub\\inner");
    WriteFile(root + L"\\readme.txt", "top level\r\n");
    WriteFile(root + L"\\日本語のファイル.txt", "\xe3\x81\x82\xe3\x81\x84");
    WriteFile(root + L"\\日本語フォルダ\\メモ.dat", std::string(5000, 'x'));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    WriteFile(root + L"\\sub\\a.bin", std::string("\0\1\2\3", 4));
    WriteFile(root + L"\\sub\\inner\\empty.txt", "");
    std::wstring deep = root + L"\\長いパス";
    while (deep.size() < 280)
        deep += L"\\階層フォルダ0123456789abcdefghij";
    MakeFolders(deep);
    WriteFile(deep + L"\\深いファイル.txt", "deep data");
}

DialogScript::DialogScript()
{
    g_scripts.push_back(this);
    // Without a window the system chooses the timer's id, which is how Tick finds the script it
    // belongs to.
    m_timer = SetTimer(nullptr, 0, 15, &DialogScript::Tick);
}

DialogScript::~DialogScript()
{
    KillTimer(nullptr, m_timer);
    g_scripts.erase(std::remove(g_scripts.begin(), g_scripts.end(), this), g_scripts.end());
}

DialogScript& DialogScript::Then(const std::wstring& caption, Action action)
{
    m_steps.push_back({caption, std::move(action)});
    return *this;
}

void CALLBACK DialogScript::Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    for (DialogScript* script : g_scripts) {
        if (script->m_timer == id)
            script->Poll();
    }
}

void DialogScript::Poll()
{
    // An action may handle messages itself and so let the timer fire again; the flag holds the
    // next step back until the action returns.
    if (m_running || m_steps.empty())
        return;
    struct Search {
        const std::wstring* caption;
        HWND found;
    } search{&m_steps.front().caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            wchar_t text[256];
            GetWindowTextW(window, text, 256);
            // A window disabled by a modal dialog above it is passed over until it can take input
            // again.
            if (IsWindowVisible(window) && IsWindowEnabled(window) && *s->caption == text &&
                !g_answeredWindows.count(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return;
    // The step leaves the list before it runs, so its action can add further steps without
    // touching the one in use.
    Step step = std::move(m_steps.front());
    m_steps.erase(m_steps.begin());
    g_answeredWindows.insert(search.found);
    m_answered.push_back(step.caption);
    m_running = true;
    step.action(search.found);
    m_running = false;
}

}  // namespace fo_test
