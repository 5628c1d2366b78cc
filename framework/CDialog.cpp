/*
 * Runs dialogs built from resource templates, either modeless or modal in the framework's own
 * message loop. Both paths find the template, hook the creation with this object and make the
 * window with AfxDlgProc, which looks the object up by its handle on WM_INITDIALOG and calls
 * OnInitDialog. OnOK and OnCancel finish through EndDialog, after which DoModal hides and destroys
 * the window and returns m_nModalResult.
 */
#include "CDialog.h"

#include "CException.h"
#include "CWinApp.h"
#include "MessageBox.h"
#include "WindowMap.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

namespace fw {

LPCDLGTEMPLATE FindDialogTemplate(LPCTSTR name)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(module, name, RT_DIALOG);
    if (!found)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(module, found);
    // Resource memory is not freed by the caller; the pointer stays good while the module is
    // loaded.
    return loaded ? static_cast<LPCDLGTEMPLATE>(::LockResource(loaded)) : nullptr;
}

}  // namespace fw

HWND CDialog::PreModal()
{
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!owner)
        owner = fw::MainWindowHandle();
    if (!owner)
        owner = ::GetActiveWindow();
    // Climbs to a top-level window, because disabling a child would leave the rest of its frame
    // open to input.
    while (owner && (::GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE dialogTemplate = fw::FindDialogTemplate(m_lpszTemplateName);
    if (!dialogTemplate)
        return -1;
    HWND owner = PreModal();
    // An owner that was already disabled, say by an outer dialog, is not touched here and so is
    // not enabled too early at the end.
    bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);

    m_nModalResult = -1;
    // Set before creation so that an EndDialog called within OnInitDialog can clear it; the loop
    // is then skipped.
    m_nFlags |= WF_CONTINUEMODAL;
    fw::HookWindowCreate(this);
    HWND window = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), dialogTemplate, owner, &AfxDlgProc,
                                               reinterpret_cast<LPARAM>(this));
    fw::UnhookWindowCreate();
    if (window && (m_nFlags & WF_CONTINUEMODAL))
        RunModalLoop(MLF_SHOWONIDLE);
    m_nFlags &= ~WF_CONTINUEMODAL;

    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The owner must be enabled before the dialog is destroyed, or Windows would pass activation
    // to some other window.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEW(templateId), parent);
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    // Only an integer id can serve as the help id; a string name leaves m_nIDHelp as it was.
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
    m_pParentWnd = parent;
    LPCDLGTEMPLATE dialogTemplate = fw::FindDialogTemplate(templateName);
    if (!dialogTemplate)
        return FALSE;
    fw::HookWindowCreate(this);
    HWND window = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), dialogTemplate, parent->GetSafeHwnd(),
                                               &AfxDlgProc, reinterpret_cast<LPARAM>(this));
    fw::UnhookWindowCreate();
    return window != nullptr;
}

void CDialog::EndDialog(int result)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    else
        m_nModalResult = result;
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A value that fails its check keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
        return PreTranslateInput(msg);
    return FALSE;
}

BOOL CDialog::PreTranslateInput(MSG* msg)
{
    if (!::IsWindow(m_hWnd) || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)))
        return FALSE;
    // TRUE means the dialog manager has already handled the key, so the message must not be
    // dispatched again.
    return ::IsDialogMessageW(m_hWnd, msg);
}

INT_PTR CALLBACK AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // A page's window is attached by the hook its creation set up.
    fw::UnhookWindowCreate();
    auto* dialog = static_cast<CDialog*>(CWnd::FromHandlePermanent(window));
    // TRUE lets the system give the focus to the first control.
    if (!dialog || !dialog->IsKindOf(RUNTIME_CLASS(CDialog)))
        return TRUE;
    // An exception must not unwind through the system code that called this procedure, so it is
    // reported and freed here and the dialog stays up.
    try {
        return dialog->OnInitDialog();
    } catch (CException* e) {
        e->ReportError(MB_ICONERROR);
        e->Delete();
    }
    return TRUE;
}
