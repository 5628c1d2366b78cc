/*
 * Shows the progress of a command in a modeless dialog and carries the user's cancel back to it.
 * The command names the archive and file, then reports bytes through Continue or SetProgress;
 * these redraw the bar and pump the waiting messages, which is how the window stays alive while
 * the same thread works. A confirmed cancel only sets m_bCancel, and the work stops when its
 * caller sees that. The two forms share the code, with m_bExtract choosing which control receives
 * which text.
 */
#include "DlgExtMsg.h"

#include "LhaFormat.h"
#include "resource.h"

#include <commctrl.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CDlgExtMsg, CDialog)
    ON_MESSAGE(WM_SETFOCUS, &CDlgExtMsg::OnSetFocusMessage)
END_MESSAGE_MAP()

namespace {

std::wstring WithBackslashes(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'/', L'\\');
    return text;
}

}  // namespace

CDlgExtMsg::CDlgExtMsg() : CDlgExtMsg(IDD_EXTRACT_PROGRESS) {}

// Any template other than the extraction one gets the behaviour of the compression form.
CDlgExtMsg::CDlgExtMsg(UINT templateId)
    : m_bExtract(templateId == IDD_EXTRACT_PROGRESS ? 1 : 0), m_dwStart(GetTickCount()), m_nTemplate(templateId)
{
}

CDlgCmpMsg::CDlgCmpMsg() : CDlgExtMsg(IDD_COMPRESS_PROGRESS) {}

BOOL CDlgExtMsg::Create(HWND parent, int mode)
{
    m_dwStart = GetTickCount();
    m_dwShowDelay = 0;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // A parent MFC already knows is used through its existing object, since a handle may belong to
    // only one permanent CWnd. Any other parent is attached to m_owner for the life of the dialog.
    if (parent && !CWnd::FromHandlePermanent(parent))
        m_owner.Attach(parent);
    CWnd* owner = m_owner.m_hWnd ? &m_owner : CWnd::FromHandlePermanent(parent);
    if (!CDialog::Create(m_nTemplate, owner)) {
        // The handle belongs to the caller; left attached, it would be destroyed along with
        // m_owner.
        m_owner.Detach();
        return FALSE;
    }
    m_nMode = mode;
    return TRUE;
}

// The object must come from new and must not be used after this call. With a window the deletion
// happens in PostNcDestroy, otherwise here.
void CDlgExtMsg::Destroy()
{
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
}

void CDlgExtMsg::PostNcDestroy()
{
    // Must come before the delete, or the destructor of m_owner would destroy the caller's window.
    m_owner.Detach();
    delete this;
}

BOOL CDlgExtMsg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_ctlProgress.SubclassDlgItem(IDC_PROGRESS, this);
    m_ctlProgress.SetRange(0, 100);
    CenterWindow(m_pParentWnd);
    return TRUE;
}

LRESULT CDlgExtMsg::OnSetFocusMessage(WPARAM, LPARAM)
{
    if (IsWindowVisible())
        UpdateWindow();
    return Default();
}

// Enter and a click on the default button must not end the dialog.
void CDlgExtMsg::OnOK() {}

void CDlgExtMsg::OnCancel()
{
    if (m_bMoving || !m_hWnd)
        return;
    const wchar_t* question = m_bExtract ? L"解凍を中断しますか？" : L"圧縮を中断しますか？";
    // Nothing is stopped here: the flag is read by Continue and IsCancelled, and it is not cleared
    // again in this class.
    if (AfxShowMessageBox(m_hWnd, question, AfxGetAppName(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_bCancel = 1;
}

void CDlgExtMsg::SetArchive(const std::wstring& path)
{
    // A size of 0 makes ShowProgress leave the bar alone until SetFile or SetOutput gives the real
    // one.
    m_nFileSize = 0;
    m_strArcName = WithBackslashes(path);
    SetDlgItemText(IDC_ARCHIVE_NAME, m_strArcName.c_str());
    m_ctlProgress.SetRange(0, 100);
    if (!m_bExtract) {
        SetDlgItemText(IDC_OUTPUT_LABEL, L"圧縮サイズ:");
        SetDlgItemText(IDC_OUTPUT_NAME, L"         0 /         0");
    }
    const std::size_t slash = m_strArcName.find_last_of(L'\\');
    SetCaption(m_strArcName.c_str() + (slash == std::wstring::npos ? 0 : slash + 1));
    if (IsWindowVisible())
        UpdateWindow();
}

void CDlgExtMsg::SetTotalCount(int64_t total, int64_t aux)
{
    m_nCountTotal = total;
    m_nCountAux = aux;
    m_nCountDone = 0;
    const std::wstring text = FormatThousands(static_cast<uint64_t>(std::max<int64_t>(total, 0)));
    CString format;
    // Builds a format for ShowCountLine to fill in later. A total shown as 1,234 has five
    // characters and gives [%5s / 1,234], so the running count is padded to the width of the total
    // and the line doesn't jump.
    format.Format(L"[%%%ds / %s]", static_cast<int>(text.size()), text.c_str());
    m_strCountFmt = format.GetString();
}

void CDlgExtMsg::SetCaption(const wchar_t* name)
{
    if (!name || name == m_pCaptionName)
        return;
    m_pCaptionName = name;
    const wchar_t* prefix = m_nMode == 0 ? L"圧縮書庫の解凍  " : (m_nMode == 1 ? L"圧縮状況  " : L"処理状況  ");
    SetWindowText((std::wstring(prefix) + name).c_str());
}

void CDlgExtMsg::SetFile(const std::wstring& name, uint64_t size)
{
    m_strFileName = WithBackslashes(name);
    SetDlgItemText(IDC_FILE_NAME, m_strFileName.c_str());
    m_ctlProgress.SetRange(0, 100);
    m_ctlProgress.SetPos(0);
    m_nFileSize = size;
    ShowSizeLine(0);
    ShowCountLine();
}

void CDlgExtMsg::SetOutput(const std::wstring& name, uint64_t size)
{
    // In the compression form this control holds the size line, so the name is not shown there.
    if (m_bExtract) {
        m_strOutName = WithBackslashes(name);
        SetDlgItemText(IDC_OUTPUT_NAME, m_strOutName.c_str());
    }
    m_nFileSize = size;
    ShowSizeLine(0);
    ShowCheck();
    PumpMessages();
}

void CDlgExtMsg::SetProgress(uint64_t done)
{
    ShowProgress(done);
    PumpMessages();
}

void CDlgExtMsg::ShowProgress(uint64_t done)
{
    // Skipped for empty files, which would divide by zero.
    if (m_nFileSize != 0) {
        // Adding 0.5 rounds to the nearest percent: 337 of 1000 gives 34.2 and shows 34. The cap
        // at 100 holds the bar when more bytes are reported than the stated size.
        const double percent = static_cast<double>(done) / static_cast<double>(m_nFileSize) * 100.0 + 0.5;
        m_ctlProgress.SetPos(static_cast<int>(std::min(percent, 100.0)));
    }
    ShowCheck();
    if (IsWindowVisible())
        ShowSizeLine(done);
}

void CDlgExtMsg::SetStatus(const wchar_t* text)
{
    m_strStatus = text ? text : L"";
    if (m_bExtract)
        SetDlgItemText(IDC_OUTPUT_NAME, m_strStatus.c_str());
    else
        ShowCountLine();
}

void CDlgExtMsg::CountStep()
{
    ++m_nCountDone;
    ShowCountLine();
}

// The progress callback of the codec. Messages are pumped before the flag is read, so a cancel
// confirmed during this very call already returns false.
bool CDlgExtMsg::Continue(uint64_t bytesDone)
{
    SetProgress(bytesDone);
    return m_bCancel == 0;
}

void CDlgExtMsg::ShowCheck()
{
    // The unsigned difference stays right when the tick counter wraps to 0. With a delay of 0 the
    // window appears at the first check after the counter has moved on, so very short work never
    // shows it.
    if (m_hWnd && !IsWindowVisible() && GetTickCount() - m_dwStart > m_dwShowDelay) {
        // Shown without being activated, so it doesn't take the focus from the window in use.
        ShowWindow(SW_SHOWNA);
        UpdateWindow();
    }
}

void CDlgExtMsg::ShowSizeLine(uint64_t done)
{
    CString line;
    line.Format(L"%9s / %8s", FormatProgressSize(done).c_str(), FormatProgressSize(m_nFileSize).c_str());
    SetDlgItemText(m_bExtract ? IDC_SIZE_TEXT : IDC_OUTPUT_NAME, line);
}

void CDlgExtMsg::ShowCountLine()
{
    CString line;
    if (m_nCountDone != 0) {
        const std::wstring done = FormatThousands(static_cast<uint64_t>(m_nCountDone));
        if (m_nCountTotal != 0 && !m_strCountFmt.empty())
            line.Format(m_strCountFmt.c_str(), done.c_str());
        else
            line.Format(L"[%s / -]", done.c_str());
    }
    if (!m_bExtract && !m_strStatus.empty())
        line += (line.IsEmpty() ? L"" : L"  ") + CString(m_strStatus.c_str());
    // The compression form writes the line even when empty, which clears an old status; the
    // extraction form leaves the control untouched until something has been counted.
    if (m_nCountDone != 0 || !m_bExtract)
        SetDlgItemText(IDC_COUNT, line);
}

void CDlgExtMsg::PumpMessages()
{
    if (!m_hWnd)
        return;
    MSG msg;
    // Takes the messages of all windows of this thread, not just the dialog's, so other handlers
    // can run inside a progress call.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The caller's loop ends on it, not ours.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Caught before the dialog handling, so both keys lead to the cancel question whichever
        // control has the focus.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
            OnCancel();
            continue;
        }
        if (::IsWindow(m_hWnd) && ::IsDialogMessageW(m_hWnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (!m_hWnd)
            break;
    }
}

void CDlgExtMsg::BeginMove(const std::wstring& source)
{
    // Disabling the button is not enough, because PumpMessages passes Enter and Escape straight to
    // OnCancel; this flag makes it ignore them.
    m_bMoving = true;
    m_nCountDone = m_nCountTotal = 0;
    m_nMoveThreshold = 4;
    m_ctlProgress.SetPos(0);
    SetDlgItemText(IDC_ARCHIVE_NAME, m_strArcName.c_str());
    SetDlgItemText(IDC_FILE_NAME, WithBackslashes(source).c_str());
    SetDlgItemText(IDC_OUTPUT_LABEL, L"ファイルサイズ:");
    SetDlgItemText(IDC_OUTPUT_NAME, L"      0/      0");
    if (!m_bExtract)
        SetDlgItemText(IDC_COUNT, L"");
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL))
        ::EnableWindow(cancel, FALSE);
    if (IsWindowVisible())
        UpdateWindow();
    PumpMessages();
}

// Belongs between BeginMove and EndMove: the threshold for redrawing is reset only in BeginMove.
bool CDlgExtMsg::CopyWithProgress(const std::wstring& source, const std::wstring& target)
{
    return CopyFileExW(source.c_str(), target.c_str(), &CDlgExtMsg::CopyProgress, this, nullptr, 0) != FALSE;
}

DWORD CALLBACK CDlgExtMsg::CopyProgress(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                                        DWORD, HANDLE, HANDLE, LPVOID data)
{
    auto* self = static_cast<CDlgExtMsg*>(data);
    // Pumped on each callback, even when nothing is redrawn, so the window keeps responding during
    // a long copy.
    self->PumpMessages();
    if (total.QuadPart > 0) {
        const int percent = static_cast<int>(static_cast<double>(done.QuadPart) / static_cast<double>(total.QuadPart) *
                                                 100.0 +
                                             0.5);
        // Redraws only in steps: from the initial threshold of 4 the first update comes at 5
        // percent, which raises the threshold to 9, so the next comes at 10 or later.
        if (percent > self->m_nMoveThreshold) {
            self->m_nMoveThreshold = std::min(percent + 4, 100);
            self->m_ctlProgress.SetPos(percent);
            CString line;
            line.Format(L"%9s / %8s", FormatProgressSize(static_cast<uint64_t>(done.QuadPart)).c_str(),
                        FormatProgressSize(static_cast<uint64_t>(total.QuadPart)).c_str());
            self->SetDlgItemText(IDC_OUTPUT_NAME, line);
            self->PumpMessages();
        }
    }
    // Returned in every case, so the copy can't be cancelled from the dialog.
    return PROGRESS_CONTINUE;
}

// Needed after a failed copy as well, or cancelling would stay blocked for the rest of the
// command.
void CDlgExtMsg::EndMove()
{
    m_bMoving = false;
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL))
        ::EnableWindow(cancel, TRUE);
}
