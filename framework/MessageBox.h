// Every message box of the framework and of the program goes through AfxShowMessageBox,
// whose handler a test can replace to answer prompts and record what was shown.
#pragma once
#include "CString.h"

#include <functional>
#include <memory>
#include <vector>

using AfxMessageBoxHandler = std::function<int(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)>;

// Installs a handler for this module's message boxes (an empty one restores the system's
// box) and returns the previous handler.
AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);

// The one place that shows a message box: the handler if set, else MessageBoxW.
int AfxShowMessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);

// The application's message box: its name as the caption, its main window as the owner.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same with the text of a string resource.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = (UINT)-1);

namespace fw {
// The window that owns the application's boxes: the active window of the calling thread,
// else the main window.
HWND MessageBoxOwner();
}  // namespace fw

// For tests: answers the boxes shown while it lives, in order, and records them. When the
// answers run out it gives the box's default button (IDOK, IDYES, IDRETRY, IDABORT).
class CMessageBoxAnswers {
public:
    struct Shown {
        HWND owner;
        CString text;
        CString caption;
        UINT type;
    };

    explicit CMessageBoxAnswers(std::vector<int> answers = {});
    ~CMessageBoxAnswers();
    CMessageBoxAnswers(const CMessageBoxAnswers&) = delete;
    CMessageBoxAnswers& operator=(const CMessageBoxAnswers&) = delete;

    std::vector<Shown> GetShown() const;
    size_t GetCount() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    AfxMessageBoxHandler m_previous;
};
