// Answers the dialogs and message boxes a command shows on the test's thread: a second
// thread waits for a visible window of that thread with the caption and acts on it with
// messages, as a user would.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DialogWatcher {
public:
    // The action runs on the watcher's thread for each new window whose caption starts
    // with caption.
    using Action = std::function<void(HWND window)>;
    DialogWatcher(std::wstring caption, Action action);
    ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    int Count() const { return m_count; }

    // Clicks a button of a dialog or message box.
    static void Click(HWND window, int id);
    static std::wstring ItemText(HWND window, int id);
    static std::wstring Caption(HWND window);

private:
    void Run();

    DWORD m_thread;
    std::wstring m_caption;
    Action m_action;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_count{0};
    std::thread m_worker;
};
