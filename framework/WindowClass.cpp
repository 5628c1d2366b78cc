// Window classes that the module registers for its frames, views and windows.
#include "CWnd.h"

#include "ModuleState.h"

#include <map>
#include <mutex>
#include <tuple>

// Equal arguments share one class. The returned pointer leads into the static map, whose entries
// are never erased and do not move when others are added, so callers need not copy the name.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::mutex lock;
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, CString> names;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_tuple(classStyle, cursor, background, icon);
    auto it = names.find(key);
    if (it != names.end())
        return it->second;
    HINSTANCE instance = AfxGetInstanceHandle();
    CString name;
    name.Format(L"Fw:%p:%x:%p:%p:%p", instance, classStyle, cursor, background, icon);
    WNDCLASSW wc{};
    // A class already registered under this name is reused, since registering it twice would fail.
    if (!::GetClassInfoW(instance, name, &wc)) {
        wc.style = classStyle;
        wc.lpfnWndProc = ::DefWindowProcW;  // windows are subclassed when they are made
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        // A failure is not stored, so the next call tries again.
        if (!::RegisterClassW(&wc))
            return nullptr;
    }
    return names.emplace(key, name).first->second;
}
