// A long pixel operation's progress as a percentage in the caption of the viewer window,
// the caption put back at the end.
#pragma once
#include "Framework.h"

class CProgressCaption {
public:
    explicit CProgressCaption(CWnd* window);
    // Saves the window's caption; the text is kept, not copied.
    void Begin(LPCWSTR text);
    // Every 4 %: "[p%] text".
    void SetProgress(int total, int done);
    // Puts the saved caption back and destroys the object.
    void End();

private:
    ~CProgressCaption() = default;
    HWND m_hWindow;
    CString m_strSavedCaption;
    LPCWSTR m_pszText = nullptr;
};
