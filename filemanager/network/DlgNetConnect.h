// The network drive dialog (dialog 239 "ネットワークの接続と切断"): maps a drive letter to a
// share with an optional user name and password, removes a mapping, browses and searches
// the network for shares and keeps the typed shares in the ".NET" history.
#pragma once
#include "Framework.h"
#include "NameInputControls.h"

class CDlgNetConnect : public CDialog {
    DECLARE_DYNAMIC(CDlgNetConnect)
public:
    explicit CDlgNetConnect(CWnd* parent = nullptr);

    // The drive list's text of a letter ("X:") and its remote name (empty: a free letter).
    static CString DriveEntryText(LPCWSTR drive, LPCWSTR remote);

    CComboBoxEx m_driveCombo;
    CComboMouse m_shareCombo;
    CImageList m_driveImages;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnConnect();
    void OnDisconnect();
    void OnBrowse();
    void OnSearch();

    void FillDriveList();
    CString SelectedDriveText();
    // The letters the system has (GetLogicalDrives) and a root's drive type.
    virtual DWORD LogicalDrives();
    virtual UINT DriveType(LPCWSTR root);

    DECLARE_MESSAGE_MAP()
};
