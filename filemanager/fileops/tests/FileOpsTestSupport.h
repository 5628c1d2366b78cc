// What the file operations' tests share: the application object, a host with settings of
// the test's choosing, a main window that records the reload command, folders with trees
// of any depth, dialogs answered from the thread's own loop, and screenshots.
#pragma once
#include "FileOpsHost.h"
#include "ControlReaders.h"
#include "Framework.h"
#include "MessagePump.h"
#include "TempFolder.h"
#include "WindowSearch.h"
#include "WindowPicture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fo_test {

// Settings by "Section\Entry"; the copy mutex of a test instance.
class FakeHost : public IFileOpsHost {
public:
    FakeHost() : m_previous(SetFileOpsHost(this)) {}
    ~FakeHost() override { SetFileOpsHost(m_previous); }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    CString GetCopyMutexName() override { return FormatCopyMutexName(instance); }
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) override;
    BOOL IsHighColor() override { return TRUE; }

    int Get(const std::wstring& key, int missing = -12345) const;
    std::map<std::wstring, int> profile;
    int instance = 77;

private:
    IFileOpsHost* m_previous;
};

// The thread's main window while it lives; counts the reload commands it gets.
class MainWindow : public CWnd {
public:
    MainWindow();
    ~MainWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Handles what is waiting, then the reloads seen so far.
    int Reloads();

private:
    int m_reloads = 0;
    CWnd* m_previous = nullptr;
};

// A folder of its own below the temporary folder (or below `base`), removed afterwards.
class TestFolder : public ktest::TempFolder {
public:
    explicit TestFolder(const std::wstring& name, const std::wstring& base = std::wstring())
        : ktest::TempFolder(L"Kfo-" + name, base)
    {
    }
    // A folder path below this one of at least `length` characters, created.
    std::wstring DeepFolder(size_t length, const std::wstring& under = std::wstring()) const;
};

// The temporary folder on the Unix side (Z:), another volume than the prefix's.
std::wstring UnixTempFolder();

using ktest::Exists;
using ktest::Long;
using ktest::MakeFolders;
using ktest::RemoveTree;
inline bool WriteFile(const std::wstring& path, const std::string& data) { return ktest::WriteBytes(path, data); }
// The whole file, "<missing>" when there is none.
inline std::string ReadFile(const std::wstring& path) { return Exists(path) ? ktest::ReadBytes(path) : "<missing>"; }
inline DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(Long(path).c_str()); }
// Sets the last-write time to now plus `seconds`.
bool SetWriteTimeOffset(const std::wstring& path, int seconds);
// Every entry below the folder with its contents ("name/" for folders), sorted.
std::vector<std::string> Listing(const std::wstring& folder);
using ktest::Narrow;

// A sample tree: Japanese names, empty and nested folders, a path over 260 characters.
void MakeSampleTree(const std::wstring& root);

// Runs `action` on the first visible window of this thread with the caption, from the
// thread's own loop (a modal loop, an engine's pump), in the order they were asked for.
class DialogScript {
public:
    using Action = std::function<void(HWND dialog)>;
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& Then(const std::wstring& caption, Action action);
    // The captions answered so far.
    std::vector<std::wstring> Answered() const { return m_answered; }
    bool Done() const { return m_steps.empty(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Poll();
    struct Step {
        std::wstring caption;
        Action action;
    };
    std::vector<Step> m_steps;
    std::vector<std::wstring> m_answered;
    UINT_PTR m_timer = 0;
    bool m_running = false;
};

// Presses a button of a dialog (BN_CLICKED from the control).
inline void Press(HWND dialog, int id) { ktest::PressButton(dialog, id); }
inline CString ItemText(HWND dialog, int id) { return ktest::ItemText(dialog, id).c_str(); }
using ktest::Pump;

}  // namespace fo_test
