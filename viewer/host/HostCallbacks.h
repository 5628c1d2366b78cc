// The navigation callback through which a viewer asks the host for another file, and the
// record that carries the question and the answer. The record's layout crosses into the
// host and is fixed.
#pragma once
#include "Framework.h"

#include <cstddef>

struct PavixCallbackData {
    wchar_t szPath[260];  // in: empty, or the shown file for action 32; out: the host's choice
    UINT64 nReserved;     // 0 both ways
    INT32 nFilter;        // -1 any file, 0 pictures only; the host sets it to 0
    INT32 nPadding;
};
static_assert(sizeof(PavixCallbackData) == 536, "the host's record is 536 bytes");
static_assert(alignof(PavixCallbackData) == 8, "the host's record is 8-byte aligned");
static_assert(offsetof(PavixCallbackData, szPath) == 0, "path at 0");
static_assert(offsetof(PavixCallbackData, nReserved) == 520, "reserved field at 520");
static_assert(offsetof(PavixCallbackData, nFilter) == 528, "filter at 528");

using PavixNavigateProc = int(__cdecl*)(void* context, int action, PavixCallbackData* data);

// Actions: the virtual-key codes behind them.
constexpr int kNavigateMarkAndNext = VK_SPACE;  // 32
constexpr int kNavigatePageBack = VK_PRIOR;     // 33
constexpr int kNavigatePageForward = VK_NEXT;   // 34
constexpr int kNavigateLeft = VK_LEFT;          // 37
constexpr int kNavigatePrevious = VK_UP;        // 38
constexpr int kNavigateRight = VK_RIGHT;        // 39
constexpr int kNavigateNext = VK_DOWN;          // 40

// One pair for every text viewer of the process.
struct NavigateCallback {
    void* context = nullptr;
    PavixNavigateProc callback = nullptr;
};
const NavigateCallback& GetNavigateCallback();

// The navigation of a text viewer that shows shownPath: TRUE with the host's choice in
// chosen when the viewer is to show another file. No callback: FALSE, nothing happens. A
// refusal or the same file again: FALSE after the default beep.
BOOL AskHostForFile(int action, LPCWSTR shownPath, CString& chosen);

// The viewers' beep; a seam for the tests (null restores MessageBeep(0)).
using ViewerBeepProc = void (*)();
ViewerBeepProc SetViewerBeep(ViewerBeepProc beep);
void ViewerBeep();

extern "C" void WINAPI SetPavixCallBack(void* context, PavixNavigateProc callback);
