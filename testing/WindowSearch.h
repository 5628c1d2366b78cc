// Finding windows by what a person sees of them: class, caption, control id, the process or
// the thread that owns them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace ktest {

struct WindowSpec {
    LPCWSTR className = nullptr;  // any when null
    LPCWSTR caption = nullptr;    // any when null; the whole caption
    int id = -1;                  // a child's control id; any when -1
    DWORD process = 0;            // the owning process; any when 0
    DWORD thread = 0;             // the owning thread; any when 0
    bool visible = true;          // only visible windows

    // A name of what is searched, for the messages of failed waits.
    std::string Describe() const;
};

// A spec for windows of this thread (dialogs the test's own loop runs).
WindowSpec OfThisThread(LPCWSTR caption, LPCWSTR className = nullptr);
// A dialog or property sheet of this thread (the dialog class), any caption when null.
WindowSpec DialogOfThisThread(LPCWSTR caption = nullptr);
// The popup menu this thread tracks.
WindowSpec MenuOfThisThread();

bool Matches(HWND window, const WindowSpec& spec);
// The first top-level window that matches, or null.
HWND FindTopWindow(const WindowSpec& spec);
// Every top-level window that matches, in z-order.
std::vector<HWND> FindTopWindows(const WindowSpec& spec);
// The first window below parent (at any depth) that matches, or null.
HWND FindChildWindow(HWND parent, const WindowSpec& spec);
// The visible popup menu of this process, or null.
HWND FindOpenMenu();

std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);

// UTF-8 for messages.
std::string Narrow(const std::wstring& text);

}  // namespace ktest
