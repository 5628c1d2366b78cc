// The skip/retry box of a file that could not be opened, copied or deleted (dialog 182
// "エラーメッセージ"), with the system's text for the error. Its answers: 1 skip this file,
// 5 ignore this and every later error, 4 retry, 2 stop. The extended form (dialog 332)
// also offers deletion at the next restart, answered with 1001.
#pragma once
#include "Framework.h"

class CDlgFileOpenError : public CDialog {
public:
    static constexpr INT_PTR kSkip = IDOK;
    static constexpr INT_PTR kStop = IDCANCEL;
    static constexpr INT_PTR kRetry = 4;
    static constexpr INT_PTR kIgnoreAll = 5;
    static constexpr INT_PTR kDeleteAtRestart = 1001;

    explicit CDlgFileOpenError(CWnd* parent = nullptr, UINT templateId = 0);
    ~CDlgFileOpenError() override;
    BOOL OnInitDialog() override;

    DWORD m_dwError = 0;
    CString m_strFileName;
    // Taken from the error code when that is not 0.
    CString m_strErrorText;
    CString m_strQuestion;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnRetry();
    void OnIgnoreAll();
    DECLARE_MESSAGE_MAP()
};

class CDlgFileOpenErrorEx : public CDlgFileOpenError {
public:
    explicit CDlgFileOpenErrorEx(CWnd* parent = nullptr, UINT templateId = 0);

protected:
    void OnDeleteAtRestart();
    DECLARE_MESSAGE_MAP()
};
