// The menu record of the process tests: with KELTO_MENU_LOG naming a file, each popup of the
// main menu that is about to open is written there after its update, one line per item
// ("id|grey|handler|text", UTF-16), with its sub-popups updated and written as opening them
// would. A test reads which items nothing handles.
#include "MainFrame.h"

#include <string>

namespace {

std::wstring MenuLogPath()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"KELTO_MENU_LOG", path, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(path) : std::wstring();
}

void AppendMenuLog(const std::wstring& path, const std::wstring& line)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    ::SetFilePointer(file, 0, nullptr, FILE_END);
    const std::wstring text = line + L"\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

void CMainFrame::LogMenuPopup(CMenu* popup)
{
    static const std::wstring path = MenuLogPath();
    if (path.empty() || !popup)
        return;
    HMENU menu = popup->GetSafeHmenu();
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0)
            continue;  // a separator
        if (id == static_cast<UINT>(-1)) {
            AppendMenuLog(path, std::wstring(L"P|0|1|") + text);
            if (CMenu* sub = popup->GetSubMenu(i))
                OnInitMenuPopup(sub, static_cast<UINT>(i), FALSE);
            continue;
        }
        const BOOL grey = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        AFX_CMDHANDLERINFO info{nullptr};
        const BOOL handled = OnCmdMsg(id, CN_COMMAND, nullptr, &info);
        AppendMenuLog(path, std::to_wstring(id) + L"|" + (grey ? L"1" : L"0") + L"|" + (handled ? L"1" : L"0") +
                                L"|" + text);
    }
    AppendMenuLog(path, L"-");
}
