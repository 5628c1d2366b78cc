// The dialogs around unpacking and self-extractors: where the selected archives are
// unpacked ("圧縮ファイルの解凍"), how a self-extracting program is made of an LHA archive
// ("自己解凍書庫の作成"), and the entries of that archive ("書庫のファイル確認").
#pragma once
#include "DlgChgFolder.h"

// "Self Extract"\"OS Type" as stored ↔ the position of its button. A stored value that
// names no button gives the default's position.
int SelfExtractPositionOfOsType(int stored);
int SelfExtractOsTypeOfPosition(int position);

// Lists the entries of an LHA archive in the four columns of the archive list; the number
// of rows.
int FillArchiveList(CWnd* owner, CListCtrl& list, LPCWSTR archivePath);

class CExtractFolder : public CDlgChgFolder {
public:
    explicit CExtractFolder(CWnd* parent = nullptr);
    ~CExtractFolder() override;

    CString m_strSummary;
    LPCWSTR m_pszIconSource = nullptr;
    HICON m_hIcon = nullptr;
    int m_bIgnoreTime = 0;
    int m_bKeepFolders = 0;
    int m_bNoConfirm = 0;
    int m_bOpenAfter = 0;
    int m_bIgnoreWarnings = 0;
    CToolTipCtrl m_tip;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnJumpFolder();
    void OnOkDropDown(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

class CDlgSelfExtract : public CDlgChgFolder {
public:
    explicit CDlgSelfExtract(CWnd* parent = nullptr);
    ~CDlgSelfExtract() override;

    CString m_strArchive;
    int m_nOsType = 3;  // button position
    int m_nSize = 0;
    int m_nLanguage = 0;
    int m_bSettingsDialog = 1;
    HICON m_hIcon = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSystemClicked();
    void OnArchiveInfo();
    void OnSystemFolder();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSystem(int position);
};

class CDlgArcList : public CDialog {
public:
    explicit CDlgArcList(CWnd* parent = nullptr);
    ~CDlgArcList() override;

    CString m_strArchive;
    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
};
