// The caller's window as the framework's parent of a modal prompt, for the prompt's life.
#pragma once
#include "Framework.h"

class CLhaOwnerWindow {
public:
    explicit CLhaOwnerWindow(HWND window)
    {
        if (window && ::IsWindow(window) && !CWnd::FromHandlePermanent(window))
            m_attached = m_wnd.Attach(window) != FALSE;
        m_window = window;
    }
    ~CLhaOwnerWindow()
    {
        if (m_attached)
            m_wnd.Detach();
    }
    CLhaOwnerWindow(const CLhaOwnerWindow&) = delete;
    CLhaOwnerWindow& operator=(const CLhaOwnerWindow&) = delete;

    CWnd* Get() { return m_attached ? &m_wnd : CWnd::FromHandlePermanent(m_window); }

private:
    CWnd m_wnd;
    HWND m_window = nullptr;
    bool m_attached = false;
};
