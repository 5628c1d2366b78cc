// What the copy progress window shows between transfers, and its message pump.
#include "DlgCopyProg.h"

#include "CopyProgressTexts.h"
#include "FileOpsResource.h"
#include "FreeSpace.h"
#include "SizeTexts.h"
#include "PathForms.h"

int CDlgCopyProg::PumpMessages()
{
    // Both marks are set before the loop, so the interval of PumpMessagesWhenDue runs from the
    // start of this pump, not from its end.
    m_bPumpedOnce = true;
    m_nPumpTicks = ::GetTickCount();
    MSG msg;
    while (!m_bCancel && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has already removed the quit message, so it is posted again for the outer
        // loop. Without the break this loop would fetch its own repost again and again.
        if (msg.message == WM_QUIT) {
            // The thread's loop ends once the operation is over.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Tested before PreTranslateMessage, so that Enter and Escape cancel the copy instead of
        // being handled as ordinary dialog keys. Keys for other windows of the thread pass
        // through.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) &&
            (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd))) {
            m_bCancel = 1;
            break;
        }
        CWinThread* thread = AfxGetThread();
        if (thread ? thread->PreTranslateMessage(&msg) : PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    if (!m_bCancel && m_bTotalProgress)
        UpdateTotalRemaining();
    return m_bCancel;
}

namespace {

// How often the texts and the bar of the files' steps change at most.
constexpr DWORD kShowEveryMs = 100;
// How often the files' steps take the thread's messages at most: Cancel and the window
// answer within it, and a file that takes less than that costs no look at the queue.
constexpr DWORD kPumpEveryMs = 30;

}  // namespace

int CDlgCopyProg::PumpMessagesWhenDue()
{
    // The unsigned difference stays right when the tick count wraps to 0. Once cancelled, the call
    // goes through to PumpMessages, which then takes no message and just returns the flag.
    if (m_bPumpedOnce && !m_bCancel && ::GetTickCount() - m_nPumpTicks < kPumpEveryMs)
        return 0;
    return PumpMessages();
}

// Finds the cached text of a control, or adds it on first use. A new slot starts with the text the
// control already has, so setting the same text again causes no redraw.
CDlgCopyProg::ShownText& CDlgCopyProg::TextSlot(int id)
{
    for (ShownText& slot : m_texts) {
        if (slot.id == id)
            return slot;
    }
    m_texts.push_back({id, CString(), CString()});
    CString& shown = m_texts.back().shown;
    GetDlgItemText(id, shown);
    m_texts.back().pending = shown;
    return m_texts.back();
}

// Only the latest text is kept between two showings: of several set within 100 ms, the earlier
// ones never reach the window. The last one waits for the next call that finds the interval over.
void CDlgCopyProg::SetItemText(int id, LPCWSTR text)
{
    TextSlot(id).pending = text;
    if (!m_bShownOnce || ::GetTickCount() - m_nShownTicks >= kShowEveryMs)
        ShowPending();
}

void CDlgCopyProg::SetItemTextNow(int id, LPCWSTR text)
{
    // Both copies are set, so a later ShowPending neither writes this text again nor brings back
    // an older one that was waiting. The showing interval is not restarted.
    ShownText& slot = TextSlot(id);
    slot.pending = slot.shown = text;
    ::SetDlgItemTextW(m_hWnd, id, text);
}

void CDlgCopyProg::SetBarPos(int percent)
{
    m_nBarPending = percent;
    if (!m_bShownOnce || ::GetTickCount() - m_nShownTicks >= kShowEveryMs)
        ShowPending();
}

void CDlgCopyProg::ShowPending()
{
    m_bShownOnce = true;
    m_nShownTicks = ::GetTickCount();
    for (ShownText& slot : m_texts) {
        if (slot.pending != slot.shown) {
            slot.shown = slot.pending;
            ::SetDlgItemTextW(m_hWnd, slot.id, slot.shown);
        }
    }
    // A negative pending value means that no position has been set yet.
    if (m_nBarPending >= 0 && m_nBarPending != m_nBarShown && m_progress.GetSafeHwnd()) {
        m_nBarShown = m_nBarPending;
        m_progress.SetPos(m_nBarShown);
    }
}

void CDlgCopyProg::SetBarToOperation()
{
    SetBarPos(PercentOf(m_nDoneBytes, m_nTotalBytes));
}

// Counts a file as it begins: with 4 done of 10 it shows 5 / 10 and then stores 5. A total of 0
// means the files were not counted, and then neither the counter nor the done count changes.
void CDlgCopyProg::UpdateItemCounter()
{
    if (!m_nTotalFiles)
        return;
    // More files than were counted raise the total, so the counter never runs past it.
    if (m_nDoneFiles + 1 > m_nTotalFiles)
        m_nTotalFiles = m_nDoneFiles + 1;
    CString counter;
    counter.Format(L"%I64u / %I64u", m_nDoneFiles + 1, m_nTotalFiles);
    SetItemText(IDC_FO_ITEM_COUNTER, counter);
    ++m_nDoneFiles;
    if (m_bTotalProgress)
        SetBarToOperation();
}

void CDlgCopyProg::ShowCurrentFile(LPCWSTR source, LPCWSTR target)
{
    LPCWSTR separator = FindLastSeparator(source);
    SetItemText(IDC_FO_FILE_NAME, separator ? separator + 1 : source);
    SetItemText(IDC_FO_TRANSFER, L"");
    ShowFreeSpaceWhenDue(target);
}

void CDlgCopyProg::ShowFreeSpaceWhenDue(LPCWSTR path)
{
    if (!m_bShownOnce || ::GetTickCount() - m_nShownTicks >= kShowEveryMs)
        ShowTargetFreeSpace(path);
}

// Gives the directory record at hand only if its name equals the last part of the source, ignoring
// case; the folder is not compared. Null tells the caller that there is no record for this file.
const WIN32_FIND_DATAW* CDlgCopyProg::FoundRecordOf(LPCWSTR source) const
{
    if (!m_pSourceFound || !source)
        return nullptr;
    LPCWSTR separator = FindLastSeparator(source);
    return lstrcmpiW(separator ? separator + 1 : source, m_pSourceFound->cFileName) == 0 ? m_pSourceFound : nullptr;
}

ULONGLONG CDlgCopyProg::ShowTargetFreeSpace(LPCWSTR path)
{
    CString folder;
    GetParentPath(path, folder);
    ULONGLONG free = GetFreeSpace(folder);
    wchar_t count[kGroupedNumberChars];
    SetItemText(IDC_FO_FREE_SPACE, CString(FormatCountWithUnit(free, count, FALSE)) + L" バイト");
    return free;
}

void CDlgCopyProg::UpdateTotalRemaining()
{
    const DWORD now = ::GetTickCount();
    // At most one estimate in five seconds, and none once the display has been switched off below.
    if (!m_bShowRemaining || now - m_nRemainTicks < 5000)
        return;
    m_nRemainTicks = now;
    if (m_dSpeed <= 0.0) {
        SetItemTextNow(IDC_FO_REMAINING, L"");
        return;
    }
    // The done bytes can pass the total, and an unsigned subtraction would then give a huge
    // remainder.
    ULONGLONG left = m_nTotalBytes > m_nDoneBytes ? m_nTotalBytes - m_nDoneBytes : 0;
    // The speed is in KB per second, hence the 1024. With 10485760 bytes left at 1024 KB per
    // second this is 10.5, cut to 10 seconds.
    auto seconds = static_cast<ULONGLONG>(static_cast<double>(left) / (m_dSpeed * 1024.0) + 0.5);
    if (seconds >= 5) {
        wchar_t text[64];
        FormatRemainingTime(text, 64, seconds);
        SetItemTextNow(IDC_FO_REMAINING, text);
    } else {
        SetItemTextNow(IDC_FO_REMAINING, L"");
        // Under five seconds the estimate is cleared and stays off, since later calls return at
        // the first test.
        m_bShowRemaining = 0;
    }
}
