// Progress of a long picture decode or colour reduction, with a way to cancel it: its own
// modeless window (without an owner) or the percentage in the owner's caption. Always on
// the heap; Finish ends the display and deletes the object.
#pragma once
#include "Framework.h"

class CDlgProgressMsg : public CDialog {
    DECLARE_DYNAMIC(CDlgProgressMsg)
public:
    explicit CDlgProgressMsg(CWnd* owner = nullptr);

    void SetMessage(LPCWSTR text);
    void SetProgress(int total, int done);
    void Finish();
    void Cancel() { m_bCancel = 1; }

    // Read by the caller's work loop.
    int m_bCancel = 0;

protected:
    ~CDlgProgressMsg() override = default;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override { Cancel(); }
    void PostNcDestroy() override { delete this; }

    CProgressCtrl m_progress;
    int m_nRange = 0;
    int m_bDialogMode = 0;
    HWND m_hOwner = nullptr;
    CString m_strSavedCaption;
    LPCWSTR m_pszMessage = nullptr;
    int m_bCaptionToggle = 0;
    int m_bShown = 0;
};
