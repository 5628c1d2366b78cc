/*
 * Searches by handing each window the system lists to Matches, the one place where a WindowSpec is
 * tested. The spec and the result travel through the callback's LPARAM. A WindowSpec only points
 * to its texts, so the strings behind it must live as long as it is used.
 */
#include "WindowSearch.h"

namespace ktest {

namespace {

struct Search {
    const WindowSpec* spec;
    HWND found;
};

// FALSE ends the listing, which makes the result the first match; without a match, found keeps its
// initial null.
BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (!Matches(window, *search->spec))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::string WindowSpec::Describe() const
{
    std::string text = "a window";
    if (className)
        text += " of class \"" + Narrow(className) + "\"";
    if (caption)
        text += " captioned \"" + Narrow(caption) + "\"";
    if (id != -1)
        text += " with id " + std::to_string(id);
    if (process)
        text += " of process " + std::to_string(process);
    if (thread)
        text += " of thread " + std::to_string(thread);
    return text;
}

WindowSpec OfThisThread(LPCWSTR caption, LPCWSTR className)
{
    WindowSpec spec;
    spec.caption = caption;
    spec.className = className;
    spec.thread = ::GetCurrentThreadId();
    return spec;
}

WindowSpec DialogOfThisThread(LPCWSTR caption)
{
    return OfThisThread(caption, L"#32770");
}

WindowSpec MenuOfThisThread()
{
    return OfThisThread(nullptr, L"#32768");
}

// All conditions set in spec must hold together. Class and caption are compared whole and with
// their letter case, so a null caption accepts any window but an empty one accepts only windows
// without text.
bool Matches(HWND window, const WindowSpec& spec)
{
    if (spec.visible && !::IsWindowVisible(window))
        return false;
    if (spec.id != -1 && ::GetDlgCtrlID(window) != spec.id)
        return false;
    if (spec.process || spec.thread) {
        DWORD process = 0;
        DWORD thread = ::GetWindowThreadProcessId(window, &process);
        if ((spec.process && process != spec.process) || (spec.thread && thread != spec.thread))
            return false;
    }
    if (spec.className && WindowClass(window) != spec.className)
        return false;
    return !spec.caption || WindowText(window) == spec.caption;
}

HWND FindTopWindow(const WindowSpec& spec)
{
    Search search{&spec, nullptr};
    // Listing one thread's windows is enough here, and Matches still checks the process if spec
    // names one too.
    if (spec.thread)
        ::EnumThreadWindows(spec.thread, Visit, reinterpret_cast<LPARAM>(&search));
    else
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> FindTopWindows(const WindowSpec& spec)
{
    struct All {
        const WindowSpec* spec;
        std::vector<HWND> found;
    } all{&spec, {}};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* a = reinterpret_cast<All*>(data);
            if (Matches(window, *a->spec))
                a->found.push_back(window);
            // Goes on after a match, unlike Visit, to collect them all.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all.found;
}

HWND FindChildWindow(HWND parent, const WindowSpec& spec)
{
    // IsWindowVisible also looks at the parents, so below a hidden parent nothing matches unless
    // spec.visible is false.
    Search search{&spec, nullptr};
    ::EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOpenMenu()
{
    WindowSpec spec;
    spec.className = L"#32768";
    // Asks by process, so a menu opened by another thread of this program is found too.
    spec.process = ::GetCurrentProcessId();
    return FindTopWindow(spec);
}

std::wstring WindowText(HWND window)
{
    // The extra character holds the terminator; resize then cuts the text to what was really
    // copied, or to empty on failure.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring WindowClass(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

std::string Narrow(const std::wstring& text)
{
    // A length of -1 makes the count include the terminator: "ab" gives 3, so the result holds 2
    // characters and the second call's terminator lands on the string's own. Empty text gives 1
    // and needs no second call.
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), length, nullptr, nullptr);
    return result;
}

}  // namespace ktest
