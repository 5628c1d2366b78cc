// A dialog from a template of the module's resources, modal or modeless.
#pragma once
#include "CWnd.h"
#include "DataExchange.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);

    // Runs the dialog in a modal loop of ours (pre-translation and idle work go on) and
    // returns the code that EndDialog gave, or -1 when it could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog; it stays until DestroyWindow.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    // Ends a modal dialog with this code (any value); hides a modeless one.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    // Reads the controls back and ends with IDOK when every value passed its check.
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* msg) override;
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
    void GotoDlgCtrl(CWnd* control) { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->GetSafeHwnd()), TRUE); }
    void SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
    BOOL MapDialogRect(LPRECT rect) const { return ::MapDialogRect(m_hWnd, rect); }

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // The owner of a modal dialog: the parent, else the main window, as a top-level window.
    HWND PreModal();
    // Keyboard input of the dialog and its controls goes through the dialog manager.
    BOOL PreTranslateInput(MSG* msg);

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of every dialog that has an object.
INT_PTR CALLBACK AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace fw {
// The template of a dialog in this module's resources, or null.
LPCDLGTEMPLATE FindDialogTemplate(LPCTSTR name);
}  // namespace fw
