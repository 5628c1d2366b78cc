#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

namespace viewertest {

namespace {

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                ::DeleteFileW(child.c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

}  // namespace

namespace {

void AwaitShown(CDialog* dialog, std::function<void(HWND)> step, const char* what, DWORD deadline)
{
    HWND window = dialog->GetSafeHwnd();
    if (window && ::IsWindowVisible(window)) {
        step(window);
        return;
    }
    if (static_cast<LONG>(deadline - ::GetTickCount()) <= 0) {
        ADD_FAILURE() << what << " was not shown within 20 s";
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

TempFolder::TempFolder(const std::wstring& name)
{
    static int counter = 0;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + name + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
             std::to_wstring(++counter);
    RemoveTree(m_path);
    ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    ::CloseHandle(file);
    return ok;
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

std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return WindowText(::GetDlgItem(dialog, id));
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
    static HMODULE library = ::LoadLibraryW((OutputFolder() + L"\\Pavix64.dll").c_str());
    return library;
}

}  // namespace viewertest
