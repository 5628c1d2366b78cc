// The module's map from window handles to their objects, and the hook that attaches a new
// window to its object before its first message.
#pragma once
#include "FrameworkDefs.h"

namespace fw {

CWnd* LookupWnd(HWND window);
void MapWnd(HWND window, CWnd* wnd);
void UnmapWnd(HWND window);

// The next window the calling thread creates becomes the object's.
void HookWindowCreate(CWnd* wnd);
// Ends the hook; FALSE when no window was attached.
BOOL UnhookWindowCreate();

// How many modal loops the calling thread runs now.
int ModalDepth();

// The message by which a loop offers a message to a window of another module.
UINT PreTranslateRequestMessage();
// Offers msg to a window of this thread that belongs to another module's framework.
BOOL OfferToOtherModule(HWND window, MSG* msg);

// While data is exchanged with its controls a window takes no notifications from them.
bool IsNotifyLockedOut(HWND window);
HWND SetNotifyLockout(HWND window);

struct SizeParentParams {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};
constexpr UINT WM_SIZEPARENT = 0x0361;
void RepositionBars(CWnd* parent, UINT idFirst, UINT idLast, UINT idLeftOver, UINT flag, LPRECT rectParam,
                    LPCRECT rectClient, BOOL stretch);

}  // namespace fw
