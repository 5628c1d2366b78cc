// The text viewer's command and timer ids and small input helpers, shared by its sources.
#pragma once
#include <windows.h>

namespace outview {

constexpr UINT kCloseCommand = 32771;
constexpr UINT kCopy = 57634, kQuotedCopy = 32773, kSelectAll = 57642;
constexpr UINT kOpenInEditor = 32775, kGoToLine = 32776, kFind = 32777, kFindUp = 32778, kFindDown = 32779;
// The Send-To menu's items (98 at most). Decode lies inside the range: the menu's own items
// stop before it.
constexpr UINT kSendToFirst = 32839, kSendToLast = 32936, kDecode = 32930;
constexpr UINT kFileInfo = 32836, kScrollLock = 32824, kHelpIndex = 57666;
constexpr UINT_PTR kClockTimer = 1010;
constexpr UINT_PTR kMessageTimer = 1020;

// Whether a key is down as the thread's keyboard state has it.
inline bool Held(int key)
{
    return ::GetKeyState(key) < 0;
}

}  // namespace outview
