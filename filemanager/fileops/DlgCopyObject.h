// The copy and move options (dialog 158 "ファイルの複写"): the target folder, the include and
// exclude masks and the options that the copy engine takes, with the last checks of a
// removable target and the target drive's capacity before OK.
#pragma once
#include "DlgChgFolder.h"

#include <functional>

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
    // The full paths of the sources when folders are among them: OK refuses a target that
    // is one of them or lies inside one, and the dialog stays open. Null: no such check.
    const CStringArray* m_pSources = nullptr;

    // The removable-media question's wording for the medium's characteristics, or null
    // when the medium may be written.
    static LPCWSTR RemovableMediaProblem(DWORD characteristics);

    // The target choosers the application connects: the special-folder chooser and the
    // network browser give TRUE with the chosen folder; the jump list opens owned by the
    // dialog at the typed folder and hands its choice to the callback (this dialog passes
    // OnTreeFolderChosen). A button whose chooser is not connected is disabled. Other
    // dialogs with folder fields use the same choosers.
    using FolderChosenCallback = void (*)(CWnd* owner, LPCWSTR folder);
    struct TargetChoosers {
        std::function<BOOL(CWnd* owner, CString& folder)> systemFolder;
        std::function<BOOL(CWnd* owner, CString& folder)> network;
        std::function<BOOL(CWnd* owner, LPCWSTR start, FolderChosenCallback callback)> jumpList;
    };
    // Returns the choosers connected before.
    static TargetChoosers SetTargetChoosers(TargetChoosers choosers);
    static const TargetChoosers& GetTargetChoosers();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // FALSE when the typed target is refused: bad characters, a removable medium the user
    // does not write to, or No in the capacity dialog.
    BOOL CheckRemovableTarget();
    void OnJumpList();
    void OnSystemFolder();
    void OnNetwork();
    void OnDriveInfo();
    // The chosen folder into the folder combo, all of it selected.
    void PutChosenTarget(const CString& folder);
    DECLARE_MESSAGE_MAP()
};
