// How the running copies of the program find each other: each registers its main window
// under "MainFrame" "Handle64<N>", the owner of the notification-area icon under
// "StatusHandle64", both as 16 hexadecimal digits of the handle.
#pragma once
#include "Framework.h"

#include <vector>

void SetInstanceWindow(int instance, HWND window);
HWND GetInstanceWindow(int instance);
void SetTrayOwner(HWND window);
HWND GetTrayOwner();
// The registered icon owner while it is still a main window of this program; otherwise
// the registration is cleared and null returned.
HWND FindTrayOwner();

// The window belongs to a process started from this program's file.
BOOL IsSameProgramWindow(HWND window);
// The title has the form of this program's main-window titles, whatever is appended to it
// (a copy running as administrator says so at the end).
BOOL IsKeltoWindowTitle(LPCWSTR title);
// The visible, not minimised main windows of all running copies, this one included.
std::vector<HWND> CollectKeltoWindows();

// The text of a handle as the registry keeps it, and back (0 for anything unreadable).
CString FormatWindowHandle(HWND window);
HWND ParseWindowHandle(LPCWSTR text);
