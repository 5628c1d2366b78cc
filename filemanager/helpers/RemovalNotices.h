// Requests to remove a device, heard through an open handle of a folder on it
// (RegisterDeviceNotificationW with a handle filter): the window that holds the handle is
// asked (WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE) before the device goes, and must let go.
#pragma once
#include "Framework.h"

#include <dbt.h>

// The folder opened only to hear of its device's removal; INVALID_HANDLE_VALUE on failure.
HANDLE OpenFolderForNotices(LPCWSTR path);
// The window hears of removal requests for the device of the handle; null on failure.
HDEVNOTIFY AddRemovalNotice(HWND window, HANDLE folder);
void RemoveRemovalNotice(HDEVNOTIFY notice);
// Whether a WM_DEVICECHANGE is the removal request of this registration or handle.
bool IsRemovalRequestFor(UINT event, DWORD_PTR data, HDEVNOTIFY notice, HANDLE folder);

// Test seam: the registration as a test records it (null restores the system's).
struct RemovalNotices {
    HDEVNOTIFY (*add)(HWND window, HANDLE folder);
    void (*remove)(HDEVNOTIFY notice);
};
RemovalNotices SetRemovalNotices(const RemovalNotices* notices);
