/*
 * Runs test steps against a modal dialog from inside its own message loop, and gives the tests
 * registry values and the library under test. WhenShown has to come before the modal loop starts;
 * it fixes a deadline and queues AwaitShown, which queues itself again until the window is visible
 * or the time is up. The dialog is held by address, so it must outlive the last queued step.
 */
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

namespace viewertest {

namespace {

void AwaitShown(CDialog* dialog, std::function<void(HWND)> step, const char* what, DWORD deadline)
{
    HWND window = dialog->GetSafeHwnd();
    if (window && ::IsWindowVisible(window)) {
        step(window);
        return;
    }
    // The signed difference stays right when the tick count wraps to 0: a deadline of 0x10 less a
    // count of 0xFFFFFFF0 leaves 32 ms.
    if (static_cast<LONG>(deadline - ::GetTickCount()) <= 0) {
        ADD_FAILURE() << what << " was not shown within 20 s";
        // Left open, the dialog would keep its modal loop, and so the test, waiting.
        if (window)
            dialog->EndDialog(IDABORT);
        return;
    }
    Later([=] { AwaitShown(dialog, step, what, deadline); }, 50);
}

}  // namespace

void WhenShown(CDialog& dialog, std::function<void(HWND)> step, const char* what)
{
    DWORD deadline = ::GetTickCount() + 20000;
    Later([&dialog, step, what, deadline] { AwaitShown(&dialog, step, what, deadline); }, 50);
}

void WriteRegistryString(const std::wstring& key, LPCWSTR name, const std::wstring& value)
{
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteRegistryNumber(const std::wstring& key, LPCWSTR name, DWORD value)
{
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof value);
}

std::wstring ReadRegistryString(const std::wstring& key, LPCWSTR name)
{
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    // A missing value, one of another type and text too long for the buffer all read as empty.
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"";
    return text;
}

DWORD ReadRegistryNumber(const std::wstring& key, LPCWSTR name, DWORD missing)
{
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return missing;
    return value;
}

std::wstring OutputFolder()
{
    std::wstring path = L"Z:" + std::wstring(KELTO_OUTPUT_DIR_W);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

HMODULE PavixLibrary()
{
    // The first result is kept, a null from a failed load included.
    static HMODULE library = ::LoadLibraryW((OutputFolder() + L"\\Pavix64.dll").c_str());
    return library;
}

}  // namespace viewertest
