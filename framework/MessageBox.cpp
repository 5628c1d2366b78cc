/*
 * Routes message boxes through one replaceable handler and falls back to the system's box when
 * none is set. AfxMessageBox goes by way of the application object if there is one.
 * CMessageBoxAnswers installs a handler that records each box and returns prepared answers, then
 * puts the former handler back.
 */
#include "MessageBox.h"

#include "CWinApp.h"
#include "ModuleState.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_lock;
AfxMessageBoxHandler g_handler;

// The default answer of a box: its first button unless another is made the default.
int DefaultAnswer(UINT type)
{
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY, IDCANCEL};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL, IDTRYAGAIN};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL, IDCONTINUE};
    // The button set is the index into the tables; sets with fewer buttons repeat their last one.
    // MB_YESNOCANCEL with MB_DEFBUTTON2 gives second[3], IDNO.
    UINT kind = type & MB_TYPEMASK;
    if (kind > 6)
        return IDOK;
    switch (type & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        return second[kind];
    case MB_DEFBUTTON3:
        return third[kind];
    default:
        return first[kind];
    }
}

}  // namespace

AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler)
{
    std::lock_guard<std::mutex> guard(g_lock);
    AfxMessageBoxHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

int AfxShowMessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    AfxMessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Copied so that the call runs without the lock: a handler may then show a box or replace
        // the handler without blocking on g_lock.
        handler = g_handler;
    }
    if (handler)
        return handler(owner, text ? text : L"", caption ? caption : L"", type);
    return ::MessageBoxW(owner, text, caption, type);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId)
{
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return AfxShowMessageBox(fw::MessageBoxOwner(), text, nullptr, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    // Without a help id of its own, the box uses the text's id.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}

namespace fw {

HWND MessageBoxOwner()
{
    if (HWND active = GetActiveWindow())
        return active;
    return MainWindowHandle();
}

}  // namespace fw

struct CMessageBoxAnswers::State {
    std::mutex lock;
    std::vector<int> answers;
    size_t next = 0;
    std::vector<Shown> shown;
};

CMessageBoxAnswers::CMessageBoxAnswers(std::vector<int> answers) : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    // The handler shares ownership, so a copy still running when this object is destroyed keeps
    // its state.
    std::shared_ptr<State> state = m_state;
    m_previous = AfxSetMessageBoxHandler([state](HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
        std::lock_guard<std::mutex> guard(state->lock);
        state->shown.push_back({owner, text, caption, type});
        // With answers {IDYES, IDNO}, the third box gets DefaultAnswer.
        if (state->next < state->answers.size())
            return state->answers[state->next++];
        return DefaultAnswer(type);
    });
}

CMessageBoxAnswers::~CMessageBoxAnswers()
{
    // Nested objects must end in reverse order, or an outdated handler is put back.
    AfxSetMessageBoxHandler(std::move(m_previous));
}

std::vector<CMessageBoxAnswers::Shown> CMessageBoxAnswers::GetShown() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->shown;
}

size_t CMessageBoxAnswers::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->shown.size();
}
