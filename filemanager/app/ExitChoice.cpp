/*
 * Lets the user choose how to leave the program and carries the choice out in a separate step. The
 * dialog's buttons record a choice and end it, RunExitChoice posts the result to the frame, and
 * ActOnExitChoice turns the posted value into a session end, a suspend or the exit command. The
 * Shift reader and the session control are replaceable globals that fall back to the system's own
 * when given null.
 */
#include "ExitChoice.h"

#include "ApplicationResource.h"
#include "CommandIds.h"
#include "KeltoApp.h"
#include "SystemServices.h"
#include "VersionTests.h"

namespace {

constexpr wchar_t kStandbyText[] = L"スタンバイ(&S)";
constexpr wchar_t kSleepText[] = L"スリープ(&S)";
constexpr wchar_t kHibernateText[] = L"休止状態(&H)";

bool ReadShiftKey()
{
    // The high bit tells that the key is down; the low bit is just its toggle state.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool (*g_shiftReader)() = ReadShiftKey;

class CSystemSessionControl : public ISessionControl {
public:
    BOOL EndSession(UINT flags) override { return ExitWindowsEx(flags, 0); }
    BOOL Suspend(BOOL hibernate) override
    {
        using SetPowerStateFn = BOOL(WINAPI*)(BOOL suspend, BOOL force);
        auto setPowerState =
            reinterpret_cast<SetPowerStateFn>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetSystemPowerState"));
        // The first argument is TRUE for sleep and FALSE for hibernation, hence the negation.
        return setPowerState ? setPowerState(!hibernate, FALSE) : FALSE;
    }
};
CSystemSessionControl g_systemSession;
// Never null, so the functions below call through it without a test.
ISessionControl* g_session = &g_systemSession;

}  // namespace

ISessionControl* SetSessionControl(ISessionControl* control)
{
    ISessionControl* previous = g_session;
    g_session = control ? control : &g_systemSession;
    // The system's own object is reported as null, so a caller can pass the result back to restore
    // what was there. Replacements are not owned here and must outlive their use.
    return previous == &g_systemSession ? nullptr : previous;
}

BOOL EndWindowsSession(UINT flags)
{
    return g_session->EndSession(flags);
}

BOOL SuspendMachine(BOOL hibernate)
{
    return g_session->Suspend(hibernate);
}

BEGIN_MESSAGE_MAP(CDlgExitSelect, CDialog)
    ON_BN_CLICKED(IDC_EXIT_ALL, &CDlgExitSelect::OnCloseAll)
    ON_BN_CLICKED(IDC_EXIT_SHUTDOWN, &CDlgExitSelect::OnShutDown)
    ON_BN_CLICKED(IDC_EXIT_RESTART, &CDlgExitSelect::OnRestart)
    ON_BN_CLICKED(IDC_EXIT_LOGOFF, &CDlgExitSelect::OnLogOff)
    ON_BN_CLICKED(IDC_EXIT_STANDBY, &CDlgExitSelect::OnStandby)
END_MESSAGE_MAP()

CDlgExitSelect::CDlgExitSelect(CWnd* parent) : CDialog(IDD_EXIT_SELECT, parent) {}

CDlgExitSelect::~CDlgExitSelect() = default;

void CDlgExitSelect::SetShiftReader(bool (*reader)())
{
    g_shiftReader = reader ? reader : ReadShiftKey;
}

BOOL CDlgExitSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_initialised = TRUE;
    if (IsWindowsVistaOrLater())
        SetDlgItemText(IDC_EXIT_STANDBY, kSleepText);
    // Read back from the button, so that releasing Shift restores the label it had, whichever
    // Windows version chose it.
    GetDlgItemText(IDC_EXIT_STANDBY, m_standbyText);
    return TRUE;
}

void CDlgExitSelect::ShowShiftState()
{
    if (m_initialised)
        SetDlgItemText(IDC_EXIT_STANDBY, m_shiftDown ? CString(kHibernateText) : m_standbyText);
}

BOOL CDlgExitSelect::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
        // The key state is asked for at each key message instead of taken from the message, so
        // auto-repeat changes nothing. The message that reveals a change goes no further.
        BOOL shift = g_shiftReader() ? TRUE : FALSE;
        if (shift != m_shiftDown) {
            m_shiftDown = shift;
            ShowShiftState();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CDlgExitSelect::OnOK()
{
    m_choice = kExitThisWindow;
    EndDialog(IDOK);
}

void CDlgExitSelect::OnCloseAll()
{
    // This end code tells RunExitChoice to post the close-all command; m_choice stays unset.
    EndDialog(ID_WINDOW_CLOSE_ALL);
}

void CDlgExitSelect::OnShutDown()
{
    m_choice = kExitShutDown;
    EndDialog(IDOK);
}

void CDlgExitSelect::OnRestart()
{
    m_choice = kExitRestart;
    EndDialog(IDOK);
}

void CDlgExitSelect::OnLogOff()
{
    m_choice = kExitLogOff;
    EndDialog(IDOK);
}

void CDlgExitSelect::OnStandby()
{
    // Follows the same flag as the label, so the button does what it says.
    m_choice = m_shiftDown ? kExitHibernate : kExitStandby;
    EndDialog(IDOK);
}

INT_PTR RunExitChoice(CWnd* frame)
{
    CDlgExitSelect dialog(frame);
    INT_PTR result = dialog.DoModal();
    // DoModal has returned, but the dialog object still holds m_choice. The cast to LPARAM keeps
    // the sign, so standby arrives as -3.
    HWND target = frame ? frame->GetSafeHwnd() : nullptr;
    if (!target)
        return result;
    if (result == IDOK)
        ::PostMessageW(target, WM_KELTO_EXIT_CHOICE, 0, static_cast<LPARAM>(dialog.m_choice));
    else if (result == ID_WINDOW_CLOSE_ALL)
        ::PostMessageW(target, WM_COMMAND, ID_WINDOW_CLOSE_ALL, 0);
    return result;
}

void ActOnExitChoice(CWnd* frame, int choice)
{
    CKeltoApp* app = dynamic_cast<CKeltoApp*>(AfxGetApp());
    switch (choice) {
    case kExitLogOff:
    case kExitRestart:
        if (app)
            app->ShutdownWindows(choice == kExitLogOff ? EWX_LOGOFF : EWX_REBOOT);
        return;
    case kExitShutDown:
        if (app)
            app->ShutdownWindows(GetExitPowerOffSetting() ? EWX_POWEROFF : EWX_SHUTDOWN);
        return;
    case kExitStandby:
    case kExitHibernate:
        // Windows requires the shutdown privilege for suspending as well, so it is enabled first.
        EnableShutdownPrivilege();
        SuspendMachine(choice == kExitHibernate);
        return;
    // Takes kExitThisWindow (-2) and values without a case, such as the initial -1.
    default:
        if (frame && frame->GetSafeHwnd())
            ::PostMessageW(frame->GetSafeHwnd(), WM_COMMAND, ID_APP_EXIT, 0);
        return;
    }
}
