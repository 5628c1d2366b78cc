// The join dialog (214 "ファイルの連結"): the files in the order they are joined, moved
// with Up, Down or by dragging, their total size, the output folder and name.
#pragma once
#include "DlgChgFolder.h"

class CDlgFileConnect : public CDlgChgFolder {
    DECLARE_DYNAMIC(CDlgFileConnect)
public:
    // The names are relative to the current folder; OK rewrites them in the order shown.
    CDlgFileConnect(CStringArray* parts, CWnd* parent = nullptr);
    ~CDlgFileConnect() override;

    CStringArray* m_pParts;
    CString m_strFileName;
    CDragListBox m_orderList;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUp();
    void OnDown();
    void MoveLine(int from, int to);
    CFileNameEdit m_nameEdit;
    DECLARE_MESSAGE_MAP()
};
