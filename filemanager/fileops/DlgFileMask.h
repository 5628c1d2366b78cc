// "ファイル マスクの設定": a name mask with wildcards, an optional date range and the
// attributes, for the display mask and for marking by mask. Earlier masks come from the
// history ".WLD"; "*" can be put around a typed mask so that it matches anywhere.
#pragma once
#include "NameInputControls.h"

class CDlgFileMask : public CDialog {
public:
    explicit CDlgFileMask(CWnd* parent = nullptr);
    ~CDlgFileMask() override;

    // The attribute boxes in their order with their bits.
    struct AttributeBox {
        int id;
        DWORD bit;
    };
    static const AttributeBox kAttributeBoxes[6];

    // The mask with "*" in front and at the end unless it already has them.
    static CString SurroundByAsterisk(const CString& mask);
    // The first character that a name cannot hold of those a mask may not have; -1 none.
    static int FindForbiddenMaskChar(const CString& mask);

    DWORD m_bDisableHidden = 0;
    DWORD m_dwHiddenAttributes = 0;
    DWORD m_dwShownAttributes = 0;
    DWORD m_bSurroundAtStart = 0;
    CString m_strMask;
    INT64 m_tDateFrom = 0;
    INT64 m_tDateTo = 0;
    int m_nUseDates = 0;
    int m_bFoldersToo = 0;
    int m_bSurround = 0;
    CComboMouse m_combo;
    CToolTipCtrl m_tooltip;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAllFiles();
    void OnByDate();
    void EnableDates(BOOL on);
    DECLARE_MESSAGE_MAP()
};
