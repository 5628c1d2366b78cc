// The batch-rename dialog (210 "名前の一括変換"): fixed texts and running numbers for the name
// and the extension of the marked entries; the document does the renaming.
#pragma once
#include "NameInputControls.h"

class CDlgMultiRename : public CDialog {
public:
    explicit CDlgMultiRename(CWnd* parent = nullptr);

    // The opener's split of the model name: name text and extension text, FALSE when the
    // name has no extension (a name that begins with "." is not split and fills nothing).
    static BOOL SplitModelName(LPCWSTR model, CString& nameText, CString& extensionText, BOOL& filled);

    BOOL m_bSingleName = FALSE;
    CString m_strNameText;
    CString m_strExtensionText;
    int m_nNameDigits = 0;
    int m_nExtensionDigits = 0;
    int m_nNameStart = 1;
    int m_nExtensionStart = 1;
    BOOL m_bChangeName = TRUE;
    BOOL m_bChangeExtension = FALSE;
    CString m_strSample;
    int m_nNumberPosition = 1;
    BOOL m_bUseTempNames = FALSE;
    BOOL m_bReuseName = FALSE;
    CFileNameEdit m_nameEdit;
    CFileNameEdit m_extensionEdit;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChangeName();
    void OnChangeExtension();
    void OnReuseName();
    void EnableNameFields();
    void EnableExtensionFields();
    DECLARE_MESSAGE_MAP()
};
