// The name prompts: the rename dialog that asks for the new name of one file or folder
// (the rename command, the copy engine's typed names), and the smaller prompt of the batch
// rename when a generated name already exists.
#pragma once
#include "NameInputControls.h"

class CDlgRename : public CDialog {
    DECLARE_DYNAMIC(CDlgRename)
public:
    // 164: the name in a combo with the ".REN" history; 250: in a plain edit.
    static constexpr UINT kWithHistory = 164;
    static constexpr UINT kPlain = 250;

    CDlgRename(UINT templateId, CWnd* parent = nullptr);
    ~CDlgRename() override;

    // The template that "Parameter\RenameHistory" asks for.
    static UINT ChooseTemplate();
    // The first of "コピー ～ name", "コピー (2) ～ name", ... that does not exist in the
    // folder. Only "not found" counts as free; when no number up to the limit is free the
    // name comes back unchanged.
    static CString ProposeCopyName(const CString& folder, const CString& name);

    CString m_strNewName;
    int m_bCheckExisting = 0;
    int m_bCheckUnchanged = 1;
    int m_bSkipped = 0;
    int m_bProposeCopyName = 0;
    int m_bOverwriteAllowed = 0;
    LPCWSTR m_pszItemPath = nullptr;
    CString m_strFolder;
    CComboMouse m_combo;
    CFileNameEdit m_edit;
    HICON m_hIcon = nullptr;
    CString m_strExtension;
    int m_bComboMode = 0;
    CString m_strOldName;
    CRect m_rcIcon;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSkip();
    void OnKeepExtension();
    // The window that takes the name: the combo's edit or the plain edit.
    HWND NameEditWindow() const;
    void SetNameText(const CString& text);
    void ShowNameBalloon(LPCWSTR title, LPCWSTR text, int icon);
    DECLARE_MESSAGE_MAP()

private:
    bool m_ownsIcon = false;
};

// "ファイル名の要求": the generated name exists; change it, skip the entry or let the
// program choose.
class CDlgNeedName : public CDialog {
public:
    enum Result { kSkip = 0, kChange = 1, kAutomatic = 2 };
    explicit CDlgNeedName(CWnd* parent = nullptr);

    int m_nResult = kSkip;
    CString m_strNewName;
    CString m_strOldName;
    // The folder a typed name without a folder of its own is looked up in; empty: as typed.
    CString m_strFolder;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSkip();
    void OnAutomatic();
    DECLARE_MESSAGE_MAP()
};
