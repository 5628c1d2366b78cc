// Keltox64.exe started as a process for a test, with its own settings cleared first, and
// what the process tests read of its windows.
#pragma once
#include "FolderLink.h"
#include "FrameworkIds.h"
#include "Processes.h"
#include "Readiness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace keltox_process {

inline constexpr wchar_t kSettings[] = L"Software\\Vendrel\\Keltox64";
// The viewer library's settings.
inline constexpr wchar_t kViewerKey[] = L"Software\\Vendrel\\Pavix64";

inline std::wstring ProgramPath()
{
    std::wstring unix = KELTO_OUTPUT_DIR_W;
    std::wstring path = L"Z:" + unix + L"/Keltox64.exe";
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

inline std::wstring ReadSetting(LPCWSTR section, LPCWSTR value)
{
    wchar_t text[512] = {};
    DWORD size = sizeof text;
    std::wstring key = std::wstring(kSettings) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"";
    return text;
}

inline DWORD ReadNumber(LPCWSTR section, LPCWSTR value, DWORD missing = 0xFFFFFFFF)
{
    DWORD number = 0, size = sizeof number;
    std::wstring key = std::wstring(kSettings) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
        return missing;
    return number;
}

inline HWND ToWindow(const std::wstring& text)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoull(text.c_str(), nullptr, 16)));
}

class Program : public ktest::Process {
public:
    explicit Program(const std::wstring& arguments, LPCWSTR folder = nullptr)
        : ktest::Process(std::wstring(), L"\"" + ProgramPath() + L"\"" + (arguments.empty() ? L"" : L" " + arguments),
                         folder),
          m_started(Started())
    {
    }
    using ktest::Process::WaitForWindow;
    // The main window once the program has registered it under instance n and it is ready.
    HWND WaitForWindow(int n)
    {
        std::wstring name = L"Handle64" + std::to_wstring(n);
        HWND window = nullptr;
        auto registered = ktest::WaitFor(
            [&] {
                window = ToWindow(ReadSetting(L"MainFrame", name.c_str()));
                return !m_started || (window && IsWindow(window));
            },
            "the main window registered as " + ktest::Narrow(name));
        EXPECT_TRUE(registered);
        EXPECT_TRUE(m_started) << "the program did not start (error " << StartError() << ")";
        if (!registered || !m_started)
            return nullptr;
        auto ready = WaitUntilReady(window);
        EXPECT_TRUE(ready);
        return ready ? window : nullptr;
    }
    bool m_started = false;
};

// A file as seen without opening it. The program replaces its list files whole, and under
// Wine a replacing fails while any handle holds the file open: a test that waits for such a
// save waits on this, and reads the file once it has changed.
struct FileStamp {
    bool exists = false;
    ULONGLONG size = 0, written = 0;
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && size == other.size && written == other.written;
    }
};

inline FileStamp StampOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileStamp stamp;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        stamp.exists = true;
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        stamp.written = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime;
    }
    return stamp;
}

// The file's bytes once it is no longer as it was before.
inline std::string BytesOnceReplaced(const std::wstring& path, const FileStamp& before, const std::string& what)
{
    if (!ktest::WaitFor([&] { return !(StampOf(path) == before); }, what))
        return {};
    return ktest::ReadBytes(path);
}

// The start picture takes the first key or click as its end: the tests start without it.
inline void NoSplash()
{
    DWORD noSplash = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\InitOption").c_str(), L"SplashScreen",
                    REG_DWORD, &noSplash, sizeof noSplash);
}

struct KeltoxProcess : ::testing::Test {
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        NoSplash();
        wchar_t local[MAX_PATH] = {}, roaming[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, roaming);
        dataFolder = std::wstring(local) + L"\\Vendrel\\Kelto2008";
        oldFolder = std::wstring(roaming) + L"\\Vendrel\\Kelto2000";
        ktest::RemoveTree(dataFolder);
        ktest::RemoveTree(oldFolder);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        ktest::RemoveTree(oldFolder);
    }
    std::wstring dataFolder, oldFolder;
};

inline std::wstring WindowTitle(HWND window)
{
    wchar_t title[512] = {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    return title;
}

// Waits until the window's title is the expected one, less the note that a copy running as
// administrator adds; the last title seen otherwise.
inline std::wstring WaitForTitle(HWND window, const std::wstring& expected)
{
    std::wstring title;
    auto shown = [&] {
        title = WindowTitle(window);
        return title == expected || title == expected + L" (Administrator)";
    };
    return ktest::WaitFor(shown, "the title \"" + ktest::Narrow(expected) + "\"") ? expected : title;
}

// A key or command of the picture viewer that steps to another picture, sent rather than
// posted: the call returns once its handler has, the step with it. While a step runs the
// viewer hands the messages that waited to their windows and drops the keys among them, so
// a key posted as soon as the new title shows can come while the step still runs and be lost.
inline ::testing::AssertionResult StepViewer(HWND viewer, UINT key, UINT command = 0)
{
    DWORD_PTR answer = 0;
    const LRESULT sent = command ? SendMessageTimeoutW(viewer, WM_COMMAND, command, 0, SMTO_NORMAL, 20000, &answer)
                                 : SendMessageTimeoutW(viewer, WM_KEYDOWN, key, 1, SMTO_NORMAL, 20000, &answer);
    if (!sent)
        return ::testing::AssertionFailure() << "the viewer's step of " << (command ? command : key) << " did not end";
    if (!command)
        PostMessageW(viewer, WM_KEYUP, key, 0xC0000001);
    return ::testing::AssertionSuccess();
}

// A top-level window of the process with this title, once it is ready.
inline HWND WaitForProcessWindow(const ktest::Process& program, LPCWSTR title, DWORD ms = 10000)
{
    ktest::WindowSpec spec;
    spec.caption = title;
    HWND window = nullptr;
    return program.WaitForWindow(spec, window, ms) ? window : nullptr;
}

// The file list: the right pane of the frame's splitter, or null.
inline HWND FileList(HWND frame)
{
    HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    return splitter ? GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1) : nullptr;
}

inline HWND FindChildById(HWND parent, int id)
{
    ktest::WindowSpec spec;
    spec.id = id;
    spec.visible = false;
    return ktest::FindChildWindow(parent, spec);
}

// The name box of the system's save dialog (a plain edit, or the edit in its combo), or null.
inline HWND SaveDialogNameBox(HWND dialog)
{
    HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    if (!edit) {
        HWND combo = FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr);
        HWND inner = combo ? FindWindowExW(combo, nullptr, L"ComboBox", nullptr) : nullptr;
        edit = inner ? FindWindowExW(inner, nullptr, L"Edit", nullptr) : nullptr;
    }
    return edit;
}

// The recording tool copied to `tool`, and a shortcut to it saved at `shortcut` (COM must be
// started on this thread).
inline ::testing::AssertionResult MakeToolShortcut(const std::wstring& tool, const std::wstring& shortcut)
{
    if (!CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), tool.c_str(), FALSE))
        return ::testing::AssertionFailure() << "the recording tool not copied";
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return ::testing::AssertionFailure() << "no shell link object";
    link->SetPath(tool.c_str());
    IPersistFile* file = nullptr;
    HRESULT saved = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(saved)) {
        saved = file->Save(shortcut.c_str(), TRUE);
        file->Release();
    }
    link->Release();
    if (FAILED(saved))
        return ::testing::AssertionFailure() << "the shortcut not saved, " << std::hex << saved;
    return ::testing::AssertionSuccess();
}

// The program's visible message boxes and dialogs, by their texts.
inline std::vector<std::wstring> ProcessDialogs(DWORD process)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = process;
    std::vector<std::wstring> texts;
    for (HWND window : ktest::FindTopWindows(spec))
        texts.push_back(ktest::WindowText(window));
    return texts;
}

inline bool HasModule(DWORD process, LPCWSTR name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32W entry{sizeof entry};
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = lstrcmpiW(entry.szModule, name) == 0;
    CloseHandle(snapshot);
    return found;
}

// A built program's manifest as its resource holds it; empty when it has none.
inline std::string ProgramManifest(const wchar_t* file)
{
    std::string manifest;
    HMODULE module =
        LoadLibraryExW(ktest::Deliverable(file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return manifest;
    if (HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
        if (HGLOBAL loaded = LoadResource(module, resource))
            manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
    FreeLibrary(module);
    return manifest;
}

// The file list of the program's first main window once the program is idle; null (with a
// failure) otherwise.
inline HWND IdleFileList(Program& program, HWND& frame)
{
    frame = program.WaitForWindow(0);
    HWND list = frame ? FileList(frame) : nullptr;
    EXPECT_NE(list, nullptr) << "the file list";
    if (list && WaitForInputIdle(program.Handle(), ktest::ScaledWait(10000)) != 0) {
        ADD_FAILURE() << "the program did not become idle";
        return nullptr;
    }
    return list;
}

// The recording tool's log once a copy of it has run: the arguments it was given (without
// its own name) and its current folder; the log is removed for the next run.
inline bool ToolRan(const std::wstring& tool, std::vector<std::wstring>& arguments, std::wstring& folder)
{
    const std::wstring log = tool + L".log";
    if (!ktest::WaitFor([&] { return ktest::ReadBytes(log).size() > 2; }, "the tool's log", 20000))
        return false;
    const std::string bytes = ktest::ReadBytes(log);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    const std::size_t feed = text.find(L'\n');
    folder = feed == std::wstring::npos ? L"" : text.substr(feed + 1);
    int count = 0;
    arguments.clear();
    if (LPWSTR* args = CommandLineToArgvW(text.substr(0, feed).c_str(), &count)) {
        arguments.assign(args + 1, args + count);
        LocalFree(args);
    }
    DeleteFileW(log.c_str());
    return true;
}

// Whether a dialog of the program lives on a thread other than its main window's: a copy,
// move or delete that runs in the background keeps its progress window (hidden at the end)
// until its work is done, and the document refuses to close while one runs.
inline HWND BackgroundWorkWindow(const ktest::Process& program, HWND frame)
{
    const DWORD mainThread = GetWindowThreadProcessId(frame, nullptr);
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    spec.visible = false;
    for (HWND window : ktest::FindTopWindows(spec))
        if (GetWindowThreadProcessId(window, nullptr) != mainThread)
            return window;
    return nullptr;
}

inline bool BackgroundWorkShows(const ktest::Process& program, HWND frame)
{
    return BackgroundWorkWindow(program, frame) != nullptr;
}

// Waits until no such dialog is left.
inline ::testing::AssertionResult WaitForBackgroundWork(const Program& program, HWND frame, DWORD ms = 60000)
{
    return ktest::WaitFor([&] { return !BackgroundWorkShows(program, frame); },
                          "the program's background operations ended", ms);
}

// The titles a window has shown, each with the milliseconds since the trail began: when a
// test fails, they tell where the program went and when (a read shows its own title).
class TitleTrail {
public:
    TitleTrail() = default;
    TitleTrail(const TitleTrail&) = delete;
    TitleTrail& operator=(const TitleTrail&) = delete;
    ~TitleTrail() { Stop(); }

    void Follow(HWND window)
    {
        Stop();
        m_stop = false;
        m_begin = std::chrono::steady_clock::now();
        Add(L"-- started");
        m_thread = std::thread([this, window] {
            std::wstring last;
            bool first = true;
            while (!m_stop && IsWindow(window)) {
                wchar_t text[512] = {};
                GetWindowTextW(window, text, static_cast<int>(std::size(text)));
                if (first || last != text) {
                    first = false;
                    last = text;
                    Add(last);
                }
                Sleep(2);
            }
            Add(L"(window gone or trail stopped)");
        });
    }
    // A step of the test, put into the trail where it happened.
    void Mark(const std::wstring& step) { Add(L"-- " + step); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string Text()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_text.str();
    }

private:
    void Add(const std::wstring& entry)
    {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_begin).count();
        std::lock_guard<std::mutex> hold(m_lock);
        m_text << "  " << ms << " ms: " << ktest::Narrow(entry) << "\n";
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{true};
    std::chrono::steady_clock::time_point m_begin;
    std::mutex m_lock;
    std::ostringstream m_text;
};

// A process test on one folder: the program started on it, its frame and its idle file list;
// the program is closed at the end unless the test ended it, once what it runs in the
// background has ended.
struct KeltoxListProcess : KeltoxProcess {
    void TearDown() override
    {
        if (HasFailure())
            std::cout << "the main window's titles:\n" << titles.Text();
        if (program && frame && IsWindow(frame)) {
            EXPECT_TRUE(WaitForBackgroundWork(*program, frame));
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        titles.Stop();
        KeltoxProcess::TearDown();
    }

    void Start(const std::wstring& folder)
    {
        program = std::make_unique<Program>(L"\"" + folder + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        titles.Follow(frame);
        ASSERT_TRUE(program->WaitUntilReady(list));
        titles.Mark(L"ready");
    }

    // A key pressed and released on the list.
    void Key(WORD key)
    {
        titles.Mark(L"key " + std::to_wstring(key));
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    void Command(UINT id)
    {
        titles.Mark(L"command " + std::to_wstring(id));
        PostMessageW(list, WM_COMMAND, id, 0);
    }

    // The list starts with "..": Up twice reaches it from wherever the cursor starts.
    void CursorOnFirstEntry()
    {
        Key(VK_UP);
        Key(VK_UP);
        Key(VK_DOWN);
    }

    // A window of the program with this caption, once it is ready.
    HWND Dialog(LPCWSTR caption)
    {
        HWND dialog = WaitForProcessWindow(*program, caption);
        EXPECT_NE(dialog, nullptr) << ktest::Narrow(caption);
        return dialog;
    }

    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    HWND list = nullptr;
    TitleTrail titles;
};

// The last of the program's dialogs that matches, or null once the wait is over.
inline HWND WaitForProgramDialog(const ktest::Process& program, const std::function<bool(HWND)>& matches,
                                 const std::string& what, DWORD timeoutMs = ktest::kReadyTimeoutMs)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    HWND found = nullptr;
    ktest::WaitFor(
        [&] {
            for (HWND window : ktest::FindTopWindows(spec))
                if (matches(window))
                    found = window;
            return found != nullptr;
        },
        what, timeoutMs);
    return found;
}

// The entries of the drive chooser's list (combo 1003), in their order.
inline std::vector<std::wstring> DriveChooserEntries(HWND chooser)
{
    std::vector<std::wstring> entries;
    const LRESULT count = SendDlgItemMessageW(chooser, 1003, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[260] = {};
        if (SendDlgItemMessageW(chooser, 1003, CB_GETLBTEXTLEN, i, 0) < 260)
            SendDlgItemMessageW(chooser, 1003, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// A message box of the program whose text starts so.
inline HWND MessageBoxStarting(const ktest::Process& program, const std::wstring& start)
{
    return WaitForProgramDialog(
        program, [&](HWND window) { return ktest::WindowText(GetDlgItem(window, 0xFFFF)).rfind(start, 0) == 0; },
        "a message box: " + ktest::Narrow(start));
}

// The text of a control of the program, asked of the control itself (an edit of another
// process does not give its text to GetWindowText).
inline std::wstring ControlText(HWND control)
{
    wchar_t text[256] = {};
    SendMessageW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// Bytes of a repeatable pseudo-random pattern, for files whose content must come back.
inline std::string PatternBytes(size_t size, unsigned seed)
{
    std::string data(size, '\0');
    unsigned value = seed;
    for (char& c : data) {
        value = value * 1103515245u + 12345u;
        c = static_cast<char>(value >> 16);
    }
    return data;
}

// The first top-level window of the process with this caption, seen while it has it.
inline bool SeesCaption(const Program& program, LPCWSTR caption)
{
    ktest::WindowSpec spec;
    spec.caption = caption;
    spec.process = program.Id();
    return ktest::WaitFor([&] { return ktest::FindTopWindow(spec) != nullptr; },
                          "a window captioned " + ktest::Narrow(caption));
}

// The stored key assignments (KeyAssign\Data) as their bytes; empty when none are stored.
inline std::string StoredKeyData()
{
    BYTE data[600] = {};
    DWORD size = sizeof data;
    const std::wstring key = std::wstring(kSettings) + L"\\KeyAssign";
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Data", RRF_RT_REG_BINARY, nullptr, data, &size) != ERROR_SUCCESS)
        return {};
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void WriteNumber(LPCWSTR section, LPCWSTR value, DWORD number)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\" + section).c_str(), value, REG_DWORD, &number,
                    sizeof number);
}

// Opens the clipboard once no one holds it open: the program holds it for a moment while it
// copies (under Wine the display's own clipboard too), and a look that came then would find
// the clipboard shut or, emptying it, leave the last copy on it.
inline bool OpenClipboardWhenFree()
{
    return ktest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, "the clipboard to open");
}

inline void EmptyTheClipboard()
{
    if (OpenClipboardWhenFree()) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// The clipboard's ANSI text as its bytes.
inline std::string ClipboardBytes()
{
    std::string bytes;
    if (!OpenClipboardWhenFree())
        return bytes;
    if (HANDLE data = GetClipboardData(CF_TEXT))
        if (auto* text = static_cast<const char*>(GlobalLock(data))) {
            bytes = text;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return bytes;
}

// A Linux path as the program sees it, on Wine's drive Z:.
inline std::wstring UnixPathOnZ(const std::string& unix)
{
    std::wstring path = L"Z:" + std::wstring(unix.begin(), unix.end());
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

using ktest::UnixPathOf;

// The screen's colour at a point of a window's client area.
inline COLORREF ScreenPixelAt(HWND window, POINT at)
{
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Waits until the screen at a point of a picture, drawn centred in the window's client where
// the client is larger, shows the colour within the tolerance of each channel.
inline bool ShowsPictureColour(HWND window, SIZE picture, POINT p, COLORREF want, int tolerance)
{
    return ktest::WaitFor(
        [&] {
            RECT client{};
            GetClientRect(window, &client);
            POINT at{p.x + (client.right > picture.cx ? (client.right - picture.cx) / 2 : 0),
                     p.y + (client.bottom > picture.cy ? (client.bottom - picture.cy) / 2 : 0)};
            const COLORREF c = ScreenPixelAt(window, at);
            return std::abs(GetRValue(c) - GetRValue(want)) <= tolerance &&
                   std::abs(GetGValue(c) - GetGValue(want)) <= tolerance &&
                   std::abs(GetBValue(c) - GetBValue(want)) <= tolerance;
        },
        "the viewer to show the picture");
}

// The paths of the clipboard's file list (CF_HDROP) in its order.
inline std::vector<std::wstring> ClipboardDropPaths()
{
    std::vector<std::wstring> paths;
    if (!OpenClipboardWhenFree())
        return paths;
    if (HANDLE data = GetClipboardData(CF_HDROP)) {
        auto drop = static_cast<HDROP>(data);
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH] = {};
            DragQueryFileW(drop, i, path, MAX_PATH);
            paths.push_back(path);
        }
    }
    CloseClipboard();
    return paths;
}

inline std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboardWhenFree())
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// A top-level window of the program titled exactly so (with prefixOnly: starting so), such as a
// viewer, which names its file; or null with the titles shown instead.
inline HWND WaitForWindowTitled(const Program& program, const std::wstring& title, bool prefixOnly = false)
{
    HWND found = nullptr;
    ktest::WindowSpec spec;
    spec.process = program.Id();
    ktest::WaitFor(
        [&] {
            for (HWND w : ktest::FindTopWindows(spec)) {
                std::wstring text = ktest::WindowText(w);
                if (prefixOnly ? text.rfind(title, 0) == 0 : text == title)
                    return (found = w) != nullptr;
            }
            return false;
        },
        "a window titled " + ktest::Narrow(title) + (prefixOnly ? "..." : ""), 20000);
    if (!found)
        for (HWND w : ktest::FindTopWindows(spec))
            ADD_FAILURE() << "shown instead: " << ktest::Narrow(ktest::WindowText(w));
    return found;
}

// Enter on the list's entry that many places above its last one, and the viewer it opens,
// titled so, once ready; null otherwise.
inline HWND OpenViewerFromEnd(KeltoxListProcess& process, int places, const std::wstring& title)
{
    process.Key(VK_END);
    for (int i = 0; i < places; ++i)
        process.Key(VK_UP);
    process.titles.Mark(L"Enter");
    PostMessageW(process.list, WM_KEYDOWN, VK_RETURN, 1);
    HWND viewer = WaitForWindowTitled(*process.program, title);
    return viewer && process.program->WaitUntilReady(viewer) ? viewer : nullptr;
}

// The session's trash (Wine moves deleted entries into $XDG_DATA_HOME/Trash), empty without
// XDG_DATA_HOME.
inline std::wstring TrashFolder()
{
    wchar_t data[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH) || !data[0])
        return {};
    std::wstring path = std::wstring(L"Z:") + data + L"\\Trash";
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Where a trashed entry of this name lies.
inline std::wstring TrashedEntry(const std::wstring& trash, const std::wstring& name)
{
    return trash + L"\\files\\" + name;
}

// Removes a trashed entry with its record: a record left behind makes the next deletion of the
// same name come out under another name.
inline void RemoveTrashedEntry(const std::wstring& trash, const std::wstring& name)
{
    ktest::RemoveTree(TrashedEntry(trash, name));
    DeleteFileW((trash + L"\\info\\" + name + L".trashinfo").c_str());
}

// The window with the focus on the window's thread, or null.
inline HWND FocusOf(HWND window)
{
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

// Keys with their modifiers through the system's input (Ctrl and Shift need the keyboard
// state), to the window brought in front first. Keys go to the focus, and a window that the
// program activates is in front before its focus follows: the keys wait for the focus too.
inline ::testing::AssertionResult SendKeys(HWND front, std::initializer_list<WORD> modifiers, WORD key)
{
    SetForegroundWindow(front);
    auto ready = [&] {
        if (GetForegroundWindow() != front)
            return false;
        const HWND focus = FocusOf(front);
        return focus == front || IsChild(front, focus);
    };
    if (auto inFront = ktest::WaitFor(ready, "the window in front with the focus"); !inFront)
        return inFront;
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD m : modifiers)
        add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        add(*m, true);
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        return ::testing::AssertionFailure() << "the system took not all of the keys";
    return ::testing::AssertionSuccess();
}

// A mouse event of the system's input at a screen point.
inline INPUT MouseAt(POINT at, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
}

}  // namespace keltox_process
