/*
 * Shows an operation's percentage in a window's caption. Begin comes first: it saves the caption
 * that End restores and keeps the pointer that SetProgress reads, so the text must outlive those
 * calls. End deletes the object, which must therefore come from new and not be used afterwards.
 */
#include "ProgressCaption.h"

#include <cstdio>

CProgressCaption::CProgressCaption(CWnd* window) : m_hWindow(window ? window->GetSafeHwnd() : nullptr) {}

void CProgressCaption::Begin(LPCWSTR text)
{
    if (::IsWindow(m_hWindow))
        CWnd::FromHandle(m_hWindow)->GetWindowText(m_strSavedCaption);
    m_pszText = text;
}

void CProgressCaption::SetProgress(int total, int done)
{
    if (total <= 0 || !::IsWindow(m_hWindow))
        return;
    // Widened first, because done * 100 overflows an int from 21,474,837 on.
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
    if (percent % 4 != 0)
        return;
    wchar_t caption[28];
    // A longer text is cut to the buffer.
    _snwprintf(caption, 28, L"[%d%%] %s", percent, m_pszText ? m_pszText : L"");
    // _snwprintf writes no terminator when the text fills the buffer.
    caption[27] = 0;
    ::SetWindowTextW(m_hWindow, caption);
}

void CProgressCaption::End()
{
    if (!m_strSavedCaption.IsEmpty() && ::IsWindow(m_hWindow))
        ::SetWindowTextW(m_hWindow, m_strSavedCaption);
    delete this;
}
