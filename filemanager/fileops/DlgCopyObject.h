// The copy and move options (dialog 158 "ファイルの複写"): the target folder, the include and
// exclude masks and the options that the copy engine takes, with the last checks of a
// removable target and the target drive's capacity before OK.
#pragma once
#include "DlgChgFolder.h"

class CDlgCopyObject : public CDlgChgFolder {
public:
    explicit CDlgCopyObject(CWnd* parent = nullptr);
    ~CDlgCopyObject() override;

    int m_bFolders = 0;
    CString m_strItem;
    int m_bMove = 0;
    HICON m_hIcon = nullptr;
    int m_bClearReadOnly = 0;
    int m_bExistingOnly = 0;
    int m_bRecycleMoved = 0;
    CString m_strInclude = L"*.*";
    CString m_strExclude;
    int m_bSound = 1;
    int m_bRecycleOverwritten = 0;
    int m_bStructureOnly = 0;
    int m_bAskName = 0;
    int m_bGoToTarget = 0;
    CToolTipCtrl m_tooltip;
    CComboMouse m_comboInclude;
    CComboMouse m_comboExclude;

    // The removable-media question's wording for the medium's characteristics, or null
    // when the medium may be written.
    static LPCWSTR RemovableMediaProblem(DWORD characteristics);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // FALSE when the typed target is refused: bad characters, a removable medium the user
    // does not write to, or No in the capacity dialog.
    BOOL CheckRemovableTarget();
    DECLARE_MESSAGE_MAP()
};
