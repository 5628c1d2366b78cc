// For test programs that link the framework: the pump of the program's own loop, where each
// message goes through the framework thread's pre-translation (accelerators, dialog keys) and
// its idle work (update handlers of bars and menus) runs whenever the queue is dry; and the
// control readers for a framework window. The WM_QUIT rule is the one of MessagePump.h.
#pragma once
#include "ControlReaders.h"
#include "Framework.h"
#include "MessagePump.h"

namespace ktest {

inline void AppDispatchNext()
{
    AfxGetThread()->PumpMessage();
}

inline void AppIdle()
{
    AfxGetThread()->OnIdle(0);
    AfxGetThread()->OnIdle(1);
}

// Pre-translation without idle work: update handlers leave alone what the tests set by hand.
inline void PumpPreTranslated(DWORD ms = 0) { PumpWith(ms, AppDispatchNext, nullptr); }
// The program's loop: pre-translation and idle work.
inline void PumpApp(DWORD ms = 0) { PumpWith(ms, AppDispatchNext, AppIdle); }
inline bool PumpAppUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    return PumpWithUntil(done, timeoutMs, AppDispatchNext, AppIdle);
}

inline CString ItemText(CWnd& dialog, int id) { return ItemText(dialog.m_hWnd, id).c_str(); }
inline bool IsItemEnabled(CWnd& dialog, int id) { return IsItemEnabled(dialog.m_hWnd, id); }
inline bool IsItemChecked(CWnd& dialog, int id) { return IsItemChecked(dialog.m_hWnd, id); }
inline void ClickButton(CWnd& dialog, int id) { ClickButton(dialog.m_hWnd, id); }
inline void PressButton(CWnd& dialog, int id) { PressButton(dialog.m_hWnd, id); }
inline void CheckItem(CWnd& dialog, int id, bool on) { CheckItem(dialog.m_hWnd, id, on); }
inline void ChooseItem(CWnd& dialog, int id, int index, bool listBox = false)
{
    ChooseItem(dialog.m_hWnd, id, index, listBox);
}

}  // namespace ktest
