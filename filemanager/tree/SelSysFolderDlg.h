// The special-folder chooser (dialog 329 "システム フォルダの選択"): the shell's special
// folders as large icons; the result is the chosen folder's file-system path (empty for a
// virtual folder).
#pragma once
#include "Framework.h"

#include <map>

class CDlgSelSysFolder : public CDialog {
    DECLARE_DYNAMIC(CDlgSelSysFolder)
public:
    explicit CDlgSelSysFolder(CWnd* parent = nullptr);

    CString m_strResult;
    CListCtrl m_list;
    CStringArray m_paths;
    CImageList m_images;
    std::map<int, CString> m_tips;

    // The special folders offered, in list order.
    static const int kFolders[28];

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnGetInfoTip(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
