/*
 * Registers a window to be asked before the device under an open folder is removed, and recognises
 * that request when it arrives. A caller opens the folder, registers the handle, passes its device
 * messages to IsRemovalRequestFor, and ends the registration with RemoveRemovalNotice. Adding and
 * removing both go through one shared pair of function pointers, which SetRemovalNotices can
 * exchange.
 */
#include "RemovalNotices.h"

#include <cstdio>

namespace {

HDEVNOTIFY SystemAdd(HWND window, HANDLE folder)
{
    DEV_BROADCAST_HANDLE filter{};
    filter.dbch_size = sizeof filter;
    filter.dbch_devicetype = DBT_DEVTYP_HANDLE;
    filter.dbch_handle = folder;
    return ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void SystemRemove(HDEVNOTIFY notice)
{
    ::UnregisterDeviceNotification(notice);
}

// A registration should be removed through the same pair that made it, so the pair should not be
// exchanged while registrations are open.
RemovalNotices g_notices{&SystemAdd, &SystemRemove};

// KELTO_REMOVAL_LOG names a file that gets a line for every registration: the window, the
// handle and the registration in hexadecimal, so that a test outside can deliver the request
// that the system would.
void LogRegistration(HWND window, HANDLE folder, HDEVNOTIFY notice)
{
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"KELTO_REMOVAL_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    // With append access alone, each write lands at the end of the file, and the sharing mode lets
    // a reader open the log meanwhile.
    HANDLE log = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    // Three values of up to 16 digits, two blanks, the line end and the terminator need at most 53
    // characters.
    char line[80];
    auto hex = [](const void* value) { return static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)); };
    const int n = snprintf(line, sizeof line, "%llx %llx %llx\r\n", hex(window), hex(folder), hex(notice));
    DWORD written = 0;
    ::WriteFile(log, line, static_cast<DWORD>(n), &written, nullptr);
    ::CloseHandle(log);
}

}  // namespace

// CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. The caller owns the handle.
HANDLE OpenFolderForNotices(LPCWSTR path)
{
    // Others may still rename or delete the folder meanwhile.
    return ::CreateFileW(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HDEVNOTIFY AddRemovalNotice(HWND window, HANDLE folder)
{
    if (!window || folder == INVALID_HANDLE_VALUE)
        return nullptr;
    HDEVNOTIFY notice = g_notices.add(window, folder);
    if (notice)
        LogRegistration(window, folder, notice);
    return notice;
}

void RemoveRemovalNotice(HDEVNOTIFY notice)
{
    if (notice)
        g_notices.remove(notice);
}

// The common header is checked first, and its size must reach past the handle and registration
// fields before the larger structure is read. A null registration matches nothing, even if the
// handle is the same.
bool IsRemovalRequestFor(UINT event, DWORD_PTR data, HDEVNOTIFY notice, HANDLE folder)
{
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (event != DBT_DEVICEQUERYREMOVE || !notice || !header || header->dbch_devicetype != DBT_DEVTYP_HANDLE ||
        header->dbch_size < offsetof(DEV_BROADCAST_HANDLE, dbch_eventguid))
        return false;
    auto* request = reinterpret_cast<const DEV_BROADCAST_HANDLE*>(data);
    return request->dbch_hdevnotify == notice || request->dbch_handle == folder;
}

// Returns the pair that was in force, so a caller can put it back by passing its address later.
RemovalNotices SetRemovalNotices(const RemovalNotices* notices)
{
    RemovalNotices previous = g_notices;
    g_notices = notices ? *notices : RemovalNotices{&SystemAdd, &SystemRemove};
    return previous;
}
