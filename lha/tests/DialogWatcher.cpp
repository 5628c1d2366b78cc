/*
 * A worker thread polls the visible windows of the thread that built the watcher, picks those
 * whose caption begins with the given text, waits until they answer a message, then counts them
 * and runs the action.
 */
#include "DialogWatcher.h"

#include "Readiness.h"

#include <set>
#include <vector>

// Must be built on the thread that will show the dialogs, as its id is taken here.
DialogWatcher::DialogWatcher(std::wstring caption, Action action)
    : m_thread(GetCurrentThreadId()), m_caption(std::move(caption)), m_action(std::move(action)),
      m_worker([this] { Run(); })
{
}

DialogWatcher::~DialogWatcher()
{
    // The join waits for a running action, so what it captured may be read once the watcher is
    // gone.
    m_stop = true;
    m_worker.join();
}

void DialogWatcher::Run()
{
    std::set<HWND> seen;
    while (!m_stop) {
        std::vector<HWND> windows;
        EnumThreadWindows(
            m_thread,
            [](HWND window, LPARAM data) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&windows));
        for (HWND window : windows) {
            if (seen.count(window) || !IsWindowVisible(window))
                continue;
            if (Caption(window).rfind(m_caption, 0) != 0)
                continue;
            // Remembered before the wait, so a window that times out is reported once and not
            // tried again.
            seen.insert(window);
            // Shown is not yet ready: act once the window's thread is back in its loop.
            DWORD_PTR answer = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ktest::kReadyTimeoutMs, &answer)) {
                ADD_FAILURE() << "timed out waiting for the thread of \"" << ktest::Narrow(Caption(window))
                              << "\" to answer";
                continue;
            }
            ++m_count;
            m_action(window);
        }
        Sleep(20);
    }
}

void DialogWatcher::Click(HWND window, int id)
{
    // Posted, not sent, so the click does not wait for the dialog's handler to finish.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

std::wstring DialogWatcher::ItemText(HWND window, int id)
{
    wchar_t text[1024] = {};
    InternalGetWindowText(GetDlgItem(window, id), text, 1024);
    return text;
}

std::wstring DialogWatcher::Caption(HWND window)
{
    // Read without a message, so that a window whose thread is busy never blocks us.
    wchar_t text[512] = {};
    InternalGetWindowText(window, text, 512);
    return text;
}
